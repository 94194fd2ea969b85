// One-way analysis of variance: the sums of squares, mean squares and F
// statistic of k groups passed as separate positional arguments, the
// analysis-of-variance table, the F tests and the full reports, and Tukey's
// comparisons of every pair of group means with the studentized range
// (console versions `q` and `q_ci`, and the report `Tukey`).
//
// The building blocks reach one another, `Mean` and `Std` by their module
// names at call time; SST, SSTR and MSTR share their bodies with the two-way
// analysis and the randomized block design (anova_sums.cpp).
#include "anova.hpp"
#include "families.hpp"
#include "preconditions.hpp"
#include "samples.hpp"
#include "shared.hpp"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace pel {

namespace {

using anova::MSTR;
using anova::SST;
using anova::SSTR;

// --- the groups -------------------------------------------------------------------

// sum(map(len, A)): the number of observations.
py::object observations(py::handle A) {
  return py_sum(map_list(A, [](py::handle g) { return len_of(g); }));
}
// len(A) - 1: the treatment degrees of freedom.
py::object treatment_dof(py::handle A) { return sub(len_of(A), py_int(1)); }
// sum(map(len, A)) - len(A): the error degrees of freedom.
py::object error_dof(py::handle A) {
  py::object N = observations(A);
  return sub(N, len_of(A));
}

// A module function called by name with the groups as separate arguments.
#define PEL_CALL_GROUPS(name, A) ::pel::call_star(PEL_GLOBAL(name), A)

// --- sums of squares and mean squares ----------------------------------------------

// SSE(*A): the sum over the groups of (len(a) - 1) * Std(a) ** 2. The
// variance enters as the square of the standard deviation, as the module's
// Std returns it. A group of one value varies about nothing and adds 0.0:
// its factor len(a) - 1 is 0, and its Std (a division by 0) is not asked.
py::object SSE(const Args& args) {
  py::tuple A = args.star();
  py::object two = py_int(2);
  py::list terms = map_list(A, [&](py::handle a) {
    Py_ssize_t n = py_len(a);
    if (n == 1) return py_float(0.0);
    py::object n1 = py_int(n - 1);
    py::object sd = PEL_GLOBAL("Std")(a);
    return mul(n1, pow(sd, two));
  });
  return py_sum(terms);
}

// --- the sums on doubles --------------------------------------------------------------
//
// The table and the F statistic ask for the same sums several times over:
// SSE four times, SSTR four times, every one reading every group again.
// When every group reads into doubles (samples.hpp) and every function the
// sums reach is this module's own (SSTR, SSE, MSTR, MSE, Fstt and SST; Mean,
// Std and Var under them; the interpreter's math.sqrt), the sums depend on
// the groups' values alone and no Python code runs between them. Each group
// is then read once, its mean and its squared deviations taken once, and
// every sum is formed from them with the operations, in the order, of the
// functions above; the mean squares and F from the sums as MSTR, MSE and
// Fstt form them.

struct OneWaySums {
  py::object sstr, sse, sst;   // sst only when asked for
  py::object mstr, mse, F;     // SSTR / (k - 1), SSE / (N - k), MSTR / MSE
  std::vector<Sample> groups;  // the values they are formed from
};

bool own_sum_functions(bool with_total) {
  return own_functions({"SSTR", "SSE", "MSTR", "MSE", "Fstt", "Mean", "Std", "Var"}) &&
         (!with_total || own_functions({"SST"})) && own_math_sqrt();
}

bool one_way_sums(const py::tuple& A, bool with_total, OneWaySums& out) {
  const Py_ssize_t k = py_len(A);
  if (k == 0 || !own_sum_functions(with_total)) return false;
  std::vector<Sample>& groups = out.groups;
  groups.assign(static_cast<std::size_t>(k), Sample());
  for (Py_ssize_t i = 0; i < k; ++i)
    if (!read_sample(PyTuple_GET_ITEM(A.ptr(), i), groups[static_cast<std::size_t>(i)]))
      return false;

  // m = sum(map(sum, A)) / sum(map(len, A))
  py::list sums, lengths;
  for (const Sample& g : groups) {
    sums.append(sample_sum(g));
    lengths.append(py_int(static_cast<Py_ssize_t>(g.size())));
  }
  py::object total = py_sum(sums);
  py::object count = py_sum(lengths);
  py::object m = true_div(total, count);
  if (!PyFloat_CheckExact(m.ptr())) return false;
  const double grand = PyFloat_AS_DOUBLE(m.ptr());

  py::object two = py_int(2);
  py::list between, within, about_grand;
  for (const Sample& g : groups) {
    const Py_ssize_t n = static_cast<Py_ssize_t>(g.size());
    const double mean = sample_mean(g);
    // Var's sum about the group's mean (not asked for a group of one) and
    // SST's sum about the grand mean, in one pass.
    double own = 0.0, grand_t = 0.0;
    if (n == 1 || !with_total) {
      if (n != 1 && !squared_deviations_about(g, mean, own)) return false;
      if (with_total && !squared_deviations_about(g, grand, grand_t)) return false;
    } else if (!squared_deviations_about_both(g, mean, grand, own, grand_t)) {
      return false;
    }
    // SSTR: len(a) * (Mean(a) - m) ** 2
    py::object size = py_int(n);
    py::object deviation = sub(py_float(mean), m);
    between.append(mul(size, pow(deviation, two)));
    // SSE: (len(a) - 1) * Std(a) ** 2, Std = math.sqrt(Var), Var = t / (n - 1)
    if (n == 1) {
      within.append(py_float(0.0));
    } else {
      py::object n1 = py_int(n - 1);
      py::object var = true_div(py_float(own), n1);
      py::object sd = py_float(std::sqrt(PyFloat_AS_DOUBLE(var.ptr())));
      within.append(mul(n1, pow(sd, two)));
    }
    if (with_total) about_grand.append(py_float(grand_t));
  }
  out.sstr = py_sum(between);
  out.sse = py_sum(within);
  if (with_total) out.sst = to_float(py_sum(about_grand));
  out.mstr = true_div(out.sstr, treatment_dof(A));
  out.mse = true_div(out.sse, error_dof(A));
  out.F = true_div(out.mstr, out.mse);
  return true;
}

// True when the groups still hold the values of `groups`, read again, and
// the functions F is formed through are still the module's own: Fstt(*A)
// is then the F formed from them. (Printing between the two may run code
// that changes the groups or rebinds a name.)
bool same_groups(const py::tuple& A, const std::vector<Sample>& groups) {
  const Py_ssize_t k = py_len(A);
  if (static_cast<std::size_t>(k) != groups.size() || !own_sum_functions(false)) return false;
  for (Py_ssize_t i = 0; i < k; ++i) {
    const Sample& kept = groups[static_cast<std::size_t>(i)];
    Sample now;
    if (!read_sample(PyTuple_GET_ITEM(A.ptr(), i), now) || now.kind != kept.kind ||
        now.size() != kept.size() ||
        std::memcmp(now.values.data(), kept.values.data(), kept.size() * sizeof(double)) != 0)
      return false;
  }
  return true;
}

// MSE(*A) = SSE(*A) / (N - k), SSE first.
py::object MSE(const Args& args) {
  py::tuple A = args.star();
  py::object ss = PEL_CALL_GROUPS("SSE", A);
  return true_div(ss, error_dof(A));
}

// Fstt(*A) = MSTR(*A) / MSE(*A), MSTR first.
py::object Fstt(const Args& args) {
  py::tuple A = args.star();
  OneWaySums sums;
  if (one_way_sums(A, false, sums)) return sums.F;
  py::object treatment = PEL_CALL_GROUPS("MSTR", A);
  py::object error = PEL_CALL_GROUPS("MSE", A);
  return true_div(treatment, error);
}

// SST2(*A) = SSTR(*A) + SSE(*A): the total as the sum of its two parts,
// equal to SST up to rounding.
py::object SST2(const Args& args) {
  py::tuple A = args.star();
  py::object treatment = PEL_CALL_GROUPS("SSTR", A);
  py::object error = PEL_CALL_GROUPS("SSE", A);
  return add(treatment, error);
}

// --- the table ------------------------------------------------------------------------

// The one-way table as a DataFrame: one column per heading (the blanks after
// each heading pad the printed header), one row per source of variation,
// every row label the empty text; the cells without a value hold "". The
// sums come from `sums` where they were formed on doubles, otherwise from
// the functions looked up one by one.
py::object one_way_table(const py::tuple& A, const OneWaySums* sums) {
  py::str empty("");
  py::list sources = list_of({py::str("처리"), py::str("오차"), py::str("총계")});
  py::object k1 = treatment_dof(A);
  py::object nk = error_dof(A);
  py::object n1 = sub(observations(A), py_int(1));
  py::list dof = list_of({k1, nk, n1});
  py::object sstr, sse, sst, mstr, mse, F;
  if (sums) {
    sstr = sums->sstr;
    sse = sums->sse;
    sst = sums->sst;
    mstr = sums->mstr;
    mse = sums->mse;
    F = sums->F;
  } else {
    sstr = PEL_CALL_GROUPS("SSTR", A);
    sse = PEL_CALL_GROUPS("SSE", A);
    sst = PEL_CALL_GROUPS("SST", A);
    mstr = PEL_CALL_GROUPS("MSTR", A);
    mse = PEL_CALL_GROUPS("MSE", A);
    F = PEL_CALL_GROUPS("Fstt", A);
  }
  py::list ss = list_of({sstr, sse, sst});
  py::list ms = list_of({mstr, mse, empty});
  py::list Fs = list_of({F, empty, empty});
  return anova::sources_table(sources, anova::kFactorTableLabels, dof, ss, ms, Fs);
}

py::object AOVtbl(const Args& args) {
  py::tuple A = args.star();
  OneWaySums sums;
  return one_way_table(A, one_way_sums(A, true, sums) ? &sums : nullptr);
}

// --- the F tests and the reports ------------------------------------------------------

// What every test computes: F = round(Fstt(*A), 17), then its two degrees
// of freedom.
struct Statistic {
  py::object F;
  py::object v;  // k - 1
  py::object w;  // N - k
  void statistic(py::handle A) { F = round_to(PEL_CALL_GROUPS("Fstt", A), 17); }
  void dof(py::handle A) {
    v = treatment_dof(A);
    w = error_dof(A);
  }
};

// The upper critical point of the F table of level a.
py::object f_critical(py::handle a, const Statistic& s) {
  py::object table = load_stat_table(percent(Fa_csv, a), Encoding::default_);
  return f_table_lookup(table, s.v, s.w);
}

// The exact tail areas of the F distribution with v and w degrees of freedom
// around the statistic (evaluated once: the printed p-value is the one
// compared).
TailAreas areas_of(const Statistic& s) { return f_areas(s.F, s.v, s.w); }

constexpr RegionStyle kUpperF{Origin::zero, Fill::percent_g, Fill::percent_g};

struct Member {
  const char* name;
  const char* signature;
  Method method;
};

// FAOVp, FAOVcr, FAOV: statistic, degrees of freedom, then the critical value
// and its region and/or the p-value and the level. FAOV numbers its p-value
// and level lines 3 and 4 again, after the critical value and the region.
constexpr Member kTests[] = {
    {"FAOVp", "a, *A", Method::p},
    {"FAOVcr", "a, *A", Method::cr},
    {"FAOV", "a, *A", Method::both},
};

py::object run_test(const Member& m, const Args& args) {
  py::handle a = args[0];
  py::tuple A = args.star();
  Statistic s;
  s.statistic(A);
  Report report;
  report.percent("검정통계량 : %g", s.F);
  s.dof(A);
  report.percent_tuple("두 자유도 : %g, %g", py::make_tuple(s.v, s.w));
  py::object cr;
  if (m.method != Method::p) {
    cr = f_critical(a, s);
    report_region(report, Tail::upper, py::handle(), cr, kUpperF);
    if (m.method == Method::cr) return verdict(in_region(Tail::upper, s.F, py::handle(), cr));
    report.set_number(3);
  }
  return verdict(report_p_decision(report, Tail::upper, areas_of(s), a));
}

// Ow_AOVp, Ow_AOVcr, Ow_AOV: the same tests with the analysis-of-variance
// table as a section of the report. The p and cr reports open with the level
// and then the table; the full report states the hypotheses, opens with the
// table and ends with the level.
constexpr Member kReports[] = {
    {"Ow_AOVp", "a, *A", Method::p},
    {"Ow_AOVcr", "a, *A", Method::cr},
    {"Ow_AOV", "a, *A", Method::both},
};

py::object run_report(const Member& m, const Args& args) {
  py::handle a = args[0];
  py::tuple A = args.star();
  const bool full = m.method == Method::both;
  Report report(full ? Opening::newline : Opening::plain);
  if (full)
    pel::print(py::str(anova::kEqualMeansHypotheses));
  else
    report.percent("유의수준 : %g", a);
  // The module's own AOVtbl forms its sums on doubles where it can; those
  // serve the statistic too when the groups still hold the same values
  // after the table is printed.
  OneWaySums sums;
  const bool own_table = own_functions({"AOVtbl"}) && one_way_sums(A, true, sums);
  py::object table = own_table ? one_way_table(A, &sums) : PEL_CALL_GROUPS("AOVtbl", A);
  report.args("일원분산분석표 : \n\n", table);
  Statistic s;
  if (own_table && same_groups(A, sums.groups))
    s.F = round_to(sums.F, 17);
  else
    s.statistic(A);
  s.dof(A);
  report.percent_tuple("두 자유도 : %g, %g", py::make_tuple(s.v, s.w));
  switch (m.method) {
    case Method::p: {
      py::object p = py_float(areas_of(s).upper);
      report.percent("F 통계량 : %g", s.F);
      report.percent("p값 : %g", p);
      return verdict(rejects_by_p(p, a));
    }
    case Method::cr: {
      report.percent("F 통계량 : %g", s.F);
      py::object cr = f_critical(a, s);
      report_region(report, Tail::upper, py::handle(), cr, kUpperF);
      return verdict(in_region(Tail::upper, s.F, py::handle(), cr));
    }
    case Method::both: break;
  }
  py::object cr = f_critical(a, s);
  report.percent("F 통계량 : %g", s.F);
  report_region(report, Tail::upper, py::handle(), cr, kUpperF);
  return verdict(report_p_decision(report, Tail::upper, areas_of(s), a));
}

// --- the studentized range and Tukey's comparisons ---------------------------------------

constexpr const char* kLevelPrompt = "유의수준은 0.05 또는 0.01 만 가능합니다. \n유의수준 : ";

// q(*A): the level typed at the console selects the studentized range table;
// the value for k = len(A) groups and N - k error degrees of freedom.
py::object q(const Args& args) {
  py::tuple A = args.star();
  py::object a = to_float(prompt(kLevelPrompt));
  require_level_table("q", qTable_csv, "studentized range", a);
  py::object table = load_stat_table(percent(qTable_csv, a));
  // df[str(len(A))][int(N - k)]: the column is read before the groups'
  // lengths are summed for the row.
  py::object column = table_column(StatTable::q, table, py::str(len_of(A)));
  return table_row(StatTable::q, table, column, error_dof(A));
}

// The group at 0-based `position` (the typed group number less 1). A typed
// number outside 1..k is refused with IndexError: a number below 1 would
// otherwise count from the end of the groups.
py::object group_at(py::handle A, py::handle position) {
  const Py_ssize_t k = py_len(A);
  if (less_than(position, py_int(0)) || !less_than(position, py_int(k))) {
    py::object typed = add(position, py_int(1));
    raise_format(PyExc_IndexError,
                 "q_ci(): there is no group %S: the groups are numbered 1 to %zd, in the order "
                 "they are given",
                 typed.ptr(), k);
  }
  return subscript(A, position);
}

// q_ci(*A): the Tukey-Kramer interval for group i minus group j, the two
// numbers typed at the console, the level typed for q:
// (m_i - m_j) -/+ round(q / sqrt(2), 5) * sqrt(MSE * (1/n_i + 1/n_j)).
// Each bound is computed in full on its own.
py::object q_ci(const Args& args) {
  py::tuple A = args.star();
  py::object i = sub(int_of(prompt("i ==> ")), py_int(1));
  py::object j = sub(int_of(prompt("j ==> ")), py_int(1));
  py::object gi = group_at(A, i);
  py::object x = int_of(len_of(gi));
  py::object gj = group_at(A, j);
  py::object y = int_of(len_of(gj));
  py::object q1 = PEL_CALL_GROUPS("q", A);

  auto bound = [&](bool upper) {
    py::object mean = PEL_GLOBAL("Mean");
    py::object mi = mean(subscript(A, i));
    py::object d = sub(mi, PEL_GLOBAL("Mean")(subscript(A, j)));
    py::object factor = round_to(true_div(q1, sqrt_of(py_int(2))), 5);
    py::object mse = PEL_CALL_GROUPS("MSE", A);
    py::object inverse_x = true_div(py_int(1), x);
    py::object sizes = add(inverse_x, true_div(py_int(1), y));
    py::object h = mul(factor, sqrt_of(mul(mse, sizes)));
    return upper ? add(d, h) : sub(d, h);
  };
  py::object lower = bound(false);
  py::object upper = bound(true);
  return py::make_tuple(lower, upper);
}

// Tukey(a, *x): the Tukey-Kramer intervals of every pair of groups at level
// a, a message for each pair whose interval holds 0, and the lower-triangular
// table of all intervals. Whether an interval holds 0 is decided on its
// unrounded bounds, the interval q_ci gives; the table shows the bounds
// rounded to 2 decimals as the table's q value rounds (a numpy scalar:
// numpy's rounding), as plain floats.
py::object Tukey(const Args& args) {
  py::handle a = args[0];
  py::tuple x = args.star();

  py::object Mean = PEL_GLOBAL("Mean");
  py::list m = map_list(x, [&](py::handle g) { return Mean(g); });
  py::list n = map_list(x, [](py::handle g) { return len_of(g); });

  py::object hundred = py_int(100);
  py::object one = py_int(1);
  py::object level = to_float(a);
  py::object level_percent = int_of(mul(a, hundred));
  py::object confidence = to_float(sub(one, a));
  py::object confidence_percent = int_of(mul(sub(one, a), hundred));
  report_format("1.유의수준 : {0}({1}%), 신뢰수준 : {2}({3}%)", level, level_percent,
                confidence, confidence_percent);

  py::object table = load_stat_table(percent(qTable_csv, a));
  py::object k = len_of(x);
  py::object q = q_table_lookup(table, k, sub(py_sum(n), k));

  py::object groups_count = len_of(x);
  py::object N = py_sum(n);
  py::object dof = sub(N, len_of(x));
  report_format("\n2.모집단 개수 : {0}, 자유도 : {1}, q값 : {2}", groups_count, dof, q);
  pel::print(py::str("\n3.구간에 대한 평균 비교 결과 :\n"));

  Py_ssize_t groups = py_len(x);
  py::handle range = builtin(Builtin::range);
  py::object row_labels = range(2, groups + 1);
  py::object column_labels = range(1, groups);
  py::object dfempty =
      PEL_GLOBAL_ATTR("pd", "DataFrame")(py::arg("index") = row_labels,
                                         py::arg("columns") = column_labels);

  // Every interval first, in the order of the pairs (1, 2), (1, 3), ...,
  // (k - 1, k), each bound computed on its own. MSE is looked up for every
  // bound; the module's own MSE, which depends on the groups alone, is
  // computed once, at the first bound.
  OwnOnce mse_of = PEL_OWN_ONCE("MSE");
  py::object two = py_int(2);
  py::list results;
  for (Py_ssize_t i = 1; i <= groups; ++i) {
    for (Py_ssize_t j = i + 1; j <= groups; ++j) {
      poll_signals();
      py::object mi = m[i - 1], mj = m[j - 1], ni = n[i - 1], nj = n[j - 1];
      auto bound = [&](bool upper) {
        py::object d = sub(mi, mj);
        py::object mse = mse_of(*x);
        py::object inverse_i = true_div(one, ni);
        py::object sizes = add(inverse_i, true_div(one, nj));
        py::object h = mul(q, sqrt_of(true_div(mul(mse, sizes), two)));
        return upper ? add(d, h) : sub(d, h);
      };
      py::object lower = bound(false);
      py::object upper = bound(true);
      py::object minus = round_to(lower, 2);
      py::object plus = round_to(upper, 2);
      results.append(py::make_tuple(py_int(j), py_int(i), minus, plus, lower, upper));
    }
  }

  py::object loc = dfempty.attr("loc");
  py::object zero = py_int(0);
  bool any_differ = false;  // a pair whose interval leaves out 0
  for (py::handle r : results) {
    py::object j = item(r, 0), i = item(r, 1), minus = item(r, 2), plus = item(r, 3);
    py::object lower = item(r, 4), upper = item(r, 5);
    py::object shown_minus = to_float(minus);
    py::str text = py::str(py::make_tuple(shown_minus, to_float(plus)));
    py::object rows = steal(PySlice_New(j.ptr(), j.ptr(), nullptr));
    if (PyObject_SetItem(loc.ptr(), py::make_tuple(rows, int_of(i)).ptr(), text.ptr()) < 0)
      rethrow();
    if (compare_bool(lower, zero, Py_LE) && compare_bool(zero, upper, Py_LE))
      report_format("  {0}번째와 {1}번째의 모평균은 서로 다르지 않고,", i, j);
    else
      any_differ = true;
  }
  // "The others" are the pairs not listed above; when every pair was listed,
  // there are none, and no pair can be said to differ.
  if (any_differ)
    pel::print(py::str("  그 외에 다른 것들의 모평균은 유의적으로 차이가 있다고 결론 내릴 수 있다."));
  else
    pel::print(py::str("  유의적으로 차이가 있다고 결론 내릴 수 있는 모평균의 쌍은 없다."));
  pel::print(py::str("\n4.신뢰구간 표 : \n"), dfempty);
  report_format("\n5.결과 : 이와 같은 결론은 {0}% 신뢰도를 가진다.",
                int_of(mul(sub(one, a), hundred)));
  return py::none();
}

}  // namespace

// The sums, mean squares, F statistics, table and tests reach the groups
// only through len, sum, Mean, Std and SST's terms, which read arrays and
// Series as the lists of their values.
Rows anova_oneway_rows() {
  Rows rows = {
      def("SSTR", "*A", SSTR),
      def("MSTR", "*A", MSTR),
      def("SSE", "*A", SSE),
      def("MSE", "*A", MSE),
      def("Fstt", "*A", Fstt),
      def("SST", "*A", SST),
      def("SST2", "*A", SST2),
  };
  Rows tests = member_rows<kTests, run_test>();
  rows.insert(rows.end(), tests.begin(), tests.end());
  rows.push_back(def("AOVtbl", "*A", AOVtbl));
  Rows reports = member_rows<kReports, run_report>();
  rows.insert(rows.end(), reports.begin(), reports.end());
  for (Row& row : rows) row = reading_arrays(row);
  rows.push_back(def("q", "*A", q));
  rows.push_back(def("q_ci", "*A", q_ci));
  rows.push_back(def("Tukey", "a, *x", Tukey));
  return rows;
}

}  // namespace pel
