// A sample of numbers read once into doubles (see samples.hpp).
#include "samples.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pel {

namespace {

// The numpy array and pandas Series types, taken once from the packages the
// module imported when it loaded; they live as long as the process.
PyTypeObject* loaded_type(const char* module, const char* name) {
  py::object m = py::module_::import(module);
  py::object type = m.attr(name);
  return reinterpret_cast<PyTypeObject*>(type.release().ptr());
}

PyTypeObject* ndarray_type() {
  static PyTypeObject* t = loaded_type("numpy", "ndarray");
  return t;
}

PyTypeObject* series_type() {
  static PyTypeObject* t = loaded_type("pandas", "Series");
  return t;
}

constexpr double kExactInt = 9007199254740992.0;  // 2^53

bool read_list(PyObject* list, Sample& out, bool sums) {
  const Py_ssize_t n = PyList_GET_SIZE(list);
  if (n == 0) return false;
  out.values.resize(static_cast<std::size_t>(n));
  PyObject* first = PyList_GET_ITEM(list, 0);
  if (PyFloat_CheckExact(first)) {
    out.kind = Sample::Kind::floats;
    BuiltinSum sum;
    for (Py_ssize_t i = 0; i < n; ++i) {
      PyObject* v = PyList_GET_ITEM(list, i);
      if (!PyFloat_CheckExact(v)) return false;
      double d = PyFloat_AS_DOUBLE(v);
      if (!std::isfinite(d)) return false;
      out.values[static_cast<std::size_t>(i)] = d;
      if (sums) sum.add(d);
    }
    out.float_sum = sums ? sum.result() : 0.0;
    return true;
  }
  if (!PyLong_CheckExact(first)) return false;
  out.kind = Sample::Kind::ints;
  out.int_sum = 0;
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* v = PyList_GET_ITEM(list, i);
    if (!PyLong_CheckExact(v)) return false;
    int overflow = 0;
    long long k = PyLong_AsLongLongAndOverflow(v, &overflow);
    if (overflow) return false;  // (no error is set for an overflow)
    double d = static_cast<double>(k);
    if (d > kExactInt || d < -kExactInt) return false;
    out.int_sum += k;
    out.values[static_cast<std::size_t>(i)] = d;
  }
  return true;
}

// A one-dimensional float64 or int64 buffer, copied.
bool read_buffer(PyObject* array, Sample& out, bool sums) {
  Py_buffer view;
  if (PyObject_GetBuffer(array, &view, PyBUF_RECORDS_RO) < 0) {
    PyErr_Clear();
    return false;
  }
  Release release([&] { PyBuffer_Release(&view); });
  if (view.ndim != 1 || !view.format || view.shape[0] <= 0) return false;
  const char* f = view.format;
  if (*f == '@' || *f == '=' || *f == '<') ++f;
  const char kind = f[0];
  if (f[1] != '\0' || view.itemsize != 8) return false;
  const Py_ssize_t n = view.shape[0];
  const Py_ssize_t stride = view.strides ? view.strides[0] : 8;
  const char* base = static_cast<const char*>(view.buf);
  out.values.resize(static_cast<std::size_t>(n));
  if (kind == 'd') {
    out.kind = Sample::Kind::floats;
    BuiltinSum sum;
    for (Py_ssize_t i = 0; i < n; ++i) {
      double d;
      std::memcpy(&d, base + i * stride, sizeof d);
      if (!std::isfinite(d)) return false;
      out.values[static_cast<std::size_t>(i)] = d;
      if (sums) sum.add(d);
    }
    out.float_sum = sums ? sum.result() : 0.0;
    return true;
  }
  if (kind != 'l' && kind != 'q') return false;
  out.kind = Sample::Kind::ints;
  out.int_sum = 0;
  for (Py_ssize_t i = 0; i < n; ++i) {
    std::int64_t k;
    std::memcpy(&k, base + i * stride, sizeof k);
    double d = static_cast<double>(k);
    if (d > kExactInt || d < -kExactInt) return false;
    out.int_sum += k;
    out.values[static_cast<std::size_t>(i)] = d;
  }
  return true;
}

// A Python int of the exact value v.
py::object int_of_128(__int128 v) {
  if (v >= INT64_MIN && v <= INT64_MAX) return steal(PyLong_FromLongLong(static_cast<long long>(v)));
  const __int128 unit = static_cast<__int128>(1) << 62;
  py::object high = steal(PyLong_FromLongLong(static_cast<long long>(v / unit)));
  py::object low = steal(PyLong_FromLongLong(static_cast<long long>(v % unit)));
  py::object scale = steal(PyLong_FromLongLong(static_cast<long long>(unit)));
  py::object scaled = mul(high, scale);
  return add(scaled, low);
}

// The platform's pow, called at run time as the interpreter calls it (a
// compiler may not turn a call through this pointer into d * d).
double (*volatile platform_pow)(double, double) = std::pow;

}  // namespace

py::object Sample::number(double v) const {
  if (kind == Kind::floats) return py_float(v);
  return steal(PyLong_FromLongLong(static_cast<long long>(v)));
}

bool read_sample(py::handle x, Sample& out, bool sums) {
  PyObject* o = x.ptr();
  if (PyList_CheckExact(o)) return read_list(o, out, sums);
  if (Py_TYPE(o) == ndarray_type()) return read_buffer(o, out, sums);
  if (Py_TYPE(o) == series_type()) {
    // The values of a Series of numpy dtype are an array (of the Series'
    // own data, which the copy below takes before anything else runs).
    py::object values = sample_source(x);
    if (Py_TYPE(values.ptr()) != ndarray_type()) return false;
    return read_buffer(values.ptr(), out, sums);
  }
  return false;
}

py::object sample_source(py::handle x) {
  if (Py_TYPE(x.ptr()) == series_type()) return x.attr(PEL_ID("values"));
  return py::reinterpret_borrow<py::object>(x);
}

py::object sample_array(const Sample& x) {
  const bool ints = x.kind == Sample::Kind::ints;
  py::object numpy = py::module_::import("numpy");
  py::object dtype = numpy.attr(ints ? "int64" : "float64");
  py::object array = numpy.attr("empty")(static_cast<Py_ssize_t>(x.size()), dtype);
  if (Py_TYPE(array.ptr()) != ndarray_type()) raise(PyExc_TypeError, "numpy.empty: not an array");
  Py_buffer view;
  if (PyObject_GetBuffer(array.ptr(), &view, PyBUF_CONTIG) < 0) rethrow();
  Release release([&] { PyBuffer_Release(&view); });
  if (view.len != static_cast<Py_ssize_t>(x.size() * 8))
    raise(PyExc_TypeError, "numpy.empty: unexpected size");
  char* out = static_cast<char*>(view.buf);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (ints) {
      const std::int64_t k = static_cast<std::int64_t>(x.values[i]);
      std::memcpy(out + i * 8, &k, 8);
    } else {
      std::memcpy(out + i * 8, &x.values[i], 8);
    }
  }
  return array;
}

bool is_array_or_series(py::handle x) {
  PyObject* o = x.ptr();
  return PyObject_TypeCheck(o, ndarray_type()) || PyObject_TypeCheck(o, series_type());
}

py::object as_list(py::handle x) {
  PyObject* o = x.ptr();
  if (Py_TYPE(o) == series_type()) return x.attr(PEL_ID("tolist"))();
  if (Py_TYPE(o) == ndarray_type()) {
    py::object ndim = x.attr(PEL_ID("ndim"));
    if (compare_bool(ndim, py_int(1), Py_EQ)) return x.attr(PEL_ID("tolist"))();
  }
  return py::reinterpret_borrow<py::object>(x);
}

py::object held_values(py::handle x) {
  py::object values = as_list(x);
  if (values.ptr() == x.ptr() && PyList_CheckExact(x.ptr()))
    return steal(PyList_GetSlice(x.ptr(), 0, PY_SSIZE_T_MAX));
  return values;
}

py::object sample_sum(const Sample& x) {
  if (x.kind == Sample::Kind::ints) return int_of_128(x.int_sum);
  return py_float(x.float_sum);
}

double sample_mean(const Sample& x) {
  const double n = static_cast<double>(x.size());
  if (x.kind == Sample::Kind::ints) {
    // int / int, correctly rounded: exact operands give it directly.
    if (x.int_sum <= (static_cast<__int128>(1) << 53) &&
        x.int_sum >= -(static_cast<__int128>(1) << 53))
      return static_cast<double>(x.int_sum) / n;
    py::object q = true_div(int_of_128(x.int_sum), py_int(static_cast<Py_ssize_t>(x.size())));
    return PyFloat_AsDouble(q.ptr());
  }
  return x.float_sum / n;
}

// The interpreter's float power: nan, inf, 0 and 1 answered directly,
// otherwise the platform pow of |d| with 2.0.
//
// The platform pow is faithful but not always correctly rounded: it may
// round differently from d * d only when the exact square lies very near the
// midpoint between two doubles. The exact error of d * d (from a fused
// multiply-add) tells how near it lies; far from a midpoint d * d is the
// value pow gives, and near one pow itself is called.
bool float_square(double d, double& out) {
  if (std::isnan(d)) {
    out = d;
    return true;
  }
  d = std::fabs(d);
  if (std::isinf(d)) {
    out = d;
    return true;
  }
  if (d == 0.0) {
    out = 0.0;
    return true;
  }
  if (d == 1.0) {
    out = 1.0;
    return true;
  }
  const double q = d * d;
  // Normal squares with room to spare at both ends: no overflow, no
  // underflow, and an exactly representable error below.
  if (!(q >= 0x1p-960 && q <= 0x1p+1000)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &q, sizeof bits);
  const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (mantissa != 0) {
    const std::uint64_t exponent_bits = bits & ~((std::uint64_t{1} << 52) - 1);
    double power_of_two;
    std::memcpy(&power_of_two, &exponent_bits, sizeof power_of_two);
    const double ulp = power_of_two * 0x1p-52;
    const double error = std::fma(d, d, -q);
    // pow is within 0.54 units in the last place of the exact square;
    // d * d is within 0.45 of them here, so no other double is nearer.
    if (std::fabs(error) < 0.45 * ulp) {
      out = q;
      return true;
    }
  }
  out = platform_pow(d, 2.0);
  return std::isfinite(out);
}

bool float_power(double d, int k, double& out) {
  if (k == 2) return float_square(d, out);
  // Finite, non-zero, not 1 in magnitude, and far from overflow and
  // underflow: what the interpreter then does is pow(|d|, k), negated for a
  // negative d and an odd k.
  const double m = std::fabs(d);
  if (!std::isfinite(d)) return false;
  if (m == 0.0 || m == 1.0) {
    out = (d < 0 && (k & 1)) ? -m : m;
    if (d == 0.0) out = (std::signbit(d) && (k & 1)) ? -0.0 : 0.0;
    return true;
  }
  double r = platform_pow(m, static_cast<double>(k));
  if (!std::isfinite(r) || r == 0.0 || r < 0x1p-1000) return false;
  out = (d < 0 && (k & 1)) ? -r : r;
  return true;
}

namespace {

// The squares (v - m) ** 2 of a run of values that float_square answers
// with d * d itself (a normal square, not a power of two, far from a
// midpoint), the others marked NaN for float_square to answer one by one.
// Without branches, so that the loop runs several values per instruction.
template <int>
inline void plain_squares(const double* v, std::size_t n, double m, double* out) {
  for (std::size_t i = 0; i < n; ++i) {
    const double d = std::fabs(v[i] - m);
    const double q = d * d;
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    const std::uint64_t exponent_bits = bits & ~((std::uint64_t{1} << 52) - 1);
    double power_of_two;
    std::memcpy(&power_of_two, &exponent_bits, sizeof power_of_two);
    const double ulp = power_of_two * 0x1p-52;
    const double error = std::fma(d, d, -q);
    const bool plain = (q >= 0x1p-960) & (q <= 0x1p+1000) &
                       ((bits & ((std::uint64_t{1} << 52) - 1)) != 0) &
                       (std::fabs(error) < 0.45 * ulp);
    out[i] = plain ? q : std::numeric_limits<double>::quiet_NaN();
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop with the processor's fused multiply-add instruction.
__attribute__((target("fma"))) void plain_squares_fma(const double* v, std::size_t n, double m,
                                                      double* out) {
  plain_squares<1>(v, n, m, out);
}
#endif

void squares_of(const double* v, std::size_t n, double m, double* out) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool has_fma = __builtin_cpu_supports("fma");
  if (has_fma) return plain_squares_fma(v, n, m, out);
#endif
  plain_squares<0>(v, n, m, out);
}

}  // namespace

bool float_squares(const double* d, std::size_t n, double* out) {
  squares_of(d, n, 0.0, out);  // d - 0.0 is d
  for (std::size_t i = 0; i < n; ++i)
    if (std::isnan(out[i]) && !float_square(d[i], out[i])) return false;
  return true;
}

bool squared_deviations_about(const Sample& x, double m, double& out) {
  double terms[kRun];
  BuiltinSum s;
  const std::size_t n = x.values.size();
  for (std::size_t start = 0; start < n; start += kRun) {
    if ((start & 0xFFFF) == 0) check_signals();
    const std::size_t count = std::min(kRun, n - start);
    const double* v = x.values.data() + start;
    squares_of(v, count, m, terms);
    for (std::size_t i = 0; i < count; ++i) {
      double term = terms[i];
      if (std::isnan(term) && !float_square(v[i] - m, term)) return false;
      s.add(term);
    }
  }
  out = s.result();
  return true;
}

bool squared_deviations_about_both(const Sample& x, double m1, double m2, double& out1,
                                   double& out2) {
  double terms1[kRun], terms2[kRun];
  BuiltinSum s1, s2;
  const std::size_t n = x.values.size();
  for (std::size_t start = 0; start < n; start += kRun) {
    if ((start & 0xFFFF) == 0) check_signals();
    const std::size_t count = std::min(kRun, n - start);
    const double* v = x.values.data() + start;
    squares_of(v, count, m1, terms1);
    squares_of(v, count, m2, terms2);
    for (std::size_t i = 0; i < count; ++i) {
      double term1 = terms1[i], term2 = terms2[i];
      if (std::isnan(term1) && !float_square(v[i] - m1, term1)) return false;
      if (std::isnan(term2) && !float_square(v[i] - m2, term2)) return false;
      s1.add(term1);
      s2.add(term2);
    }
  }
  out1 = s1.result();
  out2 = s2.result();
  return true;
}

bool is_math_sqrt(py::handle fn) {
  PyObject* o = fn.ptr();
  if (!o || !PyCFunction_Check(o)) return false;
  const PyMethodDef* method = reinterpret_cast<PyCFunctionObject*>(o)->m_ml;
  PyObject* self = PyCFunction_GET_SELF(o);
  if (!method || std::strcmp(method->ml_name, "sqrt") != 0 || !self || !PyModule_Check(self))
    return false;
  const char* module = PyModule_GetName(self);
  if (!module) {
    PyErr_Clear();
    return false;
  }
  return std::strcmp(module, "math") == 0;
}

bool own_functions(std::initializer_list<const char*> names) {
  try {
    for (const char* name : names) {
      py::object fn = global(steal(PyUnicode_InternFromString(name)).ptr());
      if (!is_own_named(fn, name)) return false;
    }
    return true;
  } catch (py::error_already_set&) {
    return false;
  }
}

bool own_math_sqrt() {
  try {
    return is_math_sqrt(PEL_GLOBAL_ATTR("math", "sqrt"));
  } catch (py::error_already_set&) {
    return false;
  }
}

OrderStatistics::OrderStatistics(Sample& x) : x_(x) {
  // Equal values keep their order in a stable sort; only 0.0 and -0.0 are
  // equal without being the same double, and a sample holding both is
  // sorted whole, stably, so that each position gets the zero it would get.
  bool positive_zero = false, negative_zero = false;
  for (double v : x_.values) {
    if (v == 0.0) (std::signbit(v) ? negative_zero : positive_zero) = true;
  }
  check_signals();
  if (positive_zero && negative_zero) {
    std::stable_sort(x_.values.begin(), x_.values.end(), [](double a, double b) {
      poll_signals();
      return a < b;
    });
    sorted_ = true;
  }
}

double OrderStatistics::at(std::size_t k) {
  if (sorted_) return x_.values[k];
  std::size_t low = 0, high = x_.values.size();
  for (std::size_t p : placed_) {
    if (p == k) return x_.values[k];
    if (p < k && p + 1 > low) low = p + 1;
    if (p > k && p < high) high = p;
  }
  auto begin = x_.values.begin();
  placed_.push_back(k);
  // The first or last position of the range left: one pass for its least
  // or greatest value (the neighbour of a median, in linear time).
  if (k == low || k + 1 == high) {
    auto range_begin = begin + static_cast<std::ptrdiff_t>(low);
    auto range_end = begin + static_cast<std::ptrdiff_t>(high);
    auto pick = k == low ? std::min_element(range_begin, range_end)
                         : std::max_element(range_begin, range_end);
    std::iter_swap(begin + static_cast<std::ptrdiff_t>(k), pick);
    check_signals();
    return x_.values[k];
  }
  auto first = begin + static_cast<std::ptrdiff_t>(low);
  auto nth = begin + static_cast<std::ptrdiff_t>(k);
  auto last = begin + static_cast<std::ptrdiff_t>(high);
  // A selection among a few million values takes a few tens of
  // milliseconds: signals are looked for before it; a larger one looks for
  // them as it compares.
  check_signals();
  if (high - low <= (std::size_t{1} << 22)) {
    std::nth_element(first, nth, last);
  } else {
    std::nth_element(first, nth, last, [](double a, double b) {
      poll_signals();
      return a < b;
    });
  }
  check_signals();  // a signal during the selection stops the call here
  return x_.values[k];
}

}  // namespace pel
