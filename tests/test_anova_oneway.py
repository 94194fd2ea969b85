"""One-way analysis of variance: the sums of squares and mean squares, the
table, the F tests and reports, the studentized range (q, q_ci) and Tukey's
comparisons."""
import math
import random
import re
from pathlib import Path

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st
from statsmodels.stats.multicomp import pairwise_tukeyhsd

import nist
from reports import REJECT, RETAIN, check_golden, lines, read_golden, run

DATA = Path(__file__).parent.parent / "src/Quenlor/data"
NIST = nist.ROOT / "anova"
NINE = ([1, 2, 3], [4, 5, 6], [7, 8, 9])
LEVEL_PROMPT = "유의수준은 0.05 또는 0.01 만 가능합니다. \n유의수준 : "
TABLE_LABELS = ["변동요인", "자유도     ", "제곱합        ", "평균제곱합             ",
                "F통계량                "]


@pytest.fixture
def display():
    """The pandas display options the golden reports were written with (pandas
    otherwise sizes wide tables to the terminal)."""
    with pd.option_context("display.max_columns", 20, "display.width", 80):
        yield


def q_table(a):
    return pd.read_csv(DATA / ("Studentized Range q Table(%g).csv" % a), encoding="euc-kr",
                       index_col=0)


def mse(groups):
    """The error mean square with numpy (a group of one value adds nothing)."""
    k, n = len(groups), sum(map(len, groups))
    return sum((len(g) - 1) * np.var(g, ddof=1) for g in groups if len(g) > 1) / (n - k)


def printed(out, label):
    return re.search(r"\d+\.%s : (\S+)" % re.escape(label), out).group(1)


# --- sums of squares, mean squares and F ------------------------------------------------

@pytest.mark.parametrize("groups, expected", [
    # by hand: grand mean 5, SSTR 3 * (1 + 0 + 1) * 9, SSE 3 * 2 * 1; scipy.stats.f_oneway: F 27
    (NINE, dict(SSTR=54.0, MSTR=27.0, SSE=6.0, MSE=1.0, Fstt=27.0, SST=60.0, SST2=60.0)),
    # by hand: grand mean 6; scipy.stats.f_oneway([2, 4], [6, 8, 10]).statistic == 9.0
    (([2, 4], [6, 8, 10]),
     dict(SSTR=30.0, MSTR=30.0, SSE=10.0, MSE=3.3333333333333335, Fstt=9.0, SST=40.0)),
    # the group variances enter as squared standard deviations:
    # math.sqrt(0.5) ** 2 + math.sqrt(2.0) ** 2 + math.sqrt(18.0) ** 2 == 20.499999999999996
    (([1, 2], [2, 4], [3, 9]), dict(SSTR=21.0, SSE=20.499999999999996, SST=41.5, SST2=41.5)),
    # one group: no variation between groups
    (([1, 2, 3],), dict(SSTR=0.0, SSE=2.0, SST=2.0)),
    # no groups at all: an empty error sum (the int 0)
    ((), dict(SSE=0)),
])
def test_building_blocks(pv, groups, expected):
    for name, value in expected.items():
        result = getattr(pv, name)(*groups)
        assert result == value and type(result) is type(value), name


@pytest.mark.parametrize("name, groups", [
    ("SSTR", ()), ("SST", ()), ("MSE", ()), ("Fstt", ()),   # 0 / 0 grand mean or divisor
    ("MSTR", ([1, 2, 3],)), ("Fstt", ([1, 2, 3],)),         # k - 1 = 0
    ("MSE", ([5], [1])), ("Fstt", ([5], [1])),              # groups of one value: N - k = 0
    ("SSTR", ([1, 2], [])),                                 # Mean of an empty group
    ("SSE", ([1, 2], [])), ("MSE", ([1, 2], [])),           # Std of an empty group
    ("Fstt", ([1, 1], [2, 2])),                             # constant groups: MSE 0.0
])
def test_building_block_zero_divisions(pv, name, groups):
    with pytest.raises(ZeroDivisionError):
        getattr(pv, name)(*groups)


def test_building_blocks_accept_only_groups(pv):
    # a group of one value: grand mean 11 / 4; by hand SSTR 2.25 ** 2 + 3 * 0.75 ** 2,
    # SST 2.25 ** 2 + 1.75 ** 2 + 0.75 ** 2 + 0.25 ** 2
    assert pv.SSTR([5], [1, 2, 3]) == 6.75 and pv.SST([5], [1, 2, 3]) == 8.75
    with pytest.raises(TypeError, match=r"SSE\(\) got an unexpected keyword argument 'A'"):
        pv.SSE(A=[1, 2])
    with pytest.raises(TypeError):
        pv.SST([1, "a"])


@pytest.mark.parametrize("groups, expected", [
    # scipy.stats.f_oneway([2], [2], [2, 3, 4]): F 0.6, p 0.625 on (2, 2)
    (([2], [2], [2, 3, 4]), ["1.검정통계량 : 0.6", "2.두 자유도 : 2, 2", "3.p값 : 0.625"]),
    (([5], [1, 2, 3], [4, 6, 9, 10]), None),
    (([1.5], [2.5], [0.5, 1.0, 4.0], [7.0], [3.0, 3.5]), None),
])
def test_a_group_of_one_value_adds_nothing_to_the_error(pv, capsys, groups, expected):
    oracle = st.f_oneway(*groups)
    assert pv.SSE(*groups) == pv.SSE(*[g for g in groups if len(g) > 1])
    assert pv.SST2(*groups) == pytest.approx(pv.SST(*groups), rel=1e-12)
    assert pv.Fstt(*groups) == pytest.approx(oracle.statistic, rel=1e-12)
    out, verdict = run(capsys, pv, "FAOVp", 0.05, *groups)
    assert float(printed(out, "p값")) == pytest.approx(oracle.pvalue, rel=1e-5)
    assert verdict == (REJECT if oracle.pvalue < 0.05 else RETAIN)
    if expected:
        assert lines(out)[:3] == expected


def test_blocks_reach_one_another_by_name(pv, monkeypatch):
    # Fstt divides MSTR by MSE as the module binds them at the call
    monkeypatch.setattr(pv, "MSE", lambda *A: 2.0)
    assert pv.Fstt(*NINE) == 13.5
    monkeypatch.setattr(pv, "Std", lambda a: 0.5)
    assert pv.SSE(*NINE) == 1.5 and pv.SST2(*NINE) == 55.5


def test_table(pv):
    table = pv.AOVtbl(*NINE)
    expected = pd.DataFrame({
        "변동요인": ["처리", "오차", "총계"],
        "자유도     ": [2, 6, 8],
        "제곱합        ": [54.0, 6.0, 60.0],
        "평균제곱합             ": [27.0, 1.0, ""],
        "F통계량                ": [27.0, "", ""],
    }, index=["", "", ""])
    pd.testing.assert_frame_equal(table, expected)
    assert list(table.columns) == TABLE_LABELS and "자유도" not in table.columns


@pytest.mark.parametrize("groups, error", [
    ((), ZeroDivisionError), (([1, 2, 3],), ZeroDivisionError), (([5], [1]), ZeroDivisionError),
    (([1, 1], [2, 2]), ZeroDivisionError), (([1, 2], ["a", "b"]), TypeError),
])
def test_table_errors(pv, groups, error):
    with pytest.raises(error):
        pv.AOVtbl(*groups)


# --- F tests and reports -------------------------------------------------------------------

@pytest.mark.parametrize("call, report, result", read_golden("anova_oneway.txt"))
def test_golden_reports(pv, capsys, display, call, report, result):
    check_golden(pv, capsys, call, report, result)


@pytest.mark.parametrize("seed", range(8))
def test_f_and_p_agree_with_scipy(pv, capsys, seed):
    rng = random.Random(seed)
    k = 2 + seed % 7
    groups = [[rng.gauss(rng.uniform(-1, 1), rng.uniform(0.5, 3)) for _ in range(rng.randint(2, 12))]
              for _ in range(k)]
    oracle = st.f_oneway(*groups)
    assert pv.Fstt(*groups) == pytest.approx(oracle.statistic, rel=1e-12)
    out, verdict = run(capsys, pv, "FAOVp", 0.05, *groups)
    assert float(printed(out, "검정통계량")) == pytest.approx(oracle.statistic, rel=1e-5)
    assert float(printed(out, "p값")) == pytest.approx(oracle.pvalue, rel=1e-5)
    assert verdict == (REJECT if oracle.pvalue < 0.05 else RETAIN)


@pytest.mark.parametrize("name", ["FAOVcr", "Ow_AOVcr"])
def test_statistic_equal_to_the_table_value_retains(pv, capsys, monkeypatch, name):
    # F(0.05; 2, 6) is 5.14 in the table; the comparison is strict
    monkeypatch.setattr(pv, "Fstt", lambda *A: 5.14)
    assert getattr(pv, name)(0.05, *NINE) == RETAIN


@pytest.mark.parametrize("name", ["FAOVp", "Ow_AOVp"])
@pytest.mark.parametrize("groups, v, w", [
    # degrees of freedom far beyond the tables, and beyond a density whose
    # coefficient fits a double
    ([[i, i + 1, i + 3] for i in range(300)], 299, 600),
    ([[(i * 7919) % 101 for i in range(200)], [(i * 104729) % 103 for i in range(200)]], 1, 398),
])
def test_p_values_for_large_degrees_of_freedom(pv, capsys, name, groups, v, w):
    oracle = st.f_oneway(*groups)  # its p-value is scipy.stats.f.sf(F, v, w)
    out, verdict = run(capsys, pv, name, 0.5, *groups)
    assert "두 자유도 : %d, %d" % (v, w) in out
    assert float(printed(out, "p값")) == pytest.approx(oracle.pvalue, rel=1e-5)
    assert verdict == (REJECT if oracle.pvalue < 0.5 else RETAIN)


@pytest.mark.parametrize("name, message", [
    ("Ow_AOV", "Ow_AOV(): the F table has no row for N - k (observations less groups) = 1927 "
               "degrees of freedom: its rows cover 1 to 1000; use Ow_AOVp, which has no such "
               "limit"),
    ("Tukey", "Tukey(): the studentized range table has no row for N - k (observations less "
              "groups) = 1927 degrees of freedom: its rows cover 1 to 1000"),
])
def test_error_degrees_of_freedom_beyond_the_tables(pv, capsys, name, message):
    # 1930 values in 3 groups: 1927 error degrees of freedom, refused before the first line
    rng = np.random.default_rng(1927)
    groups = [list(rng.normal(m, 1, n)) for m, n in [(0, 700), (0.1, 630), (0.2, 600)]]
    with pytest.raises(KeyError) as error:
        getattr(pv, name)(0.05, *groups)
    assert error.value.args == (message,)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", ["FAOVp", "FAOVcr", "FAOV", "Ow_AOVp", "Ow_AOVcr", "Ow_AOV"])
@pytest.mark.parametrize("groups", [(), ([1, 2, 3],), ([1], [4]), ([1, 1], [2, 2])])
def test_failing_statistic_stops_the_report(pv, capsys, name, groups):
    # no groups, one group, one value per group, no variation within the groups:
    # the statistic's division by zero, before the first line
    with pytest.raises(ZeroDivisionError):
        getattr(pv, name)(0.05, *groups)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", ["FAOVp", "Ow_AOVp"])
def test_one_numpy_group_reads_as_the_list(pv, capsys, name):
    # one group leaves no degrees of freedom within groups: the list's
    # division by zero, for the array as for the list
    printed = []
    for group in ([1.0, 2.0, 3.0], np.array([1.0, 2.0, 3.0])):
        with pytest.raises(ZeroDivisionError):
            getattr(pv, name)(0.05, group)
        printed.append(capsys.readouterr().out)
    assert printed[0] == printed[1] and "p값" not in printed[0]


@pytest.mark.parametrize("name, lines", [
    ("FAOVcr", 2), ("FAOV", 2), ("Ow_AOVcr", 4), ("Ow_AOV", 2)])
def test_missing_f_table(pv, capsys, missing_table, name, lines):
    with pytest.raises(FileNotFoundError, match=re.escape("F분포표(0.05).csv")):
        getattr(pv, name)(0.05, *NINE)
    out = capsys.readouterr().out
    assert re.findall(r"^(\d+)\.", out, re.M)[-1] == str(lines)


def test_level_must_be_a_number(pv, capsys):
    with pytest.raises(TypeError, match=r"^FAOVp\(\): a = '0.05' is a text"):
        pv.FAOVp("0.05", *NINE)
    with pytest.raises(TypeError, match=r"^Ow_AOVcr\(\): a = '0.05' is a text"):
        pv.Ow_AOVcr("0.05", *NINE)
    assert capsys.readouterr().out == ""
    with pytest.raises(TypeError, match=r"FAOV\(\) takes at least 1 positional argument \(0 given\)"):
        pv.FAOV()


def read_nist(path):
    """(groups, certified F, between df, within df) of a NIST ANOVA file."""
    lines = path.read_text().splitlines()
    between = next(l for l in lines[40:47] if l.startswith("Between")).split()
    within = next(l for l in lines[40:47] if l.startswith("Within")).split()
    groups = {}
    for line in lines[60:]:
        treatment, response = line.split()
        groups.setdefault(treatment, []).append(float(response))
    return list(groups.values()), float(between[-1]), int(between[-4]), int(within[-3])


# digits of the certified F that Fstt reaches, and of the p-value that FAOVp
# prints against scipy.stats.f.sf(certified F, df); None: the p-value is below
# the smallest double and prints as 0. The SmLs07-09 responses share 13
# leading digits: the deviations from the grand mean keep about 3 digits.
@pytest.mark.parametrize("name, f_digits, p_digits, table", [
    ("AtmWtAg", 8, 5, True), ("SiRstv", 13, 5, True),
    ("SmLs01", 14, 5, True), ("SmLs02", 14, 5, False), ("SmLs03", 14, None, False),
    ("SmLs04", 9, 5, True), ("SmLs05", 9, 5, False), ("SmLs06", 9, None, False),
    ("SmLs07", 3, 1, True), ("SmLs08", 3, 0, False), ("SmLs09", 3, None, False),
])
def test_nist(pv, capsys, name, f_digits, p_digits, table):
    groups, F, v, w = read_nist(NIST / f"{name}.dat")
    assert pv.Fstt(*groups) == pytest.approx(F, rel=10.0 ** -f_digits)
    out, _ = run(capsys, pv, "FAOVp", 0.05, *groups)
    assert "2.두 자유도 : %d, %d" % (v, w) in out
    p = float(printed(out, "p값"))
    if p_digits is None:
        assert p == 0.0 == st.f.sf(F, v, w)
    else:
        assert p == pytest.approx(st.f.sf(F, v, w), rel=10.0 ** -p_digits)
        # the printed p-value is the exact tail of the statistic computed
        assert p == pytest.approx(st.f.sf(pv.Fstt(*groups), v, w), rel=1e-5)
    if table:
        # certified F far above the table's 5% point: reject
        critical = pd.read_csv(DATA / "F분포표(0.05).csv", index_col=0)[str(v)][w]
        out, verdict = run(capsys, pv, "FAOVcr", 0.05, *groups)
        assert float(printed(out, "임계값")) == critical and verdict == (
            REJECT if critical < F else RETAIN)


# --- the studentized range ---------------------------------------------------------------------

def test_q(pv, capsys, stdin):
    stdin("0.05\n0.050\n 0.01 \n")
    # column "3", row 6 of each file, read with pandas
    assert pv.q(*NINE) == q_table(0.05)["3"][6] == 4.339
    assert pv.q(*NINE) == 4.339
    assert pv.q(*NINE) == q_table(0.01)["3"][6]
    assert capsys.readouterr().out == LEVEL_PROMPT * 3


@pytest.mark.parametrize("answer, groups, error", [
    ("0.1\n", NINE, FileNotFoundError),   # no table for that level: the levels there are
    ("five\n", NINE, ValueError),
    ("", NINE, EOFError),
    ("0.05\n", ([1, 2, 3],), KeyError),    # the table starts at two groups
    ("0.05\n", (), KeyError),
])
def test_q_errors(pv, stdin, answer, groups, error):
    stdin(answer)
    with pytest.raises(error):
        pv.q(*groups)


def interval(groups, i, j, q):
    """Group i minus group j: (m_i - m_j) -/+ round(q / sqrt(2), 5) * sqrt(MSE (1/n_i + 1/n_j)),
    MSE with numpy, q the table value read with pandas."""
    a, b = groups[i - 1], groups[j - 1]
    h = round(q / math.sqrt(2), 5) * math.sqrt(mse(groups) * (1 / len(a) + 1 / len(b)))
    d = np.mean(a) - np.mean(b)
    return d - h, d + h


@pytest.mark.parametrize("i, j", [(1, 2), (2, 1), (1, 3), (3, 3)])
def test_q_ci(pv, capsys, stdin, i, j):
    stdin(f"{i}\n{j}\n0.05\n")
    lower, upper = pv.q_ci(*NINE)
    assert capsys.readouterr().out == "i ==> j ==> " + LEVEL_PROMPT
    expected = interval(NINE, i, j, q_table(0.05)["3"][6])
    assert (lower, upper) == pytest.approx(expected, rel=1e-12)
    if i == j:
        assert lower == -upper
    if (i, j) == (2, 1):  # mirrored of (1, 2): -5.505125819807594 .. -0.4948741801924066
        assert (lower, upper) == pytest.approx((0.4948741801924066, 5.505125819807594))


@pytest.mark.parametrize("answers, number", [
    ("0\n1\n", 0), ("-1\n1\n", -1), ("4\n1\n", 4), ("1\n0\n", 0), ("1\n4\n", 4),
])
def test_q_ci_group_numbers_outside_the_groups(pv, capsys, stdin, answers, number):
    stdin(answers + "0.05\n")
    with pytest.raises(IndexError, match=rf"^q_ci\(\): there is no group {number}: the groups "
                                         r"are numbered 1 to 3, in the order they are given$"):
        pv.q_ci(*NINE)
    # both numbers were asked for, the level was not
    assert capsys.readouterr().out == "i ==> j ==> "


@pytest.mark.parametrize("answers, groups, error", [
    ("1.5\n", NINE, ValueError),
    ("1\n2\nabc\n", NINE, ValueError),
    ("1\n2\n0.05\n", ([1], [4]), KeyError),  # no error degrees of freedom: no row 0 of q
    ("1\n", NINE, EOFError),
])
def test_q_ci_errors(pv, stdin, answers, groups, error):
    stdin(answers)
    with pytest.raises(error):
        pv.q_ci(*groups)


# --- Tukey's comparisons -----------------------------------------------------------------------

def intervals(out):
    """The printed interval table's bounds, row by row."""
    table = out.split("4.신뢰구간 표 :")[1]
    return [(float(lo), float(hi)) for lo, hi in re.findall(r"\((-?[\d.]+), (-?[\d.]+)\)", table)]


@pytest.mark.parametrize("seed", range(6))
def test_tukey_agrees_with_scipy(pv, capsys, seed):
    rng = random.Random(100 + seed)
    a = (0.05, 0.01)[seed % 2]
    k = 2 + seed
    groups = [[rng.gauss(rng.uniform(-2, 2), 1) for _ in range(rng.randint(2, 9))]
              for _ in range(k)]
    n = sum(map(len, groups))
    with pd.option_context("display.max_columns", None, "display.width", 10_000):
        out, result = run(capsys, pv, "Tukey", a, *groups)
    assert result is None
    ci = st.tukey_hsd(*groups).confidence_interval(1 - a)
    exact_q = st.studentized_range.ppf(1 - a, k, n - k)
    table_q = q_table(a)[str(k)][n - k]
    got = iter(intervals(out))
    for j in range(2, k + 1):  # row j holds the pairs (1, j), ..., (j - 1, j)
        for i in range(1, j):
            se = math.sqrt(mse(groups) * (1 / len(groups[i - 1]) + 1 / len(groups[j - 1])) / 2)
            # two-decimal rounding plus the table's rounding of q
            tol = 0.005 + abs(table_q - exact_q) * se + 1e-9
            lo, hi = next(got)
            assert abs(lo - ci.low[i - 1, j - 1]) <= tol and abs(hi - ci.high[i - 1, j - 1]) <= tol


@pytest.mark.parametrize("groups", [
    # group 1 minus group 2: (-5.0994, -0.0026), shown rounded as (-5.1, -0.0)
    ([5, 6, 7, 8], [7.551, 8.551, 9.551, 10.551], [20, 21, 22, 23]),
    # the same pair just holding 0: (-5.0974, 0.0006), shown as (-5.1, 0.0)
    ([5, 6, 7, 8], [7.549, 8.549, 9.549, 10.549], [20, 21, 22, 23]),
    NINE, ([8, 10, 12], [9, 9, 9, 13], [7, 9, 10, 10, 11, 13], [10, 11, 12]),
])
def test_tukey_decides_as_q_ci_interval(pv, capsys, stdin, groups):
    out, _ = run(capsys, pv, "Tukey", 0.05, *groups)
    k = len(groups)
    for i in range(1, k + 1):
        for j in range(i + 1, k + 1):
            stdin(f"{i}\n{j}\n0.05\n")
            lower, upper = pv.q_ci(*groups)
            said = "  %d번째와 %d번째의 모평균은 서로 다르지 않고,\n" % (i, j) in out
            assert said == (lower <= 0 <= upper)
    # statsmodels' Tukey HSD (exact q) agrees on the first pair of the first case
    if groups[1][0] == 7.551:
        assert pairwise_tukeyhsd(np.concatenate(groups), np.repeat([1, 2, 3], 4)).reject[0]
        assert "(-5.1, -0.0)" in out and "1번째와 2번째" not in out


OTHERS = "  그 외에 다른 것들의 모평균은 유의적으로 차이가 있다고 결론 내릴 수 있다.\n"
NONE_DIFFER = "  유의적으로 차이가 있다고 결론 내릴 수 있는 모평균의 쌍은 없다.\n"


# The closing sentence speaks of "the others", the pairs not listed as equal,
# only where there are some. st.tukey_hsd(*groups).pvalue: every pair of the
# first case above 0.5 (means 11.5, 12, 12.5, sd 1.29); NINE every pair below
# 0.05; the third case pair (1, 2) at 0.55, the others below 1e-6.
@pytest.mark.parametrize("groups, listed", [
    (([10, 11, 12, 13], [10.5, 11.5, 12.5, 13.5], [11, 12, 13, 14]), 3),
    (NINE, 0),
    (([5, 6, 7, 8], [6, 7, 8, 9], [20, 21, 22, 23]), 1),
])
def test_tukey_closing_sentence(pv, capsys, groups, listed):
    out, _ = run(capsys, pv, "Tukey", 0.05, *groups)
    assert out.count("모평균은 서로 다르지 않고,") == listed
    pairs = len(groups) * (len(groups) - 1) // 2
    assert (OTHERS in out, NONE_DIFFER in out) == (listed < pairs, listed == pairs)


@pytest.mark.parametrize("columns", [80, 200])
def test_tukey_prints_every_interval(pv, capsys, monkeypatch, columns):
    # seven groups: six columns of intervals, wider than an 80-column terminal
    monkeypatch.setenv("COLUMNS", str(columns))
    groups = [[i * 10.123, i * 10.123 + 1.311, i * 10.123 + 2.777] for i in range(7)]
    with pd.option_context("display.max_columns", 0):  # pandas' default in a terminal
        out, _ = run(capsys, pv, "Tukey", 0.05, *groups)
    table = out.split("4.신뢰구간 표 :")[1]
    assert "..." not in table and max(map(len, table.splitlines())) < columns
    # by hand: means 10.123 apart per group, h = q * sqrt(MSE * (1/3 + 1/3) / 2)
    h = q_table(0.05)["7"][14] * math.sqrt(mse(groups) / 3)
    expected = sorted(((i - j) * 10.123 - h, (i - j) * 10.123 + h)
                      for j in range(2, 8) for i in range(1, j))
    # a wrapped table shows its columns block by block
    got = sorted(intervals(out))
    assert len(got) == 21
    assert np.ravel(got) == pytest.approx(np.ravel(expected), abs=0.005 + 1e-9)


def test_tukey_with_a_group_of_one_value(pv, capsys):
    groups = [[1.0], [2.0, 3.0, 4.0], [5.0, 6.0, 8.0]]
    out, _ = run(capsys, pv, "Tukey", 0.05, *groups)
    # statsmodels pairwise_tukeyhsd: the intervals of group 2 - 1, 3 - 1, 3 - 2
    oracle = pairwise_tukeyhsd(sum(groups, []), ["1", "2", "2", "2", "3", "3", "3"], 0.05)
    table_q, exact_q = q_table(0.05)["3"][4], oracle.q_crit
    got = intervals(out)
    assert len(got) == 3
    for (lo, hi), (i, j), (low, high) in zip(got, [(1, 2), (1, 3), (2, 3)], oracle.confint):
        se = math.sqrt(mse(groups) * (1 / len(groups[i - 1]) + 1 / len(groups[j - 1])) / 2)
        tol = 0.005 + abs(table_q - exact_q) * se + 1e-9
        # the table holds group i minus group j, statsmodels group j minus group i
        assert abs(lo + high) <= tol and abs(hi + low) <= tol


def test_tukey_level_line(pv, capsys, monkeypatch):
    # the percentages truncate a * 100 and (1 - a) * 100; the confidence is the text of 1 - a
    monkeypatch.setattr(pv, "pkg_resources", None)  # stop at the table
    for a, line in [(0.07, "1.유의수준 : 0.07(7%), 신뢰수준 : 0.9299999999999999(93%)"),
                    (0.29, "1.유의수준 : 0.29(28%), 신뢰수준 : 0.71(71%)")]:
        with pytest.raises(AttributeError):
            pv.Tukey(a, *NINE)
        assert capsys.readouterr().out == line + "\n"


@pytest.mark.parametrize("groups, error, lines", [
    (([1, 2], []), ZeroDivisionError, 0),        # Mean of an empty group, before any line
    (([1, 2, 3],), KeyError, 0),                 # the table starts at two groups
    (([1], [4]), KeyError, 0),                   # no error degrees of freedom: no row 0 of q
])
def test_tukey_errors(pv, capsys, groups, error, lines):
    with pytest.raises(error):
        pv.Tukey(0.05, *groups)
    assert len(re.findall(r"^\d+\.", capsys.readouterr().out, re.M)) == lines


def test_tukey_missing_table(pv, capsys, missing_table):
    with pytest.raises(FileNotFoundError, match=re.escape("Studentized Range q Table(0.05).csv")):
        pv.Tukey(0.05, *NINE)
    assert capsys.readouterr().out.startswith("1.유의수준")


def test_tukey_error_mean_square(pv, capsys, monkeypatch):
    reference, _ = run(capsys, pv, "Tukey", 0.05, *NINE)
    # the module's MSE: computed once for the whole report
    sse_calls, mse_calls = [], []
    real_sse, real_mse = pv.SSE, pv.MSE
    monkeypatch.setattr(pv, "SSE", lambda *A: sse_calls.append(A) or real_sse(*A))
    assert run(capsys, pv, "Tukey", 0.05, *NINE)[0] == reference and len(sse_calls) == 1
    # another function bound to MSE is asked for every bound of every pair
    monkeypatch.setattr(pv, "MSE", lambda *A: mse_calls.append(A) or real_mse(*A))
    assert run(capsys, pv, "Tukey", 0.05, *NINE)[0] == reference and len(mse_calls) == 6
