// Pearson correlation of several samples named at the console: the
// correlation matrix, and the matrix with the two-sided p-values of the t
// test of zero correlation for every pair stacked under it.
#include "families.hpp"
#include "shared.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pel {

namespace {

// The names typed at the prompt, split at every comma, untrimmed: one for
// each of the `count` variables, else ValueError giving both counts.
py::list read_names(Py_ssize_t count) {
  py::object line = prompt("\n설명변수(X1,X2,...) : ");
  py::list names = line.attr(PEL_ID("split"))(",");
  Py_ssize_t k = py_len(names);
  if (k != count)
    raise_format(PyExc_ValueError,
                 "%zd name%s typed for %zd variable%s: type one name for each variable, "
                 "separated by commas",
                 k, k == 1 ? " was" : "s were", count, count == 1 ? "" : "s");
  return names;
}

// sum((v - Mean(x)) ** 2 for v in x), the mean looked up by name per term.
py::object sum_of_squares(py::handle x) {
  auto mean = PEL_OWN_ONCE("Mean");
  py::object two = py_int(2);
  return py_sum(map_list(x, [&](py::handle v) { return pow(sub(v, mean(x)), two); }));
}

// Pearson's r of samples x and y: the cross products over the pairs of
// zip(x, y) (the shorter sample ends the walk), over the product of the
// roots of the two sums of squares, each over its whole sample. Rounding can
// leave the quotient a hair outside [-1, 1] for perfectly correlated data; no
// correlation lies there, so it is brought back to the bound.
py::object correlation(py::handle x, py::handle y) {
  auto mean_x = PEL_OWN_ONCE("Mean");
  auto mean_y = PEL_OWN_ONCE("Mean");
  py::object sxy = py_sum(zip_list(x, y, [&](py::handle a, py::handle b) {
    py::object da = sub(a, mean_x(x));
    return mul(da, sub(b, mean_y(y)));
  }));
  py::object root_x = sqrt_of(sum_of_squares(x));
  py::object root_y = sqrt_of(sum_of_squares(y));
  py::object r = true_div(sxy, mul(root_x, root_y));
  py::object one = py_int(1);
  if (compare_bool(r, one, Py_GT)) return py_float(1.0);
  if (compare_bool(r, neg(one), Py_LT)) return py_float(-1.0);
  return r;
}

// The cells of a table, filled column by column at row positions and made
// into a DataFrame in one step (object columns, so the integer diagonals stay
// integers; a name typed twice labels two columns, each filled by its own
// position). A cell never written holds NaN, as an empty frame's does.
class Cells {
 public:
  Cells(py::list names, Py_ssize_t rows)
      : names_(std::move(names)), rows_(rows),
        cells_(static_cast<std::size_t>(py_len(names_)),
               std::vector<py::object>(static_cast<std::size_t>(rows))) {}

  // Column `column` (the position of its name), row position `row`. A row
  // beyond the table is refused as positional indexing refuses it.
  void write(Py_ssize_t column, Py_ssize_t row, py::object value) {
    if (row >= rows_)
      raise_format(PyExc_IndexError, "index %zd is out of bounds for axis 0 with size %zd",
                   row, rows_);
    cells_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = std::move(value);
  }

  py::object frame(py::handle index) const {
    py::object missing = PEL_GLOBAL_ATTR("np", "nan");
    Columns columns;
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      py::list values;
      for (const py::object& cell : cells_[c]) values.append(cell ? cell : missing);
      columns.emplace_back(names_[c], values);
    }
    return make_frame(columns, index, "object");
  }

 private:
  py::list names_;
  Py_ssize_t rows_;
  std::vector<std::vector<py::object>> cells_;
};

// The samples are paired by position: all of one length, checked before the
// prompt (an iterator among them read into a list first, by sized_all).
void require_one_length(py::handle X) {
  Py_ssize_t n = py_len(X);
  for (Py_ssize_t s = 1; s < n; ++s) {
    py::object first = item(X, 0);
    py::object other = item(X, s);
    require_paired(first, other, "sample 1", "sample " + std::to_string(s + 1));
  }
}

py::object PearsonCor(const Args& a) {
  py::tuple X = sized_all(a.star());
  require_one_length(X);
  py::list names = read_names(py_len(X));
  Py_ssize_t k = py_len(names);
  Cells cells(names, k);
  for (Py_ssize_t i = 0; i < k; ++i) {
    cells.write(i, i, py_int(1));
    for (Py_ssize_t j = i + 1; j < k; ++j) {
      poll_signals();
      py::object xi = item(X, i);
      py::object cor = correlation(xi, item(X, j));
      cells.write(i, j, cor);
      cells.write(j, i, cor);
    }
  }
  return cells.frame(names);
}

// t = r * sqrt(df / (1 - r ** 2)); a perfect correlation has an infinite t.
double t_of(py::handle cor, py::handle df) {
  if (compare_bool(abs_of(cor), py_int(1), Py_GE))
    return std::copysign(std::numeric_limits<double>::infinity(), as_double(cor));
  py::object rest = sub(py_int(1), pow(cor, py_int(2)));
  return as_double(mul(cor, sqrt_of(true_div(df, rest))));
}

// The correlation rows, a blank row, a row naming the columns, and the
// p-value rows. The degrees of freedom come from the first sample and serve
// every pair.
py::object Corcoeff_Test(const Args& a) {
  py::tuple X = sized_all(a.star());
  require_one_length(X);
  // Too few values for the test's degrees of freedom, refused before the
  // names are asked for.
  if (PyTuple_GET_SIZE(X.ptr()) > 0) {
    const Py_ssize_t count = py_len(item(X, 0));
    if (count < 3)
      raise_format(PyExc_ValueError,
                   "Corcoeff_Test(): each sample holds %zd value%s: the test of a correlation "
                   "needs three values or more (its degrees of freedom are len(X[0]) - 2)",
                   count, count == 1 ? "" : "s");
  }
  py::list names = read_names(py_len(X));
  py::object df = sub(len_of(item(X, 0)), py_int(2));
  double v = as_double(df);
  require_positive_dof(v);
  Py_ssize_t n = py_len(X);
  Py_ssize_t k = py_len(names);
  Cells cells(names, 2 * k);
  for (Py_ssize_t i = 0; i < k; ++i) {
    cells.write(i, i, py_int(1));
    cells.write(i, n + i, py_int(0));
    for (Py_ssize_t j = i + 1; j < k; ++j) {
      poll_signals();
      py::object xi = item(X, i);
      py::object cor = correlation(xi, item(X, j));
      cells.write(i, j, cor);
      cells.write(j, i, cor);
      double t = t_of(cor, df);
      py::object p = py_float(t_tails(t, v).two_sided);
      cells.write(i, n + j, p);
      cells.write(j, n + i, p);
    }
  }
  py::list index = steal(PySequence_Repeat(names.ptr(), 2));
  py::object table = cells.frame(index);

  py::object DataFrame = PEL_GLOBAL_ATTR("pd", "DataFrame");
  py::object columns = table.attr(PEL_ID("columns"));
  py::list blanks;
  for (Py_ssize_t c = 0; c < n; ++c) blanks.append(py::str(""));
  py::list blank_row, blank_label, header_label, header_row;
  blank_row.append(blanks);
  blank_label.append(py::str(""));
  header_row.append(names);
  header_label.append(py::str("[유의성검정 p값]"));
  py::object br = DataFrame(blank_row, py::arg("index") = blank_label, py::arg("columns") = columns);
  py::object test_name =
      DataFrame(header_row, py::arg("index") = header_label, py::arg("columns") = columns);

  py::object iloc = table.attr(PEL_ID("iloc"));
  py::object upper = subscript(iloc, steal(PySlice_New(nullptr, py_int(n).ptr(), nullptr)));
  py::object lower = subscript(iloc, steal(PySlice_New(py_int(n).ptr(), nullptr, nullptr)));
  py::list parts;
  parts.append(upper);
  parts.append(br);
  parts.append(test_name);
  parts.append(lower);
  return PEL_GLOBAL_ATTR("pd", "concat")(parts);
}

}  // namespace

Rows correlation_rows() {
  return {
      def("PearsonCor", "*X", PearsonCor),
      def("Corcoeff_Test", "*X", Corcoeff_Test),
  };
}

}  // namespace pel
