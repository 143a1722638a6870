/*
 * Turns a game into the comma-separated text of its history line, one field at a time. The Append
 * functions add to the end of the caller's string and leave what it already holds alone, so a line
 * grows in place. AppendGameLine strings the fields together in enum order, while LineUnderHeader
 * calls AppendGameField itself to follow an existing header's order. HistoryReader.cpp parses
 * these same forms, so a change of format here has to be matched there.
 */
#include "history/GameLine.h"

#include <algorithm>

#include "history/Csv.h"
#include "history/PlayerNames.h"
#include "platform/Cp437.h"

void AppendKeyText(std::string& out, uint8_t key) {
  // Blanks separate the items of a list, so a blank written as itself would split its item in two.
  if (key == ' ') out += '_';
  else AppendUtf8(out, Cp437ToUnicode(key));
}

std::string KeyText(uint8_t key) {
  std::string text;
  AppendKeyText(text, key);
  return text;
}

void AppendTypedKeyText(std::string& out, uint8_t key) {
  if (key >= 0x20 && key != 0x7F && key != '_') return AppendKeyText(out, key);
  static const char Hex[] = "0123456789ABCDEF";
  out += "U+00";
  out += Hex[key >> 4];
  out += Hex[key & 15];
}

namespace {

// A whole number in decimal, without a temporary string (a history of a
// million games is written number by number).
void AppendNumber(std::string& out, long value) {
  char digits[24];
  char* start = digits + sizeof digits;
  // Negated as unsigned, because the lowest long has no positive counterpart and negating it would
  // overflow.
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // Digits come out last first, so they fill the buffer from its end; the loop body runs once even
  // for 0, which gives "0".
  do *--start = char('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (value < 0) *--start = '-';
  out.append(start, size_t(digits + sizeof digits - start));
}

// A list field: the items separated by blanks, quoted when a key is a
// comma or a quote (no item holds a blank or a line end).
template <typename Items, typename Item>
void AppendList(std::string& out, const Items& items, Item appendItem) {
  // The string may already hold earlier fields, so the first item is told by growth past this
  // point, not by emptiness.
  size_t start = out.size();
  for (const auto& item : items) {
    if (out.size() > start) out += ' ';
    appendItem(item);
  }
  std::string_view list = std::string_view(out).substr(start);
  if (std::none_of(list.begin(), list.end(), [](char c) { return c == ',' || c == '"'; })) return;
  // Copied out first, since the view points into the string that is about to be cut back and
  // appended to.
  std::string plain(list);
  out.resize(start);
  AppendCsvField(out, plain);
}

}  // namespace

// Expects no negative time: 1492 gives 14, then 149 % 10 = 9, then 2, so "14.92".
void AppendHundredths(std::string& out, int32_t hundredths) {
  AppendNumber(out, hundredths / 100);
  out += '.';
  out += char('0' + hundredths / 10 % 10);
  out += char('0' + hundredths % 10);
}

void AppendGameField(std::string& out, const GameEntry& game, HistoryColumn column) {
  switch (column) {
    case ColumnStarted: out += game.started.View(); break;
    case ColumnName: AppendCsvField(out, ShownName(game.name)); break;
    case ColumnHits: AppendNumber(out, game.hits); break;
    case ColumnMisses: AppendNumber(out, game.misses); break;
    case ColumnScore: AppendNumber(out, game.score); break;
    case ColumnMissRate:
      AppendNumber(out, game.missRateTenths / 10);
      out += '.';
      AppendNumber(out, game.missRateTenths % 10);
      break;
    case ColumnEnded: out += GameEndWord(game.ended); break;
    case ColumnSeconds: AppendNumber(out, game.seconds); break;
    case ColumnHitsPerSecond:
      AppendList(out, game.hitsPerSecond, [&](int16_t hits) { AppendNumber(out, hits); });
      break;
    case ColumnHitsByKey:
      AppendList(out, game.hitsByKey, [&](const KeyHits& hits) {
        AppendKeyText(out, hits.key);
        out += '=';
        AppendNumber(out, hits.count);
      });
      break;
    case ColumnMissed:
      AppendList(out, game.missed, [&](const KeyMiss& miss) {
        AppendKeyText(out, miss.key);
        out += ':';
        out += miss.word;
      });
      break;
    case ColumnMilliseconds:
      // An untimed game leaves this and the three timed lists empty; ReadLaterFields refuses a
      // line with those lists but no milliseconds.
      if (game.timed) AppendNumber(out, game.milliseconds);
      break;
    case ColumnLaps:
      if (game.timed) AppendList(out, game.laps, [&](int32_t lap) { AppendHundredths(out, lap); });
      break;
    case ColumnMissSeconds:
      // Walks the same misses as ColumnMissed, so the items of the lists match by position.
      if (game.timed) AppendList(out, game.missed, [&](const KeyMiss& miss) { AppendNumber(out, miss.second); });
      break;
    case ColumnTyped:
      if (game.timed) AppendList(out, game.missed, [&](const KeyMiss& miss) { AppendTypedKeyText(out, miss.typed); });
      break;
    case ColumnMode:
      out += game.mode == PlayMode::Other ? game.modeWord.View() : std::string_view(PlayModeWord(game.mode));
      break;
    case HistoryColumnCount: break;
  }
}

void AppendGameLine(std::string& out, const GameEntry& game) {
  if (!game.writtenLine.empty()) {
    out += game.writtenLine;
    return;
  }
  for (int column = 0; column < HistoryColumnCount; ++column) {
    // The comma is written even beside an empty field, which keeps later fields in their columns.
    if (column > 0) out += ',';
    AppendGameField(out, game, HistoryColumn(column));
  }
}

std::string GameLine(const GameEntry& game) {
  std::string line;
  AppendGameLine(line, game);
  return line;
}
