#include "stats/screen/DateAxis.h"

#include <algorithm>
#include <cstdio>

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

std::vector<AxisTick> DateAxisTicks(int firstDay, int lastDay, int columns, int labelsFrom) {
  AxisUnit unit = AxisUnitFor(firstDay, lastDay, columns);
  std::vector<AxisTick> ticks;
  int start = UnitStart(firstDay, unit);
  if (start < firstDay) start = NextUnit(start, unit);
  for (int day = start; day <= lastDay; day = NextUnit(day, unit)) {
    AxisTick tick;
    tick.column = AxisColumn(day, firstDay, lastDay, columns);
    tick.label = LabelOf(day, unit);
    tick.labelColumn = tick.column;
    ticks.push_back(tick);
  }
  if (ticks.empty()) return ticks;
  AxisTick& last = ticks.back();
  last.labelColumn = std::min(last.column, columns - int(last.label.size()));
  last.labelled = last.labelColumn >= labelsFrom;
  int freeFrom = labelsFrom;                                       // the first column a label may start at
  int freeTo = last.labelled ? last.labelColumn - 1 : columns;  // and the column it must end before
  for (size_t i = 0; i + 1 < ticks.size(); ++i) {
    AxisTick& tick = ticks[i];
    int end = tick.column + int(tick.label.size());
    tick.labelled = tick.column >= freeFrom && end <= freeTo;
    if (tick.labelled) freeFrom = end + 1;
  }
  return ticks;
}
