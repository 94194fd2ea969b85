// The two groupings of a two-way or randomized block design: `A` and `B` are
// the same observations arranged two ways, and every sum of squares takes some
// of its terms from one and the rest from the other. Data whose two groupings
// disagree (the factor-2 lists passed as `A`, one value mistyped) would give
// negative sums of squares and F statistics with no meaning, so they are
// refused before anything is computed or printed.
#include "anova.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace pel::anova {

namespace {

py::object attr(py::handle obj, PyObject* name) {
  return steal(PyObject_GetAttr(obj.ptr(), name));
}

// list(obj): the values of a sequence (a list, a tuple, a Series, an array) in
// order.
py::object values_list(py::handle obj) { return steal(PySequence_List(obj.ptr())); }

// The values of each of the first `count` items of S as a list, every one of
// `expected` values; ValueError otherwise, from `format` filled with the
// item's position, its count and `expected`.
std::vector<py::object> items_of_length(py::handle S, Py_ssize_t count, Py_ssize_t expected,
                                        const char* format) {
  std::vector<py::object> out;
  for (Py_ssize_t i = 0; i < count; ++i) {
    py::object s_i = item(S, i);
    py::object values = values_list(s_i);
    Py_ssize_t n = PyList_GET_SIZE(values.ptr());
    if (n != expected) raise_format(PyExc_ValueError, format, i, n, expected);
    out.push_back(values);
  }
  return out;
}

// A NaN, which equals nothing, not even itself.
bool is_nan(py::handle v) {
  if (PyFloat_Check(v.ptr())) return std::isnan(PyFloat_AS_DOUBLE(v.ptr()));
  if (PyLong_Check(v.ptr())) return false;
  py::object differs = compare(v, v, Py_NE);
  return truth(differs);
}

// One observation read in two places: equal as Python compares numbers
// (1 == 1.0), or NaN in both.
bool same_observation(py::handle x, py::handle y) {
  int r = PyObject_RichCompareBool(x.ptr(), y.ptr(), Py_EQ);
  if (r < 0) rethrow();
  if (r == 1) return true;
  if (!is_nan(x)) return false;
  return is_nan(y);
}

// The first value whose number of occurrences differs between the two lists,
// or a null object when they hold the same values as often each (compared as
// same_observation compares them).
py::object first_difference(const py::list& first, const py::list& second) {
  py::dict counts;
  Py_ssize_t nans = 0;
  py::object one = py_int(1);
  for (py::handle v : first) {
    poll_signals();
    if (is_nan(v)) {
      ++nans;
      continue;
    }
    PyObject* held = PyDict_GetItemWithError(counts.ptr(), v.ptr());
    if (!held && PyErr_Occurred()) rethrow();
    py::object count = held ? add(held, one) : one;
    if (PyDict_SetItem(counts.ptr(), v.ptr(), count.ptr()) < 0) rethrow();
  }
  for (py::handle v : second) {
    poll_signals();
    if (is_nan(v)) {
      if (nans == 0) return py::reinterpret_borrow<py::object>(v);
      --nans;
      continue;
    }
    PyObject* held = PyDict_GetItemWithError(counts.ptr(), v.ptr());
    if (!held && PyErr_Occurred()) rethrow();
    if (!held || PyLong_AsSsize_t(held) == 0) return py::reinterpret_borrow<py::object>(v);
    py::object count = sub(held, one);
    if (PyDict_SetItem(counts.ptr(), v.ptr(), count.ptr()) < 0) rethrow();
  }
  if (nans > 0) return py_float(NAN);
  PyObject *key, *count;
  Py_ssize_t pos = 0;
  while (PyDict_Next(counts.ptr(), &pos, &key, &count)) {
    if (PyLong_AsSsize_t(count) != 0) return py::reinterpret_borrow<py::object>(key);
  }
  return py::object();
}

// How often `value` occurs in `values`, compared as same_observation compares.
Py_ssize_t occurrences(const py::list& values, py::handle value) {
  Py_ssize_t n = 0;
  for (py::handle v : values)
    if (same_observation(v, value)) ++n;
  return n;
}

// The observations of A[k] (factor-1 level k) against `column`, the same
// cells read from B; `where` says where in B they were read.
void require_group_matches(Py_ssize_t k, const py::list& group, const py::list& column,
                           const char* where) {
  Py_ssize_t n_group = PyList_GET_SIZE(group.ptr());
  Py_ssize_t n_column = PyList_GET_SIZE(column.ptr());
  if (n_group != n_column)
    raise_format(PyExc_ValueError,
                 "A and B must hold the same observations: A[%zd] has %zd values but %s "
                 "of B holds %zd",
                 k, n_group, where, n_column);
  py::object odd = first_difference(group, column);
  if (!odd) return;
  Py_ssize_t in_group = occurrences(group, odd);
  Py_ssize_t in_column = occurrences(column, odd);
  raise_format(PyExc_ValueError,
               "A and B must hold the same observations: A[%zd] holds %zd values equal to %R "
               "but %s of B holds %zd (A[k] holds every observation at level k of factor 1)",
               k, in_group, odd.ptr(), where, in_column);
}

// obj.shape as a tuple, for the message
py::object shape_of(py::handle frame) { return attr(frame, PEL_ID("shape")); }

void require_frames_match(py::handle A, py::handle B, Py_ssize_t groups, Py_ssize_t levels) {
  py::object first = item(B, 0);
  py::object shape = shape_of(first);
  for (Py_ssize_t j = 1; j < levels; ++j) {
    py::object b = item(B, j);
    if (!is_frame(b))
      raise_format(PyExc_ValueError,
                   "B[%zd] is a %s but B[0] is a DataFrame: B holds one DataFrame per level "
                   "of factor 2",
                   j, Py_TYPE(b.ptr())->tp_name);
    py::object other = shape_of(b);
    if (!compare_bool(other, shape, Py_EQ))
      raise_format(PyExc_ValueError,
                   "B[%zd] has the shape %R but B[0] has the shape %R: every DataFrame of B has "
                   "one row per replicate and one column per level of factor 1",
                   j, other.ptr(), shape.ptr());
  }
  py::object columns = item(shape, 1);
  Py_ssize_t c = PyLong_AsSsize_t(columns.ptr());
  if (c == -1 && PyErr_Occurred()) rethrow();
  if (c != groups)
    raise_format(PyExc_ValueError,
                 "A has %zd groups but the DataFrames of B have %zd columns: A holds one group "
                 "per level of factor 1, each DataFrame of B one column per level of factor 1",
                 groups, c);
  // rows[j]: the rows of frame j as lists of Python values
  py::list rows = map_list(B, [](py::handle b) {
    py::object values = attr(b, PEL_ID("values"));
    return attr(values, PEL_ID("tolist"))();
  });
  for (Py_ssize_t k = 0; k < groups; ++k) {
    py::list column;
    for (py::handle frame_rows : rows)
      for (py::handle row : frame_rows) column.append(py::reinterpret_borrow<py::list>(row)[k]);
    py::object a_k = item(A, k);
    py::list group = py::reinterpret_steal<py::list>(values_list(a_k).release());
    std::string where = "column " + std::to_string(k) + " of the DataFrames";
    require_group_matches(k, group, column, where.c_str());
  }
}

void require_items_match(py::handle A, py::handle B, Py_ssize_t groups, Py_ssize_t levels) {
  std::vector<py::object> items = items_of_length(
      B, levels, groups,
      "B[%zd] has %zd values but A has %zd groups: with one observation per cell "
      "each item of B holds one value per level of factor 1");
  for (Py_ssize_t k = 0; k < groups; ++k) {
    py::list column;
    for (const py::object& values : items)
      column.append(py::handle(PyList_GET_ITEM(values.ptr(), k)));
    py::object a_k = item(A, k);
    py::list group = py::reinterpret_steal<py::list>(values_list(a_k).release());
    std::string where = "position " + std::to_string(k) + " of the items";
    require_group_matches(k, group, column, where.c_str());
  }
}

}  // namespace

bool is_frame(py::handle obj) {
  py::object frame_type = PEL_GLOBAL_ATTR("pd", "DataFrame");
  int r = PyObject_IsInstance(obj.ptr(), frame_type.ptr());
  if (r < 0) rethrow();
  return r == 1;
}

void require_same_two_way_observations(py::handle A, py::handle B) {
  Py_ssize_t groups = py_len(A);
  Py_ssize_t levels = py_len(B);
  if (groups == 0 || levels == 0) return;
  py::object first = item(B, 0);
  if (is_frame(first))
    require_frames_match(A, B, groups, levels);
  else
    require_items_match(A, B, groups, levels);
}

void require_same_block_observations(py::handle A, py::handle B) {
  Py_ssize_t k = py_len(A);
  Py_ssize_t b = py_len(B);
  if (k == 0 || b == 0) return;
  std::vector<py::object> treatments = items_of_length(
      A, k, b,
      "A[%zd] has %zd values but B has %zd blocks: each treatment sample of A holds "
      "one observation per block");
  std::vector<py::object> blocks = items_of_length(
      B, b, k,
      "B[%zd] has %zd values but A has %zd treatments: each block sample of B holds "
      "one observation per treatment");
  for (Py_ssize_t i = 0; i < k; ++i) {
    for (Py_ssize_t j = 0; j < b; ++j) {
      poll_signals();
      // own list: values_list made each of them, of b and k values, for this call only
      PyObject* x = PyList_GET_ITEM(treatments[i].ptr(), j);
      PyObject* y = PyList_GET_ITEM(blocks[j].ptr(), i);  // own list: as above
      if (!same_observation(x, y))
        raise_format(PyExc_ValueError,
                     "A and B must hold the same observations: A[%zd][%zd] is %R but B[%zd][%zd] "
                     "is %R (B holds the observations of A by block: B[j][i] is A[i][j])",
                     i, j, x, j, i, y);
    }
  }
}

}  // namespace pel::anova
