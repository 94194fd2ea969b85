// The arguments of a call as the bodies read them. Analysts hand the library
// the forms numpy and pandas give out, and the bodies compute with Python's
// own operations on whatever they are given; so, before a body runs:
//
// - numpy integer and boolean data narrower than int64 (arrays, and numpy
//   integer or boolean scalars) is widened to int64, so that sums, squares and
//   differences never wrap in a narrow type and booleans add as 0 and 1;
//   uint64 becomes int64 when every value fits, otherwise Python ints;
//   float16 and float32 arrays are computed in float64, as a list's floats are,
//   and a float16 or float32 scalar argument is the Python float of its value;
// - an array of a subclass of ndarray (np.memmap, a masked array, a user's
//   subclass) is read as the plain ndarray of its values; a masked array
//   with a masked value (refused before, where a function computes on its
//   data) as the list of its values, None where masked;
// - a pandas Series is read by position: one with any index other than the
//   default 0, 1, 2, ... is replaced by the same values on the default index
//   (a Series still, with its name), and its integer or boolean values are
//   widened as above;
// - nullable pandas numbers (Int8, ..., Float64, boolean) without a missing
//   value are read as their numpy values, and widened as above;
// - the columns of a DataFrame are read as Series are, in a new frame;
// - arrays, Series, frames and numpy scalars one level inside a list or tuple
//   argument (a list of predictor Series, the groups of a star parameter, a
//   list of numpy scalars) are read the same way, in a new list or tuple, and
//   so are numpy scalars in a list one level deeper (a group of `A`, a column
//   of a table): each becomes the Python number its array's list holds (a
//   uint64 past the largest int64 its Python int); the caller's lists and
//   tuples are never changed. `Mode` and `Mode_dup` count
//   the elements of a list as given, `missing_value` and `my_get_dummies`
//   hand back or code a frame's columns as given, and the tables of counts
//   read Series rows by position, without their names unless each row has a
//   name of its own; the table of `dis_cpdf`, read through its items(), is
//   passed on as given (a Series' index holds its values);
// - a pandas DataFrame given where a list of predictors is expected (`x_list`,
//   and `x` of the equation writers of the multiple regression) is refused
//   with a TypeError that says how to pass its columns;
// - a one-dimensional array or Series of numbers (after the widening above)
//   is handed to the body as the list of its values, Python floats and ints,
//   unless the body reads such data itself (Row::reads_arrays): the same
//   values in a list give the same results, bit for bit, and the same types.
//   A Series row of a table of counts stays a Series, for its name.
//
// Anything else (Python numbers and lists of them, texts) is passed on as it is, after a type check per argument; a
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

// What a function reads otherwise than as said above.
struct Reading {
  bool scalars = true;          // numpy scalars in a list read as the array would be
  bool frames = true;           // DataFrame columns read as arrays are
  bool unnamed_series = false;  // Series in a list read without their names
  bool as_lists = false;        // 1-D numeric arrays and Series handed on as lists
};

// module.name (a type, a function) taken once, for the life of the process:
// a new reference that is never given back.
PyObject* held_attr(const char* module, const char* name);

// The value as a body should read it (see above), or an empty object when
// the caller's own object serves. `inside` is true for an element of a list
// or tuple argument, whose own elements are not looked into.
py::object data_as_read(py::handle value, bool inside, const Reading& how);

}  // namespace pel
