// Missing values in the data of the functions that test, estimate, fit,
// correlate or order: a NaN there turns a statistic into nan, which then
// "fails to reject", and sorts anywhere in an order statistic. Those
// functions refuse such data with a ValueError before their body runs, so
// before anything is printed, prompted for or drawn. The arithmetic building
// blocks (Mean, Var, Std, the moments, the sums of squares) are not in the
// table and give nan as Python's arithmetic does; so are the residual checks
// (`normality_test` says that residuals holding a NaN are not normal, and the
// order plot draws what it is given).
//
// The table below names, per function, the parameters that hold data, in one
// of three shapes: a sample (`x`), a sequence of samples (`x_list[]`, the
// groups `A[]` and `B[]` of the two-way and block designs, the rows of a
// contingency table) or the samples given as the extra positional arguments
// (`*A`). An entry whose name ends in `*` covers every function whose name
// starts with what comes before it.
#include "missing_values.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace pel {

namespace {

struct Entry {
  const char* name;    // a function name, or a prefix followed by '*'
  const char* params;  // the data parameters, separated by blanks
};

constexpr Entry kEntries[] = {
    // order statistics
    {"Median", "x"}, {"Q1", "x"}, {"Q2", "x"}, {"Q3", "x"}, {"Q4", "x"}, {"P_per", "x"},
    // intervals and Z tests
    {"con_interval_z", "x"}, {"con_interval_t", "x"},
    {"Z1_*", "x"}, {"Z2_*", "x y"},
    // t and paired tests
    {"T1_*", "x"}, {"T2_*", "x y"}, {"Paired_*", "x1 x2"},
    // variance tests
    {"ChiVar_*", "x"}, {"FVar2_*", "x y"},
    // goodness of fit and contingency tables
    {"Po1_Ts", "x y"}, {"Po1_Ts2", "x y"}, {"Z1_fit_Ts", "x"},
    {"classify_age", "x"}, {"classify_age2", "x"},
    {"chi_ind_Ts", "x[]"}, {"bi_equal_Ht", "x[]"},
    // one-way analysis of variance
    {"AOVtbl", "*A"}, {"FAOV*", "*A"}, {"Ow_AOV*", "*A"},
    {"q", "*A"}, {"q_ci", "*A"}, {"Tukey", "*x"},
    // two-way analysis of variance and randomized blocks
    {"AOVtbl2", "A[] B[]"}, {"Tw_AOV", "A[] B[]"},
    {"BAOVtbl", "A[] B[]"}, {"B_AOV", "A[] B[]"},
    {"Fsttrd_test*", "A[] B[]"}, {"Fsttb_test*", "A[] B[]"},
    // simple regression
    {"est_sl_Reg_equation", "x y"}, {"residuals", "x y"}, {"plot_residuals", "x y"},
    {"Y_SST", "y"}, {"Y_MST", "y"}, {"Y_SSR", "x y"}, {"Y_MSR", "x y"},
    {"Y_SSE", "x y"}, {"Y_MSE", "x y"}, {"simple_linear_F", "x y"},
    {"simple_linear_AOVtbl", "x y"}, {"Beta_T_*", "x y"}, {"Beta_F_*", "x y"},
    {"CodeR2", "x y"}, {"E_con_interval", "x y"}, {"E_pre_interval", "x y"},
    {"residuals_i", "x y"},
    // multiple regression and dummy coding
    {"est_mul_Reg_equation", "x_list[] y"}, {"Y_i_SST", "y"},
    {"Y_i_SSR", "x_list[] y"}, {"Y_i_MSR", "x_list[] y"}, {"Y_i_SSE", "x_list[] y"},
    {"Y_i_MSE", "x_list[] y"}, {"multiple_linear_F", "x_list[] y"},
    {"multiple_linear_AOVtbl", "x_list[] y"}, {"iCodeR2", "x_list[] y"},
    {"cal_residuals", "x_list[] y"}, {"Beta_i_F_*", "x_list[] y"},
    {"Beta_j_T_*", "x_list[] y"}, {"m_plot_residuals", "x_list[] y"},
    {"calculate_vif", "df"},
    {"dummy_sel", "x_list[] y"}, {"dummy_sel0", "x_list[] y"}, {"dummy_sel1", "x_list[] y"},
    {"dummy_multiple_linear_AOVtbl", "x_list[] y"},
    // correlation and polynomial regression
    {"PearsonCor", "*X"}, {"Corcoeff_Test", "*X"},
    {"nonlinear_Reg_equation", "x y"}, {"nonlinear_Reg_model", "x y"},
};

enum class Shape { sample, samples, star };

struct DataParam {
  Shape shape;
  std::size_t index;  // the parameter's place among the named ones (not for star)
  std::string name;
};
using Plan = std::vector<DataParam>;

// The entry for a function name: its own, else the longest prefix entry.
const Entry* find_entry(const char* name) {
  const Entry* best = nullptr;
  std::size_t best_length = 0;
  for (const Entry& e : kEntries) {
    std::size_t n = std::strlen(e.name);
    if (n > 0 && e.name[n - 1] == '*') {
      if (std::strncmp(name, e.name, n - 1) == 0 && n - 1 > best_length) {
        best = &e;
        best_length = n - 1;
      }
    } else if (std::strcmp(name, e.name) == 0) {
      return &e;
    }
  }
  return best;
}

std::vector<std::string> words(const char* text, char separator) {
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

// The plan of a row: its entry's parameters placed in its signature.
Plan make_plan(const Row& row) {
  Plan plan;
  const Entry* entry = find_entry(row.name);
  if (!entry) return plan;
  // The named parameters and the star parameter of the signature. A default
  // holding a comma is not met among the functions of the table.
  std::vector<std::string> named;
  std::string star_name;
  for (std::string p : words(row.signature, ',')) {
    std::size_t eq = p.find('=');
    if (eq != std::string::npos) p = p.substr(0, p.find_last_not_of(' ', eq - 1) + 1);
    if (!p.empty() && p[0] == '*')
      star_name = p.substr(p.find_first_not_of(" *"));
    else
      named.push_back(p);
  }
  for (std::string word : words(entry->params, ' ')) {
    DataParam param{Shape::sample, 0, word};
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
    plan.push_back(param);
  }
  return plan;
}

const Plan& plan_of(const Row& row) {
  // Filled under the interpreter lock, one plan per row, never freed.
  static auto* plans = new std::unordered_map<const Row*, Plan>();
  auto found = plans->find(&row);
  if (found != plans->end()) return found->second;
  return plans->emplace(&row, make_plan(row)).first->second;
}

// --- finding the first NaN -----------------------------------------------------------

// Where a NaN was found in one sample: its position, the label of that
// position in a pandas Series (when it is not the position itself), and the
// column of a DataFrame it lies in.
struct Found {
  Py_ssize_t position = -1;
  py::object label;
  py::object column;
};

// A module already imported, or an empty object: a value of its types can
// exist only once it is.
py::object loaded(PyObject* name) {
  PyObject* m = PyImport_GetModule(name);
  if (!m) {
    if (PyErr_Occurred()) rethrow();
    return py::object();
  }
  return py::reinterpret_steal<py::object>(m);
}

bool instance_of(py::handle value, const py::object& module, PyObject* type_name) {
  if (!module) return false;
  py::object type = module.attr(py::handle(type_name));
  int r = PyObject_IsInstance(value.ptr(), type.ptr());
  if (r < 0) rethrow();
  return r == 1;
}

// What the scan of one sample needs of numpy and pandas.
struct Modules {
  py::object numpy = loaded(PEL_ID("numpy"));
  py::object pandas = loaded(PEL_ID("pandas"));
  PyTypeObject* floating = nullptr;  // numpy.floating: float16, float32, longdouble, ...
  Modules() {
    if (numpy) {
      py::object t = numpy.attr(PEL_ID("floating"));
      if (PyType_Check(t.ptr())) floating = reinterpret_cast<PyTypeObject*>(t.ptr());
    }
  }
};

// A float NaN: a Python float (np.float64 among them) or a numpy floating
// scalar of another width.
bool is_nan(PyObject* v, const Modules& m) {
  if (PyFloat_Check(v)) return std::isnan(PyFloat_AS_DOUBLE(v));
  if (PyLong_Check(v) || !m.floating || !PyObject_TypeCheck(v, m.floating)) return false;
  double d = PyFloat_AsDouble(v);
  if (d == -1.0 && PyErr_Occurred()) rethrow();
  return std::isnan(d);
}

// The first NaN among the items of a list or tuple.
Py_ssize_t first_nan_item(PyObject* seq, const Modules& m) {
  const bool is_list = PyList_Check(seq);
  for (Py_ssize_t i = 0;; ++i) {
    Py_ssize_t n = is_list ? PyList_GET_SIZE(seq) : PyTuple_GET_SIZE(seq);
    if (i >= n) return -1;
    PyObject* v = is_list ? PyList_GET_ITEM(seq, i) : PyTuple_GET_ITEM(seq, i);
    if (PyFloat_CheckExact(v)) {
      if (std::isnan(PyFloat_AS_DOUBLE(v))) return i;
      continue;
    }
    py::object held = py::reinterpret_borrow<py::object>(v);
    if (is_nan(held.ptr(), m)) return i;
  }
}

// The first NaN of a one-dimensional numpy array, -1 when there is none. A
// float array is searched by numpy in one pass; an object array item by item.
Py_ssize_t first_nan_in_array(py::handle array, const Modules& m) {
  if (py::cast<long>(array.attr(PEL_ID("ndim"))) != 1) return -1;
  std::string kind = py::cast<std::string>(array.attr(PEL_ID("dtype")).attr(PEL_ID("kind")));
  if (kind == "f") {
    py::object mask = m.numpy.attr(PEL_ID("isnan"))(array);
    py::object at = mask.attr(PEL_ID("argmax"))();
    Py_ssize_t k = py::cast<Py_ssize_t>(at);
    return truth(subscript(mask, at)) ? k : -1;
  }
  if (kind != "O") return -1;
  py::object items = array.attr(PEL_ID("tolist"))();
  return first_nan_item(items.ptr(), m);
}

bool find_in_sample(py::handle data, const Modules& m, Found& found);

// A Series is read by position, as its values.
bool find_in_series(py::handle series, const Modules& m, Found& found) {
  py::object values = series.attr(PEL_ID("to_numpy"))();
  Py_ssize_t k = first_nan_in_array(values, m);
  if (k < 0) return false;
  found.position = k;
  py::object index = series.attr(PEL_ID("index"));
  py::object label = item(index, k);
  // A numpy scalar label shown as the Python value it holds (4, not np.int64(4)).
  if (instance_of(label, m.numpy, PEL_ID("generic"))) label = label.attr(PEL_ID("item"))();
  if (!(PyLong_Check(label.ptr()) && compare_bool(label, py_int(k), Py_EQ))) found.label = label;
  return true;
}

// A DataFrame column by column, in the order of its columns.
bool find_in_frame(py::handle frame, const Modules& m, Found& found) {
  py::object columns = frame.attr(PEL_ID("columns"));
  py::object iloc = frame.attr(PEL_ID("iloc"));
  Py_ssize_t n = py_len(columns);
  for (Py_ssize_t c = 0; c < n; ++c) {
    py::object all_rows = steal(PySlice_New(nullptr, nullptr, nullptr));
    py::object column = item2(iloc, all_rows, py_int(c));
    if (find_in_series(column, m, found)) {
      found.column = item(columns, c);
      return true;
    }
  }
  return false;
}

// A sample read as its values: a list or tuple, a numpy array, a pandas
// Series or DataFrame, or another sequence that can be read again (range,
// array.array, ...). Iterators are left alone: reading one would use it up.
bool find_in_sample(py::handle data, const Modules& m, Found& found) {
  PyObject* d = data.ptr();
  if (PyList_Check(d) || PyTuple_Check(d)) {
    found.position = first_nan_item(d, m);
    return found.position >= 0;
  }
  if (PyFloat_Check(d) || PyLong_Check(d) || PyUnicode_Check(d) || PyBytes_Check(d) ||
      PyIter_Check(d))
    return false;
  if (instance_of(data, m.numpy, PEL_ID("ndarray"))) {
    found.position = first_nan_in_array(data, m);
    return found.position >= 0;
  }
  if (instance_of(data, m.pandas, PEL_ID("Series"))) return find_in_series(data, m, found);
  if (instance_of(data, m.pandas, PEL_ID("DataFrame"))) return find_in_frame(data, m, found);
  if (!PySequence_Check(d)) return false;
  // A sequence that cannot be read whole is left to the body, whose own
  // reading then fails as it would.
  PyObject* copy = PySequence_List(d);
  if (!copy) {
    if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
      rethrow();
    PyErr_Clear();
    return false;
  }
  py::object items = py::reinterpret_steal<py::object>(copy);
  found.position = first_nan_item(items.ptr(), m);
  return found.position >= 0;
}

// The samples of a sequence of samples, as a list; empty for what is not one.
py::object samples_of(py::handle data, const Modules& m) {
  PyObject* d = data.ptr();
  if (PyList_Check(d) || PyTuple_Check(d)) return py::reinterpret_borrow<py::object>(data);
  if (PyUnicode_Check(d) || PyBytes_Check(d) || PyIter_Check(d) || !PySequence_Check(d) ||
      instance_of(data, m.pandas, PEL_ID("DataFrame")))
    return py::list();
  return steal(PySequence_List(d));
}

[[noreturn]] void refuse(const std::string& where, const Found& found) {
  py::str column("");
  if (found.column) column = py::str("[{!r}]").format(found.column);
  py::str label("");
  if (found.label) label = py::str("; index label {!r}").format(found.label);
  PyErr_Format(PyExc_ValueError,
               "%s%U has a missing value (NaN) at position %zd (counting from 0%U): drop or "
               "fill the missing values first, for example with missing_value",
               where.c_str(), column.ptr(), found.position, label.ptr());
  rethrow();
}

// Each sample of a sequence, named `name[j]`, or `sample j+1 (name[j])` for
// the extra positional arguments.
void check_samples(py::handle samples, const std::string& name, bool star, const Modules& m) {
  py::object list = samples_of(samples, m);
  for (Py_ssize_t j = 0;; ++j) {
    Py_ssize_t n = PyList_Check(list.ptr()) ? PyList_GET_SIZE(list.ptr())
                                            : PyTuple_GET_SIZE(list.ptr());
    if (j >= n) return;
    py::object sample = item(list, j);
    Found found;
    if (!find_in_sample(sample, m, found)) continue;
    std::string where = name;
    where += "[";
    where += std::to_string(j);
    where += "]";
    if (star) {
      std::string numbered = "sample ";
      numbered += std::to_string(j + 1);
      where = numbered + " (" + where + ")";
    }
    refuse(where, found);
  }
}

}  // namespace

void refuse_missing_values(const Row& row, const Args& args) {
  const Plan& plan = plan_of(row);
  if (plan.empty()) return;
  Modules m;
  for (const DataParam& p : plan) {
    if (p.shape == Shape::star) {
      check_samples(args.star(), p.name, true, m);
    } else if (p.shape == Shape::samples) {
      check_samples(args[p.index], p.name, false, m);
    } else {
      Found found;
      if (find_in_sample(args[p.index], m, found)) refuse(p.name, found);
    }
  }
}

}  // namespace pel
