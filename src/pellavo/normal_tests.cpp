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
    py::object math = PEL_GLOBAL("math");
    c = true_div(py_int(1), math.attr("sqrt")(mul(py_int(2), math.attr("pi"))));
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
  return builtin(Builtin::round)(item(solutions, 0), 3);
}

py::object table_normal_critical(Tail tail, py::handle a) {
  if (tail == Tail::two_sided) return PEL_GLOBAL("two_tailed_pred_interval_p")(a);
  return PEL_GLOBAL("one_tailed_pred_interval_p")(a);
}

py::str finish_normal_test(Tail tail, py::handle a, py::handle Z, py::handle cr) {
  switch (tail) {
    case Tail::two_sided:
      report_format("\n2.임계값 : {0}, {1}", neg(cr), cr);
      report_format("\n3.기각역 : (-oo, {0}) or ({1}, oo)", neg(cr), cr);
      break;
    case Tail::upper:
      report_format("\n2.임계값 : {0}", cr);
      report_format("\n3.기각역 : ({0}, oo)", cr);
      break;
    case Tail::lower:
      report_format("\n2.임계값 : {0}", neg(cr));
      report_format("\n3.기각역 : (-oo, {0})", neg(cr));
      break;
  }

  // The exact tail area of the statistic: twice the area beyond |Z|, the
  // area above Z, or the area below Z.
  TailAreas areas = normal_tails(as_double(Z));
  double p = tail == Tail::two_sided ? areas.two_sided
             : tail == Tail::upper   ? areas.upper
                                     : areas.lower;
  report_percent("\n4.p값 : %g", py_float(p));
  report_percent("\n5.유의수준 : %g", a);

  bool reject = tail == Tail::two_sided ? less_than(cr, abs_of(Z))
                : tail == Tail::upper   ? less_than(cr, Z)
                                        : less_than(Z, neg(cr));
  return verdict(reject);
}

}  // namespace pel
