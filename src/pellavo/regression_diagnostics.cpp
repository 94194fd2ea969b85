// Diagnostics of a multiple regression and a first look at several variables:
// residual plots per predictor, variance inflation factors, and scatter plots
// of every pair of lists.
#include "drawing.hpp"
#include "families.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace pel {

namespace {

// --- residual plots -----------------------------------------------------------------

// One figure per predictor: the residuals of the fit on all predictors against
// that predictor's values, with the zero line; every figure has x_label.
py::object m_plot_residuals(const Args& a) {
  py::handle x_list = a[0], y = a[1], x_label = a[2];
  py::object residuals = PEL_GLOBAL("cal_residuals")(x_list, y);
  py::object it = steal(PyObject_GetIter(x_list.ptr()));
  while (PyObject* next = PyIter_Next(it.ptr())) {
    py::object x = held_list(py::reinterpret_steal<py::object>(next));
    PEL_GLOBAL_ATTR("plt", "figure")(py::arg("figsize") = py::make_tuple(6, 4));
    PEL_GLOBAL_ATTR("plt", "scatter")(x, residuals, py::arg("marker") = "o",
                                      py::arg("color") = "blue", py::arg("s") = 10);
    PEL_GLOBAL_ATTR("plt", "axhline")(py::arg("y") = 0, py::arg("color") = "red",
                                      py::arg("linestyle") = "--", py::arg("linewidth") = 0.7);
    // as it is: the label is text, which matplotlib reads through str()
    PEL_GLOBAL_ATTR("plt", "xlabel")(x_label, py::arg("fontsize") = 7);
    PEL_GLOBAL_ATTR("plt", "ylabel")("Residuals", py::arg("fontsize") = 7);
    PEL_GLOBAL_ATTR("plt", "xticks")(py::arg("fontsize") = 7);
    PEL_GLOBAL_ATTR("plt", "yticks")(py::arg("fontsize") = 7);
    PEL_GLOBAL_ATTR("plt", "show")();
  }
  if (PyErr_Occurred()) rethrow();
  return py::none();
}

// --- variance inflation -------------------------------------------------------------

py::object np_fn(PyObject* name) { return global_attr(PEL_ID("np"), name); }

struct Column {
  py::object values;
  py::object mean;  // np.mean(values)
  py::object sst;   // np.sum((values - mean) ** 2)
  bool constant;    // no variation: every value the same
};

// The factor of every column: 1 / (1 - R²) of the regression of the column on
// all the others, with an intercept. A column without variation has an
// infinite factor and is left out of the other columns' regressions (beside
// the intercept it would make them singular). The regression goes through
// the prelude's least_squares, which calls the module's `inv` (looked up at
// call time) on Z^T Z where the textbook answer may be kept, and whose
// factorization gives 1 - R² directly; other columns that depend on one
// another are projected onto. A column that the others reproduce within
// rounding (by the cut that refuses a singular design) has an infinite
// factor, the same on every machine. A factor is never below 1.
py::object calculate_vif(const Args& a) {
  py::object X = a[0].attr(PEL_ID("to_numpy"))();
  auto [n_obj, k_obj] = unpack2(X.attr(PEL_ID("shape")));
  Py_ssize_t k = PyNumber_AsSsize_t(k_obj.ptr(), PyExc_OverflowError);
  if (k == -1 && PyErr_Occurred()) rethrow();
  // Integer, boolean and Python-number data become float64 before the products.
  X = float64_array(X);
  require_real(X, "df");
  py::object two = py_int(2);

  std::vector<Column> columns;
  for (Py_ssize_t i = 0; i < k; ++i) {
    check_signals();  // numpy works through a whole column at each step
    Column c;
    c.values = column_at(X, i);
    c.mean = np_fn(PEL_ID("mean"))(c.values);
    c.sst = np_fn(PEL_ID("sum"))(pow(sub(c.values, c.mean), two));
    c.constant = compare_bool(c.sst, py_int(0), Py_EQ);
    if (!c.constant && py_len(c.values) > 0) {
      py::object same = compare(c.values, item(c.values, 0), Py_EQ);
      c.constant = truth(np_fn(PEL_ID("all"))(same));
    }
    columns.push_back(std::move(c));
  }

  py::list factors;
  py::object inf = py_float(std::numeric_limits<double>::infinity());
  for (Py_ssize_t i = 0; i < k; ++i) {
    check_signals();  // one regression on all the other columns per step
    const Column& c = columns[i];
    if (c.constant) {
      factors.append(inf);
      continue;
    }
    py::list dropped;
    for (Py_ssize_t j = 0; j < k; ++j)
      if (j == i || columns[j].constant) dropped.append(py_int(j));
    py::object Z = np_fn(PEL_ID("delete"))(X, dropped, py::arg("axis") = 1);
    Z = np_fn(PEL_ID("insert"))(Z, 0, 1, py::arg("axis") = 1);
    LeastSquares fit = least_squares(Z, c.values, Dependent::project, [&] {
      py::object Zt = Z.attr(PEL_ID("T"));
      py::object inverse = PEL_GLOBAL("inv")(matmul(Zt, Z));
      py::object b = matmul(matmul(inverse, Zt), c.values);
      return ExplicitInverse{inverse, b};
    });
    // The factor from the factorization: +inf where the column lies in the
    // span of the others by the rank's own cut (the design holding it and
    // them is singular), else 1 / (1 - R²) with 1 - R² its residual sum of
    // squares over its own, never formed as 1 less a rounded R².
    if (fit.in_span) {
      factors.append(inf);
    } else {
      double factor = std::max(1.0, 1.0 / fit.unexplained);
      factors.append(np_fn(PEL_ID("float64"))(factor));
    }
  }

  // Printed only once every factor is known.
  py::str fmt(".3f");
  py::object one = py_int(1), five = py_int(5), ten = py_int(10);
  for (Py_ssize_t i = 0; i < k; ++i) {
    py::object v = item(factors, i);
    std::string head = "Variable " + std::to_string(i) + ": VIF = ";
    if (compare_bool(v, inf, Py_EQ)) {
      pel::print(py::str(head + "inf (분산이 0인 경우로, 유의미한 독립 변수가 아닐 가능성이 높습니다.)"));
      continue;
    }
    py::object shown = steal(PyObject_Format(v.ptr(), fmt.ptr()));
    pel::print(add(py::str(head), shown));
    const char* verdict;
    if (compare_bool(v, one, Py_EQ))
      verdict = "  이 변수는 다른 변수들과 전혀 상관관계가 없습니다.";
    else if (compare_bool(one, v, Py_LT) && compare_bool(v, five, Py_LT))
      verdict = "  다중공선성이 있지만 크게 문제 되지 않는 수준입니다.";
    else if (compare_bool(five, v, Py_LE) && compare_bool(v, ten, Py_LT))
      verdict = "  다중공선성이 의심됩니다.";
    else
      verdict = "  일반적으로 심각한 다중공선성 문제로 간주됩니다.";
    pel::print(py::str(verdict));
  }
  return factors;
}

// --- pairs and scatter plots ---------------------------------------------------------

// A number as a double for the size check: `known` is false for objects that
// are not numbers; an int too large for a double counts as an infinite
// distance but not as an infinite input.
struct Bound {
  double v = 0;
  bool known = false;
  bool nonfinite_input = false;
};

Bound bound_of(py::handle o) {
  Bound b;
  if (PyLong_Check(o.ptr())) {
    b.v = PyLong_AsDouble(o.ptr());
    if (b.v == -1.0 && PyErr_Occurred()) {
      if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
      PyErr_Clear();
      int sign = PyObject_RichCompareBool(o.ptr(), py_int(0).ptr(), Py_LT);
      if (sign < 0) rethrow();
      b.v = sign ? -INFINITY : INFINITY;
    }
    b.known = true;
    return b;
  }
  b.v = PyFloat_AsDouble(o.ptr());
  if (b.v == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return b;
  }
  b.known = true;
  b.nonfinite_input = !std::isfinite(b.v);
  return b;
}

// The bytes of physical memory, as a double (no product of page counts can
// overflow it); infinite where the system does not tell.
double physical_memory() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0) return double(pages) * double(page_size);
#endif
  return INFINITY;
}

// sys.getsizeof(o): the bytes Python counts for the object, its garbage
// collector header included.
double size_of(py::handle o) {
  py::object getsizeof = steal(PyImport_ImportModule("sys")).attr(PEL_ID("getsizeof"));
  py::object bytes = getsizeof(o);
  double d = PyLong_AsDouble(bytes.ptr());
  if (d == -1.0 && PyErr_Occurred()) rethrow();
  return d;
}

// Before listing the pairs from row i (starting at column j) up to n: a NaN or
// an infinite bound that makes the rows never end is a ValueError; a list
// longer than a Python list can hold, or one that needs more than the
// machine's physical memory, is a MemoryError; all before any work. Every
// pair costs its slot in the list, its tuple and a new second number (the
// first is shared by its row), as sys.getsizeof counts them.
void check_pair_count(py::handle i_obj, py::handle j_obj, py::handle n_obj) {
  Bound i = bound_of(i_obj), j = bound_of(j_obj), n = bound_of(n_obj);
  if (!i.known || !j.known || !n.known) return;  // other objects: listed as they compare
  bool endless = (n.nonfinite_input && !(n.v < 0)) || (i.nonfinite_input && !(i.v > 0)) ||
                 (j.nonfinite_input && !(j.v > 0));
  if (endless) raise(PyExc_ValueError, "the number of pairs is not finite");
  double rows = std::max(0.0, n.v - i.v);
  double first = std::max(0.0, n.v - j.v) + 1;
  double count = first + rows * (rows + 1) / 2;
  const double limit = double(PY_SSIZE_T_MAX / Py_ssize_t(sizeof(PyObject*)));
  if (!(count <= limit)) raise(PyExc_MemoryError, "too many pairs to list");
  py::tuple pair = py::make_tuple(j_obj, n_obj);
  const double j_bytes = size_of(j_obj);
  const double number_bytes = std::max(j_bytes, size_of(n_obj));
  const double pair_bytes = double(sizeof(PyObject*)) + size_of(pair) + number_bytes;
  if (!(count * pair_bytes + rows * number_bytes <= physical_memory()))
    raise(PyExc_MemoryError, "too many pairs to list in this machine's memory");
}

// The pairs (i, j) with j < n in the row of i, starting at the given j, then
// the rows i + 1, i + 2, ... each starting at its own first element plus one,
// until i >= n: a loop with Python's comparisons and + on the given objects.
py::object recursive_combinations(const Args& a) {
  py::object i = py::reinterpret_borrow<py::object>(a[0]);
  py::object j = py::reinterpret_borrow<py::object>(a[1]);
  py::object n = py::reinterpret_borrow<py::object>(a[2]);
  py::object one = py_int(1), two = py_int(2);
  py::list pairs;
  if (!compare_bool(i, n, Py_GE)) check_pair_count(i, j, n);
  for (unsigned long step = 1;; ++step) {
    if ((step & 0xFFF) == 0 && PyErr_CheckSignals() < 0) rethrow();
    if (compare_bool(i, n, Py_GE)) break;
    if (compare_bool(j, n, Py_GE)) {
      py::object next = add(i, one);
      j = add(i, two);
      i = std::move(next);
      continue;
    }
    pairs.append(py::make_tuple(i, j));
    j = add(j, one);
  }
  return pairs;
}

// A DataFrame among the lists of scatter_plots: iterating one gives its
// column labels, and the plots name the variables by their place among the
// arguments, so its columns are for the caller to pass one by one.
void refuse_frames_as_lists(py::handle star) {
  py::object frame = PEL_GLOBAL_ATTR("pd", "DataFrame");
  py::tuple given = items_of(star);
  for (Py_ssize_t k = 0; k < PyTuple_GET_SIZE(given.ptr()); ++k) {
    int is = PyObject_IsInstance(PyTuple_GET_ITEM(given.ptr(), k), frame.ptr());
    if (is < 0) rethrow();
    if (!is) continue;
    raise_format(PyExc_TypeError,
                 "scatter_plots() takes the variables as separate lists of numbers, one "
                 "argument each, and argument %zd is a DataFrame: for the columns of a "
                 "DataFrame df write scatter_plots(*[df[c] for c in df])",
                 k + 1);
  }
}

// One scatter plot per pair of the given lists, in the order of
// recursive_combinations(0, 1, n), coloured by the pair's position. Every
// pair is plotted point by point, so the lists have one length, checked (an
// iterator read into a list first) before any figure is opened, and so are
// their values.
py::object scatter_plots(const Args& a) {
  refuse_frames_as_lists(a.star());
  // A list is plotted from a new list of its items: numpy reads a list
  // through its items while it converts them, and an item's __float__ may
  // empty it.
  py::tuple samples = sized_all(a.star());
  py::list held;
  for (py::handle sample : samples)
    held.append(held_list(sample));
  py::tuple lists = steal(PyList_AsTuple(held.ptr()));
  for (Py_ssize_t k = 1; k < PyTuple_GET_SIZE(lists.ptr()); ++k)
    require_paired(PyTuple_GET_ITEM(lists.ptr(), 0), PyTuple_GET_ITEM(lists.ptr(), k), "List 1",
                   "List " + std::to_string(k + 1));
  // Each list is plotted as given, on one axis or the other: numbers, texts
  // or dates, of one kind throughout. A single list is drawn nowhere.
  if (PyTuple_GET_SIZE(lists.ptr()) > 1)
    for (Py_ssize_t k = 0; k < PyTuple_GET_SIZE(lists.ptr()); ++k)
      require_drawable("scatter_plots", PyTuple_GET_ITEM(lists.ptr(), k),
                       "args[" + std::to_string(k) + "] (List " + std::to_string(k + 1) + ")",
                       Reader::pyplot, Axis::as_given);
  py::list colors;
  for (const char* c : {"red", "green", "blue", "orange", "purple", "brown", "pink", "gray",
                        "cyan", "magenta"})
    colors.append(py::str(c));
  py::object pairs = PEL_GLOBAL("recursive_combinations")(py_int(0), py_int(1), len_of(lists));
  py::object it = steal(PyObject_GetIter(pairs.ptr()));
  py::object one = py_int(1);
  py::str list_text("List ");
  Py_ssize_t position = 0;
  while (PyObject* next = PyIter_Next(it.ptr())) {
    py::object pair = py::reinterpret_steal<py::object>(next);
    auto [first, second] = unpack2(pair);
    py::object color = item(colors, position++ % py_len(colors));
    PEL_GLOBAL_ATTR("plt", "figure")(py::arg("figsize") = py::make_tuple(6, 4));
    py::object scatter = PEL_GLOBAL_ATTR("plt", "scatter");
    py::object xs = subscript(lists, first);
    scatter(xs, subscript(lists, second), py::arg("color") = color, py::arg("s") = 10);
    // the labels after the plot, each before its own call
    py::str first_name = py::str(add(list_text, py::str(add(first, one))));
    PEL_GLOBAL_ATTR("plt", "xlabel")(first_name, py::arg("fontsize") = 10);
    py::str second_name = py::str(add(list_text, py::str(add(second, one))));
    PEL_GLOBAL_ATTR("plt", "ylabel")(second_name, py::arg("fontsize") = 10);
    PEL_GLOBAL_ATTR("plt", "title")(add(add(first_name, py::str(" vs ")), second_name),
                                    py::arg("fontsize") = 12);
    PEL_GLOBAL_ATTR("plt", "grid")(true);
    PEL_GLOBAL_ATTR("plt", "axhline")(py::arg("y") = 0, py::arg("color") = "gray",
                                      py::arg("linestyle") = "--", py::arg("linewidth") = 0.7);
    PEL_GLOBAL_ATTR("plt", "axvline")(py::arg("x") = 0, py::arg("color") = "gray",
                                      py::arg("linestyle") = "--", py::arg("linewidth") = 0.7);
    PEL_GLOBAL_ATTR("plt", "show")();
  }
  if (PyErr_Occurred()) rethrow();
  return py::none();
}

}  // namespace

Rows regression_diagnostics_rows() {
  return {
      def("m_plot_residuals", "x_list, y, x_label", m_plot_residuals),
      reading_arrays(def("calculate_vif", "df", calculate_vif)),
      def("recursive_combinations", "i, j, n", recursive_combinations),
      def("scatter_plots", "*args", scatter_plots),
  };
}

}  // namespace pel
