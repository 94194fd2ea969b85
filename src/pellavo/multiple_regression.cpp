// Multiple linear regression: the least-squares fit through the normal
// equations, the fitted equation, the analysis-of-variance sums and table,
// the F test of the model and the t tests of single coefficients, R² and the
// residuals.
//
// Every statistic refits the model by calling `est_mul_Reg_equation` by name,
// and builds its design rows with `create_row`, both looked up at call time.
// What numpy computes stays a numpy scalar, so a zero divisor gives inf or nan
// with numpy's warning; what Python computes follows Python's rules.
#include "data_arguments.hpp"
#include "data_checks.hpp"
#include "families.hpp"
#include "levels.hpp"
#include "regression.hpp"
#include "samples.hpp"
#include "shared.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pel {

py::object multiple_regression_table(py::handle x_list, py::handle y) {
  py::list sources = list_of({py::str("처리"), py::str("오차"), py::str("총계")});
  py::object ssr = PEL_GLOBAL("Y_i_SSR")(x_list, y);
  py::object sse = PEL_GLOBAL("Y_i_SSE")(x_list, y);
  py::object sst = PEL_GLOBAL("Y_i_SST")(y);
  Py_ssize_t k = py_len(x_list);
  Py_ssize_t n = py_len(y);
  py::list dofs = list_of({py_int(k), py_int(n - k - 1), py_int(n - 1)});
  py::object msr = PEL_GLOBAL("Y_i_MSR")(x_list, y);
  py::object mse = PEL_GLOBAL("Y_i_MSE")(x_list, y);
  py::object F = PEL_GLOBAL("multiple_linear_F")(x_list, y);
  return regression_table(sources, list_of({ssr, sse, sst}), dofs, msr, mse, F);
}

namespace {

py::object two() { return py_int(2); }

// len(v), or -1 for what has none.
Py_ssize_t length_if_any(py::handle v) {
  const Py_ssize_t n = PyObject_Size(v.ptr());
  if (n < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
    PyErr_Clear();
  }
  return n;
}

// Every predictor list is paired with y by position. Predictors typed as the
// rows of the data (np.column_stack([a, b]), or its tolist()) are as many
// as y's values, each as long as the number of predictors: the refusal says
// so, and how to pass the columns instead.
void require_predictors_paired(py::handle x_list, py::handle y) {
  const Py_ssize_t k = py_len(x_list);
  const Py_ssize_t n = k > 0 ? length_if_any(y) : -1;
  if (n == k) {
    const Py_ssize_t first = length_if_any(item(x_list, 0));
    if (first >= 0 && first != n) {
      raise_format(PyExc_ValueError,
                   "x_list[0] and y are paired by position but have %zd and %zd values: "
                   "x_list holds %zd sequences, as many as y has values, so it looks like the "
                   "rows of the data, one per observation, where it takes the columns, one "
                   "sequence of values per predictor: pass list(zip(*rows)) for a list of "
                   "rows, or arr.T for a numpy array arr",
                   first, n, k);
    }
  }
  for (Py_ssize_t j = 0; j < k; ++j)
    require_paired(item(x_list, j), y, "x_list[" + std::to_string(j) + "]", "y");
}

// --- the fit ---------------------------------------------------------------------

// [1, x_list[0][i], ..., x_list[k-1][i]]: the intercept column first, every
// value as stored.
py::object create_row(const Args& a) {
  py::handle i = a[0], x_list = a[1];
  refuse_predictors_container("create_row", "x_list", x_list);
  py::list row;
  row.append(py_int(1));
  Py_ssize_t k = py_len(x_list);
  for (Py_ssize_t j = 0; j < k; ++j) {
    py::object value = subscript(item(x_list, j), i);
    row.append(value);
  }
  return row;
}

// [create_row(i, x_list) for i in range(len(y))], create_row looked up by
// name. Every predictor list is paired with y by position: one of another
// length is refused before any row is built.
// When `create_row` is this module's own, each row is built here as it
// would build it, without a call per row: the same objects, in less time.
py::list design_rows(py::handle x_list, py::handle y) {
  Py_ssize_t n = py_len(y);
  require_predictors_paired(x_list, y);
  py::list rows;
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    py::object fn = PEL_GLOBAL("create_row");
    py::object index = py_int(i);
    py::object row;
    if (is_own(fn, create_row)) {
      std::array<PyObject*, 2> slots{index.ptr(), x_list.ptr()};
      row = create_row(Args(slots.data(), slots.size(), nullptr));
    } else {
      row = fn(index, x_list);
    }
    rows.append(row);
  }
  return rows;
}

// numpy's float64 scalar and array types, as numpy itself defines them.
struct NumpyTypes {
  PyTypeObject* float64;
  PyTypeObject* ndarray;
};

const NumpyTypes& numpy_types() {
  static NumpyTypes types = [] {
    py::object numpy = steal(PyImport_ImportModule("numpy"));
    py::object float64 = numpy.attr(PEL_ID("float64"));
    py::object ndarray = numpy.attr(PEL_ID("ndarray"));
    // numpy stays imported for the life of the interpreter, and its types with it
    return NumpyTypes{reinterpret_cast<PyTypeObject*>(float64.release().ptr()),
                      reinterpret_cast<PyTypeObject*>(ndarray.release().ptr())};
  }();
  return types;
}

// A new n x (k + 1) float64 array from the module's `np.empty`, filled by
// `fill` through its buffer; None where np.empty gave something else or
// `fill` gave up.
py::object filled_design(Py_ssize_t n, Py_ssize_t k, const std::function<bool(double*)>& fill) {
  py::object X = PEL_GLOBAL_ATTR("np", "empty")(py::make_tuple(n, k + 1));
  Py_buffer view;
  if (PyObject_GetBuffer(X.ptr(), &view, PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE | PyBUF_FORMAT) < 0)
    rethrow();
  Release release([&] { PyBuffer_Release(&view); });
  const char* format = view.format ? view.format : "";
  if (*format == '@' || *format == '=' || *format == '<') ++format;
  if (std::strcmp(format, "d") != 0 ||
      view.len != static_cast<Py_ssize_t>(sizeof(double)) * n * (k + 1))
    return py::none();
  if (!fill(static_cast<double*>(view.buf))) return py::none();
  return X;
}

// The design matrix of predictors that hold, each, a list of floats or of
// ints of at most 53 bits, or a float64 or int64 array of such values: the
// values are copied out (read_sample) before anything else runs, then the
// matrix is filled from the copies. None where a predictor is of another
// form or length; the rows are then built one by one.
py::object design_of_arrays(py::handle x_list, Py_ssize_t n) {
  const Py_ssize_t k = PySequence_Fast_GET_SIZE(x_list.ptr());
  std::vector<Sample> columns(static_cast<std::size_t>(k));
  for (Py_ssize_t j = 0; j < k; ++j) {
    Sample& column = columns[static_cast<std::size_t>(j)];
    py::handle given = PySequence_Fast_GET_ITEM(x_list.ptr(), j);
    if (!read_sample(given, column, /*sums=*/false)) return py::none();
    if (static_cast<Py_ssize_t>(column.size()) != n) return py::none();
  }
  return filled_design(n, k, [&](double* out) {
    for (Py_ssize_t i = 0; i < n; ++i) {
      double* row = out + i * (k + 1);
      row[0] = 1.0;
      for (Py_ssize_t j = 0; j < k; ++j)
        row[j + 1] = columns[static_cast<std::size_t>(j)].values[static_cast<std::size_t>(i)];
    }
    return true;
  });
}

// The design matrix filled directly, when `create_row` is this module's own
// and every predictor is a list or tuple of Python ints and floats: each
// value converted as numpy converts it into a float64 array (correctly
// rounded), so the array is the one float64_array(design_rows(...)) makes.
// None otherwise (a value of another type, an int beyond a double), and when
// a signal handler run during the fill has changed the predictors: the rows
// are then built as design_rows builds them, from the lists as they are now.
py::object direct_design(py::handle x_list, Py_ssize_t n) {
  if (!is_own(PEL_GLOBAL("create_row"), create_row)) return py::none();
  if (!PyList_CheckExact(x_list.ptr()) && !PyTuple_CheckExact(x_list.ptr())) return py::none();
  const Py_ssize_t k = PySequence_Fast_GET_SIZE(x_list.ptr());
  // Predictors that are numpy arrays (as regression_data hands them on)
  // are read into doubles first, each as its list of values would be.
  PyTypeObject* ndarray = numpy_types().ndarray;
  bool arrays = false;
  for (Py_ssize_t j = 0; j < k && !arrays; ++j)
    arrays = Py_TYPE(PySequence_Fast_GET_ITEM(x_list.ptr(), j)) == ndarray;
  if (arrays) return design_of_arrays(x_list, n);
  // The predictors as they were checked: x_list of k lists or tuples of n
  // values each. Only Python code can change that, and none runs in the fill
  // but the signal handlers; the shape is checked again after each of them.
  auto shape_holds = [&] {
    if (PySequence_Fast_GET_SIZE(x_list.ptr()) != k) return false;
    for (Py_ssize_t j = 0; j < k; ++j) {
      PyObject* column = PySequence_Fast_GET_ITEM(x_list.ptr(), j);
      if (!PyList_CheckExact(column) && !PyTuple_CheckExact(column)) return false;
      if (PySequence_Fast_GET_SIZE(column) != n) return false;
    }
    return true;
  };
  if (!shape_holds()) return py::none();
  // np.empty may itself be someone else's and run Python code: the shape is
  // checked again once it has run.
  return filled_design(n, k, [&](double* out) {
    if (!shape_holds()) return false;
    for (Py_ssize_t i = 0; i < n; ++i) {
      if ((i & 0x3FF) == 0) {
        check_signals();
        if (!shape_holds()) return false;
      }
      out[i * (k + 1)] = 1.0;
      for (Py_ssize_t j = 0; j < k; ++j) {
        PyObject* v = PySequence_Fast_GET_ITEM(PySequence_Fast_GET_ITEM(x_list.ptr(), j), i);
        double d;
        if (PyFloat_CheckExact(v)) {
          d = PyFloat_AS_DOUBLE(v);
        } else if (PyLong_Check(v)) {
          d = PyLong_AsDouble(v);
          if (d == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
          }
        } else {
          return false;
        }
        out[i * (k + 1) + j + 1] = d;
      }
    }
    return true;
  });
}

py::object np_dot(py::handle a, py::handle b) { return PEL_GLOBAL_ATTR("np", "dot")(a, b); }
py::object transpose(py::handle a) { return a.attr(PEL_ID("T")); }
// numpy.linalg.inv reached through the module's `np`.
py::object np_inv(py::handle a) {
  return PEL_GLOBAL_ATTR("np", "linalg").attr(PEL_ID("inv"))(a);
}

// The design matrix as a numpy array. Integer, boolean and Python-number
// entries become float64 first: int64 products wrap around silently for
// large predictors (timestamps, high powers), and object arrays are refused
// by the inverse. Floats give the same array either way.
py::object design_matrix(py::handle x_list, py::handle y) {
  Py_ssize_t n = py_len(y);
  require_predictors_paired(x_list, y);
  py::object X = direct_design(x_list, n);
  if (!X.is_none()) return X;
  return float64_array(design_rows(x_list, y));
}

// The fit of y on the design: beta = inv(X^T X) X^T y, in exactly that
// order, with the explicit inverse, wherever that agrees with the stable
// least-squares solution (least_squares in the prelude); the stable solution
// otherwise. A design whose columns are dependent raises LinAlgError; one
// that is not of real numbers, a TypeError.
LeastSquares fit_design(py::handle X, py::handle Y) {
  require_real(X, "x_list");
  require_real(Y, "y");
  return least_squares(X, Y, Dependent::refuse, [&] {
    py::object Xt = transpose(X);
    py::object inverse = np_inv(np_dot(Xt, X));
    py::object beta = np_dot(np_dot(inverse, Xt), Y);
    return ExplicitInverse{inverse, beta};
  });
}

// The module-level function `name` is this module's own of that name.
bool own_by_name(const char* name) {
  py::str key(name);
  return is_own_named(global(key.ptr()), name);
}

// The module's `np` is numpy itself.
bool numpy_is_np() {
  // numpy stays imported for the life of the interpreter
  static PyObject* numpy = [] {
    PyObject* m = PyImport_ImportModule("numpy");
    if (!m) rethrow();
    return m;
  }();
  return PEL_GLOBAL("np").ptr() == numpy;
}

// float64_array(y), made from the values directly where y is a list of
// floats or of ints of at most 53 bits, or a float64 or int64 array of them:
// the same array without a Python object per value.
py::object response_array(py::handle y) {
  Sample sample;
  if (numpy_is_np() && read_sample(y, sample, /*sums=*/false)) {
    sample.kind = Sample::Kind::floats;  // an int of at most 53 bits is its double
    return sample_array(sample);
  }
  return float64_array(y);
}

// The predictors and the response as the functions below read them.
//
// They are handed numpy arrays and Series as given (their narrow integers
// widened, a Series read by position). Where every predictor and the
// response hold finite floats or ints of at most 53 bits, and every function
// the computation looks up by name is this module's own, the steps read the
// float64 or int64 arrays themselves (a Series' array of values), each time
// copying their values out before anything else runs, with the same values
// and bits as the lists of those values: no list of Python numbers is made.
// Otherwise the arrays and Series are turned into the lists of their values,
// as every other function gets them, and the steps run on those lists,
// calling the functions looked up by name with them.
struct RegressionData {
  py::object x_list;
  py::object y;
};

constexpr const char* kLookedUp[] = {"create_row", "est_mul_Reg_equation", "Y_i_SST", "Y_i_SSR",
                                     "Y_i_SSE", "Y_i_MSR", "Y_i_MSE", "multiple_linear_F",
                                     "Mean"};

// The value as a function handed lists (not arrays) would get it.
py::object listed(py::handle value) {
  Reading how;
  how.as_lists = true;
  py::object read = data_as_read(value, false, how);
  return read ? read : py::reinterpret_borrow<py::object>(value);
}

// The values of a predictor or of the response without a list of Python
// numbers: a list or an exact numpy array as it is, a Series as the array of
// its values; empty where read_sample does not read them.
py::object plain_values(py::handle given) {
  py::object source = sample_source(given);
  Sample sample;
  if (!read_sample(source, sample, /*sums=*/false)) return py::object();
  return source;
}

RegressionData regression_data(py::handle x_list, py::handle y) {
  RegressionData data{py::reinterpret_borrow<py::object>(x_list),
                      py::reinterpret_borrow<py::object>(y)};
  const bool sequence = PyList_CheckExact(x_list.ptr()) || PyTuple_CheckExact(x_list.ptr());
  bool arrays = !sequence || is_array_or_series(y);
  if (sequence) {
    // x_list is the body's own list (or the caller's, holding no array):
    // its items are read through a snapshot all the same.
    py::object items = steal(PySequence_Tuple(x_list.ptr()));
    for (Py_ssize_t j = 0; !arrays && j < PyTuple_GET_SIZE(items.ptr()); ++j)
      arrays = is_array_or_series(PyTuple_GET_ITEM(items.ptr(), j));
  }
  if (!arrays) return data;
  bool own = sequence && numpy_is_np();
  for (const char* name : kLookedUp) own = own && own_by_name(name);
  if (own) {
    py::object items = steal(PySequence_Tuple(x_list.ptr()));
    const Py_ssize_t k = PyTuple_GET_SIZE(items.ptr());
    py::list columns;
    bool plain = true;
    for (Py_ssize_t j = 0; plain && j < k; ++j) {
      py::object column = plain_values(PyTuple_GET_ITEM(items.ptr(), j));
      plain = static_cast<bool>(column);
      if (plain) columns.append(column);
    }
    py::object response = plain ? plain_values(y) : py::object();
    if (response) {
      data.x_list = columns;
      data.y = response;
      return data;
    }
  }
  data.x_list = listed(x_list);
  data.y = listed(y);
  return data;
}

py::object est_mul_Reg_equation(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  py::object X = design_matrix(data.x_list, data.y);
  py::object Y = response_array(data.y);
  return fit_design(X, Y).beta;
}

// B[0] ... B[m], the coefficients an equation of m predictors reads, each
// through require_coefficient before anything is printed: a missing value,
// NaN or an infinity would print as "<NA>x1", "nanx1" or "infx1" and read as
// a slope of no sign.
void require_coefficients(const char* function, py::handle B, Py_ssize_t m) {
  for (Py_ssize_t j = 0; j <= m; ++j) {
    py::object b = item(B, j);
    const std::string name = "B[" + std::to_string(j) + "]";
    const std::string what = j == 0 ? "the intercept" : "the coefficient of x" + std::to_string(j);
    require_coefficient(function, name, b, what.c_str());
  }
}

// "<b0> + <b1>x1 + ... + <bm>xm" with two decimals, then one sentence per
// slope on its sign; returns the very coefficients it was given.
// x is read by its length: one number (or anything else without a length,
// an iterator aside, which the argument layer reads) is no list of predictor
// lists, a TypeError naming x before anything is printed; so is a dict, whose
// predictor lists are its values.
void require_predictor_lists(const char* function, py::handle x) {
  refuse_predictors_container(function, "x", x);
  if (PyObject_Size(x.ptr()) >= 0) return;
  if (!PyErr_ExceptionMatches(PyExc_TypeError) || PyIter_Check(x.ptr())) rethrow();
  PyErr_Clear();
  if (is_real_number(x))
    raise_format(PyExc_TypeError,
                 "%s(): x = %R is one number, where the list of predictor lists goes (the "
                 "arguments are x, y, B): for the equation at one value of one predictor "
                 "pass [[%R]]",
                 function, x.ptr(), x.ptr());
  raise_format(PyExc_TypeError,
               "%s(): x = %R has no length: x is the list of predictor lists, one sequence of "
               "values each (the arguments are x, y, B)",
               function, x.ptr());
}

py::object multiple_linear_Reg_model(const Args& a) {
  py::handle B = a[2];
  // Only len(x) is read: a view of a dict's predictor lists is the list of
  // them, in the dict's order, as the equation reads it.
  py::object x = py::reinterpret_borrow<py::object>(a[0]);
  if (is_keys_or_values_view(x.ptr())) x = steal(PySequence_List(x.ptr()));
  require_predictor_lists("multiple_linear_Reg_model", x);
  Py_ssize_t m = py_len(x);
  item(x, 0);  // the first predictor list must exist
  require_coefficients("multiple_linear_Reg_model", B, m);
  py::str fmt(".2f");
  py::list terms;
  terms.append(steal(PyObject_Format(item(B, 0).ptr(), fmt.ptr())));
  for (Py_ssize_t j = 1; j <= m; ++j) {
    py::object text = steal(PyObject_Format(item(B, j).ptr(), fmt.ptr()));
    py::str number(std::to_string(j));
    terms.append(add(add(text, py::str("x")), number));
  }
  py::str joined = py::str(" + ").attr("join")(terms);
  pel::print(add(py::str("다중선형회귀식: y = "), joined));
  py::object zero = py_int(0);
  for (Py_ssize_t i = 1; i <= m; ++i) {
    py::object b = item(B, i);
    const char* middle;
    const char* closing;
    if (compare_bool(b, zero, Py_GT)) {
      middle = "의 기울기가 양수이므로 x";
      closing = "와 y는 양의 선형 관계에 있습니다.";
    } else if (compare_bool(b, zero, Py_LT)) {
      middle = "의 기울기가 음수이므로 x";
      closing = "와 y는 음의 선형 관계에 있습니다.";
    } else {
      middle = "의 기울기가 0이므로 x";
      closing = "와 y는 아무런 연관성이 없습니다.";
    }
    std::string number = std::to_string(i);
    pel::print(py::str("x" + number + middle + number + closing));
  }
  // The caller's own object, also when the call read a copy of it.
  return py::reinterpret_borrow<py::object>(a.given(2));
}

// Before the equation of multiple_linear_Reg_equation is printed: every
// predictor list pairs with the first one by position, and B holds an
// intercept and one coefficient per list. y is not read: the equation is
// evaluated at predictor values of any number, new ones included. Objects
// without a length are left to whatever reads them.
void require_equation_shapes(py::handle x, py::handle B) {
  require_predictor_lists("multiple_linear_Reg_equation", x);
  Py_ssize_t k = PyObject_Size(x.ptr());
  if (k < 0) {
    PyErr_Clear();
    return;
  }
  // Each predictor list is read by its length and its positions: a number
  // in its place is one predictor given flat, or no predictor at all.
  for (Py_ssize_t j = 0; j < k; ++j) {
    py::object predictor = item(x, j);
    if (PyObject_Size(predictor.ptr()) >= 0) continue;
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) rethrow();
    PyErr_Clear();
    raise_format(PyExc_TypeError,
                 "x[%zd] = %R has no length: x is the list of predictor lists, one sequence "
                 "of values each (for one predictor x pass [x])",
                 j, predictor.ptr());
  }
  for (Py_ssize_t j = 1; j < k; ++j) {
    py::object first = item(x, 0);
    require_paired(item(x, j), first, "x[" + std::to_string(j) + "]", "x[0]");
  }
  Py_ssize_t coefficients = PyObject_Size(B.ptr());
  if (coefficients < 0) {
    PyErr_Clear();
    return;
  }
  if (coefficients != k + 1)
    raise_format(PyExc_ValueError,
                 "B holds %zd coefficients for %zd predictor lists: an intercept and one "
                 "coefficient per list",
                 coefficients, k);
}

// The printed equation, then B[0] + sum(B[j] * x[j-1][i] for j in 1..m) for
// every observation of the first predictor list.
py::object multiple_linear_Reg_equation(const Args& a) {
  py::handle x = a[0], y = a[1];
  require_equation_shapes(x, a[2]);
  // The coefficients as the model reads them, refused in this function's
  // name; an empty x is the model's to refuse first.
  Py_ssize_t k = PyObject_Size(x.ptr());
  if (k < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
    PyErr_Clear();
  }
  if (k > 0) require_coefficients("multiple_linear_Reg_equation", a[2], k);
  py::object B = PEL_GLOBAL("multiple_linear_Reg_model")(x, y, a[2]);
  Py_ssize_t m = py_len(B) - 1;
  Py_ssize_t n = py_len(item(x, 0));
  py::list fitted;
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    py::object s = py_int(0);
    for (Py_ssize_t j = 1; j <= m; ++j) {
      py::object b = item(B, j);
      s = add(s, mul(b, item(item(x, j - 1), i)));
    }
    fitted.append(add(item(B, 0), s));
  }
  return fitted;
}

// --- sums of squares ---------------------------------------------------------------

// --- the same arithmetic on doubles -------------------------------------------------
//
// The sums of squares below multiply and add numpy float64 scalars with
// Python numbers: IEEE double operations, each rounded once, which numpy
// follows with a warning (or an error, as np.seterr says) when one
// overflows, is invalid or underflows. Where every operand is a double (a
// float, or an int that a double holds exactly) and no operation comes near
// any of those, the same operations carried out on doubles, in the same
// order, give the very same bits without an object per operation. Everywhere
// else the objects do the work.

constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// The value of a float, a numpy float64 or an int that a double holds
// exactly: what numpy converts it to in arithmetic with a float64.
bool double_value(PyObject* v, double& out) {
  const NumpyTypes& numpy = numpy_types();
  if (PyFloat_CheckExact(v) || Py_TYPE(v) == numpy.float64) {
    out = PyFloat_AS_DOUBLE(v);
    return true;
  }
  if (PyLong_CheckExact(v)) {
    int overflow = 0;
    long long i = PyLong_AsLongLongAndOverflow(v, &overflow);
    if (overflow || (i == -1 && PyErr_Occurred())) {
      PyErr_Clear();
      return false;
    }
    out = static_cast<double>(i);
    return std::fabs(out) <= kExactIntegers;
  }
  return false;
}

// A result that no warning of numpy's could have come with: finite, and not
// in the range where a rounded result underflows.
bool quiet(double result) {
  return std::isfinite(result) && (result == 0 || std::fabs(result) >= DBL_MIN);
}

// a * b, when quiet: a zero product of two non-zero factors has underflowed.
bool quiet_product(double a, double b, double& out) {
  out = a * b;
  return quiet(out) && (out != 0 || a == 0 || b == 0);
}

// v ** 2 as numpy computes it for a float64 and the int 2: the C library's
// pow(v, 2.0), which is not always v * v rounded. The exponent is read at
// run time so that the compiler cannot turn the call into v * v.
bool quiet_square(double v, double& out) {
  static volatile double two = 2.0;
  out = std::pow(v, two);
  return quiet(out) && (out != 0 || v == 0);
}

// The values of an exact numpy float64 array of one dimension, all finite.
bool float64_values(py::handle array, std::vector<double>& out) {
  if (Py_TYPE(array.ptr()) != numpy_types().ndarray) return false;
  Py_ssize_t rows = 0, cols = 0;
  return read_finite(array, 1, out, rows, cols, /*doubles_only=*/true);
}

// The values of a list or tuple of floats and exactly held ints, or of an
// exact numpy float64 array (whose items are np.float64 scalars) or int64
// array of exactly held ints.
bool sequence_values(py::handle sequence, std::vector<double>& out) {
  PyObject* s = sequence.ptr();
  if (Py_TYPE(s) == numpy_types().ndarray) {
    // float64 values, or int64 ones of at most 53 bits (each exact as a
    // double, as double_value takes an int)
    Sample sample;
    if (!read_sample(sequence, sample, /*sums=*/false)) return false;
    out = std::move(sample.values);
    return true;
  }
  if (!PyList_CheckExact(s) && !PyTuple_CheckExact(s)) return false;
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(s);
  out.resize(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i)
    if (!double_value(PySequence_Fast_GET_ITEM(s, i), out[static_cast<std::size_t>(i)])) return false;
  return true;
}

// --- sums of squares ---------------------------------------------------------------

// A fresh fit and its fitted values: y_pred[i] = sum(beta[j] * X[i][j]), the
// terms added to int 0 in increasing j (the intercept term first). `fast`:
// the fitted values are the doubles in `values`, exactly the np.float64
// values the objects would hold; `y_pred` is then left empty.
struct Fit {
  Py_ssize_t n;
  py::list y_pred;
  bool fast = false;
  std::vector<double> values;
};

// The rows [1, x_list[0][i], ...] as doubles, without building them, when
// `create_row` is this module's own and every predictor is a list or tuple
// of floats and exactly held ints, or a float64 array (reading those has no
// effect a caller could see, so skipping the rows changes nothing but the
// time).
bool predictor_values(py::handle x_list, Py_ssize_t n, std::vector<std::vector<double>>& columns) {
  if (!is_own(PEL_GLOBAL("create_row"), create_row)) return false;
  if (!PyList_CheckExact(x_list.ptr()) && !PyTuple_CheckExact(x_list.ptr())) return false;
  const Py_ssize_t k = PySequence_Fast_GET_SIZE(x_list.ptr());
  columns.resize(static_cast<std::size_t>(k));
  for (Py_ssize_t j = 0; j < k; ++j) {
    py::handle column = PySequence_Fast_GET_ITEM(x_list.ptr(), j);
    if (!sequence_values(column, columns[static_cast<std::size_t>(j)])) return false;
    if (static_cast<Py_ssize_t>(columns[static_cast<std::size_t>(j)].size()) != n) return false;
  }
  return true;
}

// The fitted values on doubles: false where an object would have been
// needed or numpy could have warned.
bool fitted_values(const std::vector<std::vector<double>>& columns, const std::vector<double>& beta,
                   Py_ssize_t n, std::vector<double>& out) {
  if (beta.size() != columns.size() + 1) return false;
  out.resize(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    double s = 0, term = 0;
    for (std::size_t j = 0; j < beta.size(); ++j) {
      const double value = j == 0 ? 1.0 : columns[j - 1][static_cast<std::size_t>(i)];
      if (!quiet_product(beta[j], value, term)) return false;
      s += term;
      if (!quiet(s)) return false;
    }
    out[static_cast<std::size_t>(i)] = s;
  }
  return true;
}

// np.float64(v), the type the object arithmetic gives.
py::object float64_of(double v) {
  py::object float64 = py::reinterpret_borrow<py::object>(
      reinterpret_cast<PyObject*>(numpy_types().float64));
  return float64(py_float(v));
}

// np.float64 objects of the fitted values, for the object arithmetic.
void materialize(Fit& fit) {
  if (!fit.fast) return;
  for (double v : fit.values) fit.y_pred.append(float64_of(v));
  fit.fast = false;
}

// The fitted values of the stable fit, when every one is a double that the
// sums of squares can take without numpy's warnings.
bool stable_fitted_values(const LeastSquares& fit, Py_ssize_t n, std::vector<double>& out) {
  if (fit.inverse || static_cast<Py_ssize_t>(fit.fitted.size()) != n) return false;
  for (double v : fit.fitted)
    if (!quiet(v)) return false;
  out = fit.fitted;
  return true;
}

// `given`: the fit est_mul_Reg_equation's own steps give for these very
// predictors and response, already made by the caller (the same steps give
// the same bits), used in place of a new one.
Fit refit(py::handle x_list, py::handle y, const LeastSquares* given = nullptr) {
  Fit fit;
  fit.n = py_len(y);
  std::vector<std::vector<double>> columns;
  // The rows are built after the fit only when the fit is this module's own,
  // which neither changes the predictors nor rebinds `create_row`.
  const bool own_fit = fit.n > 0 && is_own(PEL_GLOBAL("est_mul_Reg_equation"), est_mul_Reg_equation);
  const bool plain_rows = own_fit && predictor_values(x_list, fit.n, columns);
  py::list X;
  if (plain_rows) {
    // the pairing design_rows checks, with its messages
    require_predictors_paired(x_list, y);
  } else {
    X = design_rows(x_list, y);
  }
  py::object beta;
  if (own_fit) {
    // est_mul_Reg_equation's own steps. Where its answer is the stable
    // solution, the fitted values are the factorization's: the coefficients
    // times raw columns (powers of years, say) cannot hold the fit.
    LeastSquares made;
    if (!given) {
      py::object design = design_matrix(x_list, y);
      py::object response = response_array(y);
      made = fit_design(design, response);
    }
    const LeastSquares& ls = given ? *given : made;
    if (stable_fitted_values(ls, fit.n, fit.values)) {
      fit.fast = true;
      return fit;
    }
    beta = ls.beta;
  } else {
    beta = PEL_GLOBAL("est_mul_Reg_equation")(x_list, y);
  }
  std::vector<double> coefficients_as_doubles;
  if (plain_rows && float64_values(beta, coefficients_as_doubles) &&
      fitted_values(columns, coefficients_as_doubles, fit.n, fit.values)) {
    fit.fast = true;
    return fit;
  }
  if (plain_rows) X = design_rows(x_list, y);
  Py_ssize_t terms = py_len(beta);
  // Subscripting a numpy array, a list or a tuple gives the same value every
  // time: its coefficients are read once, not once per row.
  std::vector<py::object> coefficients;
  py::object ndarray = PEL_GLOBAL_ATTR("np", "ndarray");
  const bool plain = PyList_CheckExact(beta.ptr()) || PyTuple_CheckExact(beta.ptr()) ||
                     Py_TYPE(beta.ptr()) == reinterpret_cast<PyTypeObject*>(ndarray.ptr());
  if (plain)
    for (Py_ssize_t j = 0; j < terms; ++j) coefficients.push_back(item(beta, j));
  for (Py_ssize_t i = 0; i < fit.n; ++i) {
    poll_signals();
    py::object row = item(X, i);
    py::object s = py_int(0);
    for (Py_ssize_t j = 0; j < terms; ++j) {
      py::object b = plain ? coefficients[static_cast<std::size_t>(j)] : item(beta, j);
      s = add(s, mul(b, item(row, j)));
    }
    fit.y_pred.append(s);
  }
  return fit;
}

// sum((v - Mean(y)) ** 2 for v in values)
py::object squares_about_mean(py::handle values, py::handle y) {
  auto mean = PEL_OWN_ONCE("Mean");
  py::object total = py_int(0);
  py::object it = steal(PyObject_GetIter(values.ptr()));
  while (PyObject* next = PyIter_Next(it.ptr())) {
    py::object v = py::reinterpret_steal<py::object>(next);
    poll_signals();
    total = add(total, pow(sub(v, mean(y)), two()));
  }
  if (PyErr_Occurred()) rethrow();
  return total;
}

// The same sum over fitted values held as doubles, when this module's own
// `Mean` gives a float; None where the objects are needed.
py::object squares_about_mean(const Fit& fit, py::handle y) {
  py::object fn = PEL_GLOBAL("Mean");
  if (!is_own_named(fn, "Mean")) return py::none();
  py::object mean_object = fn(y);
  const NumpyTypes& numpy = numpy_types();
  if (!PyFloat_CheckExact(mean_object.ptr()) && Py_TYPE(mean_object.ptr()) != numpy.float64)
    return py::none();
  const double mean = PyFloat_AS_DOUBLE(mean_object.ptr());
  double total = 0, square = 0;
  for (double v : fit.values) {
    poll_signals();
    const double d = v - mean;
    if (!quiet(d) || !quiet_square(d, square)) return py::none();
    total += square;
    if (!quiet(total)) return py::none();
  }
  return float64_of(total);
}

py::object SSR(py::handle x_list, py::handle y, const LeastSquares* given = nullptr) {
  Fit fit = refit(x_list, y, given);
  if (fit.fast) {
    py::object total = squares_about_mean(fit, y);
    if (!total.is_none()) return total;
    materialize(fit);
  }
  return squares_about_mean(fit.y_pred, y);
}

py::object SSE(py::handle x_list, py::handle y, const LeastSquares* given = nullptr) {
  Fit fit = refit(x_list, y, given);
  if (fit.fast) {
    std::vector<double> observed;
    bool fast = sequence_values(y, observed) && static_cast<Py_ssize_t>(observed.size()) == fit.n;
    double total = 0, square = 0;
    for (Py_ssize_t i = 0; fast && i < fit.n; ++i) {
      poll_signals();
      const double d = observed[static_cast<std::size_t>(i)] - fit.values[static_cast<std::size_t>(i)];
      fast = quiet(d) && quiet_square(d, square);
      total += square;
      fast = fast && quiet(total);
    }
    if (fast) return float64_of(total);
    materialize(fit);
  }
  py::object total = py_int(0);
  for (Py_ssize_t i = 0; i < fit.n; ++i) {
    poll_signals();
    py::object yi = item(y, i);
    total = add(total, pow(sub(yi, item(fit.y_pred, i)), two()));
  }
  return total;
}

// len(y) - len(x_list) - 1
py::object error_dof(py::handle x_list, py::handle y) {
  Py_ssize_t n = py_len(y);
  return py_int(n - py_len(x_list) - 1);
}

// Y_i_SST of a sample of finite floats or ints of at most 53 bits, when
// `Mean` is this module's own: the loop's float operations replayed on the
// doubles, the squares added one by one to int 0 as the loop adds them.
// None where a square would leave the range the interpreter answers in.
py::object total_squares(const Sample& y, py::handle given) {
  py::object fn = PEL_GLOBAL("Mean");
  if (!is_own_named(fn, "Mean")) return py::none();
  py::object mean_object = fn(given);
  if (!PyFloat_CheckExact(mean_object.ptr())) return py::none();
  const double mean = PyFloat_AS_DOUBLE(mean_object.ptr());
  double total = 0, square = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    if ((i & 0xFFFF) == 0) check_signals();
    if (!float_square(y.values[i] - mean, square)) return py::none();
    total += square;
  }
  return py_float(total);
}

// Given arrays and Series as they are: a sample of plain numbers is read
// once into doubles, anything else as the list of its values.
py::object Y_i_SST(const Args& a) {
  Sample sample;
  if (read_sample(a[0], sample, /*sums=*/false)) {
    py::object total = total_squares(sample, a[0]);
    if (!total.is_none()) return total;
  }
  py::object y = listed(a[0]);
  return squares_about_mean(y, y);
}
py::object Y_i_SSR(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  return SSR(data.x_list, data.y);
}
py::object Y_i_MSR(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  py::object ssr = SSR(data.x_list, data.y);
  return true_div(ssr, len_of(data.x_list));
}
py::object Y_i_SSE(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  return SSE(data.x_list, data.y);
}
py::object Y_i_MSE(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  py::object sse = SSE(data.x_list, data.y);
  return true_div(sse, error_dof(data.x_list, data.y));
}

// Whether the functions a test looks up by name are this module's own,
// rows and fit included: each would then fit the same design to the same
// response again, with the same bits, and the test fits it once. Every
// function called with these lists reads them as they are at that moment,
// and no Python code runs between the calls but signal handlers.
bool fits_once(std::initializer_list<const char*> names) {
  if (!is_own(PEL_GLOBAL("create_row"), create_row)) return false;
  if (!is_own(PEL_GLOBAL("est_mul_Reg_equation"), est_mul_Reg_equation)) return false;
  for (const char* name : names)
    if (!own_by_name(name)) return false;
  return true;
}

// The fit est_mul_Reg_equation makes of y on x_list.
LeastSquares fit_of(py::handle x_list, py::handle y) {
  py::object X = design_matrix(x_list, y);
  py::object Y = response_array(y);
  return fit_design(X, Y);
}

// Y_i_MSE(x_list, y) of the fit already made.
py::object mean_square_error(py::handle x_list, py::handle y, const LeastSquares& fit) {
  py::object sse = SSE(x_list, y, &fit);
  return true_div(sse, error_dof(x_list, y));
}

py::object MSR_over_MSE(py::handle x_list, py::handle y) {
  if (fits_once({"Y_i_MSR", "Y_i_MSE"})) {
    LeastSquares fit = fit_of(x_list, y);
    py::object ssr = SSR(x_list, y, &fit);
    py::object msr = true_div(ssr, len_of(x_list));
    py::object mse = mean_square_error(x_list, y, fit);
    require_varying_response(y);
    return true_div(msr, mse);
  }
  py::object msr = PEL_GLOBAL("Y_i_MSR")(x_list, y);
  py::object mse = PEL_GLOBAL("Y_i_MSE")(x_list, y);
  require_varying_response(y);
  return true_div(msr, mse);
}

py::object multiple_linear_F(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  return MSR_over_MSE(data.x_list, data.y);
}

py::object multiple_linear_AOVtbl(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  return multiple_regression_table(data.x_list, data.y);
}

// --- tests ------------------------------------------------------------------------

// se(b_j) = math.sqrt(Y_i_MSE * [(X^T X)^-1]_jj), with its own design matrix
// and the (X^T X)^-1 of the same fit as est_mul_Reg_equation: the explicit
// inverse, or, where the stable solution is the answer, the square root of
// the diagonal from its factorization (math.sqrt(Y_i_MSE) times it, so that
// no product leaves the range of a double).
// `given`: that fit, already made, and Y_i_MSE this module's own.
py::object standard_error_j(py::handle j, py::handle x_list, py::handle y,
                            const LeastSquares* given = nullptr) {
  LeastSquares made;
  if (!given) made = fit_of(x_list, y);
  const LeastSquares& fit = given ? *given : made;
  py::object mse = given ? mean_square_error(x_list, y, fit) : PEL_GLOBAL("Y_i_MSE")(x_list, y);
  if (fit.inverse) {
    py::object var_beta_j = mul(mse, item2(fit.inverse, j, j));
    return sqrt_of(var_beta_j);
  }
  py::object root = to_float(subscript(fit.root_diagonal, j));
  return mul(sqrt_of(mse), root);
}

// b_j / se(b_j); the coefficient is fetched first, so a bad index fails
// before any other work.
py::object t_statistic_j(py::handle j, py::handle x_list, py::handle y) {
  if (fits_once({"Y_i_MSE"})) {
    LeastSquares fit = fit_of(x_list, y);
    py::object b = subscript(fit.beta, j);
    py::object se = standard_error_j(j, x_list, y, &fit);
    require_varying_response(y);
    return true_div(b, se);
  }
  py::object b = subscript(PEL_GLOBAL("est_mul_Reg_equation")(x_list, y), j);
  py::object se = standard_error_j(j, x_list, y);
  require_varying_response(y);
  return true_div(b, se);
}

enum class Statistic { F, t };

struct Member {
  const char* name;
  const char* signature;
  Statistic statistic;
  Method method;
  const char* stat_line;
};

constexpr Member kMembers[] = {
    {"Beta_i_F_Rcr", "a, x_list, y", Statistic::F, Method::cr, "검정통계량 : %g"},
    {"Beta_i_F_Rp", "a, x_list, y", Statistic::F, Method::p, "검정통계량 : %g"},
    {"Beta_j_T_Tscr", "a, j, x_list, y", Statistic::t, Method::cr, "검정통계량: %g"},
    {"Beta_j_T_Tsp", "a, j, x_list, y", Statistic::t, Method::p, "검정통계량 : %g"},
};

constexpr RegionStyle kUpperPercent{Origin::zero, Fill::percent_g, Fill::percent_g};


// F test of the model (F = MSR / MSE on k and n - k - 1 degrees of freedom,
// upper tail) or two-sided t test of coefficient j (n - k - 1 degrees of
// freedom). p-values are exact tail areas, evaluated once.
py::object run_test(const Member& m, const Args& a) {
  const bool F = m.statistic == Statistic::F;
  // The level and the index as a function handed lists gets them.
  py::object level = listed(a[0]);
  py::object index = F ? py::object() : listed(a[1]);
  RegressionData data = regression_data(F ? a[1] : a[2], F ? a[2] : a[3]);
  py::handle x_list = data.x_list, y = data.y;
  py::object table;
  if (m.method == Method::cr)
    table = F ? load_stat_table(percent(Fa_csv, level), Encoding::default_) : load_stat_table(T_csv);
  py::object stat = F ? MSR_over_MSE(x_list, y) : t_statistic_j(index, x_list, y);
  Report report;
  report.percent(m.stat_line, stat);
  Py_ssize_t k = py_len(x_list);
  Py_ssize_t w = py_len(y) - k - 1;
  if (F)
    report.percent_tuple("두 자유도 : %g, %g", py::make_tuple(py_int(k), py_int(w)));
  else
    report.args("자유도 :", py_int(w));

  if (m.method == Method::cr) {
    if (F) {
      py::object cr = f_table_lookup(table, py_int(k), py_int(w));
      report_region(report, Tail::upper, py::handle(), cr, kUpperPercent);
      return verdict(in_region(Tail::upper, stat, py::handle(), cr));
    }
    py::object cr = t_table_lookup(table, true_div(level, two()), py_int(w));
    py::object lower = neg(cr);
    report_region(report, Tail::two_sided, lower, cr, kSymmetricFormat);
    return verdict(in_region(Tail::two_sided, stat, lower, cr));
  }

  if (F) {
    return verdict(report_rounded_f_p_decision(report, stat, py_int(k), py_int(w), level));
  }
  return verdict(report_p_decision(report, Tail::two_sided, t_areas(stat, py_int(w)), level));
}

// --- R² and residuals --------------------------------------------------------------

// R² of a response so small that the squares of its deviations underflow
// (values near 1e-300): SSR / SST with every deviation first divided by the
// power of two nearest above the response's largest magnitude, which is
// exact and leaves the quotient unchanged, as the factorization scales its
// columns. None where the fitted values or the response are not plain doubles.
py::object scaled_r_squared(py::handle x_list, py::handle y) {
  py::object mean_fn = PEL_GLOBAL("Mean");
  if (!is_own_named(mean_fn, "Mean")) return py::none();
  Fit fit = refit(x_list, y);
  std::vector<double> observed;
  if (!fit.fast || !sequence_values(y, observed) || static_cast<Py_ssize_t>(observed.size()) != fit.n)
    return py::none();
  py::object mean_object = mean_fn(y);
  if (!PyFloat_Check(mean_object.ptr())) return py::none();
  const double mean = PyFloat_AS_DOUBLE(mean_object.ptr());
  double largest = 0;
  for (double v : observed) largest = std::max(largest, std::fabs(v));
  int exponent = 0;
  std::frexp(largest, &exponent);
  double ssr = 0, sst = 0;
  for (Py_ssize_t i = 0; i < fit.n; ++i) {
    const double r = std::ldexp(fit.values[static_cast<std::size_t>(i)] - mean, -exponent);
    const double t = std::ldexp(observed[static_cast<std::size_t>(i)] - mean, -exponent);
    ssr += r * r;
    sst += t * t;
  }
  require_varying_response(y);
  if (sst == 0) raise(PyExc_ZeroDivisionError, "float division by zero");
  return float64_of(std::min(1.0, ssr / sst));
}

py::object iCodeR2(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  py::handle x_list = data.x_list, y = data.y;
  py::object ssr = PEL_GLOBAL("Y_i_SSR")(x_list, y);
  py::object sst = PEL_GLOBAL("Y_i_SST")(y);
  // Below 2^-969 the total sum has lost digits to numbers too small for a
  // double's full precision (or vanished): the module's own sums are formed
  // again in scaled units.
  if (is_own(PEL_GLOBAL("Y_i_SSR"), Y_i_SSR) && is_own(PEL_GLOBAL("Y_i_SST"), Y_i_SST) &&
      (PyFloat_Check(sst.ptr()) || PyLong_Check(sst.ptr()))) {
    const double total = PyFloat_Check(sst.ptr()) ? PyFloat_AS_DOUBLE(sst.ptr()) : PyLong_AsDouble(sst.ptr());
    if (PyErr_Occurred()) PyErr_Clear();
    if (std::fabs(total) < std::ldexp(DBL_MIN, 53)) {
      py::object R2 = scaled_r_squared(x_list, y);
      if (!R2.is_none()) return judge_r_squared(R2);
    }
  }
  return judge_r_squared(r_squared(ssr, sst, y));
}

// y - X @ beta as a list of Python floats; where the fit is this module's
// own and its answer the stable solution, the factorization's residuals,
// which hold what X @ beta of large raw columns would round away.
py::object cal_residuals(const Args& a) {
  RegressionData data = regression_data(a[0], a[1]);
  py::handle x_list = data.x_list;
  py::object X = design_matrix(x_list, data.y);
  py::object y = np_array(data.y);
  if (is_own(PEL_GLOBAL("est_mul_Reg_equation"), est_mul_Reg_equation)) {
    py::object response = response_array(y);
    LeastSquares fit = fit_design(design_matrix(x_list, y), response);
    if (!fit.inverse && static_cast<Py_ssize_t>(fit.residuals.size()) == py_len(y)) {
      py::list out;
      for (double r : fit.residuals) out.append(py_float(r));
      return out;
    }
    py::object y_pred = np_dot(X, fit.beta);
    return sub(y, y_pred).attr(PEL_ID("tolist"))();
  }
  py::object beta = PEL_GLOBAL("est_mul_Reg_equation")(x_list, y);
  py::object y_pred = np_dot(X, beta);
  return sub(y, y_pred).attr(PEL_ID("tolist"))();
}

}  // namespace

Rows multiple_regression_rows() {
  Rows rows = {
      reading_arrays(def("multiple_linear_Reg_model", "x, y, B", multiple_linear_Reg_model)),
      reading_arrays(def("multiple_linear_Reg_equation", "x, y, B", multiple_linear_Reg_equation)),
      def("create_row", "i, x_list", create_row),
      // These read arrays and Series themselves (regression_data).
      reading_arrays(def("est_mul_Reg_equation", "x_list, y", est_mul_Reg_equation)),
      reading_arrays(def("Y_i_SST", "y", Y_i_SST)),
      reading_arrays(def("Y_i_SSR", "x_list, y", Y_i_SSR)),
      reading_arrays(def("Y_i_MSR", "x_list, y", Y_i_MSR)),
      reading_arrays(def("Y_i_SSE", "x_list, y", Y_i_SSE)),
      reading_arrays(def("Y_i_MSE", "x_list, y", Y_i_MSE)),
      reading_arrays(def("multiple_linear_F", "x_list, y", multiple_linear_F)),
      reading_arrays(def("multiple_linear_AOVtbl", "x_list, y", multiple_linear_AOVtbl)),
  };
  Rows tests = member_rows<kMembers, run_test>();
  for (Row& row : tests) row = reading_arrays(row);
  rows.insert(rows.end(), tests.begin(), tests.end());
  rows.push_back(reading_arrays(def("iCodeR2", "x_list, y", iCodeR2)));
  rows.push_back(reading_arrays(def("cal_residuals", "x_list, y", cal_residuals)));
  return rows;
}

}  // namespace pel
