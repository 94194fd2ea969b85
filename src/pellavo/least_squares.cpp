// The least-squares fit that every regression of the module goes through: one
// pivoted QR factorization of the design with its columns centred (when the
// design has an intercept column) and scaled to unit length, which gives the
// rank, the conditioning and a backward-stable solution; the textbook answer
// through the explicit inverse of X^T X is kept wherever it agrees with that
// solution.
#include "prelude.hpp"
#include "samples.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pel {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// The explicit inverse is tried only while the design leaves it room to agree:
// with a condition number above 2^26 (its square above 1 / eps), X^T X is
// singular to working precision and its inverse carries no correct digit.
constexpr double kInverseConditionLimit = 67108864.0;  // 2^26

// Values beyond 2^±450 have squares, and sums of a few million of them, that
// leave the range of a double (about 2^±1022): X^T X of such data overflows
// or vanishes, and only the scaled factorization can fit it.
constexpr int kProductExponentLimit = 450;

// Agreement of the two answers: every coefficient within 2^-30 (about 1e-9)
// of the stable one relative to its own size, and the fitted values within
// 2^-30 of the spread of the response; below both, a floor of the rounding of
// the response's values (n * eps * its largest magnitude). The normal
// equations lose about the square of the design's condition number in
// rounding, and even a well-conditioned classroom design leaves their answer
// a few hundred units in the last place from the stable one: 2^-30 keeps
// every such design on its textbook answer, while a larger difference is no
// longer rounding but would show in the printed digits of a statistic (six
// significant digits) or of an equation, or in a comparison of R² with 1.
constexpr double kAgreement = 9.313225746154785e-10;  // 2^-30

// LAPACK's dgeqp3 (QR with column pivoting), reached through scipy's table of
// exported routines at the first fit, not at the module's load.
using Dgeqp3 = void (*)(int* m, int* n, double* a, int* lda, int* jpvt, double* tau,
                        double* work, int* lwork, int* info);

Dgeqp3 dgeqp3() {
  static Dgeqp3 routine = nullptr;
  if (routine) return routine;
  py::object lapack = steal(PyImport_ImportModule("scipy.linalg.cython_lapack"));
  py::object table = lapack.attr(PEL_ID("__pyx_capi__"));
  py::object capsule = table[py::str("dgeqp3")];
  const char* name = PyCapsule_GetName(capsule.ptr());
  if (!name && PyErr_Occurred()) rethrow();
  void* pointer = PyCapsule_GetPointer(capsule.ptr(), name);
  if (!pointer) rethrow();
  routine = reinterpret_cast<Dgeqp3>(pointer);
  return routine;
}

// A column of n values made ready for the factorization: first divided by the
// power of two nearest above its largest magnitude (exact, and no square of a
// value of 1e300 or 1e-300 can then overflow or vanish), its mean taken off
// when `centre`, then divided by the power of two nearest above its length
// (exact again: the columns are of unit length to within a factor 2, and no
// rounding of the scaling adds to that of the data). A column without any
// spread left stays zero.
struct Scaled {
  int exponent = 0;     // the power of two
  double mean = 0;      // mean of the column / 2^exponent (0 when not centred)
  double length = 1;    // length of the centred column / 2^exponent
  double unit = 1;      // the power of two it is divided by
  double squares = 1;   // squared length of the column as scaled
  bool zero = false;    // nothing left after centring
};

Scaled scale_column(double* v, Py_ssize_t n, bool centre) {
  Scaled s;
  double largest = 0;
  for (Py_ssize_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(v[i]));
  if (largest > 0) std::frexp(largest, &s.exponent);
  for (Py_ssize_t i = 0; i < n; ++i) v[i] = std::ldexp(v[i], -s.exponent);
  if (centre) {
    // two passes: the second corrects the first's rounding
    double sum = 0;
    for (Py_ssize_t i = 0; i < n; ++i) sum += v[i];
    double mean = sum / static_cast<double>(n);
    double correction = 0;
    for (Py_ssize_t i = 0; i < n; ++i) correction += v[i] - mean;
    s.mean = mean + correction / static_cast<double>(n);
    for (Py_ssize_t i = 0; i < n; ++i) v[i] -= s.mean;
  }
  double squares = 0;
  for (Py_ssize_t i = 0; i < n; ++i) squares += v[i] * v[i];
  double length = std::sqrt(squares);
  if (length > 0) {
    int e = 0;
    std::frexp(length, &e);
    s.length = length;
    s.unit = std::ldexp(1.0, e);
    s.squares = std::ldexp(squares, -2 * e);
    for (Py_ssize_t i = 0; i < n; ++i) v[i] = std::ldexp(v[i], -e);
  } else {
    s.zero = true;
  }
  // What centring leaves of a column of one value is the rounding of its mean
  // (values are at most 1 now): no spread.
  if (centre && length <= static_cast<double>(n) * kEps) {
    s.zero = true;
    s.length = s.unit = s.squares = 1;
    std::fill(v, v + n, 0.0);
  }
  return s;
}

[[noreturn]] void raise_singular() {
  py::object error = PEL_GLOBAL_ATTR("np", "linalg").attr(PEL_ID("LinAlgError"));
  raise(error.ptr(), "Singular matrix");
}

py::object float_array(const std::vector<double>& values) {
  py::list items;
  for (double v : values) items.append(py_float(v));
  return PEL_GLOBAL_ATTR("np", "array")(items, py::arg("dtype") = PEL_GLOBAL_ATTR("np", "float64"));
}

}  // namespace

bool read_finite(py::handle array, int ndim, std::vector<double>& out, Py_ssize_t& rows,
                 Py_ssize_t& cols, bool doubles_only) {
  if (!PyObject_CheckBuffer(array.ptr())) return false;
  Py_buffer view;
  if (PyObject_GetBuffer(array.ptr(), &view, PyBUF_RECORDS_RO) < 0) {
    PyErr_Clear();
    return false;
  }
  struct Release {
    Py_buffer* v;
    ~Release() { PyBuffer_Release(v); }
  } release{&view};
  if (view.ndim != ndim || !view.format) return false;
  const char* f = view.format;
  if (*f == '@' || *f == '=' || *f == '<') ++f;
  const char kind = f[0];
  if (f[1] != '\0') return false;
  if (kind != 'd' && kind != 'l' && kind != 'q' && kind != 'i' && kind != '?') return false;
  if (doubles_only && kind != 'd') return false;
  rows = view.shape[0];
  cols = ndim == 2 ? view.shape[1] : 1;
  if (rows <= 0 || cols <= 0) return false;
  out.resize(static_cast<std::size_t>(rows * cols));
  const char* base = static_cast<const char*>(view.buf);
  for (Py_ssize_t j = 0; j < cols; ++j) {
    for (Py_ssize_t i = 0; i < rows; ++i) {
      const char* p = base + i * view.strides[0] + (ndim == 2 ? j * view.strides[1] : 0);
      double v;
      switch (kind) {
        case 'd': v = *reinterpret_cast<const double*>(p); break;
        case 'l': v = static_cast<double>(*reinterpret_cast<const long*>(p)); break;
        case 'q': v = static_cast<double>(*reinterpret_cast<const long long*>(p)); break;
        case 'i': v = static_cast<double>(*reinterpret_cast<const int*>(p)); break;
        default: v = *reinterpret_cast<const bool*>(p) ? 1.0 : 0.0; break;
      }
      if (!std::isfinite(v)) return false;
      out[static_cast<std::size_t>(i + j * rows)] = v;
    }
  }
  return true;
}

LeastSquares least_squares(py::handle X, py::handle Y, Dependent dependent,
                           const std::function<ExplicitInverse()>& explicit_inverse) {
  LeastSquares result;
  std::vector<double> x;
  Py_ssize_t n = 0, p = 0;
  if (!read_finite(X, 2, x, n, p)) {
    // nothing to judge: the inverse fails or answers as it would
    ExplicitInverse e = explicit_inverse();
    result.inverse = e.inverse;
    result.beta = e.beta;
    return result;
  }
  std::vector<double> y;
  Py_ssize_t ny = 0, one = 0;
  bool have_y = read_finite(Y, 1, y, ny, one) && ny == n;

  // An intercept column (the first, one value throughout) is taken out by
  // centring the others: offsets such as years or 1e9 then cost no digits.
  const double k0 = x[0];
  bool intercept = k0 != 0;
  for (Py_ssize_t i = 1; intercept && i < n; ++i) intercept = x[static_cast<std::size_t>(i)] == k0;
  const Py_ssize_t first = intercept ? 1 : 0;
  const Py_ssize_t q = p - first;

  std::vector<Scaled> scale(static_cast<std::size_t>(q));
  std::vector<double> a(x.begin() + first * n, x.end());
  bool zero_column = false;
  for (Py_ssize_t j = 0; j < q; ++j) {
    scale[static_cast<std::size_t>(j)] = scale_column(a.data() + j * n, n, intercept);
    zero_column = zero_column || scale[static_cast<std::size_t>(j)].zero;
  }

  // The factorization: A P = Q R, Q as Householder reflectors below R.
  std::vector<int> pivot(static_cast<std::size_t>(q), 0);
  std::vector<double> tau(static_cast<std::size_t>(std::max<Py_ssize_t>(1, std::min(n, q))));
  Py_ssize_t rank = 0;
  if (q > 0) {
    if (n > std::numeric_limits<int>::max() / std::max<Py_ssize_t>(q, 1)) raise(PyExc_MemoryError, "design too large");
    int m = static_cast<int>(n), cols = static_cast<int>(q), lda = static_cast<int>(n);
    int lwork = 3 * cols + 1 + 64 * (cols + 1), info = 0;
    std::vector<double> work(static_cast<std::size_t>(lwork));
    dgeqp3()(&m, &cols, a.data(), &lda, pivot.data(), tau.data(), work.data(), &lwork, &info);
    if (info != 0) raise(PyExc_SystemError, "the QR factorization failed");
    // Rank as numpy.linalg.matrix_rank counts it: a diagonal of R at most
    // max(rows, columns) * eps times the largest (the first, by pivoting) is
    // rounding of a dependent column.
    const Py_ssize_t k = std::min(n, q);
    const double largest = std::fabs(a[0]);
    const double cut = largest * static_cast<double>(std::max(n, p)) * kEps;
    while (rank < k && std::fabs(a[static_cast<std::size_t>(rank + rank * n)]) > cut) ++rank;
    if (zero_column && rank == q) --rank;  // cannot happen, but never solve with a zero column
  }
  auto R = [&](Py_ssize_t i, Py_ssize_t j) { return a[static_cast<std::size_t>(i + j * n)]; };
  result.full_rank = rank == q;
  if (!result.full_rank && dependent == Dependent::refuse) raise_singular();

  // R^-1 of the independent columns (upper triangular), by columns.
  std::vector<double> rinv(static_cast<std::size_t>(rank * rank), 0.0);
  for (Py_ssize_t j = 0; j < rank; ++j) {
    rinv[static_cast<std::size_t>(j + j * rank)] = 1.0 / R(j, j);
    for (Py_ssize_t i = j - 1; i >= 0; --i) {
      double s = 0;
      for (Py_ssize_t l = i + 1; l <= j; ++l) s += R(i, l) * rinv[static_cast<std::size_t>(l + j * rank)];
      rinv[static_cast<std::size_t>(i + j * rank)] = -s / R(i, i);
    }
  }
  double rinv_norm = 0;
  for (double v : rinv) rinv_norm += v * v;
  // ||R||_F = ||A||_F, the columns' lengths.
  double r_norm = 0;
  for (const Scaled& s : scale) r_norm += s.zero ? 0.0 : s.squares;
  const double condition = std::sqrt(rinv_norm * r_norm);

  // The mean of y, its spread, and Q^T y in scaled units.
  Scaled ys;
  std::vector<double> qty;
  if (have_y) {
    qty = y;
    ys = scale_column(qty.data(), n, intercept);
    for (Py_ssize_t k = 0; k < std::min(n, q); ++k) {
      double w = qty[static_cast<std::size_t>(k)];
      for (Py_ssize_t i = k + 1; i < n; ++i) w += R(i, k) * qty[static_cast<std::size_t>(i)];
      w *= tau[static_cast<std::size_t>(k)];
      qty[static_cast<std::size_t>(k)] -= w;
      for (Py_ssize_t i = k + 1; i < n; ++i) qty[static_cast<std::size_t>(i)] -= w * R(i, k);
    }
    double rest = 0;
    for (Py_ssize_t i = rank; i < n; ++i) rest += qty[static_cast<std::size_t>(i)] * qty[static_cast<std::size_t>(i)];
    result.unexplained = ys.zero ? 0.0 : rest / ys.squares;
  }

  // The stable coefficients in the units of the data.
  std::vector<double> stable(static_cast<std::size_t>(p), 0.0);
  if (have_y) {
    std::vector<double> z(static_cast<std::size_t>(rank));
    for (Py_ssize_t i = 0; i < rank; ++i) {
      double s = 0;
      for (Py_ssize_t l = i; l < rank; ++l) s += rinv[static_cast<std::size_t>(i + l * rank)] * qty[static_cast<std::size_t>(l)];
      z[static_cast<std::size_t>(i)] = s;
    }
    for (Py_ssize_t i = 0; i < rank; ++i) {
      Py_ssize_t j = pivot[static_cast<std::size_t>(i)] - 1;
      const Scaled& s = scale[static_cast<std::size_t>(j)];
      double ratio = ys.zero ? 0.0 : z[static_cast<std::size_t>(i)] * ys.unit / s.unit;
      stable[static_cast<std::size_t>(first + j)] = std::ldexp(ratio, ys.exponent - s.exponent);
    }
    if (intercept) {
      // b0 = (mean(y) - sum of b_j mean(x_j)) / k0, each product formed in
      // scaled units so that none overflows
      double fitted_mean = std::ldexp(ys.mean, ys.exponent);
      for (Py_ssize_t j = 0; j < q; ++j) {
        const Scaled& s = scale[static_cast<std::size_t>(j)];
        fitted_mean -= std::ldexp(stable[static_cast<std::size_t>(first + j)] * s.mean, s.exponent);
      }
      stable[0] = fitted_mean / k0;
    }
  }

  // Try the explicit inverse where it can agree.
  double offset = 1;  // how far the uncentred columns are from the centred ones
  for (const Scaled& s : scale)
    if (!s.zero) offset = std::max(offset, std::hypot(1.0, std::sqrt(static_cast<double>(n)) * s.mean / s.length));
  // Nor is it tried where the products of X^T X would overflow or vanish.
  bool in_range = have_y && std::abs(ys.exponent) <= kProductExponentLimit;
  for (const Scaled& s : scale) in_range = in_range && std::abs(s.exponent) <= kProductExponentLimit;
  if (result.full_rank && in_range && condition * offset <= kInverseConditionLimit) {
    ExplicitInverse e = explicit_inverse();
    std::vector<double> b;
    Py_ssize_t rows = 0, cols = 0;
    bool agree = read_finite(e.beta, 1, b, rows, cols) && rows == p;
    if (agree) {
      // Coefficient by coefficient in units of each predictor's spread, then
      // the fitted mean, both against the spread of y; a floor of rounding of
      // the values of y for a response without spread.
      const double spread = ys.zero ? 0.0 : ys.length;  // in units of 2^ys.exponent
      double largest_y = 0;
      for (double v : y) largest_y = std::max(largest_y, std::fabs(v));
      const double floor = static_cast<double>(n) * kEps * std::ldexp(largest_y, -ys.exponent);
      double squares = 0;
      for (Py_ssize_t j = 0; agree && j < q; ++j) {
        const Scaled& s = scale[static_cast<std::size_t>(j)];
        const std::size_t at = static_cast<std::size_t>(first + j);
        double scaled = std::ldexp((b[at] - stable[at]) * s.length, s.exponent - ys.exponent);
        double size = std::ldexp(stable[at] * s.length, s.exponent - ys.exponent);
        agree = std::fabs(scaled) <= kAgreement * std::fabs(size) + floor;
        squares += scaled * scaled;
      }
      agree = agree && std::sqrt(squares) <= kAgreement * spread + floor;
      if (agree && intercept) {
        double d0 = std::ldexp(k0 * (b[0] - stable[0]), -ys.exponent);
        double size0 = std::ldexp(k0 * stable[0], -ys.exponent);
        agree = std::fabs(d0) <= kAgreement * std::fabs(size0) + floor;
      }
      if (agree && intercept) {
        double mean = k0 * b[0], terms = std::fabs(k0 * b[0]);
        for (Py_ssize_t j = 0; j < q; ++j) {
          const Scaled& s = scale[static_cast<std::size_t>(j)];
          double t = std::ldexp(b[static_cast<std::size_t>(first + j)] * s.mean, s.exponent);
          mean += t;
          terms += std::fabs(t);
        }
        double d = std::ldexp(mean, -ys.exponent) - ys.mean;
        double allowed = kAgreement * spread / std::sqrt(static_cast<double>(n)) + floor +
                         8 * kEps * std::ldexp(terms, -ys.exponent);
        agree = std::fabs(d) <= allowed;
      }
    }
    if (agree) {
      result.inverse = e.inverse;
      result.beta = e.beta;
      return result;
    }
  }
  if (!have_y) {
    // No response to solve for: the inverse answers (and fails) as it would.
    ExplicitInverse e = explicit_inverse();
    result.inverse = e.inverse;
    result.beta = e.beta;
    return result;
  }

  // The stable answer, with the square roots of the diagonal of (X^T X)^-1:
  // for a slope, the length of its row of R^-1 over the column's scale; for
  // the intercept, sqrt(1/n + |R^-T (mean of x_j / scale_j)|^2) / |k0|.
  result.beta = float_array(stable);
  std::vector<double> root(static_cast<std::size_t>(p), std::numeric_limits<double>::infinity());
  for (Py_ssize_t i = 0; i < rank; ++i) {
    double s = 0;
    for (Py_ssize_t l = i; l < rank; ++l) {
      double v = rinv[static_cast<std::size_t>(i + l * rank)];
      s += v * v;
    }
    Py_ssize_t j = pivot[static_cast<std::size_t>(i)] - 1;
    const Scaled& sc = scale[static_cast<std::size_t>(j)];
    root[static_cast<std::size_t>(first + j)] = std::ldexp(std::sqrt(s) / sc.unit, -sc.exponent);
  }
  if (intercept && result.full_rank) {
    std::vector<double> w(static_cast<std::size_t>(rank));
    double squares = 0;
    for (Py_ssize_t i = 0; i < rank; ++i) {
      // forward substitution with R^T
      Py_ssize_t j = pivot[static_cast<std::size_t>(i)] - 1;
      const Scaled& sc = scale[static_cast<std::size_t>(j)];
      double u = sc.mean / sc.unit;
      for (Py_ssize_t l = 0; l < i; ++l) u -= R(l, i) * w[static_cast<std::size_t>(l)];
      w[static_cast<std::size_t>(i)] = u / R(i, i);
      squares += w[static_cast<std::size_t>(i)] * w[static_cast<std::size_t>(i)];
    }
    root[0] = std::sqrt(1.0 / static_cast<double>(n) + squares) / std::fabs(k0);
  }
  result.root_diagonal = float_array(root);
  return result;
}

// Powers of x are nearly dependent wherever x lies far from 0 compared with
// its spread (years, say): centring the columns of x, x^2, x^3 leaves them
// almost parallel, and the stable solution keeps only about 1/condition of
// the coefficients' digits. In t = x - c, with c the middle of the range, the
// powers are well conditioned, and the same least-squares polynomial
// sum(a_m t^m) is exactly sum(b_k x^k) with
//     b_k = sum over m >= k of a_m * C(m, k) * (-c)^(m - k),
// summed as exact fractions and rounded once. Only when every x - c is exact,
// so that the points are the same points; None otherwise.
py::object shifted_polynomial_fit(py::handle X, py::handle Y) {
  std::vector<double> x, y;
  Py_ssize_t n = 0, p = 0, ny = 0, one = 0;
  if (!read_finite(X, 2, x, n, p) || p < 2) return py::none();
  if (!read_finite(Y, 1, y, ny, one) || ny != n) return py::none();
  for (Py_ssize_t i = 0; i < n; ++i)
    if (x[static_cast<std::size_t>(i)] != 1.0) return py::none();
  const double* v = x.data() + n;  // the column of x^1
  const auto [low, high] = std::minmax_element(v, v + n);
  const double c = 0.5 * *low + 0.5 * *high;
  if (c == 0) return py::none();
  std::vector<double> t(static_cast<std::size_t>(n * p));
  for (Py_ssize_t i = 0; i < n; ++i) {
    const double d = v[i] - c;
    // exact when the rounding error of the subtraction (Knuth's two-sum) is 0
    const double back = d - v[i];
    const double error = (v[i] - (d - back)) + (-c - back);
    if (error != 0) return py::none();
    double power = 1;
    for (Py_ssize_t j = 0; j < p; ++j) {
      if (!std::isfinite(power)) return py::none();  // beyond a double: nothing to gain
      t[static_cast<std::size_t>(i * p + j)] = power;
      power *= d;
    }
  }
  py::object T = float_array(t).attr(PEL_ID("reshape"))(n, p);
  py::object Yarray = float_array(y);
  LeastSquares shifted = least_squares(T, Yarray, Dependent::refuse, [&] {
    py::object Tt = T.attr(PEL_ID("T"));
    py::object inverse = PEL_GLOBAL_ATTR("np", "linalg").attr(PEL_ID("inv"))(matmul(Tt, T));
    return ExplicitInverse{inverse, matmul(matmul(inverse, Tt), Yarray)};
  });
  std::vector<double> a;
  Py_ssize_t terms = 0, unused = 0;
  if (!read_finite(shifted.beta, 1, a, terms, unused) || terms != p) return py::none();

  py::object Fraction = steal(PyImport_ImportModule("fractions")).attr(PEL_ID("Fraction"));
  py::object minus_c = Fraction(-c);
  std::vector<double> b(static_cast<std::size_t>(p));
  for (Py_ssize_t k = 0; k < p; ++k) {
    py::object total = py_int(0), binomial = py_int(1), shift = py_int(1);
    for (Py_ssize_t m = k; m < p; ++m) {
      if (m > k) {
        // C(m, k) = C(m - 1, k) * m / (m - k), exact in integers
        binomial = floor_div(mul(binomial, py_int(m)), py_int(m - k));
        shift = mul(shift, minus_c);
      }
      py::object term = mul(mul(Fraction(a[static_cast<std::size_t>(m)]), binomial), shift);
      total = add(total, term);
    }
    PyObject* rounded = PyNumber_Float(total.ptr());
    if (!rounded) {
      PyErr_Clear();  // beyond the range of a double
      return py::none();
    }
    b[static_cast<std::size_t>(k)] = PyFloat_AS_DOUBLE(rounded);
    Py_DECREF(rounded);
    if (!std::isfinite(b[static_cast<std::size_t>(k)])) return py::none();
  }
  return float_array(b);
}

void require_varying_response(py::handle y) {
  {
    // Finite floats or exact ints read into doubles: the same test on them.
    Sample sample;
    if (read_sample(y, sample)) {
      const auto [low, high] = std::minmax_element(sample.values.begin(), sample.values.end());
      const double largest = std::max(std::fabs(*low), std::fabs(*high));
      const double n = static_cast<double>(sample.size());
      if (*low == *high || *high - *low <= n * kEps * largest)
        raise(PyExc_ZeroDivisionError, "float division by zero");
      return;
    }
  }
  bool all_equal = true, all_floats = true;
  py::object first;
  double low = 0, high = 0, largest = 0;
  Py_ssize_t n = 0;
  py::object it = steal(PyObject_GetIter(y.ptr()));
  while (PyObject* next = PyIter_Next(it.ptr())) {
    py::object v = py::reinterpret_steal<py::object>(next);
    poll_signals();
    if (!first) {
      first = v;
    } else if (all_equal && !compare_bool(v, first, Py_EQ)) {
      all_equal = false;
    }
    if (all_floats) {
      double d = 0;
      if (PyFloat_Check(v.ptr())) {
        d = PyFloat_AS_DOUBLE(v.ptr());
      } else if (PyLong_Check(v.ptr())) {
        d = PyLong_AsDouble(v.ptr());
        if (d == -1.0 && PyErr_Occurred()) {
          PyErr_Clear();
          all_floats = false;
        }
      } else {
        all_floats = false;
      }
      if (all_floats && !std::isfinite(d)) all_floats = false;
      if (all_floats) {
        low = n ? std::min(low, d) : d;
        high = n ? std::max(high, d) : d;
        largest = std::max(largest, std::fabs(d));
      }
    }
    ++n;
  }
  if (PyErr_Occurred()) rethrow();
  // The mean of n values and their deviations from it carry rounding of up
  // to about n * eps times the largest magnitude (one rounding per
  // addition): a spread no larger than that cannot be told from the rounding
  // of the arithmetic itself. Values one unit in the last place apart fall
  // well within it.
  bool rounding = all_floats && n > 0 && high - low <= static_cast<double>(n) * kEps * largest;
  if (all_equal || rounding) raise(PyExc_ZeroDivisionError, "float division by zero");
}

}  // namespace pel
