// The history line of a game and its append to keydash.log.

#include "records/History.h"

#include <cstdio>
#include <iterator>

#include "platform/FileAppend.h"
#include "platform/Process.h"
#include "platform/Cp437.h"
#include "records/MemberFile.h"

HistoryEntry CurrentHistoryEntry;
int16_t GamesNotKept = 0;

namespace {

// A field as RFC 4180 has it: quoted (quotes doubled) when it holds a comma,
// a quote or a line end, or a blank at either end that a reader might trim.
std::string CsvField(const std::string& text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

// Local date and time with the UTC offset: 2026-12-22T09:47:21+01:00.
std::string StartedText(const HistoryEntry& entry) {
  int32_t offset = entry.utcOffset < 0 ? -entry.utcOffset : entry.utcOffset;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", entry.startDate.year,
                entry.startDate.month, entry.startDate.day, int(entry.startSecond / 3600),
                int(entry.startSecond / 60 % 60), int(entry.startSecond % 60), entry.utcOffset < 0 ? '-' : '+',
                int(offset / 3600), int(offset / 60 % 60));
  return text;
}

// The padding blanks of the stored name are no part of it.
std::string NameText(const String8& name) {
  std::string_view codes = name.View();
  size_t end = codes.find_last_not_of(' ');
  return Cp437ToUtf8(codes.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// A character of a list item; the blank, which separates the items, is "_".
std::string KeyText(uint8_t code) {
  if (code == ' ') return "_";
  char character = char(code);
  return Cp437ToUtf8(std::string_view(&character, 1));
}

const char* EndingText(GameEnding ending) {
  switch (ending) {
    case GameEnding::Escape:
      return "escape";
    case GameEnding::Misses:
      return "misses";
    default:
      return "time";
  }
}

// Items joined by single blanks.
void AddItem(std::string& list, const std::string& item) {
  if (!list.empty()) list += ' ';
  list += item;
}

std::string HitsPerSecondText(const HistoryEntry& entry) {
  std::string list;
  for (int16_t hits : entry.hitsPerSecond) AddItem(list, std::to_string(hits));
  return list;
}

// "c=n" for every character hit at least once, in code order.
std::string HitsByKeyText(const HistoryEntry& entry) {
  std::string list;
  for (int code = 0; code < 256; ++code)
    if (entry.hitsByKey[code] > 0) AddItem(list, KeyText(uint8_t(code)) + "=" + std::to_string(entry.hitsByKey[code]));
  return list;
}

// "c:word" for every miss, in order.
std::string MissedText(const HistoryEntry& entry) {
  std::string list;
  for (int i = 0; i < entry.missCount && i < HistoryMaxMisses; ++i)
    AddItem(list, KeyText(entry.misses[i].expected) + ":" + Cp437ToUtf8(entry.misses[i].word.View()));
  return list;
}

// The miss rate as the end of the game shows it, without its padding.
std::string MissRateText(const HistoryEntry& entry) {
  std::string text = FormatFixed(entry.missRate, 5, 1);
  return text.substr(text.find_first_not_of(' '));
}

// "keydash: game not kept in keydash.log: <reason>", counting the games
// when more than one is missing.
void NoteGameNotKept(const std::string& reason) {
  GamesNotKept = int16_t(GamesNotKept + 1);
  std::string games = GamesNotKept == 1 ? "game" : std::to_string(GamesNotKept) + " games";
  ProcessSetExitNotice("keydash: " + games + " not kept in " + HistoryFileName + ": " + reason + "\n");
}

}  // namespace

std::string HistoryLine(const HistoryEntry& entry, const String8& name, int16_t hits, int16_t misses,
                        int16_t score) {
  const std::string fields[] = {StartedText(entry),     NameText(name),          std::to_string(hits),
                                std::to_string(misses), std::to_string(score),   MissRateText(entry),
                                EndingText(entry.ending), std::to_string(entry.seconds), HitsPerSecondText(entry),
                                HitsByKeyText(entry),   MissedText(entry)};
  std::string line;
  for (size_t i = 0; i < std::size(fields); ++i) line += (i == 0 ? "" : ",") + CsvField(fields[i]);
  return line + "\n";
}

// The record reaches the disk first: a line must never stand for a game
// that the member file lost.
void AppendGameToHistory(CheckedFile& memberFile, int16_t hits, int16_t misses, int16_t score) {
  FileFlush(memberFile);
  std::string line = HistoryLine(CurrentHistoryEntry, CurrentMember.name, hits, misses, score);
  std::string reason;
  if (!FileAppendLine(HistoryFileName, HistoryHeader, line, reason)) NoteGameNotKept(reason);
}
