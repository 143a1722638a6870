#include "tests/support/Screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>

#include "platform/Video.h"
#include "platform/Cp437.h"
#include "platform/virtual/Virtual.h"
#include "tests/support/RecordFiles.h"

namespace {

// Letters naming the attributes of one screen, in order of first use.
constexpr char AttributeNames[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// One row of glyphs without the blanks at its end.
std::string GlyphRow(int row) {
  int last = VideoColumns;
  while (last > 0 && Cp437ToUnicode(VirtualCharacterAt(last, row)) == U' ') --last;
  std::string text;
  for (int column = 1; column <= last; ++column) AppendUtf8(text, Cp437ToUnicode(VirtualCharacterAt(column, row)));
  return text;
}

std::string HexByte(uint8_t value) {
  const char* digits = "0123456789ABCDEF";
  return {digits[value >> 4], digits[value & 15]};
}

}  // namespace

std::string ScreenCells(int row, int from, int to) { return VirtualScreenRow(row).substr(from - 1, to - from + 1); }

std::string TrimmedScreenRow(int row) {
  std::string text = VirtualScreenRow(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string ScreenAttributesHex(int row, int from, int to) {
  std::string out;
  for (int column = from; column <= to; ++column) out += HexByte(VirtualAttributeAt(column, row));
  return out;
}

std::string ScreenTextRow(const std::string& screen, int row) { return screen.substr((row - 1) * 81, 80); }

std::string TextLine(const std::string& text, int line) {
  size_t at = 0;
  for (int r = 1; r < line; ++r) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return "";
    at = end + 1;
  }
  return text.substr(at, text.find('\n', at) - at);
}

std::string ScreenDump() {
  std::string dump;
  for (int row = 1; row <= VideoRows; ++row) dump += GlyphRow(row) + "\n";
  std::map<uint8_t, char> names;
  std::string legend = "attributes:";
  std::string layer;
  for (int row = 1; row <= VideoRows; ++row) {
    for (int column = 1; column <= VideoColumns; ++column) {
      uint8_t attribute = VirtualAttributeAt(column, row);
      auto found = names.find(attribute);
      if (found == names.end()) {
        char name = names.size() < sizeof AttributeNames - 1 ? AttributeNames[names.size()] : '?';
        found = names.emplace(attribute, name).first;
        legend += std::string(" ") + name + "=" + HexByte(attribute);
      }
      layer += found->second;
    }
    layer += "\n";
  }
  return dump + legend + "\n" + layer;
}

void ExpectScreenFile(const std::string& name, const std::string& dump) {
  std::string path = std::string(KEYDASH_SOURCE_DIR) + "/tests/screens/" + name + ".txt";
  ASSERT_FALSE(dump.empty()) << "no screen was taken for " << path;
  const char* update = std::getenv("KEYDASH_UPDATE_SCREENS");
  if (update != nullptr && std::string(update) == "1") {
    WriteWholeFile(path, dump);
    std::cout << "wrote " << path << "\n";
    return;
  }
  std::string expected = ReadWholeFile(path);
  ASSERT_FALSE(expected.empty()) << path << " is missing (KEYDASH_UPDATE_SCREENS=1 writes it)";
  EXPECT_EQ(expected, dump) << "the screen differs from " << path;
}
