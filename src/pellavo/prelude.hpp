// What every family of functions includes first: the Python and pybind11
// headers, the row type a family declares its functions with, module-global
// lookup, the builtins resolved at load, and small Python-semantics helpers.
//
// Order of evaluation. A body runs its Python operations in Python's order:
// the left operand first, arguments from left to right, statements in turn,
// so that a bad argument gets the error of the first step that fails, after
// exactly the lines printed before it. C++ leaves the order of a call's
// arguments open (GCC evaluates them right to left), and so the operands of
// +, -, <, ==, ...; hence two operations that can call Python are never two
// arguments of one C++ call, nor two operands of one operator. The first is
// named on a line of its own, then the second is written in place:
//
//     py::object mi = mean(subscript(A, i));                // not
//     py::object d = sub(mi, mean(subscript(A, j)));        // sub(mean(..), mean(..))
//
// The elements of a braced initializer list are evaluated in order, so
// list_of({f(x), g(y)}) needs no names. tools/call_order.py checks the rule
// in the test suite; an exception where both orders give the same result is
// marked on its line, or the line above, with `// any order: <why>`.
//
// Lifetimes. Python code can run at many steps of a body: a column's
// __len__, __iter__ or __getitem__, an element's __float__, __eq__, __lt__ or
// __hash__, any attribute read, and a signal check (poll_signals,
// check_signals), which runs the signal handlers. That code can change the
// caller's objects: empty a list, grow it, drop the table that holds a
// column. So no borrowed pointer, size, item pointer or buffer view of a
// caller's object survives such a step: take a strong reference or a copy
// first (items_of below holds the items of a list in a tuple of our own), or
// read the size and items again after the step; pybind11's range-for over a
// py::list walks the list's own item array, so a caller's list is walked
// through its iterator or a snapshot. Containers the body made itself and
// hands to no other code may be read through borrowed items.
// Every buffer view and every allocation the C API hands over is given back
// by a Release guard, on every way out, an exception from a signal check
// included. The arguments are never written into: a changed value goes into a
// new container (a slice of a whole tuple is the tuple itself, not a copy).
// tools/call_order.py checks the parts of this rule that can be read from the
// source.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace pel {

// ---------------------------------------------------------------------------
// Bound arguments of one call: the named parameters in declaration order, and
// the tuple of extra positional arguments for a function with a star
// parameter. All handles are borrowed for the duration of the call.
// The arguments are those the body reads (data_arguments.hpp); given(i) is
// the object the caller passed for parameter i.
class Args {
 public:
  Args(PyObject* const* slots, std::size_t count, PyObject* star,
       PyObject* const* given = nullptr)
      : slots_(slots), given_(given ? given : slots), count_(count), star_(star) {}

  py::handle operator[](std::size_t i) const;
  py::handle given(std::size_t i) const;
  std::size_t size() const { return count_; }
  // The star tuple; an empty tuple for a function without one.
  py::tuple star() const;

 private:
  PyObject* const* slots_;
  PyObject* const* given_;
  std::size_t count_;
  PyObject* star_;
};

using Body = py::object (*)(const Args&);
using Statement = void (*)();

// One step of the module body: either a function definition or a module-level
// statement run at its place in the binding order.
struct Row {
  enum class Kind { Function, Statement };
  Kind kind;
  const char* name;       // function name, or a short label for a statement
  const char* signature;  // parameters in Python syntax: "x", "a, *A", "A=[], B=[]"
  Body body;
  Statement statement;
  const char* doc;
  // The body gets one-dimensional numpy arrays and pandas Series as they are
  // given: it reads them itself, as the same values in a list (samples.hpp),
  // or its definition computes on them with numpy and pandas (the two-way
  // layouts, coefficient vectors). Every other body is handed such data as
  // the list of its values (data_arguments.hpp).
  bool reads_arrays = false;
};

// A function row. The signature lists the parameters as they would be written
// in a Python def; defaults may be [], None, True, False, an int or a quoted
// string, and a fresh object is made for each default when the row is bound.
inline Row def(const char* name, const char* signature, Body body,
               const char* doc = nullptr) {
  return Row{Row::Kind::Function, name, signature, body, nullptr, doc};
}

// The row of a body that gets arrays and Series as they are given.
inline Row reading_arrays(Row row) {
  row.reads_arrays = true;
  return row;
}

inline Row statement(const char* label, Statement run) {
  return Row{Row::Kind::Statement, label, nullptr, nullptr, run, nullptr};
}

using Rows = std::vector<Row>;

// ---------------------------------------------------------------------------
// Errors.

// Raise a Python exception from inside a body: set it, then unwind.
[[noreturn]] void raise(PyObject* type, const char* message);
[[noreturn]] void raise_format(PyObject* type, const char* format, ...);
// Unwind with the Python exception already set.
[[noreturn]] inline void rethrow() { throw py::error_already_set(); }

// Signals (Ctrl-C) during a long loop of our own, which runs no Python code of
// its own accord: check_signals() runs the pending signal handlers now and
// unwinds with what they raise (KeyboardInterrupt); poll_signals(), called
// once per pass, does so every 1024 passes counted across all loops, cheap
// enough for a pass of a few operations. A loop whose every pass is long
// calls check_signals().
//
// What a handler raised unwinds as SignalRaised, the exception left set as
// it is, for run_body to hand on. py::error_already_set would fetch it, and
// on the way probe it for __notes__ with a name string made afresh, which
// the interpreter's type cache then keeps: thousands of Ctrl-Cs would leave
// that many strings behind.
struct SignalRaised {};
inline void check_signals() {
  if (PyErr_CheckSignals() < 0) throw SignalRaised{};
}
inline void poll_signals() {
  static unsigned passes = 0;
  if ((++passes & 0x3FF) == 0) check_signals();
}

// Steal a new reference from a C API call, unwinding on NULL.
inline py::object steal(PyObject* o) {
  if (!o) rethrow();
  return py::reinterpret_steal<py::object>(o);
}

// Gives back what a scope took from the C API, on every way out, an exception
// included: a buffer view, memory to free.
//
//     Py_buffer view;
//     if (PyObject_GetBuffer(obj, &view, flags) < 0) rethrow();
//     Release release([&] { PyBuffer_Release(&view); });
template <typename F>
class Release {
 public:
  explicit Release(F give_back) : give_back_(std::move(give_back)) {}
  ~Release() { give_back_(); }
  Release(const Release&) = delete;
  Release& operator=(const Release&) = delete;

 private:
  F give_back_;
};

// The items of a list or tuple held in a tuple of our own, with strong
// references: a snapshot that Python code run later cannot change or free.
// A tuple is its own snapshot; any other iterable is read through its
// iterator.
inline py::tuple items_of(py::handle sequence) {
  return py::reinterpret_steal<py::tuple>(steal(PySequence_Tuple(sequence.ptr())).release());
}

// ---------------------------------------------------------------------------
// Names.

// An interned Python string made once per call site.
#define PEL_ID(text)                                                   \
  ([]() -> PyObject* {                                                  \
    static PyObject* id_ = PyUnicode_InternFromString(text);            \
    if (!id_) ::pel::rethrow();                                         \
    return id_;                                                         \
  }())

// Module-level name lookup at the moment of use: the module dictionary, then
// the builtins, else NameError.
py::object global(PyObject* name);
#define PEL_GLOBAL(text) ::pel::global(PEL_ID(text))

// The eleven builtins resolved once during the load.
enum class Builtin {
  sum, map, max, filter, range, enumerate, print, zip, round, min, input, count_
};
py::handle builtin(Builtin which);

// The symbol every symbolic integration of the module runs in.
py::handle integration_symbol();

// True when obj is one of this module's functions running `body`.
bool is_own(py::handle obj, Body body);
// True when obj is one of this module's functions defined under `name` (any
// of its bindings: a name bound more than once keeps one behaviour).
bool is_own_named(py::handle obj, const char* name);

// Module-level `global_name.attr`, both names interned, the global looked up
// now: PEL_GLOBAL_ATTR("pd", "DataFrame"), PEL_GLOBAL_ATTR("plt", "show").
#define PEL_GLOBAL_ATTR(global_name, attr_name) \
  ::pel::global_attr(PEL_ID(global_name), PEL_ID(attr_name))
py::object global_attr(PyObject* global_name, PyObject* attr_name);

// Set the Python exception for the C++ exception being handled (call from a
// catch block): a pending Python error is restored, pybind11's builtin
// exceptions map to theirs; any other C++ exception leaves a Python error
// already set as it is, else bad_alloc becomes MemoryError and anything else
// SystemError. Never throws.
void translate_current_exception() noexcept;

// ---------------------------------------------------------------------------
// Python semantics.

// The builtin sum, with one argument (start value int 0).
inline py::object py_sum(py::handle iterable) {
  return builtin(Builtin::sum)(iterable);
}

// print(*args) through the builtin resolved at load, a pandas DataFrame or
// Series among the arguments printed whole (glue.cpp).
void print_args(const py::tuple& args);
template <typename... A>
inline void print(A&&... args) {
  print_args(py::make_tuple(std::forward<A>(args)...));
}

// len() as a Python int-sized count; raises what len() raises.
inline Py_ssize_t py_len(py::handle o) {
  Py_ssize_t n = PyObject_Size(o.ptr());
  if (n < 0) rethrow();
  return n;
}

inline py::object true_div(py::handle a, py::handle b) {
  return steal(PyNumber_TrueDivide(a.ptr(), b.ptr()));
}
// a / b, where a division by zero is told by `explain`, which raises a
// ZeroDivisionError naming its cause; any other error passes as it is.
template <class Explain>
py::object true_div_explained(py::handle a, py::handle b, Explain&& explain) {
  PyObject* r = PyNumber_TrueDivide(a.ptr(), b.ptr());
  if (r) return py::reinterpret_steal<py::object>(r);
  if (!PyErr_ExceptionMatches(PyExc_ZeroDivisionError)) rethrow();
  PyErr_Clear();
  explain();
  rethrow();
}
inline py::object pow(py::handle a, py::handle b) {
  return steal(PyNumber_Power(a.ptr(), b.ptr(), Py_None));
}
inline py::object sub(py::handle a, py::handle b) {
  return steal(PyNumber_Subtract(a.ptr(), b.ptr()));
}
inline py::object add(py::handle a, py::handle b) {
  return steal(PyNumber_Add(a.ptr(), b.ptr()));
}
inline py::object mul(py::handle a, py::handle b) {
  return steal(PyNumber_Multiply(a.ptr(), b.ptr()));
}
inline py::object neg(py::handle a) { return steal(PyNumber_Negative(a.ptr())); }
inline py::object abs_of(py::handle a) { return steal(PyNumber_Absolute(a.ptr())); }
inline py::object to_float(py::handle a) { return steal(PyNumber_Float(a.ptr())); }
// bool(o), Python's truth.
inline bool truth(py::handle o) {
  int t = PyObject_IsTrue(o.ptr());
  if (t < 0) rethrow();
  return t != 0;
}
// a <op> b, Python's rich comparison (op is Py_LT, Py_GE, ...).
inline py::object compare(py::handle a, py::handle b, int op) {
  return steal(PyObject_RichCompare(a.ptr(), b.ptr(), op));
}
inline py::object py_int(Py_ssize_t v) { return steal(PyLong_FromSsize_t(v)); }
inline py::object py_float(double v) { return steal(PyFloat_FromDouble(v)); }
// container[i], Python's subscription with an int.
inline py::object item(py::handle container, Py_ssize_t i) {
  return steal(PyObject_GetItem(container.ptr(), py_int(i).ptr()));
}

inline py::object floor_div(py::handle a, py::handle b) {
  return steal(PyNumber_FloorDivide(a.ptr(), b.ptr()));
}
inline py::object mod(py::handle a, py::handle b) {
  return steal(PyNumber_Remainder(a.ptr(), b.ptr()));
}
// a @ b (numpy's matrix product).
inline py::object matmul(py::handle a, py::handle b) {
  return steal(PyNumber_MatrixMultiply(a.ptr(), b.ptr()));
}
// v ** 2 and v - 1 with Python's operators.
inline py::object squared(py::handle v) { return pow(v, py_int(2)); }
inline py::object minus_one(py::handle v) { return sub(v, py_int(1)); }
// int(v) and len(x) as Python ints.
inline py::object int_of(py::handle v) { return steal(PyNumber_Long(v.ptr())); }
inline py::object len_of(py::handle x) { return py_int(py_len(x)); }
// len(x) - 1: a sample's degrees of freedom.
inline py::object len_minus_one(py::handle x) { return minus_one(len_of(x)); }
// container[key] with any key object.
inline py::object subscript(py::handle container, py::handle key) {
  return steal(PyObject_GetItem(container.ptr(), key.ptr()));
}
// container[i, j]: numpy and pandas 2-D indexing.
inline py::object item2(py::handle container, py::handle i, py::handle j) {
  py::tuple key = py::make_tuple(i, j);
  return subscript(container, key);
}
// container[:, i]: column i of a matrix, or of a frame through its iloc.
inline py::object column_at(py::handle container, Py_ssize_t i) {
  py::object all = steal(PySlice_New(nullptr, nullptr, nullptr));
  return item2(container, all, py_int(i));
}
// The number of decimal digits of a Python int, from its size in bits (401
// for 10**400; near a power of 10 it may be one more than the true count),
// for a message about an int too long to convert or to write out.
inline long int_digits(py::handle v) {
  const double bits = static_cast<double>(_PyLong_NumBits(v.ptr()));
  return static_cast<long>(std::floor(bits * 0.30102999566398120)) + 1;
}

// The builtin round resolved at load: round(v) and round(v, digits).
inline py::object round_of(py::handle v) { return builtin(Builtin::round)(v); }
inline py::object round_to(py::handle v, long digits) {
  return builtin(Builtin::round)(v, py_int(digits));
}
// math.sqrt(v), `math` looked up now.
inline py::object sqrt_of(py::handle v) { return PEL_GLOBAL_ATTR("math", "sqrt")(v); }
// A value that is exactly a float as it is, anything else through float().
inline py::object as_float(py::object v) {
  if (PyFloat_CheckExact(v.ptr())) return v;
  return to_float(v);
}

// Python's `a op b` then bool() of the result (op is Py_LT, Py_GE, ...).
inline bool compare_bool(py::handle a, py::handle b, int op) {
  int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), op);
  if (r < 0) rethrow();
  return r == 1;
}
// bool(a < b): a tie is never "less".
inline bool less_than(py::handle a, py::handle b) { return compare_bool(a, b, Py_LT); }

// Call f(a, b) for the pairs of zip(x, y), in order, until either runs out
// (the second iterator is not advanced past the end of the first).
template <typename F>
void zip_each(py::handle x, py::handle y, F&& f) {
  py::object ix = steal(PyObject_GetIter(x.ptr()));
  py::object iy = steal(PyObject_GetIter(y.ptr()));
  for (;;) {
    poll_signals();
    PyObject* a = PyIter_Next(ix.ptr());
    if (!a) break;
    py::object av = py::reinterpret_steal<py::object>(a);
    PyObject* b = PyIter_Next(iy.ptr());
    if (!b) break;
    py::object bv = py::reinterpret_steal<py::object>(b);
    f(av, bv);
  }
  if (PyErr_Occurred()) rethrow();
}

// [f(a, b) for a, b in zip(x, y)]
template <typename F>
py::list zip_list(py::handle x, py::handle y, F&& f) {
  py::list out;
  zip_each(x, y, [&](py::handle a, py::handle b) {
    py::object r = f(a, b);
    if (PyList_Append(out.ptr(), r.ptr()) < 0) rethrow();
  });
  return out;
}

// A module function called by name where the caller would call it again and
// again with the same arguments (a mean per element). It is looked up at every
// use, as the caller's definition asks; when it is this module's own function
// of that name, whose value depends only on its arguments, the first result is
// kept and returned again: the same values, in linear time. Someone else's
// function bound to the name is called every time.
class OwnOnce {
 public:
  OwnOnce(PyObject* name, const char* own_name) : name_(name), own_name_(own_name) {}
  template <typename... A>
  py::object operator()(A&&... args) {
    py::object fn = global(name_);
    if (!is_own_named(fn, own_name_)) return fn(std::forward<A>(args)...);
    if (!kept_) kept_ = fn(std::forward<A>(args)...);
    return kept_;
  }

 private:
  PyObject* name_;
  const char* own_name_;
  py::object kept_;
};
// OwnOnce for the module function `text`: PEL_OWN_ONCE("Mean").
#define PEL_OWN_ONCE(text) ::pel::OwnOnce(PEL_ID(text), text)

// --- glue for numpy, pandas, matplotlib and the console -----------------------
//
// Every call goes through the module globals `np`, `pd`, `plt`, `sns` and the
// builtins resolved at load, looked up at the moment of use.
//
// numpy scalars: what numpy computes stays a numpy scalar (np.float64 prints
// with str() as "1.0", keeps numpy's rounding in round(), and divides by zero
// to inf/nan with a RuntimeWarning). A value becomes a Python float only
// where the caller's definition converts it (float(), `math` functions) or
// reads it back into Python arithmetic by its own choice.

// np.array(data) as float64 when numpy would make integers, booleans or
// Python numbers held as objects (int64 products wrap silently, object arrays
// defeat numpy.linalg); any other dtype (floats, complex, strings) as numpy
// makes it, so bad data fails where it would have.
py::object float64_array(py::handle data);

// np.array(data). numpy reads a list through its items while it converts
// them, and an item's __float__ may empty the caller's list under it: a list
// is handed over as a tuple of its items, which numpy reads the same way.
py::object np_array(py::handle data);

// A list as a tuple of its items (items_of), anything else as given: what a
// caller's sample is handed to numpy as. numpy reads a tuple as it reads the
// list, and its conversion runs the items' __float__, which may empty or grow
// the caller's list while numpy walks it.
py::object held_items(py::handle data);

// A list as a new list of its items, anything else as given: what a caller's
// sample is handed to pyplot or pandas as (pyplot converts it through numpy).
// Both are looked up by name at every call, and whatever stands in for them
// is handed a list where it was given one.
py::object held_list(py::handle data);
// True when every element of an object array is a real number (numbers.Real:
// int, float, bool, Fraction, numpy scalars).
bool all_real(py::handle array);

// --- least squares ---------------------------------------------------------------
//
// Every fit of a design X to a response Y goes through least_squares: one
// pivoted Householder QR factorization (the module's own, which rounds alike
// on every machine) of X with its columns scaled to unit length, and centred
// first when the first column is an intercept (one value throughout), gives
// the rank, the conditioning and a backward-stable solution. The textbook answer through the explicit inverse of X^T X, which
// `explicit_inverse` computes as the caller's definition does, is kept where
// it agrees with the stable one to within rounding (least_squares.cpp states
// the test), so ordinary designs keep its very bits; elsewhere the stable
// solution is the answer. A design that is not a real array of finite values,
// or a Y that is not one, is not judged: the explicit inverse answers or fails
// as it would.

// The values of a real numpy array (or anything with the buffer interface) of
// `ndim` dimensions as doubles, column by column: out[i + j * rows]. False
// when the object is not such an array (of float64 alone, with
// `doubles_only`), is empty, or holds a value that is not finite.
bool read_finite(py::handle array, int ndim, std::vector<double>& out, Py_ssize_t& rows,
                 Py_ssize_t& cols, bool doubles_only = false);

// The explicit inverse of X^T X and the coefficients computed through it.
struct ExplicitInverse {
  py::object inverse;
  py::object beta;
};

// What a design whose columns are linearly dependent (to within rounding, as
// numpy.linalg.matrix_rank counts rank) gets: numpy.linalg.LinAlgError
// ("Singular matrix"), before any inverse is formed, or the projection onto
// the span of its independent columns.
enum class Dependent { refuse, project };

struct LeastSquares {
  py::object beta;           // the coefficients
  py::object inverse;        // (X^T X)^-1 when the explicit inverse is the answer
  py::object root_diagonal;  // otherwise sqrt of the diagonal of (X^T X)^-1, an array
  // With the stable answer: the residual sum of squares over the sum of
  // squares of Y about its mean (about 0 without an intercept), 1 - R²,
  // computed without forming either sum.
  double unexplained = std::numeric_limits<double>::quiet_NaN();
  // With a response: Y (centred, with an intercept) lies in the span of the
  // columns to within rounding, by the same cut that decides the rank, so
  // that the design holding Y beside the columns would be singular.
  bool in_span = false;
  bool full_rank = true;
  // With the stable answer and a response: its fitted values and residuals
  // (y - fitted) from the factorization, in the units of the data. Sums of
  // squares are formed from these, not from the coefficients times the raw
  // columns, whose products may be too large to hold the fit.
  std::vector<double> fitted, residuals;
};

LeastSquares least_squares(py::handle X, py::handle Y, Dependent dependent,
                           const std::function<ExplicitInverse()>& explicit_inverse);

// numpy.linalg.LinAlgError("Singular matrix"), as least_squares refuses a
// design of dependent columns.
[[noreturn]] void raise_singular();

// The least-squares polynomial of a design whose columns are the powers
// x^0, x^1, ..., x^(p-1) of one variable, found in the powers of x less the
// middle of its range and converted back exactly: where the raw powers are
// too ill-conditioned for the explicit inverse, the coefficients keep nearly
// every digit. None where that shift of x is not exact, or the design is not
// such an array of finite values.
py::object shifted_polynomial_fit(py::handle X, py::handle Y);

// Data for a fit must be real numbers: a numpy array (or what numpy.array
// makes of `data`) of booleans, integers or floats, or of objects that are
// all numbers.Real. Anything else (strings, complex numbers, dates) is a
// TypeError that names the argument, raised before any arithmetic, which
// numpy's products of object arrays could otherwise turn into a SystemError.
void require_real(py::handle data, const char* name);

// A response whose values are all equal, or whose spread is at the rounding
// level of its values, has no variation for R², F or t to measure:
// ZeroDivisionError("float division by zero"), as dividing by its zero total
// sum of squares would raise.
void require_varying_response(py::handle y);

// pd.DataFrame built in one step from ordered (label, values) columns and an
// index; `dtype` (e.g. "object") when given.
using Columns = std::vector<std::pair<py::object, py::object>>;
py::object make_frame(const Columns& columns, py::handle index = py::handle(),
                      const char* dtype = nullptr);

// [v1, v2, ...]: a list of the given objects, in order.
inline py::list list_of(std::initializer_list<py::handle> values) {
  py::list out;
  for (py::handle v : values) out.append(v);
  return out;
}

// ["", "", ...]: n empty texts, the row labels of a printed table whose rows
// carry their names in a column.
inline py::list blank_labels(Py_ssize_t n) {
  py::list out;
  py::str blank("");
  for (Py_ssize_t i = 0; i < n; ++i) out.append(blank);
  return out;
}

// input(text), the builtin resolved at load: it reads sys.stdin as it is at
// the call.
inline py::object prompt(py::handle text) { return builtin(Builtin::input)(text); }
inline py::object prompt(const char* text) { return prompt(py::str(text)); }

// Two samples paired by position have one length: ValueError naming both
// lengths otherwise ("x1 and x2 are paired by position but have 4 and 3
// values"). An object without a length is left to whatever reads it.
void require_paired(py::handle first, py::handle second, const std::string& first_name,
                    const std::string& second_name);

// A count of successes lies between 0 and its sample size: ValueError naming
// both otherwise ("x = 120 successes out of n = 70 ...").
void require_count_within(py::handle count, py::handle size, const char* count_name,
                          const char* size_name);

// Every element of `values` that is a real number is finite and at least 0:
// counts, frequencies, ages. ValueError naming the first that is not
// ("y[2] = -4 is negative: counts are finite numbers of 0 or more", with
// `what` = "counts"). Elements that are not real numbers are left to
// whatever reads them, and so is an iterator, which can be walked once only.
// Returns whether every element was a real number.
bool require_non_negative(py::handle values, const std::string& name, const char* what);

// A sample read by position: the argument itself when it has a length;
// otherwise (an iterator, a generator) its items read once into a list, so
// that its length can be checked and every later step sees the same values.
// An object that is not iterable either is returned as it is, for whatever
// reads it to refuse.
py::object sized(py::handle sample);

// Every sample of a tuple through sized(), in order: a new tuple.
py::tuple sized_all(py::handle samples);

// Two samples paired by position: each through sized(), the first read first,
// then require_paired.
std::pair<py::object, py::object> paired_samples(py::handle first, py::handle second,
                                                 const std::string& first_name,
                                                 const std::string& second_name);

// A real number: an int (bool too), a float, or any numbers.Real (numpy
// and sympy numbers, Fraction).
bool is_real_number(py::handle v);

// The value of a real number (int, float, bool, or any numbers.Real: numpy
// and sympy numbers, Fraction) as a double: false for anything else (a sympy
// symbol, a string), which is left to the arithmetic that meets it.
bool real_number(py::handle v, double& out);

// A probability parameter lies in [0, 1]: ValueError naming it otherwise
// ("p = 30 is not a probability: ..."), NaN included. Not a real number:
// left to the arithmetic.
void require_probability(py::handle p, const std::string& name);

// A rate or a mean that is 0 or more: ValueError naming the argument and
// `what` it is ("lambd = -0.5: the rate of an exponential distribution ...")
// for a negative value or NaN. Not a real number: left to the arithmetic.
void require_not_negative(py::handle v, const char* name, const char* what);

// How far from 1 the total of n probabilities may lie: each printed to two
// decimals or more is off by half a unit of the second decimal at most, so
// 0.005 per entry, 0.05 at most in all (and 1e-9 beside, for the rounding of
// the sum itself).
double rounding_allowance(Py_ssize_t n);

// Probabilities of a distribution, given as a sized sequence: every one in
// [0, 1] and, when there are any, their total (math.fsum of the values) 1
// within rounding_allowance. A value that is not a real number leaves the
// rest unchecked. The ValueError names the entry (`entry(i)`, name[i]
// without it) or gives the total; where every entry is a number of 0 or more
// (counts, percentages, weights) it gives the total and `remedy`, what to do
// with them ("divide each by their total").
void require_distribution(py::handle probabilities, const char* name, const char* remedy,
                          const std::function<std::string(Py_ssize_t)>& entry = nullptr);

// `first, second = value`: Python's unpacking of exactly two items, with its
// TypeError and ValueError messages.
std::pair<py::object, py::object> unpack2(py::handle value);

// A module function called with the items of a tuple as separate positional
// arguments: fn(*A).
inline py::object call_star(py::handle fn, py::handle A) {
  return steal(PyObject_Call(fn.ptr(), A.ptr(), nullptr));
}

// manager.__exit__(None, None, None) on the way out of an error. A signal's
// exception unwinds still set (SignalRaised): it is held aside while __exit__
// runs, which no Python code may do with an exception set, and set again.
inline void exit_on_error(py::handle manager) {
  py::object raised = py::reinterpret_steal<py::object>(PyErr_GetRaisedException());
  manager.attr(PEL_ID("__exit__"))(py::none(), py::none(), py::none());
  if (raised) PyErr_SetRaisedException(raised.release().ptr());
}

// `with manager: return f()`: the manager's __exit__ runs whether f returns
// or raises (the error then passes on as it is).
template <typename F>
py::object within(py::handle manager, F&& f) {
  manager.attr(PEL_ID("__enter__"))();
  py::object result;
  try {
    result = f();
  } catch (...) {
    exit_on_error(manager);
    throw;
  }
  manager.attr(PEL_ID("__exit__"))(py::none(), py::none(), py::none());
  return result;
}

// f() with the warnings whose message starts with one of `messages` ignored
// (warnings.catch_warnings, then filterwarnings("ignore", message=...));
// other warnings, and every error, pass as they are.
template <typename F>
py::object with_warnings_ignored(std::initializer_list<const char*> messages, F&& f) {
  py::object warnings = steal(PyImport_ImportModule("warnings"));
  return within(warnings.attr(PEL_ID("catch_warnings"))(), [&]() -> py::object {
    py::object filter = warnings.attr(PEL_ID("filterwarnings"));
    for (const char* message : messages) filter("ignore", py::arg("message") = message);
    return f();
  });
}

// list.sort() of a list that no other code holds, in place. A list of numbers
// that compare exactly as doubles (floats other than NaN, ints of at most 53
// bits, bools) is sorted by value, equal values keeping their order, which is
// the order list.sort gives them, by a sort that lets signals through; any
// other list by list.sort itself.
void sort_list(py::handle list);

// Apply a Python callable to every element of an iterable, in order, and
// return the results as a new list.
template <typename F>
py::list map_list(py::handle iterable, F&& f) {
  py::list out;
  py::object it = steal(PyObject_GetIter(iterable.ptr()));
  while (PyObject* item = PyIter_Next(it.ptr())) {
    py::object a = py::reinterpret_steal<py::object>(item);
    poll_signals();
    py::object r = f(a);
    if (PyList_Append(out.ptr(), r.ptr()) < 0) rethrow();
  }
  if (PyErr_Occurred()) rethrow();
  return out;
}

}  // namespace pel
