// Values that cannot support a result in the data of the module's functions,
// and data in a shape or of a kind no statistic takes: refused before the
// body runs.
#pragma once

#include "prelude.hpp"

#include <string>
#include <vector>

namespace pel {

// Before the body of `row` runs, its data arguments (the table of
// data_table.cpp) are read as given, by position (in a pandas Series
// whatever its index), and refused:
// - ValueError at the first missing value (a float NaN, None, pd.NA, pd.NaT)
//   or infinite value (a long double beyond a double's range among them,
//   which the statistic reads as a double), where the function tests,
//   estimates, fits or orders (an order statistic takes an infinity as a
//   value);
// - TypeError at the first value that is not a number (a text, a list, a
//   Series, ...) where the function does arithmetic on it, and for data in a
//   shape the function does not take: a DataFrame as one sample, the groups
//   as one list, one predictor as the list of predictors, a two-dimensional
//   array as one sample, a set where the values are paired by position
//   (it has no order), a view of a dict's items (pairs);
// - TypeError for dates, durations, periods and complex numbers (arrays,
//   Series, Index, or values in a list), with a conversion to suggest;
// - TypeError for a number the body's arithmetic cannot mix with the floats
//   it computes (a Decimal, in the table's Mix rules; an object with only
//   __float__), and for an array of void or structured records;
// - OverflowError for an int beyond a float's range, and, where a report
//   prints a statistic, returns an interval or gives a verdict, for finite
//   values whose sums, as its statistic forms them (of the values, of their
//   squared distances from a mean, of the differences of pairs, the squared
//   variances of Welch's degrees of freedom), leave a float's range (the
//   table's Sums);
// - a masked value of a numpy masked array is a missing value; so is pd.NA
//   in pandas' nullable dtypes where only arithmetic is done (a TypeError
//   that says so).
// - TypeError for a dict or a pandas groupby object where one sample goes
//   (each sample of a sequence of samples included): a dict would be read
//   as its keys, a groupby object as its (key, group) pairs. Parameters
//   marked so in the table (the values that `Mode` and `dis_pmf` count, what
//   the dummies code, the variables plotted) are refused for these two only,
//   and for a DataFrame where values are counted (its column labels would be).
// - TypeError for what is no sample at all where one sample goes: a number,
//   a text, None, or an object that holds no values (an iterator is read by
//   the function, once).
// The messages name the argument and the position. Functions without data
// arguments in the table pass untouched.
void refuse_unusable_data(const Row& row, const Args& args);

// The body of `row` raised the TypeError of Python's arithmetic meeting a
// Decimal and a float (set as the current exception), where no check before
// the body could tell (an order statistic reads only some of its values, a
// table pairs values with probabilities): it is replaced by a TypeError that
// names the argument and the position of the first Decimal of the data, and
// says what to pass. Any other exception is left as it is.
void explain_decimal_arithmetic(const Row& row, const Args& args);

// A dict or a pandas groupby object given where one sample goes: a TypeError
// that names the function and the argument (`where`) and says what to pass.
// Anything else passes.
void refuse_sample_container(const char* function, const std::string& where, py::handle value);

// A dict or a pandas groupby object given where the list of predictor lists
// goes (`where`: x_list, or the x of the fitted equation): a TypeError that
// names the function and the argument, and for a dict says to pass its
// values, d.values(). Anything else passes.
void refuse_predictors_container(const char* function, const std::string& where,
                                 py::handle value);

// A DataFrame given where one sample is taken: a TypeError that names the
// function and the argument (`where`) and shows how to pass one column, as
// df["JAN"] for a frame with a column "JAN".
[[noreturn]] void refuse_frame(const char* function, const std::string& where, py::handle frame);

// A view of a dict's keys or values, which keeps the order of the dict (a
// sample read as the list of its values).
bool is_keys_or_values_view(PyObject* v);

// A pandas groupby object (SeriesGroupBy, DataFrameGroupBy, ...), known by the
// module its type's own dict names, without running any code.
bool is_groupby(PyObject* v);

}  // namespace pel
