// Chi-square tests on a contingency table: independence of its two
// categorical variables, and homogeneity of the populations in its rows.
#include "families.hpp"
#include "levels.hpp"
#include "preconditions.hpp"
#include "working_tables.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace pel {

namespace {

using tables::add_totals_column;
using tables::add_totals_row;

bool instance_of(py::handle value, py::handle type) {
  int is = PyObject_IsInstance(value.ptr(), type.ptr());
  if (is < 0) rethrow();
  return is == 1;
}

// The table of counts, pd.DataFrame(x).T, computed on by position: `frame`
// has the rows 0, 1, ... and the columns 0, 1, ..., whatever the labels the
// data came with. Those labels (`rows`, `columns`) serve the printed tables
// only, so that a label pandas would read otherwise (True and False taken for
// a mask, a label repeated) cannot change a count or its place.
struct CountTable {
  py::object frame;
  py::object rows, columns;  // empty when the labels are the positions
};

// Each column of the table read into its values first: a Series by position
// (its name, when every column has one, labels the column), an array, a list
// or a tuple as the list of its values; pd.DataFrame of those lists is then
// the table a list of lists gives. A frame, or data in another form (a dict,
// a flat list), is read by pandas as it always was, and its labels are kept
// apart from its counts.
CountTable count_table(py::handle x) {
  CountTable t;
  py::object series = PEL_GLOBAL_ATTR("pd", "Series");
  py::object ndarray = PEL_GLOBAL_ATTR("np", "ndarray");
  py::object data = py::reinterpret_borrow<py::object>(x);
  if (instance_of(x, ndarray) && py::cast<long>(x.attr(PEL_ID("ndim"))) == 2)
    data = x.attr(PEL_ID("tolist"))();
  if (PyList_Check(data.ptr()) || PyTuple_Check(data.ptr())) {
    py::tuple items = items_of(data);
    const Py_ssize_t k = PyTuple_GET_SIZE(items.ptr());
    py::list columns, names;
    bool named = k > 0, columns_read = k > 0;
    for (Py_ssize_t j = 0; j < k && columns_read; ++j) {
      py::handle column = PyTuple_GET_ITEM(items.ptr(), j);
      py::object values;
      if (instance_of(column, series)) {
        values = column.attr(PEL_ID("tolist"))();
        py::object name = column.attr(PEL_ID("name"));
        if (name.is_none()) named = false;
        names.append(name);
      } else {
        named = false;
        if (instance_of(column, ndarray) && py::cast<long>(column.attr(PEL_ID("ndim"))) == 1)
          values = column.attr(PEL_ID("tolist"))();
        else if (PyList_Check(column.ptr()) || PyTuple_Check(column.ptr()))
          values = steal(PySequence_List(column.ptr()));
        else
          columns_read = false;
      }
      if (values) columns.append(values);
    }
    if (columns_read) {
      t.frame = tables::data_frame(columns).attr(PEL_ID("T"));
      if (named) {
        t.rows = t.frame.attr(PEL_ID("index"));
        t.columns = PEL_GLOBAL_ATTR("pd", "Index")(names);
      }
      return t;
    }
  }
  py::object labelled = tables::data_frame(x).attr(PEL_ID("T"));
  t.rows = labelled.attr(PEL_ID("index"));
  t.columns = labelled.attr(PEL_ID("columns"));
  // Labels of two levels or more (a MultiIndex) cannot label the totals
  // beside them: the table is read, and shown, by position.
  if (py::cast<long>(t.rows.attr(PEL_ID("nlevels"))) > 1 ||
      py::cast<long>(t.columns.attr(PEL_ID("nlevels"))) > 1)
    t.rows = t.columns = py::object();
  // The counts as Python numbers, whatever the frame held them in (a
  // byte-swapped column among them).
  t.frame = tables::data_frame(labelled.attr(PEL_ID("to_numpy"))().attr(PEL_ID("tolist"))());
  return t;
}

// The labels of one axis of a table computed by position: the data's own, then
// 합계 when the table has that totals row or column.
py::object labels_of(py::handle axis, py::handle own) {
  const Py_ssize_t length = py_len(axis);
  if (length == py_len(own)) return py::reinterpret_borrow<py::object>(own);
  py::list total;
  total.append(py::str("합계"));
  py::object name = own.attr(PEL_ID("name"));
  return own.attr(PEL_ID("append"))(PEL_GLOBAL_ATTR("pd", "Index")(total, py::arg("name") = name));
}

// A table computed by position, shown with the data's labels.
py::object labelled(py::handle frame, const CountTable& t) {
  py::object shown = py::reinterpret_borrow<py::object>(frame);
  if (!t.rows) return shown;
  py::object rows = labels_of(frame.attr(PEL_ID("index")), t.rows);
  py::object columns = labels_of(frame.attr(PEL_ID("columns")), t.columns);
  return shown.attr(PEL_ID("set_axis"))(rows, py::arg("axis") = 0)
      .attr(PEL_ID("set_axis"))(columns, py::arg("axis") = 1);
}

// Whether the contributions can be aligned by the data's labels, as pandas
// aligns two tables: every label of an axis its own, and none of them 합계.
bool aligns_by_label(const CountTable& t) {
  if (!t.rows) return true;
  for (py::handle axis : {py::handle(t.rows), py::handle(t.columns)}) {
    if (!truth(axis.attr(PEL_ID("is_unique")))) return false;
    if (PySequence_Contains(axis.ptr(), py::str("합계").ptr()) != 0) {
      if (PyErr_Occurred()) rethrow();
      return false;
    }
  }
  return true;
}

// --- totals typed into the table ---------------------------------------------------------

// The cells of a table by position, row after row: exact integers when every
// cell is an int within 64 bits, else doubles.
struct Cells {
  std::size_t rows = 0, columns = 0;
  bool exact = true;
  std::vector<long long> whole;
  std::vector<double> real;
  double at(std::size_t i, std::size_t j) const {
    const std::size_t k = i * columns + j;
    return exact ? static_cast<double>(whole[k]) : real[k];
  }
};

// One cell read as a number: false when it is none (the count checks, or the
// arithmetic of the report, tell the caller what it is). A cell is a number
// the caller's table holds; converting it may run its code, and whatever that
// raises, short of a Ctrl-C or a lack of memory, leaves the table unread.
bool read_cell(py::handle v, Cells& cells, long long& whole, double& real) {
  PyObject* o = v.ptr();
  if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o)) return false;
  if (PyFloat_Check(o)) {
    cells.exact = false;
    real = PyFloat_AS_DOUBLE(o);
    return std::isfinite(real);
  }
  py::object number;
  if (PyLong_Check(o)) {
    number = py::reinterpret_borrow<py::object>(v);
  } else {
    number = py::reinterpret_steal<py::object>(PyIndex_Check(o) ? PyNumber_Index(o)
                                                                 : PyNumber_Float(o));
    if (!number) {
      if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
        rethrow();
      PyErr_Clear();
      return false;
    }
    if (PyFloat_Check(number.ptr())) return read_cell(number, cells, whole, real);
  }
  int overflow = 0;
  whole = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (whole == -1 && PyErr_Occurred()) rethrow();
  real = PyLong_AsDouble(number.ptr());
  if (real == -1.0 && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
    PyErr_Clear();
    return false;  // a count beyond 1e308 is no count of anything
  }
  if (overflow) cells.exact = false;
  return true;
}

// The cells of a table computed by position (our own frame); false when one
// of them is no finite number.
bool read_cells(py::handle frame, Cells& cells) {
  py::object values = frame.attr(PEL_ID("to_numpy"))().attr(PEL_ID("tolist"))();
  if (!PyList_Check(values.ptr())) return false;
  py::tuple rows = items_of(values);
  cells.rows = static_cast<std::size_t>(PyTuple_GET_SIZE(rows.ptr()));
  for (std::size_t i = 0; i < cells.rows; ++i) {
    py::handle row = PyTuple_GET_ITEM(rows.ptr(), static_cast<Py_ssize_t>(i));
    if (!PyList_Check(row.ptr())) return false;
    py::tuple items = items_of(row);
    const std::size_t c = static_cast<std::size_t>(PyTuple_GET_SIZE(items.ptr()));
    if (i == 0) cells.columns = c;
    if (c != cells.columns) return false;
    for (std::size_t j = 0; j < c; ++j) {
      poll_signals();
      long long whole = 0;
      double real = 0.0;
      if (!read_cell(PyTuple_GET_ITEM(items.ptr(), static_cast<Py_ssize_t>(j)), cells, whole,
                     real))
        return false;
      cells.whole.push_back(whole);
      cells.real.push_back(real);
    }
  }
  return true;
}

// The cells picked by `at` for k = 0 .. n - 1 add up to `total`. Whole
// numbers are added exactly (false on an overflow: no total of ours, then).
// Doubles are compared within (n + 1) * DBL_EPSILON of the sum of their
// magnitudes: whoever added the totals, in whatever order, rounded each of
// n - 1 additions by at most half an epsilon of that sum, and so did we; the
// bound holds both roundings and the total's own. It is no looser than it
// must be: counts are whole numbers (added exactly in doubles below 2^53),
// and a last column that is not the row totals misses some total by 1 or
// more, which the bound lets through only when the counts add up to more
// than 4 * 10^15 / (n + 1), and then in every row and every column at once.
template <class At>
bool adds_up(const Cells& cells, std::size_t n, At at, std::size_t total) {
  if (cells.exact) {
    long long sum = 0;
    for (std::size_t k = 0; k < n; ++k)
      if (__builtin_add_overflow(sum, cells.whole[at(k)], &sum)) return false;
    return sum == cells.whole[total];
  }
  double sum = 0.0, size = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    sum += cells.real[at(k)];
    size += std::fabs(cells.real[at(k)]);
  }
  return std::fabs(sum - cells.real[total]) <= static_cast<double>(n + 1) * DBL_EPSILON * size;
}

// Whether the last row holds the sums of the rows above it and the last
// column the sums of the columns before it (the corner the grand total,
// both ways).
bool holds_its_totals(const Cells& cells) {
  const std::size_t r = cells.rows, c = cells.columns;
  for (std::size_t i = 0; i < r; ++i)
    if (!adds_up(cells, c - 1, [&](std::size_t j) { return i * c + j; }, i * c + c - 1))
      return false;
  for (std::size_t j = 0; j < c; ++j)
    if (!adds_up(cells, r - 1, [&](std::size_t i) { return i * c + j; }, (r - 1) * c + j))
      return false;
  return true;
}

// Whether the counts left of and above the totals are in exact proportion,
// each count its row total times its column total over the grand total (a
// table of one row or column in use, or of zeros, among them). Such a table
// with its totals is as proportional: its statistic is 0, and the test retains,
// with the totals or without. And a table of real counts can be one (say
// [[10, 20, 30], [20, 40, 60], [30, 60, 90]], a teacher's table of perfect
// independence), so the sums alone do not tell its totals from its counts.
bool proportional(const Cells& cells) {
  const std::size_t r = cells.rows - 1, c = cells.columns - 1;
  // The sums of whole numbers are exact: each is one of the totals, within
  // 64 bits (they added up), so every product below fits in 128.
  std::vector<double> row(r, 0.0), column(c, 0.0);
  std::vector<__int128> row_exact(r, 0), column_exact(c, 0);
  __int128 n_exact = 0;
  double n = 0.0;
  for (std::size_t i = 0; i < r; ++i)
    for (std::size_t j = 0; j < c; ++j) {
      if (cells.exact) {
        const long long v = cells.whole[i * cells.columns + j];
        row_exact[i] += v;
        column_exact[j] += v;
        n_exact += v;
      }
      row[i] += cells.at(i, j);
      column[j] += cells.at(i, j);
      n += cells.at(i, j);
    }
  for (std::size_t i = 0; i < r; ++i)
    for (std::size_t j = 0; j < c; ++j) {
      if (cells.exact) {
        if (cells.whole[i * cells.columns + j] * n_exact != row_exact[i] * column_exact[j])
          return false;
        continue;
      }
      // Doubles: in proportion within 1e-9, generous on purpose, since a
      // table let through here has the statistic 0 however it is read.
      const double observed = cells.at(i, j) * n, expected = row[i] * column[j];
      if (std::fabs(observed - expected) >
          1e-9 * std::max(std::fabs(observed), std::fabs(expected)))
        return false;
    }
  return true;
}

// The label pd.crosstab(..., margins=True) gives its margins (margins_name,
// "All" unless told otherwise), when the last label of both axes is one text.
py::object margins_label(const CountTable& t) {
  if (!t.rows) return py::object();
  const Py_ssize_t r = py_len(t.rows), c = py_len(t.columns);
  if (r < 2 || c < 2) return py::object();
  py::object row = item(t.rows, r - 1);
  py::object column = item(t.columns, c - 1);
  if (!PyUnicode_Check(row.ptr()) || !PyUnicode_Check(column.ptr())) return py::object();
  const int order = PyUnicode_Compare(row.ptr(), column.ptr());
  if (order == -1 && PyErr_Occurred()) rethrow();
  return order == 0 ? row : py::object();
}

// A table typed with its totals, as textbooks print it, or a frame as
// pd.crosstab(..., margins=True) gives it: its last row holds the sums of
// the rows above it and its last column the sums of the columns before it.
// Counted as one more category each, the totals double every count and
// inflate the degrees of freedom (a 3 x 2 table with its totals would be
// tested on 6 of them instead of 2, and can retain where its counts reject):
// refused before anything is printed, whatever the form and the labels.
//
// The sums are told from counts when the table has two rows and two columns
// or more besides them, whose counts are not in exact proportion (see
// `proportional`). A frame whose last row and last column share a label,
// as pd.crosstab names its margins, is refused on the sums alone. A table
// where only one of the two holds (a last column that is the sum of the
// others, say) can be real counts, and is tested.
void refuse_totals(const char* function, py::handle x, const CountTable& t) {
  Cells cells;
  if (!read_cells(t.frame, cells)) return;
  if (cells.rows < 2 || cells.columns < 2 || !holds_its_totals(cells)) return;
  py::object margins = margins_label(t);
  const bool data_frame = instance_of(x, PEL_GLOBAL_ATTR("pd", "DataFrame"));
  if (!(data_frame && margins)) {
    if (cells.rows < 3 || cells.columns < 3 || proportional(cells)) return;
  }
  if (data_frame && margins)
    raise_format(PyExc_ValueError,
                 "%s(): x is a table with its margins: its last row and its last column, "
                 "labelled \"%U\", hold the totals of the others, as pd.crosstab(..., "
                 "margins=True) adds them, and they would be counted as one more category; "
                 "leave out margins=True (or pass x.iloc[:-1, :-1])",
                 function, margins.ptr());
  const char* leave_out = "pass the counts alone";
  if (data_frame)
    leave_out = "pass x.iloc[:-1, :-1]";
  else if (instance_of(x, PEL_GLOBAL_ATTR("np", "ndarray")))
    leave_out = "pass x[:-1, :-1]";
  else if (PyList_Check(x.ptr()) || PyTuple_Check(x.ptr()))
    leave_out = "each inner list is a column of the table: drop the last inner list, and the "
                "last count of each of the others";
  raise_format(PyExc_ValueError,
               "%s(): x is a table with its totals: its last row holds the sums of the rows "
               "above it and its last column the sums of the columns before it, and they would "
               "be counted as one more category each, doubling every count; leave the totals "
               "out (%s)",
               function, leave_out);
}

// A table of counts given as inner lists, each a column of the table (a list
// or tuple of them, or a 2-D array; a frame is checked by its values): every
// column holds one count per row, and every count is a whole number of 0 or
// more. ValueError naming the column or the count otherwise. A flat list is
// a table of one row; other forms (a dict, a list of dicts) are left as
// pandas reads them.
void require_count_table(py::handle x) {
  py::object columns = py::reinterpret_borrow<py::object>(x);
  std::string name = "x";
  int is = PyObject_IsInstance(x.ptr(), PEL_GLOBAL_ATTR("np", "ndarray").ptr());
  if (is < 0) rethrow();
  if (is) {
    columns = x.attr(PEL_ID("tolist"))();
  } else {
    is = PyObject_IsInstance(x.ptr(), PEL_GLOBAL_ATTR("pd", "DataFrame").ptr());
    if (is < 0) rethrow();
    if (is) {
      columns = x.attr(PEL_ID("values")).attr(PEL_ID("tolist"))();
      name = "x.values";
    } else if (!PyList_Check(x.ptr()) && !PyTuple_Check(x.ptr())) {
      return;
    }
  }
  if (!PyList_Check(columns.ptr()) && !PyTuple_Check(columns.ptr())) return;
  // The columns held by a tuple of our own: a column's __len__ or __iter__
  // may empty or grow the caller's table while they are checked.
  py::tuple held = items_of(columns);
  const Py_ssize_t k = PyTuple_GET_SIZE(held.ptr());
  std::vector<Py_ssize_t> lengths;
  for (Py_ssize_t j = 0; j < k; ++j) {
    PyObject* column = PyTuple_GET_ITEM(held.ptr(), j);
    if (PyUnicode_Check(column) || PyBytes_Check(column) || PyDict_Check(column)) return;
    Py_ssize_t n = PyObject_Size(column);
    if (n < 0) {
      if (!PyErr_ExceptionMatches(PyExc_TypeError)) rethrow();
      PyErr_Clear();
    }
    lengths.push_back(n);
  }
  bool sized = false, unsized = false;
  for (Py_ssize_t n : lengths) (n < 0 ? unsized : sized) = true;
  if (sized && unsized) return;
  if (unsized) {
    require_counts(held, name);
    return;
  }
  for (Py_ssize_t j = 1; j < k; ++j) {
    if (lengths[j] == lengths[0]) continue;
    raise_format(PyExc_ValueError,
                 "%s is ragged: %s[0] holds %zd counts and %s[%zd] %zd; each inner list is a "
                 "column of the table, with one count for each row",
                 name.c_str(), name.c_str(), lengths[0], name.c_str(), j, lengths[j]);
  }
  for (Py_ssize_t j = 0; j < k; ++j) {
    PyObject* column = PyTuple_GET_ITEM(held.ptr(), j);
    require_counts(column, name + "[" + std::to_string(j) + "]");
  }
}

// The number of categories in use: the totals (B.sum(axis=...)) that are
// not 0. An empty row or column of counts adds no cell that can vary.
Py_ssize_t categories_in_use(py::handle B, int axis) {
  py::object totals = B.attr(PEL_ID("sum"))(py::arg("axis") = axis);
  py::object zero = py_int(0);
  Py_ssize_t used = 0;
  for (py::handle total : totals.attr(PEL_ID("values")))
    if (compare_bool(total, zero, Py_NE)) ++used;
  return used;
}

// (columns - 1) * (rows - 1) over the columns and rows whose totals are not
// 0; a table left with fewer than two of either has 0.
py::object degrees_of_freedom(py::handle B) {
  Py_ssize_t c = categories_in_use(B, 0);
  Py_ssize_t r = categories_in_use(B, 1);
  if (c < 1 || r < 1) return py_int(0);
  return mul(py_int(c - 1), py_int(r - 1));
}

// The largest count of a table whose counts are all 0 as whole numbers,
// though not all exactly 0 (1e-165, or anything up to the 1e-9 that a whole
// count may be off by): nothing otherwise, or when a cell is no number.
std::optional<double> counts_all_round_to_zero(py::handle B) {
  Cells cells;
  if (!read_cells(B, cells)) return std::nullopt;
  double largest = 0.0;
  for (std::size_t i = 0; i < cells.rows; ++i)
    for (std::size_t j = 0; j < cells.columns; ++j) {
      const double v = std::fabs(cells.at(i, j));
      if (!(v < 0.5)) return std::nullopt;
      largest = std::max(largest, v);
    }
  if (largest == 0.0) return std::nullopt;
  return largest;
}

// A table of fewer than two rows or columns, counting only those whose counts
// are not all 0, has no degrees of freedom ((rows - 1) * (columns - 1) over
// them): refused before the first table is printed. So is a table whose
// counts all round to 0, whose grand total, which the proportions and the
// expected counts divide by, is no count: its expected counts vanish or
// lose their digits in a float, and the statistic would be 0 or NaN.
void require_categories_in_use(const char* function, py::handle B) {
  Py_ssize_t c = categories_in_use(B, 0);
  Py_ssize_t r = categories_in_use(B, 1);
  std::string rounded;
  if (c >= 2 && r >= 2) {
    std::optional<double> largest = counts_all_round_to_zero(B);
    if (!largest) return;
    c = r = 0;
    const std::string shown = py::cast<std::string>(py::repr(py_float(*largest)));
    rounded = ", and every count here, the largest " + shown + ", is 0 as a whole number";
  }
  raise_format(PyExc_ValueError,
               "%s(): x is a table of counts of %zd row%s and %zd column%s (each inner list "
               "is a column; rows and columns of zeros left out%s): the test needs two rows or "
               "more and two columns or more, as in [[30, 20], [25, 25]] (its degrees of "
               "freedom are (rows - 1) * (columns - 1))",
               function, r, r == 1 ? "" : "s", c, c == 1 ? "" : "s", rounded.c_str());
}

// The table with its totals: the column sums as the row "합계", then the row
// sums of that as the column "합계".
void add_totals(py::handle frame) {
  add_totals_row(frame);
  add_totals_column(frame);
}

py::object chi_ind_Ts(const Args& a) {
  py::handle x = a[0];
  require_count_table(x);
  CountTable t = count_table(x);
  refuse_totals("chi_ind_Ts", x, t);
  require_categories_in_use("chi_ind_Ts", t.frame);
  require_chi_square_row("chi_ind_Ts", py::cast<long long>(degrees_of_freedom(t.frame)),
                         "(rows - 1) * (columns - 1)");
  pel::print("\n[입력한 데이터인 두 개의 범주형 변수의 분할표]");
  py::object A = t.frame;
  py::object n = A.attr(PEL_ID("values")).attr(PEL_ID("sum"))();
  py::object B = tables::copy_of(A);
  add_totals(A);
  pel::print(labelled(A, t));

  // Under independence each cell is row total * column total / n**2 as a
  // probability, / n as a count.
  pel::print("\n[독립인 경우 추정 결합확률표]");
  py::object all = steal(PySlice_New(nullptr, nullptr, nullptr));
  py::object row_totals = subscript(B.attr(PEL_ID("sum"))(py::arg("axis") = 1).attr(PEL_ID("values")),
                                    py::make_tuple(all, py::none()));
  py::object col_totals = subscript(B.attr(PEL_ID("sum"))(py::arg("axis") = 0).attr(PEL_ID("values")),
                                    py::make_tuple(py::none(), all));
  py::object product = matmul(row_totals, col_totals);
  py::object index = B.attr(PEL_ID("index")), columns = B.attr(PEL_ID("columns"));
  py::object C = tables::data_frame(true_div(product, mul(n, n)), py::arg("index") = index,
                                    py::arg("columns") = columns);
  add_totals(C);
  pel::print(labelled(C, t));

  pel::print("\n[독립인 경우 기댓값표]");
  py::object D = tables::data_frame(true_div(product, n), py::arg("index") = index,
                                    py::arg("columns") = columns);
  add_totals(D);
  pel::print(labelled(D, t));

  // Contributions (O - E)**2 / E, aligned by label: the totals row and
  // column of D have no observed counterpart and come out missing until the
  // totals fill them. Labels that cannot be aligned are aligned by position.
  const bool by_label = aligns_by_label(t);
  py::object observed = by_label ? labelled(B, t) : B;
  py::object expected = by_label ? labelled(D, t) : D;
  py::object E = true_div(pow(sub(observed, expected), py_int(2)), expected);
  add_totals(E);
  pel::print(by_label ? E : labelled(E, t));

  py::object dof = degrees_of_freedom(B);
  pel::print("\n[카이제곱 독립성 검정의 자유도:]", dof);
  py::object chi = subscript(tables::column(E, "합계"), py::str("합계"));
  py::object table = load_stat_table(chi_csv);

  Report report(Opening::newline);
  report.percent("검정통계량 : %g", chi);
  report.args("자유도 :", dof);
  py::object cr = chi_table_lookup(table, py_float(0.05), dof);
  report.format("임계값 : {0}", cr);
  // The region line is followed by an empty line.
  pel::print(py::str(report.line("기각역 : ({0}, oo)")).format(cr), "\n");
  return verdict(compare_bool(chi, cr, Py_GT));
}

// The test of homogeneity's tables formed in doubles from the counts, as
// its body forms them: the totals, the expected counts p_j * (row total),
// the contributions (A - D) ** 2 / D with the totals column's own, and their
// sums. Where one leaves a float's range, the report would print a table of
// inf and decide on it (counts given as ints raise OverflowError at the
// squares, after the first tables): OverflowError naming x, before anything
// is printed. Counts that add up to less than 1e150 keep every square below
// 1e300 and every contribution below their total: nothing more is formed.
void refuse_contributions_beyond_range(const char* function, const CountTable& t) {
  Cells cells;
  if (!read_cells(t.frame, cells) || cells.rows == 0 || cells.columns == 0) return;
  const std::size_t r = cells.rows, c = cells.columns;
  std::vector<double> row(r, 0.0), column(c, 0.0);
  for (std::size_t i = 0; i < r; ++i)
    for (std::size_t j = 0; j < c; ++j) {
      row[i] += cells.at(i, j);
      column[j] += cells.at(i, j);
    }
  double total = 0.0;
  for (double v : row) total += v;
  const auto refuse = [&](const char* sum) {
    raise_format(PyExc_OverflowError,
                 "%s(): x holds counts whose sums leave a float's range (%s passes the largest "
                 "float, about 1.8e308): rescale the values first, for example divide them by "
                 "a power of 10",
                 function, sum);
  };
  if (!std::isfinite(total)) refuse("the total of the counts");
  if (total < 1e150) return;
  std::vector<double> by_column(c, 0.0), by_row(r, 0.0);
  for (std::size_t i = 0; i < r; ++i) {
    double expected_row = 0.0;
    for (std::size_t j = 0; j < c; ++j) {
      const double expected = column[j] / total * row[i];
      expected_row += expected;
      const double difference = cells.at(i, j) - expected;
      if (!std::isfinite(difference * difference))
        refuse("the square of the difference of a count and its expected count");
      if (expected == 0.0) continue;  // 0 / 0: a missing value the sums skip
      const double contribution = difference * difference / expected;
      by_column[j] += contribution;
      by_row[i] += contribution;
    }
    if (expected_row != 0.0) {
      const double difference = row[i] - expected_row;
      by_row[i] += difference * difference / expected_row;
    }
    if (!std::isfinite(by_row[i])) refuse("the sum of the contributions of a row");
  }
  double chi = 0.0;
  for (double v : by_column) {
    if (!std::isfinite(v)) refuse("the sum of the contributions of a column");
    chi += v;
  }
  if (!std::isfinite(chi)) refuse("the sum of all the contributions, the statistic,");
}

// f(column) = column * row_totals, the row totals held by the function.
PyObject* times_row_totals(PyObject* row_totals, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 1) {
    PyErr_Format(PyExc_TypeError, "f() takes 1 positional argument but %zd were given", nargs);
    return nullptr;
  }
  return PyNumber_Multiply(args[0], row_totals);
}

PyMethodDef times_row_totals_def = {
    "f", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(times_row_totals)),
    METH_FASTCALL, nullptr};

// A frame with B's labels, every cell of a column the pooled proportion of
// its category.
py::object proportions_frame(py::handle row_indices, py::handle column_indices,
                             py::handle proportions) {
  py::object frame = tables::data_frame(py::arg("index") = row_indices,
                                        py::arg("columns") = column_indices);
  tables::set_item(frame, column_indices, proportions);
  return frame;
}

py::object bi_equal_Ht(const Args& a) {
  py::handle x = a[0];
  require_count_table(x);
  CountTable t = count_table(x);
  refuse_totals("bi_equal_Ht", x, t);
  require_categories_in_use("bi_equal_Ht", t.frame);
  require_chi_square_row("bi_equal_Ht", py::cast<long long>(degrees_of_freedom(t.frame)),
                         "(rows - 1) * (columns - 1)");
  refuse_contributions_beyond_range("bi_equal_Ht", t);
  pel::print("\n[입력한 데이터인 두 개의 범주형 변수의 분할표]");
  py::object A = t.frame;
  py::object B = tables::copy_of(A);
  add_totals(A);
  pel::print(labelled(A, t));

  // Pooled proportion of each category: its column total over the grand
  // total (the sum of the row totals). The totals depend on B alone, so they
  // are taken once.
  pel::print("\n[추정 확률표]");
  py::object row_indices = B.attr(PEL_ID("index"));
  py::object column_indices = B.attr(PEL_ID("columns"));
  py::list column_totals = py::reinterpret_steal<py::list>(
      steal(PySequence_List(B.attr(PEL_ID("sum"))().ptr())).release());
  py::object row_sums = B.attr(PEL_ID("sum"))(py::arg("axis") = 1);
  py::object grand_total = py_sum(row_sums);
  py::list proportions;
  for (py::handle total : column_totals) proportions.append(true_div(total, grand_total));
  py::object C = proportions_frame(row_indices, column_indices, proportions);
  tables::add_totals_column(C);
  pel::print(labelled(C, t));

  // Expected counts: each column of proportions times the row totals.
  pel::print("\n[기댓값표]");
  py::object D = proportions_frame(row_indices, column_indices, proportions);
  py::object row_totals = steal(PySequence_List(row_sums.ptr()));
  py::object f = steal(PyCFunction_New(&times_row_totals_def, row_totals.ptr()));
  py::object loc = D.attr(PEL_ID("loc"));
  py::object scaled = subscript(loc, row_indices).attr(PEL_ID("apply"))(f, py::arg("axis") = 0);
  tables::set_item(loc, row_indices, scaled);
  tables::add_totals_column(D);
  pel::print(labelled(D, t));

  pel::print("\n[카이제곱표]");
  const bool by_label = aligns_by_label(t);
  py::object observed = by_label ? labelled(A, t) : A;
  py::object expected = by_label ? labelled(D, t) : D;
  py::object E = pow(sub(observed, expected), py_int(2)).attr(PEL_ID("div"))(expected);
  add_totals(E);
  pel::print(by_label ? E : labelled(E, t));

  py::object dof = degrees_of_freedom(B);
  pel::print("\n[등확률검정의 자유도:]", dof);
  py::object table = load_stat_table(chi_csv);
  py::object chi = item2(E.attr(PEL_ID("loc")), py::str("합계"), py::str("합계"));

  Report report(Opening::newline);
  py::object cr = tables::chi_square_report(report, chi, dof, table);
  return tables::chi_square_verdict(chi, cr);
}

}  // namespace

Rows contingency_rows() {
  return {
      def("chi_ind_Ts", "x", chi_ind_Ts),
      def("bi_equal_Ht", "x", bi_equal_Ht),
  };
}

}  // namespace pel
