"""One- and two-sample Z tests: the numbered report, the critical value
(solved with sympy, or from the normal table), the exact p-value and the
strict decision."""
import math
import types
from fractions import Fraction

import numpy as np
import pytest
import scipy.special
import scipy.stats as st

from reports import GOLDEN, REJECT, RETAIN, lines, run

ONE = [f"Z1_{m}" for m in ("Ts", "Tscr", "Up", "Upcr", "Un", "Uncr")]
TWO = [f"Z2_{m}" for m in ("Ts", "Tscr", "Up", "Upcr", "Un", "Uncr")]
TABLE = [n for n in ONE + TWO if n.endswith("cr")]


def tail(name):
    return name[3:5]  # "Ts", "Up" or "Un"


def with_statistic(name, z):
    """Arguments that make the member's statistic exactly z (a level of 0.05):
    one sample [z] with m = 0, s = 1; or samples [z, z], [0, 0] with xs = ys = 1."""
    if name.startswith("Z1"):
        return (0.05, [z], 0, 1)
    return (0.05, [z, z], [0, 0], 1, 1)


# Z = 2 in both examples: (6 - 5) / (1 / sqrt(4)) and (6 - 4) / sqrt(1/2 + 1/2).
# p-values: 2 * st.norm.sf(2) = 0.0455003, st.norm.sf(2) = 0.0227501,
# st.norm.cdf(2) = 0.97725.
@pytest.mark.parametrize("name", ONE + TWO)
def test_example_reports(pv, capsys, name):
    args = (0.05, [6, 6, 6, 6], 5, 1) if name.startswith("Z1") else (0.05, [5, 7], [4, 4], 1, 1)
    golden = {"Ts": "z_two_sided_solved.txt", "Tscr": "z_two_sided_table.txt",
              "Up": "z_upper.txt", "Upcr": "z_upper.txt",
              "Un": "z_lower.txt", "Uncr": "z_lower.txt"}[name[3:]]
    out, verdict = run(capsys, pv, name, *args)
    assert out == (GOLDEN / golden).read_text(encoding="utf-8")
    assert verdict == (RETAIN if tail(name) == "Un" else REJECT)


@pytest.mark.parametrize("name", ONE + TWO)
def test_zero_statistic(pv, capsys, name):
    out, verdict = run(capsys, pv, name, *with_statistic(name, 0.0))
    assert lines(out)[0] == "1.검정통계량 : 0"
    assert lines(out)[3] == ("4.p값 : 1" if tail(name) == "Ts" else "4.p값 : 0.5")
    assert verdict == RETAIN


# A statistic on the critical value is not in the rejection region; one step
# past it is. Table values: 1.96 (cell 1.9 / 0.06 holds 0.4750) and 1.645.
@pytest.mark.parametrize("name, z", [
    ("Z1_Tscr", 1.96), ("Z1_Tscr", -1.96), ("Z2_Tscr", 1.96),
    ("Z1_Upcr", 1.645), ("Z2_Upcr", 1.645),
    ("Z1_Uncr", -1.645), ("Z2_Uncr", -1.645),
])
def test_statistic_on_the_table_critical_value_retains(pv, capsys, name, z):
    assert run(capsys, pv, name, *with_statistic(name, z))[1] == RETAIN
    beyond = math.nextafter(z, math.copysign(math.inf, z))
    assert run(capsys, pv, name, *with_statistic(name, beyond))[1] == REJECT


# The table holds the area 0.4999 in every cell from 3.62 to 3.89, so it
# cannot give the critical value for 0.0001 (st.norm.isf(0.0001) = 3.719):
# the level is refused before line 1.
def test_critical_value_in_the_saturated_tail(pv, capsys):
    with pytest.raises(ValueError, match="a = 0.0001 is beyond the resolution"):
        pv.Z1_Upcr(0.0001, [3.65], 0, 1)
    assert capsys.readouterr().out == ""


# The solved critical values print as 1.960 and 1.645, but the verdict follows
# the solution itself, st.norm.isf(0.025) = 1.959964 and st.norm.isf(0.05) =
# 1.644854: across a sweep of statistics within 1e-3 of the printed value (and
# next to the exact point) a member rejects exactly when the exact p-value
# (scipy.stats.norm) is below the level. At 1.96 and 1.645 themselves the
# printed p-values are 0.0499958 and 0.0499849, and the members reject.
@pytest.mark.parametrize("name, centre", [
    ("Z1_Ts", 1.96), ("Z1_Ts", -1.96), ("Z1_Up", 1.645), ("Z1_Un", -1.645), ("Z2_Ts", 1.96),
])
def test_verdict_follows_the_exact_p_value_near_the_solved_critical_value(pv, capsys, name,
                                                                          centre):
    p_of = {"Ts": lambda z: 2 * st.norm.sf(abs(z)), "Up": st.norm.sf, "Un": st.norm.cdf}[tail(name)]
    exact = math.copysign(st.norm.isf(0.025 if tail(name) == "Ts" else 0.05), centre)
    sweep = [centre + k * 1e-4 for k in range(-10, 11)] + [exact - 1e-9, exact + 1e-9]
    wrong = []
    for z in sweep:
        out, verdict = run(capsys, pv, name, *with_statistic(name, z))
        if verdict != (REJECT if p_of(z) < 0.05 else RETAIN):
            wrong.append((z, lines(out)[3], verdict))
    assert wrong == []
    out, _ = run(capsys, pv, name, *with_statistic(name, centre))
    assert lines(out)[1] in ("2.임계값 : -1.960, 1.960", "2.임계값 : 1.645", "2.임계값 : -1.645")


@pytest.mark.parametrize("z", [-40.0, -30.0, -3.7, -1.3, 0.5, 2.5, 24.0, 30.0, 40.0])
@pytest.mark.parametrize("name", TABLE)
def test_p_value_is_the_exact_tail_area(pv, capsys, name, z):
    # far tails: sympy's integral gave a fixed 2.36364e-125 or a negative value
    expected = {"Ts": 2 * st.norm.sf(abs(z)), "Up": st.norm.sf(z), "Un": st.norm.cdf(z)}[tail(name)]
    out, _ = run(capsys, pv, name, *with_statistic(name, z))
    assert lines(out)[3] == "4.p값 : %g" % expected


def test_two_samples_of_different_lengths(pv, capsys):
    # (2 - 1) / sqrt(2**2 / 3 + 1**2 / 1) = 0.654654; 2 * st.norm.sf(0.654654) = 0.512691
    out, verdict = run(capsys, pv, "Z2_Tscr", 0.05, [1, 2, 3], [1], 2, 1)
    assert lines(out)[0] == "1.검정통계량 : 0.654654"
    assert lines(out)[3] == "4.p값 : %g" % (2 * st.norm.sf(1 / math.sqrt(4 / 3 + 1)))
    assert verdict == RETAIN


@pytest.mark.parametrize("upper, lower", [("Z2_Up", "Z2_Un"), ("Z2_Upcr", "Z2_Uncr")])
def test_exchanging_the_samples_mirrors_the_tails(pv, capsys, upper, lower):
    x, y, xs, ys = [5.0, 9.0, 7.5], [4.0, 3.0], 2.0, 1.5
    out1, v1 = run(capsys, pv, upper, 0.05, x, y, xs, ys)
    out2, v2 = run(capsys, pv, lower, 0.05, y, x, ys, xs)
    assert (v1, lines(out1)[3]) == (v2, lines(out2)[3])
    assert lines(out1)[0] == "1.검정통계량 : %g" % -float(lines(out2)[0].split(" : ")[1])


def test_critical_value_source_is_looked_up_at_call_time(pv, capsys, monkeypatch):
    monkeypatch.setattr(pv, "two_tailed_pred_interval_p", lambda a: 2.5)
    out, verdict = run(capsys, pv, "Z1_Tscr", 0.05, [6, 6, 6, 6], 5, 1)
    assert lines(out)[1:3] == ["2.임계값 : -2.5, 2.5", "3.기각역 : (-oo, -2.5) or (2.5, oo)"]
    assert verdict == RETAIN


# Without the table file the members with a table print nothing: the level
# is looked up in the table before line 1; the members without suffix read no
# file.
@pytest.mark.parametrize("name, printed", [
    *[(n, 0) for n in ("Z1_Tscr", "Z1_Upcr", "Z1_Uncr", "Z2_Tscr", "Z2_Upcr", "Z2_Uncr")],
])
def test_missing_table_file(pv, capsys, missing_table, name, printed):
    with pytest.raises(FileNotFoundError):
        getattr(pv, name)(*with_statistic(name, 2.0))
    assert len(lines(capsys.readouterr().out)) == printed
    assert getattr(pv, name[:5])(*with_statistic(name, 2.0)) in (REJECT, RETAIN)


@pytest.mark.parametrize("name, args, message", [
    # a negative deviation used to give a verdict (p 0.98 where 0.0194 is right)
    ("Z1_Up", (0.05, [12.1, 12.4, 11.8, 12.6], 11.9, -0.3), r"^Z1_Up\(\): s = -0.3 is not a "),
    ("Z1_Un", (0.05, [1, 2], 0, float("nan")), r"^Z1_Un\(\): s = nan is not a standard "),
    ("Z2_Upcr", (0.05, [1, 2], [3], 1, float("nan")), r"^Z2_Upcr\(\): ys = nan is not a "),
])
def test_deviations_that_are_no_deviation_are_refused(pv, capsys, name, args, message):
    with pytest.raises(ValueError, match=message):
        getattr(pv, name)(*args)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name, args, error, printed", [
    ("Z1_Tscr", (0.05, [], 0, 1), ZeroDivisionError, 0),
    ("Z2_Ts", (0.05, [1], [], 1, 1), ZeroDivisionError, 0),
    ("Z1_Up", (0.05, [1], 0, 0), ZeroDivisionError, 0),     # no deviation: nothing to divide by
    ("Z2_Un", (0.05, [1], [2], 0, 0), ZeroDivisionError, 0),
    ("Z1_Ts", (0.05, [1], "m", 1), TypeError, 0),
    ("Z1_Up", (2, [1], 0, 1), ValueError, 0),        # not a significance level
    ("Z2_Tscr", ("a", [1], [2], 1, 1), TypeError, 0),  # a level that is not a number
])
def test_failures_after_the_lines_already_printed(pv, capsys, name, args, error, printed):
    with pytest.raises(error):
        getattr(pv, name)(*args)
    assert len(lines(capsys.readouterr().out)) == printed


def test_large_sample(pv, capsys):
    x = [float(i % 7) for i in range(10**6)]  # mean 2.999997
    out, verdict = run(capsys, pv, "Z1_Upcr", 0.05, x, 3, 2)
    assert lines(out)[0] == "1.검정통계량 : %g" % ((sum(x) / len(x) - 3) / (2 / math.sqrt(len(x))))
    assert verdict == RETAIN


# --- solved critical values are kept for the process -----------------------------

class Counting:
    """A stand-in for one sympy function that counts its calls."""

    def __init__(self, real):
        self.real, self.calls = real, 0

    def __call__(self, *args, **kwargs):
        self.calls += 1
        return self.real(*args, **kwargs)


def test_a_solve_is_kept_for_its_level(pv, capsys, monkeypatch):
    solve = Counting(pv.sp.solve)
    monkeypatch.setattr(pv.sp, "solve", solve)
    first = run(capsys, pv, "Z1_Ts", 0.0421, [1.5], 0, 1)
    again = run(capsys, pv, "Z1_Ts", 0.0421, [1.5], 0, 1)
    assert solve.calls == 1 and again == first
    # st.norm.isf(0.0421 / 2) = 2.0327
    assert lines(first[0])[1] == "2.임계값 : -2.033, 2.033"
    run(capsys, pv, "Z1_Un", 0.0421, [1.5], 0, 1)         # another tail: its own solve
    run(capsys, pv, "P2_Ts", 0.0421, 200, 90, 250, 85)    # the exact density: its own
    run(capsys, pv, "P2_Ts", 0.0421, 200, 90, 250, 85)
    assert solve.calls == 3


@pytest.mark.parametrize("rebind", [
    lambda pv, mp: mp.setattr(pv.sp, "solve", Counting(pv.sp.solve)),
    lambda pv, mp: mp.setattr(pv.sp, "integrate", Counting(pv.sp.integrate)),
    lambda pv, mp: mp.setattr(pv, "sp", types.SimpleNamespace(**vars(pv.sp))),
    lambda pv, mp: mp.setattr(pv, "math", types.SimpleNamespace(pi=math.pi, sqrt=math.sqrt)),
])
def test_rebound_objects_solve_afresh(pv, capsys, monkeypatch, rebind):
    eq = Counting(pv.sp.Eq)                 # every solve forms its equation once
    monkeypatch.setattr(pv.sp, "Eq", eq)
    first = run(capsys, pv, "Z1_Up", 0.0377, [1.5], 0, 1)
    rebind(pv, monkeypatch)
    assert run(capsys, pv, "Z1_Up", 0.0377, [1.5], 0, 1) == first
    assert eq.calls == 2


def test_a_rebound_pi_changes_the_solved_value(pv, capsys, monkeypatch):
    # with pi = 2.0 the density 1 / sqrt(4) * exp(-z**2 / 2) holds more area,
    # and the point for the area 0.5 - 0.05 comes nearer
    usual, _ = run(capsys, pv, "Z1_Up", 0.05, [1.5], 0, 1)
    monkeypatch.setattr(pv, "math", types.SimpleNamespace(pi=2.0, sqrt=math.sqrt))
    other, _ = run(capsys, pv, "Z1_Up", 0.05, [1.5], 0, 1)
    # oracle: the z with erf(z / sqrt(2)) / 2 * sqrt(2 * pi) / sqrt(4) = 0.45,
    # scipy.special.erfinv(0.9 * sqrt(4) / sqrt(2 * pi)) * sqrt(2) = 1.0756
    expected = scipy.special.erfinv(0.9 * math.sqrt(4) / math.sqrt(2 * math.pi)) * math.sqrt(2)
    assert lines(usual)[1] == "2.임계값 : 1.645"
    assert lines(other)[1] == "2.임계값 : %.3f" % expected


def test_levels_kept_are_bounded_oldest_first(pv, capsys, monkeypatch):
    # integrate answers the symbol itself, so each solve is Eq(y, 0.5 - a): quick
    monkeypatch.setattr(pv.sp, "integrate", lambda f, limits: limits[2])
    solve = Counting(pv.sp.solve)
    monkeypatch.setattr(pv.sp, "solve", solve)
    levels = [0.001 * k for k in range(1, 301)]
    for a in levels:
        run(capsys, pv, "Z1_Up", a, [1.5], 0, 1)
    assert solve.calls == 300
    run(capsys, pv, "Z1_Up", levels[-1], [1.5], 0, 1)    # kept
    assert solve.calls == 300
    run(capsys, pv, "Z1_Up", levels[0], [1.5], 0, 1)     # dropped
    assert solve.calls == 301


@pytest.mark.parametrize("a", [Fraction(1, 20), np.float64(0.05)])
def test_other_levels_are_solved_every_time(pv, capsys, monkeypatch, a):
    solve = Counting(pv.sp.solve)
    monkeypatch.setattr(pv.sp, "solve", solve)
    outcomes = []
    for _ in range(2):
        try:
            outcomes.append(run(capsys, pv, "Z1_Up", a, [1.5], 0, 1))
        except IndexError:                  # nan: no point holds the area
            outcomes.append(IndexError)
    assert solve.calls == 2 and outcomes[0] == outcomes[1]
