// The table of data parameters (data_table.cpp): which parameters of a
// function hold data, in which shape, and what is refused in them.
#pragma once

#include "prelude.hpp"

#include <string>
#include <vector>

namespace pel {

// What a function refuses in its data.
enum class Check {
  decide,      // missing and infinite values, and what is not a number
  order,       // missing values and what is not a number; an infinity orders
  arithmetic,  // what is not a number (None and pd.NA among it); NaN and inf compute
  kinds,       // only dates, durations, periods, complex numbers, 2-D arrays, sets
  none,        // nothing here: the body checks the layout of its data itself, and the
               // functions it looks up check the values (the data is only read at entry)
};

// Which numbers the arithmetic of the body can take, beyond ints and floats.
// A Decimal adds to ints and to Decimals, not to floats (nor to fractions),
// and an object that float() reads but that has no arithmetic of its own
// (only __float__) adds to nothing.
enum class Mix {
  automatic,   // `floats` where the function tests or computes, `numbers` where it
               // orders, `any` where it only counts or pairs
  any,         // nothing refused
  numbers,     // objects without arithmetic
  sum,         // and a Decimal in a sample that holds floats besides: the sample is
               // summed, and only its float mean meets the other numbers
  pooled_sum,  // the same over all the samples together, summed as one
  pairs,       // and a Decimal paired by position with a float in the other sample
  products,    // and, where the coefficients `B` hold a float, every Decimal (and
               // every int beyond a float's range): each value is multiplied by
               // its coefficient
  floats,      // objects without arithmetic and every Decimal: each value meets a
               // float mean, a float product or a float fraction
};

// The means whose distances from the values a function squares.
enum class Squares {
  none,
  each,    // the mean of each sample
  pooled,  // the mean of each group, and the mean of all of them
};

enum class Shape { sample, samples, star };

struct DataParam {
  Shape shape;
  std::size_t index;  // the parameter's place among the named ones (not for star)
  std::string name;
  bool shape_only = false;       // marked `!`: what is no sample at all is refused
  bool containers_only = false;  // marked `?`: only a dict or a groupby object refused
};
struct Plan {
  std::vector<DataParam> params;
  Check check = Check::decide;
  Mix mix = Mix::any;
  Squares squares = Squares::none;
  bool prints_first = false;
  // The order of the values within a sample does not change the result: a
  // set is a sample.
  bool any_order = false;
};

// The plan of a row of the module body: the data parameters of its table
// entry placed in its signature (no parameters where it has no entry).
const Plan& plan_of(const Row& row);

// The words of `text` between separators, without surrounding blanks.
std::vector<std::string> split_words(const char* text, char separator);

}  // namespace pel
