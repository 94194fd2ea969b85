// Student t tests on means: one sample, two samples with a pooled variance,
// two samples with unequal variances (Welch) and paired samples.
//
// The members differ along four lines: the sample model (what is computed,
// in which order, and which extra report line it has), the tail, the method
// (table critical value, p-value, or both with the decision by the p-value)
// and a few report details of single members. Each member is one row of
// `kMembers`; one engine, `run`, executes a row.
#include "families.hpp"
#include "levels.hpp"
#include "samples.hpp"
#include "shared.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace pel {

namespace {

// --- the shared functions, looked up by name at each call --------------------------

py::object call_global(py::object fn, py::handle arg) { return fn(arg); }
py::object Mean(py::handle x) { return call_global(PEL_GLOBAL("Mean"), x); }
py::object Std(py::handle x) { return call_global(PEL_GLOBAL("Std"), x); }
py::object Var(py::handle x) { return call_global(PEL_GLOBAL("Var"), x); }

// Whether Mean, Std and Var are this module's own functions and `math.sqrt`
// the interpreter's: Mean(s) and Std(s) of a sample read into doubles are
// then computed from that one reading (sample_moments).
bool own_moments() { return own_functions({"Mean", "Std", "Var"}) && own_math_sqrt(); }

// Mean(s) and Std(s) as this module's own functions give them for a sample
// read into doubles: float(sum(s) / len(s)), and
// math.sqrt(sum((v - Mean(s)) ** 2 for v in s) / (len(s) - 1)), each sum the
// builtin's, the quotient a float by an int, the root correctly rounded.
// False, nothing to use, for fewer than two values or where a square or a
// sum leaves a float's range: the functions themselves then tell.
bool sample_moments(const Sample& s, double& mean, double& sd) {
  if (s.size() < 2) return false;
  mean = sample_mean(s);
  double squares = 0.0;
  if (!std::isfinite(mean) || !squared_deviations_about(s, mean, squares) ||
      !std::isfinite(squares))
    return false;
  sd = std::sqrt(squares / static_cast<double>(s.size() - 1));
  return true;
}

// --- sample models -----------------------------------------------------------------

// What a sample model has computed when the report starts.
struct Core {
  py::object stat;    // the statistic, as computed (before any rounding)
  py::object dof;     // degrees of freedom; null until known
  py::object extra;   // the value of the model's extra report line
  py::object sample;  // a sample the model builds itself (paired differences), for `dof`
  // The length of the paired differences where they were formed in doubles
  // alone (no `sample`); -1 otherwise.
  Py_ssize_t count = -1;
};

struct SampleModel {
  const char* signature;
  // Everything computed before line 1, in the model's order of evaluation.
  void (*core)(const Args&, Core&);
  // The degrees of freedom, when a member computes them after line 1 (or
  // again at the table lookup); the models whose core sets them use it only
  // for the latter.
  py::object (*dof)(const Args&, const Core&);
  // Label of the line printed after the degrees of freedom; null: none.
  const char* extra_label;
};

// One sample x against a mean m: (Mean(x) - m) / (Std(x) / math.sqrt(len(x))),
// degrees of freedom len(x) - 1, computed after line 1. A Decimal m is read
// as a float.
void one_sample_core(const Args& a, Core& c) {
  py::handle x = a[1];
  py::object m = decimal_as_float(a[2]);
  py::object diff = sub(Mean(x), m);
  py::object sd = Std(x);
  py::object root = sqrt_of(len_of(x));
  c.stat = true_div(diff, true_div(sd, root));
}
py::object one_sample_dof(const Args& a, const Core&) { return len_minus_one(a[1]); }

// Two samples with a pooled variance: df = len(x) + len(y) - 2, then
// psv = ((len(x) - 1) * s2(x) + (len(y) - 1) * s2(y)) / df, then the
// statistic (Mean(x) - Mean(y)) / math.sqrt((1 / len(x) + 1 / len(y)) * psv),
// all before line 1. s2 is Std(.) ** 2 or Var(.) by member.
py::object pooled_dof(const Args& a, const Core&) {
  py::object nx = len_of(a[1]);
  py::object ny = len_of(a[2]);
  return sub(add(nx, ny), py_int(2));
}

template <py::object (*variance)(py::handle)>
void pooled_core(const Args& a, Core& c) {
  py::handle x = a[1], y = a[2];
  c.dof = pooled_dof(a, c);
  py::object wx = len_minus_one(x);
  py::object sx = mul(wx, variance(x));
  py::object wy = len_minus_one(y);
  py::object sy = mul(wy, variance(y));
  c.extra = true_div(add(sx, sy), c.dof);
  py::object mx = Mean(x);
  py::object my = Mean(y);
  py::object diff = sub(mx, my);
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  py::object rx = true_div(py_int(1), len_of(x));
  py::object ry = true_div(py_int(1), len_of(y));
  py::object root = sqrt(mul(add(rx, ry), c.extra));
  c.stat = true_div(diff, root);
}
py::object std_squared(py::handle x) { return squared(Std(x)); }
py::object var_of(py::handle x) { return Var(x); }

// Two samples with unequal variances. With v(s) = Std(s) ** 2 / len(s), Std
// called anew at every occurrence:
// df = round((v(x) + v(y)) ** 2 / (v(x) ** 2 / (len(x) - 1) + v(y) ** 2 / (len(y) - 1))),
// the one-argument builtin round (halves to even); then the statistic
// (Mean(x) - Mean(y)) / math.sqrt(v(x) + v(y)); both before line 1.
// Std is looked up at every occurrence; when it is this module's own, its
// value for a sample is computed once and used again (OwnOnce).
template <typename StdOf>
py::object welch_term(StdOf& std, py::handle s) {
  py::object s2 = squared(std(s));
  return true_div(s2, len_of(s));
}

template <typename StdX, typename StdY, typename MeanX, typename MeanY>
void welch_from(py::handle x, py::handle y, StdX& std_x, StdY& std_y, MeanX mean_x,
                MeanY mean_y, Core& c) {
  py::object vx = welch_term(std_x, x);
  py::object vy = welch_term(std_y, y);
  py::object num = squared(add(vx, vy));
  py::object vx2 = squared(welch_term(std_x, x));
  py::object qx = true_div(vx2, len_minus_one(x));
  py::object vy2 = squared(welch_term(std_y, y));
  py::object qy = true_div(vy2, len_minus_one(y));
  c.dof = round_of(true_div(num, add(qx, qy)));
  py::object mx = mean_x(x);
  py::object my = mean_y(y);
  py::object diff = sub(mx, my);
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  py::object sx = welch_term(std_x, x);
  py::object sy = welch_term(std_y, y);
  c.stat = true_div(diff, sqrt(add(sx, sy)));
}

// Where the functions are our own, each sample is read once for its mean
// and its Std; otherwise they are called as written.
void welch_core(const Args& a, Core& c) {
  py::handle x = a[1], y = a[2];
  if (own_moments()) {
    Sample sx, sy;
    double mean_x, sd_x, mean_y, sd_y;
    if (read_sample(x, sx) && sample_moments(sx, mean_x, sd_x) && read_sample(y, sy) &&
        sample_moments(sy, mean_y, sd_y)) {
      py::object mx = py_float(mean_x), my = py_float(mean_y);
      py::object std_x = py_float(sd_x), std_y = py_float(sd_y);
      auto known_x = [&](py::handle) { return std_x; };
      auto known_y = [&](py::handle) { return std_y; };
      welch_from(
          x, y, known_x, known_y, [&](py::handle) { return mx; },
          [&](py::handle) { return my; }, c);
      return;
    }
  }
  auto std_x = PEL_OWN_ONCE("Std");
  auto std_y = PEL_OWN_ONCE("Std");
  welch_from(x, y, std_x, std_y, Mean, Mean, c);
}
py::object welch_dof(const Args&, const Core& c) { return c.dof; }

// Paired samples, of one length: the differences x1[i] - x2[i], then
// Mean(d) / (Std(d) / math.sqrt(len(d))); degrees of freedom len(d) - 1.
// Two samples read into doubles give the differences of their numbers
// without an object per operation: ints where both are ints, floats
// otherwise, as the interpreter subtracts them. Where Mean and Std are this
// module's own, which read an array as the list of its values, the
// differences are kept in an array; otherwise they are a list.
py::object differences(py::handle x1, py::handle x2) {
  Sample first, second;
  if (read_sample(x1, first) && read_sample(x2, second) && first.size() == second.size()) {
    Sample d;
    d.kind = first.kind == Sample::Kind::ints && second.kind == Sample::Kind::ints
                 ? Sample::Kind::ints
                 : Sample::Kind::floats;
    const std::size_t n = first.size();
    d.values.resize(n);
    bool exact = true;  // every difference of ints exact as a double
    for (std::size_t i = 0; i < n; ++i) {
      if (d.kind == Sample::Kind::ints) {
        const long long k = static_cast<long long>(first.values[i]) -
                            static_cast<long long>(second.values[i]);
        exact = exact && k <= (1LL << 53) && k >= -(1LL << 53);
        d.values[i] = static_cast<double>(k);
      } else {
        d.values[i] = first.values[i] - second.values[i];
      }
    }
    if ((exact || d.kind == Sample::Kind::floats) && is_own_named(PEL_GLOBAL("Mean"), "Mean") &&
        is_own_named(PEL_GLOBAL("Std"), "Std"))
      return sample_array(d);
    py::list out = py::reinterpret_steal<py::list>(PyList_New(static_cast<Py_ssize_t>(n)));
    if (!out) rethrow();
    for (std::size_t i = 0; i < n; ++i) {
      const double a = first.values[i];
      const double b = second.values[i];
      PyObject* v = d.kind == Sample::Kind::ints
                        ? PyLong_FromLongLong(static_cast<long long>(a) - static_cast<long long>(b))
                        : PyFloat_FromDouble(a - b);
      if (!v) rethrow();
      PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i), v);
    }
    return std::move(out);
  }
  py::object a = as_list(x1);
  py::object b = as_list(x2);
  return zip_list(a, b, [](py::handle first, py::handle second) { return sub(first, second); });
}

// The differences of two samples read into doubles, in the first's values,
// as `differences` forms them, with their sum as read_sample would take it:
// false where they would not be an array of ours (ints beyond 2^53, a float
// difference out of range) or the samples are not read so.
bool differences_read(py::handle x1, py::handle x2, Sample& d) {
  if (!read_sample(x1, d, false)) return false;
  const std::size_t n = d.size();
  PyObject* list = x2.ptr();
  if (d.kind == Sample::Kind::floats && PyList_CheckExact(list) &&
      static_cast<std::size_t>(PyList_GET_SIZE(list)) == n &&
      PyFloat_CheckExact(PyList_GET_ITEM(list, 0))) {
    // A list of floats, as read_sample reads it, subtracted as it is read.
    BuiltinSum sum;
    for (std::size_t i = 0; i < n; ++i) {
      PyObject* v = PyList_GET_ITEM(list, static_cast<Py_ssize_t>(i));
      if (!PyFloat_CheckExact(v)) return false;
      const double b = PyFloat_AS_DOUBLE(v);
      const double diff = d.values[i] - b;
      if (!std::isfinite(b) || !std::isfinite(diff)) return false;
      d.values[i] = diff;
      sum.add(diff);
    }
    d.float_sum = sum.result();
    return true;
  }
  Sample second;
  if (!read_sample(x2, second, false) || n != second.size()) return false;
  if (d.kind == Sample::Kind::ints && second.kind == Sample::Kind::ints) {
    d.int_sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const long long k = static_cast<long long>(d.values[i]) -
                          static_cast<long long>(second.values[i]);
      if (k > (1LL << 53) || k < -(1LL << 53)) return false;
      d.int_sum += k;
      d.values[i] = static_cast<double>(k);
    }
    return true;
  }
  d.kind = Sample::Kind::floats;
  BuiltinSum sum;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = d.values[i] - second.values[i];
    if (!std::isfinite(v)) return false;
    d.values[i] = v;
    sum.add(v);
  }
  d.float_sum = sum.result();
  return true;
}

void paired_core(const Args& a, Core& c) {
  auto x1x2 = paired_samples(a[1], a[2], "x1", "x2");
  py::handle x1 = x1x2.first, x2 = x1x2.second;
  if (own_moments()) {
    // Mean and Std of the differences from one reading of each sample.
    Sample d;
    double mean, sd;
    if (differences_read(x1, x2, d) && sample_moments(d, mean, sd)) {
      c.count = static_cast<Py_ssize_t>(d.size());
      py::object root = sqrt_of(py_int(c.count));
      c.stat = true_div(py_float(mean), true_div(py_float(sd), root));
      return;
    }
  }
  c.sample = differences(x1, x2);
  py::object mean = Mean(c.sample);
  py::object sd = Std(c.sample);
  py::object root = sqrt_of(len_of(c.sample));
  c.stat = true_div(mean, true_div(sd, root));
}
py::object paired_dof(const Args&, const Core& c) {
  if (c.count >= 0) return minus_one(py_int(c.count));
  return len_minus_one(c.sample);
}

const SampleModel one_sample{"a, x, m", one_sample_core, one_sample_dof, nullptr};
const SampleModel pooled{"a, x, y", pooled_core<std_squared>, pooled_dof,
                         "합동표본분산(합동추정치)"};
const SampleModel pooled_var{"a, x, y", pooled_core<var_of>, pooled_dof, "합동표본분산"};
const SampleModel welch{"a, x, y", welch_core, welch_dof, nullptr};
const SampleModel paired{"a, x1, x2", paired_core, paired_dof, nullptr};

// --- members -----------------------------------------------------------------------

constexpr const char* kStat = "검정통계량 : %g";
constexpr const char* kStatTight = "검정통계량: %g";
constexpr const char* kDof = "자유도 :";
constexpr const char* kDofTight = "자유도:";
constexpr bool kRounded = true;     // statistic passed through round(..., 17)
constexpr bool kAsComputed = false;
constexpr bool kDofAgain = true;    // the table row recomputes the degrees of freedom
constexpr bool kDofKept = false;

struct Member {
  const char* name;
  const char* signature;  // the model's parameters
  const SampleModel* model;
  Tail tail;
  Method method;
  bool rounded;
  bool dof_again;
  const char* stat_line;  // line 1
  const char* dof_label;  // line 2, printed with the degrees of freedom as a second argument
  const char* p_format;   // "%g" or "%f"; null for the cr members
};

using T = Tail;
using M = Method;

// In binding order.
constexpr Member kMembers[] = {
    {"T1_Tscr", "a, x, m", &one_sample, T::two_sided, M::cr, kRounded, kDofAgain, kStatTight, kDof, nullptr},
    {"T1_Tsp", "a, x, m", &one_sample, T::two_sided, M::p, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T1_Ts", "a, x, m", &one_sample, T::two_sided, M::both, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T1_Upcr", "a, x, m", &one_sample, T::upper, M::cr, kAsComputed, kDofAgain, kStat, kDof, nullptr},
    {"T1_Upp", "a, x, m", &one_sample, T::upper, M::p, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T1_Up", "a, x, m", &one_sample, T::upper, M::both, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T1_Uncr", "a, x, m", &one_sample, T::lower, M::cr, kAsComputed, kDofAgain, kStat, kDof, nullptr},
    {"T1_Unp", "a, x, m", &one_sample, T::lower, M::p, kRounded, kDofKept, kStat, kDof, "%f"},
    {"T1_Un", "a, x, m", &one_sample, T::lower, M::both, kRounded, kDofKept, kStat, kDof, "%g"},

    {"T2_TscrEqv", "a, x, y", &pooled, T::two_sided, M::cr, kAsComputed, kDofKept, kStatTight, kDofTight, nullptr},
    {"T2_TspEqv", "a, x, y", &pooled, T::two_sided, M::p, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T2_TsEqv", "a, x, y", &pooled, T::two_sided, M::both, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T2_UpcrEqv", "a, x, y", &pooled, T::upper, M::cr, kAsComputed, kDofKept, kStat, kDof, nullptr},
    {"T2_UppEqv", "a, x, y", &pooled, T::upper, M::p, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T2_UpEqv", "a, x, y", &pooled, T::upper, M::both, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T2_UncrEqv", "a, x, y", &pooled, T::lower, M::cr, kAsComputed, kDofKept, kStat, kDof, nullptr},
    {"T2_UnpEqv", "a, x, y", &pooled_var, T::lower, M::p, kRounded, kDofKept, kStat, kDof, "%g"},
    {"T2_UnEqv", "a, x, y", &pooled_var, T::lower, M::both, kRounded, kDofKept, kStat, kDof, "%g"},

    {"T2_Tscr", "a, x, y", &welch, T::two_sided, M::cr, kAsComputed, kDofKept, kStatTight, kDofTight, nullptr},
    {"T2_Tsp", "a, x, y", &welch, T::two_sided, M::p, kRounded, kDofKept, kStat, kDof, "%f"},
    {"T2_Ts", "a, x, y", &welch, T::two_sided, M::both, kRounded, kDofKept, kStat, kDof, "%f"},
    {"T2_Upcr", "a, x, y", &welch, T::upper, M::cr, kAsComputed, kDofKept, kStat, kDof, nullptr},
    {"T2_Upp", "a, x, y", &welch, T::upper, M::p, kRounded, kDofKept, kStat, kDof, "%f"},
    {"T2_Up", "a, x, y", &welch, T::upper, M::both, kRounded, kDofKept, kStat, kDof, "%f"},
    {"T2_Uncr", "a, x, y", &welch, T::lower, M::cr, kRounded, kDofKept, kStat, kDof, nullptr},
    {"T2_Unp", "a, x, y", &welch, T::lower, M::p, kRounded, kDofKept, kStat, kDof, "%f"},
    {"T2_Un", "a, x, y", &welch, T::lower, M::both, kRounded, kDofKept, kStat, kDof, "%f"},

    {"Paired_Tscr", "a, x1, x2", &paired, T::two_sided, M::cr, kAsComputed, kDofAgain, kStat, kDof, nullptr},
    {"Paired_Tsp", "a, x1, x2", &paired, T::two_sided, M::p, kRounded, kDofKept, kStat, kDof, "%f"},
    {"Paired_Ts", "a, x1, x2", &paired, T::two_sided, M::both, kRounded, kDofKept, kStat, kDof, "%f"},
    {"Paired_Lcr", "a, x1, x2", &paired, T::lower, M::cr, kAsComputed, kDofAgain, kStat, kDof, nullptr},
    {"Paired_Lp", "a, x1, x2", &paired, T::lower, M::p, kRounded, kDofKept, kStat, kDof, "%f"},
    {"Paired_L", "a, x1, x2", &paired, T::lower, M::both, kRounded, kDofKept, kStat, kDof, "%f"},
    {"Paired_Rcr", "a, x1, x2", &paired, T::upper, M::cr, kAsComputed, kDofAgain, kStat, kDof, nullptr},
    {"Paired_Rp", "a, x1, x2", &paired, T::upper, M::p, kRounded, kDofKept, kStat, kDof, "%f"},
    {"Paired_R", "a, x1, x2", &paired, T::upper, M::both, kRounded, kDofKept, kStat, kDof, "%f"},
};

// --- the engine ----------------------------------------------------------------------

// The table's critical value for the member's tail, printed with its region.
py::object critical_value(const Member& m, const Args& a, const Core& c, py::handle table,
                          Report& report) {
  py::object p = tail_level(m.tail, a[0]);
  py::object row = m.dof_again ? m.model->dof(a, c) : c.dof;
  py::object cr = t_table_lookup(table, p, row);
  report_region(report, m.tail, neg(cr), cr, kSymmetricFormat);
  return cr;
}

// The p-value lines and the decision by the exact t tail area.
bool rejects_by_p_value(const Member& m, const Args& a, py::handle stat, py::handle dof,
                        Report& report) {
  return report_p_decision(report, m.tail, t_areas(stat, dof), a[0], m.p_format);
}

py::object run(const Member& m, const Args& a) {
  py::object table;
  if (m.method != Method::p) table = load_stat_table(T_csv);
  Core c;
  m.model->core(a, c);
  py::object stat = m.rounded ? round_to(c.stat, 17) : c.stat;
  Report report;
  report.percent(m.stat_line, stat);
  if (!c.dof) c.dof = m.model->dof(a, c);
  report.args(m.dof_label, c.dof);
  if (m.model->extra_label)
    report.percent((std::string(m.model->extra_label) + " : %g").c_str(), c.extra);
  py::object cr;
  if (table) cr = critical_value(m, a, c, table, report);
  if (m.method == Method::cr) return verdict(in_region(m.tail, stat, neg(cr), cr));
  return verdict(rejects_by_p_value(m, a, stat, c.dof, report));
}

}  // namespace

// Every member reads its samples only through Mean, Std, Var, len and the
// differences above, which read arrays and Series as lists.
Rows t_test_rows() {
  Rows rows = member_rows<kMembers, run>();
  for (Row& row : rows) row = reading_arrays(row);
  return rows;
}

}  // namespace pel
