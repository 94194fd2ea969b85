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

// The sums that a statistic forms of its data, which a report refuses to
// form beyond a float's range (data_checks.cpp).
enum class Sums {
  none,    // Python's arithmetic, inf and nan included
  means,   // the sum of each sample (its mean), and the difference of two means
  each,    // the sum of each sample and the squares of the distances from its
           // mean (the products of paired distances stay within those)
  two,     // each, the difference of two means and the squares of both samples
           // together (a pooled variance)
  welch,   // two, and the squared variances of the means of the degrees of freedom
  paired,  // the differences of the pairs alone: their sum and the squares of
           // their distances from their mean
  response,  // each, of the response y alone: the least-squares fit scales the
             // predictors, whose own squares it never forms
  r_squared,  // as response, for the ratio of two of its sums of squares (R²),
              // which their scale leaves as it is: a response of tiny values
              // is computed in scaled units, and only squares beyond a float's
              // range are refused
  counts,    // the sum of each row of a table of counts, and the square of its total
  products,  // each, and the sum of the products of the pairs x[i] * y[i]
  observed,  // the sum of each sample, the squared differences of the pairs of
             // observed and expected counts and their sum over the expected
  pooled,  // each, and over all the groups: their sum, the squares of the distances
           // from the mean of all of them, and those of the group means
};

// What the statistic divides by that a spread of values so close together
// that their squares vanish can make 0 (data_checks.cpp).
enum class Divisor {
  none,           // no spread of the data's own (a variance test, the table of q)
  variance,       // each sample's variance
  last_variance,  // the variance of the last sample alone (a variance ratio)
  welch,          // the variances of two means, and their squares (the degrees of freedom)
  pooled,         // the pooled variance of two samples
  differences,    // the variance of the differences of paired values
  within,         // the error mean square within the groups
  squares,        // each sample's squared distances from its mean (the simple
                  // regression, the correlations)
  response,       // the squared distances of the response, with digits to spare
};

// A statistic formed of the data and a number of the call, or of two
// samples' variances, that can leave a float's range although every sum of
// the data stays within it (data_checks.cpp).
enum class Statistic {
  none,
  variance_ratio,    // Std(x) ** 2 / Std(y) ** 2
  against_variance,  // (len(x) - 1) * Std(x) ** 2 / v
  z,                 // a Z statistic with a known deviation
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
  Sums sums = Sums::none;
  Divisor divisor = Divisor::none;
  Statistic statistic = Statistic::none;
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
