// One- and two-sample Z tests with known population deviations: one engine,
// driven by a table of its twelve members.
#include "families.hpp"
#include "levels.hpp"
#include "shared.hpp"

#include <initializer_list>
#include <string>
#include <utility>


namespace pel {

namespace {

struct Member {
  const char* name;
  const char* signature;
  bool two_sample;     // (a, x, y, xs, ys) instead of (a, x, m, s)
  Tail tail;
  bool from_table;     // critical value from the normal table, not solved with sympy
  bool reads_table;    // reads the normal table before the statistic
};

constexpr const char* kOne = "a, x, m, s";
constexpr const char* kTwo = "a, x, y, xs, ys";

constexpr Member kMembers[] = {
    {"Z1_Ts", kOne, false, Tail::two_sided, false, false},
    {"Z1_Tscr", kOne, false, Tail::two_sided, true, true},
    {"Z1_Up", kOne, false, Tail::upper, false, false},
    {"Z1_Upcr", kOne, false, Tail::upper, true, true},
    {"Z1_Un", kOne, false, Tail::lower, false, false},
    {"Z1_Uncr", kOne, false, Tail::lower, true, true},
    {"Z2_Ts", kTwo, true, Tail::two_sided, false, false},
    {"Z2_Tscr", kTwo, true, Tail::two_sided, true, true},
    {"Z2_Up", kTwo, true, Tail::upper, false, false},
    {"Z2_Upcr", kTwo, true, Tail::upper, true, false},
    {"Z2_Un", kTwo, true, Tail::lower, false, false},
    {"Z2_Uncr", kTwo, true, Tail::lower, true, false},
};

// difference / se, where a standard error that underflowed to 0 (the
// deviations were checked not to be 0) is a ZeroDivisionError naming them
// and `cause`.
py::object over_standard_error(const char* function, py::handle difference, py::handle se,
                               const char* cause,
                               std::initializer_list<std::pair<const char*, py::handle>> given) {
  return true_div_explained(difference, se, [&] {
    std::string shown, names;
    for (const auto& [name, v] : given) {
      shown += shown.empty() ? "" : " and ";
      shown += std::string(name) + " = " + py::cast<std::string>(py::repr(v));
      names += names.empty() ? "" : " and ";
      names += name;
    }
    raise_format(PyExc_ZeroDivisionError,
                 "%s(): %s: %s, so the standard error is 0 and the statistic would divide "
                 "by it; measure the data and %s in a smaller unit (multiply them all by the "
                 "same power of 10)",
                 function, shown.c_str(), cause, names.c_str());
  });
}

// (Mean(x) - m) / (s / sqrt(len(x))); a Decimal m or s is read as a float.
py::object one_sample_statistic(const char* function, const Args& args) {
  py::handle x = args[1];
  py::object m = decimal_as_float(args[2]);
  py::object s = decimal_as_float(args[3]);
  py::object difference = sub(PEL_GLOBAL("Mean")(x), m);
  py::object se = true_div(s, sqrt_of(len_of(x)));
  return over_standard_error(function, difference, se,
                             "s / sqrt(len(x)) underflows to 0 in floating point",
                             {{"s", args[3]}});
}

// (Mean(x) - Mean(y)) / sqrt(xs**2 / len(x) + ys**2 / len(y)); a Decimal
// xs or ys is read as a float. Deviations whose squares underflow (1e-200)
// leave a standard error of 0: a ZeroDivisionError that says so.
py::object two_sample_statistic(const char* function, const Args& args) {
  py::handle x = args[1], y = args[2];
  py::object xs = decimal_as_float(args[3]);
  py::object ys = decimal_as_float(args[4]);
  py::object mean_x = PEL_GLOBAL("Mean")(x);
  py::object mean_y = PEL_GLOBAL("Mean")(y);
  py::object difference = sub(mean_x, mean_y);
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  py::object two = py_int(2);
  py::object xs2 = pow(xs, two);
  py::object vx = true_div(xs2, len_of(x));
  py::object ys2 = pow(ys, two);
  py::object vy = true_div(ys2, len_of(y));
  py::object root = sqrt(add(vx, vy));
  return over_standard_error(function, difference, root,
                             "the variances \u03c3\u00b2 / n, xs ** 2 / len(x) and ys ** 2 / "
                             "len(y), underflow to 0 in floating point",
                             {{"xs", args[3]}, {"ys", args[4]}});
}

py::object run(const Member& member, const Args& args) {
  py::handle a = args[0];
  if (member.reads_table) load_stat_table(normal_csv);  // a missing table fails first
  if (member.from_table) require_resolved_normal_level(member.tail, a);

  py::object statistic = member.two_sample ? two_sample_statistic(member.name, args)
                                           : one_sample_statistic(member.name, args);
  py::object Z = round_to(statistic, 17);
  Report report;
  report.percent("검정통계량 : %g", Z);

  // Only the solve needs the density: the p-value is the exact tail area,
  // not a numerical integral of it.
  CriticalValue cr = member.from_table
                      ? table_normal_critical(member.tail, a)
                      : solve_normal_critical(member.tail, a, member.two_sample ? "w z" : "y z",
                                              Coefficient::float_);
  return finish_normal_test(report, member.tail, a, Z, cr);
}

}  // namespace

// Every member reads its samples only through Mean, Std and len, which
// read arrays and Series as lists.
Rows z_tests_rows() {
  Rows rows = member_rows<kMembers, run>();
  for (Row& row : rows) row = reading_arrays(row);
  return rows;
}

}  // namespace pel
