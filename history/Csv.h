#pragma once
// CSV as keydash.log has it (RFC 4180), for the game that writes a line and
// the viewer that reads it: comma-separated fields, a field in double
// quotes may hold commas and doubled quotes.  A line of keydash.log never
// holds a line end inside a field, so a record is one line.

#include <string>
#include <string_view>
#include <vector>

// Splits `line` (its line end removed) into `fields`.  Quoted fields are
// unquoted into `scratch`, which the views then point into; it is reserved
// to the line's length first, so it never moves while filling.  Returns
// false for a quote that is not closed or a closing quote followed by
// anything but a comma.  A quote inside an unquoted field is kept as it is.
bool SplitCsvLine(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch);

// Appends a field, quoted when it holds a comma, a quote, a line end or a
// blank at either end (quotes inside doubled).
void AppendCsvField(std::string& out, std::string_view field);
