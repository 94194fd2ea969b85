// Polynomial regression: the least-squares polynomial of a given degree
// through the normal equations, its equation printed, and the fitted curve
// drawn over the data.
#include "drawing.hpp"
#include "families.hpp"
#include "samples.hpp"
#include "shared.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace pel {

namespace {

std::string dtype_kind(py::handle array) {
  return py::cast<std::string>(array.attr(PEL_ID("dtype")).attr(PEL_ID("kind")));
}

// The values whose powers make the design matrix. Integers (and booleans, and
// Python numbers numpy would hold as objects) are taken as float64 first: an
// integer design matrix multiplies in int64 and wraps without a word once the
// powers grow. Anything else is used as given.
py::object design_values(py::handle x) {
  py::object array = np_array(x);
  if (py::cast<long>(array.attr(PEL_ID("ndim"))) != 1) return py::reinterpret_borrow<py::object>(x);
  std::string kind = dtype_kind(array);
  if (kind == "i" || kind == "u" || kind == "b")
    return array.attr(PEL_ID("astype"))(PEL_GLOBAL_ATTR("np", "float64"));
  if (kind == "O") {
    py::object converted = float64_array(x);
    if (dtype_kind(converted) == "f") return converted;
  }
  return py::reinterpret_borrow<py::object>(x);
}

// [v ** 0, v ** 1, ..., v ** degree]. The degree is the caller's: a huge one
// runs as long as the caller lets it, so the loop stays interruptible.
py::list powers_of(py::handle v, py::handle degree) {
  py::object powers = builtin(Builtin::range)(add(degree, py_int(1)));
  py::object it = steal(PyObject_GetIter(powers.ptr()));
  py::list row;
  while (PyObject* p = PyIter_Next(it.ptr())) {
    py::object exponent = py::reinterpret_steal<py::object>(p);
    py::object power = pow(v, exponent);
    if (PyList_Append(row.ptr(), power.ptr()) < 0) rethrow();
    if (PyErr_CheckSignals() < 0) rethrow();
  }
  if (PyErr_Occurred()) rethrow();
  return row;
}

// --- the printed equation ------------------------------------------------------------
//
// The equation prints each coefficient with three decimals, which serves data
// of modest size. Where x is large (calendar years), the fit is a difference
// of huge terms, and three decimals of each can move the curve far off the
// data: the equation must then print as many digits as it takes to reproduce
// its fit. The measure is the fitted values at the x of the data, and the
// printed equation read exactly. Three decimals stand unless they move one of
// them by more than a tenth of their range: below that the text is the plain
// ".3f" one, whose small misses on textbook data are no fault. Past it, the
// digits printed may move none of them by more than 0.1 % of their range.
//
// When three decimals do not do, every coefficient is printed with one count d
// of significant digits, the smallest that does, and never with fewer than
// three decimals: the error of a term is the relative error of its coefficient
// times the term's size, and where the fit cancels large terms all the terms
// are of one size, so one relative precision serves them all and the equation
// reads evenly. At most 17 digits, which tell a double exactly.

constexpr double kPlainTolerance = 0.1;  // of the range of the fitted values
constexpr double kFitTolerance = 0.001;  // of the same range, once more digits are printed
constexpr int kMostDigits = 17;

std::string fixed(double value, int decimals) {
  py::str spec = py::str(".{}f").format(decimals);
  return py::cast<std::string>(steal(PyObject_Format(py_float(value).ptr(), spec.ptr())));
}

std::vector<std::string> with_decimals(const std::vector<double>& b) {
  std::vector<std::string> out;
  for (double v : b) out.push_back(fixed(v, 3));
  return out;
}

// d significant digits, and at least three decimals.
std::vector<std::string> with_digits(const std::vector<double>& b, int d) {
  std::vector<std::string> out;
  for (double v : b) {
    int decimals = 3;
    if (v != 0.0 && std::isfinite(v)) {
      int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
      decimals = std::max(3, d - 1 - exponent);
    }
    out.push_back(fixed(v, decimals));
  }
  return out;
}

// The design's rows as doubles: a row of powers per value of x.
using DesignRows = std::vector<std::vector<double>>;

// Row i of the design times the coefficients c, summed in the order of the
// powers: plain loops, so that the decisions below come out the same under
// every BLAS kernel.
double row_times(const std::vector<double>& row, const std::vector<double>& c) {
  double total = 0.0;
  for (std::size_t p = 0; p < row.size() && p < c.size(); ++p) total += row[p] * c[p];
  return total;
}

// Whether the equation with the coefficients `texts` moves no fitted value by
// more than `tolerance`. Each coefficient's change, the printed decimal less
// the double, is formed exactly (Fraction) and only then rounded, so the
// changes are exact to a double's precision however much the fit cancels.
// A move within a millionth of the tolerance of it counts as beyond it: the
// rounding of the sums never lets a text pass that moves a value too far.
bool reproduces(const DesignRows& X, const std::vector<double>& b,
                const std::vector<std::string>& texts, double tolerance) {
  py::object Fraction = py::module_::import("fractions").attr("Fraction");
  std::vector<double> changes;
  for (std::size_t p = 0; p < b.size(); ++p) {
    py::object printed = Fraction(py::str(texts[p]));
    py::object fitted = Fraction(py_float(b[p]));
    changes.push_back(as_double(to_float(sub(printed, fitted))));
  }
  double most = 0.0;
  for (const std::vector<double>& row : X) most = std::max(most, std::fabs(row_times(row, changes)));
  return most <= tolerance * (1.0 - 1e-6);
}

// The coefficients' texts for the design X (the rows of powers of x) and the
// fitted coefficients b.
std::vector<std::string> printed_coefficients(py::handle X, const std::vector<double>& b) {
  std::vector<std::string> plain = with_decimals(b);
  py::object values = PEL_GLOBAL_ATTR("np", "asarray")(X, py::arg("dtype") = py::str("float64"))
                          .attr(PEL_ID("tolist"))();
  DesignRows rows;
  for (py::handle row : values) {
    rows.emplace_back();
    for (py::handle v : row) {
      const double d = PyFloat_AsDouble(v.ptr());
      if (d == -1.0 && PyErr_Occurred()) rethrow();
      if (!std::isfinite(d)) return plain;
      rows.back().push_back(d);
    }
  }
  if (rows.empty()) return plain;
  double low = INFINITY, high = -INFINITY;
  for (const std::vector<double>& row : rows) {
    const double fitted = row_times(row, b);
    low = std::min(low, fitted);
    high = std::max(high, fitted);
  }
  const double range = high - low;
  // a horizontal line has no range to measure by
  if (!(range > 0.0) || !std::isfinite(range)) return plain;
  if (reproduces(rows, b, plain, kPlainTolerance * range)) return plain;
  const double tolerance = kFitTolerance * range;
  for (int d = 1; d < kMostDigits; ++d) {
    std::vector<std::string> texts = with_digits(b, d);
    if (texts != plain && reproduces(rows, b, texts, tolerance)) return texts;
  }
  return with_digits(b, kMostDigits);
}

// The powers of the design, v ** p up to v ** degree, are formed in floats
// (ints and other numbers taken as float64 first): where one leaves a
// float's range, the fit is of inf and nan and its equation prints nan.
// OverflowError naming the value and the degree, before anything is
// printed. The largest power decides (|v| ** p grows with p where |v| > 1);
// what is no real number is left to the fit.
void refuse_powers_beyond_range(const char* function, py::handle x, py::handle degree) {
  if (!PyLong_Check(degree.ptr())) return;
  int overflow = 0;
  long long d = PyLong_AsLongLongAndOverflow(degree.ptr(), &overflow);
  if (d == -1 && PyErr_Occurred()) rethrow();
  if (overflow > 0) d = LLONG_MAX;
  if (d < 2) return;
  py::object values = steal(PySequence_Tuple(x.ptr()));
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(values.ptr()); ++i) {
    py::handle v = PyTuple_GET_ITEM(values.ptr(), i);
    double value = 0.0;
    if (!real_number(v, value) || !std::isfinite(value)) continue;
    if (std::isfinite(std::pow(std::fabs(value), static_cast<double>(d)))) continue;
    py::str shown = py::repr(py::float_(value));
    py::str power = py::str(degree);
    raise_format(PyExc_OverflowError,
                 "%s(): x holds a value at position %zd (counting from 0), %U, whose power "
                 "x ** %U (the degree) leaves a float's range (a float holds values up to "
                 "about 1.8e308), and the fit forms the powers of x up to the degree: rescale "
                 "x first, for example divide it by a power of 10, or fit a lower degree",
                 function, i, shown.ptr(), power.ptr());
  }
}

// beta = inv(X.T @ X) @ X.T @ Y, X the rows [v ** 0, v ** 1, ..., v ** degree],
// wherever that agrees with the stable least-squares solution of the
// prelude's least_squares, and otherwise the same polynomial fitted in the
// powers of v less the middle of its range (shifted_polynomial_fit), or
// that stable solution where the shift is not exact; a design of
// dependent columns (fewer than degree + 1 distinct values of x, judged on
// the shifted powers where the shift is exact) raises LinAlgError. The
// equation "Y = b0*X^0 + b1*X^1 + ..." is printed once the fit succeeds.
py::object nonlinear_Reg_equation(const Args& a) {
  auto xy = paired_samples(a[0], a[1], "x", "y");
  py::handle x = xy.first, y = xy.second;
  require_real(x, "x");
  require_real(y, "y");
  py::handle degree = a[2];
  refuse_powers_beyond_range("nonlinear_Reg_equation", x, degree);
  py::list rows = map_list(design_values(x), [&](py::handle v) { return powers_of(v, degree); });
  py::object np = PEL_GLOBAL("np");
  py::object X = np.attr(PEL_ID("array"))(rows);
  py::object Y = np_array(y);
  LeastSquares fit = least_squares(X, Y, Dependent::project, [&] {
    py::object XT = X.attr(PEL_ID("T"));
    py::object inverse = PEL_GLOBAL_ATTR("np", "linalg").attr(PEL_ID("inv"))(matmul(XT, X));
    py::object b = matmul(matmul(inverse, XT), Y);
    return ExplicitInverse{inverse, b};
  });
  py::object beta = fit.beta;
  if (!fit.inverse) {
    // The raw powers were too ill-conditioned for the textbook answer, or
    // even dependent to within rounding (x^5 of calendar years, whose values
    // pass 2^53): the powers of the shifted values decide, and refuse a
    // design that is singular there too.
    py::object shifted = shifted_polynomial_fit(X, Y);
    if (!shifted.is_none())
      beta = shifted;
    else if (!fit.full_rank)
      raise_singular();
  }

  Py_ssize_t terms = py_len(beta);
  std::vector<double> b;
  for (Py_ssize_t p = 0; p < terms; ++p) b.push_back(as_double(to_float(item(beta, p))));
  std::vector<std::string> texts = printed_coefficients(X, b);
  std::string equation;
  for (Py_ssize_t p = 0; p < terms; ++p) {
    if (p) equation += " + ";
    equation += texts[static_cast<std::size_t>(p)];
    equation += "*X^" + std::to_string(p);
  }
  pel::print(py::str("다항회귀 추정식: Y = " + equation));
  return beta;
}

// np.linspace(min(x), max(x), num=100), the range the curve is drawn over
// once the equation is printed. numpy takes an int there only within its
// 64-bit integers: where x holds plain ints and floats (which run no code of
// their own), the range is made before the equation, and an int it cannot
// take is a TypeError (the type of numpy's refusal) naming it then. An empty
// object where x holds anything else: the range is made after the equation.
py::object range_before_equation(py::handle x) {
  if (!PyList_Check(x.ptr()) && !PyTuple_Check(x.ptr())) return py::object();
  py::tuple items = items_of(x);
  const Py_ssize_t n = PyTuple_GET_SIZE(items.ptr());
  if (n == 0) return py::object();
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* v = PyTuple_GET_ITEM(items.ptr(), i);
    if (!PyFloat_CheckExact(v) && !PyLong_CheckExact(v)) return py::object();
  }
  py::object low = builtin(Builtin::min)(items);
  py::object high = builtin(Builtin::max)(items);
  try {
    return PEL_GLOBAL_ATTR("np", "linspace")(low, high, py::arg("num") = 100);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_Exception) || e.matches(PyExc_MemoryError)) throw;
  }
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* v = PyTuple_GET_ITEM(items.ptr(), i);
    if ((v != low.ptr() && v != high.ptr()) || !PyLong_CheckExact(v)) continue;
    int overflow = 0;
    PyLong_AsLongLongAndOverflow(v, &overflow);
    if (overflow == 0) continue;
    if (overflow > 0) {
      PyLong_AsUnsignedLongLong(v);
      if (!PyErr_Occurred()) continue;
      PyErr_Clear();
    }
    raise_format(PyExc_TypeError,
                 "nonlinear_Reg_model(): x holds an int beyond numpy's 64-bit integers at "
                 "position %zd (counting from 0), of %ld digits: the curve is drawn over "
                 "np.linspace(min(x), max(x)), which cannot take it; pass the values as "
                 "floats, [float(v) for v in x]",
                 i, int_digits(v));
  }
  return py::object();  // numpy refuses the range for another reason: after the equation
}

// The fitted curve over 100 points from min(x) to max(x), then the data.
py::object nonlinear_Reg_model(const Args& a) {
  auto xy = paired_samples(a[0], a[1], "x", "y");
  py::handle x = xy.first, y = xy.second, degree = a[2];
  // made first only where the equation is ours, which leaves x as it is
  py::object x_range =
      own_functions({"nonlinear_Reg_equation"}) ? range_before_equation(x) : py::object();
  // the points of y, which the curve passes near, on the vertical axis of the
  // figure below
  require_axis_room("nonlinear_Reg_model", y, "y", false, Direction::vertical,
                    py::make_tuple(6, 4));
  refuse_powers_beyond_range("nonlinear_Reg_model", x, degree);
  py::object beta = PEL_GLOBAL("nonlinear_Reg_equation")(x, y, degree);
  if (!x_range) {
    py::object low = builtin(Builtin::min)(x);
    py::object high = builtin(Builtin::max)(x);
    x_range = PEL_GLOBAL_ATTR("np", "linspace")(low, high, py::arg("num") = 100);
  }
  Py_ssize_t terms = py_len(beta);
  py::list y_pred = map_list(x_range, [&](py::handle xi) {
    py::list parts;
    for (Py_ssize_t i = 0; i < terms; ++i) {
      py::object b = item(beta, i);
      parts.append(mul(b, pow(xi, py_int(i))));
    }
    return py_sum(parts);
  });

  PEL_GLOBAL_ATTR("plt", "figure")(py::arg("figsize") = py::make_tuple(6, 4));
  py::str label = py::str("degree {} regression line").format(degree);
  PEL_GLOBAL_ATTR("plt", "plot")(x_range, y_pred, py::arg("color") = "blue",
                                 py::arg("label") = label);
  py::object x_points = held_list(x);  // a list reaches pyplot as a list of our own
  py::object y_points = held_list(y);
  PEL_GLOBAL_ATTR("plt", "scatter")(x_points, y_points, py::arg("color") = "red",
                                    py::arg("label") = "Data points");
  PEL_GLOBAL_ATTR("plt", "xlabel")("", py::arg("fontsize") = 10);
  PEL_GLOBAL_ATTR("plt", "ylabel")("", py::arg("fontsize") = 10);
  PEL_GLOBAL_ATTR("plt", "legend")(py::arg("fontsize") = 10);
  PEL_GLOBAL_ATTR("plt", "xticks")(py::arg("fontsize") = 10);
  PEL_GLOBAL_ATTR("plt", "yticks")(py::arg("fontsize") = 10);
  PEL_GLOBAL_ATTR("plt", "show")();
  return py::none();
}

}  // namespace

Rows polynomial_regression_rows() {
  return {
      def("nonlinear_Reg_equation", "x, y, degree", nonlinear_Reg_equation),
      def("nonlinear_Reg_model", "x, y, degree", nonlinear_Reg_model),
  };
}

}  // namespace pel
