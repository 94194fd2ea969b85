// One- and two-sample Z tests with known population deviations: one engine,
// driven by a table of its twelve members.
#include "families.hpp"
#include "shared.hpp"

#include <iterator>
#include <utility>

namespace pel {

namespace {

enum class Tail { two_sided, upper, lower };

struct Member {
  const char* name;
  bool two_sample;     // (a, x, y, xs, ys) instead of (a, x, m, s)
  Tail tail;
  bool from_table;     // critical value from the normal table, not solved with sympy
  bool reads_table;    // reads the normal table before the statistic
};

constexpr Member kMembers[] = {
    {"Z1_Ts", false, Tail::two_sided, false, false},
    {"Z1_Tscr", false, Tail::two_sided, true, true},
    {"Z1_Up", false, Tail::upper, false, false},
    {"Z1_Upcr", false, Tail::upper, true, true},
    {"Z1_Un", false, Tail::lower, false, false},
    {"Z1_Uncr", false, Tail::lower, true, true},
    {"Z2_Ts", true, Tail::two_sided, false, false},
    {"Z2_Tscr", true, Tail::two_sided, true, true},
    {"Z2_Up", true, Tail::upper, false, false},
    {"Z2_Upcr", true, Tail::upper, true, false},
    {"Z2_Un", true, Tail::lower, false, false},
    {"Z2_Uncr", true, Tail::lower, true, false},
};

py::object add(py::handle a, py::handle b) { return steal(PyNumber_Add(a.ptr(), b.ptr())); }
py::object mul(py::handle a, py::handle b) { return steal(PyNumber_Multiply(a.ptr(), b.ptr())); }
py::object neg(py::handle a) { return steal(PyNumber_Negative(a.ptr())); }
py::object abs_of(py::handle a) { return steal(PyNumber_Absolute(a.ptr())); }

py::object item(py::handle container, Py_ssize_t i) {
  return steal(PyObject_GetItem(container.ptr(), py_int(i).ptr()));
}

py::object sqrt_of(py::handle v) { return PEL_GLOBAL("math").attr("sqrt")(v); }

// (Mean(x) - m) / (s / sqrt(len(x)))
py::object one_sample_statistic(const Args& args) {
  py::handle x = args[1], m = args[2], s = args[3];
  py::object difference = sub(PEL_GLOBAL("Mean")(x), m);
  py::object se = true_div(s, sqrt_of(py_int(py_len(x))));
  return true_div(difference, se);
}

// (Mean(x) - Mean(y)) / sqrt(xs**2 / len(x) + ys**2 / len(y))
py::object two_sample_statistic(const Args& args) {
  py::handle x = args[1], y = args[2], xs = args[3], ys = args[4];
  py::object mean_x = PEL_GLOBAL("Mean")(x);
  py::object mean_y = PEL_GLOBAL("Mean")(y);
  py::object difference = sub(mean_x, mean_y);
  py::object sqrt = PEL_GLOBAL("math").attr("sqrt");
  py::object two = py_int(2);
  py::object vx = true_div(pow(xs, two), py_int(py_len(x)));
  py::object vy = true_div(pow(ys, two), py_int(py_len(y)));
  py::object root = sqrt(add(vx, vy));
  return true_div(difference, root);
}

// The area between 0 and the critical value.
py::object target_area(Tail tail, py::handle a) {
  py::object half = py_float(0.5);
  if (tail == Tail::two_sided) return sub(half, true_div(a, py_int(2)));
  return sub(half, a);
}

// The standard normal density, 1 / sqrt(2 pi) * exp(-z**2 / 2), in z.
py::object normal_density_expr(py::handle sp, py::handle z) {
  py::object math = PEL_GLOBAL("math");
  py::object coefficient =
      true_div(py_int(1), math.attr("sqrt")(mul(py_int(2), math.attr("pi"))));
  py::object exponent = true_div(neg(pow(z, py_int(2))), py_int(2));
  return mul(coefficient, sp.attr("exp")(exponent));
}

// The point whose area under the density from 0 equals the target, solved
// with sympy and rounded to 3 decimals (a sympy number).
py::object solve_normal_critical(const Member& member, py::handle a) {
  py::object sp = PEL_GLOBAL("sp");
  // w in the two-sample tests, whose y is the second sample
  py::object symbols = sp.attr("symbols")(member.two_sample ? "w z" : "y z");
  py::object solved_for = item(symbols, 0);
  py::object z = item(symbols, 1);
  py::object f = normal_density_expr(sp, z);
  py::object I = sp.attr("integrate")(f, py::make_tuple(z, 0, solved_for));
  py::object eqn = sp.attr("Eq")(I, target_area(member.tail, a));
  py::object solutions = sp.attr("solve")(eqn, solved_for);
  py::object first = item(solutions, 0);
  return builtin(Builtin::round)(first, 3);
}

// two_tailed_pred_interval_p(a) or one_tailed_pred_interval_p(a), looked up now.
py::object table_critical(const Member& member, py::handle a) {
  if (member.tail == Tail::two_sided) return PEL_GLOBAL("two_tailed_pred_interval_p")(a);
  return PEL_GLOBAL("one_tailed_pred_interval_p")(a);
}

py::object run(const Member& member, const Args& args) {
  py::handle a = args[0];
  if (member.reads_table) load_stat_table(normal_csv);  // a missing table fails first

  py::object statistic = member.two_sample ? two_sample_statistic(args) : one_sample_statistic(args);
  py::object Z = builtin(Builtin::round)(statistic, 17);
  report_percent("1.검정통계량 : %g", Z);

  // Only the solve needs the density: the p-value below is the exact tail
  // area, not a numerical integral of it.
  py::object cr = member.from_table ? table_critical(member, a) : solve_normal_critical(member, a);
  switch (member.tail) {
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
  double p = member.tail == Tail::two_sided ? areas.two_sided
             : member.tail == Tail::upper   ? areas.upper
                                            : areas.lower;
  report_percent("\n4.p값 : %g", py_float(p));
  report_percent("\n5.유의수준 : %g", a);

  bool reject = member.tail == Tail::two_sided ? less_than(cr, abs_of(Z))
                : member.tail == Tail::upper   ? less_than(cr, Z)
                                               : less_than(Z, neg(cr));
  return verdict(reject);
}

template <std::size_t I>
py::object body(const Args& args) {
  return run(kMembers[I], args);
}

template <std::size_t... I>
Rows rows(std::index_sequence<I...>) {
  return {def(kMembers[I].name, kMembers[I].two_sample ? "a, x, y, xs, ys" : "a, x, m, s",
              body<I>)...};
}

}  // namespace

Rows z_tests_rows() { return rows(std::make_index_sequence<std::size(kMembers)>()); }

}  // namespace pel
