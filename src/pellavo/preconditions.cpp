// The checks a test, interval or analysis makes before its first line, so
// that what is printed is never the start of a report that cannot finish:
// the kinds of its arguments, the sizes of its samples and groups, and
// whether the statistical tables it will read hold the level's column and the
// rows and columns of its degrees of freedom. The tables are read here as
// text (the header and the first field of each row), through the module's
// pkg_resources as the body locates them; the body reads them again, as
// always. A table that cannot be located or read is left to the body.
#include "preconditions.hpp"

#include "function.hpp"
#include "levels.hpp"
#include "data_checks.hpp"
#include "samples.hpp"
#include "shared.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pel {

namespace {

// --- the families and what they read ------------------------------------------------

enum class Kind {
  t_one,         // a, x, m
  t_pooled,      // a, x, y
  t_welch,       // a, x, y
  t_paired,      // a, x1, x2
  chi_variance,  // a, x, v
  f_variance,    // a, x, y
  f_groups,      // a, *A: FAOV*, Ow_AOV*
  tukey,         // a, *x
  groups,        // *A: the one-way building blocks
  group_ranges,  // *A: q, the studentized range asked for on the console
  group_intervals,  // *A: q_ci, Tukey's intervals asked for on the console
  interval_t,    // x, a
  slope_t,       // a, x, y
  slope_f,       // a, x, y
  slope_interval,  // alpha, x, y, x0
  multiple_f,    // a, x_list, y
  multiple_t,    // a, j, x_list, y
  two_way,       // a, A, B
  blocks,        // a, A, B
  contingency,   // x
  finite,        // N, n, v
  vif,           // df
  correlation,   // *X
  z_one,         // a, x, m, s: the kinds of the arguments only
  z_two,         // a, x, y, xs, ys: the same
  interval_z,    // s, x, a: the same
  fit,           // x, y: the simple regression's statistics without a level
  fit_multiple,  // x_list, y: the multiple regression's
};

struct Family {
  const char* name;  // a function name, or a prefix followed by '*'
  Kind kind;
};

// Longest prefix first where prefixes overlap (T2_*Eqv before T2_*).
constexpr Family kFamilies[] = {
    {"T1_*", Kind::t_one},
    {"Paired_*", Kind::t_paired},
    {"ChiVar_*", Kind::chi_variance},
    {"FVar2_*", Kind::f_variance},
    {"FAOV*", Kind::f_groups},
    {"Ow_AOV*", Kind::f_groups},
    {"Tukey", Kind::tukey},
    {"AOVtbl", Kind::groups},
    {"q", Kind::group_ranges},
    {"q_ci", Kind::group_intervals},
    {"con_interval_t", Kind::interval_t},
    {"Beta_T_*", Kind::slope_t},
    {"Beta_F_*", Kind::slope_f},
    {"E_con_interval", Kind::slope_interval},
    {"E_pre_interval", Kind::slope_interval},
    {"Beta_i_F_*", Kind::multiple_f},
    {"Beta_j_T_*", Kind::multiple_t},
    {"Tw_AOV", Kind::two_way},
    {"Fsttrd_test*", Kind::blocks},
    {"Fsttb_test*", Kind::blocks},
    {"B_AOV", Kind::blocks},
    {"chi_ind_Ts", Kind::contingency},
    {"bi_equal_Ht", Kind::contingency},
    {"sim_variance", Kind::finite},
    {"sim_std_err", Kind::finite},
    {"calculate_vif", Kind::vif},
    {"PearsonCor", Kind::correlation},
    {"Corcoeff_Test", Kind::correlation},
    {"Z1_Ts*", Kind::z_one}, {"Z1_Up*", Kind::z_one}, {"Z1_Un*", Kind::z_one},
    {"Z2_*", Kind::z_two},
    {"con_interval_z", Kind::interval_z},
    {"CodeR2", Kind::fit},
    {"simple_linear_F", Kind::fit},
    {"simple_linear_AOVtbl", Kind::fit},
    {"iCodeR2", Kind::fit_multiple},
    {"multiple_linear_F", Kind::fit_multiple},
    {"multiple_linear_AOVtbl", Kind::fit_multiple},
};

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::optional<Kind> find_kind(const char* function) {
  std::string_view name(function);
  if (name.rfind("T2_", 0) == 0) return ends_with(name, "Eqv") ? Kind::t_pooled : Kind::t_welch;
  for (const Family& f : kFamilies) {
    std::string_view pattern(f.name);
    if (pattern.back() == '*') {
      if (name.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0) return f.kind;
    } else if (name == pattern) {
      return f.kind;
    }
  }
  return std::nullopt;
}

// What the checks need of a row of the module body, found once (under the
// interpreter lock, never freed).
struct Plan {
  std::optional<Kind> kind;  // none: a function whose level alone is checked here
  bool has_level = false;
  std::size_t level_position = 0;
  const char* level_name = "a";
  std::string p_form;  // the member deciding by the p-value; empty: none
};

std::string p_form(std::string_view name, Kind kind);

// The plan of a row; null for a function of no family here, and for a
// function made elsewhere under one of these names (with another body).
const Plan* plan_of(const Row& row) {
  static auto* plans = new std::unordered_map<const Row*, std::optional<Plan>>();
  auto found = plans->find(&row);
  if (found == plans->end()) {
    std::optional<Plan> plan;
    std::optional<Kind> kind = find_kind(row.name);
    std::size_t position = 0;
    const char* level_name = "a";
    const bool has_level = level_parameter(row.name, position, level_name);
    bool own = false;
    if (kind || has_level)
      for (const Row& r : module_body())
        own = own || (r.kind == Row::Kind::Function && r.body == row.body &&
                      std::strcmp(r.name, row.name) == 0);
    if (own) {
      plan = Plan{kind, has_level, position, level_name,
                  kind ? p_form(row.name, *kind) : std::string()};
    }
    found = plans->emplace(&row, std::move(plan)).first;
  }
  return found->second ? &*found->second : nullptr;
}

// How a member decides, read from its name: "cr" members by the table, the
// members ending in "p" (before "Eqv") by the p-value, the others both.
Method method_of(std::string_view name) {
  if (name.find("cr") != std::string_view::npos) return Method::cr;
  std::string_view stem = ends_with(name, "Eqv") ? name.substr(0, name.size() - 3) : name;
  // T1_Up and T2_UpEqv are upper-tail members of both methods; T1_Upp decides by p.
  if (ends_with(stem, "_Up")) return Method::both;
  if (ends_with(stem, "p")) return Method::p;
  return Method::both;
}

// The tail of a member: "Ts" two-sided, "Up" / "_R" upper, "Un" / "_L" lower.
Tail tail_of(std::string_view name) {
  if (name.find("_Up") != std::string_view::npos || name.find("_R") != std::string_view::npos)
    return Tail::upper;
  if (name.find("_Un") != std::string_view::npos || name.find("_L") != std::string_view::npos)
    return Tail::lower;
  return Tail::two_sided;
}

// The member of the same test that decides by the p-value and reads no
// table: T1_Ts and T1_Tscr -> T1_Tsp, T2_TsEqv -> T2_TspEqv, FAOV -> FAOVp.
// Empty for the functions that have none.
std::string p_form(std::string_view name, Kind kind) {
  switch (kind) {
    case Kind::tukey: case Kind::groups: case Kind::group_ranges: case Kind::group_intervals:
    case Kind::interval_t:
    case Kind::slope_interval:
    case Kind::two_way: case Kind::contingency: case Kind::finite: case Kind::vif:
    case Kind::correlation: case Kind::z_one: case Kind::z_two: case Kind::interval_z:
    case Kind::fit: case Kind::fit_multiple:
      return std::string();
    default: break;
  }
  if (name == "B_AOV") return std::string();
  std::string s(name);
  std::size_t cr = s.find("cr");
  if (cr != std::string::npos) return s.replace(cr, 2, "p");
  if (ends_with(s, "Eqv")) return s.insert(s.size() - 3, "p");
  return s + "p";
}

// --- small readers ----------------------------------------------------------------------

// The error set clears when it is an ordinary failure of a look at the data;
// a Ctrl-C, a lack of memory and the like go on to the caller.
void clear_ordinary_error() {
  if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
    rethrow();
  PyErr_Clear();
}

std::string text_of(py::handle v) {
  py::str s = py::str(v);
  return py::cast<std::string>(s);
}

// repr(v), cut to 57 characters and "..." past 60: cut as text, so that a
// Korean label is never cut inside a character.
std::string repr_of(py::handle v) {
  py::str r = py::repr(v);
  if (PyUnicode_GET_LENGTH(r.ptr()) > 60)
    r = py::str("{!s}...").format(py::str(steal(PyUnicode_Substring(r.ptr(), 0, 57))));
  return text_of(r);
}

// A module already imported, or an empty object.
py::object loaded(const char* name) {
  PyObject* m = PyImport_GetModule(py::str(name).ptr());
  if (!m) {
    if (PyErr_Occurred()) rethrow();
    return py::object();
  }
  return py::reinterpret_steal<py::object>(m);
}

bool instance_of(py::handle v, const char* module, const char* type) {
  py::object m = loaded(module);
  if (!m) return false;
  py::object t = m.attr(type);
  int r = PyObject_IsInstance(v.ptr(), t.ptr());
  if (r < 0) rethrow();
  return r == 1;
}

bool is_ndarray(py::handle v) { return instance_of(v, "numpy", "ndarray"); }
bool is_series(py::handle v) { return instance_of(v, "pandas", "Series"); }
bool is_frame(py::handle v) { return instance_of(v, "pandas", "DataFrame"); }

long ndim_of(py::handle v) { return py::cast<long>(v.attr("ndim")); }

// A view of a dict's keys, values or items.
bool is_dict_view(py::handle v) {
  const char* name = Py_TYPE(v.ptr())->tp_name;
  return std::strcmp(name, "dict_keys") == 0 || std::strcmp(name, "dict_values") == 0 ||
         std::strcmp(name, "dict_items") == 0;
}

// A sample of values: a list, a tuple, an array of one or more dimensions, a
// Series or a DataFrame, a dict or a set, or any other collection that has a
// length and is no number (an array.array, a deque, a memoryview, a range).
bool is_collection(py::handle v) {
  PyObject* o = v.ptr();
  if (PyFloat_CheckExact(o) || PyLong_CheckExact(o)) return false;
  if (PyList_Check(o) || PyTuple_Check(o) || PyDict_Check(o) || PyAnySet_Check(o) ||
      is_dict_view(v) || is_series(v) || is_frame(v) || is_groupby(v.ptr()) ||
      sized_collection(v))
    return true;
  return is_ndarray(v) && ndim_of(v) > 0;
}

// A 2-D array of two or more rows and two or more columns.
bool is_matrix(py::handle v) {
  auto [rows, columns] = unpack2(v.attr("shape"));
  return compare_bool(rows, py_int(1), Py_GT) && compare_bool(columns, py_int(1), Py_GT);
}

// A number: what is_real_number takes, a complex number, a 0-d array.
bool is_number(py::handle v) {
  PyObject* o = v.ptr();
  if (PyFloat_CheckExact(o) || PyLong_CheckExact(o)) return true;
  if (PyList_CheckExact(o) || PyTuple_CheckExact(o) || PyDict_CheckExact(o)) return false;
  if (PyComplex_Check(v.ptr()) || is_real_number(v)) return true;
  return is_ndarray(v) && ndim_of(v) == 0;
}

// len(v), or -1 for what has none (an iterator), without raising.
Py_ssize_t length_or_none(py::handle v) {
  if (PyIter_Check(v.ptr()) || PyUnicode_Check(v.ptr())) return -1;
  Py_ssize_t n = PyObject_Size(v.ptr());
  if (n < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
    PyErr_Clear();
  }
  return n;
}

std::string function_prefix(const char* function) { return std::string(function) + "(): "; }
std::string function_prefix(const Row& row) { return function_prefix(row.name); }

[[noreturn]] void refuse(PyObject* type, const std::string& message) {
  raise(type, message.c_str());
}

// What a division by zero in the data is named by.
constexpr const char* kSpreadOfZero =
    ": the statistic divides by a spread of 0, so it cannot be computed";
constexpr const char* kNoVariationWithin =
    "no group varies within itself (the values of each group are all equal)";

// --- the level ---------------------------------------------------------------------------

void require_level_number(const Row& row, const Args& args, const Plan& plan) {
  if (!plan.has_level) return;
  const char* name = plan.level_name;
  py::handle a = args[plan.level_position];
  if (is_number(a) && !PyComplex_Check(a.ptr())) return;
  // Decimal levels compute as they always did.
  if (instance_of(a, "decimal", "Decimal")) return;
  const std::string shown = repr_of(a);
  std::string p = function_prefix(row) + name + " = " + shown;
  std::string what = std::string(name) + " is the significance level, a number such as 0.05";
  if (PyUnicode_Check(a.ptr()) || PyBytes_Check(a.ptr()))
    refuse(PyExc_TypeError, p + " is a text, not a number: " + what + "; convert a level read "
                                "as text with float(" + name + ")");
  const bool collection = is_collection(a);
  if (collection) refuse_one_value(row.name, name, a, "the significance level");
  std::string message = p + " is not a number: " + what + " (the arguments are " +
                        row.signature + ")";
  if (collection && plan.level_position == 0)
    message += "; the level comes first, as in " + std::string(row.name) + "(0.05, ...)";
  refuse(PyExc_TypeError, message);
}

// --- samples and numbers -------------------------------------------------------------

// A dict or a groupby object where one sample goes.
void refuse_container(const Row& row, const std::string& name, py::handle v) {
  refuse_sample_container(row.name, name, v);
}

// "<name> = <value> is <what>, where <goes> goes": an argument in another's place.
[[noreturn]] void refuse_misplaced(const Row& row, const std::string& name, py::handle v,
                                   const char* what, const char* goes) {
  const std::string shown = repr_of(v);
  refuse(PyExc_TypeError, function_prefix(row) + name + " = " + shown + " is " + what +
                              ", where " + goes + " goes (the arguments are " + row.signature +
                              ": check their order)");
}

// A number where a sample goes.
void require_sample(const Row& row, const std::string& name, py::handle v) {
  if (name == "x_list") refuse_predictors_container(row.name, name, v);
  refuse_container(row, name, v);
  if (is_number(v)) refuse_misplaced(row, name, v, "one number", "a sample");
}

// A sample where a number goes.
void require_number(const Row& row, const std::string& name, py::handle v) {
  if (!is_collection(v)) return;
  refuse_one_value(row.name, name.c_str(), v, "one number");
  refuse_misplaced(row, name, v, "a sample", "one number");
}

// A sample whose standard deviation is taken has two values or more, as
// Std's division by len(x) - 1 needs; an empty one fails already in Mean.
void require_variance_size(const Row& row, const std::string& name, py::handle v) {
  Py_ssize_t n = length_or_none(v);
  if (n < 0 || n >= 2) return;
  // Another Mean or Std, bound in the module by its user, may take these.
  if (!own_functions({"Mean", "Std", "Var"})) return;
  if (n == 0)
    refuse(PyExc_ZeroDivisionError,
           function_prefix(row) + name + " is empty: a sample needs two values or more");
  refuse(PyExc_ZeroDivisionError,
         function_prefix(row) + name + " has one value: its standard deviation needs two "
                                       "values or more");
}

// --- the groups ----------------------------------------------------------------------

std::string group_name(const char* star, Py_ssize_t j) {
  return "group " + std::to_string(j + 1) + " (" + star + "[" + std::to_string(j) + "])";
}

// Each group is one sample: not a dict, a groupby object, a set or a 2-D
// array (an iterator was read into a list when the call began). Returns the
// groups' lengths (-1 for one without a length).
std::vector<Py_ssize_t> check_groups(const Row& row, py::handle star, const char* star_name) {
  py::tuple A = py::reinterpret_borrow<py::tuple>(star);
  const Py_ssize_t k = PyTuple_GET_SIZE(A.ptr());
  const std::string example = std::string(row.name) + "(" +
                              (std::strchr(row.signature, 'a') == row.signature ? "0.05, " : "");
  std::vector<Py_ssize_t> sizes;
  for (Py_ssize_t j = 0; j < k; ++j) {
    py::object g = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(A.ptr(), j));
    std::string where = k == 1 ? std::string("the only group (") + star_name + "[0])"
                               : group_name(star_name, j);
    std::string p = function_prefix(row) + where;
    if (PyDict_Check(g.ptr()))
      refuse(PyExc_TypeError,
             p + " is a dict: the groups are separate arguments, one sample each, for example " +
                 example + "*d.values()) for a dict of groups");
    if (is_groupby(g.ptr()))
      refuse(PyExc_TypeError,
             p + " is a groupby object: the groups are separate arguments, one sample each, "
                 "for example " + example + "*[g for _, g in df.groupby(\"key\")[\"value\"]])");
    if (PyTuple_Check(g.ptr()) && PyTuple_GET_SIZE(g.ptr()) == 2 &&
        (is_series(PyTuple_GET_ITEM(g.ptr(), 1)) || is_frame(PyTuple_GET_ITEM(g.ptr(), 1))))
      refuse(PyExc_TypeError,
             p + " is a (key, group) pair, as iterating a groupby object gives them: pass the "
                 "groups alone, for example " + example +
                 "*[g for _, g in df.groupby(\"key\")[\"value\"]])");
    // The groups as the rows or columns of one matrix; a 2-D array among
    // other groups is refused where each sample is scanned.
    if (k == 1 && is_ndarray(g) && ndim_of(g) == 2 && is_matrix(g))
      refuse(PyExc_TypeError,
             p + " is a 2-D array: the groups are separate "
                 "arguments, one sample each, for example " + example +
                 "*arr) for one group per row, or " + example + "*arr.T) for one per column");
    sizes.push_back(length_or_none(g));
  }
  return sizes;
}

// Why groups of these sizes are not groups an analysis of variance can
// compare (two or more, none empty, more observations than groups), or
// nothing: the divisions by k - 1, by a group's length and by N - k would
// fail.
std::string groups_fault(const Row& row, const std::vector<Py_ssize_t>& sizes,
                         const char* star_name) {
  const Py_ssize_t k = static_cast<Py_ssize_t>(sizes.size());
  Py_ssize_t N = 0;
  for (Py_ssize_t j = 0; j < k; ++j) {
    if (sizes[j] < 0) return std::string();
    if (sizes[j] == 0)
      return group_name(star_name, j) + " is empty: every group needs at least one value";
    N += sizes[j];
  }
  if (k < 2)
    return "the analysis compares two or more groups, and " + std::to_string(k) +
           (k == 1 ? " was" : " were") + " given (the arguments are " + row.signature + ")";
  if (N == k)
    return "every group has one value: no variation within the groups is left to compare "
           "with (N - k = 0 error degrees of freedom)";
  return std::string();
}

void require_comparable_groups(const Row& row, const std::vector<Py_ssize_t>& sizes,
                               const char* star_name) {
  const std::string fault = groups_fault(row, sizes, star_name);
  if (!fault.empty()) refuse(PyExc_ZeroDivisionError, function_prefix(row) + fault);
}

// --- the tables ----------------------------------------------------------------------

// The labels of a table file: the header's column labels, and the whole
// numbers among the row labels, ascending.
struct Labels {
  std::vector<std::string> columns;
  std::vector<long long> rows;
  bool has_column(const std::string& c) const {
    return std::find(columns.begin(), columns.end(), c) != columns.end();
  }
  bool has_row(long long r) const { return std::binary_search(rows.begin(), rows.end(), r); }
};

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  std::size_t b = s.find_first_not_of(' ');
  s = b == std::string::npos ? std::string() : s.substr(b);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Where the module's pkg_resources places a relative path; nothing when that
// fails (the body then fails as it always did).
std::optional<std::string> locate(const std::string& relative) {
  try {
    py::object path =
        PEL_GLOBAL_ATTR("pkg_resources", "resource_filename")("Quenlor", py::str(relative));
    if (!PyUnicode_Check(path.ptr())) return std::nullopt;
    return py::cast<std::string>(path);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_Exception) || e.matches(PyExc_MemoryError)) throw;
    return std::nullopt;
  }
}

std::optional<Labels> parse_labels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Labels out;
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    std::size_t comma = line.find(',', start);
    std::string cell = trimmed(line.substr(start, comma - start));
    if (!first) out.columns.push_back(cell);
    first = false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  while (std::getline(in, line)) {
    std::string label = trimmed(line.substr(0, line.find(',')));
    if (label.empty()) continue;
    char* end = nullptr;
    double v = std::strtod(label.c_str(), &end);
    if (end == label.c_str() || *end != '\0' || !std::isfinite(v) || v != std::floor(v))
      continue;
    out.rows.push_back(static_cast<long long>(v));
  }
  std::sort(out.rows.begin(), out.rows.end());
  return out;
}

// The labels of a table file. The file is read again whenever its size or
// time of change differs from the last reading (the body reads the whole
// table afresh on every call regardless).
std::optional<Labels> read_labels(const std::string& path) {
  struct Read {
    std::filesystem::file_time_type time;
    std::uintmax_t size;
    Labels labels;
  };
  static auto* cache = new std::unordered_map<std::string, Read>();
  std::error_code ec;
  const std::filesystem::path file(path);
  const auto time = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  auto found = cache->find(path);
  if (found != cache->end() && found->second.time == time && found->second.size == size)
    return found->second.labels;
  std::optional<Labels> labels = parse_labels(path);
  if (labels) (*cache)[path] = Read{time, size, *labels};
  return labels;
}

// The levels of the files of a template ("data/F분포표(%g).csv") in the data
// folder, as their texts, ascending.
std::vector<std::string> levels_of_template(const char* file_template) {
  std::string t(file_template);
  std::size_t slash = t.rfind('/');
  std::size_t mark = t.find("%g");
  std::string folder = t.substr(0, slash);
  std::string prefix = t.substr(slash + 1, mark - slash - 1);
  std::string suffix = t.substr(mark + 2);
  std::vector<std::string> found;
  std::optional<std::string> where = locate(folder);
  if (!where) return found;
  std::error_code ec;
  std::filesystem::directory_iterator it(*where, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
        ends_with(name, suffix))
      found.push_back(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
  }
  std::sort(found.begin(), found.end(), [](const std::string& x, const std::string& y) {
    return std::strtod(x.c_str(), nullptr) < std::strtod(y.c_str(), nullptr);
  });
  return found;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : ", ") + t;
  return out;
}

// What one check of a table tells the caller: the function, its level and
// the p-value form to point to.
struct Caller {
  const char* function;
  py::handle level;
  const char* level_name;
  const std::string& p_form;
  std::string hint() const {
    return p_form.empty() ? std::string() : "; or use " + p_form + ", which reads no table";
  }
  // What to use beyond the last row or column of a table: the p-value form,
  // or for the t interval of a mean the z interval with the sample's
  // standard deviation, whose critical value the t table's approaches from
  // 1000 degrees of freedom on (1.962 against 1.960 at a = 0.05). The
  // regression intervals and Tukey's comparisons have no such form in the
  // library.
  std::string limit_hint() const {
    if (!p_form.empty()) return "; use " + p_form + ", which has no such limit";
    if (std::strcmp(function, "con_interval_t") == 0)
      return "; for a sample that large use con_interval_z(Std(x), x, a), the interval "
             "from the normal table with the sample's standard deviation";
    return std::string();
  }
  // Below the first row or column no other form helps: too few values
  // leave too few degrees of freedom for any of them.
  std::string small_hint() const {
    if (std::strcmp(function, "con_interval_t") == 0)
      return "; the sample is too small: the interval needs two values or more";
    return std::string();
  }
  std::string hint_for(long long count, long long first) const {
    return count < first ? small_hint() : limit_hint();
  }
};

// The table of a template file at a level ("%g" of `value`): its labels, or
// a FileNotFoundError (the error a level without a table file has always
// met) naming the levels there are, never a path, when the data folder holds
// that table for other levels only.
// `reads` says which level the member reads ("a/2 = 0.15"); nothing when the
// table cannot be located or read.
std::optional<Labels> level_table(const Caller& c, const char* file_template, const char* what,
                                  py::handle value, const std::string& reads) {
  py::str text = percent_g(value);
  std::string relative = py::cast<std::string>(percent(file_template, value));
  std::optional<std::string> path = locate(relative);
  if (!path) return std::nullopt;
  std::optional<Labels> labels = read_labels(*path);
  if (labels) return labels;
  std::vector<std::string> levels = levels_of_template(file_template);
  // A table of this level that is there but cannot be read is the body's to
  // fail on, as it always did.
  if (levels.empty() || std::find(levels.begin(), levels.end(), text_of(text)) != levels.end())
    return std::nullopt;
  std::string read = reads.find('/') == std::string::npos ? std::string()
                                    : " (it reads the table of level " + reads + " = " +
                                          text_of(text) + ")";
  const std::string shown = repr_of(c.level);
  const std::string hint = c.hint();
  const std::string listed = joined(levels);
  refuse(PyExc_FileNotFoundError, function_prefix(c.function) + c.level_name + " = " + shown +
                                       " has no " + what + " table" + read + ": the " + what +
                             " tables are for the levels " + listed + hint);
}

// A fixed table file (the t and chi-square tables): its labels, or nothing.
std::optional<Labels> fixed_table(const char* relative) {
  std::optional<std::string> path = locate(relative);
  if (!path) return std::nullopt;
  return read_labels(*path);
}

// The column of the level in a table whose columns are levels.
void require_level_column(const Caller& c, const Labels& t, const char* what, py::handle value,
                          const std::string& reads) {
  std::string label = text_of(percent_g(value));
  if (t.has_column(label)) return;
  const std::string shown = repr_of(c.level);
  const std::string hint = c.hint();
  const std::string columns = joined(t.columns);
  refuse(PyExc_KeyError, function_prefix(c.function) + c.level_name + " = " + shown +
                             " has no column in the " + what + " table: it reads the column " +
                             reads + " = " + label + ", and the table's columns are " +
                             columns + hint);
}

std::string range_of(const Labels& t) {
  if (t.rows.empty()) return "no rows";
  return std::to_string(t.rows.front()) + " to " + std::to_string(t.rows.back());
}

// The row of `dof` degrees of freedom, `source` saying where they come from.
void require_row(const Caller& c, const Labels& t, const char* what, long long dof,
                 const std::string& source) {
  if (t.rows.empty() || t.has_row(dof)) return;
  // any order: strings built in C++ alone
  refuse(PyExc_KeyError, function_prefix(c.function) + "the " + what + " table has no row for " +
                             source + " = " + std::to_string(dof) +
                             " degrees of freedom: its rows cover " + range_of(t) +
                             c.hint_for(dof, t.rows.front()));
}

// The column of `dof` numerator degrees of freedom (or groups) in an F or q table.
void require_count_column(const Caller& c, const Labels& t, const char* what, long long dof,
                          const std::string& source, const char* counts) {
  if (t.columns.empty() || t.has_column(std::to_string(dof))) return;
  const long long first = std::strtoll(t.columns.front().c_str(), nullptr, 10);
  // any order: strings built in C++ alone
  refuse(PyExc_KeyError, function_prefix(c.function) + "the " + what + " table has no column for " +
                             source + " = " + std::to_string(dof) + " " + counts +
                             ": its columns cover " + t.columns.front() + " to " +
                             t.columns.back() + c.hint_for(dof, first));
}

py::object half(py::handle a) { return true_div(a, py_int(2)); }

// The t table at column `p` (a/2 or a) and row `dof`.
void require_t(const Caller& c, py::handle p, const std::string& reads, long long dof,
               const std::string& source) {
  std::optional<Labels> t = fixed_table(T_csv);
  if (!t) return;
  require_level_column(c, *t, "t", p, reads);
  require_row(c, *t, "t", dof, source);
}

// The F table of level `p`, column v, row w.
void require_f(const Caller& c, py::handle p, const std::string& reads, long long v,
               const std::string& v_source, long long w, const std::string& w_source) {
  std::optional<Labels> t = level_table(c, Fa_csv, "F", p, reads);
  if (!t) return;
  require_count_column(c, *t, "F", v, v_source, "degrees of freedom");
  require_row(c, *t, "F", w, w_source);
}

std::string tail_reads(Tail tail, const char* name) {
  std::string n(name);
  return tail == Tail::two_sided ? n + "/2" : n;
}

// --- the families ----------------------------------------------------------------------

// The values of a sample as doubles, when every one converts; empty otherwise.
std::vector<double> doubles_of(py::handle x) {
  std::vector<double> out;
  Sample s;
  if (read_sample(x, s, false)) return s.values;
  if (PyIter_Check(x.ptr()) || !PySequence_Check(x.ptr())) return out;
  PyObject* list = PySequence_List(x.ptr());
  if (!list) {
    clear_ordinary_error();
    return out;
  }
  py::object items = steal(list);
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
    PyObject* v = PyList_GET_ITEM(list, i);
    if (!PyFloat_Check(v) && !PyLong_Check(v)) return {};
    double d = PyFloat_AsDouble(v);
    if (d == -1.0 && PyErr_Occurred()) {
      clear_ordinary_error();
      return {};
    }
    out.push_back(d);
  }
  return out;
}

// The Welch degrees of freedom of two samples before the body rounds them to
// a whole number, as the module's Std gives them up to rounding; -1 when they
// cannot be told (another Std, values that are not plain numbers).
double welch_dof(py::handle x, py::handle y) {
  if (!own_functions({"Std", "Var", "Mean"})) return -1;
  std::vector<double> dx = doubles_of(x), dy = doubles_of(y);
  if (dx.size() < 2 || dy.size() < 2) return -1;
  auto term = [](const std::vector<double>& v) {
    double m = 0.0;
    for (double d : v) m += d;
    m /= static_cast<double>(v.size());
    double ss = 0.0;
    for (double d : v) ss += (d - m) * (d - m);
    const double n = static_cast<double>(v.size());
    return ss / (n - 1.0) / n;
  };
  double vx = term(dx), vy = term(dy);
  double q = vx * vx / static_cast<double>(dx.size() - 1) +
             vy * vy / static_cast<double>(dy.size() - 1);
  if (!(q > 0.0)) return -1;
  double df = (vx + vy) * (vx + vy) / q;
  return std::isfinite(df) ? df : -1;
}

void t_family(const Row& row, const Args& args, Kind kind, const Caller& c) {
  const char* const names[2] = {kind == Kind::t_paired ? "x1" : "x",
                                kind == Kind::t_paired ? "x2" : "y"};
  const std::size_t samples = kind == Kind::t_one ? 1 : 2;
  if (kind == Kind::t_paired) require_paired(args[1], args[2], "x1", "x2");
  auto sizes = [&] {
    for (std::size_t i = 0; i < samples; ++i) require_variance_size(row, names[i], args[1 + i]);
  };
  const Method method = method_of(row.name);
  if (method == Method::p) return sizes();
  // The table is read first: when it cannot be, that is the first failure.
  std::optional<Labels> table = fixed_table(T_csv);
  if (!table) return;
  const Tail tail = tail_of(row.name);
  py::object p = tail_level(tail, args[0]);
  require_level_column(c, *table, "t", p, tail_reads(tail, "a"));
  sizes();
  Py_ssize_t n1 = length_or_none(args[1]);
  Py_ssize_t n2 = kind == Kind::t_one ? 0 : length_or_none(args[2]);
  if (n1 < 0 || n2 < 0) return;
  long long dof;
  std::string source;
  switch (kind) {
    case Kind::t_one: dof = n1 - 1; source = "len(x) - 1"; break;
    case Kind::t_paired: dof = n1 - 1; source = "len(x1) - 1"; break;
    case Kind::t_pooled: dof = n1 + n2 - 2; source = "len(x) + len(y) - 2"; break;
    default:
      // Welch's degrees of freedom lie between the smaller sample's and the
      // pooled ones: only a large pair of samples needs them computed.
      dof = n1 + n2 - 2;
      source = "the Welch degrees of freedom of x and y";
      if (!table->rows.empty() && dof > table->rows.back()) {
        // Refused only past the last row by more than the rounding can
        // reach: this estimate's last bits may differ from the body's.
        const double raw = welch_dof(args[1], args[2]);
        const double last = static_cast<double>(table->rows.back());
        dof = raw > last + 0.5 + 1e-9 * raw ? static_cast<long long>(std::nearbyint(raw)) : 1;
      }
      if (dof < 0) dof = 1;
      break;
  }
  require_row(c, *table, "t", dof, source);
}

void chi_variance(const Row& row, const Args& args, const Caller& c) {
  if (method_of(row.name) == Method::p) return require_variance_size(row, "x", args[1]);
  // The table is read first: when it cannot be, that is the first failure.
  std::optional<Labels> t = fixed_table(chi_csv);
  if (!t) return;
  const Tail tail = tail_of(row.name);
  py::object p = tail_level(tail, args[0]);
  std::string reads = tail_reads(tail, "a");
  if (tail != Tail::upper) {
    py::object lower = sub(py_int(1), p);
    require_level_column(c, *t, "chi-square", lower, "1 - " + reads);
  }
  if (tail != Tail::lower) require_level_column(c, *t, "chi-square", p, reads);
  require_variance_size(row, "x", args[1]);
  Py_ssize_t n = length_or_none(args[1]);
  if (n >= 0) require_row(c, *t, "chi-square", n - 1, "len(x) - 1");
}

void f_variance(const Row& row, const Args& args, const Caller& c) {
  auto sizes = [&] {
    require_variance_size(row, "x", args[1]);
    require_variance_size(row, "y", args[2]);
  };
  if (method_of(row.name) == Method::p) return sizes();
  // The table is read first: when it cannot be, that is the first failure.
  const Tail tail = tail_of(row.name);
  py::object p = tail_level(tail, args[0]);
  std::optional<Labels> t = level_table(c, Fa_csv, "F", p, tail_reads(tail, "a"));
  if (!t) return;
  sizes();
  Py_ssize_t nx = length_or_none(args[1]), ny = length_or_none(args[2]);
  if (nx < 0 || ny < 0) return;
  // The upper point reads column len(x) - 1, row len(y) - 1; the lower point
  // the reciprocal with the two exchanged.
  if (tail != Tail::upper) {
    require_count_column(c, *t, "F", ny - 1, "len(y) - 1", "degrees of freedom");
    require_row(c, *t, "F", nx - 1, "len(x) - 1");
  }
  if (tail != Tail::lower) {
    require_count_column(c, *t, "F", nx - 1, "len(x) - 1", "degrees of freedom");
    require_row(c, *t, "F", ny - 1, "len(y) - 1");
  }
}

// Whether the module's own sums give the groups no variation within them:
// every value of every group equal to its group's mean as Mean computes it,
// so that SSE, and with it the error mean square, is exactly 0. A group with
// two different first values ends the search at once.
bool no_variation_within(py::handle star) {
  if (!own_functions({"AOVtbl", "Fstt", "MSTR", "MSE", "SSTR", "SSE", "SST", "Mean", "Std",
                      "Var"}))
    return false;
  py::tuple A = py::reinterpret_borrow<py::tuple>(star);
  const Py_ssize_t k = PyTuple_GET_SIZE(A.ptr());
  for (Py_ssize_t j = 0; j < k; ++j) {
    py::handle g = PyTuple_GET_ITEM(A.ptr(), j);
    if (!PyList_Check(g.ptr()) && !PyTuple_Check(g.ptr()) && !is_array_or_series(g))
      return false;
    if (length_or_none(g) < 2) continue;
    py::object values = sample_source(g);  // a Series by position
    py::object first = item(values, 0);
    py::object second = item(values, 1);
    double a, b;
    if (!real_number(first, a) || !real_number(second, b) || a != b) return false;
  }
  for (Py_ssize_t j = 0; j < k; ++j) {
    py::handle g = PyTuple_GET_ITEM(A.ptr(), j);
    if (length_or_none(g) < 2) continue;
    Sample s;
    if (!read_sample(g, s)) return false;
    const double m = sample_mean(s);
    for (double v : s.values)
      if (v != m) return false;
  }
  return true;
}

// The first empty group among groups of these sizes: the ZeroDivisionError
// of its mean, which Tukey's intervals take.
void require_no_empty_group(const Row& row, const std::vector<Py_ssize_t>& sizes,
                            const char* star) {
  for (std::size_t j = 0; j < sizes.size(); ++j)
    if (sizes[j] == 0)
      // any order: strings built in C++ alone
      refuse(PyExc_ZeroDivisionError, function_prefix(row) +
                                          group_name(star, static_cast<Py_ssize_t>(j)) +
                                          " is empty: every group needs at least one value");
}

// q_ci asks for i, j and the level before it takes the means of the groups
// and their error mean square: an empty group is refused before the first
// question.
void interval_groups(const Row& row, const Args& args) {
  py::tuple A = args.star();
  std::vector<Py_ssize_t> sizes;
  for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(A.ptr()); ++j)
    sizes.push_back(length_or_none(PyTuple_GET_ITEM(A.ptr(), j)));
  require_no_empty_group(row, sizes, "A");
}

// The studentized range tables of every level there are, for q and q_ci,
// which ask for the level at the console and only then read its table.
// Empty when one of them cannot be located or read, or holds no labels:
// what they hold is then the body's to find out.
std::vector<Labels> console_studentized_range_tables() {
  const std::string t(qTable_csv);
  const std::size_t mark = t.find("%g");
  std::vector<Labels> tables;
  for (const std::string& level : levels_of_template(qTable_csv)) {
    // any order: strings built in C++ alone
    const std::string relative = t.substr(0, mark) + level + t.substr(mark + 2);
    std::optional<Labels> table = fixed_table(relative.c_str());
    if (!table || table->rows.empty() || table->columns.empty()) return {};
    tables.push_back(*table);
  }
  return tables;
}

// They take no level argument, and have no form that reads no table.
Caller console_caller(const Row& row) {
  static const std::string no_p_form;
  return Caller{row.name, py::handle(), "a", no_p_form};
}

// More groups than the last column of the table of every level: no answer
// at the console can serve, and the KeyError of the column comes before the
// first question (whatever else the groups hold: the column is read before
// anything else of them). Fewer than two groups are the body's lookup to
// refuse, after the question, as they always were.
void console_studentized_range_column(const Row& row, const Args& args,
                                      const std::vector<Labels>& tables) {
  const long long k = PyTuple_GET_SIZE(args.star().ptr());
  if (tables.empty()) return;
  for (const Labels& table : tables)
    if (table.has_column(std::to_string(k)) ||
        k <= std::strtoll(table.columns.back().c_str(), nullptr, 10))
      return;
  require_count_column(console_caller(row), tables.front(), "studentized range", k, "k",
                       "groups");
}

// ... and N - k error degrees of freedom past the last row of the table of
// every level (each of which has the column of the k groups): the KeyError
// of the row comes before the first question. A missing column, and
// anything the tables cannot tell, are left to the body.
void console_studentized_range_row(const Row& row, const Args& args,
                                   const std::vector<Labels>& tables) {
  py::tuple A = args.star();
  const Py_ssize_t k = PyTuple_GET_SIZE(A.ptr());
  long long N = 0;
  for (Py_ssize_t j = 0; j < k; ++j) {
    const Py_ssize_t n = length_or_none(PyTuple_GET_ITEM(A.ptr(), j));
    if (n < 0) return;
    N += n;
  }
  const long long dof = N - k;
  if (tables.empty()) return;
  for (const Labels& table : tables)
    if (!table.has_column(std::to_string(k)) || dof <= table.rows.back()) return;
  require_row(console_caller(row), tables.front(), "studentized range", dof,
              "N - k (observations less groups)");
}

void group_tests(const Row& row, const Args& args, Kind kind, const Caller* c) {
  const char* star = kind == Kind::tukey ? "x" : "A";
  std::vector<Py_ssize_t> sizes = check_groups(row, args.star(), star);
  if (kind == Kind::tukey) {
    require_no_empty_group(row, sizes, star);
    // The studentized range is read at k groups, a column from 2 on: one
    // group (or none) is the KeyError of that reading, told as what it is.
    if (sizes.size() < 2)
      // any order: strings built in C++ alone
      refuse(PyExc_KeyError,
             function_prefix(row) + "Tukey compares two or more groups, pair by pair, and " +
                 std::to_string(sizes.size()) + (sizes.size() == 1 ? " was" : " were") +
                 " given (the arguments are " + row.signature +
                 "): pass each group as its own argument, Tukey(a, g1, g2, ...)");
  } else {
    require_comparable_groups(row, sizes, star);
    if (no_variation_within(args.star()))
      refuse(PyExc_ZeroDivisionError, function_prefix(row) + kNoVariationWithin +
                                          ": F divides by an error mean square of 0");
  }
  if (!c || (kind == Kind::f_groups && method_of(row.name) == Method::p)) return;
  long long k = static_cast<long long>(sizes.size()), N = 0;
  for (Py_ssize_t s : sizes) {
    if (s < 0) return;
    N += s;
  }
  if (kind == Kind::f_groups) {
    require_f(*c, args[0], "", k - 1, "k - 1 (groups less one)", N - k,
              "N - k (observations less groups)");
    return;
  }
  std::optional<Labels> t = level_table(*c, qTable_csv, "studentized range", args[0], "");
  if (!t) return;
  require_count_column(*c, *t, "studentized range", k, "k", "groups");
  require_row(*c, *t, "studentized range", N - k, "N - k (observations less groups)");
}

void interval_t(const Args& args, const Caller& c) {
  Py_ssize_t n = length_or_none(args[0]);
  std::optional<Labels> t = fixed_table(T_csv);
  if (!t) return;
  py::object p = half(args[1]);
  require_level_column(c, *t, "t", p, "a/2");
  if (n >= 0) require_row(c, *t, "t", n - 1, "len(x) - 1");
}

void slope(const Row& row, const Args& args, Kind kind, const Caller& c) {
  const std::size_t first = 1;
  if (kind != Kind::slope_interval && method_of(row.name) == Method::p) return;
  Py_ssize_t n = length_or_none(args[kind == Kind::slope_f ? first + 1 : first]);
  if (n < 0) return;
  if (n - 2 < 1) return;  // no error degrees of freedom: the fit's division says so
  const std::string source = kind == Kind::slope_f ? "len(y) - 2" : "len(x) - 2";
  if (kind == Kind::slope_f) {
    require_f(c, args[0], "", 1, "1", n - 2, source);
    return;
  }
  const char* name = kind == Kind::slope_interval ? "alpha" : "a";
  py::object p = half(args[0]);
  require_t(c, p, std::string(name) + "/2", n - 2, source);
}

void multiple(const Row& row, const Args& args, Kind kind, const Caller& c) {
  const std::size_t at = kind == Kind::multiple_t ? 2 : 1;
  Py_ssize_t k = length_or_none(args[at]);
  Py_ssize_t n = length_or_none(args[at + 1]);
  if (kind == Kind::multiple_t && k >= 0) {
    py::handle j = args[1];
    // j indexes the coefficients b0, b1, ..., bk.
    double v;
    if (!PyBool_Check(j.ptr()) && real_number(j, v) && std::isfinite(v) && v == std::floor(v) &&
        (v > static_cast<double>(k) || v < -static_cast<double>(k + 1))) {
      const std::string shown = repr_of(j);
      // any order: strings built in C++ alone
      refuse(PyExc_IndexError,
             function_prefix(row) + "j = " + shown + " is not a coefficient of the model: "
                 "with " + std::to_string(k) + " predictor" + (k == 1 ? "" : "s") +
                 " the coefficients are b0 (the intercept) to b" + std::to_string(k) +
                 ", so j is 0 to " + std::to_string(k) + ", or -" + std::to_string(k + 1) +
                 " to -1 counting from the last, as Python's indexing does");
    }
  }
  // Predictors in another form (a frame, an array) are the body's to read;
  // no predictors at all, in any form (range(0), ""), leave the F test
  // without its first degrees of freedom.
  const bool listed = PyList_Check(args[at].ptr()) || PyTuple_Check(args[at].ptr());
  const bool no_text =
      PyUnicode_Check(args[at].ptr()) && PyUnicode_GET_LENGTH(args[at].ptr()) == 0;
  // The critical value's F table has no column for 0 degrees of freedom: a
  // KeyError, as its lookup raises; the p-value's density a ValueError.
  PyObject* no_predictor =
      method_of(row.name) == Method::cr ? PyExc_KeyError : PyExc_ValueError;
  if (kind == Kind::multiple_f && (k == 0 || no_text) && !is_frame(args[at]))
    refuse(no_predictor,
           function_prefix(row) + "x_list is empty: the F test of the regression needs one "
                                  "predictor or more (len(x_list) is its first degrees of "
                                  "freedom)");
  if (method_of(row.name) == Method::p || !listed || k < 0 || n < 0) return;
  long long w = n - k - 1;
  if (w < 1) return;  // no fit to test: the body says why
  const std::string source = "len(y) - len(x_list) - 1";
  if (kind == Kind::multiple_f) {
    require_f(c, args[0], "", k, "len(x_list)", w, source);
    return;
  }
  py::object p = half(args[0]);
  require_t(c, p, "a/2", w, source);
}

// The two-way design with replicates (B a list of frames of one shape) reads
// the column of its interaction's degrees of freedom and the row of its error
// degrees of freedom, J * (n - 1) * len(A) for J frames of n rows, whatever
// it decides. Other layouts are the body's to refuse.
void two_way_table_limits(const Args& args, const Caller& c, const Labels& t) {
  py::handle A = args[1], B = args[2];
  if (!PyList_Check(B.ptr()) && !PyTuple_Check(B.ptr())) return;
  const Py_ssize_t k = length_or_none(A), J = length_or_none(B);
  if (k < 2 || J < 2) return;
  py::object first = item(B, 0);
  if (!is_frame(first)) return;
  const Py_ssize_t n = length_or_none(first);
  if (n < 2) return;
  require_count_column(c, t, "F", static_cast<long long>(k - 1) * (J - 1),
                       "(len(A) - 1) * (len(B) - 1)", "degrees of freedom");
  require_row(c, t, "F", static_cast<long long>(J) * (n - 1) * k,
              "len(B) * (rows of a frame - 1) * len(A)");
}

void two_way_or_blocks(const Row& row, const Args& args, Kind kind, const Caller& c) {
  if (method_of(row.name) == Method::p) return;
  std::optional<Labels> t = level_table(c, Fa_csv, "F", args[0], "");
  if (!t) return;
  if (kind == Kind::two_way) {
    two_way_table_limits(args, c, *t);
    return;
  }
  const Py_ssize_t k = length_or_none(args[1]), b = length_or_none(args[2]);
  if (k < 2 || b < 2) return;  // no error degrees of freedom: the body's division says so
  const bool blocks = std::string_view(row.name).rfind("Fsttb", 0) == 0;
  const long long v = blocks ? b - 1 : k - 1;
  require_count_column(c, *t, "F", v, blocks ? "len(B) - 1" : "len(A) - 1",
                       "degrees of freedom");
  require_row(c, *t, "F", static_cast<long long>(k - 1) * (b - 1),
              "(len(A) - 1) * (len(B) - 1)");
}

// A sample drawn without replacement holds at most the whole population.
void finite_population(const Row& row, const Args& args) {
  double N, n;
  if (!real_number(args[0], N) || !real_number(args[1], n)) return;
  if (!(n > N)) return;
  const std::string shown_n = repr_of(args[1]);
  const std::string shown_N = repr_of(args[0]);
  refuse(PyExc_ValueError, function_prefix(row) + "n = " + shown_n +
                               " is larger than N = " + shown_N +
                               ": a sample drawn without replacement from a population of N "
                               "holds at most N values (the arguments are N, n, v)");
}

void vif(const Row& row, const Args& args) {
  py::handle df = args[0];
  if (is_frame(df)) return;
  const bool frame_like = PyObject_HasAttrString(df.ptr(), "to_numpy") && !is_series(df);
  if (frame_like) return;
  refuse(PyExc_TypeError,
         function_prefix(row) + "df is a " + Py_TYPE(df.ptr())->tp_name +
             ": calculate_vif takes a DataFrame with one column per predictor, for example "
             "pd.DataFrame({\"x1\": x1, \"x2\": x2})");
}

// --- explaining a division by zero ----------------------------------------------------

// The values of a sample as doubles: as read_sample reads it, or a list or
// a tuple of Python floats and ints mixed, each int within 2^52, whose
// differences are then exact in doubles as they are in Python's arithmetic.
bool plain_values(py::handle x, std::vector<double>& out) {
  Sample s;
  if (read_sample(x, s, false)) {
    out = std::move(s.values);
    return true;
  }
  PyObject* d = x.ptr();
  if (!PyList_Check(d) && !PyTuple_Check(d)) return false;
  py::object items = steal(PySequence_Tuple(d));
  const Py_ssize_t n = PyTuple_GET_SIZE(items.ptr());
  out.clear();
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* v = PyTuple_GET_ITEM(items.ptr(), i);
    double value;
    if (PyFloat_CheckExact(v)) {
      value = PyFloat_AS_DOUBLE(v);
    } else if (PyLong_CheckExact(v)) {
      int overflow = 0;
      const long long whole = PyLong_AsLongLongAndOverflow(v, &overflow);
      if (overflow || (whole == -1 && PyErr_Occurred()) || std::llabs(whole) > (1LL << 52)) {
        clear_ordinary_error();
        return false;
      }
      value = static_cast<double>(whole);
    } else {
      return false;
    }
    if (!std::isfinite(value)) return false;
    out.push_back(value);
  }
  return true;
}

// Whether every value of the sample is the same number; its size and that
// value's text when so.
bool no_spread(py::handle x, Py_ssize_t& n, std::string& value) {
  Sample s;
  if (read_sample(x, s, false)) {
    n = static_cast<Py_ssize_t>(s.size());
    for (double v : s.values)
      if (v != s.values[0]) return false;
    value = text_of(s.number(s.values[0]));
    return true;
  }
  if (PyIter_Check(x.ptr()) || PyUnicode_Check(x.ptr()) || !PySequence_Check(x.ptr()))
    return false;
  PyObject* list = PySequence_List(x.ptr());
  if (!list) {
    clear_ordinary_error();
    return false;
  }
  py::object items = steal(list);
  n = PyList_GET_SIZE(list);
  if (n == 0) return false;
  py::object first = item(items, 0);
  if (!is_real_number(first)) return false;
  for (Py_ssize_t i = 1; i < n; ++i) {
    py::object v = item(items, i);
    int eq = PyObject_RichCompareBool(v.ptr(), first.ptr(), Py_EQ);
    if (eq < 0) {
      clear_ordinary_error();
      return false;
    }
    if (!eq) return false;
  }
  value = text_of(first);
  return true;
}

std::string spread_text(const std::string& name, Py_ssize_t n, const std::string& value) {
  if (n == 1) return name + " has one value (" + value + ")";
  return name + " has no spread (all " + std::to_string(n) + " values are " + value + ")";
}

// The named samples of a function that a division by zero can come from.
struct Named {
  std::string name;
  py::object value;
};

std::vector<Named> samples_of(const Row& row, const Args& args, Kind kind) {
  auto at = [&](std::size_t i, const char* name) {
    return Named{name, py::reinterpret_borrow<py::object>(args[i])};
  };
  switch (kind) {
    case Kind::t_one: case Kind::chi_variance: return {at(1, "x")};
    case Kind::t_pooled: case Kind::t_welch: case Kind::f_variance:
    case Kind::slope_t: case Kind::slope_f: case Kind::slope_interval:
      return {at(1, "x"), at(2, "y")};
    case Kind::interval_t: return {at(0, "x")};
    case Kind::fit: return {at(0, "x"), at(1, "y")};
    case Kind::fit_multiple: return {at(1, "y")};
    case Kind::multiple_f: return {at(2, "y")};
    case Kind::multiple_t: return {at(3, "y")};
    case Kind::correlation: {
      std::vector<Named> out;
      py::tuple X = args.star();
      for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(X.ptr()); ++j)
        out.push_back(Named{"X[" + std::to_string(j) + "]",
                            py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(X.ptr(), j))});
      return out;
    }
    default: break;
  }
  (void)row;
  return {};
}

// What else a division by zero in a body comes from, when the function's data
// explains it: for functions of no family above, and for the regressions'
// fits beyond a sample without spread.
enum class Divides {
  count,    // the number of values: an empty sample
  spread,   // also a spread: a sample of one value, or of values all equal
  line,     // the least-squares line: x without spread, two points, a perfect fit
  pooled,   // the pooled proportion of two samples, 0 or 1
  groups,   // the groups given as separate arguments
  blocks,   // the treatments A and the blocks B of the randomized block design
  two_way,  // the groupings A and B of the two-way design
  weights,  // the total of the frequencies y
};

struct Division {
  const char* name;  // a function name, or a prefix followed by '*'
  Divides divides;
};

constexpr Division kDivisions[] = {
    {"Mean", Divides::count}, {"MVar", Divides::count}, {"MStd", Divides::count},
    {"est_mean", Divides::count}, {"est_std", Divides::count},
    {"Cal_covariance", Divides::count}, {"con_interval_z", Divides::count},
    {"Z1_*", Divides::count}, {"Z2_*", Divides::count},
    {"Var", Divides::spread}, {"Std", Divides::spread}, {"skewness", Divides::spread},
    {"kurtosis", Divides::spread}, {"Cal_sample_covariance", Divides::spread},
    {"Y_MST", Divides::spread}, {"classify_age", Divides::spread},
    {"classify_age2", Divides::spread}, {"normality_test", Divides::spread},
    {"est_sl_Reg_equation", Divides::line}, {"residuals", Divides::line},
    {"residuals_i", Divides::line}, {"plot_residuals", Divides::line},
    {"Y_SSR", Divides::line}, {"Y_SSE", Divides::line}, {"Y_MSR", Divides::line},
    {"Y_MSE", Divides::line}, {"CodeR2", Divides::line}, {"simple_linear_F", Divides::line},
    {"simple_linear_AOVtbl", Divides::line}, {"Beta_T_*", Divides::line},
    {"Beta_F_*", Divides::line}, {"E_con_interval", Divides::line},
    {"E_pre_interval", Divides::line},
    {"P2_*", Divides::pooled},
    {"SST", Divides::groups}, {"SSTR", Divides::groups}, {"SSE", Divides::groups},
    {"MSTR", Divides::groups}, {"MSE", Divides::groups}, {"Fstt", Divides::groups},
    {"AOVtbl", Divides::groups}, {"SST2", Divides::groups}, {"SSTR1", Divides::groups},
    {"SSTR2", Divides::groups}, {"MSTR1", Divides::groups}, {"MSTR2", Divides::groups},
    {"SSB", Divides::groups}, {"MSB", Divides::groups}, {"SSINT", Divides::groups},
    {"MSINT", Divides::groups},
    {"SSEB", Divides::blocks}, {"MSEB", Divides::blocks}, {"Fsttrd", Divides::blocks},
    {"Fsttb", Divides::blocks}, {"BAOVtbl", Divides::blocks}, {"Fsttrd_test*", Divides::blocks},
    {"Fsttb_test*", Divides::blocks}, {"B_AOV", Divides::blocks},
    {"SSE2", Divides::two_way}, {"MSE2", Divides::two_way}, {"Fstt1", Divides::two_way},
    {"Fstt2", Divides::two_way}, {"Fint", Divides::two_way}, {"AOVtbl2", Divides::two_way},
    {"Tw_AOV", Divides::two_way},
    {"dis_pmf", Divides::weights}, {"dis_expected_value_frequency", Divides::weights},
    {"dis_variance_frequency", Divides::weights},
    {"dis_standard_deviation_frequency", Divides::weights}, {"Po1_Ts", Divides::weights},
};

// The entry of a row of the module body: its own name, else the longest
// prefix; none for a function made elsewhere under one of these names.
const Division* division_of(const Row& row) {
  static auto* found = new std::unordered_map<const Row*, const Division*>();
  auto at = found->find(&row);
  if (at != found->end()) return at->second;
  const Division* best = nullptr;
  std::size_t best_length = 0;
  const std::string_view name(row.name);
  for (const Division& d : kDivisions) {
    std::string_view pattern(d.name);
    if (pattern.back() != '*') {
      if (name == pattern) {
        best = &d;
        break;
      }
    } else if (name.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0 &&
               pattern.size() - 1 > best_length) {
      best = &d;
      best_length = pattern.size() - 1;
    }
  }
  bool own = false;
  if (best)
    for (const Row& r : module_body())
      own = own || (r.kind == Row::Kind::Function && r.body == row.body &&
                    std::strcmp(r.name, row.name) == 0);
  return found->emplace(&row, own ? best : nullptr).first->second;
}

// The named parameters of a signature ("a, x, y", "a, A=[], B=[]"), in order.
std::vector<std::string> named_parameters(const char* signature) {
  std::vector<std::string> out;
  std::string_view rest(signature);
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view p = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
    p = p.substr(0, p.find('='));
    while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
    if (!p.empty() && p.front() != '*') out.emplace_back(p);
  }
  return out;
}

// One sample: a list, a tuple, a one-dimensional array or a Series.
bool is_sample(py::handle v) {
  if (PyList_Check(v.ptr()) || PyTuple_Check(v.ptr())) return true;
  if (is_series(v)) return true;
  return is_ndarray(v) && ndim_of(v) == 1;
}

// "x", "x and y", "x, y and z".
std::string names_text(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

// Whether y lies on the least-squares line of x, as far as doubles tell:
// every residual 0 up to rounding, while both vary.
bool perfect_fit(py::handle x, py::handle y) {
  Sample sx, sy;
  if (!read_sample(x, sx, false) || !read_sample(y, sy, false) || sx.size() != sy.size() ||
      sx.size() < 3)
    return false;
  const double n = static_cast<double>(sx.size());
  double mx = 0.0, my = 0.0;
  for (std::size_t i = 0; i < sx.size(); ++i) {
    mx += sx.values[i];
    my += sy.values[i];
  }
  mx /= n;
  my /= n;
  double sxx = 0.0, sxy = 0.0, syy = 0.0;
  for (std::size_t i = 0; i < sx.size(); ++i) {
    const double dx = sx.values[i] - mx, dy = sy.values[i] - my;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  if (!(sxx > 0.0) || !(syy > 0.0) || !std::isfinite(sxx) || !std::isfinite(syy)) return false;
  const double b1 = sxy / sxx, b0 = my - b1 * mx;
  double sse = 0.0;
  for (std::size_t i = 0; i < sx.size(); ++i) {
    const double r = sy.values[i] - (b0 + b1 * sx.values[i]);
    sse += r * r;
  }
  return sse <= 1e-20 * syy;
}

// The explanation of a division by zero in a function of the table above,
// without the function's name; empty when its data does not explain it.
std::string division_cause(const Row& row, const Args& args, Divides divides) {
  const std::vector<std::string> named = named_parameters(row.signature);
  auto at = [&](const char* name) -> py::handle {
    for (std::size_t i = 0; i < named.size() && i < args.size(); ++i)
      if (named[i] == name) return args[i];
    return py::handle();
  };
  if (divides == Divides::groups) {
    const char* star = std::strchr(row.signature, '*');
    const std::string star_name = star ? std::string(star + 1) : std::string("A");
    py::tuple A = args.star();
    std::vector<Py_ssize_t> sizes;
    for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(A.ptr()); ++j)
      sizes.push_back(length_or_none(PyTuple_GET_ITEM(A.ptr(), j)));
    std::string fault = groups_fault(row, sizes, star_name.c_str());
    if (!fault.empty()) return fault;
    for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(A.ptr()); ++j) {
      Py_ssize_t n;
      std::string v;
      if (!no_spread(PyTuple_GET_ITEM(A.ptr(), j), n, v)) return std::string();
    }
    return std::string(kNoVariationWithin) + kSpreadOfZero;
  }
  if (divides == Divides::blocks || divides == Divides::two_way) {
    py::handle A = at("A"), B = at("B");
    if (!A || !B) return std::string();
    const Py_ssize_t k = length_or_none(A), b = length_or_none(B);
    if (k < 0 || b < 0) return std::string();
    if (divides == Divides::two_way) {
      if (k > 0 || b > 0) return std::string();
      return "A and B are empty: no groups were given (A holds one list per level of factor "
             "1, B one frame per level of factor 2)";
    }
    const std::string needs = "the design needs at least two treatments and two blocks (A "
                              "holds one list per treatment, B one list per block)";
    if (k == 0 && b == 0) return "A and B are empty: no groups were given, and " + needs;
    if (k >= 2 && b >= 2) return std::string();
    return "A holds " + std::to_string(k) + " treatment" + (k == 1 ? "" : "s") + " and B " +
           std::to_string(b) + " block" + (b == 1 ? "" : "s") + ": " + needs;
  }
  if (divides == Divides::pooled) {
    // a, nx, x, ny, y: the counts are whole numbers within their samples here
    double nx, x, ny, y;
    if (args.size() < 5 || !real_number(args[1], nx) || !real_number(args[2], x) ||
        !real_number(args[3], ny) || !real_number(args[4], y))
      return std::string();
    const std::string shown_x = repr_of(args[2]);
    const std::string shown_y = repr_of(args[4]);
    const char* zero_se = " and the statistic divides by a standard error of 0";
    if (x + y == 0.0)
      return "x = " + shown_x + " and y = " + shown_y +
             ": no success in either sample, so the pooled proportion (x + y) / (nx + ny) is 0" +
             zero_se;
    if (x == nx && y == ny)
      return "x = nx = " + shown_x + " and y = ny = " + shown_y +
             ": every trial is a success in both samples, so the pooled proportion (x + y) / "
             "(nx + ny) is 1" + zero_se;
    return std::string();
  }
  // The samples among the named parameters: an empty one first.
  std::vector<Named> samples;
  for (std::size_t i = 0; i < named.size() && i < args.size(); ++i)
    if (is_sample(args[i]))
      samples.push_back(Named{named[i], py::reinterpret_borrow<py::object>(args[i])});
  std::vector<std::string> empty;
  for (const Named& s : samples)
    if (length_or_none(s.value) == 0) empty.push_back(s.name);
  if (!empty.empty())
    return names_text(empty) + (empty.size() == 1 ? " is" : " are") +
           " empty: there are no values to compute the statistic from";
  switch (divides) {
    case Divides::weights: {
      py::handle y = at("y");
      if (!y) return std::string();
      // the total as the body formed it: ints and floats mixed ([0, 0.0])
      // are read by Python's own sum
      Sample s;
      py::object sum = read_sample(y, s) ? sample_sum(s) : py_sum(y);
      double total;
      if (!real_number(sum, total) || total != 0.0) return std::string();
      return "y adds up to 0: the frequencies are divided by their total";
    }
    case Divides::spread: {
      std::string found;
      bool one_value_only = true;
      for (const Named& s : samples) {
        Py_ssize_t n;
        std::string v;
        if (!no_spread(s.value, n, v)) continue;
        found += (found.empty() ? "" : ", and ") + spread_text(s.name, n, v);
        one_value_only = one_value_only && n == 1;
      }
      if (found.empty()) return found;
      return found + (one_value_only ? ": the statistic needs two values or more"
                                     : kSpreadOfZero);
    }
    case Divides::line: {
      py::handle x = at("x"), y = at("y");
      if (!x || !y) return std::string();
      Py_ssize_t n;
      std::string v;
      if (no_spread(x, n, v)) return spread_text("x", n, v) + kSpreadOfZero;
      if (length_or_none(x) == 2 && length_or_none(y) == 2)
        return "x and y hold two points: a line through two points leaves no error degrees "
               "of freedom (len(x) - 2 = 0)";
      if (perfect_fit(x, y))
        return "every point lies on the fitted line (all residuals are 0): a perfect fit "
               "leaves no residual spread, and the statistic divides by it";
      return std::string();
    }
    default: return std::string();
  }
}

// Where a family takes one sample and where one number, by position.
struct Place {
  std::size_t position;
  const char* name;
  bool sample;
};

struct Places {
  const Place* first;
  std::size_t count;
};

template <std::size_t N>
constexpr Places places(const Place (&p)[N]) {
  return {p, N};
}

constexpr Place kOneSample[] = {{1, "x", true}, {2, "m", false}};
constexpr Place kTwoSamples[] = {{1, "x", true}, {2, "y", true}};
constexpr Place kSlopeInterval[] = {{1, "x", true}, {2, "y", true}, {3, "x0", false}};
constexpr Place kPaired[] = {{1, "x1", true}, {2, "x2", true}};
constexpr Place kChiVariance[] = {{1, "x", true}, {2, "v", false}};
constexpr Place kIntervalT[] = {{0, "x", true}};
constexpr Place kMultipleF[] = {{1, "x_list", true}, {2, "y", true}};
constexpr Place kMultipleT[] = {{1, "j", false}, {2, "x_list", true}, {3, "y", true}};
constexpr Place kZOne[] = {{1, "x", true}, {2, "m", false}, {3, "s", false}};
constexpr Place kZTwo[] = {{1, "x", true}, {2, "y", true}, {3, "xs", false}, {4, "ys", false}};
constexpr Place kIntervalZ[] = {{0, "s", false}, {1, "x", true}};
constexpr Place kFit[] = {{0, "x", true}, {1, "y", true}};
constexpr Place kFitMultiple[] = {{0, "x_list", true}, {1, "y", true}};

Places places_of(Kind kind) {
  switch (kind) {
    case Kind::t_one: return places(kOneSample);
    case Kind::t_pooled: case Kind::t_welch: case Kind::f_variance:
    case Kind::slope_t: case Kind::slope_f:
      return places(kTwoSamples);
    case Kind::slope_interval: return places(kSlopeInterval);
    case Kind::t_paired: return places(kPaired);
    case Kind::chi_variance: return places(kChiVariance);
    case Kind::interval_t: return places(kIntervalT);
    case Kind::multiple_f: return places(kMultipleF);
    case Kind::multiple_t: return places(kMultipleT);
    case Kind::z_one: return places(kZOne);
    case Kind::z_two: return places(kZTwo);
    case Kind::interval_z: return places(kIntervalZ);
    case Kind::fit: return places(kFit);
    case Kind::fit_multiple: return places(kFitMultiple);
    default: return {nullptr, 0};
  }
}

// The kinds of the arguments: numbers where numbers go, samples where
// samples go, the groups one sample each.
void argument_kinds(const Row& row, const Args& args, Kind kind) {
  const Places p = places_of(kind);
  for (std::size_t i = 0; i < p.count; ++i) {
    const Place& place = p.first[i];
    if (place.sample)
      require_sample(row, place.name, args[place.position]);
    else
      require_number(row, place.name, args[place.position]);
  }
  switch (kind) {
    case Kind::f_groups: case Kind::groups: case Kind::group_ranges: case Kind::group_intervals:
      check_groups(row, args.star(), "A");
      break;
    case Kind::tukey: check_groups(row, args.star(), "x"); break;
    case Kind::contingency: refuse_container(row, "x", args[0]); break;
    case Kind::vif: vif(row, args); break;
    default: break;
  }
}

}  // namespace

long long chi_table_last_row() {
  std::optional<Labels> t = fixed_table(chi_csv);
  if (!t || t->rows.empty()) return -1;
  return t->rows.back();
}

void require_chi_square_row(const char* function, long long dof, const std::string& source) {
  std::optional<Labels> t = fixed_table(chi_csv);
  if (!t || t->rows.empty() || dof <= t->rows.back()) return;
  static const std::string no_p_form;
  const Caller c{function, py::handle(), "a", no_p_form};
  require_row(c, *t, "chi-square", dof, source);
}

void require_level_table(const char* function, const char* file_template, const char* what,
                         py::handle level) {
  static const std::string none;
  if (!is_real_number(level)) return;
  level_table(Caller{function, level, "the level typed", none}, file_template, what, level, "");
}

namespace {

// Pearson's r divides by the roots of both samples' sums of squared
// deviations about their means, and every sample is paired with every other:
// with the module's own Mean and math.sqrt, a sample whose sum comes out 0
// (the same sum, replayed on its values) makes the call divide by zero, so
// it is refused before the names are asked for.
void correlation_spread(const Row& row, const Args& args) {
  py::tuple X = args.star();
  const Py_ssize_t k = PyTuple_GET_SIZE(X.ptr());
  if (k < 2 || !own_functions({"Mean"}) || !own_math_sqrt()) return;
  std::string found;
  for (Py_ssize_t j = 0; j < k; ++j) {
    py::object x = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(X.ptr(), j));
    // An empty sample: Corcoeff_Test says that its test needs three values.
    if (length_or_none(x) == 0) {
      if (std::strcmp(row.name, "PearsonCor") == 0)
        found += (found.empty() ? "" : ", and ") + ("X[" + std::to_string(j) + "] is empty");
      continue;
    }
    Sample s;
    double sum = 0.0;
    if (!read_sample(x, s) || !squared_deviations_about(s, sample_mean(s), sum) || sum != 0.0)
      continue;
    Py_ssize_t n;
    std::string v;
    if (!no_spread(x, n, v)) continue;
    found += (found.empty() ? "" : ", and ") + spread_text("X[" + std::to_string(j) + "]", n, v);
  }
  if (found.empty()) return;
  refuse(PyExc_ZeroDivisionError,
         function_prefix(row) + found +
             ": the statistic divides by a spread of 0, so it cannot be computed");
}

}  // namespace

void require_argument_kinds(const Row& row, const Args& args) {
  const Plan* plan = plan_of(row);
  if (!plan) return;
  require_level_number(row, args, *plan);
  if (plan->kind) argument_kinds(row, args, *plan->kind);
}

void require_preconditions(const Row& row, const Args& args) {
  const Plan* plan = plan_of(row);
  if (!plan || !plan->kind) return;
  const std::optional<Kind> kind = plan->kind;
  Caller caller{row.name, plan->has_level ? args[plan->level_position] : py::handle(),
                plan->level_name, plan->p_form};
  switch (*kind) {
    case Kind::t_one: case Kind::t_pooled: case Kind::t_welch: case Kind::t_paired:
      t_family(row, args, *kind, caller);
      break;
    case Kind::chi_variance: chi_variance(row, args, caller); break;
    case Kind::f_variance: f_variance(row, args, caller); break;
    case Kind::f_groups: case Kind::tukey: group_tests(row, args, *kind, &caller); break;
    case Kind::groups: break;
    case Kind::group_ranges: case Kind::group_intervals: {
      // the tables of every level, read once for both checks
      const std::vector<Labels> tables = console_studentized_range_tables();
      console_studentized_range_column(row, args, tables);
      if (*kind == Kind::group_intervals) interval_groups(row, args);
      console_studentized_range_row(row, args, tables);
      break;
    }
    case Kind::interval_t: interval_t(args, caller); break;
    case Kind::slope_t: case Kind::slope_f: case Kind::slope_interval:
      slope(row, args, *kind, caller);
      break;
    case Kind::multiple_f: case Kind::multiple_t: multiple(row, args, *kind, caller); break;
    case Kind::two_way: case Kind::blocks: two_way_or_blocks(row, args, *kind, caller); break;
    case Kind::finite: finite_population(row, args); break;
    case Kind::correlation: correlation_spread(row, args); break;
    case Kind::contingency:  // its shape is read with its counts, by the body
    case Kind::vif: case Kind::z_one: case Kind::z_two:
    case Kind::interval_z: case Kind::fit: case Kind::fit_multiple:
      break;
  }
}

void explain_zero_division(const Row& row, const Args& args) {
  const Plan* plan = plan_of(row);
  const Kind* kind = plan && plan->kind ? &*plan->kind : nullptr;
  const Division* division = division_of(row);
  if (!kind && !division) return;
  // The body's exception, held aside while the data is looked at. One that
  // the function raised with its own explanation is left as it is.
  py::object raised = py::reinterpret_steal<py::object>(PyErr_GetRaisedException());
  PyObject* text = PyObject_Str(raised.ptr());
  if (!text) clear_ordinary_error();
  py::object held_text = py::reinterpret_steal<py::object>(text);
  const std::string prefix = function_prefix(row);
  if (text && PyUnicode_Check(text)) {
    py::object start = steal(PyUnicode_FromStringAndSize(prefix.data(),
                                                         static_cast<Py_ssize_t>(prefix.size())));
    if (PyUnicode_Tailmatch(text, start.ptr(), 0, PY_SSIZE_T_MAX, -1) == 1) {
      PyErr_SetRaisedException(raised.release().ptr());
      return;
    }
  }
  std::string found;
  bool spread = true;  // the cause is data without spread
  std::string cause;   // the whole explanation, from the table of divisions
  try {
    double v;
    if (!kind) {
      // the table of divisions alone
    } else if (*kind == Kind::chi_variance && real_number(decimal_as_float(args[2]), v) &&
               v == 0.0) {
      found = "v = 0 is no variance: the statistic divides by the hypothesised variance, "
              "which is greater than 0";
      spread = false;
    } else if (*kind == Kind::t_paired) {
      std::vector<double> a, b;
      if (plain_values(args[1], a) && plain_values(args[2], b) && a.size() == b.size() &&
          a.size() >= 2) {
        bool same = true;
        for (std::size_t i = 1; i < a.size() && same; ++i) same = a[i] - b[i] == a[0] - b[0];
        if (same)
          found = "the differences x1 - x2 have no spread (all " + std::to_string(a.size()) +
                  " are " + text_of(py_float(a[0] - b[0])) + ")";
      }
    } else if (*kind == Kind::f_groups || *kind == Kind::tukey) {
      py::tuple A = args.star();
      bool all = PyTuple_GET_SIZE(A.ptr()) > 0;
      for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(A.ptr()) && all; ++j) {
        Py_ssize_t n;
        std::string v;
        all = no_spread(PyTuple_GET_ITEM(A.ptr(), j), n, v);
      }
      if (all) found = kNoVariationWithin;
    } else {
      for (const Named& s : samples_of(row, args, *kind)) {
        Py_ssize_t n;
        std::string v;
        if (!no_spread(s.value, n, v)) continue;
        found += (found.empty() ? "" : ", and ") + spread_text(s.name, n, v);
      }
    }
    if (found.empty() && division) cause = division_cause(row, args, division->divides);
  } catch (py::error_already_set& e) {
    // A Ctrl-C or a lack of memory meanwhile is what the caller gets.
    if (!e.matches(PyExc_Exception) || e.matches(PyExc_MemoryError)) throw;
    found.clear();
    cause.clear();
  }
  if (found.empty() && cause.empty()) {
    PyErr_SetRaisedException(raised.release().ptr());
    return;
  }
  std::string message = function_prefix(row) +
                        (found.empty() ? cause : found + (spread ? kSpreadOfZero : ""));
  PyErr_SetString(PyExc_ZeroDivisionError, message.c_str());
}

}  // namespace pel
