#include "history/Csv.h"

#include <algorithm>

// A quoted field from `at` (just past its opening quote) to its closing
// quote, unquoted at the end of `scratch`; `at` ends past the closing quote.
static bool ReadQuoted(std::string_view line, size_t& at, std::string& scratch, std::string_view& field) {
  size_t begin = scratch.size();
  for (;;) {
    size_t quote = line.find('"', at);
    if (quote == std::string_view::npos) return false;
    scratch.append(line.substr(at, quote - at));
    at = quote + 1;
    if (at < line.size() && line[at] == '"') {
      scratch += '"';
      ++at;
      continue;
    }
    field = std::string_view(scratch).substr(begin);
    return true;
  }
}

// `scratch` is reserved to the line's length first, so that it never moves
// under the views of the fields.
bool SplitCsvLine(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch) {
  fields.clear();
  scratch.clear();
  scratch.reserve(line.size());
  size_t at = 0;
  for (;;) {
    std::string_view field;
    if (at < line.size() && line[at] == '"') {
      ++at;
      if (!ReadQuoted(line, at, scratch, field)) return false;
      if (at < line.size() && line[at] != ',') return false;
    } else {
      size_t comma = line.find(',', at);
      if (comma == std::string_view::npos) comma = line.size();
      field = line.substr(at, comma - at);
      at = comma;
    }
    fields.push_back(field);
    if (at >= line.size()) return true;
    ++at;  // past the comma
  }
}

void AppendCsvField(std::string& out, std::string_view field) {
  bool quoted = std::any_of(field.begin(), field.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }) ||
                (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quoted) {
    out.append(field);
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}
