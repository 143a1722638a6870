// The word pick: uniform over the entries the game allows, seeded once.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "game/RandomWord.h"
#include "records/WordTable.h"

namespace {

// Restores the entry count the game uses after each case.
class RandomWordTest : public ::testing::Test {
 protected:
  void TearDown() override { WordCount = WordTableSize; }
};

}  // namespace

// Every text comes up, each entry about equally often, so a text entered
// four times comes up about four times as often as one entered once.
TEST_F(RandomWordTest, DrawsEveryEntryUniformly) {
  SeedRandomWords(20260615);
  const int perEntry = 200;
  std::map<std::string, int> drawn;
  for (int i = 0; i < WordTableSize * perEntry; ++i) ++drawn[RandomWord().Str()];
  std::map<std::string, int> entries;
  for (const char* word : WordTable) ++entries[word];
  ASSERT_EQ(drawn.size(), entries.size());
  for (const auto& [word, n] : entries) {
    // 200 expected per entry, standard deviation about 14.
    EXPECT_GT(drawn[word], n * perEntry * 6 / 10) << word;
    EXPECT_LT(drawn[word], n * perEntry * 14 / 10) << word;
  }
  EXPECT_GT(drawn["shi"], 3 * drawn["e"]);
  EXPECT_GT(drawn["shinntinntaisya"], 0);
}

TEST_F(RandomWordTest, DrawsOnlyLowerCaseWordsWithoutBlanksOrDigits) {
  SeedRandomWords(7);
  for (int i = 0; i < 20000; ++i) {
    String16 word = RandomWord();
    ASSERT_GE(word.length, 1);
    for (char c : word.View()) {
      ASSERT_FALSE(std::isspace(static_cast<unsigned char>(c))) << word.Str();
      ASSERT_FALSE(std::isupper(static_cast<unsigned char>(c))) << word.Str();
      ASSERT_FALSE(std::isdigit(static_cast<unsigned char>(c))) << word.Str();
    }
  }
}

TEST_F(RandomWordTest, DrawsBelowTheEntryCount) {
  SeedRandomWords(1);
  WordCount = 3;
  std::map<std::string, int> drawn;
  for (int i = 0; i < 3000; ++i) ++drawn[RandomWord().Str()];
  EXPECT_EQ(drawn.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_GT(drawn[WordTable[i]], 800) << WordTable[i];
}

// The same seed gives the same words; another seed another sequence.
TEST_F(RandomWordTest, SeedFixesTheSequence) {
  auto run = [](uint64_t seed) {
    SeedRandomWords(seed);
    std::string words;
    for (int i = 0; i < 50; ++i) words += RandomWord().Str() + " ";
    return words;
  };
  EXPECT_EQ(run(123456789), run(123456789));
  EXPECT_NE(run(123456789), run(123456790));
  EXPECT_NE(run(1), run(1 + (uint64_t{1} << 32)));
}

// A race's words: every racer who begins with the race's seed draws the
// same ones, whatever his own generator has drawn before, and his own
// generator goes on afterwards as if the race had drawn nothing.
TEST_F(RandomWordTest, SharedWordsComeFromTheirSeedAlone) {
  auto draw = [](int count) {
    std::string words;
    for (int i = 0; i < count; ++i) words += RandomWord().Str() + " ";
    return words;
  };
  SeedRandomWords(1);
  std::string ownBefore = draw(10), ownAfter = draw(10);
  SeedRandomWords(1);
  EXPECT_EQ(draw(10), ownBefore);
  BeginSharedWords(777);
  std::string shared = draw(30);
  EndSharedWords();
  EXPECT_EQ(draw(10), ownAfter);
  SeedRandomWords(99);
  draw(5);
  BeginSharedWords(777);
  EXPECT_EQ(draw(30), shared);
  BeginSharedWords(778);
  EXPECT_NE(draw(30), shared);
  EndSharedWords();
}
