// The arguments of a call as it reads them (arguments_at_entry.cpp).
#pragma once

#include "prelude.hpp"

#include <cstddef>
#include <vector>

namespace pel {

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
//   counted in a shallow copy of a list: the caller's own elements (the
//   modes take a list of the built-in type as given, and keep their count
//   of one list themselves).
// - Wherever the table names a sample or a group (plotted, counted and
//   paired ones too), a view of a dict's keys or values, which keeps the
//   dict's order, is read as the list of its values in that order; and
//   where the order of the values does not change the result (the plan's
//   any_order: descriptive statistics, one-sample and two independent
//   sample tests, the groups of the one-way designs), so is a set or a
//   frozenset, in the order it iterates, as `sum` adds it.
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

}  // namespace pel
