// The title screen, the game board in play and the ranking, each checked as
// a whole screen (characters and attributes) against its file under
// tests/screens/.  The runs are whole programs in virtual time, so every
// screen comes out the same each time.  A change to one of these screens
// that is meant is written back with KEYDASH_UPDATE_SCREENS=1 (see
// tests/support/Screen.h).

#include <functional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "platform/Keyboard.h"
#include "records/MemberFile.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Screen.h"
#include "tests/support/TempDir.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"

namespace {

constexpr int64_t CheckEvery = 50000;  // microseconds of virtual time

bool RowShows(int row, const char* text) { return VirtualScreenRow(row).find(text) != std::string::npos; }

class WholeScreen : public VirtualTest {
 protected:
  TempDir dir;
  std::string screen;  // the dump taken at the moment the test waits for

  VirtualRunResult Run(std::vector<const char*> args) {
    args.insert(args.begin(), "keydash");
    return VirtualRun([&] { KeydashMain(static_cast<int>(args.size()), args.data()); });
  }

  // Take the dump the first time `moment` holds, looking every 50 ms of
  // virtual time (beside a player routine that knows nothing of it).
  void DumpWhen(std::function<bool()> moment) {
    VirtualAfter(CheckEvery, [this, moment] {
      if (moment()) screen = ScreenDump();
      else DumpWhen(moment);
    });
  }

  // Type a key at the ranking, the program's last wait, in the same way.
  static void LeaveTheRanking() {
    VirtualAfter(CheckEvery, [] {
      if (RowShows(1, "RANKING")) VirtualType("k");
      else LeaveTheRanking();
    });
  }
};

TEST_F(WholeScreen, TitleWithTheNamePrompt) {
  VirtualSetPlayer([this] {
    if (screen.empty() && RowShows(13, "Your Name? ")) {
      screen = ScreenDump();
      VirtualType("zed\r");
    } else if (RowShows(17, "OK? (Yes/No/Quit)")) {
      VirtualType("q");
    }
  });
  VirtualRunResult run = Run({"-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ExpectScreenFile("title", screen);
}

// NO_COLOR set and not empty gives the title screen of -m, cell for cell;
// set empty it changes nothing.
TEST_F(WholeScreen, NoColourGivesTheMonochromeLooksOfMinusM) {
  auto title = [this](std::vector<const char*> args) {
    screen.clear();
    VirtualReset();
    VirtualSetPlayer([this] {
      if (screen.empty() && RowShows(13, "Your Name? ")) {
        screen = ScreenDump();
        VirtualType("\x03");
      }
    });
    Run(args);
    return screen;
  };
  std::string mono = title({"-s", "-m"});
  ASSERT_FALSE(mono.empty());
  setenv("NO_COLOR", "1", 1);
  std::string noColour = title({"-s"});
  setenv("NO_COLOR", "", 1);
  std::string emptyNoColour = title({"-s"});
  unsetenv("NO_COLOR");
  EXPECT_EQ(noColour, mono);
  ExpectScreenFile("title", emptyNoColour);
}

// Twenty seconds into a game at eight keys a second, one key in ten wrong:
// the counters, the line and its echo, the misses on the top row, the graph
// and a lap mark.
TEST_F(WholeScreen, GameBoardInPlay) {
  TypistPlan plan;
  plan.keys = "hhhhhhhhhm";
  StartTypist(plan);
  DumpWhen([] { return TypistLog().size() >= 160 && KeyboardWaiting() == 0; });
  LeaveTheRanking();
  VirtualRunResult run = Run({"taro", "-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ExpectScreenFile("game", screen);
}

// The ranking after a session of HANAKO's among four members, her line
// highlighted.
TEST_F(WholeScreen, RankingAfterASession) {
  WriteWholeFile(MemberFileName, PackRecords({
      MakeMember({.name = "TARO    ", .registered = "1995-12-24", .games = 100, .totalHits = 7499,
                  .totalMisses = 249, .bestScore = 263, .recentAverage = 85.33, .lastScore = 90, .previousScore = 80}),
      MakeMember({.name = "HANAKO  ", .registered = "2025- 1- 2", .games = 5, .totalHits = 900,
                  .totalMisses = 40, .bestScore = 120, .recentAverage = 150, .lastScore = 50, .previousScore = 60}),
      MakeMember({.name = "JIRO    ", .registered = "2026- 6- 1", .games = 2, .totalHits = 400,
                  .totalMisses = 30, .bestScore = 401, .recentAverage = 401, .lastScore = 401, .previousScore = 0}),
      MakeMember({.name = "SABURO  ", .registered = "2026- 6-14", .games = 1, .totalHits = 10,
                  .totalMisses = 26, .bestScore = -16, .recentAverage = -16, .lastScore = -16}),
  }));
  VirtualSetPlayer([this] {
    if (RowShows(12, "_") && MarkerColumn() != 0) {
      VirtualType("\x1b");
    } else if (RowShows(13, "Try again? (Y/N)")) {
      VirtualType("n");
    } else if (screen.empty() && RowShows(1, "RANKING")) {
      screen = ScreenDump();
      VirtualType("k");
    }
  });
  VirtualRunResult run = Run({"hanako", "-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ExpectScreenFile("ranking", screen);
}

}  // namespace
