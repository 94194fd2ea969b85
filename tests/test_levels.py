"""Significance levels: a real number outside (0, 0.5] is refused before
anything is printed, a normal-table critical value the table cannot resolve
is refused, and every level the tables hold gives what it gave before."""
import ast
import inspect
import math
import re
from fractions import Fraction

import numpy as np
import pytest
import scipy.stats as st

from level_functions import LEVELS, NORMAL_TABLE, NOT_LEVELS
from reports import read_golden

RECORDED = read_golden("levels.txt")

# "α, a fraction such as 0.05, ... not the confidence level", naming the argument
REFUSED = r"\b{name} = {value} is not a significance level: .*α.* 0\.05 .*not the confidence level"
BEYOND = r"\ba = {value} is beyond the resolution of the normal table"


def with_level(call, level):
    """The call text with its level argument replaced by the name `level`."""
    node = ast.parse(call, mode="eval").body
    node.args[LEVELS[node.func.id]] = ast.Name("level")
    return ast.unparse(node)


def one_call_each():
    """One recorded call of every level function, its level left open."""
    calls = {}
    for param in RECORDED:
        call = param.values[0]
        calls.setdefault(call.split("(")[0], with_level(call, None))
    return calls


CALLS = one_call_each()


def test_every_level_parameter_is_listed(pv):
    assert set(CALLS) == set(LEVELS)
    named = set()
    for name, value in vars(pv).items():
        if type(value) is type(pv.Mean):
            params = list(inspect.signature(value).parameters)
            if {"a", "alpha"} & set(params):
                named.add(name)
            if name in LEVELS:
                assert params[LEVELS[name]] in ("a", "alpha"), name
    assert named == set(LEVELS) | NOT_LEVELS


@pytest.mark.parametrize("level", [5, 0.95, 0, -0.05, math.nan, 0.5000001, 1, True,
                                   np.True_, np.False_])
@pytest.mark.parametrize("name", sorted(LEVELS))
def test_levels_outside_are_refused_before_printing(pv, capsys, figures, name, level):
    argument = "alpha" if name.startswith("E_") else "a"
    capsys.readouterr()
    with pytest.raises(ValueError, match=REFUSED.format(name=argument, value=re.escape(str(level)))):
        eval(CALLS[name], vars(pv), {"level": level})
    assert capsys.readouterr().out == ""
    assert figures == []


# numpy's scalars and fractions are real numbers too
@pytest.mark.parametrize("level", [np.float64(0.95), np.float32(5.0), np.int64(5), Fraction(3, 2)])
def test_other_real_types_are_refused(pv, capsys, level):
    with pytest.raises(ValueError, match=REFUSED.format(name="a", value=re.escape(str(level)))):
        pv.T1_Tsp(level, [1.0, 2.0, 4.0], 2)
    assert capsys.readouterr().out == ""


X = [78.2, 84.1, 80.5, 79.9, 83.3, 81.0, 82.6]


# The mistakes as a student makes them: nothing is printed, nothing returned.
@pytest.mark.parametrize("call", [
    "T1_Tsp(5, X, 80)", "T1_Tscr(5, X, 80)", "Paired_Tsp(5, X, X[::-1])",
    "ChiVar_Tsp(5, X, 4)", "FVar2_Tsp(5, X, X[1:])", "P1_Ts(5, 200, 116, 0.5)",
    "FAOVp(5, X, X[1:], X[2:])", "Beta_F_Rp(5, X, X[::-1])", "Beta_T_Tsp(5, X, X[::-1])",
    "Z1_Tscr(5, X, 80, 2)", "con_interval_z(6, X, 5)", "two_tailed_pred_interval_p(5)",
    "con_interval_z(2, X, 0.95)", "one_tailed_pred_interval_p(0.95)", "Tukey(5, X, X[1:])",
])
def test_percent_and_confidence_levels_are_refused_before_printing(pv, capsys, call):
    with pytest.raises(ValueError, match="not a significance level"):
        eval(call, vars(pv), {"X": X})
    assert capsys.readouterr().out == ""


# Four-decimal areas: 0.4996 from z = 3.33 to 3.38, 0.4997 from 3.39 to 3.48,
# 0.4998 from 3.49 to 3.61, 0.4999 from 3.62 to 3.89. Exact values for
# comparison: st.norm.isf(0.0001 / 2) = 3.89059, st.norm.isf(0.0001) = 3.71902.
@pytest.mark.parametrize("call, level", [
    ("two_tailed_pred_interval_p(a)", 0.0001),   # today 3.694, below the one-sided 3.755
    ("two_tailed_pred_interval_p(a)", 0.0002),   # today 3.755 against the exact 3.71902
    ("two_tailed_pred_interval_p(a)", 0.0005),   # between the runs of 0.4997 and 0.4998
    ("one_tailed_pred_interval_p(a)", 0.0001),
    ("one_tailed_pred_interval_p(a)", 0.0003),   # the run of 0.4997
    ("Z1_Tscr(a, [3.8], 0, 1)", 0.0001),         # rejected today, its p = 0.000145 printed
    ("Z2_Upcr(a, [3.8, 4.1], [0.1, -0.2], 1, 1)", 0.0001),
    ("P1_Uncr(a, 1000, 380, 0.5)", 0.0002),
    ("P2_Tscr(a, 500, 300, 500, 200)", 0.0001),
    ("con_interval_z(1.5, [1, 2, 3], a)", 0.0001),
    ("con_interval_p(400, 130, a)", 0.0001),
])
def test_levels_beyond_the_normal_table_are_refused(pv, capsys, call, level):
    with pytest.raises(ValueError, match=BEYOND.format(value=re.escape(str(level)))):
        eval(call, vars(pv), {"a": level})
    assert capsys.readouterr().out == ""


# The levels the table resolves keep their values, down to the run of 0.4995
# at 3.27 to 3.32, whose mean 3.295 stands for st.norm.isf(0.0005) = 3.29053.
@pytest.mark.parametrize("two_sided, a, expected", [
    (True, 0.1, 1.645), (False, 0.1, 1.28), (True, 0.05, 1.96), (False, 0.05, 1.645),
    (True, 0.01, 2.575), (False, 0.01, 2.33), (True, 0.001, 3.295), (False, 0.001, 3.09),
    (False, 0.0005, 3.295), (False, 0.5, 0.0),
])
def test_resolved_levels_keep_their_values(pv, two_sided, a, expected):
    z = (pv.two_tailed_pred_interval_p if two_sided else pv.one_tailed_pred_interval_p)(a)
    assert z == expected
    assert abs(z - st.norm.isf(a / 2 if two_sided else a)) < 0.03


# Every level function at levels drawn from the tables' columns prints and
# returns what it did before levels were checked (a KeyError for a level the
# table lacks included).
@pytest.mark.parametrize("call, report, result", RECORDED)
def test_valid_levels_unchanged(pv, capsys, figures, call, report, result):
    capsys.readouterr()
    if result.startswith("raises "):
        with pytest.raises(Exception) as error:
            eval(call, vars(pv))
        assert "raises " + repr(error.value) == result
    else:
        assert str(eval(call, vars(pv))) == result
    assert capsys.readouterr().out == report


def test_recorded_levels_cover_each_function(pv):
    answered = {p.values[0].split("(")[0] for p in RECORDED if not p.values[2].startswith("raises ")}
    assert answered == set(LEVELS)
    assert NORMAL_TABLE <= set(LEVELS)
