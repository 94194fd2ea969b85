// Which parameter of each test and interval is its significance level α, and
// the refusal of a real number that cannot be one: 5 meant as 5 %, or the
// confidence level 0.95 given for 0.05. A level selects table columns and is
// compared with p-values; above one half no test or interval means anything.
#include "levels.hpp"

#include "data_arguments.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pel {

namespace {

struct Level {
  const char* function;
  std::size_t parameter;  // position among the named parameters
  const char* name;
};

// Families whose every member takes `a` first.
constexpr const char* kFirst[] = {
    // one- and two-sample Z tests
    "Z1_Ts", "Z1_Tscr", "Z1_Up", "Z1_Upcr", "Z1_Un", "Z1_Uncr",
    "Z2_Ts", "Z2_Tscr", "Z2_Up", "Z2_Upcr", "Z2_Un", "Z2_Uncr",
    // t tests: one sample, pooled, unequal variances, paired
    "T1_Tscr", "T1_Tsp", "T1_Ts", "T1_Upcr", "T1_Upp", "T1_Up", "T1_Uncr", "T1_Unp", "T1_Un",
    "T2_TscrEqv", "T2_TspEqv", "T2_TsEqv", "T2_UpcrEqv", "T2_UppEqv", "T2_UpEqv",
    "T2_UncrEqv", "T2_UnpEqv", "T2_UnEqv",
    "T2_Tscr", "T2_Tsp", "T2_Ts", "T2_Upcr", "T2_Upp", "T2_Up", "T2_Uncr", "T2_Unp", "T2_Un",
    "Paired_Tscr", "Paired_Tsp", "Paired_Ts", "Paired_Lcr", "Paired_Lp", "Paired_L",
    "Paired_Rcr", "Paired_Rp", "Paired_R",
    // proportions
    "P1_Ts", "P1_Tscr", "P1_Up", "P1_Upcr", "P1_Un", "P1_Uncr",
    "P2_Ts", "P2_Tscr", "P2_Up", "P2_Upcr", "P2_Un", "P2_Uncr",
    // variances
    "ChiVar_Tscr", "ChiVar_Tsp", "ChiVar_Ts", "ChiVar_Rcr", "ChiVar_Rp", "ChiVar_R",
    "ChiVar_Lcr", "ChiVar_Lp", "ChiVar_L",
    "FVar2_Tscr", "FVar2_Tsp", "FVar2_Ts", "FVar2_Rcr", "FVar2_Rp", "FVar2_R",
    "FVar2_Lcr", "FVar2_Lp", "FVar2_L",
    // analysis of variance
    "FAOVp", "FAOVcr", "FAOV", "Ow_AOVp", "Ow_AOVcr", "Ow_AOV", "Tukey", "Tw_AOV",
    "Fsttrd_testp", "Fsttrd_testcr", "Fsttrd_test", "Fsttb_testp", "Fsttb_testcr",
    "Fsttb_test", "B_AOV",
    // regression
    "Beta_T_Tscr", "Beta_T_Tsp", "Beta_F_Rcr", "Beta_F_Rp",
    "Beta_i_F_Rcr", "Beta_i_F_Rp", "Beta_j_T_Tscr", "Beta_j_T_Tsp",
    // normal-table critical values
    "two_tailed_pred_interval_p", "one_tailed_pred_interval_p",
};

// The rest, each with its own position.
constexpr Level kOthers[] = {
    {"con_interval_z", 2, "a"},
    {"con_interval_t", 1, "a"},
    {"con_interval_p", 2, "a"},
    {"E_con_interval", 0, "alpha"},
    {"E_pre_interval", 0, "alpha"},
};

const Level* level_of(const char* function) {
  static const std::unordered_map<std::string_view, Level> levels = [] {
    std::unordered_map<std::string_view, Level> table;
    for (const char* name : kFirst) table.emplace(name, Level{name, 0, "a"});
    for (const Level& level : kOthers) table.emplace(level.function, level);
    return table;
  }();
  auto found = levels.find(function);
  return found == levels.end() ? nullptr : &found->second;
}

// Whether v is an instance of module.type_name, where that module is loaded
// (an object of a module never imported is no instance of its types).
bool instance_of_loaded(py::handle v, PyObject* module_name, PyObject* type_name) {
  PyObject* loaded = PyImport_GetModule(module_name);
  if (!loaded) {
    if (PyErr_Occurred()) rethrow();
    return false;
  }
  py::object module = py::reinterpret_steal<py::object>(loaded);
  py::object type = module.attr(type_name);
  int r = PyObject_IsInstance(v.ptr(), type.ptr());
  if (r < 0) rethrow();
  return r == 1;
}

// A numpy boolean (np.True_, np.False_): no level, as True and False are not.
bool is_numpy_bool(py::handle v) {
  return instance_of_loaded(v, PEL_ID("numpy"), PEL_ID("bool_"));
}

// A float: Python's, or one of numpy's (float32 and longdouble among them).
bool is_float(py::handle v) {
  return PyFloat_Check(v.ptr()) || instance_of_loaded(v, PEL_ID("numpy"), PEL_ID("floating"));
}

// Whether the real number `v` lies in (0, 0.5]. No integer does.
bool within_levels(py::handle v) {
  if (PyLong_Check(v.ptr())) return false;
  double d = PyFloat_AsDouble(v.ptr());
  if (d == -1.0 && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
    PyErr_Clear();
    return false;
  }
  return d > 0.0 && d <= 0.5;
}

}  // namespace

bool is_complex(py::handle v) {
  if (PyComplex_Check(v.ptr())) return true;
  if (PyFloat_CheckExact(v.ptr()) || PyLong_CheckExact(v.ptr())) return false;
  return instance_of_loaded(v, PEL_ID("numpy"), PEL_ID("complexfloating"));
}

// A decimal.Decimal (it is no numbers.Real, yet a level all the same).
bool is_decimal(py::handle v) {
  PyObject* o = v.ptr();
  if (PyFloat_CheckExact(o) || PyLong_CheckExact(o) || PyUnicode_Check(o) || PyList_Check(o) ||
      PyTuple_Check(o) || o == Py_None)
    return false;
  return instance_of_loaded(v, PEL_ID("decimal"), PEL_ID("Decimal"));
}

bool is_decimal_float_refusal(py::handle raised) {
  const std::string said = py::str(raised).cast<std::string>();
  return said.rfind("unsupported operand type(s)", 0) == 0 &&
         said.find("'decimal.Decimal'") != std::string::npos;
}

py::object decimal_as_float(py::handle v) {
  if (!is_decimal(v)) return py::reinterpret_borrow<py::object>(v);
  return steal(PyNumber_Float(v.ptr()));
}

namespace {

// The value of a Decimal as a double: NaN for a NaN, a signalling one too.
double decimal_value(py::handle v) {
  PyObject* f = PyNumber_Float(v.ptr());
  if (!f) {
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) rethrow();
    PyErr_Clear();
    return NAN;
  }
  double d = PyFloat_AS_DOUBLE(f);
  Py_DECREF(f);
  return d;
}

// The tests on the normal distribution: their critical value is solved for
// or read from the normal table with float arithmetic on the level.
bool normal_family(std::string_view name) {
  return name.rfind("Z1_", 0) == 0 || name.rfind("Z2_", 0) == 0 || name.rfind("P1_", 0) == 0 ||
         name.rfind("P2_", 0) == 0 || name == "con_interval_z" || name == "con_interval_p" ||
         name == "two_tailed_pred_interval_p" || name == "one_tailed_pred_interval_p";
}

// The members whose critical value is solved for: the area from 0 to it is
// 0.5 - a (one tail) or 0.5 - a/2 (two tails), computed in floats.
bool solved_member(std::string_view name) {
  return (name.rfind("Z1_", 0) == 0 || name.rfind("Z2_", 0) == 0 || name.rfind("P1_", 0) == 0 ||
          name.rfind("P2_", 0) == 0) &&
         name.find("cr") == std::string_view::npos;
}

}  // namespace

bool level_parameter(const char* function, std::size_t& position, const char*& name) {
  const Level* level = level_of(function);
  if (!level) return false;
  position = level->parameter;
  name = level->name;
  return true;
}

void require_level(const Row& row, const Args& args) {
  const Level* level = level_of(row.name);
  if (!level) return;
  py::handle a = args[level->parameter];
  const bool decimal = is_decimal(a);
  if (decimal) {
    const double d = decimal_value(a);
    if (d > 0.0 && d <= 0.5) {
      if (!normal_family(row.name)) return;
      raise_format(PyExc_TypeError,
                   "%s(): %s = %R is a Decimal, which the normal distribution's float "
                   "arithmetic of this function cannot take: pass float(%s)",
                   row.name, level->name, a.ptr(), level->name);
    }
  } else if (!is_numpy_bool(a) && (!is_real_number(a) || within_levels(a))) {
    if (!solved_member(row.name) || !is_real_number(a)) return;
    // 0.5 - a (or a/2) that comes out 0.5 leaves no area for the tail: the
    // critical value would lie at infinity.
    const double d = PyFloat_AsDouble(a.ptr());
    if (d == -1.0 && PyErr_Occurred()) rethrow();
    const bool two_sided = std::string_view(row.name).find("_Ts") != std::string_view::npos;
    if (0.5 - (two_sided ? d / 2 : d) < 0.5) return;
    raise_format(PyExc_ValueError,
                 "%s(): %s = %S is too small a significance level: the area %s leaves "
                 "beside the critical value, 0.5 - %s, comes out 0.5 in floating point, so "
                 "the critical value lies at infinity (use a level of 1e-16 or more)",
                 row.name, level->name, a.ptr(), two_sided ? "a/2" : "a",
                 two_sided ? "a/2" : "a");
  }
  raise_format(PyExc_ValueError,
               "%s(): %s = %S is not a significance level: %s is %s, a fraction between 0 "
               "and 0.5 such as 0.05 for 5 %%, and not the confidence level such as 0.95",
               row.name, level->name, a.ptr(), level->name, "\u03b1");
}

// --- the other parameters ------------------------------------------------------------

namespace {

// squared_deviation: a deviation the statistic squares, so its sign does
// not matter and 0 is one; the statistic divides by the root of the sum of
// all of them, so they may not all be 0 (ZeroDivisionError). finite: NaN and
// the infinities refused; bounded: the infinities, NaN being refused by the
// function's own check of the parameter; degree: a polynomial's degree, an
// int of 0 or more; coefficient: a coefficient of a line, finite and not
// missing (require_coefficient); variance: a finite number of 0 or more;
// count: a whole number of 0 or more, finite; number: one number whose range
// the function checks itself, if at all (only what is no number at all, an
// iterator or a missing value, is refused here).
enum class Kind { proportion, deviation, squared_deviation, size, successes, finite, bounded,
                  degree, coefficient, variance, count, number };

struct Parameter {
  std::size_t position;  // among the named parameters
  const char* name;
  Kind kind;
  std::size_t size = 0;  // successes: the position and name of their sample size
  const char* size_name = nullptr;
  // a deviation or a size of 0 that the statistic divides by: its refusal
  // is the ZeroDivisionError of that division
  bool divides = false;
  const char* what = nullptr;  // finite, bounded: what the parameter is
  // a count that is not whole is the TypeError that math.factorial gives it
  bool factorial = false;
  // count: whole numbers only; else any number of 0 or more (a size that
  // the formulas divide by or multiply with, which a fraction leaves defined)
  bool whole = true;
  // the function returns or ignores the object, whatever it is: a missing
  // value, an iterator or a complex number passes (unread)
  bool as_given = false;
  // a point compared with the values of a table, which may be of any kind:
  // only an iterator or a complex number is refused (an empty table gives
  // 0.0 at any point)
  bool point = false;
  // an int that indexes, counts repetitions or is counted (the n and k of
  // C(n, k)): a text is converted with int(), and an int is never infinite
  bool index = false;
  // ... of a numpy array, whose indexing refuses what is no int with
  // IndexError
  bool array_index = false;
  // a limit of sympy's integration, which reads a text as an expression
  // ("oo")
  bool symbolic = false;
  // a coefficient formatted with ".2f" before anything else reads it: a text
  // is the ValueError of that format
  bool formatted = false;
  // read only where there is something to repeat (no sizes, no draws): what
  // is no number is left to the range() that reads it
  bool lazy = false;
  // a coefficient of an equation printed before anything reads it as a
  // number: what is no number at all is refused (require_coefficient)
  bool printed = false;
  // the point at which a line is evaluated: an array, a Series or a frame
  // gives the line at each of its values, with numpy's or pandas' own
  // arithmetic
  bool points = false;
  // a number that the function only subtracts and compares: a numpy array
  // or a pandas Series is taken as given, and their arithmetic says what it
  // makes of it
  bool arrays = false;
};

constexpr Parameter as_given(Parameter p) {
  p.as_given = true;
  return p;
}

// A coefficient that the equation formats before anything else reads it.
constexpr Parameter formatted(Parameter p) {
  p.formatted = true;
  return p;
}

// One number that this check refuses only when it is no number at all.
constexpr Parameter number(std::size_t position, const char* name) {
  return Parameter{position, name, Kind::number};
}

// The point of a line, or an array of points.
constexpr Parameter line_point(std::size_t position, const char* name) {
  Parameter p{position, name, Kind::number};
  p.points = true;
  return p;
}

// A number the function subtracts and compares, an array or a Series as given.
constexpr Parameter element_wise_number(std::size_t position, const char* name) {
  Parameter p{position, name, Kind::number};
  p.arrays = true;
  return p;
}

// A point of a table whose values may be of any kind.
constexpr Parameter point(std::size_t position, const char* name) {
  Parameter p{position, name, Kind::number};
  p.point = true;
  return p;
}

// An int that indexes a list (`array`: a numpy array) or counts repetitions.
constexpr Parameter index(std::size_t position, const char* name, bool array = false) {
  Parameter p{position, name, Kind::number};
  p.index = true;
  p.array_index = array;
  return p;
}

// The count of repetitions of a simulation, read by range() for each size
// given, and not at all without one.
constexpr Parameter repetitions(std::size_t position, const char* name) {
  Parameter p{position, name, Kind::number};
  p.lazy = true;
  return p;
}

// A limit of integration: a number, or what sympy reads as one.
constexpr Parameter limit(std::size_t position, const char* name) {
  Parameter p{position, name, Kind::number};
  p.symbolic = true;
  return p;
}

constexpr Parameter finite(std::size_t position, const char* name, const char* what,
                           Kind kind = Kind::finite) {
  return Parameter{position, name, kind, 0, nullptr, false, what};
}

// The n or k of C(n, k): a whole number, whose own check the function makes;
// only an infinity is refused here (an int, however large, is none).
constexpr Parameter whole(std::size_t position, const char* name, const char* what) {
  Parameter p = finite(position, name, what, Kind::bounded);
  p.index = true;
  return p;
}

// A coefficient that an equation prints first, `what` it is.
constexpr Parameter printed(std::size_t position, const char* name, const char* what) {
  Parameter p = finite(position, name, what, Kind::coefficient);
  p.printed = true;
  return p;
}

// A variance, `what` it is; `positive`: the statistic divides by it, so
// that it must be greater than 0 (a 0 is left to the division's own error).
constexpr Parameter variance(std::size_t position, const char* name, const char* what,
                             bool positive = false) {
  return Parameter{position, name, Kind::variance, 0, nullptr, positive, what};
}

// A count, `what` it counts; `factorial`: the count whose factorial is taken.
constexpr Parameter count(std::size_t position, const char* name, const char* what,
                          bool factorial = false) {
  return Parameter{position, name, Kind::count, 0, nullptr, false, what, factorial};
}

// A size or a number of trials, `what` it is: 0 or more (a negative one
// makes a variance negative), a fraction computed with as given; `divides`:
// the formula divides by it, so that 0 is the ZeroDivisionError of that
// division, told as what it is.
constexpr Parameter amount(std::size_t position, const char* name, const char* what,
                           bool divides = false) {
  return Parameter{position, name, Kind::count, 0, nullptr, divides, what, false, false};
}

struct Family {
  std::vector<const char*> functions;
  std::vector<Parameter> parameters;
};

constexpr const char* kNullMean = "the mean of the null hypothesis (\u03bc0)";
constexpr const char* kSampleSize = "the sample size";
constexpr const char* kTrials = "the number of trials";
constexpr const char* kSuccesses = "the number of successes";
constexpr const char* kObservations = "the number of observations";
constexpr const char* kOccurrences = "the number of occurrences";
constexpr const char* kPopulationVariance = "the variance of the population";
constexpr const char* kPoissonMean = "the mean of the Poisson distribution";
constexpr const char* kLowerEnd = "the lower end of the distribution";
constexpr const char* kUpperEnd = "the upper end of the distribution";

const std::vector<Family>& families() {
  static const std::vector<Family> table = {
      {{"P1_Ts", "P1_Tscr", "P1_Up", "P1_Upcr", "P1_Un", "P1_Uncr"},
       {{1, "n", Kind::size, 0, nullptr, true},
        {2, "x", Kind::successes, 1, "n"},
        {3, "p0", Kind::proportion}}},
      {{"P2_Ts", "P2_Tscr", "P2_Up", "P2_Upcr", "P2_Un", "P2_Uncr"},
       {{1, "nx", Kind::size},
        {2, "x", Kind::successes, 1, "nx"},
        {3, "ny", Kind::size},
        {4, "y", Kind::successes, 3, "ny"}}},
      {{"Z1_Ts", "Z1_Tscr", "Z1_Up", "Z1_Upcr", "Z1_Un", "Z1_Uncr"},
       {finite(2, "m", kNullMean), {3, "s", Kind::deviation, 0, nullptr, true}}},
      {{"Z2_Ts", "Z2_Tscr", "Z2_Up", "Z2_Upcr", "Z2_Un", "Z2_Uncr"},
       {{3, "xs", Kind::squared_deviation}, {4, "ys", Kind::squared_deviation}}},
      {{"T1_Tscr", "T1_Tsp", "T1_Ts", "T1_Upcr", "T1_Upp", "T1_Up", "T1_Uncr", "T1_Unp",
        "T1_Un"},
       {finite(2, "m", kNullMean)}},
      {{"ChiVar_Tscr", "ChiVar_Tsp", "ChiVar_Ts", "ChiVar_Rcr", "ChiVar_Rp", "ChiVar_R",
        "ChiVar_Lcr", "ChiVar_Lp", "ChiVar_L"},
       {variance(2, "v", "the variance of the null hypothesis", true)}},
      {{"con_interval_z"}, {{0, "s", Kind::deviation}}},
      {{"nor_pdf"},
       {number(0, "x"), finite(1, "m", "the mean of the distribution"),
        {2, "s", Kind::deviation, 0, nullptr, true}}},
      {{"con_interval_p"}, {{0, "n", Kind::size}, {1, "x", Kind::successes, 0, "n"}}},
      {{"E_con_interval", "E_pre_interval"},
       {finite(3, "x0", "the value of x at which y is estimated")}},
      {{"simple_linear_Reg_equation", "simple_linear_Reg_model"},
       {formatted(printed(2, "B0", "the intercept")),
        formatted(printed(3, "B1", "the slope"))}},
      {{"predict"},
       {finite(0, "a", "the intercept", Kind::coefficient),
        finite(1, "b", "the slope", Kind::coefficient), line_point(2, "x")}},
      {{"sim_variance", "sim_std_err"},
       {amount(0, "N", "the size of the population"), amount(1, "n", kSampleSize, true),
        variance(2, "v", kPopulationVariance)}},
      {{"sim_re_variance", "sim_re_std_err"},
       {amount(0, "n", kSampleSize, true), variance(1, "v", kPopulationVariance)}},
      {{"sim_expected_value", "sim_re_expected_value"},
       {as_given(finite(0, "m", "the mean of the population"))}},
      // the mean of a sample proportion is p whatever the size
      {{"sam_pro_mean"}, {as_given(finite(0, "n", kSampleSize)), as_given(number(1, "p"))}},
      {{"sam_pro_variance", "sam_pro_std_err"},
       {amount(0, "n", kSampleSize, true), number(1, "p")}},
      {{"bi_mean", "bi_variance"}, {amount(0, "n", kTrials), number(1, "p")}},
      {{"nor_bi_ap"}, {amount(0, "n", kTrials), number(1, "p"), number(2, "x")}},
      // the recursion of Pascal's rule ends only at a whole k and n: no
      // infinity is one (the function's own check names the rest)
      {{"bi_coefficient"}, {whole(0, "n", kTrials), whole(1, "k", kSuccesses)}},
      {{"bi_pmf"}, {whole(0, "n", kTrials), number(1, "p"), whole(2, "k", kSuccesses)}},
      // k's factorial is taken: math.factorial takes an int only
      {{"po_pmf"},
       {finite(0, "lambd", kPoissonMean, Kind::bounded), count(1, "k", kOccurrences, true)}},
      {{"po_bi_mean", "po_bi_variance"},
       {finite(0, "lambd", kPoissonMean, Kind::bounded), count(1, "k", kOccurrences, true),
        amount(2, "n", kObservations)}},
      {{"exp_mean", "exp_variance"},
       {finite(0, "lambd", "the rate of the exponential distribution", Kind::bounded)}},
      {{"exp_pdf", "exp_cdf"},
       {finite(0, "lambd", "the rate of the exponential distribution", Kind::bounded),
        number(1, "x")}},
      {{"uni_cdf"},
       {number(0, "x"), finite(1, "a", kLowerEnd, Kind::bounded),
        finite(2, "b", kUpperEnd, Kind::bounded)}},
      {{"uni_mean", "uni_variance"},
       {finite(0, "a", kLowerEnd, Kind::bounded), finite(1, "b", kUpperEnd, Kind::bounded)}},
      {{"sta_nor_pdf", "sta_nor_cdf", "norm_cdf"}, {number(0, "x")}},
      {{"sta_nor_cdf_ab"}, {number(0, "a"), number(1, "b")}},
      // the limits of integration (sympy's oo among them)
      {{"con_cdf", "con_mean", "con_variance"}, {limit(1, "l"), limit(2, "u")}},
      {{"calculate_cpr"}, {finite(0, "cp3_val", "the cumulative probability whose z is sought")}},
      {{"nonlinear_Reg_equation", "nonlinear_Reg_model"}, {{2, "degree", Kind::degree}}},
      // the other numbers: probabilities, a point, an index, a threshold, a count
      {{"bayes_theorem"},
       {number(0, "prior_A"), number(1, "prior_A_2"), number(2, "B_A"), number(3, "B_A_2")}},
      {{"dis_cpdf"}, {point(1, "x")}},
      {{"P_per"}, {number(1, "p")}},
      {{"check_unbiasedness"}, {element_wise_number(0, "x"), element_wise_number(1, "y")}},
      {{"check_consistency"}, {repetitions(2, "num")}},
      {{"fit_expected_value"}, {index(2, "i")}},
      {{"residuals_i"}, {index(2, "i")}},
      {{"create_row"}, {index(0, "i")}},
      {{"Beta_j_T_Tscr", "Beta_j_T_Tsp"}, {index(1, "j", true)}},
      {{"recursive_combinations"}, {index(0, "i"), index(1, "j"), index(2, "n")}},
      {{"dummy_sel", "dummy_sel0", "dummy_sel1", "dummy_multiple_linear_AOVtbl"},
       {index(0, "i"), number(1, "t")}},
  };
  return table;
}

const std::vector<Parameter>* parameters_of(const char* function) {
  static const std::unordered_map<std::string_view, const std::vector<Parameter>*> by_name = [] {
    std::unordered_map<std::string_view, const std::vector<Parameter>*> out;
    for (const Family& family : families())
      for (const char* name : family.functions) out.emplace(name, &family.parameters);
    return out;
  }();
  auto found = by_name.find(function);
  return found == by_name.end() ? nullptr : found->second;
}

// A polynomial's degree: range(degree + 1) makes its powers, so it is an
// int (or has __index__) of 0 or more.
void check_degree(const Row& row, py::handle v) {
  if (PyIndex_Check(v.ptr())) {
    py::object index = steal(PyNumber_Index(v.ptr()));
    int negative = PyObject_RichCompareBool(index.ptr(), py_int(0).ptr(), Py_LT);
    if (negative < 0) rethrow();
    if (!negative) return;
    raise_format(PyExc_ValueError,
                 "%s(): degree = %S is negative: the degree of the polynomial is a whole "
                 "number of 0 or more, such as 2 for a parabola",
                 row.name, index.ptr());
  }
  if (is_complex(v) || PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) ||
      is_real_number(v) || is_decimal(v))
    raise_format(PyExc_TypeError,
                 "%s(): degree = %R is a %s, and the degree of the polynomial is an int, "
                 "such as 2 for a parabola: pass int(degree)",
                 row.name, v.ptr(), Py_TYPE(v.ptr())->tp_name);
}

// One number that is NaN, or infinite, where `name` (`what` it is) takes a
// finite one: the ValueError naming it.
[[noreturn]] void refuse_nan(const char* function, const char* name, PyObject* v,
                             const char* what) {
  raise_format(PyExc_ValueError,
               "%s(): %s = %R is NaN, not a number: %s is %s, and no result can be "
               "computed from NaN",
               function, name, v, name, what);
}

[[noreturn]] void refuse_infinite(const char* function, const char* name, PyObject* v,
                                  const char* what) {
  raise_format(PyExc_ValueError,
               "%s(): %s = %R is infinite: %s is %s, a finite number, and no result can be "
               "computed from an infinity",
               function, name, v, name, what);
}

// None, pd.NA, pd.NaT or numpy's masked value: a value that is missing.
bool missing_scalar(PyObject* o) {
  static PyObject* const na = held_attr("pandas", "NA");
  static PyObject* const nat = held_attr("pandas", "NaT");
  static PyObject* const masked = held_attr("numpy.ma", "masked");
  return o == Py_None || o == na || o == nat || o == masked;
}

// What is no number at all where one number goes: an iterator, which is
// refused without being read (itertools.count() never ends), and, unless
// `missing_allowed`, a missing value. TypeError naming the parameter, the
// type the arithmetic would raise.
void require_one_number(const char* function, const char* name, py::handle v,
                        bool missing_allowed) {
  PyObject* o = v.ptr();
  if (PyIter_Check(o))
    raise_format(PyExc_TypeError,
                 "%s(): %s = %R is an iterator, not a number: %s is one number, and an "
                 "iterator is not read for it",
                 function, name, o, name);
  if (!missing_allowed && missing_scalar(o))
    raise_format(PyExc_TypeError, "%s(): %s = %R: a number is wanted, not a missing value",
                 function, name, o);
}

// The numpy and pandas types of the collections of values, taken once from
// the packages the module imported when it loaded.
struct CollectionTypes {
  PyObject* ndarray = held_attr("numpy", "ndarray");
  PyObject* series = held_attr("pandas", "Series");
  PyObject* frame = held_attr("pandas", "DataFrame");
  PyObject* index = held_attr("pandas", "Index");
  PyObject* extension = held_attr("pandas.api.extensions", "ExtensionArray");
};

bool of(PyObject* v, PyObject* type) {
  return PyObject_TypeCheck(v, reinterpret_cast<PyTypeObject*>(type));
}

// What a collection of Python's own is called where one number goes: a
// list, a tuple, a range, a set, a dict or a view of one; an empty text for
// anything else.
std::string collection_kind(PyObject* v) {
  if (PyFloat_CheckExact(v) || PyLong_CheckExact(v)) return "";
  if (PyList_Check(v)) return "a list";
  if (PyTuple_Check(v)) return "a tuple";
  if (PyRange_Check(v)) return "a range";
  if (PyFrozenSet_Check(v)) return "a frozenset";
  if (PyAnySet_Check(v)) return "a set";
  if (PyDict_Check(v)) return "a dict";
  if (PyObject_TypeCheck(v, &PyDictKeys_Type) || PyObject_TypeCheck(v, &PyDictValues_Type) ||
      PyObject_TypeCheck(v, &PyDictItems_Type))
    return "a view of a dict";
  return "";
}

// ... and what numpy's and pandas' own arithmetic computes with element by
// element: an array of one dimension or more (a 0-d array was read as its
// number when the call began), a Series, a DataFrame, an Index, a pandas
// array.
std::string array_kind(PyObject* v) {
  static const CollectionTypes t;
  if (PyFloat_CheckExact(v) || PyLong_CheckExact(v)) return "";
  if (of(v, t.ndarray)) {
    const long ndim = py::cast<long>(py::handle(v).attr(PEL_ID("ndim")));
    if (ndim == 0) return "";
    return "a " + std::to_string(ndim) + "-D numpy array";
  }
  if (of(v, t.series)) return "a pandas Series";
  if (of(v, t.frame)) return "a DataFrame";
  if (of(v, t.index)) return "a pandas Index";
  if (of(v, t.extension)) return std::string("a pandas ") + Py_TYPE(v)->tp_name;
  return "";
}

// A numpy array or a pandas Series, which numpy's and pandas' arithmetic
// subtracts and compares element by element.
bool array_or_series(PyObject* v) {
  static const CollectionTypes t;
  return of(v, t.ndarray) || of(v, t.series);
}

// ... and a collection of any other type: what has a length and can be
// iterated (an array.array, a collections.deque, a memoryview, a sequence of
// the caller's own), a text or bytes excepted (they are refused as texts),
// and numpy's and pandas' own, named above. A number stays a number though
// its type has a length too: a numbers.Number, or what converts itself with
// float(), int() or operator.index(). Only the type is looked at: nothing is
// read.
std::string sized_kind(PyObject* v) {
  static PyObject* const number = held_attr("numbers", "Number");
  static const CollectionTypes t;
  if (PyFloat_CheckExact(v) || PyLong_CheckExact(v)) return "";
  PyTypeObject* type = Py_TYPE(v);
  const PySequenceMethods* sequence = type->tp_as_sequence;
  const PyMappingMethods* mapping = type->tp_as_mapping;
  const bool sized = (sequence && sequence->sq_length) || (mapping && mapping->mp_length);
  const bool iterable = type->tp_iter || (sequence && sequence->sq_item);
  if (!sized || !iterable) return "";
  if (PyUnicode_Check(v) || PyBytes_Check(v) || PyByteArray_Check(v) || PyNumber_Check(v))
    return "";
  if (of(v, t.ndarray) || of(v, t.series) || of(v, t.frame) || of(v, t.index) ||
      of(v, t.extension))
    return "";
  const int is_number = PyObject_IsInstance(v, number);
  if (is_number < 0) rethrow();
  if (is_number) return "";
  const char* name = type->tp_name;
  return std::string(std::strchr("aeiouAEIOU", name[0]) ? "an " : "a ") + name;
}

// Whatever of the above `v` is, or an empty text.
std::string kind_of_collection(PyObject* v) {
  std::string kind = collection_kind(v);
  if (kind.empty()) kind = array_kind(v);
  if (kind.empty()) kind = sized_kind(v);
  return kind;
}

// How the one value of a collection `name` that holds exactly one is taken
// (m.iloc[0] for a Series, a.item() for an array), or an empty text for a
// collection of another count, a dict (whose keys are its values) and one
// whose values are not all reached one by one (a memoryview of more than one
// dimension). A length that cannot be had counts as no length.
std::string one_value_taken(PyObject* v, const char* name) {
  static const CollectionTypes t;
  if (PyDict_Check(v)) return "";
  const std::string n(name);
  if (of(v, t.ndarray) || of(v, t.frame)) {
    const Py_ssize_t size = py::cast<Py_ssize_t>(py::handle(v).attr(PEL_ID("size")));
    if (size != 1) return "";
    return of(v, t.frame) ? n + ".iloc[0, 0]" : n + ".item()";
  }
  if (PyMemoryView_Check(v) && PyMemoryView_GET_BUFFER(v)->ndim != 1) return "";
  const Py_ssize_t size = PyObject_Size(v);
  if (size < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
    PyErr_Clear();
    return "";
  }
  if (size != 1) return "";
  if (of(v, t.series)) return n + ".iloc[0]";
  if (of(v, t.index)) return n + ".item()";
  static PyObject* const deque = held_attr("collections", "deque");
  static PyObject* const array = held_attr("array", "array");
  if (of(v, t.extension) || PyList_Check(v) || PyTuple_Check(v) || PyRange_Check(v) ||
      PyMemoryView_Check(v) || of(v, deque) || of(v, array))
    return n + "[0]";
  return "next(iter(" + n + "))";
}

}  // namespace

bool sized_collection(py::handle v) { return !sized_kind(v.ptr()).empty(); }

void refuse_one_value(const char* function, const char* name, py::handle v, const char* goes) {
  const std::string kind = kind_of_collection(v.ptr());
  if (kind.empty()) return;
  const std::string taken = one_value_taken(v.ptr(), name);
  if (taken.empty()) return;
  raise_format(PyExc_TypeError,
               "%s(): %s is %s holding one value, where %s goes: pass the value itself, %s",
               function, name, kind.c_str(), goes, taken.c_str());
}

namespace {

// A collection of values where one number goes: a TypeError naming the
// parameter (a 0-d array is its number, read so when the call began). The
// arithmetic would repeat a list (10 * [0.3, 1.7]) or compute each element
// of an array, a probability of 1.7 among them, unchecked. The x of
// `predict` is a point of the line, where numpy's and pandas' arithmetic
// computes the line at every value of an array, a Series or a frame; a list
// is refused there, as its arithmetic would. A point of a table whose keys
// may be of any kind (dis_cpdf) may be a tuple, a range or a frozenset, as a
// key may. A number that is only subtracted and compared (the x and y of
// check_unbiasedness) may be an array or a Series, which numpy's and
// pandas' arithmetic computes with as it does.
void require_single(const Row& row, const Parameter& p, py::handle v) {
  PyObject* o = v.ptr();
  if (p.arrays && array_or_series(o)) return;
  std::string kind = collection_kind(o);
  if (kind.empty() && !p.points) kind = array_kind(o);
  // a point of the line: a collection whose own arithmetic computes the line
  // at each of its values, as numpy's does; a point of a table: whatever
  // else a key of it may be
  const PyNumberMethods* arithmetic = Py_TYPE(o)->tp_as_number;
  if (kind.empty() && !p.point &&
      (!p.points || (array_kind(o).empty() && !(arithmetic && arithmetic->nb_multiply))))
    kind = sized_kind(o);
  if (kind.empty()) return;
  if (p.point && (PyTuple_Check(o) || PyRange_Check(o) || PyFrozenSet_Check(o))) return;
  if (!p.points) refuse_one_value(row.name, p.name, v, "one number");
  if (p.points)
    raise_format(PyExc_TypeError,
                 "%s(): %s is %s, not one number: %s is one point of the line, a number; for "
                 "the line at many points pass a numpy array, np.asarray(%s)",
                 row.name, p.name, kind.c_str(), p.name, p.name);
  if (p.what)
    raise_format(PyExc_TypeError,
                 "%s(): %s is %s, not one number: %s is %s, one number (the arguments are %s)",
                 row.name, p.name, kind.c_str(), p.name, p.what, row.signature);
  raise_format(PyExc_TypeError,
               "%s(): %s is %s, not one number: one number goes in %s (the arguments are %s)",
               row.name, p.name, kind.c_str(), p.name, row.signature);
}

// What is no real number where one goes: a complex number of any type
// (numpy's compare, convert and print their way into a result where
// Python's complex fails), and a text or bytes, as input() gives them (only
// a limit of integration is read by sympy, and a point of a table may be of
// any kind). A TypeError naming the parameter, the type the arithmetic
// raises; an index of a numpy array the IndexError of its indexing, and a
// coefficient formatted first the ValueError of the format. A degree names
// them itself, and a count of repetitions is left to the range() that reads
// it, if any does.
void require_real(const char* function, const Parameter& p, py::handle v) {
  if (p.kind == Kind::degree || p.lazy) return;
  PyObject* o = v.ptr();
  if (is_complex(v))
    raise_format(p.array_index ? PyExc_IndexError : PyExc_TypeError,
                 "%s(): %s = %R is a complex number: %s is a real number (pass its real "
                 "part, %s.real, if that is what was meant)",
                 function, p.name, o, p.name, p.name);
  const bool text = PyUnicode_Check(o);
  if (!text && !PyBytes_Check(o) && !PyByteArray_Check(o)) return;
  if (p.point || (text && p.symbolic)) return;
  PyObject* type = p.array_index             ? PyExc_IndexError
                   : text && p.formatted ? PyExc_ValueError
                                         : PyExc_TypeError;
  raise_format(type, "%s(): %s = %R is a text: pass %s(%R)", function, p.name, o,
               p.index || p.factorial ? "int" : "float", o);
}

// sympy's NaN and infinities (nan, oo, -oo, and zoo, the complex infinity,
// taken as infinite), which compare and compute as no float does: their
// value as a double, as a float's NaN or infinity is refused.
bool sympy_special(py::handle v, double& d) {
  static PyObject* const nan = held_attr("sympy", "nan");
  static PyObject* const oo = held_attr("sympy", "oo");
  static PyObject* const zoo = held_attr("sympy", "zoo");
  static PyObject* const minus_oo = held_attr("sympy.core.numbers", "NegativeInfinity");
  PyObject* o = v.ptr();
  if (o == nan) {
    d = NAN;
  } else if (o == oo || o == zoo) {
    d = INFINITY;
  } else if (Py_TYPE(o) == reinterpret_cast<PyTypeObject*>(minus_oo)) {
    d = -INFINITY;
  } else {
    return false;
  }
  return true;
}

void check(const Row& row, const Args& args, const Parameter& p) {
  // returned or ignored as given, whatever it is
  if (p.as_given) return;
  py::handle v = args[p.position];
  // a coefficient names its missing value itself
  require_one_number(row.name, p.name, v, p.kind == Kind::coefficient || p.point);
  require_single(row, p, v);
  require_real(row.name, p, v);
  if (p.kind == Kind::number) return;
  if (p.kind == Kind::degree) return check_degree(row, v);
  if (p.kind == Kind::coefficient)
    return require_coefficient(row.name, p.name, v, p.what, p.printed);
  double d;
  if (!real_number(v, d) && !sympy_special(v, d)) {
    // a Decimal is a number like a float (the tests read it as one): its
    // NaN or infinity, or a value outside the range, is no more a value
    if (!is_decimal(v) || p.kind == Kind::size || p.kind == Kind::successes ||
        p.kind == Kind::proportion || p.kind == Kind::count)
      return;
    d = decimal_value(v);
  }
  if ((p.kind == Kind::finite || p.kind == Kind::variance || p.kind == Kind::count) &&
      std::isnan(d))
    refuse_nan(row.name, p.name, v.ptr(), p.what);
  // an int is never infinite, however far beyond a double's range
  const bool big_count = (p.kind == Kind::count || p.index) && PyLong_Check(v.ptr());
  if (std::isinf(d) && p.kind != Kind::size && p.kind != Kind::successes &&
      p.kind != Kind::proportion && !(p.kind == Kind::deviation && d < 0) && !big_count)
    refuse_infinite(row.name, p.name, v.ptr(),
                    p.what ? p.what : "the population's standard deviation");
  switch (p.kind) {
    case Kind::finite: case Kind::bounded: case Kind::degree: case Kind::coefficient:
    case Kind::number:
      return;
    case Kind::variance:
      if (!(d < 0.0)) return;
      if (p.divides)
        raise_format(PyExc_ValueError,
                     "%s(): %s = %S is negative: the hypothesised variance must be positive "
                     "(%s is %s)",
                     row.name, p.name, v.ptr(), p.name, p.what);
      raise_format(PyExc_ValueError,
                   "%s(): %s = %S is negative: %s is %s, and a variance is 0 or more",
                   row.name, p.name, v.ptr(), p.name, p.what);
    case Kind::count:
      if (!p.whole) {
        if (d > 0.0 || (d == 0.0 && !p.divides)) return;
        if (d == 0.0)
          raise_format(PyExc_ZeroDivisionError,
                       "%s(): %s = %S: %s is 0, and the formula divides by it (a sample "
                       "holds one value or more)",
                       row.name, p.name, v.ptr(), p.what);
        raise_format(PyExc_ValueError, "%s(): %s = %S is negative: %s is %s, 0 or more",
                     row.name, p.name, v.ptr(), p.name, p.what);
      }
      // math.factorial takes an int (or what has __index__), a whole float
      // no more than any other
      if (p.factorial && !PyIndex_Check(v.ptr())) {
        if (std::isfinite(d) && d == std::floor(d))
          raise_format(PyExc_TypeError,
                       "%s(): %s = %S is not an int: %s is %s, an int of 0 or more, whose "
                       "factorial math.factorial takes from an int only: pass int(%s)",
                       row.name, p.name, v.ptr(), p.name, p.what, p.name);
        raise_format(PyExc_TypeError,
                     "%s(): %s = %S is not a whole number: %s is %s, an int of 0 or more",
                     row.name, p.name, v.ptr(), p.name, p.what);
      }
      if (whole_number(v, d)) {  // an int beyond a double's range: d is its infinity
        if (d >= 0.0) return;
        raise_format(PyExc_ValueError,
                     "%s(): %s = %S is negative: %s is %s, a whole number of 0 or more",
                     row.name, p.name, v.ptr(), p.name, p.what);
      }
      raise_format(PyExc_ValueError,
                   "%s(): %s = %S is not a whole number: %s is %s, a whole number of 0 or "
                   "more (3.0 is one, 3.5 is not)",
                   row.name, p.name, v.ptr(), p.name, p.what);
    case Kind::proportion:
      if (d > 0.0 && d < 1.0) return;
      raise_format(PyExc_ValueError,
                   "%s(): %s = %S is not a proportion: %s is the proportion of the null "
                   "hypothesis, strictly between 0 and 1",
                   row.name, p.name, v.ptr(), p.name);
    case Kind::deviation:
      if (d > 0.0) return;
      raise_format(p.divides && d == 0.0 ? PyExc_ZeroDivisionError : PyExc_ValueError,
                   "%s(): %s = %S is not a standard deviation: %s is the population's "
                   "standard deviation %s, greater than 0",
                   row.name, p.name, v.ptr(), p.name, "\u03c3");
    case Kind::squared_deviation:
      if (!std::isnan(d)) return;
      raise_format(PyExc_ValueError,
                   "%s(): %s = %S is not a standard deviation: %s is the population's "
                   "standard deviation %s, a number",
                   row.name, p.name, v.ptr(), p.name, "\u03c3");
    case Kind::size:
      if (whole_number(v, d) && d >= 1.0) return;
      // Every size here divides a count (x / n): a size of 0 stays the
      // division's ZeroDivisionError, told as what it is.
      raise_format(whole_number(v, d) && d == 0.0 ? PyExc_ZeroDivisionError : PyExc_ValueError,
                   "%s(): %s = %S is not a sample size: a sample size is a whole number of 1 "
                   "or more",
                   row.name, p.name, v.ptr());
    case Kind::successes:
      // NaN is no count at all: the range check of the count refuses it
      if (std::isnan(d) || whole_count(v, d)) return;
      refuse_fractional_count(row.name, p.name, v, "counts of successes", args[p.size],
                              p.size_name);
  }
}

}  // namespace

bool element_wise(py::handle v) { return !array_kind(v.ptr()).empty(); }

bool whole_number(py::handle v, double& value) {
  if (!real_number(v, value)) return false;
  if (PyLong_Check(v.ptr())) return true;  // beyond a double's range too
  return std::isfinite(value) && value == std::floor(value);
}

bool near_whole(double value) {
  if (!std::isfinite(value)) return false;
  return std::fabs(value - std::round(value)) <= 1e-9 * std::max(1.0, std::fabs(value));
}

bool whole_count(py::handle v, double& value) {
  if (whole_number(v, value)) return true;
  if (!real_number(v, value)) return false;
  return is_float(v) && near_whole(value);
}

py::object as_whole_count(py::handle v) {
  double d;
  if (!real_number(v, d) || !is_float(v) || d == std::floor(d) || !near_whole(d))
    return py::reinterpret_borrow<py::object>(v);
  // of the caller's float type (a numpy float stays one)
  py::object whole = py_float(std::round(d));
  if (PyFloat_CheckExact(v.ptr())) return whole;
  return steal(PyObject_CallOneArg(reinterpret_cast<PyObject*>(Py_TYPE(v.ptr())), whole.ptr()));
}

void refuse_fractional_count(const char* function_name, const std::string& name, py::handle v,
                             const char* what, py::handle size, const char* size_name) {
  std::string prefix = function_name ? std::string(function_name) + "(): " : std::string();
  const char* function = prefix.c_str();
  double d;
  bool fraction = real_number(v, d) && d > 0.0 && d < 1.0;
  double n;
  if (fraction && size && size_name && whole_number(size, n)) {
    py::object count = mul(v, size);
    raise_format(PyExc_ValueError,
                 "%s%s = %S is not a whole number: %s are whole numbers, and this looks "
                 "like a proportion; out of %s = %S it stands for %s = %S, the count to give",
                 function, name.c_str(), v.ptr(), what, size_name, size.ptr(), name.c_str(),
                 round_of(count).ptr());
  }
  if (fraction)
    raise_format(PyExc_ValueError,
                 "%s%s = %S is not a whole number: %s are whole numbers, and this looks "
                 "like a proportion; give the counts themselves",
                 function, name.c_str(), v.ptr(), what);
  raise_format(PyExc_ValueError, "%s%s = %S is not a whole number: %s are whole numbers",
               function, name.c_str(), v.ptr(), what);
}

bool require_counts(py::handle values, const std::string& name, const char* what) {
  bool all_real = require_non_negative(values, name, what);
  if (PyIter_Check(values.ptr())) return all_real;  // walked once only, by whatever reads it
  py::object it = steal(PyObject_GetIter(values.ptr()));
  Py_ssize_t i = 0;
  while (PyObject* raw = PyIter_Next(it.ptr())) {
    py::object v = py::reinterpret_steal<py::object>(raw);
    poll_signals();
    double d;
    if (real_number(v, d) && !whole_count(v, d))
      refuse_fractional_count(nullptr, name + "[" + std::to_string(i) + "]", v, what);
    ++i;
  }
  if (PyErr_Occurred()) rethrow();
  return all_real;
}

void require_coefficient(const char* function, const std::string& name, py::handle v,
                         const char* what, bool number) {
  PyObject* o = v.ptr();
  // a missing value fails the formatting of the equation with a TypeError
  if (missing_scalar(o))
    raise_format(PyExc_TypeError,
                 "%s(): %s = %R is a missing value: %s is %s, and no result can be computed "
                 "from a missing value",
                 function, name.c_str(), o, name.c_str(), what);
  double d;
  if (!real_number(v, d)) {
    if (is_decimal(v)) {
      d = decimal_value(v);
    } else if (is_complex(v) || PyUnicode_Check(o)) {
      return;  // left to the arithmetic and the formatting
    } else {
      // another value float() reads (a 0-d array among the coefficients)
      // is the number it holds
      PyObject* f = PyNumber_Float(o);
      if (!f) {
        if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
          rethrow();
        PyErr_Clear();
        // A date formats ".2f" as a pattern of its own, and the equation
        // would be printed with it before any arithmetic fails.
        if (number)
          raise_format(PyExc_TypeError,
                       "%s(): %s = %R is not a number (of type %s): %s is %s, a number the "
                       "equation is printed with",
                       function, name.c_str(), o, Py_TYPE(o)->tp_name, name.c_str(), what);
        return;  // left to the arithmetic and the formatting
      }
      d = PyFloat_AS_DOUBLE(f);
      Py_DECREF(f);
    }
  }
  if (std::isnan(d)) refuse_nan(function, name.c_str(), o, what);
  if (std::isinf(d)) refuse_infinite(function, name.c_str(), o, what);
}

namespace {

// How a Decimal that met a float is told, also when a function this one
// called (by name, with the caller's number) told it first.
constexpr const char* kDecimalMix =
    "is a Decimal, which does not mix with the floats this computes with";

}  // namespace

void explain_decimal_parameter(const Row& row, const Args& args) {
  if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
  py::object raised = py::reinterpret_steal<py::object>(PyErr_GetRaisedException());
  const char* name = nullptr;
  std::size_t position = 0;
  bool whole = false;
  try {
    // the first Decimal among the one-number parameters, in their order
    std::size_t level;
    const char* level_name;
    if (level_parameter(row.name, level, level_name) && is_decimal(args[level])) {
      name = level_name;
      position = level;
    }
    if (const std::vector<Parameter>* parameters = parameters_of(row.name))
      for (const Parameter& p : *parameters) {
        if (p.as_given || (name && p.position > position) || !is_decimal(args[p.position]))
          continue;
        name = p.name;
        position = p.position;
        whole = p.index || p.factorial;
      }
    if (name) {
      // as this function's refusal, or as a function it called told it
      const std::string said = py::str(raised).cast<std::string>();
      const bool told = said.find(kDecimalMix) != std::string::npos;
      if (!told && !is_decimal_float_refusal(raised)) name = nullptr;
    }
  } catch (py::error_already_set& e) {
    // A Ctrl-C or a lack of memory meanwhile is what the caller gets.
    if (!e.matches(PyExc_Exception) || e.matches(PyExc_MemoryError)) throw;
    name = nullptr;
  }
  if (!name) {
    PyErr_SetRaisedException(raised.release().ptr());
    return;
  }
  PyErr_Format(PyExc_TypeError, "%s(): %s = %R %s: pass %s(%s)", row.name, name,
               args[position].ptr(), kDecimalMix, whole ? "int" : "float", name);
}

bool one_number_parameter(const char* function, std::size_t position) {
  std::size_t level;
  const char* name;
  if (level_parameter(function, level, name) && level == position) return true;
  const std::vector<Parameter>* parameters = parameters_of(function);
  if (!parameters) return false;
  for (const Parameter& p : *parameters)
    if (p.position == position) return true;
  return false;
}

void require_parameters(const Row& row, const Args& args) {
  std::size_t level;
  const char* level_name;
  if (level_parameter(row.name, level, level_name)) {
    PyObject* a = args[level].ptr();
    const std::string kind = kind_of_collection(a);
    if (!kind.empty()) {
      refuse_one_value(row.name, level_name, args[level], "the significance level");
      raise_format(PyExc_TypeError,
                   "%s(): %s is %s, not one number: %s is the significance level, one number "
                   "such as 0.05 (the arguments are %s)",
                   row.name, level_name, kind.c_str(), level_name, row.signature);
    }
  }
  const std::vector<Parameter>* parameters = parameters_of(row.name);
  if (!parameters) return;
  for (const Parameter& p : *parameters) check(row, args, p);
  // two squared deviations both 0 leave a standard error of 0
  const Parameter* zero[2] = {nullptr, nullptr};
  std::size_t squared = 0;
  for (const Parameter& p : *parameters) {
    if (p.kind != Kind::squared_deviation) continue;
    double d;
    py::handle v = args[p.position];
    if (!real_number(v, d)) {
      if (!is_decimal(v)) return;
      d = decimal_value(v);
    }
    if (squared == 2 || d != 0.0) return;
    zero[squared++] = &p;
  }
  if (squared < 2) return;
  raise_format(PyExc_ZeroDivisionError,
               "%s(): %s = %S and %s = %S: both standard deviations are 0, so the standard "
               "error of the difference is 0 and the statistic divides by it",
               row.name, zero[0]->name, args[zero[0]->position].ptr(), zero[1]->name,
               args[zero[1]->position].ptr());
}

}  // namespace pel
