// Chi-square tests on a contingency table: independence of its two
// categorical variables, and homogeneity of the populations in its rows.
#include "families.hpp"
#include "levels.hpp"
#include "working_tables.hpp"

#include <algorithm>
#include <cmath>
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

// Whether the last label of an axis is the text pandas gives the margins.
bool labelled_all(py::handle axis) {
  const Py_ssize_t n = py_len(axis);
  if (n < 2) return false;
  py::object last = item(axis, n - 1);
  return PyUnicode_Check(last.ptr()) && PyUnicode_CompareWithASCIIString(last.ptr(), "All") == 0;
}

// Whether `total` is the sum of `parts`, to the rounding of the sum.
bool adds_up(const std::vector<double>& parts, double total) {
  double sum = 0.0, size = 0.0;
  for (double v : parts) {
    sum += v;
    size += std::fabs(v);
  }
  return std::fabs(sum - total) <= 1e-9 * std::max(size, 1.0);
}

// A frame as pd.crosstab(..., margins=True) gives it: its last row and its
// last column labelled "All", holding the totals of the other rows and
// columns. Counted as a category, the totals would double every count and
// the degrees of freedom: refused before anything is printed. A frame whose
// labels are not those, or whose "All" holds other values, is a table like
// any other.
void refuse_margins(const char* function, py::handle x) {
  if (!instance_of(x, PEL_GLOBAL_ATTR("pd", "DataFrame"))) return;
  if (!labelled_all(x.attr(PEL_ID("index"))) || !labelled_all(x.attr(PEL_ID("columns")))) return;
  py::object values;
  try {
    values = x.attr(PEL_ID("to_numpy"))(py::arg("dtype") = py::str("float64"))
                 .attr(PEL_ID("tolist"))();
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_Exception) || e.matches(PyExc_MemoryError)) throw;
    return;  // counts that are not numbers: the count checks say so
  }
  // The values as doubles, row by row; anything else is no table of totals.
  std::vector<std::vector<double>> cells;
  if (!PyList_Check(values.ptr())) return;
  for (py::handle row : values) {
    if (!PyList_Check(row.ptr())) return;
    cells.emplace_back();
    for (py::handle v : row) {
      if (!PyFloat_Check(v.ptr())) return;
      cells.back().push_back(PyFloat_AS_DOUBLE(v.ptr()));
    }
  }
  const std::size_t r = cells.size(), c = cells.empty() ? 0 : cells[0].size();
  if (r < 2 || c < 2) return;
  for (const std::vector<double>& row : cells)
    if (row.size() != c) return;
  for (std::size_t i = 0; i < r; ++i) {
    std::vector<double> row(cells[i].begin(), cells[i].end() - 1);
    if (!adds_up(row, cells[i][c - 1])) return;
  }
  for (std::size_t j = 0; j < c; ++j) {
    std::vector<double> column;
    for (std::size_t i = 0; i + 1 < r; ++i) column.push_back(cells[i][j]);
    if (!adds_up(column, cells[r - 1][j])) return;
  }
  raise_format(PyExc_ValueError,
               "%s(): x is a table with its margins: its last row and its last column, "
               "labelled \"All\", hold the totals of the others, as pd.crosstab(..., "
               "margins=True) adds them, and they would be counted as one more category; "
               "leave out margins=True (or pass x.iloc[:-1, :-1])",
               function);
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

// A table of fewer than two rows or columns, counting only those whose counts
// are not all 0, has no degrees of freedom ((rows - 1) * (columns - 1) over
// them): refused before the first table is printed.
void require_categories_in_use(const char* function, py::handle B) {
  Py_ssize_t c = categories_in_use(B, 0);
  Py_ssize_t r = categories_in_use(B, 1);
  if (c >= 2 && r >= 2) return;
  raise_format(PyExc_ValueError,
               "%s(): x is a table of counts of %zd row%s and %zd column%s (each inner list "
               "is a column; rows and columns of zeros left out): the test needs two rows or "
               "more and two columns or more, as in [[30, 20], [25, 25]] (its degrees of "
               "freedom are (rows - 1) * (columns - 1))",
               function, r, r == 1 ? "" : "s", c, c == 1 ? "" : "s");
}

// The table with its totals: the column sums as the row "합계", then the row
// sums of that as the column "합계".
void add_totals(py::handle frame) {
  add_totals_row(frame);
  add_totals_column(frame);
}

py::object chi_ind_Ts(const Args& a) {
  py::handle x = a[0];
  refuse_margins("chi_ind_Ts", x);
  require_count_table(x);
  CountTable t = count_table(x);
  require_categories_in_use("chi_ind_Ts", t.frame);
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
  refuse_margins("bi_equal_Ht", x);
  require_count_table(x);
  CountTable t = count_table(x);
  require_categories_in_use("bi_equal_Ht", t.frame);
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
