// Reading the statistical tables shipped in the package's data folder.
#include "shared.hpp"

namespace pel {

const char* const normal_csv = "data/표준정규분포표.csv";
const char* const T_csv = "data/t분포표.csv";
const char* const chi_csv = "data/chi.csv";
const char* const Fa_csv = "data/F분포표(%g).csv";
const char* const qTable_csv = "data/Studentized Range q Table(%g).csv";

py::str percent(const char* format, py::handle value) {
  py::tuple args = py::make_tuple(value);
  py::object text = steal(PyUnicode_Format(py::str(format).ptr(), args.ptr()));
  return py::reinterpret_borrow<py::str>(text);
}

py::str percent_g(py::handle value) { return percent("%g", value); }

// Where load_stat_table keeps the file's name in the frame's attrs.
constexpr const char* kFileKey = "pellavo.file";

// The attrs dictionary of a pandas frame; a null object for anything else.
py::object attrs_of(py::handle table) {
  PyObject* attrs = PyObject_GetAttr(table.ptr(), PEL_ID("attrs"));
  if (!attrs) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) rethrow();
    PyErr_Clear();
    return py::object();
  }
  py::object held = steal(attrs);
  if (!PyDict_Check(attrs)) return py::object();
  return held;
}

py::object load_stat_table(py::handle relative_path, Encoding encoding) {
  py::object path = PEL_GLOBAL_ATTR("pkg_resources", "resource_filename")("Quenlor", relative_path);
  py::object read_csv = PEL_GLOBAL_ATTR("pd", "read_csv");
  py::object table = encoding == Encoding::euc_kr
                         ? read_csv(path, py::arg("encoding") = "euc-kr", py::arg("index_col") = 0)
                         : read_csv(path, py::arg("index_col") = 0);
  // The file's name goes with the frame, for the message of a label it lacks.
  py::object attrs = attrs_of(table);
  if (attrs) {
    py::object parts = py::reinterpret_borrow<py::object>(relative_path).attr("rpartition")("/");
    attrs[py::str(kFileKey)] = subscript(parts, py_int(2));
  }
  return table;
}

namespace {

// What the labels of one axis of a table count.
struct Axis {
  const char* labels;  // "index" or "columns"
  const char* label;   // "row" or "column"
  const char* counts;  // "degrees of freedom", "groups", ...
};

// The axes of each table: its columns (a level, or numerator degrees of
// freedom, or groups), then its rows.
struct Layout {
  Axis column;
  bool column_counts;  // false: the columns are levels, and a missing one keeps pandas' KeyError
  Axis row;
};

const Layout& layout(StatTable which) {
  static const Layout t{{"columns", "column", "levels"}, false,
                        {"index", "row", "degrees of freedom"}};
  static const Layout F{{"columns", "column", "numerator degrees of freedom"}, true,
                        {"index", "row", "denominator degrees of freedom"}};
  static const Layout q{{"columns", "column", "groups"}, true,
                        {"index", "row", "error degrees of freedom"}};
  switch (which) {
    case StatTable::F: return F;
    case StatTable::q: return q;
    default: return t;
  }
}

// The name load_stat_table gave the frame; "the table" for a frame made
// elsewhere.
py::object table_name(py::handle table) {
  py::object attrs = attrs_of(table);
  if (attrs) {
    PyObject* name = PyDict_GetItemWithError(attrs.ptr(), py::str(kFileKey).ptr());
    if (name) return py::reinterpret_borrow<py::object>(name);
    if (PyErr_Occurred()) rethrow();
  }
  return py::str("the table");
}

// container[key]. A key that the table's axis lacks is a KeyError that names
// the table, the key and the range of the axis's labels (the tables list
// their labels in ascending order).
py::object by_label(py::handle container, py::handle key, py::handle table, const Axis& axis) {
  try {
    return subscript(container, key);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_KeyError)) throw;
    py::object labels = table.attr(axis.labels);
    Py_ssize_t count = py_len(labels);
    if (count == 0) throw;
    py::object name = table_name(table);
    py::str first = py::str(item(labels, 0));
    py::str last = py::str(item(labels, count - 1));
    raise_format(PyExc_KeyError, "%S has no %s %R: its %ss cover %S to %S %s", name.ptr(),
                 axis.label, key.ptr(), axis.label, first.ptr(), last.ptr(), axis.counts);
  }
}

}  // namespace

py::object table_column(StatTable which, py::handle table, py::handle label) {
  const Layout& l = layout(which);
  if (!l.column_counts) return subscript(table, label);
  return by_label(table, label, table, l.column);
}

py::object table_row(StatTable which, py::handle table, py::handle column, py::handle row) {
  py::object key = int_of(row);
  return by_label(column, key, table, layout(which).row);
}

py::object t_table_lookup(py::handle table, py::handle p, py::handle dof) {
  py::object column = table_column(StatTable::t, table, percent_g(p));
  return table_row(StatTable::t, table, column, dof);
}

py::object chi_table_lookup(py::handle table, py::handle p, py::handle dof) {
  py::object column = table_column(StatTable::chi, table, percent_g(p));
  return table_row(StatTable::chi, table, column, dof);
}

py::object f_table_lookup(py::handle table, py::handle v, py::handle w) {
  py::object column = table_column(StatTable::F, table, percent_g(v));
  return table_row(StatTable::F, table, column, w);
}

py::object q_table_lookup(py::handle table, py::handle k, py::handle dof) {
  py::object column = table_column(StatTable::q, table, py::str(k));
  return table_row(StatTable::q, table, column, dof);
}

}  // namespace pel
