"""One- and two-sample proportion tests: P1_* and P2_*."""
import math
import random
import types

import numpy as np
import pytest
import scipy.stats as st
from statsmodels.stats.proportion import proportions_ztest

from reports import GOLDEN, REJECT, RETAIN, fields, run

NO_LARGE_SAMPLE = "대표본 근사의 조건을 만족하지 못하는 경우이다."


@pytest.mark.parametrize("call, golden, verdict", [
    # p1 = 0.45, p2 = 0.34, pooled 175/450; Z = 2.37847, 2 * norm.sf(2.37847) = 0.0173844
    (("P2_Ts", 0.05, 200, 90, 250, 85), "P2_Ts", REJECT),
    (("P2_Tscr", 0.05, 200, 90, 250, 85), "P2_Tscr", REJECT),
    # Z = 1.4825, norm.sf(1.4825) = 0.0691038 < 0.05 is false; 1.645 < 1.4825 is false
    (("P2_Up", 0.05, 100, 40, 100, 30), "P2_Up", RETAIN),
    # Z = -2.26017, norm.cdf(-2.26017) = 0.0119054
    (("P2_Un", 0.05, 50, 10, 60, 24), "P2_Un", REJECT),
    # p = 0.7, Z = 0.2 / sqrt(0.25 / 10) = 1.26491, 2 * norm.sf(1.26491) = 0.205903
    (("P1_Ts", 0.05, 10, 7, 0.5), "P1_Ts", RETAIN),
])
def test_reports(pv, capsys, call, golden, verdict):
    name, *args = call
    assert getattr(pv, name)(*args) == verdict
    assert capsys.readouterr().out == (GOLDEN / f"{golden}.txt").read_text(encoding="utf-8")


# The solved critical value prints as 1.960 but decides unrounded (st.norm.isf(
# 0.025) = 1.959964): P1_Ts(0.05, 10000, 5098, 0.5) has Z = 1.96 and the p-value
# 0.0499958, and rejects. With n = 10**8 and p0 = 0.5 a count one apart moves Z
# by 2e-4: the sweep covers 1.959 to 1.961 and its mirror, and the verdict
# follows the exact p-value of the same statistic (scipy.stats.norm).
@pytest.mark.parametrize("name, n, counts", [
    ("P1_Ts", 10_000, [5098, 4902]),
    ("P1_Ts", 10**8, [*range(50_009_795, 50_009_806), *range(49_990_195, 49_990_206)]),
    ("P1_Up", 10**8, range(50_008_220, 50_008_231)),      # Z from 1.644 to 1.646
    ("P1_Un", 10**8, range(49_991_770, 49_991_781)),      # Z from -1.646 to -1.644
])
def test_verdict_follows_the_exact_p_value_near_the_critical_value(pv, capsys, name, n, counts):
    p_of = {"Ts": lambda z: 2 * st.norm.sf(abs(z)), "Up": st.norm.sf, "Un": st.norm.cdf}[name[3:]]
    wrong = []
    for x in counts:
        z = round((x / n - 0.5) / math.sqrt(0.5 * (1 - 0.5) / n), 17)  # the test's own statistic
        verdict = getattr(pv, name)(0.05, n, x, 0.5)
        if verdict != (REJECT if p_of(z) < 0.05 else RETAIN):
            wrong.append((x, z, verdict))
    capsys.readouterr()
    assert wrong == []


@pytest.mark.parametrize("name", ["P1_Ts", "P1_Tscr", "P1_Up", "P1_Upcr", "P1_Un", "P1_Uncr"])
@pytest.mark.parametrize("n, p0, holds", [
    (10, 0.5, True),     # both products exactly 5
    (50, 0.1, True),     # n*p0 = 5.0
    (50, 0.9, False),    # n*(1-p0) = 4.999999999999999
    (9, 0.5, False),
])
def test_large_sample_condition(pv, capsys, name, n, p0, holds):
    result = getattr(pv, name)(0.05, n, n // 2, p0)
    out = capsys.readouterr().out
    if holds:
        assert result in (REJECT, RETAIN) and out.startswith("1.검정통계량 : ")
    else:
        assert result == NO_LARGE_SAMPLE and out == ""


@pytest.mark.parametrize("name, args, error", [
    ("P2_Ts", (0.05, 10, 0, 20, 0), ZeroDivisionError),      # pooled proportion 0
    ("P2_Upcr", (0.05, 10, 10, 20, 20), ZeroDivisionError),  # pooled proportion 1
    ("P1_Up", (0.05, "10", 5, 0.5), TypeError),
])
def test_errors_before_the_report(pv, capsys, name, args, error):
    with pytest.raises(error):
        getattr(pv, name)(*args)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name, args, message", [
    # 120 successes out of 70 tested a proportion of 1.71 and rejected
    ("P1_Ts", (0.05, 70, 120, 0.5), "^x = 120 successes out of n = 70: "),
    ("P1_Upcr", (0.05, 70, -1, 0.5), "^x = -1 successes out of n = 70: "),
    ("P1_Un", (0.05, 8, 9, 0.5), "^x = 9 successes out of n = 8: "),  # and no large sample
    ("P1_Ts", (0.05, 70, float("nan"), 0.5), "^x = nan successes out of n = 70: "),
    ("P2_Un", (0.05, 10, 30, 10, 1), "^x = 30 successes out of nx = 10: "),
    ("P2_Tscr", (0.05, 10, 3, 20, 21), "^y = 21 successes out of ny = 20: "),
    ("P2_Up", (0.05, 10, 3, 20, -2), "^y = -2 successes out of ny = 20: "),
])
def test_a_count_outside_its_sample_is_refused(pv, capsys, name, args, message):
    with pytest.raises(ValueError, match=message):
        getattr(pv, name)(*args)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name, args, message", [
    # a p0 outside (0, 1) used to read as a failed large-sample condition
    ("P1_Ts", (0.05, 120, 78, 1.5), r"^P1_Ts\(\): p0 = 1.5 is not a proportion: "),
    ("P1_Up", (0.05, 100, 50, 0.0), r"^P1_Up\(\): p0 = 0.0 is not a proportion: "),
    ("P1_Upcr", (0.05, 100, 50, 1.0), r"^P1_Upcr\(\): p0 = 1.0 is not a proportion: "),
    ("P1_Un", (0.05, 120, 78, 55), r"^P1_Un\(\): p0 = 55 is not a proportion: "),
    ("P1_Uncr", (0.05, 100, 50, -0.2), r"^P1_Uncr\(\): p0 = -0.2 is not a proportion: "),
    # a size that is no whole number
    ("P2_Un", (0.05, 10, 1, 20.5, 1), r"^P2_Un\(\): ny = 20.5 is not a sample size: "),
    # a proportion given for the count: 0.65 of 120 stands for 78
    ("P1_Up", (0.05, 120, 0.65, 0.55),
     r"^P1_Up\(\): x = 0.65 is not a whole number: counts of successes are whole numbers, and "
     r"this looks like a proportion; out of n = 120 it stands for x = 78, the count to give$"),
    ("P2_Tscr", (0.05, 100, 40, 200, 0.3), r"out of ny = 200 it stands for y = 60, "),
    ("P2_Ts", (0.05, 120, 78.5, 100, 50),
     r"^P2_Ts\(\): x = 78.5 is not a whole number: counts of successes are whole numbers$"),
    ("P1_Ts", (0.05, 120, float("inf"), 0.5), r"^P1_Ts\(\): x = inf is not a whole number"),
])
def test_parameters_without_an_answer_are_refused(pv, capsys, name, args, message):
    with pytest.raises(ValueError, match=message):
        getattr(pv, name)(*args)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name, ints, floats", [
    ("P1_Up", (0.05, 120, 78, 0.55), (0.05, 120.0, 78.0, 0.55)),
    ("P1_Tscr", (0.05, 120, 70, 0.5), (0.05, 120.0, np.float64(70.0), 0.5)),
    ("P2_Ts", (0.05, 120, 78, 100, 50), (0.05, 120.0, 78.0, 100.0, 50.0)),
])
def test_integer_valued_float_counts_are_counts(pv, capsys, name, ints, floats):
    expected = run(capsys, pv, name, *ints)
    assert run(capsys, pv, name, *floats) == expected


# A count made from a percentage (0.07 * 100 is 7.000000000000001) is a
# count, computed with as given: here the very report of the whole count.
@pytest.mark.parametrize("name, near, whole", [
    ("P1_Ts", (0.05, 100, 0.07 * 100, 0.05), (0.05, 100, 7, 0.05)),
    ("P2_Ts", (0.05, 50, 0.14 * 50, 50, 10), (0.05, 50, 7, 50, 10)),
    ("P1_Uncr", (0.05, 100, 0.29 * 100, 0.3), (0.05, 100, 29, 0.3)),   # 28.999999999999996
])
def test_a_count_made_from_a_percentage_is_a_count(pv, capsys, name, near, whole):
    assert run(capsys, pv, name, *near) == run(capsys, pv, name, *whole)


def test_a_percentage_count_gives_the_statistic_of_the_count(pv, capsys):
    # hand calculation: (0.07 - 0.05) / sqrt(0.05 * 0.95 / 100) = 0.917663
    out, verdict = run(capsys, pv, "P1_Ts", 0.05, 100, 0.07 * 100, 0.05)
    assert fields(out)["검정통계량"] == "%g" % ((0.07 - 0.05) / math.sqrt(0.05 * 0.95 / 100))
    assert verdict == RETAIN


@pytest.mark.parametrize("args, shown", [
    ((0.05, 100, 7.01, 0.05), "x = 7.01"), ((0.05, 100, 3.5, 0.05), "x = 3.5"),
])
def test_a_count_off_a_whole_number_is_still_refused(pv, capsys, args, shown):
    with pytest.raises(ValueError, match=r"^P1_Ts\(\): %s is not a whole number: counts of "
                                         r"successes are whole numbers$" % shown):
        pv.P1_Ts(*args)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name, args", [
    ("P1_Tscr", (0.05, 20, 0, 0.5)), ("P1_Up", (0.05, 20, 20, 0.5)),
    ("P2_Ts", (0.05, 20, 0, 30, 30)), ("P2_Uncr", (0.05, 20, 20, 30, 0)),
])
def test_counts_at_the_ends_of_their_samples_are_tested(pv, capsys, name, args):
    assert getattr(pv, name)(*args) in (REJECT, RETAIN)
    assert capsys.readouterr().out.startswith("1.검정통계량 : ")


def printed(out, line):
    return [l for l in out.splitlines() if l.startswith(line)][0].split(" : ")[1]


@pytest.mark.parametrize("seed", range(6))
def test_statistics_and_p_values_agree_with_statsmodels(pv, capsys, seed):
    rng = random.Random(seed)
    nx, ny = rng.randint(30, 500), rng.randint(30, 500)
    x, y = rng.randint(1, nx - 1), rng.randint(1, ny - 1)
    for suffix, alternative in [("Ts", "two-sided"), ("Up", "larger"), ("Un", "smaller")]:
        getattr(pv, "P2_" + suffix + "cr")(0.05, nx, x, ny, y)
        out = capsys.readouterr().out
        z, p = proportions_ztest([x, y], [nx, ny], alternative=alternative)
        assert printed(out, "1.") == "%g" % z and printed(out, "4.") == "%g" % p
    n = rng.randint(40, 500)
    k, p0 = rng.randint(0, n), rng.uniform(0.2, 0.8)
    for suffix, alternative in [("Ts", "two-sided"), ("Up", "larger"), ("Un", "smaller")]:
        getattr(pv, "P1_" + suffix + "cr")(0.05, n, k, p0)
        out = capsys.readouterr().out
        z, p = proportions_ztest(k, n, value=p0, alternative=alternative, prop_var=p0)
        assert printed(out, "1.") == "%g" % z and printed(out, "4.") == "%g" % p


def test_swapping_the_samples_negates_the_statistic(pv, capsys):
    assert pv.P2_Up(0.05, 60, 24, 50, 10) == pv.P2_Un(0.05, 50, 10, 60, 24) == REJECT
    up, down = capsys.readouterr().out.split("1.검정통계량")[1:]
    assert printed(up, "4.") == printed(down, "4.")


def test_extreme_statistic_prints_a_zero_p_value(pv, capsys):
    # Z = 1131.4: the p-value underflows to 0, never negative
    assert pv.P2_Ts(0.05, 10**6, 9 * 10**5, 10**6, 10**5) == REJECT
    assert "\n4.p값 : 0\n" in capsys.readouterr().out


def test_decision_uses_the_critical_value_strictly(pv, capsys, monkeypatch):
    # Z = 0.7 - 0.5 over sqrt(0.025); a table value equal to Z retains, one just below rejects
    z = round((0.7 - 0.5) / math.sqrt(0.5 * 0.5 / 10), 17)
    monkeypatch.setattr(pv, "two_tailed_pred_interval_p", lambda a: z, raising=False)
    assert pv.P1_Tscr(0.05, 10, 7, 0.5) == RETAIN
    monkeypatch.setattr(pv, "two_tailed_pred_interval_p", lambda a: math.nextafter(z, 0), raising=False)
    assert pv.P1_Tscr(0.05, 10, 7, 0.5) == REJECT
    capsys.readouterr()


def test_solved_critical_value_is_a_rounded_sympy_number(pv, capsys, monkeypatch):
    # With sqrt stubbed to 0.25, Z = (644/1000 - 0) / 0.25 = 2.576 exactly; the solved
    # value prints 2.576 but is a sympy Float slightly below 2.576, so the statistic
    # rejects at 0.01.
    monkeypatch.setattr(pv, "math", types.SimpleNamespace(sqrt=lambda v: 0.25))
    assert pv.P2_Ts(0.01, 1000, 644, 1000, 0) == REJECT
    assert "2.임계값 : -2.576, 2.576" in capsys.readouterr().out


MEMBERS = [f"P{k}_{tail}{cr}" for k in (1, 2) for tail in ("Ts", "Up", "Un") for cr in ("", "cr")]
ALTERNATIVE = {"Ts": "two-sided", "Up": "larger", "Un": "smaller"}


# Each member on samples above, below and near the hypothesis: the sign of the
# statistic, the p-value of the member's tail and the verdict must be those of
# statsmodels' proportions_ztest (a member with the other tail's direction fails).
@pytest.mark.parametrize("name", MEMBERS)
@pytest.mark.parametrize("one, two", [
    ((200, 124, 0.5), (200, 124, 250, 125)),   # above: Z = 3.39411 and 2.54434
    ((200, 76, 0.5), (250, 125, 200, 124)),    # below
    ((200, 104, 0.5), (200, 104, 250, 125)),   # near: Z = 0.565685 and 0.421704, no tail rejects
], ids=["above", "below", "near"])
def test_each_tail_has_its_direction(pv, capsys, name, one, two):
    if name.startswith("P1"):
        n, k, p0 = one
        z, p = proportions_ztest(k, n, value=p0, alternative=ALTERNATIVE[name[3:5]], prop_var=p0)
        args = (0.05, n, k, p0)
    else:
        nx, x, ny, y = two
        z, p = proportions_ztest([x, y], [nx, ny], alternative=ALTERNATIVE[name[3:5]])
        args = (0.05, nx, x, ny, y)
    out, verdict = run(capsys, pv, name, *args)
    f = fields(out)
    assert f["검정통계량"] == "%g" % z and f["p값"] == "%g" % p
    assert abs(p - 0.05) > 0.005      # far enough from the level for both methods to agree
    assert verdict == (REJECT if p < 0.05 else RETAIN)
