// What the Z tests and the proportion tests share from their critical value
// on: the sympy solve of the critical value, report lines 2 to 5 and the
// decision by the critical value (the solution itself, not the three decimals
// the report shows: a statistic between the two would otherwise be retained
// under a p-value below the level).
#include "shared.hpp"
#include "levels.hpp"

#include <cmath>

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
  // 1 / math.sqrt(2 * math.pi) or 1 / sp.sqrt(2 * sp.pi)
  py::object c;
  if (coefficient == Coefficient::float_) {
    py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
    c = true_div(py_int(1), sqrt(mul(py_int(2), PEL_GLOBAL_ATTR("math", "pi"))));
  } else {
    py::object sqrt = PEL_GLOBAL_ATTR("sp", "sqrt");
    c = true_div(py_int(1), sqrt(mul(py_int(2), PEL_GLOBAL_ATTR("sp", "pi"))));
  }
  py::object exp = PEL_GLOBAL_ATTR("sp", "exp");
  py::object exponent = true_div(neg(pow(z, py_int(2))), py_int(2));
  return mul(c, exp(exponent));
}

namespace {

// Where sympy finds no root (below a level of about 1e-8 the equation's
// float coefficient puts erfinv's argument past 1, and the exact one leaves
// solve with no solution it can verify), the root the equation stands for:
// the z beyond which the normal tail is a (a/2 two-sided), taken from the
// level itself rather than from 0.5 - a, whose rounding is a sizeable part
// of so small a tail. A sympy Float, as a solution is. Nothing for a level
// that is not a plain float, or whose target area is not below 0.5.
py::object unsolved_root(Tail tail, py::handle a) {
  if (!PyFloat_CheckExact(a.ptr())) return py::object();
  py::object target = target_area(tail, a);
  if (!PyFloat_CheckExact(target.ptr()) || !(PyFloat_AS_DOUBLE(target.ptr()) < 0.5))
    return py::object();
  const double level = PyFloat_AS_DOUBLE(a.ptr());
  const double beyond = tail == Tail::two_sided ? level / 2 : level;
  if (!(beyond > 0.0 && beyond < 0.5)) return py::object();
  return PEL_GLOBAL_ATTR("sp", "Float")(py_float(normal_upper_quantile(beyond)));
}

CriticalValue solve_afresh(Tail tail, py::handle a, const char* symbols, Coefficient coefficient) {
  py::object made = PEL_GLOBAL_ATTR("sp", "symbols")(symbols);
  py::object solved_for = item(made, 0);
  py::object z = item(made, 1);
  py::object f = normal_density_expr(z, coefficient);
  py::object I = PEL_GLOBAL_ATTR("sp", "integrate")(f, py::make_tuple(z, 0, solved_for));
  py::object eqn = PEL_GLOBAL_ATTR("sp", "Eq")(I, target_area(tail, a));
  py::object solutions;
  try {
    solutions = PEL_GLOBAL_ATTR("sp", "solve")(eqn, solved_for);
  } catch (py::error_already_set& e) {
    // erfinv of an argument past 1: the float coefficient's rounding
    if (!e.matches(PyExc_ValueError)) throw;
    py::object root = unsolved_root(tail, a);
    if (!root) throw;
    return CriticalValue{root, round_to(root, 3)};
  }
  if (PyList_Check(solutions.ptr()) && PyList_GET_SIZE(solutions.ptr()) == 0) {
    py::object root = unsolved_root(tail, a);
    if (root) return CriticalValue{root, round_to(root, 3)};
  }
  py::object exact = item(solutions, 0);
  py::object shown = round_to(exact, 3);
  return CriticalValue{exact, shown};
}

// --- solved critical values, kept for the process ----------------------------------
//
// A solve takes a sympy integrate and solve, a tenth of a second or more, and
// a simulation of a test's error rate calls the test a thousand times with one
// level. The solve depends only on the level and on the objects it reaches
// through the module globals, so its results are kept: keyed by the tail, the
// symbols' text, the coefficient's form and the level's type and value, each
// beside the objects the solve looks up. When those are not the same objects
// (a caller rebound sp, or sp.solve, or math.pi) the solve runs afresh and its
// result replaces the kept one. Only int and float levels other than nan are
// kept (nan is unequal to itself, and other types may compute their target as
// they please); failures are never kept. At most kKept results are kept, the
// oldest dropped first.

constexpr Py_ssize_t kKept = 256;

// Never freed: the module lives as long as the process.
PyObject* kept_solves() {
  static PyObject* kept = PyDict_New();
  if (!kept) rethrow();
  return kept;
}

// The objects a solve looks up, in the order it looks them up, or an empty
// object when one of them cannot be looked up (the solve afresh then raises
// its own error at its own step).
py::object solve_objects(Coefficient coefficient) {
  try {
    py::object sp = PEL_GLOBAL("sp");
    py::object symbols = sp.attr(PEL_ID("symbols"));
    if (coefficient == Coefficient::float_) {
      py::object math = PEL_GLOBAL("math");
      // any order: whichever lookup fails, the result is the empty object
      return py::make_tuple(sp, symbols, math, math.attr(PEL_ID("sqrt")), math.attr(PEL_ID("pi")),
                            sp.attr(PEL_ID("exp")), sp.attr(PEL_ID("integrate")),
                            sp.attr(PEL_ID("Eq")), sp.attr(PEL_ID("solve")));
    }
    // any order: whichever lookup fails, the result is the empty object
    return py::make_tuple(sp, symbols, sp.attr(PEL_ID("sqrt")), sp.attr(PEL_ID("pi")),
                          sp.attr(PEL_ID("exp")), sp.attr(PEL_ID("integrate")),
                          sp.attr(PEL_ID("Eq")), sp.attr(PEL_ID("solve")));
  } catch (py::error_already_set&) {
    return py::object();
  }
}

// Element by element, the very same objects.
bool same_objects(py::handle a, py::handle b) {
  const Py_ssize_t n = PyTuple_GET_SIZE(a.ptr());
  if (PyTuple_GET_SIZE(b.ptr()) != n) return false;
  for (Py_ssize_t i = 0; i < n; ++i)
    if (PyTuple_GET_ITEM(a.ptr(), i) != PyTuple_GET_ITEM(b.ptr(), i)) return false;
  return true;
}

bool keepable_level(py::handle a) {
  if (PyLong_CheckExact(a.ptr())) return true;
  return PyFloat_CheckExact(a.ptr()) && !std::isnan(PyFloat_AS_DOUBLE(a.ptr()));
}

}  // namespace

CriticalValue solve_normal_critical(Tail tail, py::handle a, const char* symbols,
                                    Coefficient coefficient) {
  if (!keepable_level(a)) return solve_afresh(tail, a, symbols, coefficient);
  py::object objects = solve_objects(coefficient);
  if (!objects) return solve_afresh(tail, a, symbols, coefficient);

  py::object key = py::make_tuple(static_cast<int>(tail), symbols, static_cast<int>(coefficient),
                                  py::handle(reinterpret_cast<PyObject*>(Py_TYPE(a.ptr()))), a);
  PyObject* kept = kept_solves();
  PyObject* entry = PyDict_GetItemWithError(kept, key.ptr());  // borrowed
  if (!entry && PyErr_Occurred()) rethrow();
  if (entry && same_objects(PyTuple_GET_ITEM(entry, 0), objects))
    return CriticalValue{py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(entry, 1)),
                         py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(entry, 2))};

  CriticalValue cr = solve_afresh(tail, a, symbols, coefficient);
  // The solve ran Python code: look the key up again before making room.
  if (!PyDict_Contains(kept, key.ptr()) && PyDict_GET_SIZE(kept) >= kKept) {
    Py_ssize_t pos = 0;
    PyObject* oldest;
    PyObject* value;
    if (PyDict_Next(kept, &pos, &oldest, &value)) {
      py::object doomed = py::reinterpret_borrow<py::object>(oldest);
      if (PyDict_DelItem(kept, doomed.ptr()) < 0) rethrow();
    }
  }
  py::tuple fresh = py::make_tuple(objects, cr.exact, cr.shown);
  if (PyDict_SetItem(kept, key.ptr(), fresh.ptr()) < 0) rethrow();
  return cr;
}

CriticalValue table_normal_critical(Tail tail, py::handle a) {
  py::object cr = tail == Tail::two_sided ? PEL_GLOBAL("two_tailed_pred_interval_p")(a)
                                          : PEL_GLOBAL("one_tailed_pred_interval_p")(a);
  return CriticalValue{cr, cr};
}

void require_resolved_normal_level(Tail tail, py::handle a) {
  if (is_real_number(a)) normal_critical(tail, a);
}

py::str finish_normal_test(Report& report, Tail tail, py::handle a, py::handle Z,
                           const CriticalValue& cr) {
  py::object shown_lower = neg(cr.shown);
  report_region(report, tail, shown_lower, cr.shown, kSymmetricFormat);
  // The exact tail area of the statistic: twice the area beyond |Z|, the
  // area above Z, or the area below Z.
  double p = tail_area(tail, normal_tails(as_double(Z)));
  report.percent("p값 : %g", py_float(p));
  report.percent("유의수준 : %g", a);
  py::object lower = neg(cr.exact);
  return verdict(in_region(tail, Z, lower, cr.exact));
}

}  // namespace pel
