// Confidence intervals for a mean (known or estimated deviation) and for a
// proportion, and the critical values of the standard normal table.
#include "families.hpp"
#include "levels.hpp"
#include "shared.hpp"

namespace pel {

namespace {

// 0.5 - a / 2: the area between 0 and the upper point of a two-sided level.
py::object two_sided_area(py::handle a) { return sub(py_float(0.5), true_div(a, py_int(2))); }
// 0.5 - a: the same for a one-sided level.
py::object one_sided_area(py::handle a) { return sub(py_float(0.5), a); }

}  // namespace

py::object normal_critical(Tail tail, py::handle a) {
  py::object df = load_stat_table(normal_csv);
  auto area = tail == Tail::two_sided ? two_sided_area : one_sided_area;
  NormalLevel level;
  level.name = "a";
  level.value = a;
  return normal_table_search(df, [&] { return area(a); }, NormalSearch::nearest, level);
}

namespace {

// Mean(x) -/+ (cr * s) / sqrt(len(x)), each bound from scratch.
// A Decimal s is read as a float.
py::object con_interval_z(const Args& args) {
  py::handle x = args[1], a = args[2];
  py::object s = decimal_as_float(args[0]);
  // The nearest fallback lets the levels without an exact cell (0.1, 0.01)
  // use the average of the nearest cells instead of failing.
  py::object cr = normal_critical(Tail::two_sided, a);
  auto bound = [&](bool upper) {
    py::object m = PEL_GLOBAL("Mean")(x);
    py::object product = mul(cr, s);
    py::object half = true_div(product, sqrt_of(py_int(py_len(x))));
    return to_float(upper ? add(m, half) : sub(m, half));
  };
  py::object lower = bound(false);
  py::object upper = bound(true);
  return py::make_tuple(lower, upper);
}

// Mean(x) -/+ cr * (Std(x) / sqrt(len(x))), cr from the t table: its column
// "%g" % (a / 2) is selected before len(x) names the row, so a level the
// table lacks is a KeyError whatever the sample.
py::object con_interval_t(const Args& args) {
  py::handle x = args[0], a = args[1];
  py::object df = load_stat_table(T_csv);
  py::object column = table_column(StatTable::t, df, percent_g(true_div(a, py_int(2))));
  py::object dof = sub(len_of(x), py_int(1));
  py::object cr = table_row(StatTable::t, df, column, dof);
  auto bound = [&](bool upper) {
    py::object m = PEL_GLOBAL("Mean")(x);
    py::object sd = PEL_GLOBAL("Std")(x);
    py::object se = true_div(sd, sqrt_of(py_int(py_len(x))));
    py::object half = mul(cr, se);
    return to_float(upper ? add(m, half) : sub(m, half));
  };
  py::object lower = bound(false);
  py::object upper = bound(true);
  return py::make_tuple(lower, upper);
}

bool at_least_5(py::handle v) { return compare_bool(v, py_int(5), Py_GE); }

// p -/+ cr * sqrt(p * (1 - p) / n), after the large-sample check; the count x
// lies between 0 and n.
py::object con_interval_p(const Args& args) {
  py::handle n = args[0], x = args[1], a = args[2];
  require_count_within(x, n, "x", "n");
  py::object p = true_div(x, n);
  if (!at_least_5(mul(n, p)) || !at_least_5(mul(n, sub(py_int(1), p))))
    return py::str("경고: n * p와 n * (1 - p)가 5 이상이어야 합니다.");
  py::object cr = normal_critical(Tail::two_sided, a);
  auto bound = [&](bool upper) {
    py::object variance = true_div(mul(p, sub(py_int(1), p)), n);
    py::object half = mul(cr, sqrt_of(variance));
    return to_float(upper ? add(p, half) : sub(p, half));
  };
  py::object lower = bound(false);
  py::object upper = bound(true);
  return py::make_tuple(lower, upper);
}

py::object two_tailed_pred_interval_p(const Args& args) {
  return normal_critical(Tail::two_sided, args[0]);
}

py::object one_tailed_pred_interval_p(const Args& args) {
  return normal_critical(Tail::upper, args[0]);
}

}  // namespace

Rows intervals_rows() {
  return {
      reading_arrays(def("con_interval_z", "s, x, a", con_interval_z)),
      reading_arrays(def("con_interval_t", "x, a", con_interval_t)),
      def("con_interval_p", "n, x, a", con_interval_p),
      def("two_tailed_pred_interval_p", "a", two_tailed_pred_interval_p),
      def("one_tailed_pred_interval_p", "a", one_tailed_pred_interval_p),
  };
}

}  // namespace pel
