"""Confidence intervals, the normal-table critical values and the search of
the standard normal table."""
import math

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

testing = pytest.importorskip("Quenlor._pellavo_testing")


@pytest.fixture(scope="module")
def t(pv):
    testing.attach(pv)
    return testing


# --- normal-table critical values -------------------------------------------------

# The shipped table holds areas to four decimals: 0.4495 at z = 1.64, 0.4505
# at 1.65, 0.4750 at 1.96, 0.4901 at 2.33, 0.4949 at 2.57, 0.4951 at 2.58;
# in its tail runs of cells hold one area: 0.4990 at 3.08 to 3.10, 0.4995 at
# 3.27 to 3.32, 0.4999 at 3.62 to 3.89.
@pytest.mark.parametrize("function, a, expected", [
    ("two", 0.05, 1.96),        # 0.475 is a cell: 1.9 + 0.06; st.norm.isf(0.025) = 1.95996
    ("one", 0.025, 1.96),       # the same target
    ("one", 0.05, 1.645),       # 0.4495 and 0.4505 equally near; st.norm.isf(0.05) = 1.64485
    ("two", 0.1, 1.645),
    ("two", 0.01, 2.575),       # 0.4949 and 0.4951 equally near; st.norm.isf(0.005) = 2.57583
    ("one", 0.01, 2.33),        # nearest 0.4901 alone, rounded; st.norm.isf(0.01) = 2.32635
    ("one", 0.0099, 2.3 + 0.03),  # 0.4901 exactly: the unrounded sum 2.3299999999999996
    # a run of cells gives the mean of its z, rounded to 3 decimals
    ("one", 0.001, 3.09),       # 3.08, 3.09, 3.10; st.norm.isf(0.001) = 3.09023
    ("two", 0.001, 3.295),      # 3.27 to 3.32; st.norm.isf(0.0005) = 3.29053
    ("one", 0.5, 0.0),          # target 0: the cell at z = 0
])
def test_critical_values(pv, capsys, function, a, expected):
    cr = getattr(pv, f"{function}_tailed_pred_interval_p")(a)
    assert type(cr) is float and repr(cr) == repr(expected)
    assert capsys.readouterr().out == ""


def test_nearest_cells_are_averaged_with_the_module_mean(pv, monkeypatch):
    seen = []

    def mean(values):
        seen.append(list(values))
        return 9.87654

    monkeypatch.setattr(pv, "Mean", mean)
    assert pv.two_tailed_pred_interval_p(0.01) == 9.877   # round(Mean([...]), 3)
    assert seen == [[2.57, 2.58]]
    assert pv.two_tailed_pred_interval_p(0.05) == 1.96    # an exact cell needs no Mean
    assert pv.one_tailed_pred_interval_p(0.001) == 9.877  # a run of exact cells does
    assert seen[1:] == [[3.08, 3.09, 3.1]]


@pytest.mark.parametrize("a, error", [("x", TypeError), (None, TypeError), (math.nan, ValueError)])
def test_bad_levels(pv, a, error):
    with pytest.raises(error):
        pv.one_tailed_pred_interval_p(a)


# --- the search on small tables ---------------------------------------------------

def table(rows):
    """Rows of areas, labelled 0.0, 0.1, ... with columns 0.00, 0.01, ..."""
    width = len(rows[0])
    return pd.DataFrame(rows, index=[r / 10 for r in range(len(rows))],
                        columns=["0.00"] + [str(k / 100) for k in range(1, width)])


@pytest.mark.parametrize("rows, target, expected", [
    # a target in several cells: the mean of each cell's own z, rounded
    # (not row 0.0 with the column of row 0.1): (0.02 + 0.11) / 2
    ([[0.1, 0.2, 0.3], [0.5, 0.3, 0.6]], 0.3, 0.065),
    ([[0.1, 0.2, 0.4], [0.3, 0.3, 0.6]], 0.3, 0.105),     # (0.1 + 0.11) / 2
    ([[0.1, 0.3, 0.3], [0.3, 0.5, 0.6]], 0.3, 0.043),     # (0.01 + 0.02 + 0.1) / 3
    ([[0.1, 0.2, 0.3], [0.4, 0.5, 0.6]], 0.3, 0.02),      # one cell: its z as it is
    # ties of the nearest step, averaged and rounded: (0.0 + 0.12) / 2
    ([[0.125, 0.25, 0.375], [0.75, 0.875, 1.0]], 0.5625, 0.06),
    ([[0.1, 0.2, 0.25], [0.6, 0.7, 0.9]], 0.24, 0.02),      # one nearest cell
    # a nearest value held by several cells: each maps to the first of them
    # (not row 0.0 with column 0.00, which holds 0.1)
    ([[0.1, 0.4, 0.4], [0.4, 0.7, 0.9]], 0.41, 0.01),
])
def test_search(t, rows, target, expected):
    assert t.normal_table_search(table(rows), target) == pytest.approx(expected, abs=1e-15)


def test_exact_search_without_a_cell_raises(t):
    frame = table([[0.1, 0.2], [0.3, 0.4]])
    assert t.normal_table_search(frame, 0.3, False) == 0.1
    with pytest.raises(IndexError):
        t.normal_table_search(frame, 0.25, False)


def test_search_with_an_empty_cell_and_no_exact_hit(t):
    with pytest.raises(ZeroDivisionError):
        t.normal_table_search(table([[0.1, np.nan], [0.3, 0.4]]), 0.25)


# --- confidence intervals ---------------------------------------------------------

SAMPLE = [12.1, 9.8, 11.4, 10.2, 10.9, 12.6, 9.5, 11.0, 10.4]


# Bounds Mean(x) -/+ cr * s / sqrt(n) with the table's cr, within the table's
# rounding of st.norm.interval (|cr - exact z| < 0.001 at these levels).
@pytest.mark.parametrize("a, cr", [(0.05, 1.96), (0.1, 1.645), (0.01, 2.575)])
def test_con_interval_z(pv, a, cr):
    s, n, m = 1.5, len(SAMPLE), sum(SAMPLE) / len(SAMPLE)
    lower, upper = pv.con_interval_z(s, SAMPLE, a)
    assert (lower, upper) == (m - cr * s / math.sqrt(n), m + cr * s / math.sqrt(n))
    ref = st.norm.interval(1 - a, loc=m, scale=s / math.sqrt(n))
    assert (lower, upper) == pytest.approx(ref, abs=0.001 * s / math.sqrt(n))


# The t table holds 3 decimals: within 0.0005 standard errors of st.t.interval.
@pytest.mark.parametrize("a", [0.05, 0.1, 0.01])
@pytest.mark.parametrize("x", [SAMPLE, [1, 2], list(range(40))])
def test_con_interval_t(pv, a, x):
    n, m = len(x), sum(x) / len(x)
    se = st.tstd(x) / math.sqrt(n)
    lower, upper = pv.con_interval_t(x, a)
    assert type(lower) is float and type(upper) is float
    assert (lower, upper) == pytest.approx(st.t.interval(1 - a, n - 1, loc=m, scale=se),
                                           abs=0.0005 * se + 1e-12)


@pytest.mark.parametrize("n, x, a", [(10, 5, 0.05), (400, 130, 0.1), (1000, 20, 0.01), (100, 95, 0.05)])
def test_con_interval_p(pv, n, x, a):
    p = x / n
    se = math.sqrt(p * (1 - p) / n)
    lower, upper = pv.con_interval_p(n, x, a)
    assert (lower, upper) == pytest.approx(st.norm.interval(1 - a, loc=p, scale=se), abs=0.001 * se)


@pytest.mark.parametrize("n, x", [
    (9, 4),     # n * p = 4.0
    (14, 9),    # 14 * (1 - 9/14) = 4.999999999999999
    (77, 5),    # 77 * (5/77) = 4.999999999999999
])
def test_con_interval_p_small_samples(pv, n, x):
    assert pv.con_interval_p(n, x, 0.05) == "경고: n * p와 n * (1 - p)가 5 이상이어야 합니다."


@pytest.mark.parametrize("n, x, message", [
    (50, 60, "^x = 60 successes out of n = 50: a count lies between 0 and its sample size$"),
    (50, -1, "^x = -1 successes out of n = 50"),
])
def test_con_interval_p_counts_outside_the_sample_are_refused(pv, n, x, message):
    # 60 of 50 used to return the text of the n * p warning
    with pytest.raises(ValueError, match=message):
        pv.con_interval_p(n, x, 0.05)


def test_con_interval_p_takes_a_count_made_from_a_percentage(pv):
    # 0.07 * 100 is 7.000000000000001: the interval of 7 successes in 100,
    # p = 0.07 +- 1.96 * sqrt(0.07 * 0.93 / 100) by hand (0.02, 0.12)
    assert pv.con_interval_p(100, 0.07 * 100, 0.05) == pv.con_interval_p(100, 7, 0.05)
    assert pv.con_interval_p(100, 7, 0.05) == pytest.approx(
        (0.07 - 1.96 * math.sqrt(0.07 * 0.93 / 100), 0.07 + 1.96 * math.sqrt(0.07 * 0.93 / 100)))


@pytest.mark.parametrize("call, message", [
    # a negative deviation used to give the interval with its ends swapped
    (lambda pv: pv.con_interval_z(-2, [1, 2, 3], 0.05),
     r"^con_interval_z\(\): s = -2 is not a standard deviation: "),
    (lambda pv: pv.con_interval_p(120, 0.65, 0.05),
     r"^con_interval_p\(\): x = 0.65 is not a whole number: .* out of n = 120 it "
     r"stands for x = 78, "),
    (lambda pv: pv.con_interval_p(120.5, 60, 0.05), r"^con_interval_p\(\): n = 120.5 is not a "),
])
def test_interval_parameters_are_refused(pv, call, message):
    with pytest.raises(ValueError, match=message):
        call(pv)


def test_integer_valued_float_counts_give_the_same_interval(pv):
    assert pv.con_interval_p(120.0, 78.0, 0.05) == pv.con_interval_p(120, 78, 0.05)


@pytest.mark.parametrize("call, error", [
    (lambda pv: pv.con_interval_z(1, [], 0.05), ZeroDivisionError),
    (lambda pv: pv.con_interval_t([5.0], 0.05), KeyError),      # no row of 0 degrees of freedom
    (lambda pv: pv.con_interval_t([1, 2, 3], 0.03), KeyError),  # no column "0.015"
    (lambda pv: pv.con_interval_t(iter([1, 2, 3]), 0.03), KeyError),  # the column before len(x)
    (lambda pv: pv.con_interval_p(0, 0, 0.05), ZeroDivisionError),  # no sample: x / n
    (lambda pv: pv.con_interval_z(1, [1, 2], "a"), TypeError),
])
def test_interval_failures(pv, call, error):
    with pytest.raises(error):
        call(pv)
