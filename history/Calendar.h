#pragma once
// Days of the proleptic Gregorian calendar as numbers, for the starts of
// the games and the days and weeks of the boards.

#include <string>
#include <string_view>

// Days since 1970-01-01 of a year, month and day.
int DayNumberOf(int year, int month, int day);
// The same of a date "YYYY-MM-DD" (as StartDate gives it); the text is
// trusted to be one (the history's reader checked it).
int DayNumber(std::string_view date);
// The year, month and day of a day number.
void CivilDateOf(int day, int& year, int& month, int& dayOfMonth);
// "YYYY-MM-DD" of a day number.
std::string DateText(int day);
// 0 for Monday .. 6 for Sunday.
int Weekday(int day);
// The days of a month (1..12) of a year.
int DaysInMonth(int year, int month);
