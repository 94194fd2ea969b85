// One- and two-sample proportion tests (large-sample normal approximation).
// The twelve members share one engine; a member is its row: the sample
// model, the tail, and where the critical value comes from.
#include "families.hpp"
#include "shared.hpp"

namespace pel {

namespace {

enum class Sample { one, two };
enum class Critical { solved, table };

struct Member {
  const char* name;
  const char* signature;
  Sample sample;
  Tail tail;
  Critical critical;
};

bool at_least(py::handle a, long b) { return truth(compare(a, py_int(b), Py_GE)); }

// Z = round((p - p0) / math.sqrt(p0*(1-p0)/n), 17), after the large-sample
// condition n*p0 >= 5 and n*(1-p0) >= 5; an empty object when it fails. The
// count x lies between 0 and n.
py::object one_sample_statistic(const Args& args) {
  py::handle n = args[1], x = args[2], p0 = args[3];
  require_count_within(x, n, "x", "n");
  py::object p = true_div(x, n);
  if (!at_least(mul(n, p0), 5) || !at_least(mul(n, sub(py_int(1), p0)), 5)) return py::object();
  py::object se = sqrt_of(true_div(mul(p0, sub(py_int(1), p0)), n));
  return round_to(true_div(sub(p, p0), se), 17);
}

// Z = round((p1 - p2) / math.sqrt(p*(1 - p)*(1/nx + 1/ny)), 17), p pooled;
// each count lies between 0 and its sample size.
py::object two_sample_statistic(const Args& args) {
  py::handle nx = args[1], x = args[2], ny = args[3], y = args[4];
  require_count_within(x, nx, "x", "nx");
  require_count_within(y, ny, "y", "ny");
  py::object p1 = true_div(x, nx);
  py::object p2 = true_div(y, ny);
  py::object successes = add(x, y);
  py::object p = true_div(successes, add(nx, ny));
  py::object spread = mul(p, sub(py_int(1), p));
  py::object inverse_nx = true_div(py_int(1), nx);
  py::object radicand = mul(spread, add(inverse_nx, true_div(py_int(1), ny)));
  py::object se = sqrt_of(radicand);
  return round_to(true_div(sub(p1, p2), se), 17);
}

py::object run(const Member& m, const Args& args) {
  py::handle a = args[0];
  if (m.critical == Critical::table) require_resolved_normal_level(m.tail, a);
  py::object Z = m.sample == Sample::one ? one_sample_statistic(args) : two_sample_statistic(args);
  if (!Z) return py::str("대표본 근사의 조건을 만족하지 못하는 경우이다.");
  Report report;
  report.percent("검정통계량 : %g", Z);

  // The density is exact here (sympy's sqrt and pi); only the solve needs it,
  // the p-value being the exact tail area.
  CriticalValue cr = m.critical == Critical::table
                      ? table_normal_critical(m.tail, a)
                      : solve_normal_critical(m.tail, a, m.sample == Sample::one ? "y z" : "w z",
                                              Coefficient::exact);
  return finish_normal_test(report, m.tail, a, Z, cr);
}

constexpr const char* kOne = "a, n, x, p0";
constexpr const char* kTwo = "a, nx, x, ny, y";
constexpr auto one = Sample::one;
constexpr auto two = Sample::two;
constexpr auto both = Tail::two_sided;
constexpr auto up = Tail::upper;
constexpr auto down = Tail::lower;
constexpr auto solved = Critical::solved;
constexpr auto table = Critical::table;

constexpr Member kMembers[] = {
    {"P1_Ts", kOne, one, both, solved},
    {"P1_Tscr", kOne, one, both, table},
    {"P1_Up", kOne, one, up, solved},
    {"P1_Upcr", kOne, one, up, table},
    {"P1_Un", kOne, one, down, solved},
    {"P1_Uncr", kOne, one, down, table},
    {"P2_Ts", kTwo, two, both, solved},
    {"P2_Tscr", kTwo, two, both, table},
    {"P2_Up", kTwo, two, up, solved},
    {"P2_Upcr", kTwo, two, up, table},
    {"P2_Un", kTwo, two, down, solved},
    {"P2_Uncr", kTwo, two, down, table},
};

}  // namespace

Rows proportion_test_rows() { return member_rows<kMembers, run>(); }

}  // namespace pel
