"""Randomized block design: SSB ... Fsttb, BAOVtbl, the block F tests and B_AOV."""
import io
import math
import sys

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st
import statsmodels.api as sm
import statsmodels.formula.api as smf

from module_layout import LIST_DEFAULTS_A_AB, LIST_DEFAULTS_AB
from reports import REJECT, RETAIN, check_golden, count_calls, read_golden, run

HYPOTHESES = ("[귀무가설] : 각 모집단의 평균들은 유의한 차이가 없다. \n"
              "[대립가설] : 각 모집단의 평균들 중 유의한 차이가 존재한다.\n")
TESTS = ["Fsttrd_testp", "Fsttrd_testcr", "Fsttrd_test", "Fsttb_testp", "Fsttb_testcr",
         "Fsttb_test", "B_AOV"]

SMALL = ([[1, 2], [3, 6]], [[1, 3], [2, 6]])
THREE = ([[1, 2, 3], [4, 6, 8], [5, 9, 10]], [[1, 4, 5], [2, 6, 9], [3, 8, 10]])


def observations(seed, k, b):
    """k treatments x b blocks: treatment effects, block effects and noise."""
    rng = np.random.default_rng(seed)
    y = (20 + rng.normal(0, 1.5, size=(k, 1)) + rng.normal(0, 1.5, size=(1, b))
         + rng.normal(0, 1, size=(k, b)))
    A = [[float(v) for v in row] for row in y]
    B = [[float(v) for v in col] for col in y.T]
    return y, A, B


def design(seed, k, b):
    """Treatment samples A, block samples B (the transpose) and statsmodels' table."""
    y, A, B = observations(seed, k, b)
    long = pd.DataFrame([(y[j, i], j, i) for j in range(k) for i in range(b)],
                        columns=["y", "trt", "block"])
    return A, B, sm.stats.anova_lm(smf.ols("y ~ C(trt) + C(block)", long).fit(), typ=1)


def textbook_F(y):
    """The two F statistics of the additive two-way model by the textbook formulas
    (numpy), for designs too large for a quick statsmodels fit."""
    k, b = y.shape
    m = y.mean()
    sstr = b * ((y.mean(axis=1) - m) ** 2).sum()
    ssb = k * ((y.mean(axis=0) - m) ** 2).sum()
    sse = ((y - y.mean(axis=1, keepdims=True) - y.mean(axis=0, keepdims=True) + m) ** 2).sum()
    mse = sse / ((k - 1) * (b - 1))
    return sstr / (k - 1) / mse, ssb / (b - 1) / mse


# --- reports ------------------------------------------------------------------------------


@pytest.mark.parametrize("call, report, result", read_golden("blocks.txt"))
def test_reports(pv, capsys, call, report, result):
    check_golden(pv, capsys, call, report, result)


# --- sums of squares, mean squares, F ---------------------------------------------------------


@pytest.mark.parametrize("A, B, expected", [
    # SST SSTR SSB SSEB MSTR MSB MSEB Fsttrd Fsttb
    (*SMALL, [14.0, 9.0, 4.0, 1.0, 9.0, 4.0, 1.0, 9.0, 4.0]),
    (*THREE, [80.0, 56.0, 62 / 3, 10 / 3, 28.0, 31 / 3, 5 / 6, 33.6, 12.4]),
])
def test_worked_examples(pv, A, B, expected):
    got = [pv.SST(*A), pv.SSTR(*A), pv.SSB(*B), pv.SSEB(A, B), pv.MSTR(*A), pv.MSB(*B),
           pv.MSEB(A, B), pv.Fsttrd(A, B), pv.Fsttb(A, B)]
    assert got == pytest.approx(expected, rel=1e-12)
    assert all(type(v) is float for v in got)


def test_integer_data_give_floats(pv):
    assert pv.SST([1], [3]) == 2.0 and type(pv.SST([1], [3])) is float
    assert pv.SSTR([1, 2], [3, 4]) == 4.0


@pytest.mark.parametrize("seed, k, b", [(1, 2, 3), (2, 3, 4), (3, 4, 5), (4, 5, 2), (5, 6, 8)])
def test_agrees_with_statsmodels(pv, capsys, seed, k, b):
    A, B, t = design(seed, k, b)
    trt, blk, err = "C(trt)", "C(block)", "Residual"
    close = lambda x, y: x == pytest.approx(y, rel=1e-9)
    assert close(pv.SST(*A), t["sum_sq"].sum())
    assert close(pv.SSTR(*A), t.loc[trt, "sum_sq"])
    assert close(pv.SSB(*B), t.loc[blk, "sum_sq"])
    assert close(pv.SSEB(A, B), t.loc[err, "sum_sq"])
    assert close(pv.MSTR(*A), t.loc[trt, "mean_sq"])
    assert close(pv.MSB(*B), t.loc[blk, "mean_sq"])
    assert close(pv.MSEB(A, B), t.loc[err, "mean_sq"])
    assert close(pv.Fsttrd(A, B), t.loc[trt, "F"])
    assert close(pv.Fsttb(A, B), t.loc[blk, "F"])
    for name, effect in [("Fsttrd_testp", trt), ("Fsttb_testp", blk)]:
        out, verdict = run(capsys, pv, name, 0.05, A, B)
        p = t.loc[effect, "PR(>F)"]
        assert out.split("\n\n")[1] == "2.p값 : %g" % p
        assert verdict == (REJECT if p < 0.05 else RETAIN)


@pytest.mark.parametrize("k, b", [
    (5, 65),   # 256 error degrees of freedom: the density's powers overflow
    (2, 170),  # 169: the density's coefficient is infinite
])
def test_large_designs_give_true_p_values(pv, capsys, k, b):
    y, A, B = observations(7, k, b)
    w = (k - 1) * (b - 1)
    for name, F, v in zip(["Fsttrd_testp", "Fsttb_testp"], textbook_F(y), [k - 1, b - 1]):
        out, verdict = run(capsys, pv, name, 0.05, A, B)
        assert out.startswith("1.확률화블록설계 %s F통계량 : %s\n" % (
            "처리" if name == "Fsttrd_testp" else "블록", "%g" % F))
        p = st.f.sf(F, v, w)
        assert out.split("\n\n")[1] == "2.p값 : %g" % p
        assert verdict == (REJECT if p < 0.05 else RETAIN)


# --- the table ------------------------------------------------------------------------------


def test_table(pv):
    t = pv.BAOVtbl(*SMALL)
    assert list(t.columns) == ["변동요인", "자유도   ", "제곱합       ", "평균제곱합          ",
                               "F통계량               "]
    assert list(t.index) == ["", "", "", ""]
    assert [list(t[c]) for c in t.columns] == [
        ["처리", "블록", "오차", "총계"], [1, 1, 1, 3], [9.0, 4.0, 1.0, 14.0],
        [9.0, 4.0, 1.0, ""], [9.0, 4.0, "", ""]]
    # samples of unequal size are not a block design (see the refusals below)
    with pytest.raises(ValueError, match=r"^A\[1\] has 2 values but B has 3 blocks"):
        pv.BAOVtbl([[1, 2, 4], [3, 6]], [[1, 3], [2, 6], [4, 5]])


# --- decisions ---------------------------------------------------------------------------------


@pytest.mark.parametrize("name", ["Fsttrd_testcr", "Fsttrd_test", "B_AOV"])
def test_decision_by_the_critical_value(pv, capsys, monkeypatch, name):
    A, B = THREE  # v 2, w 4: the 0.05 table reads 6.94 (scipy: f.isf(0.05, 2, 4) = 6.944272)
    verdicts = []
    for F in (6.94, math.nextafter(6.94, 7), 6.942):
        monkeypatch.setattr(pv, "Fsttrd", lambda A, B, F=F: F)
        verdicts.append(getattr(pv, name)(0.05, A, B))
    assert verdicts == [RETAIN, REJECT, REJECT]
    # at 6.942 the printed p-value (scipy: f.sf(6.942, 2, 4) = 0.0500254) lies above the
    # level; the table decides
    out = capsys.readouterr().out.split("F통계량 : 6.942")[-1]
    assert ("p값 : 0.0500254\n" in out) == (name != "Fsttrd_testcr")


def test_decision_by_the_p_value(pv, capsys, monkeypatch):
    A, B = THREE
    monkeypatch.setattr(pv, "Fsttb", lambda A, B: 6.942)
    assert pv.Fsttb_testp(0.05, A, B) == RETAIN
    assert pv.Fsttb_testp(st.f.sf(6.942, 2, 4), A, B) == RETAIN  # a tie does not reject
    assert pv.Fsttb_testp(0.06, A, B) == REJECT
    capsys.readouterr()


# --- errors ----------------------------------------------------------------------------------


@pytest.mark.parametrize("call, error", [
    ("SSEB()", ZeroDivisionError),
    ("SSEB([[1, 2], [3, 4]])", ZeroDivisionError),   # SSB of no blocks
    ("MSB([1, 2])", ZeroDivisionError),              # one block
    ("MSTR([1, 2])", ZeroDivisionError),             # one treatment
    ("SSB([1, 2], [])", ZeroDivisionError),
    ("Fsttrd([[1, 1], [2, 2]], [[1, 2], [1, 2]])", ZeroDivisionError),  # error mean square 0
    ("BAOVtbl()", ZeroDivisionError),
    ("SSB([1, 'a'])", TypeError),
    *((f"{name}(0.05)", ZeroDivisionError) for name in TESTS[:6]),
    ("Fsttrd_test(0.05, 5, [[1]])", TypeError),
])
def test_errors_before_any_line(pv, capsys, call, error):
    with pytest.raises(error):
        eval(call, vars(pv))
    assert capsys.readouterr().out == ""


def test_full_report_without_samples_is_refused_before_the_hypotheses(pv, capsys):
    for _ in range(2):
        with pytest.raises(ZeroDivisionError, match=r"^B_AOV\(\): A holds 0 treatment samples"):
            pv.B_AOV(0.05)
        assert capsys.readouterr().out == ""
    assert pv.B_AOV.__defaults__ == ([], [])


@pytest.mark.parametrize("name, lines", [
    ("Fsttrd_testcr", 2), ("Fsttrd_test", 2), ("Fsttb_testcr", 2), ("Fsttb_test", 2), ("B_AOV", 3),
])
def test_missing_table_fails_after_the_degrees_of_freedom(pv, capsys, missing_table, name, lines):
    with pytest.raises(FileNotFoundError):
        getattr(pv, name)(0.05, *THREE)
    out = capsys.readouterr().out
    assert out.rstrip("\n").rsplit("\n", 1)[-1].startswith(f"{lines}.")
    assert "자유도 : 2, 오차자유도 : 4" in out


@pytest.mark.parametrize("name", ["Fsttrd_testp", "Fsttb_testp"])
def test_p_tests_read_no_table(pv, capsys, missing_table, name):
    assert getattr(pv, name)(0.2, *THREE) == REJECT
    assert capsys.readouterr().out.endswith("\n3.유의수준 : 0.2\n")


def test_degrees_of_freedom_beyond_the_table(pv, capsys):
    # 102 treatments: no column "101" in the F table, refused before the first line
    _, A, B = observations(8, 102, 2)
    with pytest.raises(KeyError, match=r"len\(A\) - 1 = 101 .*use Fsttrd_testp"):
        pv.Fsttrd_testcr(0.05, A, B)
    assert capsys.readouterr().out == ""


# --- an error term without spread ---------------------------------------------------------------


def additive(t, b, residual=0.0):
    """Treatment samples A and block samples B of observations t[i] + b[j]: no error at all
    but `residual`, added to treatment 1 in block 2."""
    A = [[ti + bj for bj in b] for ti in t]
    A[1][2] += residual
    return A, [list(col) for col in zip(*A)]


TINY = [[1e-162, 2e-162, 3e-162], [4e-162, 6e-162, 8e-162], [5e-162, 9e-162, 10e-162]]
EXACT = "is 0 up to rounding: every observation is its treatment's effect plus its block's"
LOST = "is lost in rounding: the observations depart from their treatment's effect plus " \
       "their block's by at most 5e-11, too little beside values up to 42.1 for their sums " \
       "of squares to tell apart"
VANISHES = "vanishes in a float: the observations depart from their treatment's effect plus " \
           "their block's by at most 1e-162, .*rescale the values"


# SST - SSTR - SSB of these data rounds to a negative number, to 0.0 and to a positive one
# (the pv.SSEB column, checked below), is 0 in ints, and loses every digit at 1e-162 (THREE
# scaled: SSEB 10/3 * 1e-324, below the smallest float)
@pytest.mark.parametrize("A, B, sseb, message", [
    (*additive([0.1, 0.7, 1.3], [10.2, 20.4, 30.6, 40.8]), -2.2737367544323206e-13, EXACT),
    (*additive([0.1, 0.3, 0.5], [1.1, 2.2, 3.3, 4.4]), 0.0, EXACT),
    (*additive([0.1, 0.8, 1.5], [1.1, 2.2, 3.3, 4.4]), 3.552713678800501e-15, EXACT),
    (*additive([1, 2, 3], [10, 20, 30, 40]), 0.0, EXACT),
    # 1e-10 added to one observation: residuals of at most 5e-11 (6/12 of it), SSEB 5e-21,
    # beside a rounding error of SST - SSTR - SSB of about 4e-12
    (*additive([0.1, 0.7, 1.3], [10.2, 20.4, 30.6, 40.8], 1e-10), None, LOST),
    (TINY, [list(col) for col in zip(*TINY)], None, VANISHES),
    ([list(col) for col in zip(*TINY)], TINY, None, VANISHES),
], ids=["negative", "zero", "positive", "ints", "1e-10", "1e-162", "1e-162 swapped"])
@pytest.mark.parametrize("name", TESTS + ["BAOVtbl"])
def test_no_error_spread_is_refused_before_any_line(pv, capsys, name, A, B, sseb, message):
    if sseb is not None:
        assert pv.SSEB(A, B) == sseb  # the building block keeps the plain difference
    call = (lambda: getattr(pv, name)(0.05, A, B)) if name in TESTS else \
        (lambda: getattr(pv, name)(A, B))
    with pytest.raises(ZeroDivisionError,
                       match=rf"^{name}\(\): the error sum of squares SSEB = SST - SSTR - SSB "
                             rf"{message}"):
        call()
    assert capsys.readouterr().out == ""


def test_building_blocks_keep_the_plain_difference(pv):
    A, B = additive([0.1, 0.7, 1.3], [10.2, 20.4, 30.6, 40.8])
    assert pv.MSEB(A, B) < 0 and pv.Fsttrd(A, B) < 0 and pv.Fsttb(A, B) < 0
    with pytest.raises(ZeroDivisionError):
        pv.Fsttrd(*additive([1, 2, 3], [10, 20, 30, 40]))


@pytest.mark.parametrize("residual", [1e-3, -1e-3, 0.25])
def test_a_small_real_error_computes_as_the_formula(pv, capsys, residual):
    A, B = additive([0.1, 0.7, 1.3], [10.2, 20.4, 30.6, 40.8], residual)
    long = pd.DataFrame([(A[i][j], i, j) for i in range(3) for j in range(4)],
                        columns=["y", "trt", "block"])
    t = sm.stats.anova_lm(smf.ols("y ~ C(trt) + C(block)", long).fit(), typ=1)
    # statsmodels' residual sum of squares; by hand residual ** 2 * (2 * 3) / 12
    assert t.loc["Residual", "sum_sq"] == pytest.approx(residual ** 2 / 2, rel=1e-6)
    table = pv.BAOVtbl(A, B)
    assert list(table["제곱합       "])[:3] == pytest.approx(
        list(t["sum_sq"][["C(trt)", "C(block)", "Residual"]]), rel=1e-5)
    assert list(table["F통계량               "])[:2] == pytest.approx(
        list(t["F"][["C(trt)", "C(block)"]]), rel=1e-5)
    for name in TESTS:
        out, verdict = run(capsys, pv, name, 0.05, A, B)
        F = t.loc["C(block)" if name.startswith("Fsttb") else "C(trt)", "F"]
        assert float(out.split("F통계량 : ")[-1].split("\n")[0]) == pytest.approx(F, rel=1e-5)
        assert verdict == REJECT


# --- default lists of the two-way and block functions --------------------------------------------


def test_each_function_keeps_its_own_empty_default_lists(pv, capsys):
    names = [n for n in LIST_DEFAULTS_AB + LIST_DEFAULTS_A_AB if hasattr(pv, n)]
    assert len(names) == 19
    lists = [d for n in names for d in getattr(pv, n).__defaults__]
    assert len({id(d) for d in lists}) == 38
    for name in names:
        f = getattr(pv, name)
        with pytest.raises((ZeroDivisionError, IndexError)):
            f(0.05) if name in LIST_DEFAULTS_A_AB else f()
    assert all(d == [] for d in lists)
    capsys.readouterr()


# --- A and B must hold the same observations ----------------------------------------------------

TWO_SEQUENCES = ["SSEB", "MSEB", "Fsttrd", "Fsttb", "BAOVtbl"]


@pytest.mark.parametrize("name", TWO_SEQUENCES + TESTS)
@pytest.mark.parametrize("A, B, message", [
    # one value mistyped in B
    (THREE[0], [[1, 4, 5], [2, 6, 9], [3, 8, 11]],
     r"^A and B must hold the same observations: A\[2\]\[2\] is 10 but B\[2\]\[2\] is 11 "
     r"\(B holds the observations of A by block: B\[j\]\[i\] is A\[i\]\[j\]\)$"),
    # B given as A again
    (THREE[0], THREE[0], r"^A and B must hold the same observations: A\[0\]\[1\] is 2 but "
                         r"B\[1\]\[0\] is 4"),
    ([[1, 2, 4], [3, 6]], [[1, 3], [2, 6], [4, 5]], r"^A\[1\] has 2 values but B has 3 blocks: "
                                                   r"each treatment sample of A holds one "
                                                   r"observation per block$"),
    ([[1, 2], [3, 6]], [[1, 3], [2, 6, 7]], r"^B\[1\] has 3 values but A has 2 treatments"),
], ids=["one value changed", "A twice", "a treatment short",
        "a block too long"])
def test_groupings_that_disagree_are_refused(pv, capsys, name, A, B, message):
    call = (lambda: getattr(pv, name)(0.05, A, B)) if name in TESTS else \
        (lambda: getattr(pv, name)(A, B))
    with pytest.raises(ValueError, match=message):
        call()
    assert capsys.readouterr().out == ""


def test_the_same_observations_in_any_form_are_accepted(pv):
    A, B = THREE
    as_floats = [[float(v) for v in a] for a in A]
    for a, b in [(as_floats, B), (A, [tuple(v) for v in B]), (np.array(A), np.array(B).tolist()),
                 (A, [pd.Series(v) for v in B])]:
        assert pv.Fsttrd(a, b) == pytest.approx(33.6, rel=1e-12)
        assert pv.Fsttb(a, b) == pytest.approx(12.4, rel=1e-12)
    # a missing value read in both places is one observation
    A = [[1.0, math.nan], [3.0, 6.0]]
    assert math.isnan(pv.SSEB(A, [[1.0, 3.0], [math.nan, 6.0]]))
    with pytest.raises(ValueError, match=r"A\[0\]\[1\] is nan but B\[1\]\[0\] is 2\.0"):
        pv.SSEB(A, [[1.0, 3.0], [2.0, 6.0]])


@pytest.mark.parametrize("name", TWO_SEQUENCES + TESTS)
def test_samples_given_as_iterators_are_read_once(pv, capsys, name):
    def call(A, B):
        return getattr(pv, name)(0.05, A, B) if name in TESTS else getattr(pv, name)(A, B)
    expected = call(*THREE)
    printed = capsys.readouterr().out
    for A, B in [([iter(a) for a in THREE[0]], [iter(b) for b in THREE[1]]),
                 (iter([(v for v in a) for a in THREE[0]]), iter([iter(b) for b in THREE[1]]))]:
        got = call(A, B)
        assert capsys.readouterr().out == printed
        if isinstance(expected, pd.DataFrame):
            pd.testing.assert_frame_equal(got, expected)
        else:
            assert got == expected


# --- A and B of the wrong layout ----------------------------------------------------------------

# one column per treatment, one row per block: the design as a spreadsheet holds it
WIDE = pd.DataFrame({"t1": [1, 2, 3], "t2": [4, 6, 8]})
LONG = pd.DataFrame({"method": ["a"] * 6, "time": ["m", "e"] * 3, "score": range(6)})


@pytest.mark.parametrize("name", ["B_AOV", "BAOVtbl", "Fsttrd_test", "MSEB"])
@pytest.mark.parametrize("A, B, error, message", [
    (LONG, [], TypeError, r"A is a DataFrame: A holds one list per treatment .*df\.values\.tolist"),
    ([[1, 2, 3], [4, 6, 8]], WIDE, TypeError, r"B is a DataFrame: A holds one list per treatment"),
    ([1, 2, 3], [[1], [2], [3]], TypeError, r"A\[0\] is a number \(int\): A holds"),
    ([[1, 2, 3], [4, 6, 8]], [WIDE], TypeError, r"B\[0\] is a DataFrame"),
    ([[1, 2, 3], [4, 6, 8]], {0: [1, 4]}, TypeError, r"B is a dict"),
], ids=["long frame as A", "wide frame as B", "one sample as A", "frame in B", "dict as B"])
def test_wrong_layouts_are_refused_before_anything_is_printed(pv, capsys, name, A, B, error,
                                                              message):
    call = (lambda: getattr(pv, name)(0.05, A, B)) if name in TESTS else \
        (lambda: getattr(pv, name)(A, B))
    with pytest.raises(error, match=rf"^{name}\(\): {message}"):
        call()
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("A, B, message", [
    ([[1, 2, 3], [4, 6, 8]], [], r"B holds 0 block samples"),
    ([[1], [4]], [[1, 4]], r"B holds 1 block sample: the design needs at least two treatments"),
    ([[1, 2, 3]], [[1], [2], [3]], r"A holds 1 treatment sample"),
])
def test_full_report_refuses_too_few_samples_before_the_hypotheses(pv, capsys, A, B, message):
    with pytest.raises(ZeroDivisionError, match=rf"^B_AOV\(\): {message}"):
        pv.B_AOV(0.05, A, B)
    assert capsys.readouterr().out == ""


def test_the_conversion_the_message_gives_is_the_design(pv, capsys):
    # the frame of THREE, a column per treatment: the suggested A and B are THREE's lists
    df = pd.DataFrame({f"t{i}": a for i, a in enumerate(THREE[0])})
    with pytest.raises(TypeError) as refusal:
        pv.B_AOV(0.05, df)
    recipe = str(refusal.value).split("row per block: ")[1]
    namespace = {"df": df}
    exec(recipe.replace(", B = ", "\nB = "), namespace)
    assert (namespace["A"], namespace["B"]) == THREE


# --- the sums of one call ---------------------------------------------------------------------

# Which function calls which, by name, as the design composes them.
CALLS = {
    "B_AOV": ["BAOVtbl", "Fsttrd"],
    "BAOVtbl": "SSTR SSB SSEB SST MSTR MSB MSEB Fsttrd Fsttb".split(),
    "SSEB": ["SST", "SSTR", "SSB"], "MSEB": ["SSEB"], "MSTR": ["SSTR"], "MSB": ["SSB"],
    "Fsttrd": ["MSTR", "MSEB"], "Fsttb": ["MSB", "MSEB"],
    "SSTR": ["Mean"] * 3, "SSB": ["Mean"] * 3,  # one Mean per sample
}


def calls_of(name, target):
    return (name == target) + sum(calls_of(callee, target) for callee in CALLS.get(name, []))


@pytest.mark.parametrize("call", ["B_AOV", "BAOVtbl", "Fsttb"])
@pytest.mark.parametrize("name", "SST SSTR SSB SSEB MSTR MSB MSEB Fsttrd Fsttb BAOVtbl "
                                 "Mean".split())
def test_a_rebound_function_is_called_as_often_as_ever(pv, capsys, monkeypatch, call, name):
    run_call = (lambda: pv.B_AOV(0.05, *THREE)) if call == "B_AOV" else \
        (lambda: getattr(pv, call)(*THREE))
    expected = run_call()
    report = capsys.readouterr().out
    count = count_calls(monkeypatch, pv, name)
    assert str(run_call()) == str(expected)
    assert count[0] == calls_of(call, name)
    assert capsys.readouterr().out == report


def test_statistic_is_of_the_data_as_the_call_began(pv, monkeypatch):
    A, B = [list(a) for a in THREE[0]], [list(b) for b in THREE[1]]
    stdout = io.StringIO()

    def write(text, write=stdout.write):
        if "변동요인" in text and A[0][0] == 1:  # the table is printed: A[0][0] and B[0][0] = 7
            A[0][0] = B[0][0] = 7
        return write(text)

    monkeypatch.setattr(stdout, "write", write)
    monkeypatch.setattr(sys, "stdout", stdout)
    pv.B_AOV(0.05, A, B)
    monkeypatch.undo()
    # A and B changed while the table was printed; the statistic is of the
    # values checked when the call began
    assert pv.Fsttrd(A, B) != pv.Fsttrd(*THREE)
    assert "\n2.확률화블록설계 처리 F통계량 : %g\n" % round(pv.Fsttrd(*THREE), 17) in stdout.getvalue()
