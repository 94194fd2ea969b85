// The least-squares fit that every regression of the module goes through: one
// pivoted Householder QR factorization of the design with its columns centred
// (when the design has an intercept column) and scaled to unit length, which
// gives the rank, the conditioning and a backward-stable solution; the
// textbook answer through the explicit inverse of X^T X is kept wherever it
// agrees with that solution.
#include "prelude.hpp"
#include "samples.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pel {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Every decision below is taken on the columns as the factorization sees
// them: centred (with an intercept) and scaled to unit length, so that a
// diagonal entry |R_kk| of the pivoted QR is the distance of the k-th chosen
// column from the span of the columns chosen before it, in units of its own
// length (to within a factor 2, the scaling being by powers of two).
//
// Dependent to within rounding: |R_kk| at most 2^-40 (about 9.1e-13) times
// |R_00|. Exact relations, integer or built by float arithmetic
// (b = 3.5 a - 1.25, c = 1.25 + 1.25 a + 0.25 b), leave 1e-16 to 1e-15 there
// for designs of 10 to 10,000 rows; a real dependence perturbed by 1e-4
// leaves about 1e-4. Legitimate ill-conditioned designs come much closer,
// yet stay far above the cut: raw powers x..x^4 of 12 to 20 consecutive
// calendar years (1950-2040) leave 2.5e-10 to 1.4e-9, NIST's Filip (powers
// to x^10) 1.6e-9, its Wampler designs 2e-3. The cut is thus about 1000
// times above rounding and 270 times below the nearest design that fits:
// neither the last bits of the data nor those of the arithmetic can move a
// design across it, and the factorization below rounds alike everywhere.
constexpr double kDependent = 9.094947017729282e-13;  // 2^-40

// The explicit inverse is tried only while the design leaves it room to agree:
// with a condition number above 2^26 (its square above 1 / eps), X^T X is
// singular to working precision and its inverse carries no correct digit.
// The estimate (that of the centred, scaled design times the offset of the
// raw columns from the centred ones) is close to the raw design's condition;
// below the limit, the outcome alone decides (kAgreement).
constexpr double kInverseConditionLimit = 67108864.0;  // 2^26

// A response (or a centred column) whose spread is at most
// max(n * eps, 2^-42) of its largest magnitude is rounding, not variation.
// The mean of n values and their deviations from it carry rounding of up to
// about n * eps times the largest magnitude (one rounding per addition), and
// values produced by float arithmetic (0.1 + 0.2 beside 0.3) differ by a few
// units in the last place; 2^-42 (about 2.3e-13, a thousand units in the
// last place) keeps a margin above all of these, while a response measured
// to even nine significant digits (1e-9 apart at 0.3) lies four orders of
// magnitude above it. Below the cut, centring alone would leave fewer
// digits than a statistic prints.
constexpr double kRoundingSpread = 2.2737367544323206e-13;  // 2^-42

double rounding_spread(Py_ssize_t n) {
  return std::max(static_cast<double>(n) * kEps, kRoundingSpread);
}

// Values beyond 2^±450 have squares, and sums of a few million of them, that
// leave the range of a double (about 2^±1022): X^T X of such data overflows
// or vanishes, and only the scaled factorization can fit it.
constexpr int kProductExponentLimit = 450;

// Agreement of the textbook answer with the stable one, judged where it shows:
// on the fitted values, each formed from the explicit coefficients as the
// sums of squares form it (b0 + b1 x1 + ...), against the stable fitted
// values, within 2^-30 (about 1e-9) of the spread of the response (its root
// mean square about the mean), with a floor of the rounding of the response's
// values (n * eps * its largest magnitude). The two answers of random
// integer designs of up to 60 rows and 5 predictors differ by at most 3e-13
// of that spread, under every BLAS kernel; a difference of 1e-9 would begin
// to show in the sixth printed digit of a statistic of a close fit. Each
// coefficient must also agree within 2^-30 of its own size (in units of its
// predictor's spread), but no bound on their combined difference is asked:
// coefficients of nearly collinear columns (powers of x) differ together in
// ways that cancel in the fit, and the fitted values judge that. The diagonal
// of the explicit inverse, which the standard errors take, must agree within
// 2^-20 (about 1e-6, the last printed digit of a t statistic) with the
// factorization's; the same designs leave at most 7e-13 there.
constexpr double kAgreement = 9.313225746154785e-10;  // 2^-30
constexpr double kDiagonalAgreement = 9.5367431640625e-07;  // 2^-20

// Householder QR with column pivoting of the n x q column-major matrix `a`
// (A P = Q R): R on and above the diagonal, the reflectors H_k = I - tau_k
// v_k v_k^T below it (v_k[k] = 1 implied), pivot[k] the 1-based column of A
// taken k-th, as LAPACK's dgeqp3 leaves them. Written out here rather than
// taken from LAPACK so that every machine rounds alike: an optimized BLAS
// orders its sums by the processor's vector width, and a pivot or a rank
// decided on its rounding would differ between machines. The column norms
// are recomputed at every step (no downdating), which costs n q^2, as the
// factorization itself, for the few columns of a regression.
void householder_qr(double* a, Py_ssize_t n, Py_ssize_t q, int* pivot, double* tau) {
  for (Py_ssize_t j = 0; j < q; ++j) pivot[j] = static_cast<int>(j + 1);
  const Py_ssize_t steps = std::min(n, q);
  for (Py_ssize_t k = 0; k < steps; ++k) {
    // the remaining column of largest norm, the first among equals
    Py_ssize_t best = k;
    double best_squares = -1;
    for (Py_ssize_t j = k; j < q; ++j) {
      const double* c = a + j * n;
      double squares = 0;
      for (Py_ssize_t i = k; i < n; ++i) squares += c[i] * c[i];
      if (squares > best_squares) {
        best_squares = squares;
        best = j;
      }
    }
    double* v = a + k * n;
    if (best != k) {
      double* other = a + best * n;
      for (Py_ssize_t i = 0; i < n; ++i) std::swap(v[i], other[i]);
      std::swap(pivot[k], pivot[best]);
    }
    // the reflector that takes v[k:] to (beta, 0, ..., 0)
    const double alpha = v[k];
    double below = 0;
    for (Py_ssize_t i = k + 1; i < n; ++i) below += v[i] * v[i];
    if (below == 0) {
      tau[k] = 0;  // nothing below the diagonal: H_k = I
      continue;
    }
    const double norm = std::sqrt(alpha * alpha + below);
    const double beta = alpha >= 0 ? -norm : norm;
    tau[k] = (beta - alpha) / beta;
    const double divisor = alpha - beta;
    for (Py_ssize_t i = k + 1; i < n; ++i) v[i] /= divisor;
    v[k] = beta;
    // applied to the remaining columns
    for (Py_ssize_t j = k + 1; j < q; ++j) {
      double* c = a + j * n;
      double w = c[k];
      for (Py_ssize_t i = k + 1; i < n; ++i) w += v[i] * c[i];
      w *= tau[k];
      c[k] -= w;
      for (Py_ssize_t i = k + 1; i < n; ++i) c[i] -= w * v[i];
    }
  }
}

// z <- H_k z, with the k-th reflector that householder_qr left in `a`.
void apply_reflector(const double* a, Py_ssize_t n, Py_ssize_t k, double tau, double* z) {
  const double* v = a + k * n;
  double w = z[k];
  for (Py_ssize_t i = k + 1; i < n; ++i) w += v[i] * z[i];
  w *= tau;
  z[k] -= w;
  for (Py_ssize_t i = k + 1; i < n; ++i) z[i] -= w * v[i];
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

// v[i] = ldexp(v[i], k) for every i < n. Where 2^k is itself a double
// (normal or subnormal), the product by it is the same correctly rounded
// value as ldexp's, at the cost of a multiplication.
void scale_by_power_of_two(double* v, Py_ssize_t n, int k) {
  if (k >= -1074 && k <= 1023) {
    const double factor = std::ldexp(1.0, k);
    for (Py_ssize_t i = 0; i < n; ++i) v[i] *= factor;
    return;
  }
  for (Py_ssize_t i = 0; i < n; ++i) v[i] = std::ldexp(v[i], k);
}

Scaled scale_column(double* v, Py_ssize_t n, bool centre) {
  Scaled s;
  double largest = 0;
  for (Py_ssize_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(v[i]));
  if (largest > 0) std::frexp(largest, &s.exponent);
  scale_by_power_of_two(v, n, -s.exponent);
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
    scale_by_power_of_two(v, n, -e);
  } else {
    s.zero = true;
  }
  // What centring leaves of a column of one value is the rounding of its mean
  // (values are at most 1 now): no spread (kRoundingSpread).
  if (centre && length <= rounding_spread(n)) {
    s.zero = true;
    s.length = s.unit = s.squares = 1;
    std::fill(v, v + n, 0.0);
  }
  return s;
}

py::object float_array(const std::vector<double>& values) {
  py::list items;
  for (double v : values) items.append(py_float(v));
  return PEL_GLOBAL_ATTR("np", "array")(items, py::arg("dtype") = PEL_GLOBAL_ATTR("np", "float64"));
}

}  // namespace

void raise_singular() {
  py::object error = PEL_GLOBAL_ATTR("np", "linalg").attr(PEL_ID("LinAlgError"));
  raise(error.ptr(), "Singular matrix");
}

bool read_finite(py::handle array, int ndim, std::vector<double>& out, Py_ssize_t& rows,
                 Py_ssize_t& cols, bool doubles_only) {
  if (!PyObject_CheckBuffer(array.ptr())) return false;
  Py_buffer view;
  if (PyObject_GetBuffer(array.ptr(), &view, PyBUF_RECORDS_RO) < 0) {
    PyErr_Clear();
    return false;
  }
  Release release([&] { PyBuffer_Release(&view); });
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
  std::vector<int> pivot(static_cast<std::size_t>(std::max<Py_ssize_t>(1, q)), 0);
  std::vector<double> tau(static_cast<std::size_t>(std::max<Py_ssize_t>(1, std::min(n, q))), 0.0);
  Py_ssize_t rank = 0;
  const Py_ssize_t steps = std::min(n, q);
  if (q > 0) {
    householder_qr(a.data(), n, q, pivot.data(), tau.data());
    // The columns after the first whose distance from the span of those
    // before is at most kDependent of the first's length are dependent.
    const double cut = std::fabs(a[0]) * kDependent;
    while (rank < steps && std::fabs(a[static_cast<std::size_t>(rank + rank * n)]) > cut) ++rank;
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
    for (Py_ssize_t k = 0; k < steps; ++k)
      apply_reflector(a.data(), n, k, tau[static_cast<std::size_t>(k)], qty.data());
    double rest = 0;
    for (Py_ssize_t i = rank; i < n; ++i) rest += qty[static_cast<std::size_t>(i)] * qty[static_cast<std::size_t>(i)];
    result.unexplained = ys.zero ? 0.0 : rest / ys.squares;
    // y lies in the span of the columns by the rank's own cut: its distance
    // from that span at most kDependent of its length.
    result.in_span = ys.zero || std::sqrt(result.unexplained) <= kDependent;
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

  // The residuals of the stable fit, Q (0, ..., 0, (Q^T y)[rank:]), and its
  // fitted values y - r, in the units of the data: they hold the fit to
  // working precision however large the raw columns and their coefficients.
  std::vector<double> residuals, fitted;
  if (have_y) {
    residuals.assign(static_cast<std::size_t>(n), 0.0);
    if (!ys.zero)
      for (Py_ssize_t i = rank; i < n; ++i) residuals[static_cast<std::size_t>(i)] = qty[static_cast<std::size_t>(i)];
    for (Py_ssize_t k = steps - 1; k >= 0; --k)
      apply_reflector(a.data(), n, k, tau[static_cast<std::size_t>(k)], residuals.data());
    fitted.resize(static_cast<std::size_t>(n));
    for (double& r : residuals) r *= ys.unit;
    scale_by_power_of_two(residuals.data(), n, ys.exponent);
    for (Py_ssize_t i = 0; i < n; ++i)
      fitted[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] - residuals[static_cast<std::size_t>(i)];
  }

  // The square roots of the diagonal of (X^T X)^-1:
  // for a slope, the length of its row of R^-1 over the column's scale; for
  // the intercept, sqrt(1/n + |R^-T (mean of x_j / scale_j)|^2) / |k0|.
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

  // Try the explicit inverse where it can agree.
  double offset = 1;  // how far the uncentred columns are from the centred ones
  for (const Scaled& s : scale)
    if (!s.zero) offset = std::max(offset, std::hypot(1.0, std::sqrt(static_cast<double>(n)) * s.mean / s.length));
  // Nor is it tried where the products of X^T X would overflow or vanish.
  bool in_range = have_y && std::abs(ys.exponent) <= kProductExponentLimit;
  for (const Scaled& s : scale) in_range = in_range && std::abs(s.exponent) <= kProductExponentLimit;
  if (result.full_rank && in_range && condition * offset <= kInverseConditionLimit) {
    ExplicitInverse e = explicit_inverse();
    std::vector<double> b, inverse;
    Py_ssize_t rows = 0, cols = 0;
    bool agree = read_finite(e.beta, 1, b, rows, cols) && rows == p;
    agree = agree && read_finite(e.inverse, 2, inverse, rows, cols) && rows == p && cols == p;
    if (agree) {
      // The fitted values, as b0 + b1 x1 + ... forms them, against the stable
      // ones; the rounding of the values of y as a floor.
      double largest_y = 0;
      for (double v : y) largest_y = std::max(largest_y, std::fabs(v));
      const double spread =
          ys.zero ? 0.0 : std::ldexp(ys.length, ys.exponent) / std::sqrt(static_cast<double>(n));
      const double allowed = kAgreement * spread + static_cast<double>(n) * kEps * largest_y;
      for (Py_ssize_t i = 0; agree && i < n; ++i) {
        double s = 0;
        for (Py_ssize_t j = 0; j < p; ++j)
          s += b[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(i + j * n)];
        agree = std::fabs(s - fitted[static_cast<std::size_t>(i)]) <= allowed;
      }
      // Every coefficient, in units of its predictor's spread against that of
      // y, within kAgreement of its own size: the coefficients are printed too,
      // and an intercept far from the data (x = 0 for x = 0..20) may be off
      // where every fitted value agrees.
      const double floor = static_cast<double>(n) * kEps * std::ldexp(largest_y, -ys.exponent);
      for (Py_ssize_t j = 0; agree && j < q; ++j) {
        const Scaled& s = scale[static_cast<std::size_t>(j)];
        const std::size_t at = static_cast<std::size_t>(first + j);
        double scaled = std::ldexp((b[at] - stable[at]) * s.length, s.exponent - ys.exponent);
        double size = std::ldexp(stable[at] * s.length, s.exponent - ys.exponent);
        agree = std::fabs(scaled) <= kAgreement * std::fabs(size) + floor;
      }
      if (agree && intercept) {
        double d0 = std::ldexp(k0 * (b[0] - stable[0]), -ys.exponent);
        double size0 = std::ldexp(k0 * stable[0], -ys.exponent);
        agree = std::fabs(d0) <= kAgreement * std::fabs(size0) + floor;
      }
      // The diagonal that the standard errors take.
      for (Py_ssize_t j = 0; agree && j < p; ++j) {
        const double mine = root[static_cast<std::size_t>(j)] * root[static_cast<std::size_t>(j)];
        const double theirs = inverse[static_cast<std::size_t>(j + j * p)];
        agree = std::fabs(theirs - mine) <= kDiagonalAgreement * mine;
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

  result.beta = float_array(stable);
  result.root_diagonal = float_array(root);
  result.fitted = std::move(fitted);
  result.residuals = std::move(residuals);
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

void require_real(py::handle data, const char* name) {
  py::object ndarray = PEL_GLOBAL_ATTR("np", "ndarray");
  py::object array = PyObject_IsInstance(data.ptr(), ndarray.ptr()) == 1
                         ? py::reinterpret_borrow<py::object>(data)
                         : np_array(data);
  if (PyErr_Occurred()) rethrow();
  py::object dtype = array.attr(PEL_ID("dtype"));
  const std::string kind = py::cast<std::string>(dtype.attr(PEL_ID("kind")));
  if (kind == "b" || kind == "i" || kind == "u" || kind == "f") return;
  if (kind == "O") {
    if (all_real(array)) return;
    py::object Real = steal(PyImport_ImportModule("numbers")).attr(PEL_ID("Real"));
    py::object it = steal(PyObject_GetIter(array.attr(PEL_ID("flat")).ptr()));
    while (PyObject* next = PyIter_Next(it.ptr())) {
      py::object v = py::reinterpret_steal<py::object>(next);
      int is = PyObject_IsInstance(v.ptr(), Real.ptr());
      if (is < 0) rethrow();
      if (!is)
        raise_format(PyExc_TypeError, "%s must hold real numbers, not '%.200s'", name,
                     Py_TYPE(v.ptr())->tp_name);
    }
    if (PyErr_Occurred()) rethrow();
  }
  py::str text(dtype);
  raise_format(PyExc_TypeError, "%s must hold real numbers, not values of dtype %s", name,
               py::cast<std::string>(text).c_str());
}

void require_varying_response(py::handle y) {
  {
    // Finite floats or exact ints read into doubles: the same test on them.
    Sample sample;
    if (read_sample(y, sample)) {
      const auto [low, high] = std::minmax_element(sample.values.begin(), sample.values.end());
      const double largest = std::max(std::fabs(*low), std::fabs(*high));
      const Py_ssize_t n = static_cast<Py_ssize_t>(sample.size());
      if (*low == *high || *high - *low <= rounding_spread(n) * largest)
        raise(PyExc_ZeroDivisionError, "float division by zero");
      return;
    }
  }
  // An array or a Series the doubles cannot hold exactly (int64 values past
  // 2^53) is decided on the Python numbers of its list, as the list is.
  if (is_array_or_series(y)) {
    py::object values = as_list(y);
    if (values.ptr() != y.ptr()) {
      require_varying_response(values);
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
  // A spread at the rounding level of the values (kRoundingSpread) cannot be
  // told from the rounding of the arithmetic itself. Values one unit in the
  // last place apart fall well within it.
  bool rounding = all_floats && n > 0 && high - low <= rounding_spread(n) * largest;
  if (all_equal || rounding) raise(PyExc_ZeroDivisionError, "float division by zero");
}

}  // namespace pel
