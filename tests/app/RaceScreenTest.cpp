// The race's three screens, each checked whole (characters and attributes)
// against its file under tests/screens/, in colour and under -m: the lobby
// with three racers, the game board twenty seconds into the race with the
// racers on the right (one of them out), and the race's result.  A change
// to one of them that is meant is written back with
// KEYDASH_UPDATE_SCREENS=1 (tests/support/Screen.h).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "platform/Keyboard.h"
#include "records/RaceFile.h"
#include "tests/support/RaceScript.h"
#include "tests/support/Screen.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualWhen.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"

namespace {

constexpr int64_t Second = 1000000;



class WholeScreenRace : public VirtualTest, public ::testing::WithParamInterface<bool> {
 protected:
  TempDir dir;
};

TEST_P(WholeScreenRace, LobbyRaceInPlayAndResult) {
  bool mono = GetParam();
  OpenRaceAs("HANAKO", 99);
  RunScriptedRacer(1, "HANAKO", RacerPlan{.hitsPerSecond = 5, .startAt = 5 * Second});
  RunScriptedRacer(JoinRaceAs("JIRO"), "JIRO", RacerPlan{.hitsPerSecond = 3, .quietAt = 20 * Second});
  std::string lobby, race, result;
  VirtualWhen([] { return ScreenShows("\x10 3 TARO") && ScreenShows("starts by itself in 29 s"); },
       [&] { lobby = ScreenDump(); });
  VirtualWhen([] { return MarkerColumn() != 0 && RaceClockCentis() >= (ReadRaceHeader().start + 20) * 100 &&
                   KeyboardWaiting() == 0; },
       [&] { race = ScreenDump(); });
  VirtualWhen([] { return ScreenShows("Try again? (Y/N)") && ScreenShows("RACE:"); },
       [&] {
         result = ScreenDump();
         VirtualType("n");
       });
  VirtualWhen([] { return ScreenShows("RANKING"); }, [] { VirtualType("k"); });
  TypistPlan plan;
  plan.keys = "hhhhhhhhhm";
  plan.answers = "";
  StartTypist(plan);
  VirtualAfter(40 * Second, [] { VirtualTypeKey(27); });
  std::vector<const char*> args = {"keydash", "-s", "-r", "taro"};
  if (mono) args.push_back("-m");
  VirtualRunResult run = VirtualRun([&] { KeydashMain(int(args.size()), args.data()); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  std::string look = mono ? "-mono" : "";
  ExpectScreenFile("race-lobby" + look, lobby);
  ExpectScreenFile("race-in-play" + look, race);
  ExpectScreenFile("race-result" + look, result);
}

INSTANTIATE_TEST_SUITE_P(Looks, WholeScreenRace, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Mono" : "Colour"); });

}  // namespace
