// The arguments of a call as the bodies read them. Analysts hand the library
// the forms numpy and pandas give out, and the bodies compute with Python's
// own operations on whatever they are given; so, before a body runs:
//
// - numpy integer and boolean data narrower than int64 (arrays, and numpy
//   integer or boolean scalars) is widened to int64, so that sums, squares and
//   differences never wrap in a narrow type and booleans add as 0 and 1;
//   uint64 becomes int64 when every value fits, otherwise Python ints;
//   float16 and float32 arrays are computed in float64, as a list's floats are;
// - a pandas Series is read by position: one with any index other than the
//   default 0, 1, 2, ... is replaced by the same values on the default index
//   (a Series still, with its name), and its integer or boolean values are
//   widened as above;
// - arrays and Series one level inside a list or tuple argument (a list of
//   predictor Series, the groups of a star parameter) are read the same way,
//   in a new list or tuple; the caller's list is never changed, and numpy
//   scalars among its elements stay as they are;
// - a pandas DataFrame given where a list of predictors is expected (`x_list`,
//   and `x` of the equation writers of the multiple regression) is refused
//   with a TypeError that says how to pass its columns.
//
// - a one-dimensional array or Series of numbers (after the widening above)
//   is handed to the body as the list of its values, Python floats and ints,
//   unless the body reads such data itself (Row::reads_arrays): the same
//   values in a list give the same results, bit for bit, and the same types;
//
// Anything else (Python numbers and lists of them, int64 and float64 data, data
// frames, texts) is passed on as it is, after a type check per argument; a
// list whose first element is a Python number is taken for a list of numbers
// without a look at the rest.
#pragma once

#include "prelude.hpp"

#include <array>
#include <vector>

namespace pel {

class DataArguments {
 public:
  // `params`: the tuple of parameter names of function `name`; `slots` and
  // `star` as bound by the call. Throws with a Python error set.
  DataArguments(const char* name, PyObject* params, PyObject* const* slots,
                std::size_t count, PyObject* star, bool as_lists = false);
  DataArguments(const DataArguments&) = delete;
  DataArguments& operator=(const DataArguments&) = delete;

  // The arguments to run the body with: the caller's own objects wherever
  // nothing had to change. Borrowed, valid while this object lives.
  PyObject* const* slots() const { return slots_; }
  PyObject* star() const { return star_ ? star_.ptr() : given_star_; }

 private:
  PyObject* const* slots_;
  std::array<PyObject*, 8> small_{};
  std::vector<PyObject*> large_;
  std::vector<py::object> made_;  // the objects made here, kept alive
  py::object star_;
  PyObject* given_star_;
};

// The value as a body should read it (see above), or an empty object when
// the caller's own object serves. `inside` is true for an element of a list
// or tuple argument, whose own elements are not looked into. With
// `as_lists`, a one-dimensional array or Series of numbers becomes a list.
py::object data_as_read(py::handle value, bool inside = false, bool as_lists = false);

}  // namespace pel
