#include "history/HistoryAppend.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "history/Csv.h"
#include "history/GameLine.h"
#include "history/HistoryReader.h"
#include "history/HistoryUpgrade.h"
#include "platform/Cp437.h"
#include "platform/FileAppend.h"
#include "platform/Process.h"
#include "records/MemberFile.h"

HistoryEntry CurrentHistoryEntry;
int16_t GamesNotKept = 0;

namespace {

// Local date and time with the UTC offset: 2026-12-22T09:47:21+01:00.
StartedText StartedOf(const HistoryEntry& entry) {
  int32_t offset = entry.utcOffset < 0 ? -entry.utcOffset : entry.utcOffset;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", entry.startDate.year,
                entry.startDate.month, entry.startDate.day, int(entry.startSecond / 3600),
                int(entry.startSecond / 60 % 60), int(entry.startSecond % 60), entry.utcOffset < 0 ? '-' : '+',
                int(offset / 3600), int(offset / 60 % 60));
  return StartedText(text);
}

// The miss rate in tenths of a percent, as the end of the game shows it
// with one decimal.
int16_t MissRateTenths(const HistoryEntry& entry) {
  std::string text = FormatFixed(entry.missRate, 5, 1);
  int tenths = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') tenths = tenths * 10 + (c - '0');
  return int16_t(tenths);
}

// "keydash: game not kept in keydash.log: <reason>", counting the games
// when more than one is missing.
std::string NotKeptNotice;  // the notice of the games not kept, once there is one

void NoteGameNotKept(const std::string& reason) {
  GamesNotKept = int16_t(GamesNotKept + 1);
  std::string games = GamesNotKept == 1 ? "game" : std::to_string(GamesNotKept) + " games";
  NotKeptNotice = "keydash: " + games + " not kept in " + HistoryFileName + ": " + reason + "\n";
  ProcessSetExitNotice(NotKeptNotice);
}

// The line of a game under a header, in its columns' order; false with
// the name of the first column every history has had that it lacks.  A
// header the viewer could not read lacks them all.
bool LineUnderHeader(std::string_view header, const GameEntry& game, std::string& line, std::string& missing) {
  if (header.substr(0, 3) == "\xEF\xBB\xBF") header.remove_prefix(3);  // a spreadsheet's byte order mark
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  std::vector<std::string_view> names;
  std::string scratch;
  if (!SplitCsvLine(header, names, scratch)) names.clear();
  for (int column = 0; column < FirstLaterColumn; ++column) {
    if (std::find(names.begin(), names.end(), std::string_view(HistoryColumnNames[column])) != names.end()) continue;
    missing = HistoryColumnNames[column];
    return false;
  }
  line.clear();
  for (size_t at = 0; at < names.size(); ++at) {
    if (at > 0) line += ',';
    for (int column = 0; column < HistoryColumnCount; ++column)
      if (names[at] == HistoryColumnNames[column]) AppendGameField(line, game, HistoryColumn(column));
  }
  line += '\n';
  return true;
}

// The text to append: a new file gets the header first; an existing one
// the line in its header's order.  False with the reason when its header
// lacks a column of the line.
bool TextToAppend(AppendFile& log, const GameEntry& game, std::string& text, std::string& reason) {
  if (log.size == 0) {
    text = HistoryHeaderLine() + GameLine(game) + "\n";
    return true;
  }
  std::string header, missing;
  if (!FileAppendFirstLine(log, header, reason)) return false;
  if (LineUnderHeader(header, game, text, missing)) return true;
  reason = std::string(HistoryFileName) + " has no column " + missing;
  return false;
}

}  // namespace

GameEntry GameOfEntry(const HistoryEntry& entry, const String8& name, int16_t hits, int16_t misses, int16_t score) {
  GameEntry game;
  game.started = StartedOf(entry);
  ReadStartInstant(game.started.View(), game.startInstant);
  game.name = name;
  game.hits = hits;
  game.misses = misses;
  game.score = score;
  game.missRateTenths = MissRateTenths(entry);
  game.ended = entry.ending;
  game.seconds = entry.seconds;
  std::copy(std::begin(entry.hitsPerSecond), std::end(entry.hitsPerSecond), game.hitsPerSecond.begin());
  for (int code = 0; code < 256; ++code)
    if (entry.hitsByKey[code] > 0) game.hitsByKey.push_back(KeyHits{uint8_t(code), entry.hitsByKey[code]});
  for (int i = 0; i < entry.missCount && i < HistoryMaxMisses; ++i) {
    const HistoryMiss& miss = entry.misses[i];
    game.missed.push_back(KeyMiss{miss.expected, Cp437ToUtf8(miss.word.View()), miss.second, miss.typed});
  }
  game.timed = true;
  game.milliseconds = entry.milliseconds;
  game.laps.assign(entry.laps, entry.laps + std::min<int>(entry.lapCount, HistoryMaxLaps));
  game.mode = entry.mode;
  return game;
}

namespace {

// An older version's history is brought to the new header first; when
// that fails the line goes under the old one, and the notice says why.
// False with `reason` when the history cannot be appended to at all.
bool OpenAndUpgrade(AppendFile& log, std::string& reason) {
  if (!FinishHistoryCopy(reason)) return false;
  if (!FileAppendOpen(log, HistoryFileName, MemberFileName, reason)) return false;
  std::string header;
  if (log.size == 0) return true;
  if (!FileAppendFirstLine(log, header, reason)) {
    FileAppendClose(log);
    return false;
  }
  if (LaterColumnsMissing(header).empty()) return true;
  std::string why;
  if (UpgradeHistory(log, why)) {
    if (GamesNotKept == 0) NotKeptNotice.clear();  // of an earlier run in this process
    ProcessSetExitNotice(NotKeptNotice);  // an earlier game's failed upgrade is no longer news
  } else {
    ProcessSetExitNotice("keydash: " + std::string(HistoryFileName) + " keeps its older header: " + why + "\n");
    if (!FinishHistoryCopy(reason)) return false;
  }
  return FileAppendOpen(log, HistoryFileName, MemberFileName, reason);
}

}  // namespace

// The record reaches the disk first: a line must never stand for a game
// that the member file lost.  The history is never the member file under
// another name.
void AppendGameToHistory(CheckedFile& memberFile, int16_t hits, int16_t misses, int16_t score) {
  FileFlush(memberFile);
  GameEntry game = GameOfEntry(CurrentHistoryEntry, CurrentMember.name, hits, misses, score);
  AppendFile log;
  std::string text, reason;
  if (!OpenAndUpgrade(log, reason)) {
    NoteGameNotKept(reason);
  } else if (!TextToAppend(log, game, text, reason)) {
    FileAppendClose(log);
    NoteGameNotKept(reason);
  } else if (!FileAppendText(log, text, reason)) {
    NoteGameNotKept(reason);
  }
}
