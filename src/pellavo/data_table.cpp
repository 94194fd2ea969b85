// The table of data parameters: per function, the parameters that hold
// data, what the checks refuse in them and what the body's arithmetic takes.
//
// The table below names, per function, the parameters that hold data, in one
// of three shapes: a sample (`x`), a sequence of samples (`x_list[]`, the
// groups `A[]` and `B[]` of the two-way and block designs, the rows of a
// contingency table) or the samples given as the extra positional arguments
// (`*A`). An entry whose name ends in `*` covers every function whose name
// starts with what comes before it. A parameter marked `?` takes values of
// any kind (they are counted, coded or plotted as given): there only a dict,
// a groupby object and a DataFrame (whose column labels would be counted;
// the dummy coding takes a frame of one column) are refused, as everywhere
// a sample goes. A parameter
// marked `!` holds values the function only plots or pairs, whatever their
// kind: it is refused when it is a dict, a groupby object or no sample at all
// (see below), and None is its default, not given.
#include "data_table.hpp"

#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace pel {

namespace {

struct Entry {
  const char* name;    // a function name, or a pattern with one '*' for any text
  const char* params;  // the data parameters, separated by blanks
  Check check = Check::decide;
  Mix mix = Mix::automatic;
  // The sums the statistic forms of the data: where it prints a statistic,
  // returns an interval or gives a verdict, finite values whose sums leave a
  // float's range are refused before anything is printed, prompted for or
  // drawn.
  Sums sums = Sums::none;
  // What the statistic divides by that values differing by very little can
  // make 0: refused before anything is printed where it comes out 0.
  Divisor divisor = Divisor::none;
  // A statistic of the data and a number of the call (or of two variances)
  // that can leave a float's range where the sums do not.
  Statistic statistic = Statistic::none;
  // The samples are read (copied) when the call begins, as a test's are,
  // although the function only does arithmetic on them: it prints before it
  // reads them, and what cannot be read fails before the first line.
  bool prints_first = false;
};

constexpr Entry kEntries[] = {
    // arithmetic building blocks
    {"Mean", "x", Check::arithmetic, Mix::sum}, {"Var", "x", Check::arithmetic},
    {"est_mean", "x", Check::arithmetic, Mix::sum}, {"est_std", "x", Check::arithmetic},
    {"Std", "x", Check::arithmetic}, {"MVar", "x", Check::arithmetic},
    {"MStd", "x", Check::arithmetic}, {"skewness", "x", Check::arithmetic},
    {"kurtosis", "x", Check::arithmetic}, {"Cal_covariance", "x y", Check::arithmetic},
    {"Cal_sample_covariance", "x y", Check::arithmetic},
    {"SSTR", "*A", Check::arithmetic}, {"MSTR", "*A", Check::arithmetic},
    {"SSE", "*A", Check::arithmetic}, {"MSE", "*A", Check::arithmetic},
    {"Fstt", "*A", Check::arithmetic}, {"SST", "*A", Check::arithmetic, Mix::pooled_sum},
    {"SST2", "*A", Check::arithmetic},
    // values counted as given
    {"Mode", "x?", Check::kinds}, {"Mode_dup", "x?", Check::kinds},
    // order statistics
    {"Median", "x", Check::order}, {"Q1", "x", Check::order}, {"Q2", "x", Check::order},
    {"Q3", "x", Check::order}, {"Q4", "x", Check::order}, {"P_per", "x", Check::order},
    // intervals and Z tests
    {"con_interval_z", "x", Check::decide, Mix::sum, Sums::means},
    {"con_interval_t", "x", Check::decide, Mix::automatic, Sums::each, Divisor::variance},
    {"Z1_*", "x", Check::decide, Mix::sum, Sums::means, Divisor::none, Statistic::z},
    {"Z2_*", "x y", Check::decide, Mix::sum, Sums::means, Divisor::none, Statistic::z},
    // t and paired tests: a pooled variance where the name ends in Eqv, the
    // degrees of freedom of unequal variances otherwise
    {"T1_*", "x", Check::decide, Mix::automatic, Sums::each, Divisor::variance},
    {"T2_*", "x y", Check::decide, Mix::automatic, Sums::welch, Divisor::welch},
    {"T2_*Eqv", "x y", Check::decide, Mix::automatic, Sums::two, Divisor::pooled},
    {"Paired_*", "x1 x2", Check::decide, Mix::automatic, Sums::paired, Divisor::differences},
    // variance tests
    {"ChiVar_*", "x", Check::decide, Mix::automatic, Sums::each, Divisor::none,
     Statistic::against_variance},
    {"FVar2_*", "x y", Check::decide, Mix::automatic, Sums::each, Divisor::last_variance,
     Statistic::variance_ratio},
    // goodness of fit and contingency tables
    {"Po1_Ts", "x y", Check::decide, Mix::floats, Sums::products},
    {"Po1_Ts2", "x y", Check::decide, Mix::pairs, Sums::observed},
    {"Z1_fit_Ts", "x", Check::decide, Mix::automatic, Sums::each, Divisor::variance},
    {"fit_expected_value", "x p", Check::decide, Mix::any},
    {"fit_chi", "x p", Check::decide, Mix::numbers},
    {"pea_res", "x p", Check::decide, Mix::numbers},
    {"classify_age", "x", Check::decide, Mix::automatic, Sums::each, Divisor::variance},
    {"classify_age2", "x", Check::decide, Mix::automatic, Sums::each, Divisor::variance},
    {"chi_ind_Ts", "x[]", Check::decide, Mix::numbers, Sums::counts},
    {"bi_equal_Ht", "x[]", Check::decide, Mix::numbers, Sums::means},
    // one-way analysis of variance
    {"AOVtbl", "*A", Check::decide, Mix::automatic, Sums::pooled, Divisor::within},
    {"FAOV*", "*A", Check::decide, Mix::automatic, Sums::pooled, Divisor::within},
    {"Ow_AOV*", "*A", Check::decide, Mix::floats, Sums::pooled, Divisor::within},
    {"q", "*A", Check::decide, Mix::floats, Sums::pooled},
    {"q_ci", "*A", Check::decide, Mix::floats, Sums::pooled, Divisor::within},
    {"Tukey", "*x", Check::decide, Mix::floats, Sums::pooled, Divisor::within},
    // two-way analysis of variance and randomized blocks: every sum of
    // squares of the design lies within the squares about the mean of all
    // the observations, which A holds as its groups
    {"AOVtbl2", "A[] B[]", Check::decide, Mix::automatic, Sums::pooled},
    {"Tw_AOV", "A[] B[]", Check::decide, Mix::automatic, Sums::pooled},
    {"BAOVtbl", "A[] B[]", Check::decide, Mix::automatic, Sums::pooled},
    {"B_AOV", "A[] B[]", Check::decide, Mix::automatic, Sums::pooled},
    {"Fsttrd_test*", "A[] B[]", Check::decide, Mix::automatic, Sums::pooled},
    {"Fsttb_test*", "A[] B[]", Check::decide, Mix::automatic, Sums::pooled},
    // their building blocks of both groupings: each checks the layout of A
    // and B before the sums it looks up check their values
    {"SSE2", "A[] B[]", Check::none}, {"MSE2", "A[] B[]", Check::none},
    {"Fstt1", "A[] B[]", Check::none}, {"Fstt2", "A[] B[]", Check::none},
    {"Fint", "A[] B[]", Check::none}, {"SSEB", "A[] B[]", Check::none},
    {"MSEB", "A[] B[]", Check::none}, {"Fsttrd", "A[] B[]", Check::none},
    {"Fsttb", "A[] B[]", Check::none},
    // simple regression
    {"est_sl_Reg_equation", "x y"}, {"residuals", "x y"}, {"plot_residuals", "x y"},
    {"Y_SST", "y"}, {"Y_MST", "y"}, {"Y_SSR", "x y"}, {"Y_MSR", "x y"},
    {"Y_SSE", "x y"}, {"Y_MSE", "x y"}, {"simple_linear_F", "x y"},
    {"simple_linear_AOVtbl", "x y", Check::decide, Mix::automatic, Sums::each,
     Divisor::squares},
    {"Beta_T_*", "x y", Check::decide, Mix::automatic, Sums::each, Divisor::squares},
    {"Beta_F_*", "x y", Check::decide, Mix::automatic, Sums::each, Divisor::squares},
    {"CodeR2", "x y"},
    {"E_con_interval", "x y", Check::decide, Mix::automatic, Sums::each, Divisor::squares},
    {"E_pre_interval", "x y", Check::decide, Mix::automatic, Sums::each, Divisor::squares},
    {"residuals_i", "x y"},
    // the fitted equations evaluated at x, which their y does not enter
    {"simple_linear_Reg_equation", "x", Check::arithmetic, Mix::sum, Sums::none,
     Divisor::none, Statistic::none, true},
    {"multiple_linear_Reg_equation", "x[]", Check::arithmetic, Mix::products},
    // values paired with their probabilities or frequencies, and residuals:
    // what no kind of arithmetic or order serves (the values of dis_pmf are
    // counted, and may be any values)
    {"dis_pmf", "x? y", Check::kinds}, {"dis_expected_value", "x y", Check::kinds},
    {"dis_expected_value_frequency", "x y", Check::kinds},
    {"dis_variance", "x y", Check::kinds}, {"dis_variance_frequency", "x y", Check::kinds},
    {"dis_standard_deviation", "x y", Check::kinds},
    {"dis_standard_deviation_frequency", "x y", Check::kinds},
    {"sam_pro_mean_list", "x p", Check::kinds}, {"sam_pro_variance_list", "x p", Check::kinds},
    {"sam_pro_std_err_list", "x p", Check::kinds},
    {"generalized_bayes_theorem", "x y", Check::kinds},
    {"normality_test", "residuals", Check::kinds},
    {"residual_independence_check", "residuals variable!", Check::kinds},
    // the coefficients of a printed equation (the equation writer prints
    // through it)
    {"multiple_linear_Reg_model", "B", Check::kinds},
    // multiple regression and dummy coding
    {"est_mul_Reg_equation", "x_list[] y"}, {"Y_i_SST", "y"},
    // one row of the design: its layout, by position, is the body's to read
    {"create_row", "x_list[]", Check::none},
    {"Y_i_SSR", "x_list[] y"}, {"Y_i_MSR", "x_list[] y"}, {"Y_i_SSE", "x_list[] y"},
    {"Y_i_MSE", "x_list[] y"}, {"multiple_linear_F", "x_list[] y"},
    {"multiple_linear_AOVtbl", "x_list[] y", Check::decide, Mix::automatic, Sums::response,
     Divisor::response},
    {"iCodeR2", "x_list[] y", Check::decide, Mix::automatic, Sums::r_squared},
    {"cal_residuals", "x_list[] y"},
    {"Beta_i_F_*", "x_list[] y", Check::decide, Mix::automatic, Sums::response,
     Divisor::response},
    {"Beta_j_T_*", "x_list[] y", Check::decide, Mix::automatic, Sums::response,
     Divisor::response},
    {"m_plot_residuals", "x_list[] y"}, {"calculate_vif", "df"}, {"scatter_plots", "*args!"},
    {"dummy_sel", "x_list[] y"}, {"dummy_sel0", "x_list[] y"}, {"dummy_sel1", "x_list[] y"},
    {"dummy_multiple_linear_AOVtbl", "x_list[] y", Check::decide, Mix::automatic, Sums::response,
     Divisor::response},
    {"my_get_dummies", "data?", Check::kinds},
    // correlation and polynomial regression
    {"PearsonCor", "*X", Check::decide, Mix::floats, Sums::each, Divisor::squares},
    {"Corcoeff_Test", "*X", Check::decide, Mix::floats, Sums::each, Divisor::squares},
    {"nonlinear_Reg_equation", "x y"}, {"nonlinear_Reg_model", "x y"},
};

// Whether `name` fits `pattern`, a name whose '*' stands for any text (at
// most one), and how many of its characters the pattern spells out.
bool fits(const char* name, const char* pattern, std::size_t& spelled) {
  const char* star = std::strchr(pattern, '*');
  if (!star) {
    spelled = std::strlen(pattern);
    return std::strcmp(name, pattern) == 0;
  }
  const std::size_t head = static_cast<std::size_t>(star - pattern);
  const std::size_t tail = std::strlen(star + 1);
  const std::size_t n = std::strlen(name);
  spelled = head + tail;
  return n >= spelled && std::strncmp(name, pattern, head) == 0 &&
         std::strcmp(name + n - tail, star + 1) == 0;
}

// The entry of `entries` for a function name: its own, else the pattern
// that spells out most of it ("T2_*Eqv" before "T2_*").
template <typename E, std::size_t N>
const E* best_fit(const E (&entries)[N], const char* name) {
  const E* best = nullptr;
  std::size_t best_length = 0;
  for (const E& e : entries) {
    std::size_t spelled = 0;
    if (!fits(name, e.name, spelled)) continue;
    if (!std::strchr(e.name, '*')) return &e;
    if (best && spelled <= best_length) continue;
    best = &e;
    best_length = spelled;
  }
  return best;
}

// The functions whose result does not depend on the order of the values
// within each sample or group: a set or a frozenset is a sample there, read
// in the order it iterates, as the builtin `sum` would add it. Everywhere
// else the values are paired, fitted or placed by position, and a set, which
// has no order, is refused.
constexpr const char* kAnyOrder[] = {
    // descriptive statistics, order statistics and moments
    "Mean", "Var", "Std", "MVar", "MStd", "est_mean", "est_std", "skewness", "kurtosis",
    "Mode", "Mode_dup", "Median", "Q1", "Q2", "Q3", "Q4", "P_per",
    // one-sample tests and intervals, two independent samples, variances
    "con_interval_z", "con_interval_t", "Z1_*", "Z2_*", "T1_*", "T2_*", "ChiVar_*",
    "FVar2_*", "Z1_fit_Ts", "classify_age", "classify_age2",
    // the total sums of squares of the regressions, of the response alone
    "Y_SST", "Y_MST", "Y_i_SST",
    // each group of the one-way designs, and Tukey's comparisons
    "SSTR", "MSTR", "SSE", "MSE", "Fstt", "SST", "SST2", "AOVtbl", "FAOV*", "Ow_AOV*", "q",
    "q_ci", "Tukey",
};

bool any_order(const char* name) {
  std::size_t spelled = 0;
  for (const char* e : kAnyOrder)
    if (fits(name, e, spelled)) return true;
  return false;
}

}  // namespace

std::vector<std::string> split_words(const char* text, char separator) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = text;; ++p) {
    if (*p == separator || *p == '\0') {
      std::size_t b = cur.find_first_not_of(' ');
      std::size_t e = cur.find_last_not_of(' ');
      if (b != std::string::npos) out.push_back(cur.substr(b, e - b + 1));
      cur.clear();
      if (*p == '\0') break;
    } else {
      cur += *p;
    }
  }
  return out;
}

namespace {

// The plan of a row: its entry's parameters placed in its signature.
Plan make_plan(const Row& row) {
  Plan plan;
  const Entry* entry = best_fit(kEntries, row.name);
  if (!entry) return plan;
  plan.check = entry->check;
  plan.mix = entry->mix;
  if (plan.mix == Mix::automatic)
    plan.mix = entry->check == Check::kinds   ? Mix::any
               : entry->check == Check::order ? Mix::numbers
                                              : Mix::floats;
  plan.sums = entry->sums;
  plan.divisor = entry->divisor;
  plan.statistic = entry->statistic;
  plan.prints_first = entry->prints_first;
  plan.any_order = any_order(row.name);
  // The named parameters and the star parameter of the signature. A default
  // holding a comma is not met among the functions of the table.
  std::vector<std::string> named;
  std::string star_name;
  for (std::string p : split_words(row.signature, ',')) {
    std::size_t eq = p.find('=');
    if (eq != std::string::npos) p = p.substr(0, p.find_last_not_of(' ', eq - 1) + 1);
    if (!p.empty() && p[0] == '*')
      star_name = p.substr(p.find_first_not_of(" *"));
    else
      named.push_back(p);
  }
  for (std::string word : split_words(entry->params, ' ')) {
    const bool shape_only = word.back() == '!';
    const bool containers_only = word.back() == '?';
    if (shape_only || containers_only) word.pop_back();
    DataParam param{Shape::sample, 0, word, shape_only, containers_only};
    if (word[0] == '*') {
      param.shape = Shape::star;
      param.name = word.substr(1);
      if (param.name != star_name)
        throw std::logic_error(std::string("no star parameter ") + word + " in " + row.name);
    } else {
      if (word.size() > 2 && word.compare(word.size() - 2, 2, "[]") == 0) {
        param.shape = Shape::samples;
        param.name = word.substr(0, word.size() - 2);
      }
      std::size_t k = 0;
      while (k < named.size() && named[k] != param.name) ++k;
      if (k == named.size())
        throw std::logic_error(std::string("no parameter ") + param.name + " in " + row.name);
      param.index = k;
    }
    plan.params.push_back(param);
  }
  return plan;
}

}  // namespace

const Plan& plan_of(const Row& row) {
  // Filled under the interpreter lock, one plan per row, never freed.
  static auto* plans = new std::unordered_map<const Row*, Plan>();
  auto found = plans->find(&row);
  if (found != plans->end()) return found->second;
  return plans->emplace(&row, make_plan(row)).first->second;
}
}  // namespace pel
