// Continuous distributions: a density integrated with sympy into a
// probability, a mean and a variance; the uniform, normal and exponential
// distributions and the normal approximation of the binomial, in closed form
// with the math module.
#include "families.hpp"

namespace pel {

namespace {

// --- densities integrated in the module's symbol ---------------------------------

// sp.integrate(f, (X, l, u)).subs(X, u), X the integration symbol. An
// integral sympy cannot do comes back unevaluated, as integrate returns it.
py::object con_cdf(const Args& a) {
  py::handle X = integration_symbol();
  py::object integrate = PEL_GLOBAL_ATTR("sp", "integrate");
  py::object cdf = integrate(a[0], py::make_tuple(X, a[1], a[2]));
  return cdf.attr(PEL_ID("subs"))(X, a[2]);
}

py::object con_mean(const Args& a) {
  py::object cdf = PEL_GLOBAL("con_cdf");
  py::object integrand = mul(integration_symbol(), a[0]);
  return to_float(cdf(integrand, a[1], a[2]));
}

// The second central moment: the mean first, then the integral of
// (X - m) ** 2 * f, one integration each.
py::object con_variance(const Args& a) {
  py::object m = PEL_GLOBAL("con_mean")(a[0], a[1], a[2]);
  py::object cdf = PEL_GLOBAL("con_cdf");
  py::object integrand = mul(pow(sub(integration_symbol(), m), py_int(2)), a[0]);
  return to_float(cdf(integrand, a[1], a[2]));
}

// The ends of an interval, lower first: ValueError naming both when the
// lower end is above the upper one, or either is NaN. Anything that is not a
// real number is left to the arithmetic.
void require_interval(py::handle lo, py::handle hi, const char* lo_name, const char* hi_name) {
  double l, h;
  if (!real_number(lo, l) || !real_number(hi, h)) return;
  // the order as Python compares the two numbers (2**53 + 1 above 2**53)
  if (!std::isnan(l) && !std::isnan(h) && compare_bool(lo, hi, Py_LE)) return;
  raise_format(PyExc_ValueError,
               "%s = %S and %s = %S are not an interval: %s is its lower end and %s its upper "
               "end, %s <= %s",
               lo_name, lo.ptr(), hi_name, hi.ptr(), lo_name, hi_name, lo_name, hi_name);
}

// The ends of an interval in either order: ValueError naming both when
// either is NaN. Anything that is not a real number is left to the
// arithmetic.
void require_ends(py::handle lo, py::handle hi, const char* lo_name, const char* hi_name) {
  double l, h;
  if (!real_number(lo, l) || !real_number(hi, h)) return;
  if (!std::isnan(l) && !std::isnan(h)) return;
  raise_format(PyExc_ValueError,
               "%s = %S and %s = %S are not the ends of an interval: an end is a number, not NaN",
               lo_name, lo.ptr(), hi_name, hi.ptr());
}

// --- uniform ------------------------------------------------------------------------
//
// The distribution lives on [a, b]: uni_cdf refuses a above b, a probability
// read off an interval that runs backwards; a = b, a single point, divides
// by nothing. The mean and the variance do not depend on the order of the
// ends, and take them either way round.

py::object uni_cdf(const Args& a) {
  py::handle x = a[0], lo = a[1], hi = a[2];
  require_interval(lo, hi, "a", "b");
  if (less_than(x, lo)) return py_int(0);
  if (compare_bool(x, hi, Py_GE)) return py_int(1);
  py::object above = sub(x, lo);
  return true_div(above, sub(hi, lo));
}

py::object uni_mean(const Args& a) {
  require_ends(a[0], a[1], "a", "b");
  return to_float(true_div(add(a[0], a[1]), py_int(2)));
}

py::object uni_variance(const Args& a) {
  require_ends(a[0], a[1], "a", "b");
  return to_float(true_div(pow(sub(a[1], a[0]), py_int(2)), py_int(12)));
}

// --- normal ---------------------------------------------------------------------------

// math.sqrt(2 * math.pi), math looked up for each of its two names
py::object root_two_pi() {
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  return sqrt(mul(py_int(2), PEL_GLOBAL_ATTR("math", "pi")));
}

// 1 / (c * s) * exp(-(x - m) ** 2 / (2 * s ** 2)), each operand in the order
// of the formula: x - m fails before s ** 2 can overflow.
py::object nor_pdf(const Args& a) {
  py::handle x = a[0], m = a[1], s = a[2];
  py::object c = root_two_pi();
  py::object k = true_div(py_int(1), mul(c, s));
  py::object two = py_int(2);
  py::object numerator = neg(pow(sub(x, m), two));
  py::object denominator = mul(two, pow(s, two));
  py::object t = true_div(numerator, denominator);
  py::object exp = PEL_GLOBAL_ATTR("math", "exp");
  return to_float(mul(k, exp(t)));
}

py::object sta_nor_pdf(const Args& a) {
  py::object k = true_div(py_int(1), root_two_pi());
  py::object t = mul(py_float(-0.5), pow(a[0], py_int(2)));
  py::object exp = PEL_GLOBAL_ATTR("math", "exp");
  return to_float(mul(k, exp(t)));
}

py::object sta_nor_cdf(const Args& a) {
  py::object erf = PEL_GLOBAL_ATTR("math", "erf");
  py::object root_two = sqrt_of(py_int(2));
  py::object e = erf(true_div(a[0], root_two));
  return to_float(true_div(add(py_int(1), e), py_int(2)));
}

// P(a <= Z <= b): a above b would give a negative probability.
py::object sta_nor_cdf_ab(const Args& a) {
  require_interval(a[0], a[1], "a", "b");
  py::object upper = PEL_GLOBAL("sta_nor_cdf")(a[1]);
  py::object lower = PEL_GLOBAL("sta_nor_cdf")(a[0]);
  return sub(upper, lower);
}

// P(X <= x) for X binomial(n, p), from the normal curve without continuity
// correction. The curve's standard deviation sqrt(n * p * (1 - p)) is 0 for
// p = 0 or 1 or n = 0: a binomial without spread has no normal curve, and
// the ZeroDivisionError says so.
py::object nor_bi_ap(const Args& a) {
  py::handle n = a[0], p = a[1], x = a[2];
  require_probability(p, "p");
  py::object num = sub(x, mul(n, p));
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  py::object np_ = mul(n, p);
  py::object variance = mul(np_, sub(py_int(1), p));
  py::object sd = sqrt(variance);
  py::object in_x = true_div_explained(num, sd, [&] {
    raise_format(PyExc_ZeroDivisionError,
                 "nor_bi_ap(): n = %S and p = %S: n * p * (1 - p) = %S, so the normal curve "
                 "has a standard deviation of 0 to divide by (the approximation needs "
                 "0 < p < 1 and n of 1 or more)",
                 n.ptr(), p.ptr(), variance.ptr());
  });
  return PEL_GLOBAL("sta_nor_cdf")(in_x);
}

// --- exponential ------------------------------------------------------------------------
//
// The rate lambd is 0 or more: a negative rate is refused before anything.

void require_rate(py::handle lambd) {
  require_not_negative(lambd, "lambd", "the rate of an exponential distribution");
}

py::object exp_pdf(const Args& a) {
  py::handle lambd = a[0], x = a[1];
  require_rate(lambd);
  if (less_than(x, py_int(0))) return py_int(0);
  py::object exp = PEL_GLOBAL_ATTR("math", "exp");
  return mul(lambd, exp(mul(neg(lambd), x)));
}

py::object exp_cdf(const Args& a) {
  py::handle lambd = a[0], x = a[1];
  require_rate(lambd);
  if (less_than(x, py_int(0))) return py_int(0);
  py::object exp = PEL_GLOBAL_ATTR("math", "exp");
  return sub(py_int(1), exp(mul(neg(lambd), x)));
}

// 1 / divisor, where the mean or the variance of the exponential
// distribution (`what`, its formula) divides by a rate of 0, or by its square
// that comes out 0: a ZeroDivisionError that says so.
py::object per_rate(const char* function, const char* what, py::handle lambd,
                    py::handle divisor) {
  return true_div_explained(py_int(1), divisor, [&] {
    double d;
    if (real_number(lambd, d) && d != 0.0)
      raise_format(PyExc_ZeroDivisionError,
                   "%s(): lambd = %S: %s, and lambd ** 2 is so small that it comes out 0 in "
                   "floating point",
                   function, lambd.ptr(), what);
    raise_format(PyExc_ZeroDivisionError,
                 "%s(): lambd = %S: %s, and a rate of 0 has none (the rate of an "
                 "exponential distribution is greater than 0)",
                 function, lambd.ptr(), what);
  });
}

py::object exp_mean(const Args& a) {
  require_rate(a[0]);
  return per_rate("exp_mean", "the mean of an exponential distribution is 1 / lambd", a[0],
                  a[0]);
}

py::object exp_variance(const Args& a) {
  require_rate(a[0]);
  py::object square = pow(a[0], py_int(2));
  return per_rate("exp_variance",
                  "the variance of an exponential distribution is 1 / lambd ** 2", a[0],
                  square);
}

}  // namespace

Rows continuous_rows() {
  return {
      def("con_cdf", "f, l, u", con_cdf),
      def("con_mean", "f, l, u", con_mean),
      def("con_variance", "f, l, u", con_variance),
      def("uni_cdf", "x, a, b", uni_cdf),
      def("uni_mean", "a, b", uni_mean),
      def("uni_variance", "a, b", uni_variance),
      def("nor_pdf", "x, m, s", nor_pdf),
      def("sta_nor_pdf", "x", sta_nor_pdf),
      def("sta_nor_cdf", "x", sta_nor_cdf),
      def("sta_nor_cdf_ab", "a, b", sta_nor_cdf_ab),
      def("nor_bi_ap", "n, p, x", nor_bi_ap),
      def("exp_pdf", "lambd, x", exp_pdf),
      def("exp_cdf", "lambd, x", exp_cdf),
      def("exp_mean", "lambd", exp_mean),
      def("exp_variance", "lambd", exp_variance),
  };
}

}  // namespace pel
