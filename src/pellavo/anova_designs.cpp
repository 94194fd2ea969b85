// The two groupings of a two-way or randomized block design: `A` and `B` are
// the same observations arranged two ways, and every sum of squares takes some
// of its terms from one and the rest from the other. Data whose two groupings
// disagree (the factor-2 lists passed as `A`, one value mistyped) would give
// negative sums of squares and F statistics with no meaning, so they are
// refused before anything is computed or printed.
#include "anova.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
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

// --- the layout of A and B ----------------------------------------------------------

constexpr const char* kTwoWayLayout =
    "A holds the observations grouped by factor 1, one list per level holding every "
    "replicate of its cells, and B the same observations grouped by factor 2, a list of "
    "DataFrames, one per level, each with a row per replicate and a column per level of "
    "factor 1 (column k of every frame holds observations of level k of A)";
constexpr const char* kTwoWayFromLong =
    "; from a long-format DataFrame df with the factors in columns f1 and f2 and the "
    "observations in y: A = [g[\"y\"].tolist() for _, g in df.groupby(\"f1\")], "
    "B = [pd.DataFrame({k: c[\"y\"].tolist() for k, c in h.groupby(\"f1\")}) "
    "for _, h in df.groupby(\"f2\")]";
constexpr const char* kBlockLayout =
    "A holds one list per treatment with one observation per block, and B the same "
    "observations as one list per block with one observation per treatment (B[j][i] is "
    "A[i][j])";
constexpr const char* kBlockFromFrame =
    "; from a DataFrame df with a column per treatment and a row per block: "
    "A = [df[c].tolist() for c in df], B = df.values.tolist()";

bool is_series(py::handle obj) {
  py::object series_type = PEL_GLOBAL_ATTR("pd", "Series");
  int r = PyObject_IsInstance(obj.ptr(), series_type.ptr());
  if (r < 0) rethrow();
  return r == 1;
}

// A single number: an int, a float, a numpy scalar, a Fraction; never a
// sequence.
bool is_number(py::handle v) {
  return v.ptr() != Py_None && PyNumber_Check(v.ptr()) && !PySequence_Check(v.ptr());
}

// What stands where a list of groups (or of frames) goes and cannot be one:
// "DataFrame", "Series", "dict", "set" or "text", or nullptr.
const char* wrong_container(py::handle v) {
  if (is_frame(v)) return "DataFrame";
  if (is_series(v)) return "Series";
  if (PyDict_Check(v.ptr())) return "dict";
  if (PyAnySet_Check(v.ptr())) return "set";
  if (PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr())) return "text";
  return nullptr;
}

// The items of a list, a tuple or an array, whose items are looked at; an
// empty tuple for anything else (a number or None fails where its length is
// taken, as the design's own steps take it).
py::tuple listed_items(py::handle v) {
  if (PyList_Check(v.ptr()) || PyTuple_Check(v.ptr()) || is_array_or_series(v))
    return items_of(v);
  return py::tuple();
}

// Rows of values where one frame goes: a list or tuple of sequences, or an
// array of two or more dimensions.
bool holds_rows(py::handle v) {
  if (is_array_or_series(v)) {
    if (is_series(v)) return false;
    py::object ndim = attr(v, PEL_ID("ndim"));
    return compare_bool(ndim, py_int(1), Py_GT);
  }
  if (!PyList_Check(v.ptr()) && !PyTuple_Check(v.ptr())) return false;
  if (PySequence_Size(v.ptr()) <= 0) return false;
  py::object first = item(v, 0);
  return PyList_Check(first.ptr()) || PyTuple_Check(first.ptr()) || is_array_or_series(first);
}

// The text after a refusal: what A and B hold, and where a DataFrame was
// given, how to get them from it.
std::string layout_text(const char* layout, const char* from_frame, bool frame_given) {
  std::string text = layout;
  if (frame_given) text += from_frame;
  return text;
}

void refuse_layout(const char* function, const std::string& what, const char* layout,
                   const char* from_frame, bool frame_given) {
  std::string text = layout_text(layout, from_frame, frame_given);
  raise_format(PyExc_TypeError, "%s(): %s: %s", function, what.c_str(), text.c_str());
}

// A or B itself where a list goes.
void require_list(const char* function, const char* name, py::handle v, const char* layout,
                  const char* from_frame) {
  const char* wrong = wrong_container(v);
  if (!wrong) return;
  std::string what = std::string(name) + " is a " + wrong;
  if (std::strcmp(wrong, "text") == 0) {
    what += " (";
    what += Py_TYPE(v.ptr())->tp_name;
    what += ")";
  }
  refuse_layout(function, what, layout, from_frame, std::strcmp(wrong, "DataFrame") == 0);
}

// "A[2] is a number (int)"
std::string item_is(const char* name, Py_ssize_t i, const char* what, py::handle v) {
  std::string text = std::string(name) + "[" + std::to_string(i) + "] is a " + what;
  if (std::strcmp(what, "number") == 0) {
    text += " (";
    text += Py_TYPE(v.ptr())->tp_name;
    text += ")";
  }
  return text;
}

// Each item of the list `name`: a number is refused, and `more(i, item)`
// refuses what else that list cannot hold.
template <typename F>
void require_items(const char* function, const char* name, py::handle list, const char* layout,
                   F&& more) {
  py::tuple items = listed_items(list);
  Py_ssize_t i = 0;
  for (py::handle v : items) {
    poll_signals();
    if (is_number(v)) refuse_layout(function, item_is(name, i, "number", v), layout, "", false);
    more(i, v);
    ++i;
  }
}

// Item j of B holding rows of values where a DataFrame goes.
void refuse_rows_for_frame(const char* function, Py_ssize_t j, py::handle b) {
  if (!holds_rows(b)) return;
  refuse_layout(function,
                "B[" + std::to_string(j) +
                    "] holds rows of values, where a DataFrame goes (pd.DataFrame(rows) makes "
                    "one)",
                kTwoWayLayout, "", false);
}

}  // namespace

void require_two_way_layout(const char* function, py::handle A, py::handle B) {
  require_list(function, "A", A, kTwoWayLayout, kTwoWayFromLong);
  require_list(function, "B", B, kTwoWayLayout, kTwoWayFromLong);
  require_items(function, "A", A, kTwoWayLayout, [&](Py_ssize_t k, py::handle g) {
    if (is_frame(g))
      refuse_layout(function, item_is("A", k, "DataFrame", g) + " (the DataFrames go in B)",
                    kTwoWayLayout, "", false);
  });
  require_items(function, "B", B, kTwoWayLayout,
                [&](Py_ssize_t j, py::handle b) { refuse_rows_for_frame(function, j, b); });
}

void refuse_rows_for_frames(const char* function, py::handle B) {
  py::tuple items = listed_items(B);
  if (items.empty()) return;
  py::handle first = items[0];
  if (!is_frame(first) && !holds_rows(first)) return;
  for (Py_ssize_t j = 0; j < static_cast<Py_ssize_t>(items.size()); ++j)
    refuse_rows_for_frame(function, j, items[j]);
}

void require_block_layout(const char* function, py::handle A, py::handle B) {
  require_list(function, "A", A, kBlockLayout, kBlockFromFrame);
  require_list(function, "B", B, kBlockLayout, kBlockFromFrame);
  for (const char* name : {"A", "B"}) {
    py::handle samples = name[0] == 'A' ? A : B;
    require_items(function, name, samples, kBlockLayout, [&](Py_ssize_t i, py::handle s) {
      if (is_frame(s))
        refuse_layout(function, item_is(name, i, "DataFrame", s), kBlockLayout, kBlockFromFrame,
                      true);
    });
  }
}

py::object first_level(const char* function, py::handle B) {
  Py_ssize_t n = PyObject_Length(B.ptr());
  if (n < 0) rethrow();
  if (n == 0)
    raise_format(PyExc_IndexError, "%s(): B is empty: %s", function, kTwoWayLayout);
  return subscript(B, py_int(0));
}

// --- what the sums were formed from ------------------------------------------------------

namespace {

// (dtype, shape, bytes) of a frame's values
py::object fingerprint(py::handle frame) {
  py::object values = attr(frame, PEL_ID("values"));
  py::object dtype = attr(values, PEL_ID("dtype"));
  py::object shape = attr(values, PEL_ID("shape"));
  py::object bytes = attr(values, PEL_ID("tobytes"))();
  return py::make_tuple(dtype, shape, bytes);
}

bool same_sample(const Sample& a, const Sample& b) {
  return a.kind == b.kind && a.size() == b.size() &&
         std::memcmp(a.values.data(), b.values.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

Unchanged::Unchanged(std::initializer_list<py::handle> sample_lists, py::handle frames) {
  for (py::handle list : sample_lists) {
    py::tuple items = items_of(list);
    counts_.push_back(PyTuple_GET_SIZE(items.ptr()));
    for (py::handle s : items) {
      samples_.emplace_back();
      if (!read_sample(s, samples_.back(), false)) {
        readable_ = false;
        return;
      }
    }
  }
  if (!frames) return;
  py::tuple items = items_of(frames);
  for (py::handle f : items) {
    frames_.push_back(py::reinterpret_borrow<py::object>(f));
    prints_.push_back(fingerprint(f));
  }
}

bool Unchanged::holds(std::initializer_list<py::handle> sample_lists, py::handle frames) const {
  if (!readable_ || sample_lists.size() != counts_.size()) return false;
  std::size_t list = 0, at = 0;
  for (py::handle l : sample_lists) {
    py::tuple items = items_of(l);
    if (PyTuple_GET_SIZE(items.ptr()) != counts_[list++]) return false;
    for (py::handle s : items) {
      Sample now;
      if (!read_sample(s, now, false) || !same_sample(now, samples_[at++])) return false;
    }
  }
  if (!frames) return frames_.empty();
  py::tuple items = items_of(frames);
  if (static_cast<std::size_t>(PyTuple_GET_SIZE(items.ptr())) != frames_.size()) return false;
  for (std::size_t j = 0; j < frames_.size(); ++j) {
    py::handle f = PyTuple_GET_ITEM(items.ptr(), static_cast<Py_ssize_t>(j));
    if (f.ptr() != frames_[j].ptr()) return false;
    py::object now = fingerprint(f);
    if (!compare_bool(now, prints_[j], Py_EQ)) return false;
  }
  return true;
}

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

// --- an error term without spread -------------------------------------------------------

namespace {

// A value read as a double for the check of the error term; false for what
// is no finite real number there (left to the body's own arithmetic).
bool finite_double(PyObject* v, double& out) {
  if (PyFloat_Check(v)) {
    out = PyFloat_AS_DOUBLE(v);
  } else if (PyComplex_Check(v) || !PyNumber_Check(v)) {
    return false;
  } else {
    out = PyLong_Check(v) ? PyLong_AsDouble(v) : PyFloat_AsDouble(v);
    if (out == -1.0 && PyErr_Occurred()) {
      if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
        rethrow();
      PyErr_Clear();
      return false;
    }
  }
  return std::isfinite(out);
}

// The values of a list of our own (or of a row of one) as doubles, appended.
bool append_doubles(const py::list& values, std::vector<double>& out) {
  for (py::handle v : values) {
    double d;
    if (!finite_double(v.ptr(), d)) return false;
    out.push_back(d);
  }
  return true;
}

// What the check of an error term knows of a design's observations: their
// count and largest magnitude, their squares about their mean, and the
// squares of their residuals from the design's model (treatment plus block
// effects, or the cell means), each residual formed directly.
struct Residuals {
  std::size_t count = 0;
  double largest_value = 0.0;     // max |y|
  double total = 0.0;             // sum of (y - grand mean) ** 2
  double error = 0.0;             // sum of the squared residuals
  double largest_residual = 0.0;  // max |residual|
};

double mean_of(const double* v, std::size_t n, std::size_t stride) {
  double s = 0.0;
  for (std::size_t i = 0; i < n; ++i) s += v[i * stride];
  return s / static_cast<double>(n);
}

// y centred on its mean in place; the largest |y| and the total sum of
// squares recorded.
void centre(std::vector<double>& y, Residuals& r) {
  r.count = y.size();
  for (double v : y) r.largest_value = std::max(r.largest_value, std::fabs(v));
  const double g = mean_of(y.data(), y.size(), 1);
  for (double& v : y) {
    v -= g;
    r.total += v * v;
  }
}

void add_residual(Residuals& r, double e) {
  r.error += e * e;
  r.largest_residual = std::max(r.largest_residual, std::fabs(e));
}

// How far above the rounding error of the difference of the sums of squares
// the error sum of squares has to lie. That error, measured against exact
// rational arithmetic on designs of every shape and scale (with and without
// a large common offset, ints and floats), stays below
//   N eps SST + eps max|y| sqrt(N SST) + N (eps max|y|)^2
// (at most 0.9 times it for the block design, 1.3 times for the two-way
// design), plus the granularity of subnormal squares, N * 2^-1074 per sum.
// Sixteen times that keeps the printed error sum of squares within 10% of
// its value, positive, and the refusal clear of the rounding of the
// residuals themselves; a residual of 1e-3 on values of 1 to 100 lies
// thousands of times above it.
constexpr double kErrorMargin = 16.0;

double rounding_bound(const Residuals& r) {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const double n = static_cast<double>(r.count);
  const double m = r.largest_value;
  return n * eps * r.total + eps * m * std::sqrt(n * r.total) + n * (eps * m) * (eps * m) +
         4.0 * n * std::numeric_limits<double>::denorm_min();
}

std::string shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

// The refusal, where the error sum of squares is no more than the margin over
// the rounding of the difference that forms it. `term`: the error term as the
// design forms it; `exact`: what the data are when the residuals vanish;
// `model`: what the observations depart from otherwise.
void refuse_rounding_error(const char* function, const Residuals& r, const char* term,
                           const char* exact, const char* model) {
  // sums beyond a float's range are refused before, or left to the body
  if (!std::isfinite(r.total) || !std::isfinite(r.error)) return;
  if (!(r.error <= kErrorMargin * rounding_bound(r))) return;
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const std::string head = std::string(function) + "(): the error sum of squares " + term;
  const char* tail = ", so the F statistics would divide by an error mean square of 0";
  const std::string residual = shown(r.largest_residual);
  const std::string values = shown(r.largest_value);
  std::string why;
  if (r.largest_residual <= 64.0 * eps * r.largest_value) {
    why = std::string(" is 0 up to rounding: ") + exact + tail;
  } else if (r.largest_residual * r.largest_residual < 0x1p-1000) {
    why = std::string(" vanishes in a float: the observations depart from ") + model +
          " by at most " + residual +
          ", so little that the squares of these residuals fall below the smallest float "
          "that keeps its digits; rescale the values first, for example multiply them by a "
          "power of 10";
  } else {
    why = std::string(" is lost in rounding: the observations depart from ") + model +
          " by at most " + residual + ", too little beside values up to " + values +
          " for their sums of squares to tell apart, so the F statistics would divide by "
          "rounding noise";
  }
  raise(PyExc_ZeroDivisionError, (head + why).c_str());
}

}  // namespace

void require_block_error(const char* function, py::handle A) {
  const Py_ssize_t k = py_len(A);
  if (k < 2) return;
  std::vector<double> y;
  Py_ssize_t b = -1;
  for (Py_ssize_t i = 0; i < k; ++i) {
    py::object sample = item(A, i);
    py::list values = py::reinterpret_steal<py::list>(values_list(sample).release());
    if (b < 0) b = PyList_GET_SIZE(values.ptr());
    if (PyList_GET_SIZE(values.ptr()) != b || !append_doubles(values, y)) return;
  }
  if (b < 2) return;
  Residuals r;
  centre(y, r);
  // y[i * b + j]: treatment i in block j, centred; residual y - row mean -
  // column mean + mean (of the centred values)
  const std::size_t rows = static_cast<std::size_t>(k), cols = static_cast<std::size_t>(b);
  const double g = mean_of(y.data(), y.size(), 1);
  std::vector<double> column(cols);
  for (std::size_t j = 0; j < cols; ++j) column[j] = mean_of(y.data() + j, rows, cols);
  for (std::size_t i = 0; i < rows; ++i) {
    const double row = mean_of(y.data() + i * cols, cols, 1);
    for (std::size_t j = 0; j < cols; ++j)
      add_residual(r, ((y[i * cols + j] - row) - column[j]) + g);
  }
  refuse_rounding_error(function, r, "SSEB = SST - SSTR - SSB",
                        "every observation is its treatment's effect plus its block's (each "
                        "residual y - treatment mean - block mean + grand mean vanishes)",
                        "their treatment's effect plus their block's");
}

void require_two_way_error(const char* function, py::handle B) {
  const Py_ssize_t J = py_len(B);
  if (J < 1 || !is_frame(item(B, 0))) return;
  // frames[j][r][k]: level j of factor 2, replicate r, level k of factor 1
  std::vector<double> y;
  Py_ssize_t n = -1, c = -1;
  for (Py_ssize_t j = 0; j < J; ++j) {
    py::object values = attr(item(B, j), PEL_ID("values"));
    py::object rows = attr(values, PEL_ID("tolist"))();
    if (!PyList_Check(rows.ptr())) return;
    py::list frame = py::reinterpret_borrow<py::list>(rows);
    if (n < 0) n = PyList_GET_SIZE(frame.ptr());
    if (PyList_GET_SIZE(frame.ptr()) != n) return;
    for (py::handle row : frame) {
      if (!PyList_Check(row.ptr())) return;
      py::list cells = py::reinterpret_borrow<py::list>(row);
      if (c < 0) c = PyList_GET_SIZE(cells.ptr());
      if (PyList_GET_SIZE(cells.ptr()) != c || !append_doubles(cells, y)) return;
    }
  }
  if (n < 2 || c < 1) return;
  Residuals r;
  centre(y, r);
  const std::size_t reps = static_cast<std::size_t>(n), cols = static_cast<std::size_t>(c);
  for (std::size_t j = 0; j < static_cast<std::size_t>(J); ++j) {
    const double* frame = y.data() + j * reps * cols;
    for (std::size_t k = 0; k < cols; ++k) {
      const double cell = mean_of(frame + k, reps, cols);
      for (std::size_t i = 0; i < reps; ++i) add_residual(r, frame[i * cols + k] - cell);
    }
  }
  refuse_rounding_error(function, r, "SSE2 = SST - SSTR1 - SSTR2 - SSINT",
                        "the replicates of every cell are equal (each observation is its "
                        "cell's mean)",
                        "their cells' means");
}

}  // namespace pel::anova
