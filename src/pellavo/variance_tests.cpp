// Tests on variances: the one-sample chi-square test of a hypothesised
// variance (ChiVar_*) and the two-sample F test of the ratio of two variances
// (FVar2_*), each two-sided, upper-tail and lower-tail, by critical value, by
// p-value or both (the decision then by the p-value).
//
// A family is two sample models (what the statistic is, its degrees of
// freedom, which table holds its critical points and how they are read) and
// a table of members; one engine, `run`, executes a member.
#include "families.hpp"
#include "levels.hpp"
#include "shared.hpp"

namespace pel {

namespace {

// --- Python arithmetic -----------------------------------------------------------

py::object std_squared(py::handle x) { return squared(PEL_GLOBAL("Std")(x)); }

// --- sample models -------------------------------------------------------------------

// Degrees of freedom: one for the chi-square statistic, numerator and
// denominator for the F ratio (`second` empty for the former).
struct Dof {
  py::object first;
  py::object second;
};

struct SampleModel {
  // The statistic, as computed (before any rounding).
  py::object (*statistic)(const Args&);
  Dof (*dof)(const Args&);
  // The table of critical points for the member's tail, read afresh.
  py::object (*read_table)(const Args&, Tail);
  // The lower and the upper critical point, at the tail's level.
  py::object (*lower_point)(py::handle table, const Args&, const Dof&, Tail);
  py::object (*upper_point)(py::handle table, const Args&, const Dof&, Tail);
  // Exact areas below and above the statistic.
  TailAreas (*areas)(double stat, const Dof&);
};

// One sample x against a hypothesised variance v:
// (len(x) - 1) * Std(x) ** 2 / v. A negative v is no variance; it would
// give a negative statistic with no chi-square probability, so it is refused
// once the division has been made (v = 0 fails there with ZeroDivisionError);
// a negative real number has been refused before the body, naming v. A
// Decimal v is read as a float.
py::object chi_statistic(const Args& a) {
  py::handle x = a[1];
  py::object v = decimal_as_float(a[2]);
  py::object k = len_minus_one(x);
  py::object chi = true_div(mul(k, std_squared(x)), v);
  if (less_than(v, py_int(0)))
    raise(PyExc_ValueError, "the hypothesised variance must be positive");
  return chi;
}
Dof chi_dof(const Args& a) { return {len_minus_one(a[1]), py::object()}; }
py::object chi_table(const Args&, Tail) { return load_stat_table(chi_csv); }
// Columns are upper-tail probabilities: the lower point leaves 1 - a/2 (or
// 1 - a) above it, the upper point a/2 (or a).
py::object chi_lower(py::handle table, const Args& a, const Dof& d, Tail tail) {
  return chi_table_lookup(table, sub(py_int(1), tail_level(tail, a[0])), d.first);
}
py::object chi_upper(py::handle table, const Args& a, const Dof& d, Tail tail) {
  return chi_table_lookup(table, tail_level(tail, a[0]), d.first);
}
TailAreas chi_areas(double stat, const Dof& d) { return chi2_tails(stat, as_double(d.first)); }

// Two samples: Std(x) ** 2 / Std(y) ** 2 on (len(x) - 1, len(y) - 1)
// degrees of freedom.
py::object f_statistic(const Args& a) {
  py::object sx = std_squared(a[1]);
  py::object sy = std_squared(a[2]);
  return true_div(sx, sy);
}
Dof f_dof(const Args& a) { return {len_minus_one(a[1]), len_minus_one(a[2])}; }
// One file per level: a / 2 for the two-sided tests, a otherwise.
py::object f_table(const Args& a, Tail tail) {
  return load_stat_table(percent(Fa_csv, tail_level(tail, a[0])), Encoding::default_);
}
// The tables hold upper points only; the lower point is the reciprocal of
// the upper point with the degrees of freedom exchanged.
py::object f_lower(py::handle table, const Args&, const Dof& d, Tail) {
  return true_div(py_int(1), f_table_lookup(table, d.second, d.first));
}
py::object f_upper(py::handle table, const Args&, const Dof& d, Tail) {
  return f_table_lookup(table, d.first, d.second);
}
TailAreas f_areas(double stat, const Dof& d) {
  double dfn = as_double(d.first);
  return f_tails(stat, dfn, as_double(d.second));
}

const SampleModel chi_square{chi_statistic, chi_dof, chi_table, chi_lower, chi_upper, chi_areas};
const SampleModel f_ratio{f_statistic, f_dof, f_table, f_lower, f_upper, f_areas};

// --- members ----------------------------------------------------------------------------

// When a member that reports critical points reads its table: before the
// statistic, or after the degrees-of-freedom line.
enum class Read { first, after_head };
// How line 2 shows the degrees of freedom: print(text, k), or text % (v, w).
enum class DofForm { args, percent };

constexpr bool kRounded = true;  // statistic passed through round(..., 17)
constexpr bool kAsComputed = false;

constexpr const char* kChi = "a, x, v";
constexpr const char* kF = "a, x, y";
constexpr const char* kChiDof = "자유도 :";
constexpr const char* kFDof = "두 자유도 : %g, %g";

// Chi-square points print as the table gives them (str.format); F points
// through "%g", except the lower-tail region, which shows the reciprocal in
// full.
constexpr RegionStyle kChiRegion{Origin::zero, Fill::format, Fill::format};
constexpr RegionStyle kFRegion{Origin::zero, Fill::percent_g, Fill::percent_g};
constexpr RegionStyle kFLowerRegion{Origin::zero, Fill::percent_g, Fill::format};

struct Member {
  const char* name;
  const char* signature;
  const SampleModel* model;
  Tail tail;
  Method method;
  bool rounded;
  Read read;
  const char* dof_line;
  DofForm dof_form;
  RegionStyle region;
};

using T = Tail;
using M = Method;
constexpr auto first = Read::first;
constexpr auto after_head = Read::after_head;
constexpr auto args = DofForm::args;
constexpr auto pct = DofForm::percent;

// In binding order.
constexpr Member kMembers[] = {
    {"ChiVar_Tscr", kChi, &chi_square, T::two_sided, M::cr, kAsComputed, first, kChiDof, args, kChiRegion},
    {"ChiVar_Tsp", kChi, &chi_square, T::two_sided, M::p, kRounded, first, kChiDof, args, kChiRegion},
    {"ChiVar_Ts", kChi, &chi_square, T::two_sided, M::both, kRounded, first, kChiDof, args, kChiRegion},
    {"ChiVar_Rcr", kChi, &chi_square, T::upper, M::cr, kAsComputed, first, kChiDof, args, kChiRegion},
    {"ChiVar_Rp", kChi, &chi_square, T::upper, M::p, kRounded, first, kChiDof, args, kChiRegion},
    {"ChiVar_R", kChi, &chi_square, T::upper, M::both, kRounded, first, kChiDof, args, kChiRegion},
    {"ChiVar_Lcr", kChi, &chi_square, T::lower, M::cr, kAsComputed, first, kChiDof, args, kChiRegion},
    {"ChiVar_Lp", kChi, &chi_square, T::lower, M::p, kRounded, first, kChiDof, args, kChiRegion},
    {"ChiVar_L", kChi, &chi_square, T::lower, M::both, kRounded, first, kChiDof, args, kChiRegion},

    {"FVar2_Tscr", kF, &f_ratio, T::two_sided, M::cr, kAsComputed, first, kFDof, pct, kFRegion},
    {"FVar2_Tsp", kF, &f_ratio, T::two_sided, M::p, kRounded, first, kFDof, pct, kFRegion},
    {"FVar2_Ts", kF, &f_ratio, T::two_sided, M::both, kRounded, after_head, kFDof, pct, kFRegion},
    {"FVar2_Rcr", kF, &f_ratio, T::upper, M::cr, kAsComputed, first, kFDof, pct, kFRegion},
    {"FVar2_Rp", kF, &f_ratio, T::upper, M::p, kRounded, first, kFDof, pct, kFRegion},
    {"FVar2_R", kF, &f_ratio, T::upper, M::both, kRounded, first, kFDof, pct, kFRegion},
    {"FVar2_Lcr", kF, &f_ratio, T::lower, M::cr, kAsComputed, first, kFDof, pct, kFLowerRegion},
    {"FVar2_Lp", kF, &f_ratio, T::lower, M::p, kRounded, first, kFDof, pct, kFLowerRegion},
    {"FVar2_L", kF, &f_ratio, T::lower, M::both, kRounded, first, kFDof, pct, kFLowerRegion},
};

// --- the engine ----------------------------------------------------------------------------

// The critical points of the member's tail, printed with the region. For a
// two-sided test the lower point is read first, so a missing label names it.
struct Points {
  py::object lower;
  py::object upper;
};

Points critical_points(const Member& m, const Args& a, const Dof& d, py::handle table,
                       Report& report) {
  Points p;
  if (m.tail != Tail::upper) p.lower = m.model->lower_point(table, a, d, m.tail);
  if (m.tail != Tail::lower) p.upper = m.model->upper_point(table, a, d, m.tail);
  report_region(report, m.tail, p.lower, p.upper, m.region);
  return p;
}

// The p-value lines and the decision by the exact area of the tail.
bool rejects_by_p_value(const Member& m, const Args& a, py::handle stat, const Dof& d,
                        Report& report) {
  require_positive_dof(as_double(d.first));
  if (d.second) require_positive_dof(as_double(d.second));
  return report_p_decision(report, m.tail, m.model->areas(as_double(stat), d), a[0]);
}

py::object run(const Member& m, const Args& a) {
  const bool reads_table = m.method != Method::p;
  py::object table;
  if (reads_table && m.read == Read::first) table = m.model->read_table(a, m.tail);
  py::object stat = m.model->statistic(a);
  if (m.rounded) stat = round_to(stat, 17);
  Report report;
  report.percent("검정통계량 : %g", stat);
  Dof d = m.model->dof(a);
  if (m.dof_form == DofForm::args)
    report.args(m.dof_line, d.first);
  else
    report.percent_tuple(m.dof_line, py::make_tuple(d.first, d.second));
  if (!reads_table) return verdict(rejects_by_p_value(m, a, stat, d, report));
  if (!table) table = m.model->read_table(a, m.tail);
  Points p = critical_points(m, a, d, table, report);
  if (m.method == Method::cr) return verdict(in_region(m.tail, stat, p.lower, p.upper));
  return verdict(rejects_by_p_value(m, a, stat, d, report));
}

}  // namespace

// Every member reads its samples only through Mean, Std and len, which
// read arrays and Series as lists.
Rows variance_test_rows() {
  Rows rows = member_rows<kMembers, run>();
  for (Row& row : rows) row = reading_arrays(row);
  return rows;
}

}  // namespace pel
