#include "stats/DateAxis.h"

#include <algorithm>
#include <cstdio>

namespace {

int Digits(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The civil date of a day number (Howard Hinnant's days-from-civil, reversed).
void CivilOf(int day, int& year, int& month, int& dayOfMonth) {
  int z = day + 719468;
  int era = (z >= 0 ? z : z - 146096) / 146097;
  int doe = z - era * 146097;
  int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int mp = (5 * doy + 2) / 153;
  dayOfMonth = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

// The first day of the unit that holds `day`, and the first of the next.
int UnitStart(int day, AxisUnit unit) {
  int year, month, dayOfMonth;
  CivilOf(day, year, month, dayOfMonth);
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
  CivilOf(start, year, month, dayOfMonth);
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

int DayNumberOf(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  int era = (year >= 0 ? year : year - 399) / 400;
  int yoe = year - era * 400;
  int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int DayNumber(std::string_view date) {
  return DayNumberOf(Digits(date, 0, 4), Digits(date, 5, 2), Digits(date, 8, 2));
}

std::string DateText(int day) {
  int year, month, dayOfMonth;
  CivilOf(day, year, month, dayOfMonth);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, dayOfMonth);
  return text;
}

// 1970-01-01 was a Thursday.
int Weekday(int day) { return ((day % 7) + 7 + 3) % 7; }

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
