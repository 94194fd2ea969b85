"""Simple linear regression: the least-squares line and its equation, residuals
and their plots and normality check, sums of squares and the regression
table, the slope tests, R², the intervals and a single residual."""
import math
import warnings
from pathlib import Path

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st
import statsmodels.api as sm

import nist
from reports import REJECT, RETAIN, check_golden, fields, read_golden, run

X5, Y5 = [1, 2, 3, 4, 5], [2, 4, 5, 4, 5]
LINE_X, LINE_Y = [1, 2, 3], [2, 4, 6]  # every point on y = 2x
NORRIS = nist.ROOT / "linregress" / "Norris.dat"

SLOPE_TESTS = ["Beta_T_Tscr", "Beta_T_Tsp", "Beta_F_Rcr", "Beta_F_Rp"]
NORMAL = "잔차는 정규분포를 따릅니다."
NOT_NORMAL = "잔차는 정규분포를 따르지 않습니다."


def random_data(n, seed):
    rng = np.random.default_rng(seed)
    x = rng.uniform(-5, 20, n).round(3).tolist()
    y = [1.5 - 0.3 * xi + rng.normal(0, 4) for xi in x]
    return x, y


def ols(x, y):
    return sm.OLS(np.asarray(y), sm.add_constant(np.asarray(x))).fit()


SIZES = [(5, 1), (12, 2), (60, 3), (333, 4), (1000, 5)]


# --- the naive definitions, in plain Python -----------------------------------------
# The module computes Mean once per call where these recompute it for every
# term; they give the bit pattern the results must keep.


def mean(v):
    return float(sum(v) / len(v))


def naive_fit(x, y):
    num = den = 0
    for i in range(len(x)):
        num += (x[i] - mean(x)) * (y[i] - mean(y))
        den += (x[i] - mean(x)) ** 2
    b = num / den
    return mean(y) - b * mean(x), b


def naive_sums(x, y):
    a, b = naive_fit(x, y)
    sst = sum(map(lambda yi: (yi - mean(y)) ** 2, y))
    ssr = sum(map(lambda xi: (a + b * xi - mean(y)) ** 2, x))
    sse = sum(map(lambda xi, yi: (yi - (a + b * xi)) ** 2, x, y))
    return {"Y_SST": sst, "Y_MST": sst / (len(y) - 1), "Y_SSR": ssr, "Y_MSR": ssr / 1,
            "Y_SSE": sse, "Y_MSE": sse / (len(x) - 2)}


# --- fit, prediction and the printed equation -------------------------------------------


def test_fit_of_the_worked_examples(pv):
    # hand calculation: numerator 6, denominator 10
    assert pv.est_sl_Reg_equation(X5, Y5) == (2.2, 0.6)
    assert pv.est_sl_Reg_equation(LINE_X, LINE_Y) == (0.0, 2.0)
    assert pv.predict(2.2, 0.6, 3) == 4.0


# The line at many points: an array or a Series gives what a + b * x gives,
# b * x formed first (a Series keeps its index); a list is no point.
@pytest.mark.parametrize("x", [np.array([1.0, 3.0, 10.0]),
                               pd.Series([20.0, 30.0, 41.5], index=[7, 3, 9], name="age")])
def test_prediction_at_the_points_of_an_array(pv, x):
    got = pv.predict(2.2, 0.6, x)
    assert type(got) is type(x)
    np.testing.assert_array_equal(np.asarray(got), 2.2 + 0.6 * np.asarray(x))
    if isinstance(x, pd.Series):
        pd.testing.assert_series_equal(got, 2.2 + 0.6 * x)   # index 7, 3, 9 and its name


@pytest.mark.parametrize("x", [[1.0, 3.0], (1.0, 3.0), range(3)])
def test_prediction_at_a_list_says_what_to_pass(pv, x):
    with pytest.raises(TypeError, match=r"^predict\(\): x is a (list|tuple|range), not one "
                                        r"number: .*pass a numpy array, np.asarray\(x\)"):
        pv.predict(2.2, 0.6, x)


@pytest.mark.parametrize("n, seed", SIZES)
def test_fit_and_sums_match_statsmodels_and_the_definition(pv, n, seed):
    x, y = random_data(n, seed)
    res = ols(x, y)
    lr = st.linregress(x, y)
    a, b = pv.est_sl_Reg_equation(x, y)
    assert (a, b) == naive_fit(x, y)
    assert a == pytest.approx(lr.intercept, rel=1e-10) and b == pytest.approx(lr.slope, rel=1e-10)
    naive = naive_sums(x, y)
    for name, value in naive.items():
        args = (y,) if name in ("Y_SST", "Y_MST") else (x, y)
        assert getattr(pv, name)(*args) == value, name
    # statsmodels: centered_tss = SST, ess = SSR, ssr = SSE, mse_resid = MSE
    assert pv.Y_SST(y) == pytest.approx(res.centered_tss, rel=1e-10)
    assert pv.Y_SSR(x, y) == pytest.approx(res.ess, rel=1e-9)
    assert pv.Y_SSE(x, y) == pytest.approx(res.ssr, rel=1e-9)
    assert pv.Y_MSE(x, y) == pytest.approx(res.mse_resid, rel=1e-9)
    assert pv.simple_linear_F(x, y) == pytest.approx(res.fvalue, rel=1e-8)
    assert pv.CodeR2(x, y) == pytest.approx(res.rsquared, rel=1e-9)


def test_norris_certified_values(pv):
    rows = NORRIS.read_text().splitlines()[60:]
    y, x = zip(*(map(float, r.split()) for r in rows if r.strip()))
    x, y = list(x), list(y)
    a, b = pv.est_sl_Reg_equation(x, y)
    # certified: B0 -0.262323073774029, B1 1.00211681802045,
    # residual standard deviation 0.884796396144373, R² 0.999993745883712
    assert a == pytest.approx(-0.262323073774029, rel=1e-12)
    assert b == pytest.approx(1.00211681802045, rel=1e-12)
    assert math.sqrt(pv.Y_MSE(x, y)) == pytest.approx(0.884796396144373, rel=1e-12)
    assert pv.Y_SSR(x, y) == pytest.approx(4255954.13232369, rel=1e-12)
    assert pv.simple_linear_F(x, y) == pytest.approx(5436385.54079785, rel=1e-9)


# (name, arguments before x and y, arguments after them)
PAIRED_CALLS = [
    ("est_sl_Reg_equation", (), ()), ("residuals", (), ()), ("plot_residuals", (), ("x",)),
    ("Y_SSR", (), ()), ("Y_MSR", (), ()), ("Y_SSE", (), ()), ("Y_MSE", (), ()),
    ("simple_linear_F", (), ()), ("simple_linear_AOVtbl", (), ()), ("CodeR2", (), ()),
    *((name, (0.05,), ()) for name in SLOPE_TESTS),
    ("E_con_interval", (0.05,), (3,)), ("E_pre_interval", (0.05,), (3,)),
    ("residuals_i", (), (0,)), ("simple_linear_Reg_equation", (), (0.5, 1.0)),
]


# simple_linear_Reg_equation does not read y: it evaluates the line at x
@pytest.mark.parametrize("name, before, after",
                         [c for c in PAIRED_CALLS if c[0] != "simple_linear_Reg_equation"])
@pytest.mark.parametrize("y, lengths", [(Y5 + [7], "5 and 6"), (Y5[:3], "5 and 3")])
def test_y_of_another_length_than_x_is_refused(pv, capsys, figures, name, before, after,
                                               y, lengths):
    # x[i] and y[i] are one observation: a longer y used to move Mean(y) and
    # the F test's degrees of freedom, a shorter one failed half way
    with pytest.raises(ValueError, match=f"^x and y are paired by position but have {lengths} "
                                         "values$"):
        getattr(pv, name)(*before, X5, y, *after)
    assert capsys.readouterr().out == "" and figures == []


@pytest.mark.parametrize("name, before, after", [c for c in PAIRED_CALLS if "plot" not in c[0]])
def test_iterators_are_read_once(pv, capsys, name, before, after):
    # every step of the call sees the same values: those of the lists
    expected = getattr(pv, name)(*before, X5, Y5, *after)
    report = capsys.readouterr().out
    result = getattr(pv, name)(*before, iter(X5), (v for v in Y5), *after)
    if isinstance(expected, pd.DataFrame):
        assert result.equals(expected)
    else:
        assert result == expected
    assert capsys.readouterr().out == report


def test_order_variable_of_another_length_is_refused(pv, figures):
    with pytest.raises(ValueError, match="^variable and residuals are paired by position but "
                                         "have 4 and 5 values$"):
        pv.residual_independence_check([1, -1, 2, 0, -2], [1, 2, 3, 4], "time")
    assert figures == [] and plt_figures() == []
    # an iterator is drawn as its list
    assert pv.residual_independence_check(iter([1, -1, 2]), (v for v in [3, 2, 1])) is None
    assert len(figures) == 1


def plt_figures():
    import matplotlib.pyplot as plt
    return plt.get_fignums()


@pytest.mark.parametrize("x, y, error", [
    ([], [], ZeroDivisionError),
    ([2, 2, 2], [1, 2, 3], ZeroDivisionError),
    ([1, 2], [], ValueError),  # lengths that do not pair
    ([1, 2, 3], [1, 2], ValueError),
    (["a", "b"], [1, 2], TypeError),
])
def test_fit_failures(pv, x, y, error):
    with pytest.raises(error):
        pv.est_sl_Reg_equation(x, y)
    with pytest.raises(error):
        pv.residuals(x, y)


def test_mean_is_looked_up_at_call_time(pv, monkeypatch):
    own = pv.Mean
    calls = []

    def counting(v):
        calls.append(list(v))
        return own(v)

    monkeypatch.setattr(pv, "Mean", counting)
    assert pv.est_sl_Reg_equation(X5, Y5) == (2.2, 0.6)
    # Mean(x), Mean(y), Mean(x) for every point, then Mean(y) and Mean(x)
    assert calls == [X5, Y5, X5] * 5 + [Y5, X5]
    calls.clear()
    assert pv.Y_SST(Y5) == 6.0 and len(calls) == 5
    calls.clear()
    assert type(pv.Y_SST([])) is int and calls == []


@pytest.mark.parametrize("B1, text, sentence", [
    (0.6, "0.60x", "기울기가 양수이므로 x와 y는 양의 선형 관계에 있습니다."),
    (-0.5, "-0.50x", "기울기가 음수이므로 x와 y는 음의 선형 관계에 있습니다."),
    (0, "0.00x", "기울기가 0이므로 x와 y는 아무런 연관성이 없습니다."),
])
def test_printed_equation(pv, capsys, B1, text, sentence):
    B0 = 2.2
    out, result = run(capsys, pv, "simple_linear_Reg_model", None, None, B0, B1)
    assert out == f"단순선형회귀식: y = 2.20 + {text}\n{sentence}\n"
    assert result[0] is B0 and result[1] is B1


def test_printed_equation_failures(pv, capsys):
    with pytest.raises(ValueError):
        pv.simple_linear_Reg_model(X5, Y5, "a", 1)
    assert capsys.readouterr().out == ""
    with pytest.raises(TypeError, match=r"B1 = \(1\+2j\) is a complex number"):
        pv.simple_linear_Reg_model(X5, Y5, 1, 1 + 2j)  # no sign to read
    assert capsys.readouterr().out == ""


def test_line_at_the_mean_of_x(pv, capsys, monkeypatch):
    out, result = run(capsys, pv, "simple_linear_Reg_equation", LINE_X, LINE_Y, 0.0, 2.0)
    assert result == 4.0
    assert out.splitlines() == ["단순선형회귀식: y = 0.00 + 2.00x",
                                "기울기가 양수이므로 x와 y는 양의 선형 관계에 있습니다."]
    with pytest.raises(ZeroDivisionError, match="x is empty"):
        pv.simple_linear_Reg_equation([], [], 1.0, 2.0)  # no mean to evaluate the line at
    assert capsys.readouterr().out == ""
    # the coefficients come back through the module's simple_linear_Reg_model
    monkeypatch.setattr(pv, "simple_linear_Reg_model", lambda x, y, B0, B1: (10, 1))
    assert pv.simple_linear_Reg_equation(LINE_X, LINE_Y, 0.0, 2.0) == 12.0


def test_line_at_new_values_of_x(pv, capsys):
    # y is not read: 2.2 + 0.6 * Mean([6, 7]) = 6.1, whatever the length of y
    out, result = run(capsys, pv, "simple_linear_Reg_equation", [6, 7], Y5, 2.2, 0.6)
    assert result == pytest.approx(6.1, rel=1e-15) and len(out.splitlines()) == 2


# --- residuals -----------------------------------------------------------------------------


@pytest.mark.parametrize("n, seed", SIZES[:3])
def test_residuals_match_statsmodels(pv, n, seed):
    x, y = random_data(n, seed)
    r = pv.residuals(x, y)
    assert type(r) is list
    np.testing.assert_allclose(r, ols(x, y).resid, rtol=1e-9, atol=1e-9)
    for i in (0, n - 1, -1, -n):
        assert pv.residuals_i(x, y, i) == r[i]


def test_residuals_of_the_worked_example(pv):
    # hand calculation: y - (2.2 + 0.6x)
    assert pv.residuals(X5, Y5) == pytest.approx([-0.8, 0.6, 1.0, -0.6, -0.2])
    assert pv.residuals_i(X5, Y5, 2) == 1.0
    assert pv.residuals_i(X5, Y5, -1) == pytest.approx(-0.2)
    with pytest.raises(IndexError):
        pv.residuals_i(X5, Y5, 5)


# --- plots ---------------------------------------------------------------------------------


class Recorder:
    """Stands in for the module's plt: records every call with its arguments."""

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        return lambda *args, **kwargs: self.calls.append((name, args, kwargs))


def expected_calls(horizontal, residual, label):
    return [
        ("figure", (), {"figsize": (4.5, 3)}),
        ("scatter", (horizontal, residual), {"marker": "o", "color": "blue", "s": 10}),
        ("axhline", (), {"y": 0, "color": "red", "linestyle": "--", "linewidth": 0.7}),
        ("xlabel", (label,), {"fontsize": 7}),
        ("ylabel", ("Residuals",), {"fontsize": 7}),
        ("xticks", (), {"fontsize": 7}),
        ("yticks", (), {"fontsize": 7}),
        ("show", (), {}),
    ]


def test_plots_make_exactly_these_pyplot_calls(pv, monkeypatch):
    plt = Recorder()
    monkeypatch.setattr(pv, "plt", plt)
    r = pv.residuals(X5, Y5)
    assert pv.plot_residuals(X5, Y5, "X") is None
    assert pv.residual_independence_check(r) is None
    assert pv.residual_independence_check(r, [5, 4, 3, 2, 1], "time") is None
    assert plt.calls == (expected_calls(X5, r, "X") + expected_calls([1, 2, 3, 4, 5], r, "Variable")
                         + expected_calls([5, 4, 3, 2, 1], r, "time"))


def check_residual_figure(fig, horizontal, residual, label):
    from matplotlib.colors import to_rgba

    assert tuple(fig.get_size_inches()) == (4.5, 3)
    (ax,) = fig.axes
    (points,) = ax.collections
    np.testing.assert_allclose(points.get_offsets(), np.column_stack([horizontal, residual]))
    assert points.get_sizes().tolist() == [10]
    assert tuple(points.get_facecolor()[0]) == to_rgba("blue")
    (line,) = ax.lines
    assert list(line.get_ydata()) == [0, 0]
    assert line.get_color() == "red" and line.get_linestyle() == "--"
    assert line.get_linewidth() == 0.7
    assert ax.get_xlabel() == label and ax.xaxis.label.get_fontsize() == 7
    assert ax.get_ylabel() == "Residuals" and ax.yaxis.label.get_fontsize() == 7
    ticks = ax.get_xticklabels() + ax.get_yticklabels()
    assert ticks and all(t.get_fontsize() == 7 for t in ticks)


def test_plots_on_agg(pv, figures):
    import matplotlib.pyplot as plt

    x, y = random_data(30, 7)
    assert pv.plot_residuals(x, y, "광고비") is None
    r = pv.residuals(x, y)
    assert pv.residual_independence_check(r) is None
    assert pv.residual_independence_check(r, variable=x[::-1], variable_name="order") is None
    # one new figure for each plot, shown; none closed by the library
    assert figures == [[1], [1, 2], [1, 2, 3]]
    assert plt.get_fignums() == [1, 2, 3]
    check_residual_figure(plt.figure(1), x, r, "광고비")
    check_residual_figure(plt.figure(2), range(1, 31), r, "Variable")
    check_residual_figure(plt.figure(3), x[::-1], r, "order")


def test_plot_fails_with_the_fit_before_drawing(pv, figures):
    import matplotlib.pyplot as plt

    with pytest.raises(ZeroDivisionError):
        pv.plot_residuals([1, 1, 1], [1, 2, 3], "x")
    assert plt.get_fignums() == [] and figures == []


# --- normality check -------------------------------------------------------------------------


@pytest.mark.parametrize("call, report, result", read_golden("simple_regression.txt"))
def test_golden_reports(pv, capsys, call, report, result):
    check_golden(pv, capsys, call, report, result)


@pytest.mark.parametrize("residuals, error", [
    ([], ZeroDivisionError),
    ([1.0], ValueError),  # too few values for the test
    ([3.0, 7.0], ValueError),
    ([2.0, 2.0, 2.0], ZeroDivisionError),  # no spread
    ([0.1, 0.1, 0.1], ZeroDivisionError),  # its float mean is not 0.1
    ([1, "a", 2], TypeError),
])
def test_normality_check_failures(pv, capsys, residuals, error):
    with pytest.raises(error):
        pv.normality_test(residuals)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("dist", ["normal", "exponential"])
def test_normality_check_above_5000_values(pv, capsys, dist):
    # strict warnings: scipy's notice about large samples must not escape
    values = getattr(np.random.default_rng(5), dist)(size=6000).tolist()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        p = st.shapiro(values).pvalue
    out, result = run(capsys, pv, "normality_test", values)
    assert result is None
    assert out == (NORMAL if p > 0.05 else NOT_NORMAL) + "\n"
    if dist == "exponential":
        assert out == NOT_NORMAL + "\n"


@pytest.mark.parametrize("residuals, same_shape", [
    ([1e308, -1e308, 0.0], [1, -1, 0]),
    ([1e-300, 2e-300, 3e-300], [1, 2, 3]),
    ([5e-324, 0.0, 0.0, 1e-323], [1, 0, 0, 2]),
    ([1e200] * 6 + [-1e200], [1] * 6 + [-1]),
])
def test_normality_check_depends_on_the_shape_only(pv, capsys, residuals, same_shape):
    # Shapiro-Wilk is unchanged by location and scale; no overflow or
    # zero-range notice escapes for extreme magnitudes (warnings are errors)
    p = st.shapiro(same_shape).pvalue
    out, _ = run(capsys, pv, "normality_test", residuals)
    assert out == (NORMAL if p > 0.05 else NOT_NORMAL) + "\n"


def test_normality_check_accepts_arrays_and_numpy_values(pv, capsys):
    r = np.array(pv.residuals(X5, Y5))
    assert run(capsys, pv, "normality_test", r) == (NORMAL + "\n", None)
    assert run(capsys, pv, "normality_test", (np.float32(1), 2, np.inf)) == (NOT_NORMAL + "\n", None)


# --- sums of squares and the table ---------------------------------------------------------


def test_sums_of_the_worked_example(pv):
    # hand calculation: SST 6, SSR 3.6, SSE 2.4 on 1, 3 and 4 degrees of freedom
    assert pv.Y_SST(Y5) == 6.0 and pv.Y_MST(Y5) == 1.5
    assert pv.Y_SSR(X5, Y5) == 3.5999999999999988 == pv.Y_MSR(X5, Y5)
    assert pv.Y_SSE(X5, Y5) == pytest.approx(2.4)
    assert pv.Y_MSE(X5, Y5) == pytest.approx(0.8)
    assert pv.simple_linear_F(X5, Y5) == pytest.approx(4.5)


def test_sums_at_their_edges(pv):
    assert type(pv.Y_SST([])) is int and pv.Y_SST([]) == 0
    m = pv.Y_MST([])
    assert m == 0 and math.copysign(1, m) == -1
    with pytest.raises(ZeroDivisionError):
        pv.Y_MST([5])
    # points on the line: the error sums are exactly 0.0, F divides by it
    assert pv.Y_SSE(LINE_X, LINE_Y) == 0.0 and pv.Y_MSE(LINE_X, LINE_Y) == 0.0
    for name in ("simple_linear_F", "simple_linear_AOVtbl"):
        with pytest.raises(ZeroDivisionError):
            getattr(pv, name)(LINE_X, LINE_Y)
    with pytest.raises(ZeroDivisionError):  # two points: no error degrees of freedom
        pv.Y_MSE([1, 2], [3, 5])


def test_regression_table(pv):
    x, y = random_data(20, 11)
    res = ols(x, y)
    table = pv.simple_linear_AOVtbl(x, y)
    expected = pd.DataFrame({
        "변동요인": ["회귀", "잔차", "총계"],
        "제곱합(SS)": [pv.Y_SSR(x, y), pv.Y_SSE(x, y), pv.Y_SST(y)],
        "자유도     ": [1, 18, 19],
        "제곱평균(MS)        ": [pv.Y_MSR(x, y), pv.Y_MSE(x, y), ""],
        "F통계량                ": [pv.simple_linear_F(x, y), "", ""],
    }, index=["", "", ""])
    pd.testing.assert_frame_equal(table, expected)
    # statsmodels: ess = SSR, ssr = SSE, centered_tss = SST, mse_model = MSR,
    # mse_resid = MSE, fvalue = F
    assert table.iloc[:, 1].tolist() == pytest.approx([res.ess, res.ssr, res.centered_tss],
                                                      rel=1e-9)
    assert table.iloc[0, 3] == pytest.approx(res.mse_model, rel=1e-9)
    assert table.iloc[1, 3] == pytest.approx(res.mse_resid, rel=1e-9)
    assert table.iloc[0, 4] == pytest.approx(res.fvalue, rel=1e-9)
    # the worked example, by hand: 3.6, 2.4 and 6.0 within floating-point error
    sums = pv.simple_linear_AOVtbl(X5, Y5)["제곱합(SS)"]
    assert sums.dtype == np.float64 and sums.tolist() == pytest.approx([3.6, 2.4, 6.0])


# --- slope tests ----------------------------------------------------------------------------


@pytest.mark.parametrize("n, seed", SIZES)
def test_slope_test_p_values_match_statsmodels(pv, capsys, n, seed):
    x, y = random_data(n, seed)
    res = ols(x, y)
    out, verdict = run(capsys, pv, "Beta_T_Tsp", 0.05, x, y)
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(res.tvalues[1], rel=1e-5)
    # the two-sided p-value, unrounded
    assert float(got["p값"]) == pytest.approx(res.pvalues[1], rel=1e-5, abs=1e-300)
    assert verdict == (REJECT if res.pvalues[1] < 0.05 else RETAIN)
    out, verdict = run(capsys, pv, "Beta_F_Rp", 0.05, x, y)
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(res.fvalue, rel=1e-5)
    assert float(got["p값"]) == pytest.approx(res.f_pvalue, rel=1e-5, abs=1e-300)
    assert verdict == (REJECT if res.f_pvalue < 0.05 else RETAIN)


@pytest.mark.parametrize("x, y, p", [
    # two-sided p-values of the slope from statsmodels OLS (t and F agree)
    ([1, 2, 3, 4, 5, 6, 7], [0, 5, 6, 12, 10, 13, 8], "0.0499513"),  # just below 0.05
    ([1, 2, 3, 4, 5, 6], [1, 3, 2, 5, 7, 8], "0.00327741"),
    (list(range(1, 13)), [2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.1, 18.0, 19.9, 22.2, 23.8],
     "7.34796e-18"),
])
def test_t_and_f_p_value_tests_agree(pv, capsys, x, y, p):
    # t² = F for one predictor: the two tests print one p-value and one verdict
    out_t, verdict_t = run(capsys, pv, "Beta_T_Tsp", 0.05, x, y)
    out_f, verdict_f = run(capsys, pv, "Beta_F_Rp", 0.05, x, y)
    assert fields(out_t)["p값"] == fields(out_f)["p값"] == p
    assert verdict_t == verdict_f == REJECT
    assert run(capsys, pv, "Beta_j_T_Tsp", 0.05, 1, [x], y)[1] == REJECT


@pytest.mark.parametrize("name", SLOPE_TESTS)
def test_points_on_a_line_fail_before_the_report(pv, capsys, name):
    with pytest.raises(ZeroDivisionError):
        getattr(pv, name)(0.05, LINE_X, LINE_Y)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", ["Beta_T_Tscr", "Beta_F_Rcr"])
def test_critical_value_tests_read_the_table_first(pv, capsys, missing_table, name):
    # the table is read before the fit would fail
    with pytest.raises(FileNotFoundError):
        getattr(pv, name)(0.05, LINE_X, LINE_Y)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", ["Beta_T_Tsp", "Beta_F_Rp"])
def test_p_value_tests_read_no_table(pv, capsys, missing_table, name):
    out, verdict = run(capsys, pv, name, 0.037, X5, Y5)
    assert verdict == RETAIN and fields(out)["유의수준"] == "0.037"


@pytest.mark.parametrize("name, a, x, message", [
    ("Beta_T_Tscr", 0.07, X5, "a = 0.07 has no column in the t table"),  # no column 0.035
    ("Beta_F_Rcr", 0.05, list(range(1003)), "no row for len.y. - 2 = 1001"),
])
def test_missing_table_label_before_the_report(pv, capsys, name, a, x, message):
    y = [(xi * 3) % 7 for xi in x]
    with pytest.raises(KeyError, match=message + ".*use " + name.replace("cr", "p")):
        getattr(pv, name)(a, x, y)
    assert capsys.readouterr().out == ""


def test_negative_slope_keeps_its_sign_in_the_report(pv, capsys):
    y = [-v for v in Y5]
    out, verdict = run(capsys, pv, "Beta_T_Tscr", 0.05, X5, y)
    assert out.startswith("1.검정통계량: -2.12132\n") and verdict == RETAIN
    out, verdict = run(capsys, pv, "Beta_T_Tsp", 0.05, X5, y)
    assert fields(out)["p값"] == "0.124027" and verdict == RETAIN  # statsmodels OLS


# --- R², intervals -----------------------------------------------------------------------------


@pytest.mark.parametrize("x, y, message", [
    (LINE_X, LINE_Y, "R^2이 1이므로 추정된 회귀식이 총변동량의 모든 부분을 설명한다."),
    (X5, [2, 4, 5, 7, 9], "R^2이 1에 가까우므로 추정된 회귀식이 총변동량의 많은 부분을 설명한다."),
    (X5, Y5, "R^2이 중간 정도의 값을 가지므로 추정된 회귀식이 총변동량을 적절히 설명한다."),
    (X5, [2, 5, 1, 4, 3], "R^2이 0에 가까우므로 추정된 회귀식이 총변동량을 적절하게 설명하지 못한다."),
])
def test_coefficient_of_determination(pv, capsys, x, y, message):
    out, r2 = run(capsys, pv, "CodeR2", x, y)
    assert out == message + "\n"
    assert r2 == pytest.approx(ols(x, y).rsquared, rel=1e-12)


def test_coefficient_of_determination_details(pv, capsys, monkeypatch):
    # the worked example: a few units in the last place below 0.6
    assert run(capsys, pv, "CodeR2", X5, Y5)[1] == 0.5999999999999998
    # constant y: no total variation, whether SST comes out 0 or as rounding
    # (Mean([0.1] * 5) is not 0.1)
    for y in ([3, 3, 3, 3, 3], [0.1] * 5):
        with pytest.raises(ZeroDivisionError, match=r"^CodeR2\(\): y has no spread \(all 5 values are "):
            run(capsys, pv, "CodeR2", X5, y)
        assert capsys.readouterr().out == ""
    # the bounds 0.7 and 0.3 themselves fall to the lower message
    monkeypatch.setattr(pv, "Y_SST", lambda y: 10)
    for ssr, start in [(7, "R^2이 중간"), (3, "R^2이 0에")]:
        monkeypatch.setattr(pv, "Y_SSR", lambda x, y, ssr=ssr: ssr)
        out, r2 = run(capsys, pv, "CodeR2", X5, Y5)
        assert out.startswith(start) and r2 == ssr / 10


def test_intervals_of_the_worked_example(pv):
    # hand calculation with the table cell 3.182: y0 4.0, Sy0 0.4 and
    # sqrt(0.8 * 1.2) = 0.979796
    lower, upper = pv.E_con_interval(0.05, X5, Y5, 3)
    assert (lower, upper) == pytest.approx((2.7272, 5.2728))
    assert type(lower) is np.float64
    assert pv.E_pre_interval(0.05, X5, Y5, 3) == pytest.approx((0.882289, 7.117711), abs=1e-6)


@pytest.mark.parametrize("n, seed, alpha, x0", [
    (5, 21, 0.05, 0.0), (10, 22, 0.05, 30.0), (40, 23, 0.1, 7.5), (400, 24, 0.01, -8.0),
])
def test_intervals_match_statsmodels(pv, n, seed, alpha, x0):
    x, y = random_data(n, seed)
    frame = ols(x, y).get_prediction(np.array([[1.0, x0]])).summary_frame(alpha=alpha)
    table = pd.read_csv(Path(pv.__file__).parent / "data" / "t분포표.csv", encoding="euc-kr",
                        index_col=0)
    cr = table["%g" % (alpha / 2)][n - 2]
    # statsmodels takes the exact quantile; the intervals take the table's, so
    # compare centre and standard error (half-width / cr)
    for fn, lo_col, hi_col in [("E_con_interval", "mean_ci_lower", "mean_ci_upper"),
                               ("E_pre_interval", "obs_ci_lower", "obs_ci_upper")]:
        lower, upper = getattr(pv, fn)(alpha, x, y, x0)
        q = st.t.ppf(1 - alpha / 2, n - 2)
        se = (frame[hi_col].iloc[0] - frame[lo_col].iloc[0]) / 2 / q
        assert (lower + upper) / 2 == pytest.approx(frame["mean"].iloc[0], rel=1e-9, abs=1e-9)
        assert (upper - lower) / 2 / cr == pytest.approx(se, rel=1e-7)


@pytest.mark.parametrize("name", ["E_con_interval", "E_pre_interval"])
def test_intervals_read_the_table_before_fitting(pv, missing_table, name):
    with pytest.raises(FileNotFoundError):
        getattr(pv, name)(0.05, [], [], 0)


def test_interval_failures(pv):
    with pytest.raises(ZeroDivisionError):  # two points: no error degrees of freedom
        pv.E_pre_interval(0.05, [1, 2], [3, 5], 0)
    with pytest.raises(KeyError):  # no column 0.035
        pv.E_con_interval(0.07, X5, Y5, 3)
