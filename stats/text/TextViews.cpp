#include "stats/text/TextViews.h"

#include <algorithm>
#include <deque>

#include "history/GameLine.h"
#include "history/HistoryReading.h"
#include "history/PlayerNames.h"
#include "history/figures/PlayerFigures.h"
#include "history/figures/PracticePlan.h"
#include "history/figures/Players.h"
#include "platform/Process.h"
#include "platform/Utf8.h"
#include "records/WordTable.h"
#include "stats/TextHelpers.h"
#include "stats/text/Views.h"

namespace {

constexpr size_t SentPieceBytes = size_t(1) << 18;  // one write of a streamed text
constexpr int DrillColumns = 80;

std::string SkippedLine(long skipped, const StatsOptions& options) {
  return std::to_string(skipped) + (skipped == 1 ? " line" : " lines") + " of " + HistoryWords(options) +
         " could not be read and " + (skipped == 1 ? "was" : "were") + " skipped.\n";
}

// A note beside the CSV or the drill line goes to standard error.
std::string ErrorNote(const std::string& note) {
  std::string text = "keydash-stats: " + note;
  if (note.size() > 1 && note[0] >= 'A' && note[0] <= 'Z' && note[1] >= 'a' && note[1] <= 'z')
    text[15] = char(note[0] - 'A' + 'a');
  return text;
}

// What a reading gave: how many games at all, and the lines it skipped.
struct ReadCounts {
  long games = 0;
  long skipped = 0;
  std::string problem;
};

// Whether a game is one the options choose, --last aside.
bool Chosen(const GameEntry& game, const StatsOptions& options, const NameArgument& name) {
  if (options.named && !NamedBy(game.name, name)) return false;
  return StartedSince(options.choice, game);
}

// The chosen games of one player, read whole, the latest --last of them.
PlayerFigures ChosenPlayer(const StatsOptions& options, StoredFiles& files, ReadCounts& counts) {
  NameArgument name = GameNamesOfArgument(options.name);
  HistoryReading reading;
  StartReading(reading, files, GameParts::WholeOfChosen, name, false);
  std::vector<GameEntry> games;
  GameEntry game;
  while (NextGame(reading, game)) {
    ++counts.games;
    if (Chosen(game, options, name)) KeepLatest(games, game, options.choice.last);
  }
  counts.skipped = reading.skippedLines;
  counts.problem = reading.problem;
  KeepOnlyLatest(games, options.choice.last);
  String8 shown = games.empty() ? name.typed : games.front().name;
  return PlayerFiguresOf(shown, std::move(games));
}

// Every player's line of the chosen games.  With --last the latest games
// are held until the end, to know which they are.
PlayersTally ChosenPlayers(const StatsOptions& options, StoredFiles& files, ReadCounts& counts) {
  NameArgument name = GameNamesOfArgument(options.name);
  HistoryReading reading;
  StartReading(reading, files, GameParts::Counts, name, false);
  PlayersTally tally;
  std::vector<GameEntry> latest;
  GameEntry game;
  while (NextGame(reading, game)) {
    ++counts.games;
    if (!Chosen(game, options, name)) continue;
    if (options.choice.last > 0) KeepLatest(latest, game, options.choice.last);
    else AddPlayerGame(tally, game);
  }
  counts.skipped = reading.skippedLines;
  counts.problem = reading.problem;
  if (options.choice.last > 0) {
    KeepOnlyLatest(latest, options.choice.last);
    for (const GameEntry& kept : latest) AddPlayerGame(tally, kept);
  }
  return tally;
}

// The view the options choose, or why there is none.
std::string ViewText(const StatsOptions& options, StoredFiles& files, const ViewLooks& looks, ReadCounts& counts) {
  ViewLength length = options.full ? ViewLength::Full : ViewLength::Fitted;
  std::string none;
  if (options.named) {
    PlayerFigures player = ChosenPlayer(options, files, counts);
    if (counts.games == 0) return NoGameReadNote(options) + "\n";
    if (player.games.empty()) return NoGamesNote(options) + "\n";
    return PlayerView(player, MemberOf(files, player.name), looks, length);
  }
  PlayersTally players = ChosenPlayers(options, files, counts);
  if (counts.games == 0) return NoGameReadNote(options) + "\n";
  if (players.games == 0) return NoGamesNote(options) + "\n";
  return PlayersView(players, looks, length);
}

// The chosen games as the history's lines, a game at a time as they come
// in the order they started; with --last the latest lines are held.
void WriteCsv(const StatsOptions& options, StoredFiles& files, TextOutput& out, ReadCounts& counts) {
  NameArgument name = GameNamesOfArgument(options.name);
  HistoryReading reading;
  StartReading(reading, files, GameParts::Whole, name, true);
  EmitText(out, HistoryHeaderLine());
  std::deque<std::string> latest;
  GameEntry game;
  while (NextGame(reading, game)) {
    ++counts.games;
    if (!Chosen(game, options, name)) continue;
    if (options.choice.last <= 0) {
      EmitGameLine(out, game);
      continue;
    }
    latest.emplace_back();
    AppendGameLine(latest.back(), game);
    latest.back() += '\n';
    if (latest.size() > size_t(options.choice.last)) latest.pop_front();
  }
  for (const std::string& kept : latest) EmitText(out, kept);
  counts.skipped = reading.skippedLines;
  counts.problem = reading.problem;
}

// `word` after the line when it still fits 80 columns.
bool AddDrillWord(std::string& line, std::string_view word) {
  if (Utf8Width(line) + (line.empty() ? 0 : 1) + Utf8Width(word) > DrillColumns) return false;
  if (!line.empty()) line += ' ';
  line += word;
  return true;
}

// The words the player's practice minute draws most (history/figures/PracticePlan.h),
// most first, as one line of text (no line end) that fits 80 columns; with
// no focus key yet (a short history), the words he missed most; empty when
// no word was missed.
std::string DrillLine(const PlayerFigures& player) {
  std::string line;
  PracticePlan plan = PracticePlanOf(player);
  if (plan.focus != 0) {
    for (int entry : MostDrawnPracticeWords(plan))
      if (!AddDrillWord(line, WordTable[entry])) break;
    return line;
  }
  for (const MissedWord& word : player.words)
    if (!AddDrillWord(line, word.word)) break;
  return line;
}

void WriteDrill(const StatsOptions& options, StoredFiles& files, TextOutput& out, std::string& err,
                ReadCounts& counts) {
  PlayerFigures player = ChosenPlayer(options, files, counts);
  if (counts.games == 0 && counts.skipped == 0) return;
  std::string line = DrillLine(player);
  if (player.games.empty()) err += ErrorNote(NoGamesNote(options) + "\n");
  else if (line.empty()) err += ErrorNote("No word missed in the games" + ChoiceWords(options) + ".\n");
  else EmitText(out, line + "\n");
}

}  // namespace

void EmitText(TextOutput& out, std::string_view text) {
  if (out.failed) return;
  out.text.append(text);
  if (out.streaming && out.text.size() >= SentPieceBytes) SendText(out);
}

void EmitGameLine(TextOutput& out, const GameEntry& game) {
  if (out.failed) return;
  AppendGameLine(out.text, game);
  out.text += '\n';
  if (out.streaming && out.text.size() >= SentPieceBytes) SendText(out);
}

bool SendText(TextOutput& out) {
  if (!out.streaming || out.failed) return !out.failed;
  if (!out.text.empty() && !ProcessTryWriteStandardOutput(out.text, out.reason)) out.failed = true;
  out.text.clear();
  return !out.failed;
}

int ShowStatsText(const StatsOptions& options, StoredFiles& files, const ViewLooks& looks, TextOutput& out,
                  std::string& err) {
  ViewLooks shown = looks;
  if (options.monochrome) shown.colour = false;
  ReadCounts counts;
  std::string view;
  if (options.form == StatsForm::Csv) WriteCsv(options, files, out, counts);
  else if (options.form == StatsForm::Drill) WriteDrill(options, files, out, err, counts);
  else view = ViewText(options, files, shown, counts);
  if (!counts.problem.empty()) {
    err += "keydash-stats: " + counts.problem + "\n";
    return 1;
  }
  bool noHistory = counts.games == 0 && counts.skipped == 0;  // none, or a header only
  if (noHistory && options.form == StatsForm::Drill) {
    err += ErrorNote(NoHistoryNote(options, files.historyFound) + "\n");
    return 0;
  }
  if (noHistory && options.form != StatsForm::Csv) {
    EmitText(out, NoHistoryNote(options, files.historyFound) + "\n");
    return 0;
  }
  EmitText(out, view);
  if (counts.skipped == 0) return 0;
  if (options.form == StatsForm::Csv || options.form == StatsForm::Drill) err += ErrorNote(SkippedLine(counts.skipped, options));
  else EmitText(out, (options.full ? "\n" : "") + SkippedLine(counts.skipped, options));
  return 0;
}
