// The history line of a game and its append to keydash.log.

#include "records/History.h"

#include <array>
#include <cstdio>
#include <vector>

#include "platform/FileAppend.h"
#include "platform/Process.h"
#include "platform/Cp437.h"
#include "records/MemberFile.h"

HistoryEntry CurrentHistoryEntry;
int16_t GamesNotKept = 0;

namespace {

// A field as RFC 4180 has it: quoted (quotes doubled) when it holds a comma,
// a quote or a line end, or a blank at either end that a reader might trim.
std::string CsvField(const std::string& text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

// Local date and time with the UTC offset: 2026-12-22T09:47:21+01:00.
std::string StartedText(const HistoryEntry& entry) {
  int32_t offset = entry.utcOffset < 0 ? -entry.utcOffset : entry.utcOffset;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", entry.startDate.year,
                entry.startDate.month, entry.startDate.day, int(entry.startSecond / 3600),
                int(entry.startSecond / 60 % 60), int(entry.startSecond % 60), entry.utcOffset < 0 ? '-' : '+',
                int(offset / 3600), int(offset / 60 % 60));
  return text;
}

// The padding blanks of the stored name are no part of it.
std::string NameText(const String8& name) {
  std::string_view codes = name.View();
  size_t end = codes.find_last_not_of(' ');
  return Cp437ToUtf8(codes.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// A character of a list item; the blank, which separates the items, is "_".
std::string KeyText(uint8_t code) {
  if (code == ' ') return "_";
  char character = char(code);
  return Cp437ToUtf8(std::string_view(&character, 1));
}

const char* EndingText(GameEnding ending) {
  switch (ending) {
    case GameEnding::Escape:
      return "escape";
    case GameEnding::Misses:
      return "misses";
    default:
      return "time";
  }
}

// Items joined by single blanks.
void AddItem(std::string& list, const std::string& item) {
  if (!list.empty()) list += ' ';
  list += item;
}

std::string HitsPerSecondText(const HistoryEntry& entry) {
  std::string list;
  for (int16_t hits : entry.hitsPerSecond) AddItem(list, std::to_string(hits));
  return list;
}

// "c=n" for every character hit at least once, in code order.
std::string HitsByKeyText(const HistoryEntry& entry) {
  std::string list;
  for (int code = 0; code < 256; ++code)
    if (entry.hitsByKey[code] > 0) AddItem(list, KeyText(uint8_t(code)) + "=" + std::to_string(entry.hitsByKey[code]));
  return list;
}

// "c:word" for every miss, in order.
std::string MissedText(const HistoryEntry& entry) {
  std::string list;
  for (int i = 0; i < entry.missCount && i < HistoryMaxMisses; ++i)
    AddItem(list, KeyText(entry.misses[i].expected) + ":" + Cp437ToUtf8(entry.misses[i].word.View()));
  return list;
}

// The miss rate as the end of the game shows it, without its padding.
std::string MissRateText(const HistoryEntry& entry) {
  std::string text = FormatFixed(entry.missRate, 5, 1);
  return text.substr(text.find_first_not_of(' '));
}

// "keydash: game not kept in keydash.log: <reason>", counting the games
// when more than one is missing.
void NoteGameNotKept(const std::string& reason) {
  GamesNotKept = int16_t(GamesNotKept + 1);
  std::string games = GamesNotKept == 1 ? "game" : std::to_string(GamesNotKept) + " games";
  ProcessSetExitNotice("keydash: " + games + " not kept in " + HistoryFileName + ": " + reason + "\n");
}

}  // namespace

// The fields of a line in the game's column order, as HistoryHeader names
// them.
using HistoryFields = std::array<std::string, HistoryFieldCount>;

static HistoryFields FieldsOf(const HistoryEntry& entry, const String8& name, int16_t hits, int16_t misses,
                              int16_t score) {
  return {StartedText(entry),       NameText(name),          std::to_string(hits),
          std::to_string(misses),   std::to_string(score),   MissRateText(entry),
          EndingText(entry.ending), std::to_string(entry.seconds), HitsPerSecondText(entry),
          HitsByKeyText(entry),     MissedText(entry)};
}

// Fields joined by commas, "\n" at the end.
static std::string JoinedLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i == 0 ? "" : ",") + CsvField(fields[i]);
  return line + "\n";
}

std::string HistoryLine(const HistoryEntry& entry, const String8& name, int16_t hits, int16_t misses,
                        int16_t score) {
  HistoryFields fields = FieldsOf(entry, name, hits, misses, score);
  return JoinedLine(std::vector<std::string>(fields.begin(), fields.end()));
}

// The names of a header line: fields split at commas outside quotes, quotes
// doubled inside them; a line end of CR LF and the byte-order mark a
// spreadsheet puts in front are no part of any name.
static std::vector<std::string> HeaderNames(std::string_view header) {
  if (header.substr(0, 3) == "\xEF\xBB\xBF") header.remove_prefix(3);
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  std::vector<std::string> names(1);
  bool quoted = false;
  for (size_t i = 0; i < header.size(); ++i) {
    char c = header[i];
    if (c == '"' && quoted && i + 1 < header.size() && header[i + 1] == '"') {
      names.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      names.emplace_back();
    } else {
      names.back() += c;
    }
  }
  return names;
}

static bool HistoryLineUnder(std::string_view header, const HistoryFields& fields, std::string& line,
                             std::string& missing) {
  std::vector<std::string> names = HeaderNames(header);
  std::vector<std::string> ordered(names.size());
  for (int column = 0; column < HistoryFieldCount; ++column) {
    bool found = false;
    for (size_t at = 0; at < names.size(); ++at) {
      if (names[at] != HistoryFieldNames[column]) continue;
      ordered[at] = fields[size_t(column)];
      found = true;
    }
    if (!found) {
      missing = HistoryFieldNames[column];
      return false;
    }
  }
  line = JoinedLine(ordered);
  return true;
}

// The text to append: a new file gets the header first; an existing one
// the line in its header's order.  False with the reason when its header
// lacks a column of the line.
static bool TextToAppend(AppendFile& log, const HistoryFields& fields, std::string& text, std::string& reason) {
  if (log.size == 0) {
    text = std::string(HistoryHeader) + JoinedLine(std::vector<std::string>(fields.begin(), fields.end()));
    return true;
  }
  std::string header, missing;
  if (!FileAppendFirstLine(log, header, reason)) return false;
  if (HistoryLineUnder(header, fields, text, missing)) return true;
  reason = std::string(HistoryFileName) + " has no column " + missing;
  return false;
}

// The record reaches the disk first: a line must never stand for a game
// that the member file lost.  The history is never the member file under
// another name.
void AppendGameToHistory(CheckedFile& memberFile, int16_t hits, int16_t misses, int16_t score) {
  FileFlush(memberFile);
  HistoryFields fields = FieldsOf(CurrentHistoryEntry, CurrentMember.name, hits, misses, score);
  AppendFile log;
  std::string text, reason;
  if (!FileAppendOpen(log, HistoryFileName, MemberFileName, reason)) {
    NoteGameNotKept(reason);
  } else if (!TextToAppend(log, fields, text, reason)) {
    FileAppendClose(log);
    NoteGameNotKept(reason);
  } else if (!FileAppendText(log, text, reason)) {
    NoteGameNotKept(reason);
  }
}
