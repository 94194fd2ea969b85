// What the Z tests and the proportion tests share from their critical value
// on: the sympy solve of the critical value, report lines 2 to 5 and the
// decision by the critical value.
#include "shared.hpp"

namespace pel {

namespace {


// The area between 0 and the critical value.
py::object target_area(Tail tail, py::handle a) {
  py::object half = py_float(0.5);
  if (tail == Tail::two_sided) return sub(half, true_div(a, py_int(2)));
  return sub(half, a);
}

}  // namespace

py::object normal_density_expr(py::handle z, Coefficient coefficient) {
  py::object sp = PEL_GLOBAL("sp");
  py::object c;
  if (coefficient == Coefficient::float_) {
    py::object pi = PEL_GLOBAL_ATTR("math", "pi");
    c = true_div(py_int(1), sqrt_of(mul(py_int(2), pi)));
  } else {
    c = true_div(py_int(1), sp.attr("sqrt")(mul(py_int(2), sp.attr("pi"))));
  }
  py::object exponent = true_div(neg(pow(z, py_int(2))), py_int(2));
  return mul(c, sp.attr("exp")(exponent));
}

py::object solve_normal_critical(Tail tail, py::handle a, const char* symbols,
                                 Coefficient coefficient) {
  py::object sp = PEL_GLOBAL("sp");
  py::object made = sp.attr("symbols")(symbols);
  py::object solved_for = item(made, 0);
  py::object z = item(made, 1);
  py::object f = normal_density_expr(z, coefficient);
  py::object I = sp.attr("integrate")(f, py::make_tuple(z, 0, solved_for));
  py::object eqn = sp.attr("Eq")(I, target_area(tail, a));
  py::object solutions = sp.attr("solve")(eqn, solved_for);
  return round_to(item(solutions, 0), 3);
}

py::object table_normal_critical(Tail tail, py::handle a) {
  if (tail == Tail::two_sided) return PEL_GLOBAL("two_tailed_pred_interval_p")(a);
  return PEL_GLOBAL("one_tailed_pred_interval_p")(a);
}

py::str finish_normal_test(Report& report, Tail tail, py::handle a, py::handle Z,
                           py::handle cr) {
  py::object lower = neg(cr);
  report_region(report, tail, lower, cr, kSymmetricFormat);
  // The exact tail area of the statistic: twice the area beyond |Z|, the
  // area above Z, or the area below Z.
  double p = tail_area(tail, normal_tails(as_double(Z)));
  report.percent("p값 : %g", py_float(p));
  report.percent("유의수준 : %g", a);
  return verdict(in_region(tail, Z, lower, cr));
}

}  // namespace pel
