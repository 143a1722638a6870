/*
 * Puts a practice minute on the game screen: its title, the plan worked out from the player's
 * history, the marked focus keys and the closing result. The title is drawn first and clears
 * PlanShown; the countdown then calls for the plan after each step until the history reading has
 * ended. Marking and result both work from CurrentPractice, the result also from the hits and
 * misses in CurrentHistoryEntry.
 */
#include "game/PracticeScreen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "game/GameScreen.h"
#include "game/GameLoop.h"
#include "game/PlayerHistoryRead.h"
#include "history/HistoryAppend.h"
#include "platform/Process.h"

namespace {

constexpr uint8_t PracticeColour = 10;  // black on green: the line's green turned over; reverse under -m
constexpr uint8_t NoteColour = 3;
constexpr int16_t NoteRow = 2;
constexpr int16_t LineRow = 11;

bool PlanShown = false;  // this minute's plan is worked out and on the screen

void WriteStatus(const std::string& text) { ShowModeTitle(PracticeColour, text); }

std::string KeyText(uint8_t key) { return std::string(1, char(key)); }

// What row 2 says of the plan.
std::string NoteOf(const PracticePlan& plan, const PlayerHistory& history) {
  // Tested first, since without a complete history the plan is only a default one and its numbers
  // say nothing about the player.
  if (!history.complete) return "Your history cannot be read: an ordinary minute's words.";
  if (plan.historyKeys < PracticeLeastKeys) return "Your history is too short yet: an ordinary minute's words.";
  if (plan.focus == 0) return "No weak key in your history yet: an ordinary minute's words.";
  char text[80];
  std::snprintf(text, sizeof text, "Practising %s: %.1f%% of %ld missed so far.", KeyText(plan.focus).c_str(),
                MissPercent(plan.focusTally), plan.focusTally.expected);
  return text;
}

}  // namespace

void DrawPracticeStatus() {
  PlanShown = false;
  WriteStatus(" PRACTICE");
}

// Does its work once a minute, at the first call that finds the reading over. The call after
// EndPlayerHistoryRead comes with no reading under way, so the plan is settled before play even
// when the history was given up.
void ShowPracticePlan() {
  const PlayerHistory& history = CurrentPlayerHistory;
  if (PlanShown || history.underWay) return;
  PlanShown = true;
  int16_t column = CurrentColumn, row = CurrentRow;  // the countdown writes on from there
  uint8_t attribute = CurrentAttribute;
  PracticePlan plan = history.complete ? PracticePlanOf(history.figures) : PracticePlan();
  // The plan is all the minute needs of the games: they go before it starts.
  std::vector<GameEntry>().swap(CurrentPlayerHistory.figures.games);
  if (!history.problem.empty())
    ProcessSetExitNotice("keydash: " + history.problem + "\n", ExitNoticeKind::HistoryRead);
  BeginPracticeWords(plan);
  if (plan.focus == 0) EndPracticeWords();
  WriteStatus(plan.focus == 0 ? " PRACTICE" : " PRACTICE  focus: " + KeyText(plan.focus));
  GotoXY(1, NoteRow);
  SetColour(NoteColour);
  WriteText(NoteOf(plan, history));
  // The countdown's second lamp is written with no GotoXY or SetColour of its own, so both cursor
  // and colour must be put back.
  GotoXY(column, row);
  CurrentAttribute = attribute;
}

void MarkFocusKeys() {
  uint8_t focus = CurrentPractice.focus;
  SetColour(PracticeColour);
  for (int16_t at = 1; at <= LineText.length; ++at) {
    if (LineText.At(at) != focus) continue;
    GotoXY(at, LineRow);
    WriteText(KeyText(focus));
  }
}

std::string PracticeOutcomeText(uint8_t focus, int expected, int missed, const KeyTally& before) {
  char text[80];
  std::snprintf(text, sizeof text, "%s: %d of %d missed this minute, %.1f%% before", KeyText(focus).c_str(), missed,
                expected, MissPercent(before));
  return text;
}

void ShowPracticeOutcome() {
  const PracticePlan& plan = CurrentPractice;
  std::string text;
  if (!PracticeWordsOn) {
    text = "An ordinary minute: no focus key yet.";
  } else {
    // Hits and misses are noted apart, so the times the key was due are their sum: 18 hits and 2
    // misses give "2 of 20 missed".
    int missed = 0;
    for (int16_t miss = 0; miss < CurrentHistoryEntry.missCount; ++miss)
      if (CurrentHistoryEntry.misses[miss].expected == plan.focus) ++missed;
    text = PracticeOutcomeText(plan.focus, CurrentHistoryEntry.hitsByKey[plan.focus] + missed, missed,
                               plan.focusTally);
  }
  GotoXY(int16_t((80 - int(text.size())) / 2 + 1), 12);
  SetColour(7);
  WriteText(text);
}
