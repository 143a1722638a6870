/*
 * Converts between dates and day numbers by integer arithmetic, with years counted from March so
 * that the leap day comes last, in eras of 400 years or 146097 days. DayNumberOf and CivilDateOf
 * undo each other; DayNumber and DateText add the text form.
 */
#include "history/Calendar.h"

#include <cstdio>

// Howard Hinnant's days from civil.
int DayNumberOf(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is shifted first to round down: -1 gives
  // era -1 and yoe 399.
  int era = (year >= 0 ? year : year - 399) / 400;
  int yoe = year - era * 400;
  int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

static int Digits(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

int DayNumber(std::string_view date) { return DayNumberOf(Digits(date, 0, 4), Digits(date, 5, 2), Digits(date, 8, 2)); }

// The same reversed.
void CivilDateOf(int day, int& year, int& month, int& dayOfMonth) {
  int z = day + 719468;
  int era = (z >= 0 ? z : z - 146096) / 146097;
  int doe = z - era * 146097;
  // Leap days are taken out before dividing by 365: an era's last day, 146096, becomes 145999 and
  // so stays in year 399.
  int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int mp = (5 * doy + 2) / 153;
  dayOfMonth = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

std::string DateText(int day) {
  int year, month, dayOfMonth;
  CivilDateOf(day, year, month, dayOfMonth);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, dayOfMonth);
  return text;
}

// 1970-01-01 was a Thursday.
int Weekday(int day) { return ((day % 7) + 7 + 3) % 7; }

int DaysInMonth(int year, int month) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return Days[month - 1] + (month == 2 && leap ? 1 : 0);
}
