// The search of the standard normal table: from an area between 0 and z to z.
#include "shared.hpp"

namespace pel {

namespace {

Py_ssize_t as_index(py::handle v) {
  py::object i = steal(PyNumber_Index(v.ptr()));
  Py_ssize_t k = PyLong_AsSsize_t(i.ptr());
  if (k == -1 && PyErr_Occurred()) rethrow();
  return k;
}

// The positions (row-major, as numpy counts them) where a flat mask is true.
py::object true_positions(py::handle flat_mask) { return item(flat_mask.attr("nonzero")(), 0); }

// float(row label) + float(column label) of the cell at row-major position k.
py::object z_of_cell(py::handle table, Py_ssize_t k) {
  py::object columns = table.attr("columns");
  Py_ssize_t width = py_len(columns);
  if (width <= 0 || k < 0) raise(PyExc_IndexError, "no such cell in the table");
  py::object row = item(table.attr("index"), k / width);
  py::object column = item(columns, k % width);
  double r = as_double(steal(PyNumber_Float(row.ptr())));
  double c = as_double(steal(PyNumber_Float(column.ptr())));
  return py_float(r + c);
}

}  // namespace

py::object normal_table_search(py::handle table, const std::function<py::object()>& target,
                               NormalSearch form) {
  // Exact step: the first cell, rows from the top and each row from the left,
  // whose value equals the target. Its row and its column name the z (not the
  // topmost matching row with a column that matches in some other row).
  py::object mask = table.attr("eq")(target());
  py::object hits = true_positions(mask.attr("to_numpy")().attr("ravel")());
  if (py_len(hits) > 0) return z_of_cell(table, as_index(item(hits, 0)));
  if (form == NormalSearch::exact)
    raise(PyExc_IndexError, "no cell of the normal table holds the target area");

  // Nearest step: every cell at the smallest distance counts once; each
  // cell's value is mapped to the first cell that holds that value.
  py::object values = table.attr("values").attr("flatten")();
  py::object differences = abs_of(sub(values, target()));
  py::object min_difference = differences.attr("min")();
  py::object nearest = true_positions(
      compare(differences, min_difference, Py_EQ));
  py::list cr_list = map_list(nearest, [&](py::handle position) {
    py::object v = steal(PyObject_GetItem(values.ptr(), position.ptr()));
    py::object same = compare(values, v, Py_EQ);
    return z_of_cell(table, as_index(item(true_positions(same), 0)));
  });
  py::object mean = PEL_GLOBAL("Mean")(cr_list);
  return builtin(Builtin::round)(mean, 3);
}

}  // namespace pel
