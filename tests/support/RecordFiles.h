#pragma once
// Whole files and member records, for the tests that set up the game's
// files or read them back.

#include <string>
#include <vector>

#include "records/MemberRecord.h"

// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Replace a file with these bytes.
void WriteWholeFile(const std::string& path, const std::string& bytes);
// Records as the member file holds them, 42 bytes each.
std::string PackRecords(const std::vector<MemberRecord>& records);
// Replace keydash.mem in the current directory with these records.
void WriteMemberFile(const std::vector<MemberRecord>& records);
// The whole records in member-file bytes; a length that is not a multiple
// of 42 fails the test.
std::vector<MemberRecord> UnpackRecords(const std::string& bytes);
