"""Polynomial regression: nonlinear_Reg_equation (the least-squares fit and its
equation line) and nonlinear_Reg_model (the fitted curve over the data)."""
from fractions import Fraction

import numpy as np
import pytest

from reports import check_golden, read_golden, run


@pytest.mark.parametrize("call, report, result", read_golden("polynomial.txt"))
def test_golden_equation(pv, capsys, call, report, result):
    check_golden(pv, capsys, call, report, result)


@pytest.mark.parametrize("degree", [0, 1, 2, 3, 4])
def test_agrees_with_numpy_polyfit(pv, capsys, degree):
    rng = np.random.default_rng(degree)
    x = list(rng.uniform(-3, 3, size=40))
    y = list(np.polyval(rng.normal(size=degree + 1), x) + rng.normal(scale=0.3, size=40))
    printed, beta = run(capsys, pv, "nonlinear_Reg_equation", x, y, degree)
    expected = np.polyfit(x, y, degree)[::-1]  # oracle, constant term first
    assert isinstance(beta, np.ndarray) and beta.dtype == np.float64
    np.testing.assert_allclose(beta, expected, rtol=1e-8, atol=1e-10)
    assert printed.count("\n") == 1 and printed.count("*X^") == degree + 1


def test_integer_data_fit_as_floats(pv, capsys):
    # Powers of 60000 summed in int64 pass 2**63 and wrap around.
    x = list(range(0, 60001, 10000))
    y = [1 + 1e-8 * v * v for v in x]
    _, from_ints = run(capsys, pv, "nonlinear_Reg_equation", x, y, 2)
    _, from_floats = run(capsys, pv, "nonlinear_Reg_equation", [float(v) for v in x], y, 2)
    np.testing.assert_allclose(from_ints, from_floats, rtol=1e-9)
    np.testing.assert_allclose(from_ints, [1, 0, 1e-8], rtol=1e-6, atol=1e-12)


@pytest.mark.parametrize("x, y, degree, error", [
    ([1, 1, 1], [1, 2, 3], 2, np.linalg.LinAlgError),   # fewer distinct x than coefficients
    ([1, 2], [1, 2], 2, np.linalg.LinAlgError),          # fewer observations than coefficients
    # printed "Y = 18.398*X^0 + ..." for data on y = x: the inverse of a singular
    # X^T X does not always fail
    ([1, 2, 3, 4, 5], [1, 2, 3, 4, 5], 5, np.linalg.LinAlgError),
    ([0.5, 1.5, 2.5], [2.0, 1.0, 4.0], 4, np.linalg.LinAlgError),
    ([], [], 1, np.linalg.LinAlgError),
    ([1, 2, 3, 4], [1, 2, 3], 1, ValueError),
    ([1, 2, 3], [1, 2, 3], 1.5, TypeError),
    # not real numbers: a TypeError that names the argument
    (np.array([1, 2, 3], "datetime64[s]"), [1, 2, 3], 1, TypeError),
    ([1, 2, 3], ["1", "2", "4"], 1, TypeError),
])
@pytest.mark.parametrize("name", ["nonlinear_Reg_equation", "nonlinear_Reg_model"])
def test_a_failed_fit_prints_and_draws_nothing(pv, capsys, figures, name, x, y, degree, error):
    import matplotlib.pyplot as plt

    with pytest.raises(error):
        getattr(pv, name)(x, y, degree)
    assert capsys.readouterr().out == "" and plt.get_fignums() == []


@pytest.mark.parametrize("seed", range(8))
def test_fewer_distinct_values_than_coefficients_never_fit(pv, capsys, seed):
    # about half of such calls used to print an equation, half to raise
    rng = np.random.default_rng(seed)
    n = int(rng.integers(2, 7))
    x, y = list(rng.uniform(-3, 3, n)), list(rng.normal(size=n))
    for degree in range(n, n + 3):
        with pytest.raises(np.linalg.LinAlgError, match="^Singular matrix$"):
            pv.nonlinear_Reg_equation(x, y, degree)
    assert capsys.readouterr().out == ""
    # degree n - 1 interpolates: oracle numpy.polyfit
    _, beta = run(capsys, pv, "nonlinear_Reg_equation", x, y, n - 1)
    np.testing.assert_allclose(beta, np.polyfit(x, y, n - 1)[::-1], rtol=1e-6, atol=1e-6)


def test_model_draws_the_curve_then_the_points(pv, capsys, figures):
    import matplotlib.colors as mcolors
    import matplotlib.pyplot as plt

    x, y = [3, -1, 4, 1, 5, 9, 2, 6], [10.0, 1.5, 17.0, 2.5, 26.0, 82.0, 5.0, 37.0]
    printed, result = run(capsys, pv, "nonlinear_Reg_model", x, y, 3)
    equation, beta = run(capsys, pv, "nonlinear_Reg_equation", x, y, 3)
    assert result is None and printed == equation
    assert len(figures) == 1 and len(figures[0]) == 1
    fig = plt.figure(figures[0][0])
    assert tuple(fig.get_size_inches()) == (6, 4)
    (ax,) = fig.axes
    (curve,) = ax.lines
    (points,) = ax.collections
    xs = curve.get_xdata()
    assert len(xs) == 100 and xs[0] == -1 and xs[-1] == 9
    np.testing.assert_allclose(curve.get_ydata(), np.polyval(beta[::-1], xs), rtol=1e-12)
    assert points.get_offsets().tolist() == [list(p) for p in zip(x, y)]
    assert mcolors.to_hex(curve.get_color()) == mcolors.to_hex("blue")
    assert mcolors.to_hex(points.get_facecolor()[0]) == mcolors.to_hex("red")
    legend = ax.get_legend()
    assert [t.get_text() for t in legend.get_texts()] == ["degree 3 regression line", "Data points"]
    assert legend.get_texts()[0].get_fontsize() == 10
    assert ax.get_xlabel() == ax.get_ylabel() == ax.get_title() == ""
    assert ax.xaxis.label.get_fontsize() == 10
    assert all(t.get_fontsize() == 10 for t in ax.get_xticklabels() + ax.get_yticklabels())


def test_model_calls_the_fit_by_name(pv, figures, monkeypatch):
    import matplotlib.pyplot as plt

    calls = []

    def fit(x, y, degree):
        calls.append((x, y, degree))
        return np.array([1.0, 2.0])

    monkeypatch.setattr(pv, "nonlinear_Reg_equation", fit)
    pv.nonlinear_Reg_model([0, 2], [5, 5], 7)
    assert calls == [([0, 2], [5, 5], 7)]
    (curve,) = plt.gcf().axes[0].lines
    np.testing.assert_allclose(curve.get_ydata(), 1 + 2 * curve.get_xdata())
    assert curve.get_label() == "degree 7 regression line"


# --- the printed equation ------------------------------------------------------------

YEARS = list(range(2010, 2024))
SALES = [412, 398, 405, 431, 447, 470, 468, 489, 502, 496, 455, 471, 515, 538]


def printed_coefficients(out):
    """The coefficients of the printed equation, as the exact decimals shown."""
    terms = out.split("Y = ", 1)[1].strip().split(" + ")
    return [Fraction(term.split("*X^")[0]) for term in terms]


def exact_values(coefficients, x):
    return [sum(Fraction(b) * Fraction(v) ** p for p, b in enumerate(coefficients)) for v in x]


def largest_move(coefficients, beta, x):
    """How far the equation with `coefficients` moves a fitted value of beta,
    exactly, as a share of the range of the fitted values."""
    fitted = exact_values([float(b) for b in beta], x)
    shown = exact_values(coefficients, x)
    return max(abs(a - b) for a, b in zip(shown, fitted)) / (max(fitted) - min(fitted))


def three_decimals(beta):
    return [Fraction(format(float(b), ".3f")) for b in beta]


# Three decimals of the cubic over 2010-2023 printed -745296317.859*X^0 + ... +
# 0.091*X^3, which gives 2,132,459 at 2010 where the fit is 390.34. Where three
# decimals move a fitted value of the returned coefficients (all read exactly)
# by more than a tenth of the range of the fitted values, the printed equation
# moves none by more than 0.1 % of it.
@pytest.mark.parametrize("x, y, degree", [
    (YEARS, SALES, 3),
    (YEARS, SALES, 2),
    ([float(v) for v in YEARS], SALES, 4),
    (list(range(1990, 2025)), [300 + 4 * i + 0.3 * (i - 17) ** 2 + (i % 3) for i in range(35)], 5),
    ([0, 10000, 20000, 30000, 40000, 50000, 60000], [1.5, 2.0, 5.5, 10.0, 17.5, 26.0, 37.5], 2),
    ([0, 1, 2, 3, 4], [0.0036 * v for v in range(5)], 1),  # 0.004 for 0.0036: 11 % off
])
def test_printed_equation_reproduces_its_fit(pv, capsys, x, y, degree):
    out, beta = run(capsys, pv, "nonlinear_Reg_equation", x, y, degree)
    assert largest_move(three_decimals(beta), beta, x) > Fraction(1, 10)
    assert largest_move(printed_coefficients(out), beta, x) <= Fraction(1, 1000)
    # never fewer than the three decimals of the plain text
    assert all(len(t.split("*X^")[0].split(".")[1]) >= 3 for t in out.split("Y = ")[1].split(" + "))


# Where three decimals move no fitted value by more than a tenth of their
# range, the text is the plain one.
@pytest.mark.parametrize("x, y, degree", [
    ([1.0, 2.0, 3.0, 4.0, 5.0], [2.1, 3.9, 6.2, 7.8, 10.1], 1),
    ([-2, -1, 0, 1, 2, 3, 4], [-7.9, 0.2, 1.1, 2.0, 8.8, 28.1, 65.3], 3),
    ([0.5, 1.5, 2.5, 3.5], [10.0, 40.0, 35.0, 80.0], 2),
    ([0, 1, 2, 3, 4], [0.0044 * v for v in range(5)], 1),  # 0.004 for 0.0044: 9 % off
    ([1, 2, 3], [4, 4, 4], 1),                   # a horizontal line
])
def test_three_decimals_stand_within_a_tenth(pv, capsys, x, y, degree):
    out, beta = run(capsys, pv, "nonlinear_Reg_equation", x, y, degree)
    assert out == "다항회귀 추정식: Y = " + " + ".join(
        "%s*X^%d" % (format(float(b), ".3f"), p) for p, b in enumerate(beta)) + "\n"
