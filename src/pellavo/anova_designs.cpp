// The two groupings of a two-way or randomized block design: `A` and `B` are
// the same observations arranged two ways, and every sum of squares takes some
// of its terms from one and the rest from the other. Data whose two groupings
// disagree (the factor-2 lists passed as `A`, one value mistyped) would give
// negative sums of squares and F statistics with no meaning, so they are
// refused before anything is computed or printed.
#include "anova.hpp"

#include <cmath>
#include <cstring>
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

}  // namespace pel::anova
