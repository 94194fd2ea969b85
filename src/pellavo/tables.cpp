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

py::object load_stat_table(py::handle relative_path, Encoding encoding) {
  py::object path = PEL_GLOBAL_ATTR("pkg_resources", "resource_filename")("Quenlor", relative_path);
  py::object read_csv = PEL_GLOBAL_ATTR("pd", "read_csv");
  if (encoding == Encoding::euc_kr)
    return read_csv(path, py::arg("encoding") = "euc-kr", py::arg("index_col") = 0);
  return read_csv(path, py::arg("index_col") = 0);
}

namespace {

// table[column][int(row)]
py::object cell(py::handle table, py::handle column, py::handle row) {
  py::object col = subscript(table, column);
  return subscript(col, int_of(row));
}

}  // namespace

py::object t_table_lookup(py::handle table, py::handle p, py::handle dof) {
  return cell(table, percent_g(p), dof);
}

py::object chi_table_lookup(py::handle table, py::handle p, py::handle dof) {
  return cell(table, percent_g(p), dof);
}

py::object f_table_lookup(py::handle table, py::handle v, py::handle w) {
  return cell(table, percent_g(v), w);
}

py::object q_table_lookup(py::handle table, py::handle k, py::handle dof) {
  return cell(table, py::str(k), dof);
}

}  // namespace pel
