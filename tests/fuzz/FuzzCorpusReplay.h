#pragma once
// Feed every file of a fuzz target's corpus (tests/fuzz/corpus/<target>) to
// that target's entry point, as the normal test suite's regression cases.
// A target checks its own properties and aborts on a violation.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs `entry` on each corpus file; returns how many were fed.
inline int ReplayFuzzCorpus(const char* target, int (*entry)(const uint8_t*, size_t)) {
  std::filesystem::path directory = std::filesystem::path(KEYDASH_SOURCE_DIR) / "tests/fuzz/corpus" / target;
  int fed = 0;
  for (const auto& entryFile : std::filesystem::directory_iterator(directory)) {
    if (!entryFile.is_regular_file()) continue;
    std::ifstream in(entryFile.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    SCOPED_TRACE(entryFile.path().filename().string());
    EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
    ++fed;
  }
  return fed;
}
