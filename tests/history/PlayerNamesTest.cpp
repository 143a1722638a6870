// Names as the game makes them, from the command line and from the
// history's UTF-8, and the calendar's day numbers.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "history/Calendar.h"
#include "history/PlayerNames.h"

namespace {

struct NameCase {
  const char* argument;
  std::string typed;    // as typed at the game's prompt
  std::string asBytes;  // as on the game's command line
};
// GoogleTest finds this by argument-dependent lookup and labels a failing case with its argument
// rather than the struct's raw bytes.
void PrintTo(const NameCase& name, std::ostream* os) { *os << name.argument; }

class PlayerNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PlayerNameTest, MatchesTheGamesOwnName) {
  NameArgument name = GameNamesOfArgument(GetParam().argument);
  EXPECT_EQ(name.typed.Str(), GetParam().typed);
  EXPECT_EQ(name.asBytes.Str(), GetParam().asBytes);
}

// Names fill eight bytes, cut or padded with spaces, and a blank argument gives GUEST. The
// o-umlaut is two bytes in UTF-8 but the single code 0x94 when typed, hence four padding spaces
// against three. A character without a code page 437 code is dropped from the typed form, yet its
// bytes stay in the other.
INSTANTIATE_TEST_SUITE_P(Names, PlayerNameTest,
                         testing::Values(NameCase{"taro", "TARO    ", "TARO    "},
                                         NameCase{"Hanako-San", "HANAKO-S", "HANAKO-S"},
                                         NameCase{"", "GUEST   ", "GUEST   "},
                                         NameCase{"   ", "GUEST   ", "GUEST   "},
                                         NameCase{"j\xC3\xB6rg", "J\x94RG    ", "J\xC3\xB6RG   "},
                                         NameCase{"\xE6\x97\xA5x", "X       ", "\xE6\x97\xA5X    "}));

TEST(PlayerNames, AHistoryNameReadsAsTheGameKeepsIt) {
  String8 name;
  ASSERT_TRUE(GameNameOfGlyphs("TARO", name));
  EXPECT_EQ(name, "TARO    ");
  ASSERT_TRUE(GameNameOfGlyphs("TARO    ", name));
  EXPECT_EQ(name, "TARO    ");
  // The literal is split because A is a hex digit and would otherwise extend the escape before it.
  ASSERT_TRUE(GameNameOfGlyphs("\xE2\x98\xBA" "A", name));  // the picture of code 1
  EXPECT_EQ(name.Str(), std::string("\x01" "A      ", 8));
  EXPECT_FALSE(GameNameOfGlyphs("\xE6\x97\xA5", name)) << "no code page 437 code";
  EXPECT_EQ(ShownName(String8("J\x94RG    ")), "J\xC3\xB6RG");
}

TEST(Calendar, DaysAndWeekdays) {
  EXPECT_EQ(DayNumber("1970-01-01"), 0);
  // A century year is a leap year only when divisible by 400, so February 29 lies between.
  EXPECT_EQ(DayNumber("2000-03-01") - DayNumber("2000-02-28"), 2) << "2000 is a leap year";
  EXPECT_EQ(DateText(DayNumber("2026-12-21")), "2026-12-21");
  EXPECT_EQ(Weekday(DayNumber("2026-12-21")), 0) << "a Monday";
  // Thirteen days after that Monday, and 13 modulo 7 is 6.
  EXPECT_EQ(Weekday(DayNumber("2027-01-03")), 6) << "a Sunday";
}

}  // namespace
