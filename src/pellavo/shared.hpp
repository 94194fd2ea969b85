// What the tests of every family share: the statistical tables, the numbered
// report and its verdicts, and the exact tail areas of the normal, t,
// chi-square and F distributions.
#pragma once

#include "prelude.hpp"

#include <functional>
#include <string>
#include <utility>

namespace pel {

// --- tables -------------------------------------------------------------------

// Paths of the table files inside the package.
extern const char* const normal_csv;  // standard normal: area between 0 and z
extern const char* const T_csv;       // t: upper-tail points
extern const char* const chi_csv;     // chi-square: upper-tail points
extern const char* const Fa_csv;      // F, one file per level: "%g" template
extern const char* const qTable_csv;  // studentized range, one file per level: "%g" template

// "%g" % value, by Python's % operator.
py::str percent_g(py::handle value);
// template % value, by Python's % operator (for the per-level file names).
py::str percent(const char* format, py::handle value);

// Read a table file afresh: pkg_resources.resource_filename("Quenlor", path),
// then pd.read_csv(path, encoding="euc-kr", index_col=0); without the
// encoding for the F tables. Both module globals are looked up now.
enum class Encoding { euc_kr, default_ };
py::object load_stat_table(py::handle relative_path, Encoding encoding = Encoding::euc_kr);
inline py::object load_stat_table(const char* relative_path,
                                  Encoding encoding = Encoding::euc_kr) {
  return load_stat_table(py::str(relative_path), encoding);
}

// Label lookups, exact; the cell comes back as pandas gives it. A missing
// label is a KeyError. Where the label counts something (degrees of freedom,
// the numerator's degrees of freedom in F, the groups in q) the message names
// the table's file, the label asked for and the range the table covers; a
// level without a column of t or chi-square keeps pandas' KeyError(label).
enum class StatTable { t, chi, F, q };
// table[label], for a lookup whose row is computed after its column is read.
py::object table_column(StatTable which, py::handle table, py::handle label);
// column[int(row)], `column` being read from `table`.
py::object table_row(StatTable which, py::handle table, py::handle column, py::handle row);
py::object t_table_lookup(py::handle table, py::handle p, py::handle dof);    // table["%g" % p][int(dof)]
py::object chi_table_lookup(py::handle table, py::handle p, py::handle dof);  // the same layout
py::object f_table_lookup(py::handle table, py::handle v, py::handle w);      // table["%g" % v][int(w)]
py::object q_table_lookup(py::handle table, py::handle k, py::handle dof);    // table[str(k)][int(dof)]

// The z of a target area in the standard normal table (areas between 0 and
// z), each cell's z being its row label plus its column label, read with
// float. A target held by one cell gives that cell's z; held by several
// (the table rounds to four decimals), round(Mean(zs), 3) over them. Failing
// an exact cell, with the nearest fallback, round(Mean(zs), 3) over the
// cells at the smallest distance, each cell's value mapped to the first cell
// that holds it; without it, IndexError. `target` is called afresh at each
// use. Given the significance level the target comes from, the search
// refuses it with ValueError when the cells it takes spread over more than
// 0.05 in z: the table cannot tell that level's critical value.
enum class NormalSearch { exact, nearest };
struct NormalLevel {
  const char* name = nullptr;  // the level's parameter, for the message
  py::handle value;            // empty: no level, nothing refused
};
py::object normal_table_search(py::handle table, const std::function<py::object()>& target,
                               NormalSearch form = NormalSearch::nearest,
                               const NormalLevel& level = NormalLevel());
inline py::object normal_table_search(py::handle table, py::handle target,
                                      NormalSearch form = NormalSearch::nearest) {
  py::object held = py::reinterpret_borrow<py::object>(target);
  return normal_table_search(table, [&held] { return held; }, form);
}

// --- report ---------------------------------------------------------------------

// One report line: print(literal % value), the field filled by Python's %.
void report_percent(const char* literal, py::handle value);

// One report line: print(literal.format(values...)).
template <typename... V>
void report_format(const char* literal, V&&... values) {
  py::str text = py::str(literal).format(std::forward<V>(values)...);
  pel::print(text);
}

// The numbered lines of a test's report, one print per line: "1.text" for the
// first, "\n2.text", "\n3.text", ... after it (so reports print
// double-spaced); with `Opening::newline` the first line begins with a newline
// too. Each call prints the next number, unless the number is set first.
enum class Opening { plain, newline };
class Report {
 public:
  explicit Report(Opening opening = Opening::plain, int first = 1)
      : opening_(opening), number_(first), first_(first) {}

  // The next line's own text: "\n<k>.text" (or "<k>.text" for a plain first
  // line); advances the number.
  std::string line(const char* text);
  // print(line(text) % value) / print(line(text) % (values...)).
  void percent(const char* text, py::handle value);
  void percent_tuple(const char* text, py::tuple values);
  // print(line(text).format(values...)).
  template <typename... V>
  void format(const char* text, V&&... values) {
    py::str t = py::str(line(text)).format(std::forward<V>(values)...);
    pel::print(t);
  }
  // print(line(text), values...): one print with several arguments, so the
  // values follow the text after a blank, in their str() form.
  template <typename... V>
  void args(const char* text, V&&... values) {
    pel::print(py::str(line(text)), std::forward<V>(values)...);
  }
  int number() const { return number_; }
  void set_number(int k) { number_ = k; }

 private:
  Opening opening_;
  int number_;
  int first_;
};

// The two verdict texts a test returns (never prints).
py::str verdict_reject();
py::str verdict_retain();
inline py::str verdict(bool reject) { return reject ? verdict_reject() : verdict_retain(); }

// --- the parts of a test ---------------------------------------------------------

struct TailAreas;

enum class Tail { two_sided, upper, lower };
// How a test decides: by the table's critical value, by the p-value, or both
// reported and the decision by the p-value.
enum class Method { cr, p, both };

// Rejection region lines: "임계값 : ..." and "기각역 : ...". The region below
// the lower point starts at -oo (a statistic on the whole line) or at 0 (a
// chi-square or F statistic). Each line fills its points either through
// str.format ("{0}": the value's str()) or through Python's "%g".
enum class Origin { minus_infinity, zero };
enum class Fill { format, percent_g };
struct RegionStyle {
  Origin origin;
  Fill critical;  // the "임계값" line
  Fill region;    // the "기각역" line
};
constexpr RegionStyle kSymmetricFormat{Origin::minus_infinity, Fill::format, Fill::format};
constexpr RegionStyle kSymmetricPercent{Origin::minus_infinity, Fill::percent_g, Fill::percent_g};

// Print the critical value line and the region line for a tail: the lower
// point for a lower tail, the upper point for an upper tail, both for a
// two-sided test (`lower` or `upper` may be empty where the tail has none).
void report_region(Report& report, Tail tail, py::handle lower, py::handle upper,
                   const RegionStyle& style);

// Whether the statistic falls in the rejection region: below the lower point,
// above the upper one, or either for a two-sided test. Python's strict <, so a
// tie never rejects.
bool in_region(Tail tail, py::handle stat, py::handle lower, py::handle upper);

// The decision by a p-value: p < level, strictly.
inline bool rejects_by_p(py::handle p, py::handle level) { return less_than(p, level); }

// a / 2 for a two-sided test, a for one tail: the probability each critical
// point leaves beyond it.
py::object tail_level(Tail tail, py::handle a);

// The p-value lines "p값 : <p_format>" and "유의수준 : %g" and the decision
// by the exact tail area, evaluated once so that the printed value and the
// verdict agree: one tail's area compared with a, or, for a two-sided test,
// twice the smaller area printed and that area compared with a / 2.
bool report_p_decision(Report& report, Tail tail, const TailAreas& areas, py::handle a,
                       const char* p_format = "%g");

// --- members as functions -----------------------------------------------------------
//
// A family of tests is one engine `run(const Member&, const Args&)` and a
// constexpr table of members, each with a `name` and a `signature`; every
// member becomes a function row bound to its own body.

namespace detail {
template <auto& Table, auto Run, std::size_t I>
py::object member_body(const Args& args) {
  return Run(Table[I], args);
}
template <auto& Table, auto Run, std::size_t... I>
Rows member_rows(std::index_sequence<I...>) {
  return {def(Table[I].name, Table[I].signature, &member_body<Table, Run, I>)...};
}
}  // namespace detail

template <auto& Table, auto Run>
Rows member_rows() {
  constexpr std::size_t n = sizeof(Table) / sizeof(Table[0]);
  return detail::member_rows<Table, Run>(std::make_index_sequence<n>());
}

// --- tests on a normal statistic (Z and proportion tests) -----------------------

// The standard normal density 1/sqrt(2*pi) * exp(-z**2/2) in the sympy symbol
// z, its coefficient a float from `math` or exact from sympy.
enum class Coefficient { float_, exact };
py::object normal_density_expr(py::handle z, Coefficient coefficient);

// A critical value as the test decides by it and as its report prints it.
struct CriticalValue {
  py::object exact;
  py::object shown;
};

// The point whose area under the density from 0 equals 0.5 - a/2 (two-sided)
// or 0.5 - a, solved with sympy for the first of the two symbols named in
// `symbols` ("y z" or "w z"): the solution itself decides, and the report
// shows it rounded to 3 decimals, both sympy numbers. A solve is kept for the
// process and returned again for the same level, as long as the module
// objects it looked up are the same (normal_tests.cpp).
CriticalValue solve_normal_critical(Tail tail, py::handle a, const char* symbols,
                                    Coefficient coefficient);

// The critical z of level `a` from the standard normal table, read now:
// target area 0.5 - a/2 (two-sided) or 0.5 - a (one tail), the nearest
// fallback, and a level beyond the table's resolution refused.
py::object normal_critical(Tail tail, py::handle a);

// two_tailed_pred_interval_p(a) or one_tailed_pred_interval_p(a), looked up
// now: the table's value decides as it is printed.
CriticalValue table_normal_critical(Tail tail, py::handle a);

// Before a test that prints its first lines and then calls one of those two:
// a real level `a` whose critical value the table cannot resolve is refused
// now (normal_critical), so nothing is printed for it. Any other object is
// left to fail where it fails today.
void require_resolved_normal_level(Tail tail, py::handle a);

// Report lines 2 to 5 (critical value, region, exact p-value, level) and the
// verdict, decided by the exact critical value: Z outside (-cr, cr), above cr
// or below -cr.
py::str finish_normal_test(Report& report, Tail tail, py::handle a, py::handle Z,
                           const CriticalValue& cr);

// --- tail areas ---------------------------------------------------------------------

// Areas below and above a statistic, and twice the smaller one (at most 1),
// each a double in [0, 1] (NaN for a NaN statistic).
struct TailAreas {
  double lower;
  double upper;
  double two_sided;
};

// The area that a p-value of the tail reads: below, above, or twice the
// smaller of the two.
double tail_area(Tail tail, const TailAreas& areas);

TailAreas normal_tails(double z);
// The z beyond which the standard normal's upper tail is `tail` (scipy's
// ndtri, exact for the smallest tails too).
double normal_upper_quantile(double tail);
TailAreas t_tails(double t, double df);
TailAreas chi2_tails(double x, double df);
TailAreas f_tails(double x, double dfn, double dfd);

// A Python number as a double (what "%g" would convert it to).
double as_double(py::handle value);

// A distribution's degrees of freedom must be positive: zero, fewer or NaN
// raise ValueError("math domain error"), as the gamma function of the
// density's coefficient does there.
inline void require_positive_dof(double dof) {
  if (!(dof > 0)) raise(PyExc_ValueError, "math domain error");
}

// The tail areas of a t statistic, or of an F statistic, whose degrees of
// freedom are Python numbers: the degrees of freedom are read and checked
// positive first, then the statistic.
inline TailAreas t_areas(py::handle t, py::handle dof) {
  double v = as_double(dof);
  require_positive_dof(v);
  return t_tails(as_double(t), v);
}
inline TailAreas f_areas(py::handle F, py::handle v, py::handle w) {
  double dfn = as_double(v), dfd = as_double(w);
  require_positive_dof(dfn);
  require_positive_dof(dfd);
  return f_tails(as_double(F), dfn, dfd);
}

}  // namespace pel
