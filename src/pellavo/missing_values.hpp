// Values that cannot support a result in the data of the module's functions:
// refused before the body runs.
#pragma once

#include "prelude.hpp"

#include <string>
#include <vector>

namespace pel {

// Before the body of `row` runs, its data arguments (the table of
// missing_values.cpp) are read as given, by position (in a pandas Series
// whatever its index), and refused:
// - ValueError at the first missing value (a float NaN, None, pd.NA, pd.NaT)
//   or infinite value, where the function tests, estimates, fits or orders
//   (an order statistic takes an infinity as a value);
// - TypeError at the first value that is not a number (a text, a list, a
//   Series, ...) where the function does arithmetic on it, and for data in a
//   shape the function does not take: a DataFrame as one sample, the groups
//   as one list, one predictor as the list of predictors, a two-dimensional
//   array as one sample, a set or a dict view (which have no order);
// - TypeError for dates, durations, periods and complex numbers (arrays,
//   Series, Index, or values in a list), with a conversion to suggest;
// - TypeError for a number the body's arithmetic cannot mix with the floats
//   it computes (a Decimal, in the table's Mix rules; an object with only
//   __float__), and for an array of void or structured records;
// - OverflowError for an int beyond a float's range, and, where a report
//   squares distances from a mean after its first line, for a value whose
//   squared distance leaves a float's range;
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
void refuse_missing_values(const Row& row, const Args& args);

// The body of `row` raised the TypeError of Python's arithmetic meeting a
// Decimal and a float (set as the current exception), where no check before
// the body could tell (an order statistic reads only some of its values, a
// table pairs values with probabilities): it is replaced by a TypeError that
// names the argument and the position of the first Decimal of the data, and
// says what to pass. Any other exception is left as it is.
void explain_decimal_arithmetic(const Row& row, const Args& args);

// The arguments of a call as it reads them, taken once when it starts, before
// anything is checked: the checks and the body then see the same values,
// whatever the caller's objects become meanwhile (a signal handler, or a
// function the body looks up, changing a list in the middle of a call).
// - A 0-d numpy array is the scalar it holds, wherever an argument is one
//   (a date or a duration stays numpy's scalar, which the checks name), and
//   an iterator (a generator) given as an argument is read once, into a
//   list: a statistic reads its data more than once. Where one number goes
//   (one_number_parameter, levels.hpp) an iterator is left unread, for the
//   parameter checks to refuse.
// - Where the table of data parameters names a sample of a function that
//   tests, estimates or fits, or that prints before it reads the sample
//   (the fitted line at the mean of x): a list, an array or a Series is
//   copied, and an iterator (a generator) is read once into a
//   list; so are the samples of a list of samples and of the extra
//   positional arguments. A list of the built-in type is copied as it is,
//   a list of a class of its own read through its iteration, as the body
//   would read it (a failure of that reading comes before anything is
//   printed). A DataFrame is read as given (a copy would lay its columns
//   out anew, and pandas would sum them in another order), and so are the
//   values that are plotted (`!`). Values counted as given (`?`) are
//   counted in a shallow copy of a list: the caller's own elements.
// Nothing else is copied: the caller's own objects are passed on.
class ArgumentsAtEntry {
 public:
  ArgumentsAtEntry(const Row& row, PyObject* const* slots, std::size_t count, PyObject* star);
  ArgumentsAtEntry(const ArgumentsAtEntry&) = delete;
  ArgumentsAtEntry& operator=(const ArgumentsAtEntry&) = delete;

  // Borrowed, valid while this object lives.
  PyObject* const* slots() const { return own_.empty() ? given_ : own_.data(); }
  PyObject* star() const { return star_ ? star_.ptr() : given_star_; }

 private:
  void set(std::size_t i, py::object value);

  PyObject* const* given_;
  std::size_t count_;
  std::vector<PyObject*> own_;
  std::vector<py::object> made_;  // the objects made here, kept alive
  py::object star_;
  PyObject* given_star_;
};

// A dict or a pandas groupby object given where one sample goes: a TypeError
// that names the function and the argument (`where`) and says what to pass.
// Anything else passes.
void refuse_sample_container(const char* function, const std::string& where, py::handle value);

// A DataFrame given where one sample is taken: a TypeError that names the
// function and the argument (`where`) and shows how to pass one column, as
// df["JAN"] for a frame with a column "JAN".
[[noreturn]] void refuse_frame(const char* function, const std::string& where, py::handle frame);

// A pandas groupby object (SeriesGroupBy, DataFrameGroupBy, ...), known by the
// module its type's own dict names, without running any code.
bool is_groupby(PyObject* v);

}  // namespace pel
