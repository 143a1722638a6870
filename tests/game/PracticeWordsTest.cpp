// The practice minute's words: the focus key is the weakest key of the
// history that a word holds, and it comes up in the lines shown several
// times as often as in an ordinary minute's; a short history gives no
// focus; the words drawn most are the ones the drill line names.

#include "game/PracticeWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameLoop.h"
#include "game/RandomWord.h"
#include "records/WordTable.h"
#include "history/figures/PlayerFigures.h"
#include "records/PlayerName.h"
#include "tests/support/PlayedGames.h"

namespace {

// A history of ten games whose weakest key is `weak` (a third of it
// missed), then `next` (a tenth), with `a` typed cleanly besides.
PlayerFigures HistoryWeakIn(char weak, char next = 0, const std::string& missedWord = "") {
  std::vector<GameEntry> games;
  for (int game = 0; game < 10; ++game) {
    char started[40];
    std::snprintf(started, sizeof started, "2026-12-01T10:%02d:00+09:00", game);
    std::vector<std::pair<char, int>> hits = {{'a', 30}, {weak, 20}};
    std::vector<MissIn> misses = {{weak, missedWord.empty() ? "word" : missedWord}};
    for (int more = 0; more < 9; ++more) misses.push_back({weak, "word"});
    if (next != 0) {
      hits.push_back({next, 27});
      misses.push_back({next, "word"});
      misses.push_back({next, "word"});
      misses.push_back({next, "word"});
    }
    games.push_back(PlayedGame(started, "TARO", hits, misses));
  }
  return PlayerFiguresOf(PlayerNameOf("TARO"), games);
}

// The share of `key` among the characters of `lines` lines built as the
// game builds them.
double ShareInLines(uint8_t key, int lines) {
  long count = 0, characters = 0;
  for (int line = 0; line < lines; ++line) {
    BuildLine();
    for (int16_t at = 1; at <= LineText.length; ++at) count += LineText.At(at) == key;
    characters += LineText.length;
  }
  return double(count) / double(characters);
}

int WordsHolding(char key) {
  int holding = 0;
  for (const char* word : WordTable) holding += std::string(word).find(key) != std::string::npos;
  return holding;
}

struct Focus {
  char key;
  double leastGain;  // the practice lines' share of the key over an ordinary minute's, at least
};

class PracticeShare : public ::testing::TestWithParam<Focus> {
 protected:
  void TearDown() override { EndPracticeWords(); }
};

TEST_P(PracticeShare, TheFocusKeyComesUpSeveralTimesAsOften) {
  const Focus& focus = GetParam();
  PracticePlan plan = PracticePlanOf(HistoryWeakIn(focus.key));
  ASSERT_EQ(plan.focus, uint8_t(focus.key));
  SeedRandomWords(20270105);
  double ordinary = ShareInLines(uint8_t(focus.key), 3000);
  BeginPracticeWords(plan);
  double practice = ShareInLines(uint8_t(focus.key), 3000);
  EndPracticeWords();
  ASSERT_GT(ordinary, 0);
  EXPECT_GE(practice / ordinary, focus.leastGain) << "ordinary " << ordinary << ", practice " << practice;
  // Most keys: the table's words hold them at most one time in ten.
  if (WordsHolding(focus.key) * 10 <= WordTableSize) {
    EXPECT_GE(focus.leastGain, 2.0);
  }
}

// The rare keys gain far more than twice their share; the commonest (held
// by half the words or more) as much as a table of mostly ordinary words
// allows.
INSTANTIATE_TEST_SUITE_P(Keys, PracticeShare,
                         ::testing::Values(Focus{'z', 4.0}, Focus{'f', 20.0}, Focus{'w', 4.0}, Focus{'-', 4.0},
                                           Focus{'d', 3.0}, Focus{'t', 2.2}, Focus{'e', 2.2}, Focus{'a', 1.8},
                                           Focus{'i', 1.7}, Focus{'u', 1.7}),
                         [](const auto& info) {
                           char key = info.param.key;
                           return key == '-' ? std::string("dash") : std::string(1, key);
                         });

TEST(PracticePlan, AKeyNoWordHoldsIsNeverTheFocus) {
  for (char never : {'q', 'x', 'l', 'v', ' '}) {
    ASSERT_FALSE(TableHolds(uint8_t(never))) << never;
    PracticePlan plan = PracticePlanOf(HistoryWeakIn(never, 't'));
    EXPECT_EQ(plan.focus, 't') << "weakest " << never;
    EXPECT_TRUE(plan.nextKeys.empty());
  }
  PracticePlan plan = PracticePlanOf(HistoryWeakIn('z', 't'));
  EXPECT_EQ(plan.focus, 'z');
  EXPECT_EQ(plan.nextKeys, std::vector<uint8_t>{'t'});
}

TEST(PracticePlan, AShortHistoryGivesNoFocus) {
  // 199 keys, a weak key among them: no focus, ordinary words alone.
  PlayerFigures figures = PlayerFiguresOf(
      PlayerNameOf("TARO"), {PlayedGame("2026-12-01T10:00:00+09:00", "TARO", {{'a', 150}, {'z', 29}},
                                        std::vector<MissIn>(20, MissIn{'z', "zou"}))});
  PracticePlan plan = PracticePlanOf(figures);
  EXPECT_EQ(plan.historyKeys, 199);
  EXPECT_EQ(plan.focus, 0);
  EXPECT_TRUE(MostDrawnPracticeWords(plan).empty());
  EXPECT_EQ(PracticePlanOf(PlayerFiguresOf(PlayerNameOf("TARO"), {})).focus, 0);
  // One key more, and z is the focus.
  figures.games[0].hitsByKey[0].count = 151;
  EXPECT_EQ(PracticePlanOf(PlayerFiguresOf(PlayerNameOf("TARO"), figures.games)).focus, 'z');
}

TEST(PracticePlan, TheWordsDrawnMostHoldTheFocusKeyOrWereMissed) {
  PracticePlan plan = PracticePlanOf(HistoryWeakIn('z', 't', "zenntai"));
  ASSERT_EQ(plan.focus, 'z');
  ASSERT_EQ(plan.missedWords.entries.size(), 1u);  // "word" is not in the table
  std::vector<int> most = MostDrawnPracticeWords(plan);
  ASSERT_GT(most.size(), 20u);
  // The missed word is drawn a tenth of the time: first of all.
  EXPECT_STREQ(WordTable[most[0]], "zenntai");
  for (int at = 1; at < 10; ++at) EXPECT_NE(std::string(WordTable[most[size_t(at)]]).find('z'), std::string::npos);
  double sum = 0;
  for (int entry = 0; entry < WordTableSize; ++entry) sum += PracticeWordChance(plan, entry);
  EXPECT_NEAR(sum, 1.0, 1e-9);
}

// The Keys page's before and since: split at the first practice minute,
// whatever the order the games were read in.
TEST(KeysAroundPractice, SplitAtTheFirstPracticeMinute) {
  std::vector<GameEntry> games = {
      PlayedGame("2026-12-01T10:03:00+09:00", "TARO", {{'z', 9}}, {{'z', "zou"}}),                      // since
      PlayedGame("2026-12-01T10:00:00+09:00", "TARO", {{'z', 6}}, {{'z', "zou"}, {'z', "zou"}}),        // before
      PlayedGame("2026-12-01T10:02:00+09:00", "TARO", {{'z', 20}}, {{'z', "zou"}}, PlayMode::Practice),  // the first
      PlayedGame("2026-12-01T10:04:00+09:00", "TARO", {{'z', 5}}, {}, PlayMode::Practice),
      PlayedGame("2026-12-01T10:01:00+09:00", "TARO", {{'z', 3}}, {{'z', "zou"}}),                      // before
  };
  PlayerFigures taro = PlayerFiguresOf(PlayerNameOf("TARO"), games);
  EXPECT_EQ(taro.firstPractice, 2u);
  EXPECT_EQ(taro.keysBeforePractice['z'].expected, 6 + 2 + 3 + 1);
  EXPECT_EQ(taro.keysBeforePractice['z'].misses, 3);
  EXPECT_EQ(taro.keysSincePractice['z'].expected, 20 + 1 + 9 + 1 + 5);
  EXPECT_EQ(taro.keysSincePractice['z'].misses, 2);
  games.erase(games.begin() + 2, games.begin() + 4);
  taro = PlayerFiguresOf(PlayerNameOf("TARO"), games);
  EXPECT_EQ(taro.firstPractice, NoGame);
  EXPECT_EQ(taro.keysBeforePractice['z'].expected, 6 + 2 + 3 + 1 + 9 + 1);
  EXPECT_EQ(taro.keysSincePractice['z'].expected, 0);
}

}  // namespace
