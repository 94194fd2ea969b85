// What a figure can place on an axis, checked before the figure is opened.
// pyplot and seaborn fail on some values only once they convert them, which
// is after the figure exists: a text among numbers, a number among texts, a
// missing value they cannot read, an int beyond a float's range, a sequence
// where one value per point goes. The plotting functions refuse such values
// first, naming the argument and the position, so that a call either draws
// its figure whole or opens none.
#pragma once

#include "prelude.hpp"

#include <string>

namespace pel {

// Who converts the values: pyplot's scatter (None, and NaN among numbers,
// leave a gap; pd.NA and pd.NaT fail), or seaborn, which drops every missing
// value before it converts the rest.
enum class Reader { pyplot, seaborn };

// What one axis takes: numbers only (residuals), or values as given (a
// variable plotted as it is), where the first value placed decides the kind
// of the axis: numbers, texts (categories) or dates, and every other value
// must be of that kind.
enum class Axis { numbers, as_given };

// ValueError (a missing value that cannot be drawn, an int beyond a float's
// range) or TypeError (a value of another kind than the axis takes, a
// sequence among the values) naming `where` in `function`'s message, for the
// first value of `values` that the reader would fail on. `values` is the very
// object handed to pyplot or seaborn: a list or tuple, a numpy array, a
// pandas Series or Index, or another sequence (read once); anything else is
// left to the reader.
void require_drawable(const char* function, py::handle values, const std::string& where,
                      Reader reader, Axis axis);

// Which axis of a figure the values are placed on.
enum class Direction { horizontal, vertical };

// Numbers too large for an axis. matplotlib widens the range of an axis by
// margins around its values (around one value alone, by a part of the value
// itself) and labels it with ticks, which pass a float's range from about
// 9e307 on: the figure is open by then. Where the numbers of `values` are
// that large (a sequence of the values placed, as require_drawable reads
// them, or, with `one_value`, one number placed at every point), the same
// axis is tried first with matplotlib's own locator and formatter, on a
// figure of our own that pyplot never holds or shows, and a failure there is
// a ValueError naming `where` and the value of largest size. `figsize`: the
// size of the figure the values are drawn on, None for matplotlib's default.
// Values that are not numbers are left alone.
void require_axis_room(const char* function, py::handle values, const std::string& where,
                       bool one_value, Direction direction, py::handle figsize);

}  // namespace pel
