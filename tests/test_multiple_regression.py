"""Multiple regression: the normal-equation fit and its equation, the sums of
squares and table, the F and t tests, R² and residuals, residual plots,
variance inflation factors and pairwise scatter plots."""
import itertools
import math
import re
import warnings
from fractions import Fraction
from pathlib import Path

import matplotlib.colors as mcolors
import matplotlib.pyplot as plt
import numpy as np
import pandas as pd
import pytest
import statsmodels.api as sm
from statsmodels.stats.outliers_influence import variance_inflation_factor

import nist
from reports import REJECT, RETAIN, check_golden, fields, read_golden, run

NIST = nist.ROOT / "linregress"
X1 = [[1, 2, 3, 4]]
Y1 = [2, 4, 5, 9]  # beta (-0.5, 2.2); SST 26, SSR 24.2, SSE 1.8 by hand


def ols(x_list, y):
    X = sm.add_constant(np.column_stack(x_list).astype(float), has_constant="add")
    return sm.OLS(np.asarray(y, dtype=float), X).fit()


def random_data(k, n=30, seed=0):
    """k predictors, a response with a linear signal and noise."""
    rng = np.random.default_rng(seed + k)
    x_list = [[float(v) for v in rng.normal(10 * (j + 1), 3, n)] for j in range(k)]
    slopes = rng.normal(0, 1, k)
    y = [float(3 + sum(slopes[j] * x_list[j][i] for j in range(k)) + rng.normal(0, 2))
         for i in range(n)]
    return x_list, y


# --- golden reports -------------------------------------------------------------------
# tests/golden/multiple_regression.txt: written from statsmodels OLS and the F
# and t tables by tests/golden/make_multiple_regression.py.


@pytest.mark.parametrize("call, report, result", read_golden("multiple_regression.txt"))
def test_golden_report(pv, capsys, call, report, result):
    check_golden(pv, capsys, call, report, result)


# --- the fit and its statistics against statsmodels --------------------------------------


@pytest.mark.parametrize("k", range(1, 7))
def test_fit_and_sums_match_statsmodels(pv, capsys, k):
    x_list, y = random_data(k)
    fit = ols(x_list, y)
    n = len(y)
    np.testing.assert_allclose(pv.est_mul_Reg_equation(x_list, y), fit.params, rtol=1e-9)
    assert pv.Y_i_SST(y) == pytest.approx(fit.centered_tss, rel=1e-12)
    assert pv.Y_i_SSR(x_list, y) == pytest.approx(fit.ess, rel=1e-9)
    assert pv.Y_i_SSE(x_list, y) == pytest.approx(fit.ssr, rel=1e-9)
    assert pv.Y_i_MSR(x_list, y) == pytest.approx(fit.ess / k, rel=1e-9)
    assert pv.Y_i_MSE(x_list, y) == pytest.approx(fit.ssr / (n - k - 1), rel=1e-9)
    assert pv.multiple_linear_F(x_list, y) == pytest.approx(fit.fvalue, rel=1e-9)
    assert pv.iCodeR2(x_list, y) == pytest.approx(fit.rsquared, rel=1e-9)
    np.testing.assert_allclose(pv.cal_residuals(x_list, y), fit.resid, rtol=1e-8, atol=1e-9)
    capsys.readouterr()


@pytest.mark.parametrize("k", range(1, 7))
def test_tests_match_statsmodels(pv, capsys, k):
    x_list, y = random_data(k, seed=100)
    fit = ols(x_list, y)
    out, _ = run(capsys, pv, "Beta_i_F_Rp", 0.05, x_list, y)
    f = fields(out)
    assert float(f["검정통계량"]) == pytest.approx(fit.fvalue, rel=1e-5)
    assert float(f["p값"]) == pytest.approx(fit.f_pvalue, rel=1e-5, abs=1e-300)
    for j in range(k + 1):
        out, verdict = run(capsys, pv, "Beta_j_T_Tsp", 0.05, j, x_list, y)
        f = fields(out)
        assert float(f["검정통계량"]) == pytest.approx(fit.tvalues[j], rel=1e-5)
        assert float(f["p값"]) == pytest.approx(fit.pvalues[j], rel=1e-5, abs=1e-300)
        assert verdict == (REJECT if fit.pvalues[j] < 0.05 else RETAIN)


def test_p_values_stay_exact_for_many_degrees_of_freedom(pv, capsys):
    # 400 responses: 397 error degrees of freedom for the t test, 398 - 2 = 396
    # for F; the densities' coefficients would overflow there.
    x_list, y = random_data(2, n=400, seed=7)
    fit = ols(x_list, y)
    out, _ = run(capsys, pv, "Beta_j_T_Tsp", 0.05, 2, x_list, y)
    assert float(fields(out)["p값"]) == pytest.approx(fit.pvalues[2], rel=1e-5, abs=1e-300)
    out, _ = run(capsys, pv, "Beta_i_F_Rp", 0.05, x_list, y)
    assert float(fields(out)["p값"]) == pytest.approx(fit.f_pvalue, rel=1e-5, abs=1e-300)


def _nist(name):
    lines = (NIST / name).read_text().splitlines()
    certified = [float(m.group(1)) for line in lines
                 if (m := re.match(r"\s+B\d+\s+(\S+)\s+\S+", line))]
    start = next(i for i, line in enumerate(lines) if line.startswith("Data:") and i > 40)
    data = np.array([[float(v) for v in line.split()] for line in lines[start + 1:] if line.strip()])
    y = list(data[:, 0])
    if data.shape[1] > 2:
        x_list = [list(data[:, j]) for j in range(1, data.shape[1])]
    else:  # polynomial models: x, x**2, ... as predictors
        x_list = [list(data[:, 1] ** p) for p in range(1, len(certified))]
    return x_list, y, certified


def normal_equations(x_list, y):
    """inv(X^T X) X^T y with numpy, in that order: the arithmetic a design of
    full rank keeps."""
    X = np.column_stack([np.ones(len(y))] + [np.asarray(x, dtype=float) for x in x_list])
    return np.dot(np.dot(np.linalg.inv(np.dot(X.T, X)), X.T), np.asarray(y, dtype=float))


def correct_digits(beta, certified):
    worst = max(abs(b - c) / abs(c) for b, c in zip(beta, certified))
    return math.inf if worst == 0 else -math.log10(worst)


# Certified coefficients of the NIST StRD linear regressions whose designs the
# normal equations with the explicit inverse still fit to more than 10 digits:
# that answer is kept, bit for bit (Norris 12.6, Pontius 11.3 when written).
# The ill-conditioned files are fitted by the stable solution
# (test_least_squares.py).
@pytest.mark.parametrize("name, digits", [("Norris.dat", 10), ("Pontius.dat", 10)])
def test_nist_certified_coefficients(pv, name, digits):
    x_list, y, certified = _nist(name)
    beta = pv.est_mul_Reg_equation(x_list, y)
    assert correct_digits(beta, certified) >= digits
    np.testing.assert_array_equal(beta, normal_equations(x_list, y))


# --- the fit: design rows and numeric types -----------------------------------------------


def test_design_rows_and_intercept_only_fit(pv):
    assert pv.create_row(0, [[5, 6], [7, 8]]) == [1, 5, 7]
    assert type(pv.create_row(1, [[5, 6]])[0]) is int
    assert pv.create_row(0, []) == [1]
    beta = pv.est_mul_Reg_equation([], [1.0, 2.0, 4.0, 7.0])
    assert beta.shape == (1,) and beta[0] == pytest.approx(3.5)


@pytest.mark.parametrize("x_list", [
    # Unix timestamps: int64 products X^T X would wrap around
    [[1_600_000_000 + 86_400 * i for i in range(10)]],
    # beyond int64: numpy makes an object array, which the inverse refuses
    [[i * 10**20 for i in range(1, 11)]],
    [[i % 2 == 0 for i in range(10)], list(range(10))],
    [[Fraction(i, 3) for i in range(10)], [i * i for i in range(10)]],
])
def test_whole_number_predictors_fit_as_floats(pv, x_list):
    y = [2.0 + 0.5 * i + (i % 3) for i in range(10)]
    as_floats = [[float(v) for v in x] for x in x_list]
    beta = pv.est_mul_Reg_equation(x_list, y)
    assert beta.dtype == np.float64
    np.testing.assert_array_equal(beta, pv.est_mul_Reg_equation(as_floats, y))
    # oracle: statsmodels on predictors scaled to at most 1, coefficients scaled back
    scale = np.array([1.0] + [max(abs(v) for v in x) for x in as_floats])
    scaled = [[v / s for v in x] for x, s in zip(as_floats, scale[1:])]
    np.testing.assert_allclose(beta, ols(scaled, y).params / scale, rtol=1e-6)


def test_statistic_types(pv):
    assert pv.Y_i_SST(Y1) == 26.0 and type(pv.Y_i_SST(Y1)) is float
    assert pv.Y_i_SST([1, 2, 3]) == 2.0
    result = pv.Y_i_SST([])
    assert result == 0 and type(result) is int
    for name in ("Y_i_SSR", "Y_i_MSR", "Y_i_SSE", "Y_i_MSE", "multiple_linear_F"):
        assert type(getattr(pv, name)(X1, Y1)) is np.float64, name
    assert pv.Y_i_SSR(X1, Y1) == pytest.approx(24.2)
    assert pv.Y_i_SSE(X1, Y1) == pytest.approx(1.8)
    assert pv.multiple_linear_F(X1, Y1) == pv.Y_i_MSR(X1, Y1) / pv.Y_i_MSE(X1, Y1)
    residuals = pv.cal_residuals(X1, [1, 3, 2, 4])
    assert all(type(r) is float for r in residuals)
    np.testing.assert_allclose(residuals, [-0.3, 0.9, -0.9, 0.3])


def _sums_data():
    rng = np.random.default_rng(11)
    floats = [[float(v) for v in rng.normal(0, 1, 200)] for _ in range(3)]
    y = [float(v) for v in rng.normal(0, 1, 200)]
    ints = [[int(v) for v in rng.integers(-50, 50, 60)] for _ in range(2)]
    y_ints = [int(v) for v in rng.integers(0, 1000, 60)]
    years = [list(range(1990, 2030))]
    return {
        "floats": (floats, y),
        "ints": (ints, y_ints),
        "years": (years, [0.1 * i + (i % 7) for i in range(40)]),
        "arrays": ([np.array(x) for x in floats], np.array(y)),
        "numpy scalars": ([list(np.array(x)) for x in floats], list(np.array(y))),
        # squares that underflow, and squares that overflow: numpy's own
        # warnings and errors decide
        "tiny": ([[v * 1e-160 for v in floats[0]]], [v * 1e-160 for v in y]),
        "huge": ([floats[0]], [v * 1e160 for v in y]),
        # intercept only, fitted values 0: SSE is 2 * (1.323529 ** 2), and
        # numpy squares with the C library's pow, 1.751729013841, where
        # 1.323529 * 1.323529 rounds to 1.7517290138409998
        "one square": ([], [1.323529, -1.323529]),
    }


SUMS_DATA = _sums_data()


def _outcome(f, x_list, y):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            value = f(x_list, y)
        except FloatingPointError as exc:
            value = repr(exc)
    return value, [str(w.message) for w in caught]


@pytest.mark.parametrize("errors", ["warn", "raise"])
@pytest.mark.parametrize("case", sorted(SUMS_DATA))
def test_sums_of_squares_are_the_object_arithmetic(pv, monkeypatch, case, errors):
    # The oracle is the module's own object arithmetic (numpy scalars times
    # Python numbers), which it falls back to for a create_row of another's.
    x_list, y = SUMS_DATA[case]
    with np.errstate(all=errors):
        fast = [_outcome(getattr(pv, name), x_list, y) for name in ("Y_i_SSR", "Y_i_SSE")]
        own = pv.create_row
        monkeypatch.setattr(pv, "create_row", lambda i, x_list: own(i, x_list))
        slow = [_outcome(getattr(pv, name), x_list, y) for name in ("Y_i_SSR", "Y_i_SSE")]
    if case == "one square":
        assert fast[1][0] == 2 * 1.751729013841
    for (value, caught), (expected, expected_caught) in zip(fast, slow):
        assert type(value) is type(expected)
        assert value == expected or (np.isnan(value) and np.isnan(expected))
        assert caught == expected_caught


@pytest.mark.parametrize("y", [
    [2, 4, 5, 9], [0.1] * 3 + [0.3], [1.323529, -1.323529], [3.0],
    [v * 1e-160 for v in SUMS_DATA["tiny"][1]],   # squares that underflow
    [1e154, -1e154, 3e153],                        # squares that overflow: OverflowError
    [2 ** 53, -(2 ** 53), 5],
])
@pytest.mark.parametrize("form", [list, np.array, pd.Series])
def test_total_sum_of_squares_is_the_loop_over_floats(pv, monkeypatch, y, form):
    # The oracle: the loop on Python numbers, which the module runs for a
    # `Mean` of another's.
    def outcome():
        try:
            value = pv.Y_i_SST(form(y))
        except OverflowError as exc:
            return repr(exc)
        return type(value), value.hex() if isinstance(value, float) else value

    fast = outcome()
    own = pv.Mean
    monkeypatch.setattr(pv, "Mean", lambda x: own(x))
    assert fast == outcome()


@pytest.mark.parametrize("name, x_list, y", [
    ("Y_i_MSR", [], [1.0, 2.0, 4.0]),       # no predictors: divided by k = 0
    ("Y_i_MSE", [[1, 2]], [3.0, 5.0]),      # n = k + 1
    ("multiple_linear_F", [], [1.0, 2.0, 4.0]),  # MSR divided by k = 0
])
def test_zero_divisors_follow_numpy(pv, name, x_list, y):
    with pytest.warns(RuntimeWarning):
        value = getattr(pv, name)(x_list, y)
    assert type(value) is np.float64 and not np.isfinite(value)


def test_regression_table(pv):
    table = pv.multiple_linear_AOVtbl(X1, Y1)
    assert list(table.columns) == ["변동요인", "제곱합(SS)", "자유도     ",
                                   "제곱평균(MS)        ", "F통계량                "]
    assert list(table.index) == ["", "", ""]
    assert list(table["변동요인"]) == ["처리", "오차", "총계"]
    assert table["제곱합(SS)"].dtype == np.float64
    np.testing.assert_allclose(table["제곱합(SS)"], [24.2, 1.8, 26.0])
    assert list(table["자유도     "]) == [1, 2, 3]
    ms = list(table["제곱평균(MS)        "])
    assert ms[0] == pytest.approx(24.2) and ms[1] == pytest.approx(0.9) and ms[2] == ""
    f = list(table["F통계량                "])
    assert f[0] == pytest.approx(26.8889, rel=1e-5) and f[1:] == ["", ""]
    # degrees of freedom come from the lengths alone, even when not positive
    with pytest.warns(RuntimeWarning):
        table = pv.multiple_linear_AOVtbl([[1, 2, 4], [3, 1, 2]], [1.0, 2.0, 0.5])
    assert list(table["자유도     "]) == [2, 0, 2]


@pytest.mark.parametrize("name, args, error", [
    ("est_mul_Reg_equation", ([[1, 2]], [1, 2, 3]), ValueError),
    ("est_mul_Reg_equation", ([[1, 2, 3], [1, 2, 3]], [1, 2, 4]), np.linalg.LinAlgError),
    ("est_mul_Reg_equation", ([], []), np.linalg.LinAlgError),
    ("create_row", (5, [[1, 2]]), IndexError),
    ("create_row", (0, [3]), TypeError),
    ("Y_i_SSE", ([[1, 2]], [1, 2, 3]), ValueError),
    ("Y_i_SST", (["a", "b"],), TypeError),
    ("cal_residuals", ([[1, 2, 3, 4], [2, 4, 6, 8]], Y1), np.linalg.LinAlgError),
])
def test_fit_failures(pv, name, args, error):
    with pytest.raises(error):
        getattr(pv, name)(*args)


# Designs whose columns are linearly dependent. The inverse of X^T X failed
# only when rounding left it exactly singular: the float design below gave
# beta [0.73, 6.0, 0.0] and iCodeR2 0.4697 (least squares: R² 0.64), while the
# same design in integers raised.
COLLINEAR = [
    [[0.1, 0.2, 0.3, 0.4, 0.5], [0.3, 0.5, 0.7, 0.9, 1.1]],   # second = 2 * first + 0.1
    [[1, 2, 3, 4, 5], [3, 5, 7, 9, 11]],
    [[0.1] * 5],                                              # the intercept again
    [[0.0] * 5],
    [[1, 2, 3, 4, 5], [2, 1, 4, 3, 6], [5, 3, 1, 2, 4], [1, 1, 2, 2, 3], [0, 1, 0, 1, 0]],
]


@pytest.mark.parametrize("name, before, x_list", [
    *(("est_mul_Reg_equation", (), x_list) for x_list in COLLINEAR),
    *((name, before, COLLINEAR[0]) for name, before in [
        ("iCodeR2", ()), ("cal_residuals", ()), ("Y_i_SSE", ()), ("multiple_linear_AOVtbl", ()),
        ("Beta_i_F_Rp", (0.05,)), ("Beta_j_T_Tsp", (0.05, 1)), ("Beta_j_T_Tscr", (0.05, 2))]),
])
def test_rank_deficient_designs_raise_singular_matrix(pv, capsys, name, before, x_list):
    y = [1, 3, 2, 5, 4]
    # oracle: numpy's rank of the design, below its number of columns
    design = np.column_stack([np.ones(len(y))] + [np.asarray(x, dtype=float) for x in x_list])
    assert np.linalg.matrix_rank(design) < design.shape[1]
    capsys.readouterr()
    with pytest.raises(np.linalg.LinAlgError, match="^Singular matrix$"):
        getattr(pv, name)(*before, x_list, y)
    assert capsys.readouterr().out == ""


# (name, arguments before x_list and y, arguments after them)
@pytest.mark.parametrize("name, before, after", [
    ("est_mul_Reg_equation", (), ()), ("Y_i_SSR", (), ()), ("Y_i_MSR", (), ()),
    ("Y_i_SSE", (), ()), ("Y_i_MSE", (), ()), ("multiple_linear_F", (), ()),
    ("multiple_linear_AOVtbl", (), ()), ("iCodeR2", (), ()), ("cal_residuals", (), ()),
    ("m_plot_residuals", (), ("x",)), ("Beta_i_F_Rcr", (0.05,), ()), ("Beta_i_F_Rp", (0.05,), ()),
    ("Beta_j_T_Tscr", (0.05, 1), ()), ("Beta_j_T_Tsp", (0.05, 1), ()),
])
@pytest.mark.parametrize("x_list, message", [
    # a longer predictor list used to be cut to len(y) without a word
    ([[1, 2, 3, 4, 5, 6], [2, 1, 4, 3, 6, 5]], r"^x_list\[0\] and y .* 6 and 5 values$"),
    ([[1, 2, 3, 4, 5], [2, 1, 4, 3]], r"^x_list\[1\] and y .* 4 and 5 values$"),
])
def test_predictor_lists_of_another_length_than_y_are_refused(pv, capsys, figures, name, before,
                                                              after, x_list, message):
    capsys.readouterr()
    with pytest.raises(ValueError, match=message):
        getattr(pv, name)(*before, x_list, [1, 3, 2, 5, 4], *after)
    assert capsys.readouterr().out == "" and figures == []


@pytest.mark.parametrize("x_list, y, message", [
    # strings are not converted: they are refused with the argument and position
    ([["1", "2", "3"]], [1, 2, 4], r"^x_list\[0\] holds a value that is not a number at "
                                   r"position 0 \(counting from 0\): '1', of type str"),
    # numpy's products of object arrays raised SystemError for these two
    ([np.array([1, 2, 3, 5], "datetime64[s]")], [1, 2, 4, 3],
     r"^x_list\[0\] holds dates, not real numbers \(a numpy.ndarray of dtype datetime64\[s\]\)"),
    ([[1, 2, 3, 5]], pd.Series(["a", "b", "c", "d"], dtype=object),
     r"^y holds a value that is not a number at position 0 \(counting from 0\): 'a', of type str"),
    ([[1 + 1j, 2, 3, 5]], [1, 2, 4, 3],
     r"^x_list\[0\] holds complex numbers, not real numbers: at position 0 \(counting from 0\)"),
])
@pytest.mark.parametrize("name, before", [
    ("est_mul_Reg_equation", ()), ("iCodeR2", ()), ("multiple_linear_AOVtbl", ()),
    ("Beta_i_F_Rp", (0.05,)), ("Beta_j_T_Tsp", (0.05, 1)), ("cal_residuals", ()),
])
def test_data_that_are_not_real_numbers_are_refused(pv, capsys, name, before, x_list, y, message):
    capsys.readouterr()
    with pytest.raises(TypeError, match=message):
        getattr(pv, name)(*before, x_list, y)
    assert capsys.readouterr().out == ""


XL = [[1.0, 2.0, 3.5, 4.0, 5.0, 6.5], [2.0, 1.0, 4.0, 3.0, 6.0, 5.0]]
YL = [3.0, 4.0, 7.0, 8.0, 11.0, 12.5]

# Every function that takes the predictor lists, with the arguments before
# and after them: (name, before, after, the name of the predictor lists).
TAKES_PREDICTOR_LISTS = [
    ("est_mul_Reg_equation", (), (YL,), "x_list"), ("Y_i_SSR", (), (YL,), "x_list"),
    ("Y_i_MSR", (), (YL,), "x_list"), ("Y_i_SSE", (), (YL,), "x_list"),
    ("Y_i_MSE", (), (YL,), "x_list"), ("multiple_linear_F", (), (YL,), "x_list"),
    ("multiple_linear_AOVtbl", (), (YL,), "x_list"), ("iCodeR2", (), (YL,), "x_list"),
    ("cal_residuals", (), (YL,), "x_list"), ("m_plot_residuals", (), (YL, "x"), "x_list"),
    ("Beta_i_F_Rcr", (0.05,), (YL,), "x_list"), ("Beta_i_F_Rp", (0.05,), (YL,), "x_list"),
    ("Beta_j_T_Tscr", (0.05, 1), (YL,), "x_list"), ("Beta_j_T_Tsp", (0.05, 1), (YL,), "x_list"),
    ("dummy_sel", (1, 3), (YL,), "x_list"), ("dummy_sel0", (1, 3), (YL,), "x_list"),
    ("dummy_sel1", (1, 3), (YL,), "x_list"),
    ("dummy_multiple_linear_AOVtbl", (1, 3), (YL,), "x_list"),
    ("create_row", (0,), (), "x_list"),
    ("multiple_linear_Reg_model", (), (YL, [1.0, 2.0, 0.5]), "x"),
    ("multiple_linear_Reg_equation", (), (YL, [1.0, 2.0, 0.5]), "x"),
]


@pytest.mark.parametrize("name, before, after, where", TAKES_PREDICTOR_LISTS,
                         ids=[c[0] for c in TAKES_PREDICTOR_LISTS])
@pytest.mark.parametrize("keys", [("fat", "sugars"), (0, 1)])
def test_a_whole_dict_of_predictor_lists_is_refused(pv, capsys, figures, monkeypatch, name,
                                                    before, after, where, keys):
    # a bare KeyError: 0 used to come from the first lookup by position, and
    # a dict keyed 0, 1 was drawn by its keys in m_plot_residuals (a figure
    # before a ValueError); iCodeR2 and the tests refused both already
    monkeypatch.setattr("sys.stdin", None)  # nothing is asked for
    d = dict(zip(keys, XL))
    with pytest.raises(TypeError, match=rf"^{name}\(\): {where} is a dict, where the list of "
                                        r"predictor lists goes: pass its values, d\.values\(\)"):
        getattr(pv, name)(*before, d, *after)
    assert capsys.readouterr().out == "" and figures == [] and plt.get_fignums() == []
    assert d == dict(zip(keys, XL))


def test_the_values_of_a_dict_are_its_predictor_lists(pv):
    d = {"fat": XL[0], "sugars": XL[1]}
    assert np.array_equal(pv.est_mul_Reg_equation(d.values(), YL), pv.est_mul_Reg_equation(XL, YL))


@pytest.mark.parametrize("call, where", [
    # used to print the equation and the slope sentences, then 0 + 2 * "a"
    # raised TypeError
    (lambda pv: pv.multiple_linear_Reg_equation(["ab", "cd"], [1, 2], [1, 2, 0.5]), "x[0] = 'ab'"),
    (lambda pv: pv.multiple_linear_Reg_equation([[1, 2], b"ab"], [1, 2], [1, 2, 0.5]),
     "x[1] = b'ab'"),
    (lambda pv: pv.est_mul_Reg_equation([XL[0], "abcdef"], YL), "x_list[1] = 'abcdef'"),
    (lambda pv: pv.Beta_i_F_Rp(0.05, [XL[0], "abcdef"], YL), "x_list[1] = 'abcdef'"),
    (lambda pv: pv.dummy_sel(1, 3, [XL[0], "abcdef"], YL), "x_list[1] = 'abcdef'"),
    # bytes were read as their codes, and m_plot_residuals drew a figure first
    (lambda pv: pv.m_plot_residuals([XL[0], b"abcdef"], YL, "x"), "x_list[1] = b'abcdef'"),
])
def test_a_text_where_a_predictor_list_goes_is_refused(pv, capsys, figures, call, where):
    with pytest.raises(TypeError,
                       match=rf"\(\): {re.escape(where)} is a text, where a sample goes"):
        call(pv)
    assert capsys.readouterr().out == "" and figures == [] and plt.get_fignums() == []


GROUPED = pd.DataFrame({"k": [1, 1, 2, 2, 3, 3], "v": YL}).groupby("k")


@pytest.mark.parametrize("call", [
    lambda pv, g: pv.est_mul_Reg_equation(g, YL),
    lambda pv, g: pv.m_plot_residuals(g, YL, "x"),
    lambda pv, g: pv.Beta_i_F_Rp(0.05, g, YL),
    lambda pv, g: pv.iCodeR2(g, YL),
    lambda pv, g: pv.create_row(0, g),
])
@pytest.mark.parametrize("grouped", [GROUPED, GROUPED["v"]], ids=["frame", "column"])
def test_a_groupby_object_where_the_predictor_lists_go_is_refused(pv, capsys, figures, call,
                                                                   grouped):
    # it was told "where one sample goes"
    with pytest.raises(TypeError, match=r"\(\): x_list is a groupby object, where the list of "
                                        r"predictor lists goes: x_list holds one sequence of "
                                        r"values per predictor"):
        call(pv, grouped)
    assert capsys.readouterr().out == "" and figures == [] and plt.get_fignums() == []


ROWS = np.column_stack(XL)   # one row per observation: 6 rows of 2 values


@pytest.mark.parametrize("rows", [ROWS, ROWS.tolist()], ids=["array", "list"])
@pytest.mark.parametrize("call", [
    lambda pv, x: pv.est_mul_Reg_equation(x, YL),
    lambda pv, x: pv.Beta_i_F_Rp(0.05, x, YL),
    lambda pv, x: pv.Beta_j_T_Tsp(0.05, 1, x, YL),
    lambda pv, x: pv.iCodeR2(x, YL),
])
def test_predictors_typed_as_rows_are_told_to_pass_the_columns(pv, capsys, rows, call):
    with pytest.raises(ValueError) as info:
        call(pv, rows)
    assert str(info.value).startswith(
        "x_list[0] and y are paired by position but have 2 and 6 values: x_list holds 6 "
        "sequences, as many as y has values, so it looks like the rows of the data")
    assert "list(zip(*rows))" in str(info.value) and "arr.T" in str(info.value)
    assert capsys.readouterr().out == ""
    # either way given, the columns are the predictor lists the fit takes
    columns = list(zip(*rows)) if isinstance(rows, list) else rows.T
    np.testing.assert_array_equal(pv.est_mul_Reg_equation(columns, YL),
                                  pv.est_mul_Reg_equation(XL, YL))


def test_predictor_lists_of_another_length_than_y_keep_their_message(pv):
    # 2 lists beside 3 values of y: no rows of the data
    with pytest.raises(ValueError, match=r"^x_list\[0\] and y are paired by position but have "
                                         r"6 and 3 values$"):
        pv.est_mul_Reg_equation(XL, YL[:3])


def test_a_text_given_as_the_predictor_lists_of_the_equation_is_refused(pv, capsys):
    # each character was taken for a predictor list of one value: the
    # equation was printed before 0 + 1 * "a" failed
    with pytest.raises(TypeError, match=r"^multiple_linear_Reg_equation\(\): x = 'abc' is a text, "
                                        r"where the list of predictor lists goes"):
        pv.multiple_linear_Reg_equation("abc", [1], [1, 2, 3, 4])
    assert capsys.readouterr().out == ""


# --- the equation ---------------------------------------------------------------------


def test_model_returns_the_coefficients_it_was_given(pv, capsys):
    B = np.array([1.5, 0.0, -0.5])
    out, result = run(capsys, pv, "multiple_linear_Reg_model", [[1], [2]], None, B)
    assert result is B
    assert out.splitlines() == ["다중선형회귀식: y = 1.50 + 0.00x1 + -0.50x2",
                                "x1의 기울기가 0이므로 x1와 y는 아무런 연관성이 없습니다.",
                                "x2의 기울기가 음수이므로 x2와 y는 음의 선형 관계에 있습니다."]
    # coefficients past len(x) + 1 are ignored
    out, _ = run(capsys, pv, "multiple_linear_Reg_model", [[1]], None, [1, 2, 3])
    assert len(out.splitlines()) == 2


def test_fitted_values_follow_the_coefficients_type(pv, capsys):
    beta = pv.est_mul_Reg_equation(X1, Y1)
    fitted = pv.multiple_linear_Reg_equation(X1, None, beta)
    assert all(type(v) is np.float64 for v in fitted)
    np.testing.assert_allclose(fitted, [1.7, 3.9, 6.1, 8.3])
    capsys.readouterr()


@pytest.mark.parametrize("name, x, B, printed", [
    ("multiple_linear_Reg_model", [], [1, 2], 0),
    ("multiple_linear_Reg_model", [[1], [2]], [1, 2], 0),
    ("multiple_linear_Reg_model", [[1]], ["a", "b"], 0),
    # refused before the equation is printed
    ("multiple_linear_Reg_equation", [[1, 2]], [1, 2, 3], 0),     # B longer than len(x) + 1
    ("multiple_linear_Reg_equation", [[1, 2], [3]], [1, 2, 3], 0),  # a short predictor list
])
def test_equation_failures(pv, capsys, name, x, B, printed):
    capsys.readouterr()
    with pytest.raises((IndexError, ValueError)):
        getattr(pv, name)(x, None, B)
    assert len(capsys.readouterr().out.splitlines()) == printed


@pytest.mark.parametrize("x, y, B, message", [
    # used to print the equation, then raise IndexError
    ([[1, 2, 3], [1, 2]], [1, 2, 3], [1, 1, 1],
     r"^x\[1\] and x\[0\] are paired by position but have 2 and 3 values$"),
    ([[1, 2, 3], [1, 2]], None, [1, 1, 1], r"^x\[1\] and x\[0\] .* 2 and 3 values$"),
    ([[1, 2, 3]], [1, 2, 3], [1, 1, 1],
     "^B holds 3 coefficients for 1 predictor lists: an intercept and one coefficient per list$"),
])
def test_equation_shapes_are_checked_before_printing(pv, capsys, x, y, B, message):
    with pytest.raises(ValueError, match=message):
        pv.multiple_linear_Reg_equation(x, y, B)
    assert capsys.readouterr().out == ""


def test_equation_at_new_predictor_values(pv, capsys):
    # y is not read: the equation is evaluated at x of any length; by hand,
    # 1 + 2 * 1 + 3 * 3 = 12 and 1 + 2 * 2 + 3 * 4 = 17
    out, fitted = run(capsys, pv, "multiple_linear_Reg_equation", [[1, 2], [3, 4]],
                      [5, 6, 7, 8, 9], [1, 2, 3])
    assert fitted == [12, 17] and len(out.splitlines()) == 3
    # predictor lists given as iterators are read once, as est_mul_Reg_equation reads them
    for x in ([iter([1, 2]), iter([3, 4])], iter([iter([1, 2]), (v for v in [3, 4])])):
        assert run(capsys, pv, "multiple_linear_Reg_equation", x, None, [1, 2, 3]) == \
            (out, [12, 17])


# --- tests: order of failures ---------------------------------------------------------------


@pytest.mark.parametrize("name", ["Beta_j_T_Tscr", "Beta_j_T_Tsp"])
@pytest.mark.parametrize("j", [2, -3])
def test_bad_coefficient_index_fails_before_the_report(pv, capsys, monkeypatch, name, j):
    # the coefficient is fetched before any work on its standard error
    mse_calls = []
    monkeypatch.setattr(pv, "Y_i_MSE", lambda x_list, y: mse_calls.append(1) or np.float64(0.9))
    capsys.readouterr()
    with pytest.raises(IndexError):
        getattr(pv, name)(0.05, j, X1, Y1)
    assert capsys.readouterr().out == "" and mse_calls == []


@pytest.mark.parametrize("name, args", [
    ("Beta_i_F_Rp", (0.05, [[1, 2]], [1.0, 3.0])),       # n = k + 1
    ("Beta_j_T_Tsp", (0.05, 1, [[1, 2]], [1.0, 3.0])),   # n = k + 1
])
def test_zero_degrees_of_freedom_fail_after_line_two(pv, capsys, name, args):
    capsys.readouterr()
    # the statistic divides by zero in numpy (a warning), then the p-value fails
    with pytest.warns(RuntimeWarning), pytest.raises(ValueError, match="math domain error"):
        getattr(pv, name)(*args)
    out = capsys.readouterr().out
    assert out.startswith("1.검정통계량 : ") and out.rstrip().split("\n")[-1].startswith("2.")


@pytest.mark.parametrize("name, args", [
    ("Beta_i_F_Rcr", (0.05, X1, Y1)),
    ("Beta_j_T_Tscr", (0.05, 1, X1, Y1)),
])
def test_missing_table_fails_before_the_report(pv, capsys, missing_table, name, args):
    capsys.readouterr()
    with pytest.raises(FileNotFoundError):
        getattr(pv, name)(*args)
    assert capsys.readouterr().out == ""


def test_missing_table_label_fails_after_line_two(pv, capsys):
    capsys.readouterr()
    with pytest.raises(KeyError):  # no column 0.035 in the t table: refused before line 1
        pv.Beta_j_T_Tscr(0.07, 1, X1, Y1)
    assert capsys.readouterr().out == ""
    with pytest.warns(RuntimeWarning), pytest.raises(KeyError):  # no row 0 in the F table
        pv.Beta_i_F_Rcr(0.05, [[1, 2]], [1.0, 3.0])
    assert capsys.readouterr().out.count("\n2.") == 1


def test_tests_look_their_building_blocks_up_by_name(pv, capsys, monkeypatch):
    monkeypatch.setattr(pv, "Y_i_MSE", lambda x_list, y: np.float64(24.2 / 9))
    out, verdict = run(capsys, pv, "Beta_i_F_Rcr", 0.05, X1, Y1)
    assert fields(out)["검정통계량"] == "9" and verdict == RETAIN  # 9 < 18.51


# Raw powers of calendar years: their fit is the stable solution, whose fitted values
# and residuals the statistics take.
YEARS = list(range(2010, 2025))
YEAR_POWERS = [[t ** m for t in YEARS] for m in range(1, 5)]
ENROL = [12.1, 13.0, 14.2, 15.1, 16.3, 16.9, 17.6, 18.0, 18.1, 18.4, 17.2, 16.8, 17.0, 17.9, 18.6]


def strict_result(capsys, pv, name, *args):
    out, result = run(capsys, pv, name, *args)
    if isinstance(result, np.ndarray):
        result = result.tolist()
    return out, repr(result), type(result)


@pytest.mark.parametrize("name, args", [
    ("Beta_j_T_Tsp", (0.05, 1)), ("Beta_j_T_Tscr", (0.05, 0)), ("Beta_j_T_Tsp", (0.05, -1)),
    ("Beta_i_F_Rp", (0.05,)), ("Beta_i_F_Rcr", (0.05,)), ("multiple_linear_F", ()),
])
@pytest.mark.parametrize("data", ["random", "small", "years"])
def test_tests_that_fit_once_give_the_separate_fits_bits(pv, capsys, monkeypatch, name, args,
                                                         data):
    # With the mean squares the module's own, a test fits once; wrapped in a
    # function of the caller's, each is looked up and refits: the same output.
    x_list, y = {"random": random_data(3, n=200, seed=4), "small": (X1, Y1),
                 "years": (YEAR_POWERS, ENROL)}[data]
    once = strict_result(capsys, pv, name, *args, x_list, y)
    for looked_up in ("Y_i_MSR", "Y_i_MSE"):
        own = getattr(pv, looked_up)
        monkeypatch.setattr(pv, looked_up, lambda x_list, y, own=own: own(x_list, y))
    assert strict_result(capsys, pv, name, *args, x_list, y) == once


def test_functions_of_the_callers_get_lists_of_the_arrays(pv, capsys, monkeypatch):
    # Where a building block is not the module's own, it gets the lists of the
    # values, as every function is handed an array or a Series.
    seen = []
    own = pv.Y_i_MSE

    def mse(x_list, y):
        seen.append((type(x_list), [type(c) for c in x_list], type(y), type(y[0])))
        return own(x_list, y)

    x_list, y = random_data(2, n=20, seed=2)
    expected = strict_result(capsys, pv, "Beta_j_T_Tsp", 0.05, 1, x_list, y)
    monkeypatch.setattr(pv, "Y_i_MSE", mse)
    given = [np.array(x_list[0]), pd.Series(x_list[1])]
    assert strict_result(capsys, pv, "Beta_j_T_Tsp", 0.05, 1, given, pd.Series(y)) == expected
    assert seen == [(list, [list, list], list, float)]


@pytest.mark.parametrize("form", [np.array, pd.Series])
@pytest.mark.parametrize("name", ["est_mul_Reg_equation", "cal_residuals", "Y_i_SSR", "Y_i_SSE",
                                  "iCodeR2", "multiple_linear_AOVtbl"])
def test_years_as_arrays_give_the_lists_bits(pv, capsys, name, form):
    expected = strict_result(capsys, pv, name, YEAR_POWERS, ENROL)
    given = [form(c) for c in YEAR_POWERS]
    assert strict_result(capsys, pv, name, given, form(ENROL)) == expected


# --- R² ------------------------------------------------------------------------------------


FIRST = "R^2이 1이므로 추정된 회귀식이 총변동량의 모든 부분을 설명한다."
SECOND = "R^2이 1에 가까우므로 추정된 회귀식이 총변동량의 많은 부분을 설명한다."
THIRD = "R^2이 중간 정도의 값을 가지므로 추정된 회귀식이 총변동량을 적절히 설명한다."
FOURTH = "R^2이 0에 가까우므로 추정된 회귀식이 총변동량을 적절하게 설명하지 못한다."


@pytest.mark.parametrize("y, sentence, R2", [
    (Y1, SECOND, 24.2 / 26),        # by hand: SSR 24.2, SST 26
    ([1, 3, 2, 4], THIRD, 3.2 / 5),
    ([1, 3, 3, 1], FOURTH, 0.0),
])
def test_r_squared_of_fits(pv, capsys, y, sentence, R2):
    out, result = run(capsys, pv, "iCodeR2", X1, y)
    assert out == sentence + "\n"
    assert type(result) is np.float64 and result == pytest.approx(R2, abs=1e-12)


@pytest.mark.parametrize("ssr, sentence", [
    (1.0, FIRST),
    (np.nextafter(1.0, 0.0), SECOND),  # a perfect fit that falls one unit short
    (0.7, THIRD),
    (0.3, FOURTH),
    (np.inf, SECOND),
    (np.nan, FOURTH),
])
def test_r_squared_sentence_bounds(pv, capsys, monkeypatch, ssr, sentence):
    # the sums are looked up by name at call time
    monkeypatch.setattr(pv, "Y_i_SSR", lambda x_list, y: np.float64(ssr))
    monkeypatch.setattr(pv, "Y_i_SST", lambda y: 1.0)
    out, _ = run(capsys, pv, "iCodeR2", X1, Y1)
    assert out == sentence + "\n"


@pytest.mark.parametrize("x_list, y", [
    ([[1, 2, 3]], [2, 2, 2]),            # gave +inf and "R^2이 1에 가까우므로 ..."
    (X1, [3, 3, 3, 3]),
    ([[1, 2, 3]], [0.1, 0.1, 0.1]),      # SST is rounding: Mean([0.1] * 3) is not 0.1
])
def test_r_squared_of_a_constant_response(pv, capsys, x_list, y):
    # no variation to explain: R² is undefined, as for CodeR2
    capsys.readouterr()
    with pytest.raises(ZeroDivisionError, match=r"^iCodeR2\(\): y has no spread \(all \d values are "):
        pv.iCodeR2(x_list, y)
    assert capsys.readouterr().out == ""


# --- residual plots -------------------------------------------------------------------------


def test_residual_plots(pv, figures):
    x_list, y = random_data(3, n=12)
    assert pv.m_plot_residuals(x_list, y, "Predictor") is None
    assert len(figures) == 3
    residuals = pv.cal_residuals(x_list, y)
    for x, nums in zip(x_list, figures):
        fig = plt.figure(nums[-1])
        assert tuple(fig.get_size_inches()) == (6, 4)
        ax = fig.axes[0]
        assert ax.get_xlabel() == "Predictor" and ax.get_ylabel() == "Residuals"
        np.testing.assert_allclose(ax.collections[0].get_offsets(), np.column_stack([x, residuals]))
        assert ax.lines[0].get_ydata()[0] == 0


def test_residual_plots_failures(pv, figures):
    assert pv.m_plot_residuals([], [1.0, 2.0], "x") is None and figures == []
    with pytest.raises(ValueError):  # the second predictor is longer than y
        pv.m_plot_residuals([[1, 2, 3, 4], [1, 3, 2, 5, 7]], Y1, "x")
    assert figures == [] and plt.get_fignums() == []


# --- variance inflation ---------------------------------------------------------------------

NO_CORRELATION = "  이 변수는 다른 변수들과 전혀 상관관계가 없습니다."
MILD = "  다중공선성이 있지만 크게 문제 되지 않는 수준입니다."
SUSPECT = "  다중공선성이 의심됩니다."
SEVERE = "  일반적으로 심각한 다중공선성 문제로 간주됩니다."
INFINITE = "inf (분산이 0인 경우로, 유의미한 독립 변수가 아닐 가능성이 높습니다.)"


@pytest.mark.parametrize("columns, lines, factors", [
    # orthogonal columns: each regression on the other explains nothing
    ({"a": [1, -1, 1, -1], "b": [1, 1, -1, -1]},
     ["Variable 0: VIF = 1.000", NO_CORRELATION, "Variable 1: VIF = 1.000", NO_CORRELATION],
     [1.0, 1.0]),
    # each column is a line of the other: 5 1 1 1 = 1 + 4 * (1 0 0 0)
    ({"a": [5, 1, 1, 1], "b": [1, 0, 0, 0]},
     ["Variable 0: VIF = " + INFINITE, "Variable 1: VIF = " + INFINITE], [math.inf, math.inf]),
    ({"a": [5, 1, 1, 1]}, ["Variable 0: VIF = 1.000", NO_CORRELATION], [1.0]),
    # a constant column: infinite, and left out of the other regressions
    ({"a": [0.1, 0.1, 0.1, 0.1], "b": [1, 2, 3, 5], "c": [2, 1, 4, 3]},
     ["Variable 0: VIF = " + INFINITE, "Variable 1: VIF = 1.389", MILD,
      "Variable 2: VIF = 1.389", MILD],
     # 1 / (1 - r^2) by hand: r^2 = 3.5^2 / (8.75 * 5) = 0.28
     [math.inf, 1 / 0.72, 1 / 0.72]),
    ({}, [], []),
])
def test_vif_examples(pv, capsys, columns, lines, factors):
    out, result = run(capsys, pv, "calculate_vif", pd.DataFrame(columns))
    assert out.splitlines() == lines
    assert result == pytest.approx(factors)
    assert all(type(v) is float for v, f in zip(result, factors) if f == math.inf)


def vif_data(r, n=200, seed=3):
    """Three columns, the first two correlated about r."""
    rng = np.random.default_rng(seed)
    a = rng.normal(size=n)
    b = r * a + math.sqrt(1 - r * r) * rng.normal(size=n)
    return pd.DataFrame({"a": a * 3 + 10, "b": b, "c": rng.normal(size=n)})


@pytest.mark.parametrize("r, verdict", [(0.6, MILD), (0.91, SUSPECT), (0.98, SEVERE)])
def test_vif_matches_statsmodels(pv, capsys, r, verdict):
    df = vif_data(r)
    exog = sm.add_constant(df)
    expected = [variance_inflation_factor(exog.to_numpy(), i) for i in range(1, 4)]
    out, result = run(capsys, pv, "calculate_vif", df)
    np.testing.assert_allclose(result, expected, rtol=1e-9)
    assert out.splitlines()[:2] == ["Variable 0: VIF = %.3f" % expected[0], verdict]
    # integers: converted to float64 before the products
    ints = (df * 1000).round().astype(np.int64)
    exog = sm.add_constant(ints.astype(float))
    expected = [variance_inflation_factor(exog.to_numpy(), i) for i in range(1, 4)]
    np.testing.assert_allclose(pv.calculate_vif(ints), expected, rtol=1e-9)
    capsys.readouterr()


def test_vif_prints_only_after_every_factor(pv, capsys, monkeypatch):
    calls = []

    def inv(m):
        calls.append(m.shape)
        if len(calls) == 2:
            raise np.linalg.LinAlgError("Singular matrix")
        return np.linalg.inv(m)

    monkeypatch.setattr(pv, "inv", inv)  # looked up at call time
    with pytest.raises(np.linalg.LinAlgError):
        pv.calculate_vif(vif_data(0.5))
    assert capsys.readouterr().out == ""
    assert calls == [(3, 3), (3, 3)]


@pytest.mark.parametrize("columns", [
    # b = 2a: was -1501199875790165.250 for both
    {"a": [1, 2, 3, 4, 5], "b": [2, 4, 6, 8, 10]},
    # b = 2a + 0.1 beside an unrelated c: c was 2.122 and b negative
    {"a": [0.1, 0.2, 0.3, 0.4, 0.5], "b": [2 * v + 0.1 for v in [0.1, 0.2, 0.3, 0.4, 0.5]],
     "c": [2, 1, 4, 3, 6]},
    # a column the other two reproduce exactly: c = a + b
    {"a": [1, 2, 3, 4, 5, 6], "b": [2, 1, 4, 3, 6, 4], "c": [3, 3, 7, 7, 11, 10],
     "d": [1, 0, 0, 1, 1, 0]},
])
def test_vif_of_collinear_columns_matches_statsmodels(pv, capsys, columns):
    df = pd.DataFrame(columns)
    exog = sm.add_constant(df).to_numpy()
    with warnings.catch_warnings():
        # statsmodels divides by 1 - R² = 0 for the exact ones; 0.15 and later
        # also warn that such a design is rank-deficient or poorly conditioned,
        # which is what these designs are made to be
        warnings.simplefilter("ignore", RuntimeWarning)
        warnings.filterwarnings("ignore", "The design matrix is poorly conditioned")
        warnings.filterwarnings("ignore", "The design matrix is rank-deficient")
        expected = [variance_inflation_factor(exog, i) for i in range(1, exog.shape[1])]
    out, result = run(capsys, pv, "calculate_vif", df)
    lines = iter(out.splitlines())
    for i, (ours, theirs) in enumerate(zip(result, expected)):
        if theirs == math.inf or theirs > 1e12:  # R² 1 up to rounding
            assert ours == math.inf and next(lines) == f"Variable {i}: VIF = {INFINITE}"
        else:
            assert ours == pytest.approx(theirs, rel=1e-9) and ours >= 1
            assert next(lines) == "Variable %d: VIF = %.3f" % (i, theirs)
            next(lines)
    assert next(lines, None) is None


@pytest.mark.parametrize("df, error", [
    ([[1, 2], [3, 4]], TypeError),
    (pd.Series([1.0, 2.0, 3.0]), TypeError),
    (pd.DataFrame({"a": ["x", "y", "z"], "b": [1, 2, 4]}), TypeError),
])
def test_vif_failures(pv, capsys, df, error):
    capsys.readouterr()
    with pytest.raises(error):
        pv.calculate_vif(df)
    assert capsys.readouterr().out == ""


# --- pairs and scatter plots -------------------------------------------------------------------


@pytest.mark.parametrize("args, pairs", [
    ((0, 1, 3), [(0, 1), (0, 2), (1, 2)]),
    ((0, 1, 4), [(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3)]),
    ((0, 0, 2), [(0, 0), (0, 1)]),
    ((3, 4, 3), []),
    ((0, 1, 1), []),
    ((0.5, 1, 3), [(0.5, 1), (0.5, 2), (1.5, 2.5)]),
    ((0, math.inf, 3), [(1, 2)]),
    ((math.inf, 0, 3), []),
])
def test_pair_lists(pv, args, pairs):
    result = pv.recursive_combinations(*args)
    assert result == pairs
    assert [tuple(map(type, p)) for p in result] == [tuple(map(type, p)) for p in pairs]


def test_many_pairs_without_deep_calls(pv):
    assert pv.recursive_combinations(0, 1, 300) == list(itertools.combinations(range(300), 2))
    pairs = pv.recursive_combinations(Fraction(1, 2), 1, 3)
    assert pairs == [(Fraction(1, 2), 1), (Fraction(1, 2), 2), (Fraction(3, 2), Fraction(5, 2))]


@pytest.mark.parametrize("args, error", [
    ((0, 1, math.inf), ValueError),
    ((0, 1, math.nan), ValueError),
    ((math.nan, 1, 3), ValueError),
    ((-math.inf, 1, 3), ValueError),
    ((0, -math.inf, 3), ValueError),
    ((0, 1, np.float64("inf")), ValueError),
    ((0, 1, 10**400), MemoryError),
    ((0, 1, 10**9), MemoryError),  # 5e17 pairs: more than any machine's memory
    ((-1e300, 1, 3), MemoryError),
    ((0, 1, "3"), TypeError),
])
def test_pair_count_errors(pv, args, error):
    with pytest.raises(error):
        pv.recursive_combinations(*args)


def test_pair_count_guard_counts_what_a_pair_costs(pv):
    # A pair costs its list slot, its tuple and its second number (the first
    # is shared by its row), as sys.getsizeof counts them: about 92 bytes on a
    # 64-bit build, not 48. The smallest n whose pairs need more than the
    # physical memory by that count, though less than half of it by 48 bytes
    # a pair, is refused before anything is listed.
    import os, struct, sys
    memory = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")
    def cost(n):
        return n * (n - 1) // 2 * (struct.calcsize("P") + sys.getsizeof((n, n)) + sys.getsizeof(n))
    n = 2
    while cost(n) <= memory:
        n *= 2
    low, high = n // 2, n
    while high - low > 1:
        mid = (low + high) // 2
        low, high = (mid, high) if cost(mid) <= memory else (low, mid)
    assert high * (high - 1) // 2 * 48 < memory * 0.6
    with pytest.raises(MemoryError, match="memory"):
        pv.recursive_combinations(0, 1, high + 100)


def title_and_colour(num):
    ax = plt.figure(num).axes[0]
    return ax.get_title(), tuple(ax.collections[0].get_facecolor()[0])


def test_scatter_plots_of_three_lists(pv, figures):
    a, b, c = [1, 2, 3], [2, 1, 3], [5, 4, 1]
    assert pv.scatter_plots(a, b, c) is None
    assert len(figures) == 3
    got = [title_and_colour(nums[-1]) for nums in figures]
    assert got == [("List 1 vs List 2", mcolors.to_rgba("red")),
                   ("List 1 vs List 3", mcolors.to_rgba("green")),
                   ("List 2 vs List 3", mcolors.to_rgba("blue"))]
    fig = plt.figure(figures[1][-1])
    ax = fig.axes[0]
    assert tuple(fig.get_size_inches()) == (6, 4)
    assert (ax.get_xlabel(), ax.get_ylabel()) == ("List 1", "List 3")
    np.testing.assert_array_equal(ax.collections[0].get_offsets(), np.column_stack([a, c]))


def test_scatter_plot_colours_cycle_by_position(pv, figures):
    lists = [[i, i + 1, i * i] for i in range(6)]
    pv.scatter_plots(*lists)
    assert len(figures) == 15
    got = [title_and_colour(nums[-1]) for nums in figures]
    assert got[9] == ("List 3 vs List 4", mcolors.to_rgba("magenta"))
    assert [c for _, c in got[10:]] == [mcolors.to_rgba(n) for n in
                                         ("red", "green", "blue", "orange", "purple")]
    assert [t for t, _ in got[10:]] == ["List 3 vs List 5", "List 3 vs List 6",
                                         "List 4 vs List 5", "List 4 vs List 6",
                                         "List 5 vs List 6"]


@pytest.mark.parametrize("args, position", [
    ((pd.DataFrame({"a": [1, 2, 3], "b": [3, 1, 2]}),), 1),  # drew nothing, said nothing
    (([1, 2, 3], pd.DataFrame({"b": [3, 1, 2]})), 2),
])
def test_scatter_plots_refuse_a_frame_before_drawing(pv, capsys, figures, args, position):
    with pytest.raises(TypeError, match=r"argument %d is a DataFrame: .* "
                       r"scatter_plots\(\*\[df\[c\] for c in df\]\)" % position):
        pv.scatter_plots(*args)
    assert figures == [] and plt.get_fignums() == [] and capsys.readouterr().out == ""


def test_scatter_plots_of_a_frames_columns(pv, figures):
    df = pd.DataFrame({"a": [1, 2, 3], "b": [3, 1, 2]})
    pv.scatter_plots(*[df[c] for c in df])
    assert [title_and_colour(nums[-1])[0] for nums in figures] == ["List 1 vs List 2"]


def test_scatter_plots_edges(pv, figures, monkeypatch):
    assert pv.scatter_plots() is None and pv.scatter_plots([1, 2]) is None
    assert figures == []
    with pytest.raises(TypeError, match="unexpected keyword argument 'lists'"):
        pv.scatter_plots([1, 2], lists=[3, 4])
    # lists of different lengths: refused before any figure is opened
    with pytest.raises(ValueError,
                       match="^List 1 and List 3 are paired by position but have 2 and 3 values$"):
        pv.scatter_plots([1, 2], [3, 4], [5, 6, 7])
    assert figures == [] and plt.get_fignums() == []
    # an iterator is read once, so it serves every pair it belongs to
    pv.scatter_plots(iter([1, 2]), (v for v in [3, 4]), [5, 6])
    assert len(figures) == 3
    ax = plt.figure(figures[2][-1]).axes[0]
    np.testing.assert_array_equal(ax.collections[0].get_offsets(), [[3, 5], [4, 6]])
    # the pairs come from recursive_combinations, looked up at call time
    monkeypatch.setattr(pv, "recursive_combinations", lambda i, j, n: [(1, 0), (0, 1, 2)])
    with pytest.raises(ValueError, match="too many values to unpack"):
        pv.scatter_plots([1, 2], [3, 4])
    assert title_and_colour(figures[-1][-1]) == ("List 2 vs List 1", mcolors.to_rgba("red"))
