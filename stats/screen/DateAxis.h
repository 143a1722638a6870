#pragma once
// The ticks of an axis of real dates, the days numbered as
// history/Calendar.h numbers them: by day, week (Mondays), month (the 1st)
// or year as the span asks.

#include <string>
#include <string_view>
#include <vector>

enum class AxisUnit { Day, Week, Month, Year };

struct AxisTick {
  int column = 0;     // 0-based within the axis
  std::string label;  // "12-05" for days and weeks, "2026-12" for months, "2027" for years
  bool labelled = false;  // whether the label fits between its neighbours
  int labelColumn = 0;    // where the label starts: at its tick, or so that it ends within the axis
};

// The column (0 .. columns-1) of `day` on an axis from `firstDay` to
// `lastDay` (one column for a span of a single day).
int AxisColumn(int day, int firstDay, int lastDay, int columns);
// The unit whose ticks stand at least 3 columns apart and are not too many.
AxisUnit AxisUnitFor(int firstDay, int lastDay, int columns);
// The ticks of that unit within the span, the last always labelled (ending
// at the axis's end at most), the others where no label touches another;
// none starts before column `labelsFrom`, the room for the unit's name.
std::vector<AxisTick> DateAxisTicks(int firstDay, int lastDay, int columns, int labelsFrom = 0);
