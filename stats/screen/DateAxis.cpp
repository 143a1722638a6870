#include "stats/screen/DateAxis.h"

#include <algorithm>

#include "history/Calendar.h"

namespace {

// The first day of the unit that holds `day`, and the first of the next.
int UnitStart(int day, AxisUnit unit) {
  int year, month, dayOfMonth;
  CivilDateOf(day, year, month, dayOfMonth);
  switch (unit) {
    case AxisUnit::Day: return day;
    case AxisUnit::Week: return day - Weekday(day);
    case AxisUnit::Month: return DayNumberOf(year, month, 1);
    case AxisUnit::Year: return DayNumberOf(year, 1, 1);
  }
  return day;
}
int NextUnit(int start, AxisUnit unit) {
  int year, month, dayOfMonth;
  CivilDateOf(start, year, month, dayOfMonth);
  switch (unit) {
    case AxisUnit::Day: return start + 1;
    case AxisUnit::Week: return start + 7;
    case AxisUnit::Month: return month == 12 ? DayNumberOf(year + 1, 1, 1) : DayNumberOf(year, month + 1, 1);
    case AxisUnit::Year: return DayNumberOf(year + 1, 1, 1);
  }
  return start + 1;
}

std::string LabelOf(int day, AxisUnit unit) {
  std::string date = DateText(day);
  if (unit == AxisUnit::Year) return date.substr(0, 4);
  if (unit == AxisUnit::Month) return date.substr(0, 7);
  return date.substr(5);
}

int Width(const AxisTick& tick) { return int(tick.label.size()); }

// The label centred on its tick, moved inside the room where it would pass it.
int PlaceLabel(const AxisTick& tick, LabelRoom room) {
  int start = tick.column - (Width(tick) - 1) / 2;
  return std::max(room.from, std::min(start, room.to - Width(tick)));
}

// Labels the ticks `chosen` says; false when two of them would touch.
bool TryLabels(std::vector<AxisTick>& ticks, const std::vector<bool>& chosen, LabelRoom room) {
  int freeFrom = room.from;
  for (size_t i = 0; i < ticks.size(); ++i) {
    AxisTick& tick = ticks[i];
    tick.labelled = chosen[i];
    if (!tick.labelled) continue;
    tick.labelColumn = PlaceLabel(tick, room);
    if (tick.labelColumn < freeFrom || tick.labelColumn + Width(tick) > room.to) return false;
    freeFrom = tick.labelColumn + Width(tick) + 1;
  }
  return true;
}

}  // namespace

int AxisColumn(int day, int firstDay, int lastDay, int columns) {
  if (lastDay <= firstDay || columns <= 1) return 0;
  return int((long long)(day - firstDay) * (columns - 1) / (lastDay - firstDay));
}

AxisUnit AxisUnitFor(int firstDay, int lastDay, int columns) {
  int span = lastDay - firstDay + 1;
  int wide = columns > 0 ? columns : 1;
  if (span * 3 <= wide) return AxisUnit::Day;
  if ((span / 7 + 1) * 3 <= wide) return AxisUnit::Week;
  if ((span / 30 + 1) * 3 <= wide) return AxisUnit::Month;
  return AxisUnit::Year;
}

void LabelEvenly(std::vector<AxisTick>& ticks, LabelRoom room, bool first) {
  size_t n = ticks.size();
  for (size_t step = 1; step <= n && n > 0; ++step) {
    std::vector<bool> chosen(n, false);
    for (size_t i = 0; i < n; ++i) chosen[i] = (n - 1 - i) % step == 0;
    if (first) {
      chosen[0] = true;
      // The ones so near the first that their labels would touch it go without.
      int end = PlaceLabel(ticks[0], room) + Width(ticks[0]);
      for (size_t i = 1; i + 1 < n; ++i)
        if (chosen[i] && PlaceLabel(ticks[i], room) <= end) chosen[i] = false;
    }
    if (TryLabels(ticks, chosen, room)) return;
  }
  // Not even the last one's label alone has room (a label wider than the axis).
  for (AxisTick& tick : ticks) tick.labelled = false;
}

std::vector<AxisTick> DateAxisTicks(int firstDay, int lastDay, int columns, LabelRoom room) {
  AxisUnit unit = AxisUnitFor(firstDay, lastDay, columns);
  std::vector<AxisTick> ticks;
  bool years = unit == AxisUnit::Year;
  if (years) ticks.push_back(AxisTick{0, DateText(firstDay).substr(0, 7)});
  int start = UnitStart(firstDay, unit);
  if (start < firstDay) start = NextUnit(start, unit);
  for (int day = start; day <= lastDay; day = NextUnit(day, unit)) {
    int column = AxisColumn(day, firstDay, lastDay, columns);
    if (years && (column == 0 || column == columns - 1)) continue;  // an end's tick stands there
    ticks.push_back(AxisTick{column, LabelOf(day, unit)});
  }
  if (years && columns > 1) ticks.push_back(AxisTick{columns - 1, DateText(lastDay).substr(0, 7)});
  LabelEvenly(ticks, room, years);
  return ticks;
}
