#include "tests/support/RecordFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string PackRecords(const std::vector<MemberRecord>& records) {
  std::string bytes;
  for (const MemberRecord& record : records) {
    uint8_t packed[MemberRecordSize];
    PackMemberRecord(record, packed);
    bytes.append(reinterpret_cast<const char*>(packed), MemberRecordSize);
  }
  return bytes;
}

void WriteMemberFile(const std::vector<MemberRecord>& records) { WriteWholeFile("keydash.mem", PackRecords(records)); }

std::vector<MemberRecord> UnpackRecords(const std::string& bytes) {
  EXPECT_EQ(bytes.size() % MemberRecordSize, 0u) << "a member file of whole records";
  std::vector<MemberRecord> records;
  for (size_t at = 0; at + MemberRecordSize <= bytes.size(); at += MemberRecordSize)
    records.push_back(UnpackMemberRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
  return records;
}
