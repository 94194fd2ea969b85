"""Tests on variances: the one-sample chi-square tests (ChiVar_*) and the
two-sample F tests (FVar2_*), by critical value, by p-value or both."""
import math
import re
from pathlib import Path

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

from reports import REJECT, RETAIN, check_golden, fields, read_golden, run

SUFFIXES = "Tscr Tsp Ts Rcr Rp R Lcr Lp L".split()
CHI = ["ChiVar_" + s for s in SUFFIXES]
F = ["FVar2_" + s for s in SUFFIXES]
ALL = CHI + F

DATA = Path(__file__).parent.parent / "src/Quenlor/data"
CHI_TABLE = pd.read_csv(DATA / "chi.csv", encoding="euc-kr", index_col=0)


def f_table(level):
    return pd.read_csv(DATA / ("F분포표(%g).csv" % level), index_col=0)


def tail(name):
    return {"T": "two", "R": "upper", "L": "lower"}[name.split("_")[1][0]]


def method(name):
    core = name.split("_")[1]
    rest = core[2:] if core[0] == "T" else core[1:]
    return {"cr": "cr", "p": "p", "": "both"}[rest]


TABLE_FIRST = [n for n in ALL if method(n) != "p" and n != "FVar2_Ts"]


@pytest.mark.parametrize("call, report, result", read_golden("variance_tests.txt"))
def test_golden_report(pv, capsys, call, report, result):
    check_golden(pv, capsys, call, report, result)


# --- agreement with scipy and the tables -----------------------------------------------


def oracle(name, a, x, y):
    """(statistic, degrees of freedom, p-value, lower point, upper point):
    numpy's sample variances, scipy.stats.chi2 / scipy.stats.f (the F test as
    R's var.test: var(x) / var(y), two-sided p = 2 * min(cdf, sf)), the
    critical points read from the tables with pandas."""
    half = a / 2 if tail(name) == "two" else a
    if name in CHI:
        k = len(x) - 1
        stat, dfs, dist = k * np.var(x, ddof=1) / y, (k,), st.chi2(k)
        lower = CHI_TABLE["%g" % (1 - half)].get(k)
        upper = CHI_TABLE["%g" % half].get(k)
    else:
        v, w = len(x) - 1, len(y) - 1
        stat, dfs, dist = np.var(x, ddof=1) / np.var(y, ddof=1), (v, w), st.f(v, w)
        table = f_table(half) if method(name) != "p" else None
        lower = 1 / table[str(w)][v] if table is not None else None
        upper = table[str(v)][w] if table is not None else None
    p = {"two": 2 * min(dist.cdf(stat), dist.sf(stat)), "upper": dist.sf(stat),
         "lower": dist.cdf(stat)}[tail(name)]
    return stat, dfs, p, lower, upper


def check_against_oracle(pv, capsys, name, a, x, y):
    out, verdict = run(capsys, pv, name, a, x, y)
    f = fields(out)
    stat, dfs, p, lower, upper = oracle(name, a, x, y)
    assert float(f["검정통계량"]) == pytest.approx(stat, rel=1e-5, abs=1e-300)
    printed_dfs = f["자유도"] if name in CHI else f["두 자유도"]
    assert tuple(int(d) for d in printed_dfs.split(",")) == dfs
    if method(name) != "p":
        points = [float(c) for c in f["임계값"].split(",")]
        expected = {"two": [lower, upper], "upper": [upper], "lower": [lower]}[tail(name)]
        assert points == pytest.approx(expected, rel=1e-5)
    if method(name) == "cr":
        reject = {"two": stat < lower or upper < stat, "upper": upper < stat,
                  "lower": stat < lower}[tail(name)]
        if min(abs(stat - c) for c in expected) > 1e-9 * stat:
            assert verdict == (REJECT if reject else RETAIN)
        return
    assert float(f["p값"]) == pytest.approx(p, rel=1e-5, abs=1e-300)
    assert float(f["유의수준"]) == a
    if abs(p - a) > 1e-9:
        assert verdict == (REJECT if p < a else RETAIN)


def random_case(rng, name, nx=None, ny=None):
    nx = nx or int(rng.integers(2, 60))
    x = list(rng.normal(10, rng.uniform(0.5, 3), nx).round(3))
    if name in CHI:
        return x, float(np.var(x, ddof=1) * rng.uniform(0.3, 3))
    y = list(rng.normal(5, rng.uniform(0.5, 3), ny or int(rng.integers(2, 60))).round(3))
    return x, y


@pytest.mark.parametrize("name", ALL)
def test_random_samples_agree_with_scipy(pv, capsys, name):
    rng = np.random.default_rng(sum(map(ord, name)))
    for _ in range(6):
        x, y = random_case(rng, name)
        check_against_oracle(pv, capsys, name, float(rng.choice([0.01, 0.05, 0.1])), x, y)


@pytest.mark.parametrize("name, sizes", [
    # the chi-square density's coefficient was infinite from 303 degrees of
    # freedom (p = 0 whatever the data) and overflowed from 344
    *((n, (320,)) for n in CHI if method(n) == "p"),
    *((n, (500,)) for n in CHI if method(n) != "cr"),
    # the F coefficient was infinite from v = w = 90 and from w = 167 with
    # v = 1 (p printed as inf), and overflowed from 256
    *((n, (95, 95)) for n in F if method(n) == "p"),
    *((n, (2, 201)) for n in F if method(n) == "p"),
    *((n, (500, 500)) for n in F if method(n) == "p"),
])
def test_large_samples_agree_with_scipy(pv, capsys, name, sizes):
    rng = np.random.default_rng(len(sizes) * sizes[0])
    check_against_oracle(pv, capsys, name, 0.05, *random_case(rng, name, *sizes))


F_COLUMNS = ("{name}(): the F table has no column for %s degrees of freedom: its columns cover "
             "1 to 100; use {p}, which has no such limit")
CHI_ROWS = ("{name}(): the chi-square table has no row for len(x) - 1 = 1001 degrees of freedom: "
            "its rows cover 1 to 1000; use {p}, which has no such limit")


@pytest.mark.parametrize("name, x, y, message", [
    # beyond the F tables' 100 numerator columns; the two-sided members look
    # up the lower point (columns = the denominator's degrees of freedom) first
    *((n, 102, 103, F_COLUMNS % "len(y) - 1 = 102") for n in ("FVar2_Tscr", "FVar2_Ts")),
    *((n, 102, 5, F_COLUMNS % "len(x) - 1 = 101") for n in ("FVar2_Rcr", "FVar2_R")),
    *((n, 5, 103, F_COLUMNS % "len(y) - 1 = 102") for n in ("FVar2_Lcr", "FVar2_L")),
    # the chi-square table has rows up to 1000 degrees of freedom
    *((n, 1002, None, CHI_ROWS) for n in CHI if method(n) != "p"),
])
def test_degrees_of_freedom_beyond_the_table(pv, capsys, name, x, y, message):
    # refused before the first line, pointing to the p-value member
    rng = np.random.default_rng(x)
    xs, ys = random_case(rng, name, x, y)
    with pytest.raises(KeyError) as error:
        getattr(pv, name)(0.05, xs, ys)
    p_member = name.replace("cr", "p") if "cr" in name else name + "p"
    assert error.value.args == (message.format(name=name, p=p_member),)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", [n for n in CHI if method(n) != "p"])
def test_level_without_chi_square_columns(pv, capsys, name):
    # a = 0.07: columns 0.965, 0.035, 0.07 and 0.93 are missing; the two-sided
    # members fail at the lower point's column
    column = {"two": "1 - a/2 = 0.965", "upper": "a = 0.07", "lower": "1 - a = 0.93"}[tail(name)]
    with pytest.raises(KeyError, match=r"a = 0\.07 has no column in the chi-square table: it "
                       r"reads the column " + re.escape(column)):
        getattr(pv, name)(0.07, [4, 6, 8, 10, 12], 5)
    assert capsys.readouterr().out == ""


# --- statistic, ties and the order of the steps ------------------------------------------


# Std([0, 1e-9]) ** 2 = 5e-19: chi = 5e-19 (v = 1), F = 5e-19 / 50 = 1e-20;
# round(.., 17) gives 0 in the members that print a p-value.
@pytest.mark.parametrize("name", ALL)
def test_statistic_rounded_to_17_places_or_left_as_computed(pv, capsys, name):
    y = 1 if name in CHI else [0, 10]
    out, _ = run(capsys, pv, name, 0.05, [0, 1e-9], y)
    shown = out.split("\n")[0]
    if method(name) == "cr":
        assert shown == "1.검정통계량 : " + ("5e-19" if name in CHI else "1e-20")
    else:
        assert shown == "1.검정통계량 : 0"


class Square:
    """A standard deviation whose square is exactly `value`."""

    def __init__(self, value):
        self.value = value

    def __pow__(self, power):
        return self.value


@pytest.mark.parametrize("name, squares, verdict", [
    # chi = 4 * s2 / 4 = s2 on 4 df; points 0.484 / 11.143, 9.488, 0.711
    ("ChiVar_Tscr", [0.484], RETAIN), ("ChiVar_Tscr", [11.143], RETAIN),
    ("ChiVar_Tscr", [0.4839], REJECT), ("ChiVar_Rcr", [9.488], RETAIN),
    ("ChiVar_Rcr", [9.4881], REJECT), ("ChiVar_Lcr", [0.711], RETAIN),
    ("ChiVar_Lcr", [0.7109], REJECT),
    # F = s2(x) / s2(y) on (4, 4); points 1 / 9.6 and 9.6 (level 0.025), 6.39 and
    # 1 / 6.39 (level 0.05), the same divisions as the tests make
    ("FVar2_Tscr", [1, 9.6], RETAIN), ("FVar2_Tscr", [9.6, 1], RETAIN),
    ("FVar2_Tscr", [9.6001, 1], REJECT), ("FVar2_Rcr", [6.39, 1], RETAIN),
    ("FVar2_Rcr", [6.3901, 1], REJECT), ("FVar2_Lcr", [1, 6.39], RETAIN),
    ("FVar2_Lcr", [1, 6.3901], REJECT),
])
def test_statistic_on_a_critical_point_retains(pv, monkeypatch, name, squares, verdict):
    values = iter(squares)
    monkeypatch.setattr(pv, "Std", lambda s: Square(next(values)))
    y = 4 if name in CHI else [1, 2, 3, 4, 5]
    assert getattr(pv, name)(0.05, [1, 2, 3, 4, 5], y) == verdict


# The statistics as the tests form them: 4 * math.sqrt(10) ** 2 / 5 is the
# double just above 8; math.sqrt(2.5) ** 2 / math.sqrt(10) ** 2 is 0.25.
CHI_STAT = 4 * math.sqrt(10) ** 2 / 5
CHI_LOW = 4 * math.sqrt(10) ** 2 / 20   # a lower tail below one half
F_STAT = math.sqrt(2.5) ** 2 / math.sqrt(10) ** 2


@pytest.mark.parametrize("name, x, y, p", [
    # p-values equal to the level: chi2.sf, chi2.cdf and f.cdf of the statistic
    ("ChiVar_Rp", [4, 6, 8, 10, 12], 5, st.chi2.sf(CHI_STAT, 4)),
    ("ChiVar_Lp", [4, 6, 8, 10, 12], 20, st.chi2.cdf(CHI_LOW, 4)),
    ("FVar2_Lp", [1, 2, 3, 4, 5], [2, 4, 6, 8, 10], st.f.cdf(F_STAT, 4, 4)),
    # two-sided: the smaller area equals a / 2
    ("ChiVar_Tsp", [4, 6, 8, 10, 12], 5, 2 * st.chi2.sf(CHI_STAT, 4)),
    ("FVar2_Tsp", [1, 2, 3, 4, 5], [2, 4, 6, 8, 10], 2 * st.f.cdf(F_STAT, 4, 4)),
])
def test_p_value_equal_to_the_level_retains(pv, name, x, y, p):
    assert getattr(pv, name)(p, x, y) == RETAIN
    assert getattr(pv, name)(math.nextafter(p, 1), x, y) == REJECT


def test_tables_read_before_the_statistic_except_in_FVar2_Ts(pv, capsys, missing_table):
    # an empty first sample would fail at the statistic
    for name in ALL:
        y = 5 if name in CHI else [1, 2, 3]
        error = FileNotFoundError if name in TABLE_FIRST else ZeroDivisionError
        with pytest.raises(error):
            getattr(pv, name)(0.05, [], y)
    assert capsys.readouterr().out == ""
    with pytest.raises(FileNotFoundError):
        pv.FVar2_Ts(0.05, [1, 2, 3, 4, 5], [2, 4, 6, 8, 10])
    assert capsys.readouterr().out == "1.검정통계량 : 0.25\n\n2.두 자유도 : 4, 4\n"


@pytest.mark.parametrize("name", ["FVar2_Ts", "FVar2_R", "FVar2_Lcr"])
def test_no_F_table_for_the_level(pv, capsys, name):
    # a = 0.07: neither F분포표(0.035).csv nor F분포표(0.07).csv exists
    # refused before the first line, with the levels the F tables hold
    with pytest.raises(FileNotFoundError, match=r"a = 0\.07 has no F table.* levels 0\.005, 0\.01, "
                       r"0\.025, 0\.05, 0\.1; or use FVar2_\w+p,"):
        getattr(pv, name)(0.07, [1, 2, 3, 4, 5], [2, 4, 6, 8, 10])
    assert capsys.readouterr().out == ""


# --- failures -------------------------------------------------------------------------------


@pytest.mark.parametrize("name", ALL)
@pytest.mark.parametrize("x, y, v, error", [
    ([], [1, 2, 3], 5, ZeroDivisionError),         # empty first sample
    ([3], [1, 2, 3], 5, ZeroDivisionError),        # one value
    (["a", "b"], [], 5, TypeError),                # x is evaluated first
    ([4, 6, 8, 10, 12], [], 0, ZeroDivisionError),  # v = 0; an empty y
    ([4, 6, 8, 10, 12], [2, 2, 2], -5, None),      # v < 0; y without variance
], ids=["empty x", "one value", "not numbers", "v 0, empty y", "v negative, constant y"])
def test_bad_samples_fail_at_the_statistic(pv, capsys, name, x, y, v, error):
    if error is None:
        error = ValueError if name in CHI else ZeroDivisionError
    with pytest.raises(error):
        getattr(pv, name)(0.05, x, v if name in CHI else y)
    assert capsys.readouterr().out == ""


def test_negative_variance_message(pv):
    with pytest.raises(ValueError, match="hypothesised variance must be positive"):
        pv.ChiVar_Tsp(0.05, [4, 6, 8, 10, 12], -5)


@pytest.mark.parametrize("name, y, head", [
    ("ChiVar_Tsp", 2, "1.검정통계량 : 0\n\n2.자유도 : 0\n"),
    ("FVar2_Rp", [7], "1.검정통계량 : 1\n\n2.두 자유도 : 0, 0\n"),
])
def test_nonpositive_degrees_of_freedom_are_a_domain_error(pv, monkeypatch, capsys, name,
                                                           y, head):
    # one value with a rebound Std: there is no distribution on 0 degrees of freedom
    monkeypatch.setattr(pv, "Std", lambda s: 1.0)
    with pytest.raises(ValueError, match="math domain error"):
        getattr(pv, name)(0.05, [5], y)
    assert capsys.readouterr().out == head
