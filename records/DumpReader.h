#pragma once
// Reading the member text dump (keydash.tmp) from its bytes in memory.
// Every line is one record: the name and the date by position, then seven
// numbers separated by blanks, tabs or line ends.  A line ends in a carriage
// return and a line feed, or in a carriage return or a line feed alone.  The
// text ends at the end of the bytes or at a Ctrl-Z (26).  Nothing here
// touches a file or ends the program: a malformed number is reported to the
// caller.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/MemberRecord.h"
#include "records/Real48.h"

constexpr const char* DumpFileName = "keydash.tmp";
constexpr uint8_t DumpTextEnd = 26;  // Ctrl-Z: the end of the text

// A position in the bytes of a dump.
struct DumpReader {
  const uint8_t* text = nullptr;
  size_t size = 0;
  size_t position = 0;
};

// True when the text has ended: no byte left, or a Ctrl-Z next.
bool DumpTextEnded(const DumpReader& reader);

// An integer token: an optional sign, then decimal digits within the signed
// 32-bit range, or "$" and hexadecimal digits of at most 32 bits (taken as
// the 32-bit pattern, so $FFFFFFFF is -1).  False for anything else.
bool ParseDumpInteger(std::string_view token, int32_t& value);
// A real token: an optional sign, digits, optionally a point and digits,
// optionally E or e, an optional sign and digits.  The value is the Real48
// nearest to the exact decimal number (magnitudes beyond the Real48 range
// give the largest one, those below it 0).  False for anything else.
bool ParseDumpReal(std::string_view token, Real48& value);

// Read one line into `record` (which starts from zeros): the name (up to 8
// characters) and the date (up to 10), each stopping early before a line
// end or a Ctrl-Z; games, totalHits, totalMisses, bestScore,
// recentAverage, lastScore and previousScore as tokens (16-bit fields take
// the low 16 bits; a token missing at the end of the text is 0); then the
// rest of the line up to its line end.
// False at a malformed number, the reader then standing just after it.
bool ReadDumpLine(DumpReader& reader, MemberRecord& record);

// The member file a whole dump makes: the packed records of its lines, in
// order, appended to `memberBytes`.  False at the first malformed number,
// `memberBytes` then holding the records of the lines before it.
bool ReadDumpText(const uint8_t* text, size_t size, std::string& memberBytes);
