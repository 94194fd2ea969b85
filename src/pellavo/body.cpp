// The module body of Quenlor.Pellavo, run from top to bottom when the module
// loads: the imports, then every family's functions and the module-level
// statements between them, in binding order.
#include "families.hpp"
#include "function.hpp"

namespace pel {

namespace {

// --- module-level statements --------------------------------------------------

void import_math() { bind_global("math", import_module("math")); }
void import_numpy() { bind_global("np", import_module("numpy")); }
void import_scipy_integrate() { bind_global("spi", import_from("scipy", "integrate")); }
void import_sympy() { bind_global("sp", import_module("sympy")); }
void import_pandas() { bind_global("pd", import_module("pandas")); }
void import_pyplot() {
  import_module("matplotlib.pyplot");
  py::object modules = py::module_::import("sys").attr("modules");
  bind_global("plt", modules["matplotlib.pyplot"]);
}
void import_inv() { bind_global("inv", import_from("numpy.linalg", "inv")); }
void import_seaborn() { bind_global("sns", import_module("seaborn")); }
// setuptools releases after the one we test with warn that pkg_resources is
// deprecated the first time it is imported; the module uses one function of
// it, so that notice is not shown on our import.
void import_pkg_resources() {
  py::object module = with_warnings_ignored(
      {"pkg_resources is deprecated", "Deprecated call to `pkg_resources.declare_namespace"},
      [] { return import_module("pkg_resources"); });
  bind_global("pkg_resources", module);
}
void import_random() { bind_global("random", import_module("random")); }

void make_integration_symbol() {
  py::object symbol = PEL_GLOBAL_ATTR("sp", "Symbol")("x");
  set_integration_symbol(symbol);
  bind_global("x", symbol);
}

void bind_test_dict() { bind_global("__test__", py::dict()); }

}  // namespace

// The module body in binding order. Families add their rows at their place.
const Rows& module_body() {
  static const Rows rows = [] {
    Rows all;
    auto add = [&all](const Rows& part) { all.insert(all.end(), part.begin(), part.end()); };
    add({
        statement("import math", import_math),
        statement("import numpy as np", import_numpy),
        statement("from scipy import integrate as spi", import_scipy_integrate),
        statement("import sympy as sp", import_sympy),
        statement("import pandas as pd", import_pandas),
        statement("import matplotlib.pyplot as plt", import_pyplot),
        statement("from numpy.linalg import inv", import_inv),
        statement("import seaborn as sns", import_seaborn),
        statement("import pkg_resources", import_pkg_resources),
    });
    add(moments_rows());
    add(descriptive_rows());
    add(probability_rows());
    add({statement("x = sp.Symbol('x')", make_integration_symbol)});
    add(continuous_rows());
    add(sampling_rows());
    add({statement("import random", import_random)});
    add(consistency_rows());
    add(intervals_rows());
    add(z_tests_rows());
    add(t_test_rows());
    add(proportion_test_rows());
    add(variance_test_rows());
    add(goodness_of_fit_rows());
    add(age_grouping_rows());
    add(contingency_rows());
    add(anova_oneway_rows());
    add(anova_twoway_rows());
    add(blocks_rows());
    add(simple_regression_rows());
    add(multiple_regression_rows());
    add(regression_diagnostics_rows());
    // The last functions of the body: dummy coding, correlation, exploratory
    // analysis and polynomial regression.
    add(dummy_coding_rows());
    add(correlation_rows());
    add(exploratory_rows());
    add(polynomial_regression_rows());
    add({statement("__test__ = {}", bind_test_dict)});
    return all;
  }();
  return rows;
}

}  // namespace pel
