#pragma once
// CSV as keydash.log has it (RFC 4180), for the game that writes a line and
// the viewer that reads it: comma-separated fields, a field in double
// quotes may hold commas and doubled quotes.  A line of keydash.log never
// holds a line end inside a field, so a record is one line.

#include <string>
#include <string_view>
#include <vector>

// Splits `line` (its line end removed) into `fields`, quoted ones unquoted
// into `scratch`; false for a quote not closed or a closing quote followed
// by anything but a comma (a quote inside an unquoted field stays).
bool SplitCsvLine(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch);

// Appends a field, quoted when it holds a comma, a quote, a line end or a
// blank at either end (quotes inside doubled).
void AppendCsvField(std::string& out, std::string_view field);
