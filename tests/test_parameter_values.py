"""Values of the scalar parameters that no answer can come from, and the ones
that still answer: levels of every numeric type, levels below what the
critical value's equation can hold, NaN and infinities where one number
goes, a polynomial's degree, classes beyond the chi-square table, and count
tables in the forms pandas gives them. A refusal comes before anything is
printed; an answer is checked against scipy."""
import math
import re
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st
import sympy

from reports import REJECT, RETAIN, fields, run

X = [1., 2., 4., 7., 3., 5.]
Y = [2., 3.5, 4.1, 8., 3.3, 6.2]
NAN, INF = math.nan, math.inf
# 36 of 60 in A, 22 of 50 in B, 14 of 40 in C said yes
DEPT = pd.DataFrame({"dept": ["A"] * 60 + ["B"] * 50 + ["C"] * 40,
                     "ok": [1] * 36 + [0] * 24 + [1] * 22 + [0] * 28 + [1] * 14 + [0] * 26})
MULTI = pd.DataFrame(np.arange(1., 13.).reshape(4, 3),
                     columns=pd.MultiIndex.from_tuples([("a", 1), ("a", 2), ("b", 1)]))


@pytest.mark.parametrize("call, error, words", [
    # levels of every numeric type meet the checks of a float level
    (lambda pv: pv.T1_Tsp(Decimal("0.7"), X, 3), ValueError,
     ["T1_Tsp(): a = 0.7 is not a significance level"]),
    (lambda pv: pv.T1_Tsp(Decimal("NaN"), X, 3), ValueError, ["is not a significance level"]),
    (lambda pv: pv.ChiVar_Rp(Decimal("sNaN"), X, 2), ValueError, ["is not a significance level"]),
    (lambda pv: pv.T1_Ts(Fraction(1, 40), X, 3), KeyError, ["a/2 = 0.0125"]),
    (lambda pv: pv.T1_Ts(Decimal("0.025"), X, 3), KeyError, ["a/2 = 0.0125"]),
    # the normal tests' float arithmetic on the level (0.5 - a) cannot take a Decimal
    (lambda pv: pv.Z1_Up(Decimal("0.05"), X, 3.0, 2.0), TypeError,
     ["Z1_Up(): a = Decimal('0.05') is a Decimal", "float(a)"]),
    (lambda pv: pv.P2_Tscr(Decimal("0.05"), 100, 40, 100, 50), TypeError, ["float(a)"]),
    # a level whose tail area 0.5 - a (or a/2) is 0.5 in floats: no critical value
    (lambda pv: pv.Z1_Ts(5e-324, X, 3.0, 2.0), ValueError,
     ["a = 5e-324 is too small a significance level", "0.5 - a/2"]),
    (lambda pv: pv.P1_Up(5e-324, 100, 40, 0.5), ValueError, ["0.5 - a,", "at infinity"]),
    (lambda pv: pv.Z2_Un(1e-17, X, Y, 2.0, 2.0), ValueError, ["too small"]),
    # NaN and infinities where one number goes
    (lambda pv: pv.T1_Ts(0.05, X, NAN), ValueError, ["T1_Ts(): m = nan is NaN", "\u03bc0"]),
    (lambda pv: pv.T1_Tsp(0.05, X, -INF), ValueError, ["m = -inf is infinite"]),
    (lambda pv: pv.Z1_Ts(0.05, X, NAN, 2.0), ValueError, ["Z1_Ts(): m = nan"]),
    (lambda pv: pv.Z1_Up(0.05, X, 3.0, INF), ValueError, ["s = inf is infinite"]),
    (lambda pv: pv.Z2_Ts(0.05, X, Y, 2.0, INF), ValueError, ["ys = inf is infinite"]),
    (lambda pv: pv.con_interval_z(INF, X, 0.05), ValueError, ["s = inf is infinite"]),
    (lambda pv: pv.ChiVar_Ts(0.05, X, NAN), ValueError, ["v = nan is NaN"]),
    (lambda pv: pv.ChiVar_Rp(0.05, X, INF), ValueError, ["v = inf is infinite"]),
    (lambda pv: pv.E_con_interval(0.05, X, Y, NAN), ValueError, ["x0 = nan"]),
    (lambda pv: pv.E_pre_interval(0.05, X, Y, np.float64(INF)), ValueError, ["x0 = "]),
    (lambda pv: pv.simple_linear_Reg_equation(X, Y, NAN, 0.6), ValueError, ["B0 = nan"]),
    (lambda pv: pv.simple_linear_Reg_model(X, Y, 2.2, -INF), ValueError, ["B1 = -inf"]),
    # a NaN slope was printed "nanx", said to be 0: "no relation between x and y"
    (lambda pv: pv.simple_linear_Reg_model(None, None, 2.2, NAN), ValueError,
     ["B1 = nan is NaN", "the slope"]),
    (lambda pv: pv.sim_variance(INF, 10, 4.0), ValueError, ["N = inf is infinite"]),
    (lambda pv: pv.sim_std_err(100, NAN, 4.0), ValueError, ["n = nan is NaN"]),
    (lambda pv: pv.sim_re_variance(10, Decimal("NaN")), ValueError, ["v = Decimal('NaN')"]),
    (lambda pv: pv.sam_pro_std_err(INF, 0.3), ValueError, ["n = inf"]),
    (lambda pv: pv.bi_mean(NAN, 0.3), ValueError, ["n = nan"]),
    (lambda pv: pv.nor_bi_ap(INF, 0.5, 60), ValueError, ["n = inf"]),
    (lambda pv: pv.nor_pdf(1.0, NAN, 1.0), ValueError, ["m = nan"]),
    (lambda pv: pv.po_bi_mean(2.0, 3, INF), ValueError, ["n = inf"]),
    (lambda pv: pv.po_pmf(INF, 3), ValueError, ["lambd = inf is infinite"]),
    (lambda pv: pv.exp_mean(INF), ValueError, ["lambd = inf is infinite"]),
    (lambda pv: pv.uni_mean(-INF, 1.0), ValueError, ["a = -inf is infinite"]),
    (lambda pv: pv.uni_cdf(0.5, 0.0, INF), ValueError, ["b = inf is infinite"]),
    (lambda pv: pv.predict(NAN, 2.0, 3.0), ValueError, ["a = nan"]),
    (lambda pv: pv.calculate_cpr(NAN), ValueError, ["cp3_val = nan"]),
    # a long double beyond a double's range is an infinity
    (lambda pv: pv.T1_Ts(0.05, X, np.longdouble("1e400")), ValueError,
     ["T1_Ts(): m = np.longdouble('1e+400') is infinite"]),
    (lambda pv: pv.bi_coefficient(np.longdouble("1e400"), 2), ValueError,
     ["bi_coefficient(): n = np.longdouble('1e+400') is infinite"]),
    (lambda pv: pv.bi_pmf(10, 0.5, INF), ValueError, ["bi_pmf(): k = inf is infinite"]),
    # a polynomial's degree
    (lambda pv: pv.nonlinear_Reg_equation(X, Y, -1), ValueError, ["degree = -1 is negative"]),
    (lambda pv: pv.nonlinear_Reg_model(X, Y, np.int64(-2)), ValueError, ["degree = -2"]),
    (lambda pv: pv.nonlinear_Reg_equation(X, Y, 2.0), TypeError, ["degree = 2.0 is a float"]),
    (lambda pv: pv.nonlinear_Reg_model(X, Y, Fraction(2)), TypeError, ["degree = Fraction(2, 1)"]),
    # more classes than the chi-square table's 1000 rows (k - 3 degrees of freedom)
    (lambda pv: pv.Z1_fit_Ts([float(i % 997) for i in range(5100)]), KeyError,
     ["x has 5100 values", "1017 degrees of freedom", "at most 5019 values"]),
    # too few classes left once the small ones are joined: classes - 3 below 1
    # no spread: the boundary's z divides by 0, as it always did
    (lambda pv: pv.classify_age([1] * 30), ZeroDivisionError, ["no spread", "1 decade",
                                                               "1 class remains"]),
    (lambda pv: pv.classify_age([35, 36, 37]), ValueError, ["1 class remains"]),
    (lambda pv: pv.classify_age2([21, 25, 33, 34, 35, 38, 41, 45, 52, 60]), ValueError,
     ["5 decades", "2 classes remain", "-1 degrees of freedom"]),
    # ... and too many: one age in each of 2,500 decades, joined in pairs where
    # the normal table's rounded areas expect none
    (lambda pv: pv.classify_age(list(range(0, 25000, 10))), KeyError,
     ["2500 decades", "1345 classes remain", "1342 degrees of freedom", "cover 1 to 1000"]),
    # a crosstab with its margins counts the totals as one more category
    (lambda pv: pv.chi_ind_Ts(pd.crosstab(DEPT.dept, DEPT.ok, margins=True)), ValueError,
     ["chi_ind_Ts(): x is a table with its margins", "leave out margins=True"]),
    (lambda pv: pv.bi_equal_Ht(pd.crosstab(DEPT.ok, DEPT.dept, margins=True)), ValueError,
     ["bi_equal_Ht():", "leave out margins=True"]),
])
def test_refused_before_anything_is_printed(pv, capsys, call, error, words):
    capsys.readouterr()
    with pytest.raises(error) as info:
        call(pv)
    for word in words:
        assert word in str(info.value), str(info.value)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("call, words", [
    (lambda pv: pv.T1_Ts(0.05, X, sympy.nan), "T1_Ts(): m = nan is NaN"),
    (lambda pv: pv.Z1_Ts(0.05, X, sympy.nan, 2.0), "Z1_Ts(): m = nan is NaN"),
    (lambda pv: pv.Z1_Ts(0.05, X, 3.0, sympy.nan), "Z1_Ts(): s = nan is not a standard deviation"),
    (lambda pv: pv.Z1_Ts(0.05, X, sympy.oo, 2.0), "Z1_Ts(): m = oo is infinite"),
    (lambda pv: pv.T1_Tsp(0.05, X, -sympy.oo), "T1_Tsp(): m = -oo is infinite"),
    (lambda pv: pv.ChiVar_Tsp(0.05, X, sympy.zoo), "ChiVar_Tsp(): v = zoo is infinite"),
], ids=["T1_Ts nan", "Z1_Ts m nan", "Z1_Ts s nan", "oo", "-oo", "zoo"])
def test_sympys_nan_and_infinities_are_refused_as_floats_are(pv, capsys, call, words):
    with pytest.raises(ValueError, match="^" + re.escape(words)):
        call(pv)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("m", [sympy.Integer(3), sympy.Rational(7, 2), sympy.sqrt(2)])
def test_other_sympy_numbers_compute_as_their_floats(pv, capsys, m):
    # the oracle: the same call on float(m)
    verdict = pv.T1_Ts(0.05, X, m)
    printed = capsys.readouterr().out
    assert (verdict, printed) == (pv.T1_Ts(0.05, X, float(m)), capsys.readouterr().out)


@pytest.mark.parametrize("name, args, tail", [
    # below a level of about 1e-8 sympy's solve finds no root of the equation
    ("Z1_Up", (1e-9, X, 3.0, 2.0), 1e-9),            # scipy.stats.norm.isf(1e-9) = 5.9978
    ("P1_Ts", (1e-9, 100, 40, 0.5), 5e-10),          # norm.isf(5e-10) = 6.1094
    ("Z2_Un", (1e-12, X, Y, 2.0, 2.0), 1e-12),       # norm.isf(1e-12) = 7.0345
    ("P2_Ts", (1e-15, 100, 40, 100, 50), 5e-16),     # norm.isf(5e-16) = 8.0269
    # the tail of the level itself, not of 0.5 - a rounded (5.55e-17 here)
    ("Z1_Up", (3e-17, X, 3.0, 2.0), 3e-17),          # norm.isf(3e-17) = 8.3652
    ("Z1_Ts", (0.05, X, 3.0, 2.0), 0.025),           # the solve itself: 1.960
])
def test_small_levels_get_their_critical_value(pv, capsys, name, args, tail):
    out, verdict = run(capsys, pv, name, *args)
    cr = st.norm.isf(tail)
    shown = fields(out)["임계값"]
    assert shown.split(", ")[-1].lstrip("-") == "%.3f" % cr
    assert verdict == RETAIN  # every statistic here lies within 2.5 of 0


@pytest.mark.parametrize("name, args", [
    ("T1_Tsp", (X, 3)),
    ("ChiVar_Ts", (X, 2.0)),
    ("FVar2_R", (X, Y)),
])
@pytest.mark.parametrize("level", [Decimal("0.05"), Fraction(1, 20)])
def test_levels_of_other_types_answer_as_the_float(pv, capsys, name, args, level):
    assert run(capsys, pv, name, level, *args) == run(capsys, pv, name, 0.05, *args)


def test_a_generator_of_expected_counts_is_read_once(pv, capsys):
    counts = [10, 20, 15, 8, 4]
    got = run(capsys, pv, "Po1_Ts2", counts, (v for v in counts))
    assert got == run(capsys, pv, "Po1_Ts2", counts, list(counts))
    assert got[1] == RETAIN  # observed = expected: a statistic of 0


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
def test_two_levels_of_column_labels_read_by_position(pv, capsys, name):
    out, verdict = run(capsys, pv, name, MULTI)
    assert (out, verdict) == run(capsys, pv, name, MULTI.values.tolist())
    # scipy.stats.chi2_contingency(MULTI.values): statistic 0.615620, p 0.9961
    oracle = st.chi2_contingency(MULTI.values)
    assert float(fields(out)["검정통계량"]) == pytest.approx(oracle.statistic, rel=1e-5)
    assert verdict == RETAIN


@pytest.mark.parametrize("table", [
    pd.crosstab(DEPT.dept, DEPT.ok),
    # a column that happens to be called "All" and holds no totals is a category
    pd.crosstab(DEPT.dept, DEPT.ok).rename(columns={1: "All"}),
    pd.crosstab(DEPT.dept, DEPT.ok).rename(columns={1: "All"}, index={"C": "All"}),
])
def test_crosstab_without_margins_answers(pv, capsys, table):
    out, verdict = run(capsys, pv, "chi_ind_Ts", table)
    # scipy.stats.chi2_contingency: statistic 6.490385 on 2 degrees of freedom, p = 0.039
    oracle = st.chi2_contingency(table.values)
    assert oracle.pvalue == pytest.approx(0.03896, abs=1e-5)
    assert float(fields(out)["검정통계량"]) == pytest.approx(oracle.statistic, rel=1e-5)
    assert fields(out)["자유도"] == "2" and verdict == REJECT
