// One- and two-sample Z tests with known population deviations: one engine,
// driven by a table of its twelve members.
#include "families.hpp"
#include "shared.hpp"

#include <iterator>
#include <utility>

namespace pel {

namespace {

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

py::object run(const Member& member, const Args& args) {
  py::handle a = args[0];
  if (member.reads_table) load_stat_table(normal_csv);  // a missing table fails first

  py::object statistic = member.two_sample ? two_sample_statistic(args) : one_sample_statistic(args);
  py::object Z = builtin(Builtin::round)(statistic, 17);
  report_percent("1.검정통계량 : %g", Z);

  // Only the solve needs the density: the p-value is the exact tail area,
  // not a numerical integral of it.
  py::object cr = member.from_table
                      ? table_normal_critical(member.tail, a)
                      : solve_normal_critical(member.tail, a, member.two_sample ? "w z" : "y z",
                                              Coefficient::float_);
  return finish_normal_test(member.tail, a, Z, cr);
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
