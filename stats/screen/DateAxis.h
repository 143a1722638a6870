#pragma once
// The ticks of a chart's axis and their labels: by day, week (Mondays),
// month (the 1st) or year as a span of real dates asks, the days numbered
// as history/Calendar.h numbers them; or any ticks a page makes, labelled
// the same way.

#include <string>
#include <string_view>
#include <vector>

enum class AxisUnit { Day, Week, Month, Year };

struct AxisTick {
  int column = 0;     // 0-based within the axis
  std::string label;  // "12-05" for days and weeks, "2026-12" for months, "2027" for years
  bool labelled = false;  // whether its label is shown
  int labelColumn = 0;    // where the label starts: centred on its tick as far as the room allows
};

// Where labels may stand, in the axis's columns: from `from` up to (not
// including) `to`; either may lie past the axis's ends, where the chart
// has room beside it.
struct LabelRoom {
  int from = 0;
  int to = 0;
};

// The column (0 .. columns-1) of `day` on an axis from `firstDay` to
// `lastDay` (one column for a span of a single day).
int AxisColumn(int day, int firstDay, int lastDay, int columns);
// The unit whose ticks stand at least 3 columns apart and are not too many.
AxisUnit AxisUnitFor(int firstDay, int lastDay, int columns);
// The ticks of that unit within the span, labelled evenly (LabelEvenly);
// an axis of years also gets a tick at each end, labelled with its year
// and month, so that where the span begins and ends can be read.
std::vector<AxisTick> DateAxisTicks(int firstDay, int lastDay, int columns, LabelRoom room);
// Labels ticks (in the order of their columns) evenly: the last one, and
// every k-th before it for the smallest k at which no two labels touch
// (a blank at least between them); with `first` the first tick too, the
// ones too near it left without a label.
void LabelEvenly(std::vector<AxisTick>& ticks, LabelRoom room, bool first = false);
