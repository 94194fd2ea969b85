"""Calls that cannot finish are refused before the first line: nothing is
printed, and the message names the argument and the cause. Each table below
holds one kind of refusal across the families; the reports of valid calls
are those of the golden files, unchanged."""
import io
import math

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

from reports import REJECT, RETAIN

X = [5.1, 4.8, 6.0, 5.5, 4.9]
G1, G2, G3 = [1, 2, 3, 4], [2, 3, 5, 6], [4, 6, 7, 9]
FRAME = pd.DataFrame({"k": ["a", "b"] * 5, "v": range(10)})
# two columns of 1002 rows (each inner list is a column of the table)
WIDE_TABLE = [[10 + i % 7 for i in range(1002)], [12 + i % 5 for i in range(1002)]]


def refused(pv, capsys, call, error, *words):
    """call(pv) raises `error` whose message holds every word, with nothing printed."""
    capsys.readouterr()
    with pytest.raises(error) as info:
        call(pv)
    message = str(info.value)
    for word in words:
        assert word in message, message
    assert capsys.readouterr().out == ""
    return message


@pytest.mark.parametrize("call, words", [
    # a level read from a file as text
    (lambda pv: pv.T1_Ts("0.05", X, 3), ["T1_Ts(): a = '0.05' is a text", "float(a)"]),
    (lambda pv: pv.Tukey("0.05", G1, G2, G3), ["Tukey(): a = '0.05'"]),
    (lambda pv: pv.Beta_T_Tsp("0.05", [1, 2, 3], [1, 3, 2]), ["a = '0.05' is a text"]),
    (lambda pv: pv.Z1_Ts("0.05", [1.96], 0, 1), ["Z1_Ts(): a = '0.05' is a text"]),
    (lambda pv: pv.P1_Ts([0.05], 100, 50, 0.5),
     ["P1_Ts(): a is a list holding one value, where the significance level goes", "a[0]"]),
    # ... and one number typed in (m = input()), where the arithmetic met it
    (lambda pv: pv.T1_Ts(0.05, X, "2"), ["T1_Ts(): m = '2' is a text: pass float('2')"]),
    (lambda pv: pv.Z1_Ts(0.05, X, "3", 1), ["Z1_Ts(): m = '3' is a text"]),
    (lambda pv: pv.nor_pdf("1", 0, 1), ["nor_pdf(): x = '1' is a text"]),
    (lambda pv: pv.po_pmf(2, b"3"), ["po_pmf(): k = b'3' is a text: pass int(b'3')"]),
    # n * p repeated the text: '0.30.30.3...'
    (lambda pv: pv.bi_mean(10, "0.3"), ["bi_mean(): p = '0.3' is a text"]),
    # complex numbers of numpy's types, which compare, convert and print where
    # Python's complex fails (nor_pdf gave 2.46, bi_mean a complex mean, the
    # model "0.60+2.00jx")
    (lambda pv: pv.nor_pdf(np.complex64(0.6 + 2j), 0, 1),
     ["nor_pdf(): x = np.complex64(0.6+2j) is a complex number", "x.real"]),
    (lambda pv: pv.bi_mean(10, np.complex64(0.06 + 0.2j)), ["bi_mean(): p = np.complex64("]),
    (lambda pv: pv.simple_linear_Reg_model(X, X, 2.2, np.complex64(0.6 + 2j)),
     ["simple_linear_Reg_model(): B1 = np.complex64(0.6+2j) is a complex number"]),
    (lambda pv: pv.sta_nor_cdf_ab(-1, np.clongdouble(1)),
     ["sta_nor_cdf_ab(): b = np.clongdouble("]),
    # ... and Python's own, where the arithmetic took it
    (lambda pv: pv.bayes_theorem(np.array(0.5 + 0.1j), 0.5, 0.2, 0.4),
     ["bayes_theorem(): prior_A = (0.5+0.1j) is a complex number"]),
    (lambda pv: pv.predict(1.0, 2.0, 3j), ["predict(): x = 3j is a complex number"]),
    # the level left out: the first group taken for it
    (lambda pv: pv.Ow_AOV([1, 2, 3], [2, 3, 4], [5, 6, 7]),
     ["a = [1, 2, 3] is not a number", "Ow_AOV(0.05, ...)"]),
    (lambda pv: pv.FAOVp(None, G1, G2), ["a = None is not a number"]),
    # arguments in the wrong order
    (lambda pv: pv.con_interval_t(0.05, X), ["a = [5.1, 4.8", "(the arguments are x, a)"]),
    (lambda pv: pv.T1_Ts(0.05, 500, X), ["x = 500 is one number, where a sample goes",
                                         "a, x, m"]),
    (lambda pv: pv.T1_Tsp(0.05, X, X), ["m = [5.1, 4.8", "is a sample, where one number goes"]),
    (lambda pv: pv.ChiVar_Rp(0.05, 4, X), ["x = 4 is one number"]),
    (lambda pv: pv.Z1_Up(0.05, X, 5, X), ["s = [5.1, 4.8", "is a sample, where one number"]),
    (lambda pv: pv.Z2_Tscr(0.05, 1.5, X, 1, 1), ["x = 1.5 is one number"]),
    (lambda pv: pv.con_interval_z(X, 1.5, 0.05), ["s = [5.1", "(the arguments are s, x, a: check their order)"]),
    (lambda pv: pv.E_con_interval(0.05, X, X, [1, 2]), ["x0 = [1, 2] is a sample"]),
    (lambda pv: pv.Beta_j_T_Tsp(0.05, [1], [G1, G2], G3),
     ["j is a list holding one value, where one number goes: pass the value itself, j[0]"]),
    (lambda pv: pv.Beta_j_T_Tsp(0.05, [1, 2], [G1, G2], G3), ["j = [1, 2] is a sample"]),
    # containers where the groups go
    (lambda pv: pv.Ow_AOV(0.05, {"a": G1, "b": G2}), ["(A[0]) is a dict", "*d.values()"]),
    (lambda pv: pv.Ow_AOV(0.05, FRAME.groupby("k")["v"]),
     ["is a groupby object", "*[g for _, g in df.groupby("]),
    (lambda pv: pv.FAOVp(0.05, *FRAME.groupby("k")["v"]),
     ["group 1 (A[0]) is a (key, group) pair", "[g for _, g in"]),
    (lambda pv: pv.Ow_AOV(0.05, np.array([[1., 2.], [3., 4.], [5., 7.]])),
     ["is a 2-D array", "*arr)", "*arr.T)"]),
    (lambda pv: pv.PearsonCor(G1, {1, 2, 3}), ["(X[1]) is a set", "no order",
                                                "paired by position"]),
    (lambda pv: pv.Ow_AOVp(0.05, G1, {1: 2, 3: 4}.items()), ["dict_items", "pairs"]),
    # containers where one sample goes
    (lambda pv: pv.T2_Tsp(0.05, {"a": 1, "b": 2}, G2), ["x is a dict, where one sample goes",
                                                        "list(d.values())"]),
    (lambda pv: pv.T1_Tsp(0.05, FRAME.groupby("k")["v"], 3), ["x is a groupby object"]),
    (lambda pv: pv.calculate_vif([[1, 2], [3, 4]]), ["df is a list", "takes a DataFrame"]),
    (lambda pv: pv.calculate_vif(pd.Series([1.0, 2.0])), ["df is a Series"]),
])
def test_wrong_kinds_are_type_errors(pv, capsys, call, words):
    refused(pv, capsys, call, TypeError, *words)


# Where one sample goes, with the sample `s` in its place: the function's
# name and the argument's name in the message.
ONE_SAMPLE = [
    ("Mean", "x", lambda pv, s: pv.Mean(s)),
    ("Var", "x", lambda pv, s: pv.Var(s)),
    ("Std", "x", lambda pv, s: pv.Std(s)),
    ("MVar", "x", lambda pv, s: pv.MVar(s)),
    ("MStd", "x", lambda pv, s: pv.MStd(s)),
    ("Median", "x", lambda pv, s: pv.Median(s)),
    ("Q1", "x", lambda pv, s: pv.Q1(s)),
    ("Q4", "x", lambda pv, s: pv.Q4(s)),
    ("P_per", "x", lambda pv, s: pv.P_per(s, 50)),
    ("Mode", "x", lambda pv, s: pv.Mode(s)),
    ("Mode_dup", "x", lambda pv, s: pv.Mode_dup(s)),
    ("skewness", "x", lambda pv, s: pv.skewness(s)),
    ("kurtosis", "x", lambda pv, s: pv.kurtosis(s)),
    ("est_mean", "x", lambda pv, s: pv.est_mean(s)),
    ("est_std", "x", lambda pv, s: pv.est_std(s)),
    ("Cal_sample_covariance", "y", lambda pv, s: pv.Cal_sample_covariance(X, s)),
    ("con_interval_t", "x", lambda pv, s: pv.con_interval_t(s, 0.05)),
    ("Z1_Upcr", "x", lambda pv, s: pv.Z1_Upcr(0.05, s, 5, 1)),
    ("T2_TspEqv", "y", lambda pv, s: pv.T2_TspEqv(0.05, X, s)),
    ("Paired_Ts", "x2", lambda pv, s: pv.Paired_Ts(0.05, X, s)),
    ("ChiVar_Rp", "x", lambda pv, s: pv.ChiVar_Rp(0.05, s, 1)),
    ("classify_age", "x", lambda pv, s: pv.classify_age(s)),
    ("dis_expected_value", "y", lambda pv, s: pv.dis_expected_value(X, s)),
    ("dis_pmf", "x", lambda pv, s: pv.dis_pmf(s, X)),
    ("est_sl_Reg_equation", "x", lambda pv, s: pv.est_sl_Reg_equation(s, X)),
    ("Y_MST", "y", lambda pv, s: pv.Y_MST(s)),
    ("Beta_T_Tsp", "y", lambda pv, s: pv.Beta_T_Tsp(0.05, X, s)),
    ("normality_test", "residuals", lambda pv, s: pv.normality_test(s)),
    ("residual_independence_check", "variable",
     lambda pv, s: pv.residual_independence_check(X, s)),
    ("my_get_dummies", "data", lambda pv, s: pv.my_get_dummies(s)),
    ("nonlinear_Reg_equation", "x", lambda pv, s: pv.nonlinear_Reg_equation(s, X, 2)),
    ("iCodeR2", "x_list[0]", lambda pv, s: pv.iCodeR2([s], X)),
    ("SST", "sample 2 (A[1])", lambda pv, s: pv.SST(X, s)),
    ("scatter_plots", "sample 1 (args[0])", lambda pv, s: pv.scatter_plots(s, X)),
]


@pytest.mark.parametrize("name, where, call", ONE_SAMPLE, ids=[c[0] for c in ONE_SAMPLE])
@pytest.mark.parametrize("sample, what, hint", [
    # five keys, as many as X holds values: read as a list, the keys would pair
    ({10: 5.1, 20: 4.8, 30: 6.0, 40: 5.5, 50: 4.9}, "a dict", "list(d.values())"),
    (FRAME.groupby("k")["v"], "a groupby object", 'get_group(k)'),
    (FRAME.groupby("k"), "a groupby object", '[g for _, g in df.groupby("key")["value"]]'),
], ids=["dict", "SeriesGroupBy", "DataFrameGroupBy"])
def test_containers_where_one_sample_goes(pv, capsys, figures, name, where, call, sample, what,
                                          hint):
    # a dict would be read as its keys, a groupby object as (key, group) pairs
    refused(pv, capsys, lambda pv: call(pv, sample), TypeError,
            f"{name}(): {where} is {what}, where one sample goes", hint)
    assert figures == []


def test_labelled_columns_of_a_table_of_counts_still_answer(pv, capsys):
    # rows given as dicts label a contingency table; they are not one sample each
    # oracle: scipy.stats.chi2_contingency([[10, 30], [20, 25]], correction=False):
    # chi2 = 3.506, p = 0.061 > 0.05
    assert pv.chi_ind_Ts([{"a": 10, "b": 20}, {"a": 30, "b": 25}]) == RETAIN
    capsys.readouterr()


def test_decimal_levels_still_compute(pv, capsys):
    from decimal import Decimal
    # a Decimal level divides and formats as before: not refused as "not a number"
    assert pv.T1_Ts(Decimal("0.05"), [5, 7, 9], 2) == pv.T1_Ts(0.05, [5, 7, 9], 2)


@pytest.mark.parametrize("call, words", [
    # no column 0.0125 in the t table (a two-sided t test reads a/2)
    (lambda pv: pv.T1_Ts(0.025, [1, 2, 3, 4, 5], 2),
     ["a = 0.025 has no column in the t table", "a/2 = 0.0125", "0.25, 0.2", "use T1_Tsp"]),
    (lambda pv: pv.Paired_Rcr(0.04, X, G3 + [1]), ["a = 0.04", "a = 0.04", "use Paired_Rp"]),
    (lambda pv: pv.ChiVar_Ts(0.025, X, 2), ["1 - a/2 = 0.9875", "chi-square",
                                            "use ChiVar_Tsp"]),
    (lambda pv: pv.con_interval_t(X, 0.15), ["a = 0.15 has no column", "a/2 = 0.075"]),
    (lambda pv: pv.Beta_j_T_Tscr(0.07, 1, [[1, 2, 3, 4, 5]], [2, 4, 5, 4, 5]),
     ["a/2 = 0.035", "use Beta_j_T_Tsp"]),
    # degrees of freedom beyond the rows and columns of the tables
    (lambda pv: pv.FVar2_Ts(0.05, list(range(150)), list(range(0, 300, 2))),
     ["no column for len(y) - 1 = 149", "cover 1 to 100", "use FVar2_Tsp, which has no such"]),
    (lambda pv: pv.ChiVar_R(0.05, list(range(1002)), 5), ["no row for len(x) - 1 = 1001"]),
    (lambda pv: pv.Tukey(0.05, [1], [4]), ["no row for N - k (observations less groups) = 0"]),
    # one group: no pair to compare, and no column k = 1
    (lambda pv: pv.Tukey(0.05, [1, 2, 3]), ["Tukey compares two or more groups",
                                            "and 1 was given", "Tukey(a, g1, g2, ...)"]),
    (lambda pv: pv.Beta_F_Rcr(0.05, list(range(1003)), [i % 7 for i in range(1003)]),
     ["no row for len(y) - 2 = 1001", "use Beta_F_Rp"]),
    (lambda pv: pv.con_interval_t(list(range(1002)), 0.05),
     ["no row for len(x) - 1 = 1001", "for a sample that large use con_interval_z(Std(x), x, a)"]),
    # 3 x 4 cells of 100 replicates: 4 * 99 * 3 = 1188 error degrees of freedom
    (lambda pv: pv.Tw_AOV(0.05, [[float(i % 7) for i in range(400)]] * 3,
                          [pd.DataFrame([[float((i * j) % 5)] * 3 for i in range(100)])
                           for j in range(4)]),
     ["no row for len(B) * (rows of a frame - 1) * len(A) = 1188", "1 to 1000"]),
    # 1002 categories of two populations: (2 - 1) * (1002 - 1) = 1001 degrees of
    # freedom; the tables were printed before the lookup failed
    (lambda pv: pv.chi_ind_Ts(WIDE_TABLE),
     ["chi_ind_Ts(): the chi-square table has no row for (rows - 1) * (columns - 1) = 1001 "
      "degrees of freedom: its rows cover 1 to 1000"]),
    (lambda pv: pv.bi_equal_Ht(WIDE_TABLE), ["bi_equal_Ht(): the chi-square table has no row "
                                             "for (rows - 1) * (columns - 1) = 1001"]),
    (lambda pv: pv.Po1_Ts2([10 + i % 3 for i in range(1003)], [11.0] * 1003),
     ["Po1_Ts2(): the chi-square table has no row for len(x) - 1 = 1002 degrees of freedom"]),
    # the counts of 5,000,000 draws of Poisson(20000), 0 to 21000: 1127 classes
    # (19439 to 20565, by scipy.stats.poisson.pmf) expect 5 or more, the tails
    # merged into them, which leaves 1127 - 2 = 1125 degrees of freedom
    (lambda pv: pv.Po1_Ts(list(range(21001)), [
        round(5e6 * math.exp(-20000 + v * math.log(20000) - math.lgamma(v + 1)))
        for v in range(21001)]),
     ["Po1_Ts(): the chi-square table has no row for classes - 2 (1127 classes once those "
      "expecting below 5 are merged) = 1125 degrees of freedom: its rows cover 1 to 1000"]),
])
def test_what_the_tables_lack_is_a_key_error(pv, capsys, call, words):
    message = refused(pv, capsys, call, KeyError, *words)
    assert ".csv" not in message and "/" not in message.replace("a/2", "")


@pytest.mark.parametrize("call, tail", [
    # 0 and -1 degrees of freedom: the interval needs two values or more
    (lambda pv: pv.con_interval_t([5.0], 0.05),
     "con_interval_t(): the t table has no row for len(x) - 1 = 0 degrees of freedom: its rows "
     "cover 1 to 1000; the sample is too small: the interval needs two values or more"),
    (lambda pv: pv.con_interval_t([], 0.05),
     "con_interval_t(): the t table has no row for len(x) - 1 = -1 degrees of freedom: its "
     "rows cover 1 to 1000; the sample is too small: the interval needs two values or more"),
    (lambda pv: pv.con_interval_t(np.array([5.0]), 0.01),
     "the sample is too small: the interval needs two values or more"),
    # the differences of one pair: no member of the test has a row for 0
    (lambda pv: pv.Tukey(0.05, [1], [4]),
     "Tukey(): the studentized range table has no row for N - k (observations less groups) "
     "= 0 degrees of freedom: its rows cover 1 to 1000"),
])
def test_degrees_of_freedom_below_the_first_row(pv, capsys, call, tail):
    message = refused(pv, capsys, call, KeyError)
    assert message.strip("'").endswith(tail)
    assert "that large" not in message and "no such limit" not in message


def test_below_the_first_row_no_other_member_is_pointed_to(pv, capsys, monkeypatch):
    # a Std of the user's own takes a sample of one value: the t table has no
    # row 0, and T1_Tsp, whose density has no 0 degrees of freedom either, is
    # no way out
    monkeypatch.setattr(pv, "Std", lambda x: 1.0)
    message = refused(pv, capsys, lambda pv: pv.T1_Ts(0.05, [5.0], 3), KeyError)
    assert message == ("'T1_Ts(): the t table has no row for len(x) - 1 = 0 degrees of "
                       "freedom: its rows cover 1 to 1000'")


@pytest.mark.parametrize("name", ["q", "q_ci"])
def test_console_error_degrees_of_freedom_beyond_the_table(pv, capsys, monkeypatch, name):
    # 1800 values in 3 groups: 1797 error degrees of freedom, beyond the last
    # row of the table of every level; the level was asked for before the
    # lookup failed (and i and j before it in q_ci)
    answers = io.StringIO("1\n2\n0.05\n")
    monkeypatch.setattr("sys.stdin", answers)
    message = refused(pv, capsys, lambda pv: getattr(pv, name)([1.0] * 600, [2.0] * 600,
                                                               [3.0] * 600), KeyError)
    assert message == (f"'{name}(): the studentized range table has no row for N - k "
                       "(observations less groups) = 1797 degrees of freedom: its rows cover "
                       "1 to 1000'")
    assert answers.tell() == 0


@pytest.mark.parametrize("name", ["q", "q_ci"])
@pytest.mark.parametrize("groups", [
    [[i, i + 1, i + 3] for i in range(21)],
    [[i, i + 2] for i in range(120)],
    # the column is read before any group's mean: an empty group changes nothing
    [[i, i + 1, i + 3] for i in range(20)] + [[]],
])
def test_console_groups_beyond_the_last_column_of_the_table(pv, capsys, monkeypatch, name,
                                                            groups):
    # the tables of every level have the columns k = 2 to 20: no answer can
    # serve, and the KeyError comes before the first question, with the words
    # Tukey refuses the same groups with
    answers = io.StringIO("1\n2\n0.05\n")
    monkeypatch.setattr("sys.stdin", answers)
    message = refused(pv, capsys, lambda pv: getattr(pv, name)(*groups), KeyError)
    k = len(groups)
    assert message == (f"'{name}(): the studentized range table has no column for k = {k} "
                       "groups: its columns cover 2 to 20'")
    assert answers.tell() == 0
    if all(groups):
        tukey = refused(pv, capsys, lambda pv: pv.Tukey(0.05, *groups), KeyError)
        assert tukey == message.replace(name + "()", "Tukey()")


def test_console_twenty_groups_still_answer(pv, capsys, stdin):
    # 20 groups of 3: N - k = 40, the cell of column "20" and row 40 of the 0.05
    # table (scipy.stats.studentized_range.isf(0.05, 20, 40) = 5.3575)
    groups = [[i, i + 1, i + 3] for i in range(20)]
    stdin("0.05\n1\n20\n0.05\n")
    assert pv.q(*groups) == 5.358
    lower, upper = pv.q_ci(*groups)
    # group 1 minus group 20: -19 -/+ round(5.358 / sqrt(2), 5) * sqrt(MSE * 2/3),
    # MSE = 7/3 (numpy.var(..., ddof=1) of each group)
    h = round(5.358 / math.sqrt(2), 5) * math.sqrt(7 / 3 * (2 / 3))
    assert (lower, upper) == pytest.approx((-19 - h, -19 + h), rel=1e-12)
    assert capsys.readouterr().out.count("유의수준 : ") == 2


def test_the_last_rows_of_the_tables_still_answer(pv, capsys, stdin):
    # 2 x 1001 categories: 1000 degrees of freedom, the critical value of the
    # last row (scipy.stats.chi2.isf(0.05, 1000) = 1074.679)
    for name in ("chi_ind_Ts", "bi_equal_Ht"):
        assert getattr(pv, name)([column[:1001] for column in WIDE_TABLE]) in (REJECT, RETAIN)
        assert "1074.679" in capsys.readouterr().out
    assert pv.Po1_Ts2([10 + i % 3 for i in range(1001)], [11.0] * 1001) in (REJECT, RETAIN)
    assert "1074.679" in capsys.readouterr().out
    # N - k = 1003 - 3: scipy.stats.studentized_range.isf(0.05, 3, 1000) = 3.3194
    stdin("0.05\n")
    assert pv.q([1.0] * 334, [2.0] * 334, [3.0] * 335) == 3.319
    capsys.readouterr()


@pytest.mark.parametrize("call, words", [
    # no table file for the level: the levels there are, never a path
    (lambda pv: pv.Tukey(0.1, G1, G2, G3),
     ["a = 0.1 has no studentized range table", "levels 0.01, 0.05"]),
    (lambda pv: pv.FVar2_Ts(0.3, X, G3), ["a = 0.3 has no F table", "level a/2 = 0.15",
                                          "0.005, 0.01, 0.025, 0.05, 0.1", "use FVar2_Tsp"]),
    (lambda pv: pv.Ow_AOVcr(0.3, G1, G2, G3), ["a = 0.3 has no F table", "use Ow_AOVp"]),
    (lambda pv: pv.B_AOV(0.002, [[1, 2], [3, 6]], [[1, 3], [2, 6]]), ["a = 0.002 has no F"]),
])
def test_a_level_without_a_table_file_is_a_file_not_found_error(pv, capsys, call, words):
    # the type a missing table file always raised, now before the first line
    message = refused(pv, capsys, call, FileNotFoundError, *words)
    assert ".csv" not in message and "/" not in message.replace("a/2", "")


@pytest.mark.parametrize("name", ["T2_Ts", "T2_TsEqv", "Ow_AOV", "Tukey"])
def test_large_samples_point_to_the_p_value_member(pv, capsys, name):
    # 6,366 values: beyond the 1000 rows of every table
    rng = np.random.default_rng(6366)
    x, y = list(rng.normal(0, 1, 3183)), list(rng.normal(0.1, 1, 3183))
    p_member = {"T2_Ts": "T2_Tsp", "T2_TsEqv": "T2_TspEqv", "Ow_AOV": "Ow_AOVp"}.get(name)
    # Welch's degrees of freedom, rounded, lie just below the pooled 6364
    words = ["rows cover 1 to 1000"] + ([] if name == "T2_Ts" else ["= 6364 degrees of freedom"])
    message = refused(pv, capsys, lambda pv: getattr(pv, name)(0.05, x, y), KeyError, *words)
    if p_member is None:
        assert "use " not in message
        return
    assert f"use {p_member}, which has no such limit" in message
    # ... which answers: scipy.stats.ttest_ind (Welch or pooled) and f_oneway decide alike
    oracle = (st.ttest_ind(x, y, equal_var=name != "T2_Ts") if name != "Ow_AOV"
              else st.f_oneway(x, y))
    assert getattr(pv, p_member)(0.05, x, y) == (REJECT if oracle.pvalue < 0.05 else RETAIN)


@pytest.mark.parametrize("call, words", [
    # empty samples and groups, samples too small for a standard deviation
    (lambda pv: pv.Ow_AOV(0.05, [1, 2, 3], [], [5, 6, 7]), ["group 2 (A[1]) is empty"]),
    (lambda pv: pv.Tukey(0.05, [1, 2], []), ["group 2 (x[1]) is empty"]),
    (lambda pv: pv.T1_Ts(0.05, [5], 3), ["x has one value", "two values or more"]),
    (lambda pv: pv.FVar2_Tsp(0.05, [1, 2], [3]), ["y has one value"]),
    (lambda pv: pv.Paired_Ts(0.05, [], []), ["x1 is empty"]),
    # groups an analysis of variance cannot compare
    (lambda pv: pv.Ow_AOV(0.05, [1, 2, 3]), ["compares two or more groups, and 1 was given"]),
    (lambda pv: pv.Ow_AOVcr(0.05, [1], [4]), ["every group has one value"]),
    # no spread: the statistic's division by zero, named
    (lambda pv: pv.T1_Ts(0.05, [5, 5, 5, 5], 3), ["x has no spread (all 4 values are 5)"]),
    (lambda pv: pv.T2_TsEqv(0.05, [2.5] * 3, [2.5] * 4),
     ["x has no spread (all 3 values are 2.5), and y has no spread (all 4 values are 2.5)"]),
    (lambda pv: pv.Paired_Tsp(0.05, [1, 2, 3], [0, 1, 2]),
     ["the differences x1 - x2 have no spread (all 3 are 1.0)"]),
    # ints and floats mixed, as typed: 2 - 1.0 is 1.0
    (lambda pv: pv.Paired_Ts(0.05, [2, 3, 4], [1.0, 2.0, 3]),
     ["the differences x1 - x2 have no spread (all 3 are 1.0)"]),
    (lambda pv: pv.FVar2_Ts(0.05, [1, 2, 3], [4, 4, 4]), ["y has no spread"]),
    (lambda pv: pv.Beta_T_Tsp(0.05, [1, 1, 1, 1], [1, 2, 3, 4]), ["x has no spread"]),
    (lambda pv: pv.Beta_F_Rcr(0.05, [1, 2, 3, 4], [2, 2, 2, 2]), ["y has no spread"]),
    (lambda pv: pv.CodeR2([1, 2, 3, 4], [2, 2, 2, 2]), ["CodeR2(): y has no spread"]),
    (lambda pv: pv.simple_linear_F([3, 3, 3, 3], [1, 2, 3, 4]), ["x has no spread"]),
    (lambda pv: pv.iCodeR2([[1, 2, 3, 4, 5], [2, 1, 4, 3, 5]], [5] * 5),
     ["iCodeR2(): y has no spread (all 5 values are 5)"]),
    (lambda pv: pv.multiple_linear_F([[1, 2, 3, 4, 5], [2, 1, 4, 3, 5]], [5] * 5),
     ["y has no spread"]),
    (lambda pv: pv.Ow_AOV(0.05, [1, 1], [2, 2]), ["no group varies within itself"]),
    (lambda pv: pv.ChiVar_Ts(0.05, X, 0), ["v = 0 is no variance"]),
    # empty samples where the statistic divides by their number
    (lambda pv: pv.Var([]), ["Var(): x is empty"]),
    (lambda pv: pv.Std([]), ["Std(): x is empty"]),
    (lambda pv: pv.Mean(()), ["Mean(): x is empty"]),
    (lambda pv: pv.MStd(np.array([])), ["MStd(): x is empty"]),
    (lambda pv: pv.Z1_Ts(0.05, [], 4, 1), ["Z1_Ts(): x is empty"]),
    (lambda pv: pv.Z2_Uncr(0.05, X, [], 1, 1), ["Z2_Uncr(): y is empty"]),
    (lambda pv: pv.Cal_covariance([], []), ["x and y are empty"]),
    (lambda pv: pv.Beta_T_Tsp(0.05, [], []), ["x and y are empty"]),
    # one value, or none that differs, where a spread is taken
    (lambda pv: pv.Var([5]), ["Var(): x has one value (5)", "two values or more"]),
    (lambda pv: pv.Y_MST([5]), ["y has one value (5)"]),
    (lambda pv: pv.kurtosis([2, 2, 2]), ["x has no spread (all 3 values are 2)"]),
    (lambda pv: pv.est_sl_Reg_equation([2, 2, 2], [1, 2, 3]),
     ["est_sl_Reg_equation(): x has no spread (all 3 values are 2)"]),
    (lambda pv: pv.residuals([2, 2, 2], [1, 2, 3]), ["x has no spread"]),
    (lambda pv: pv.Y_MSR([2, 2, 2], [1, 2, 3]), ["x has no spread"]),
    # two points: a line through them leaves no error degrees of freedom
    (lambda pv: pv.Y_MSE([1, 2], [3, 5]), ["Y_MSE(): x and y hold two points",
                                           "no error degrees of freedom (len(x) - 2 = 0)"]),
    (lambda pv: pv.Beta_F_Rp(0.05, [1, 2], [3, 5]), ["two points"]),
    (lambda pv: pv.E_pre_interval(0.05, [1, 2], [3, 5], 1.5), ["two points"]),
    # a perfect fit: no residual spread for t or F to divide by
    (lambda pv: pv.Beta_T_Tsp(0.05, [1, 2, 3], [2, 4, 6]),
     ["Beta_T_Tsp(): every point lies on the fitted line", "no residual spread"]),
    (lambda pv: pv.Beta_F_Rcr(0.05, [1, 2, 3, 4], [3, 5, 7, 9]), ["no residual spread"]),
    (lambda pv: pv.simple_linear_F(np.array([1.0, 2.0, 3.0, 4.0]), [3, 5, 7, 9]),
     ["no residual spread"]),
    # the pooled proportion of P2 at 0 or 1: a standard error of 0
    (lambda pv: pv.P2_Ts(0.05, 50, 0, 100, 0),
     ["P2_Ts(): x = 0 and y = 0: no success in either sample", "pooled proportion"]),
    (lambda pv: pv.P2_Upcr(0.05, 40, 40.0, 60, 60),
     ["x = nx = 40.0 and y = ny = 60", "every trial is a success in both samples"]),
    # no groups, or too few
    (lambda pv: pv.SSEB(), ["SSEB(): A and B are empty: no groups were given"]),
    (lambda pv: pv.Fsttrd_testp(0.05), ["Fsttrd_testp(): A and B are empty: no groups"]),
    (lambda pv: pv.Fsttb_testcr(0.05), ["no groups were given"]),
    (lambda pv: pv.MSEB([[1, 2, 3]], [[1], [2], [3]]),
     ["A holds 1 treatment and B 3 blocks", "at least two treatments and two blocks"]),
    (lambda pv: pv.SSE2(), ["SSE2(): A and B are empty: no groups were given"]),
    (lambda pv: pv.SST(), ["SST(): the analysis compares two or more groups, and 0 were"]),
    (lambda pv: pv.MSTR([1, 2, 3]), ["two or more groups, and 1 was given"]),
    (lambda pv: pv.SSTR([1, 2, 3], []), ["group 2 (A[1]) is empty"]),
    (lambda pv: pv.Fstt([1, 1], [2, 2]), ["Fstt(): no group varies within itself"]),
    # frequencies that add up to nothing
    (lambda pv: pv.dis_pmf([1, 2], [0, 0]), ["dis_pmf(): y adds up to 0"]),
    (lambda pv: pv.dis_variance_frequency([1, 2], [0, 0]), ["y adds up to 0"]),
])
def test_divisions_by_zero_name_the_sample(pv, capsys, call, words):
    refused(pv, capsys, call, ZeroDivisionError, *words)


@pytest.mark.parametrize("call, error, words", [
    # a contingency table of fewer than two rows or columns
    # each inner list is a column: [[30, 20]] is one column of two rows
    (lambda pv: pv.chi_ind_Ts([[30, 20]]), ValueError, ["2 rows and 1 column"]),
    (lambda pv: pv.chi_ind_Ts([10, 20, 30]), ValueError, ["1 row and 3 columns"]),
    (lambda pv: pv.bi_equal_Ht([[1], [2], [3]]), ValueError, ["1 row and 3 columns"]),
    # a column or row of zeros leaves fewer than two in use: 0 degrees of freedom
    (lambda pv: pv.chi_ind_Ts([[0, 0, 0], [10, 20, 30]]), ValueError,
     ["x is a table of counts of 3 rows and 1 column", "zeros left out"]),
    (lambda pv: pv.bi_equal_Ht([[10, 0], [20, 0]]), ValueError,
     ["x is a table of counts of 1 row and 2 columns"]),
    (lambda pv: pv.chi_ind_Ts([[0, 0], [0, 0]]), ValueError, ["0 rows and 0 columns"]),
    (lambda pv: pv.chi_ind_Ts(np.array([[5, 6, 7]])), ValueError, ["3 rows and 1 column"]),
    (lambda pv: pv.chi_ind_Ts(pd.DataFrame({"a": [1, 2, 3]})), ValueError,
     ["1 row and 3 columns"]),
    # a coefficient the model does not have
    (lambda pv: pv.Beta_j_T_Tsp(0.05, 4, [G1 + [5, 7], G2 + [8, 9]], G3 + [10, 12]),
     IndexError, ["j = 4 is not a coefficient", "2 predictors",
                  "j is 0 to 2, or -3 to -1 counting from the last"]),
    (lambda pv: pv.Beta_j_T_Tscr(0.05, -4, [G1 + [5, 7], G2 + [8, 9]], G3 + [10, 12]),
     IndexError, ["j = -4 is not a coefficient", "or -3 to -1"]),
    # a table of probabilities for dis_cpdf, checked as dis_expected_value's are
    (lambda pv: pv.dis_cpdf({1: 0.5, 2: 0.9}, 2), ValueError,
     ["pmf holds probabilities, which add up to 1, but they add up to 1.4"]),
    (lambda pv: pv.dis_expected_value([1, 2], [0.5, 0.9]), ValueError,
     ["y holds probabilities, which add up to 1, but they add up to 1.4"]),
    (lambda pv: pv.dis_cpdf({"a": 0.5, "b": 1.5}, "b"), ValueError,
     ["pmf['b'] = 1.5 is not a probability"]),
    # a sample larger than its population
    (lambda pv: pv.sim_std_err(20, 25, 100), ValueError, ["n = 25 is larger than N = 20"]),
    (lambda pv: pv.sim_variance(20, 25, 100), ValueError, ["n = 25 is larger than N = 20"]),
])
def test_values_that_cannot_support_a_result(pv, capsys, call, error, words):
    refused(pv, capsys, call, error, *words)


SMALL = "대표본 근사의 조건을 만족하지 못하는 경우이다."


# Each value lies on the edge of what a check allows: a mean or rate of 0, a
# probability of 0, n = N, empty distributions, the fewest values a statistic
# needs, a sample without spread beside one with spread.
@pytest.mark.parametrize("name, args, expected", [
    ("po_pmf", (0, 0), 1.0),                    # scipy.stats.poisson.pmf(0, 0) = 1
    ("po_pmf", (0, 2), 0.0),                    # scipy.stats.poisson.pmf(2, 0) = 0
    ("po_pmf", (2, 0), math.exp(-2)),           # scipy.stats.poisson.pmf(0, 2)
    ("bi_pmf", (3, 0, 0), 1),                   # scipy.stats.binom.pmf(0, 3, 0) = 1
    ("exp_pdf", (2, 0), 2.0),                   # scipy.stats.expon.pdf(0, scale=1/2) = 2
    ("exp_pdf", (2, -0.5), 0),                  # below the support
    ("exp_cdf", (2, 0), 0.0),                   # 1 - e**0
    ("uni_cdf", (1, 1, 3), 0.0),                # scipy.stats.uniform.cdf(1, 1, 2)
    ("uni_cdf", (3, 1, 3), 1),                  # at the upper end
    ("sim_variance", (5, 5, 4), 0.0),           # hand: (5 - 5) / (5 - 1) * 4 / 5
    ("sim_variance", (5, 1, 4), 4.0),           # hand: (5 - 1) / (5 - 1) * 4 / 1
    ("MVar", ([5],), 0.0),                      # numpy.var([5]) = 0
    ("dis_pmf", ([], []), {}),
    ("dis_cpdf", ({}, 0), 0.0),
    ("dis_variance", ([], []), 0),
    ("dis_standard_deviation", ([], []), 0.0),
    ("sam_pro_variance_list", ([], []), 0),
    ("sam_pro_std_err_list", ([], []), 0.0),
    ("two_tailed_pred_interval_p", (0.1,), 1.645),  # table cells 0.4495 and 0.4505, averaged
    ("one_tailed_pred_interval_p", (0.0099,), 2.3 + 0.03),  # the cell 0.4901 itself
    ("con_interval_p", (9, 4, 0.05), "경고: n * p와 n * (1 - p)가 5 이상이어야 합니다."),  # 9 * 4/9 < 5
    ("P1_Ts", (0.05, 10, 5, 0.5), RETAIN),      # n * p0 = 5 holds; Z = 0
    ("P1_Up", (0.05, 50, 45, 0.9), SMALL),      # 50 * (1 - 0.9) = 4.999999999999999
    ("P1_Un", (0.05, 9, 4, 0.5), SMALL),        # 9 * 0.5 = 4.5
    ("Z1_Ts", (0.05, [6], 5, 1), RETAIN),       # hand: Z = 1 < 1.96, p = 0.317
    ("Z2_Tscr", (0.05, [5, 7, 6], [4, 4], 1, 1), REJECT),  # hand: Z = 2 / sqrt(1/3 + 1/2) = 2.19
    ("T1_Tsp", (0.05, [1, 2], 0), RETAIN),      # scipy.stats.ttest_1samp: t = 3, p = 0.205
    ("T2_TspEqv", (0.05, [1, 2], [3, 5]), RETAIN),  # scipy.stats.ttest_ind: p = 0.155
    ("T2_Tsp", (0.05, [2, 2, 2], [3, 5, 6, 7, 9]), REJECT),  # ttest_ind(equal_var=False): p = 0.016
    ("Paired_Tsp", (0.05, [1, 2], [0, 3]), RETAIN),  # scipy.stats.ttest_rel: t = 0, p = 1
])
def test_valid_calls_the_checks_let_through_01(pv, name, args, expected):
    got = getattr(pv, name)(*args)
    assert got == expected and type(got) is type(expected)


# Where a count is divided by a size of 0, or e ** -lambd passes a float's
# range, the refusal keeps the error of that step; other sizes and means
# outside their range stay a ValueError. Each names the argument.
@pytest.mark.parametrize("call, error, words", [
    (lambda pv: pv.con_interval_p(0, 0, 0.05), ZeroDivisionError, ["n = 0 is not a sample size"]),
    (lambda pv: pv.con_interval_p(0, 1, 0.05), ZeroDivisionError, ["n = 0 is not a sample size"]),
    (lambda pv: pv.con_interval_p(0.0, 0, 0.05), ZeroDivisionError, ["n = 0.0 is not a sample"]),
    (lambda pv: pv.P1_Ts(0.05, 0, 0, 0.5), ZeroDivisionError, ["P1_Ts(): n = 0 is not a sample"]),
    (lambda pv: pv.P1_Uncr(0.05, 0, 0, 0.5), ZeroDivisionError, ["P1_Uncr(): n = 0 is not a"]),
    (lambda pv: pv.P2_Ts(0.05, 0, 0, 10, 1), ZeroDivisionError, ["P2_Ts(): nx = 0 is not a sample"]),
    (lambda pv: pv.P2_Uncr(0.05, 10, 1, 0, 0), ZeroDivisionError, ["P2_Uncr(): ny = 0 is not a"]),
    (lambda pv: pv.po_pmf(-1000, 1), OverflowError,
     ["lambd = -1000: the mean of a Poisson distribution is 0 or more"]),
    (lambda pv: pv.po_bi_variance(-1000, 1, 5), OverflowError, ["lambd = -1000: "]),
    (lambda pv: pv.con_interval_p(-5, 0, 0.05), ValueError, ["n = -5 is not a sample size"]),
    (lambda pv: pv.P2_Up(0.05, 10, 1, -10, 0), ValueError, ["ny = -10 is not a sample size"]),
    (lambda pv: pv.po_pmf(-700, 1), ValueError, ["lambd = -700: "]),  # e ** 700 is a float
])
def test_refusals_keep_the_error_of_their_step(pv, capsys, call, error, words):
    refused(pv, capsys, call, error, *words)


def test_coefficients_counted_from_the_last(pv, capsys):
    # j = -1 is the last coefficient and -3 the intercept, as b[j] indexes them
    x_list, y = [G1 + [5, 7], G2 + [8, 9]], G3 + [10, 12]
    for back, forward in [(-1, 2), (-3, 0)]:
        capsys.readouterr()
        verdict = pv.Beta_j_T_Tsp(0.05, back, x_list, y)
        report = capsys.readouterr().out
        assert (verdict, report) == (pv.Beta_j_T_Tsp(0.05, forward, x_list, y),
                                     capsys.readouterr().out)


def test_tables_of_probabilities_that_add_up_still_answer(pv):
    # 0.1 + 0.2 + 0.7 is 0.9999999999999999 in floats: within rounding of 1
    assert pv.dis_cpdf({1: 0.1, 2: 0.2, 3: 0.7}, 2) == pytest.approx(0.3)
    assert pv.dis_cpdf(pv.dis_pmf([1, 2, 3], [1, 1, 1]), 3) == pytest.approx(1.0)
    assert pv.dis_cpdf({}, 1) == 0.0


def test_boundaries_still_answer(pv, capsys):
    # the limits themselves are served: 1000 error degrees of freedom, 100
    # numerator columns, n = N, the last coefficient, a 2 x 2 table
    rng = np.random.default_rng(1000)
    groups = [list(rng.normal(0, 1, 501)), list(rng.normal(0, 1, 501))]
    assert pv.Ow_AOVcr(0.05, *groups) in (REJECT, RETAIN)
    assert pv.FVar2_R(0.05, list(rng.normal(0, 1, 101)), list(rng.normal(0, 1, 20))) in (
        REJECT, RETAIN)
    assert pv.sim_std_err(20, 20, 100) == 0.0
    assert pv.Beta_j_T_Tsp(0.05, 2, [G1 + [5, 7], G2 + [8, 9]], G3 + [10, 12]) in (
        REJECT, RETAIN)
    assert pv.chi_ind_Ts([[30, 20], [20, 30]]) == REJECT  # chi2_contingency: p = 0.0455
    capsys.readouterr()



NAN = float("nan")
X5, Y5 = [1, 2, 3, 4, 5], [2, 4, 5, 4, 5]
XL2, YL2 = [[1, 2, 3, 4, 5, 6], [2, 1, 4, 3, 6, 5]], [3, 4, 7, 8, 12, 11]
A2, B2 = [[1, 2], [3, 6]], [[1, 3], [2, 6]]


def same(got, expected):
    """Equal, nan to nan, element by element through lists and tuples; a
    float is compared to 1e-9."""
    if isinstance(expected, (list, tuple)):
        return len(got) == len(expected) and all(same(g, e) for g, e in zip(got, expected))
    if isinstance(expected, float):
        if expected != expected:
            return got != got
        return got == pytest.approx(expected, abs=1e-9) and (expected != 0 or
                                                             str(got) == str(expected))
    return got == expected and type(got) is type(expected)


# Calls at the edges that the checks stand next to: constant samples, empty
# data where the arithmetic has an answer, nan where a function computes
# with it, negative indexes, levels without a table for the members that read
# none, and a prompt answered for one sample. Each must answer, and answer
# the value of its oracle.
@pytest.mark.parametrize("call, feed, expected", [
    # s = 0, so chi = 0: chi2.cdf(0, 2) = 0, the two-sided p-value 0 rejects and
    # the upper tail chi2.sf(0, 2) = 1 retains
    (lambda pv: pv.ChiVar_Tsp(0.05, [5, 5, 5], 5), None, REJECT),
    (lambda pv: pv.ChiVar_Rp(0.05, [5, 5, 5], 5), None, RETAIN),
    # F = 0 lies below the lower point f.ppf(0.025, 2, 4) = 0.0255; f.cdf(0, 2, 4) = 0
    (lambda pv: pv.FVar2_Tscr(0.05, [3, 3, 3], [2, 4, 6, 8, 10]), None, REJECT),
    (lambda pv: pv.FVar2_Lp(0.05, [3, 3, 3], [2, 4, 6, 8, 10]), None, REJECT),
    # F = 0.25 with 4 and 4: f.cdf = 3t^2 - 2t^3 at t = 0.2, 0.104 < 0.2
    (lambda pv: pv.FVar2_Lp(0.2, X5, [2, 4, 6, 8, 10]), None, REJECT),
    # no category: the empty sum 0, and its square root
    (lambda pv: pv.fit_chi([], []), None, 0),
    (lambda pv: pv.pea_res([], []), None, 0.0),
    # no group: the empty sum; one group: no spread between groups (by hand)
    (lambda pv: pv.SSE(), None, 0),
    (lambda pv: pv.SSTR([1, 2, 3]), None, 0.0),
    (lambda pv: pv.SSTR1([1, 2, 3]), None, 0.0),
    # grand mean 2.75: (5 - 2.75)^2 + 3 (2 - 2.75)^2; an empty group adds no term to SST
    (lambda pv: pv.SSTR([5], [1, 2, 3]), None, 6.75),
    (lambda pv: pv.SST([1, 2], []), None, 0.5),
    # numpy's sums carry a nan through
    (lambda pv: pv.SSTR2(pd.DataFrame({"a": [1.0, NAN], "b": [2.0, 3.0]}),
                         pd.DataFrame({"a": [4.0, 5.0], "b": [6.0, 7.0]})), None, NAN),
    # an empty response: no term (0), and 0 / -1
    (lambda pv: pv.Y_SST([]), None, 0),
    (lambda pv: pv.Y_MST([]), None, -0.0),
    (lambda pv: pv.Y_i_SST([]), None, 0),
    # two points lie on their line: R^2 = 1; the last residual 5 - (2.2 + 0.6 * 5)
    (lambda pv: pv.CodeR2([1, 2], [3, 5]), None, 1.0),
    (lambda pv: pv.residuals_i(X5, Y5, -1), None, -0.2),
    # no predictor: the intercept alone, numpy.mean([1, 2, 4])
    (lambda pv: pv.est_mul_Reg_equation([], [1, 2, 4]).tolist(), None, [7 / 3]),
    (lambda pv: pv.my_get_dummies([None, None]), None, [[1], [1]]),
    # residuals holding a nan are judged, not refused
    (lambda pv: pv.normality_test([1.0, NAN, -1.0, 2.0]), None, None),
    # coefficient -2 of 3 is b1: numpy lstsq and t.sf give p = 0.0263; -1 is b2, p = 0.0611
    (lambda pv: pv.Beta_j_T_Tsp(0.05, -2, XL2, YL2), None, REJECT),
    (lambda pv: pv.Beta_j_T_Tsp(0.05, -1, XL2, YL2), None, RETAIN),
    # no F table for 0.2: f.sf(9, 1, 1) = 0.2048; linregress p = 0.1240 at 0.07
    (lambda pv: pv.Fsttrd_testp(0.2, A2, B2), None, RETAIN),
    (lambda pv: pv.Beta_T_Tsp(0.07, X5, Y5), None, RETAIN),
    # a row of every frame missing a value: dropna leaves no row
    (lambda pv: pv.missing_value(pd.DataFrame({"a": [1.0, NAN], "b": [NAN, 2.0]}),
                                 "drop").shape, None, (0, 2)),
    # the same group twice: centred on 0, studentized_range.ppf(0.95, 3, 6) = 4.339
    # over sqrt(2), to 5 places, times sqrt(MSE (1/3 + 1/3)) with MSE = 1
    (lambda pv: pv.q_ci([1, 2, 3], [4, 5, 6], [7, 8, 9]), "1\n1\n0.05\n",
     (-3.06814 * (2 / 3) ** 0.5, 3.06814 * (2 / 3) ** 0.5)),
    # one name for one sample: its correlation with itself
    (lambda pv: pv.PearsonCor([1, 2, 3, 4, 5]).values.tolist(), "\n", [[1]]),
    (lambda pv: pv.Corcoeff_Test([1, 2, 3, 4]).shape, "A\n", (4, 1)),
])
def test_valid_calls_the_checks_let_through_03(pv, capsys, stdin, call, feed, expected):
    if feed is not None:
        stdin(feed)  # the answers to the prompts
    got = call(pv)
    capsys.readouterr()
    assert same(got, expected), (got, expected)


@pytest.mark.parametrize("call, words", [
    # the statistic divides by each expected count
    (lambda pv: pv.Po1_Ts2([10, 20, 0], [15, 15, 0]), ["Po1_Ts2(): y[2] = 0: class 3 expects"]),
    # the z of the boundary 30 divides by a standard deviation of 0
    (lambda pv: pv.classify_age([33, 33, 33]), ["classify_age(): x has no spread"]),
    (lambda pv: pv.classify_age2([47.0] * 5), ["classify_age2(): x has no spread"]),
])
def test_divisions_by_zero_stay_zero_division_errors(pv, capsys, call, words):
    refused(pv, capsys, call, ZeroDivisionError, *words)


@pytest.mark.parametrize("name", ["PearsonCor", "Corcoeff_Test"])
@pytest.mark.parametrize("samples, words", [
    (([1, 2, 3], [5, 5, 5]), "X[1] has no spread (all 3 values are 5)"),
    ((np.array([2.5, 2.5, 2.5]), [1, 2, 4], pd.Series([7, 7, 7])),
     "X[0] has no spread (all 3 values are 2.5), and X[2] has no spread (all 3 values are 7)"),
])
def test_correlation_names_the_sample_without_spread(pv, capsys, stdin, name, samples, words):
    stdin(",".join("ABC"[:len(samples)]) + "\n")  # the names it would ask for
    with pytest.raises(ZeroDivisionError) as error:
        getattr(pv, name)(*samples)
    assert str(error.value).startswith(name + "(): " + words)
    assert capsys.readouterr().out == ""  # refused before the names are asked for


def test_correlation_of_empty_samples_is_refused_before_the_prompt(pv, capsys, stdin):
    stdin("A,B\n")
    with pytest.raises(ZeroDivisionError, match=r"^PearsonCor\(\): X\[0\] is empty, and X\[1\] is "
                                                 r"empty: the statistic divides by a spread of 0"):
        pv.PearsonCor([], [])
    assert capsys.readouterr().out == ""


def test_correlation_of_one_sample_without_spread_still_answers(pv, stdin):
    stdin("A\n")  # no pair: nothing divides
    assert pv.PearsonCor([5, 5, 5]).shape == (1, 1)


def test_console_level_without_a_table_lists_the_levels(pv, capsys, stdin):
    stdin("0.1\n")
    with pytest.raises(FileNotFoundError, match=r"q\(\): the level typed = 0\.1 has no studentized range "
                       r"table: the studentized range tables are for the levels 0\.01, 0\.05$"):
        pv.q(G1, G2, G3)
    assert "csv" not in capsys.readouterr().out


# Calls that no check may refuse: the documented worked examples and the
# arguments whose sign, order or scale the result does not depend on.
# `printed` is the whole output, or a list of what it must contain.
@pytest.mark.parametrize("call, expected, printed", [
    # posteriors 1*1/(1*1 + 1*3) and 1*3/(1*1 + 1*3), by hand
    (lambda pv: pv.generalized_bayes_theorem([1, 1], [1, 3]), [0.25, 0.75],
     "사건 1의 사후확률: 0.25\n사건 2의 사후확률: 0.75\n"),
    # priors as counts or percentages: joints 0.005, 0.006, 0.006 of 0.017, by hand
    (lambda pv: pv.generalized_bayes_theorem([250, 150, 100], [0.01, 0.02, 0.03]),
     pytest.approx([5 / 17, 6 / 17, 6 / 17], rel=1e-15), ["사건 3의 사후확률: 0.352941"]),
    (lambda pv: pv.generalized_bayes_theorem([50, 30, 20], [0.01, 0.02, 0.03]),
     pytest.approx([5 / 17, 6 / 17, 6 / 17], rel=1e-15), ["사건 1의 사후확률: 0.294117"]),
    # two factories, 60 % and 40 % of the output, 3 % and 5 % defective:
    # 1.8 / (1.8 + 2.0) = 9/19, by hand (fractions.Fraction)
    (lambda pv: pv.bayes_theorem(60, 40, 0.03, 0.05), pytest.approx((9 / 19, 10 / 19), rel=1e-15),
     ""),
    (lambda pv: pv.bayes_theorem(0.5, 0.5, 0.2, 0.6), (0.25, 0.75), ""),
    # the ends of a uniform interval either way round: (2 + 1) / 2, (0 - 6)**2 / 12
    (lambda pv: pv.uni_mean(2, 1), 1.5, ""),
    (lambda pv: pv.uni_variance(6, 0), 3.0, ""),
    # one deviation 0: Z = 2 / sqrt(0/2 + 2**2/2) = sqrt(2);
    # scipy.stats.norm.sf(sqrt(2)) * 2 = 0.157299
    (lambda pv: pv.Z2_Ts(0.05, [5, 7], [4, 4], 0, 2), RETAIN,
     ["1.검정통계량 : 1.41421", "4.p값 : 0.157299"]),
    # scipy.stats.norm.sf(sqrt(2)) = 0.0786496
    (lambda pv: pv.Z2_Upcr(0.05, [5, 7], [4, 4], 2, 0.0), RETAIN, ["4.p값 : 0.0786496"]),
    # Z = 2: 2 * scipy.stats.norm.sf(2) = 0.0455003
    (lambda pv: pv.Z2_Ts(0.05, [5, 7], [4, 4], -1, -1), REJECT,
     ["1.검정통계량 : 2\n", "4.p값 : 0.0455003"]),
])
def test_valid_calls_are_served(pv, capsys, call, expected, printed):
    capsys.readouterr()
    assert call(pv) == expected
    out = capsys.readouterr().out
    if isinstance(printed, str):
        assert out == printed
    else:
        for text in printed:
            assert text in out, out


@pytest.mark.parametrize("name", ["Z2_Ts", "Z2_Tscr", "Z2_Up", "Z2_Upcr", "Z2_Un", "Z2_Uncr"])
@pytest.mark.parametrize("xs, ys", [(-1, -1), (-1, 1), (1.0, -1.0)])
def test_the_signs_of_squared_deviations_leave_the_report(pv, capsys, name, xs, ys):
    capsys.readouterr()
    x, y = [5.1, 4.8, 5.6, 5.3], [4.2, 4.9, 4.4, 4.6, 4.1]
    signed = getattr(pv, name)(0.05, x, y, 0.5 * xs, 0.6 * ys)
    signed_out = capsys.readouterr().out
    assert getattr(pv, name)(0.05, x, y, 0.5, 0.6) == signed
    assert capsys.readouterr().out == signed_out


# A 0 that the statistic divides by keeps the arithmetic's exception type,
# with a message that names the argument; what cannot be the parameter at all
# (negative, fractional, NaN) stays a ValueError. Nothing is printed first.
@pytest.mark.parametrize("call, error, words", [
    (lambda pv: pv.P1_Ts(0.05, 0, 0, 0.5), ZeroDivisionError,
     ["P1_Ts(): n = 0 is not a sample size"]),
    (lambda pv: pv.P1_Uncr(0.05, 0.0, 0, 0.5), ZeroDivisionError, ["P1_Uncr(): n = 0.0 "]),
    (lambda pv: pv.P1_Up(0.05, 0, 3, 0.5), ZeroDivisionError, ["n = 0 is not a sample size"]),
    (lambda pv: pv.P1_Upcr(0.05, -5, 0, 0.5), ValueError, ["n = -5 is not a sample size"]),
    (lambda pv: pv.P1_Un(0.05, 20.5, 1, 0.5), ValueError, ["n = 20.5 is not a sample size"]),
    (lambda pv: pv.Z1_Ts(0.05, [1, 2], 0, 0), ZeroDivisionError,
     ["Z1_Ts(): s = 0 is not a standard deviation"]),
    (lambda pv: pv.Z1_Tscr(0.05, [1, 2], 0, 0.0), ZeroDivisionError, ["s = 0.0 is not a"]),
    (lambda pv: pv.Z1_Up(0.05, [1, 2], 0, -0.3), ValueError, ["s = -0.3 is not a"]),
    (lambda pv: pv.nor_pdf(1, 0, 0), ZeroDivisionError,
     ["nor_pdf(): s = 0 is not a standard deviation"]),
    (lambda pv: pv.nor_pdf(115, 100, -15), ValueError, ["s = -15 is not a standard deviation"]),
    (lambda pv: pv.Z2_Ts(0.05, [5, 7], [4, 4], 0, 0), ZeroDivisionError,
     ["Z2_Ts(): xs = 0 and ys = 0: both standard deviations are 0"]),
    (lambda pv: pv.Z2_Uncr(0.05, [5, 7], [4, 4], -0.0, 0.0), ZeroDivisionError,
     ["xs = -0.0 and ys = 0.0"]),
    (lambda pv: pv.Z2_Up(0.05, [5, 7], [4, 4], float("nan"), 1), ValueError,
     ["Z2_Up(): xs = nan is not a standard deviation"]),
    (lambda pv: pv.bayes_theorem(0, 0, 0.5, 0.5), ZeroDivisionError, []),
    (lambda pv: pv.generalized_bayes_theorem([0.5, 0.5], [0, 0]), ZeroDivisionError, []),
    (lambda pv: pv.uni_cdf(7, 20, 0), ValueError, ["a = 20 and b = 0 are not an interval"]),
])
def test_refusals_keep_the_arithmetic_exception_type(pv, capsys, call, error, words):
    refused(pv, capsys, call, error, *words)


L = [1., 2., 4., 7., 3., 5.]
Y = [2., 3.5, 4.1, 8., 3.3, 6.2]
XL = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
YL = [3, 4, 7, 8, 12, 11, 15, 18]
WIDE = pd.DataFrame({"a": L, "b": Y})


# Where the arithmetic would only say "division by zero", "has no len()" or
# "does not support item assignment", the refusal keeps its exception type and
# names the argument and the cause, before anything is printed.
@pytest.mark.parametrize("call, error, words", [
    (lambda pv: pv.exp_mean(0), ZeroDivisionError,
     ["exp_mean(): lambd = 0: the mean of an exponential distribution is 1 / lambd, and a "
      "rate of 0 has none"]),
    (lambda pv: pv.exp_variance(0.0), ZeroDivisionError, ["exp_variance(): lambd = 0.0"]),
    (lambda pv: pv.exp_variance(1e-200), ZeroDivisionError,
     ["lambd = 1e-200", "lambd ** 2 is so small that it comes out 0"]),
    (lambda pv: pv.nor_bi_ap(10, 0, 3), ZeroDivisionError,
     ["nor_bi_ap(): n = 10 and p = 0: n * p * (1 - p) = 0", "standard deviation of 0"]),
    (lambda pv: pv.nor_bi_ap(0, 0.3, 3), ZeroDivisionError, ["n = 0 and p = 0.3"]),
    (lambda pv: pv.bayes_theorem(0, 0, .5, .5), ZeroDivisionError,
     ["bayes_theorem(): the total of prior x likelihood", "is 0 (prior_A = 0, B_A = 0.5"]),
    (lambda pv: pv.generalized_bayes_theorem([.5, .5], [0, 0]), ZeroDivisionError,
     ["generalized_bayes_theorem(): the total of prior x likelihood over the events, "
      "sum(x[i] * y[i]), is 0.0"]),
    (lambda pv: pv.multiple_linear_Reg_equation(5.0, [1, 2, 3, 5], [1, 1]), TypeError,
     ["multiple_linear_Reg_equation(): x = 5.0 is one number, where the list of predictor "
      "lists goes", "pass [[5.0]]"]),
    (lambda pv: pv.multiple_linear_Reg_model(5, [1, 2], [1, 1]), TypeError,
     ["multiple_linear_Reg_model(): x = 5 is one number"]),
    (lambda pv: pv.multiple_linear_Reg_equation(None, [1, 2], [1, 1]), TypeError,
     ["x = None has no length: x is the list of predictor lists"]),
    (lambda pv: pv.Z2_Ts(0.05, L, Y, 1e-200, 1e-200), ZeroDivisionError,
     ["Z2_Ts(): xs = 1e-200 and ys = 1e-200: the variances \u03c3\u00b2 / n", "underflow to 0"]),
    (lambda pv: pv.Z2_Uncr(0.05, L, Y, 0, -1e-170), ZeroDivisionError, ["ys = -1e-170"]),
    (lambda pv: pv.Z1_Up(0.05, L, 3, 5e-324), ZeroDivisionError,
     ["Z1_Up(): s = 5e-324: s / sqrt(len(x)) underflows to 0"]),
    (lambda pv: pv.ChiVar_Ts(0.05, L, -2), ValueError,
     ["ChiVar_Ts(): v = -2 is negative: the hypothesised variance must be positive"]),
    (lambda pv: pv.Tukey(0.05, L), KeyError,
     ["Tukey(): Tukey compares two or more groups, pair by pair, and 1 was given"]),
    (lambda pv: pv.Tukey(0.05), KeyError, ["and 0 were given"]),
    # groups as separate arguments: the frame's columns are the groups
    (lambda pv: pv.Ow_AOV(0.05, WIDE), TypeError,
     ["Ow_AOV(): sample 1 (A[0]) is a DataFrame", "*[df[c] for c in df]"]),
    (lambda pv: pv.Tukey(0.05, WIDE), TypeError, ["sample 1 (x[0])", "*[df[c] for c in df]"]),
    (lambda pv: pv.SSTR(WIDE), TypeError, ["*[df[c] for c in df]"]),
    (lambda pv: pv.PearsonCor(WIDE), TypeError, ["*[df[c] for c in df]"]),
    # ... where one sample goes, or beside other groups, one column
    (lambda pv: pv.T1_Ts(0.05, WIDE, 3), TypeError, ['for example df["a"]']),
    (lambda pv: pv.Ow_AOV(0.05, L, WIDE), TypeError, ["sample 2 (A[1])", 'for example df["a"]']),
    # values counted as given: a frame would be counted as its column labels
    (lambda pv: pv.Mode(pd.DataFrame({"v": [1, 1, 2, 3]})), TypeError,
     ["Mode(): x is a DataFrame", 'for example df["v"]']),
    (lambda pv: pv.Mode_dup(pd.DataFrame({"v": [1, 1, 2, 3]})), TypeError,
     ["Mode_dup(): x is a DataFrame"]),
    (lambda pv: pv.dis_pmf(pd.DataFrame({"x": [1, 2, 3]}), [.25, .5, .25]), TypeError,
     ["dis_pmf(): x is a DataFrame", 'for example df["x"]']),
    # a column's values where its name goes: pandas' KeyError, with the name
    (lambda pv: pv.target_EDA(WIDE, WIDE["b"]), KeyError,
     ["target_EDA(): y is a Series of 6 values, where the name of one column of df goes",
      'target_EDA(df, "b")']),
    (lambda pv: pv.target_EDA(WIDE, np.array(L)), KeyError, ["y is an array of 6 values"]),
    # a nullable integer column cannot hold its mean 2.5: pandas' TypeError, named
    (lambda pv: pv.missing_value(pd.DataFrame({"n": [1, None, 4], "f": [.5, None, 1.]})
                                 .convert_dtypes(), "mean"), TypeError,
     ["missing_value(): column 'n' has a missing value, and its dtype Int64 cannot hold its "
      "mean 2.5", 'df.astype({"n": "Float64"})']),
    # the threshold dummy coding replaces x_list[i]
    (lambda pv: pv.dummy_sel(1, 3, (XL[0], XL[1]), YL), TypeError,
     ["dummy_sel(): x_list is a tuple, whose items cannot be replaced: dummy_sel replaces "
      "x_list[i] with its 0/1 coding, so x_list is a list"]),
    (lambda pv: pv.dummy_sel0(1, 3, (XL[0], XL[1]), YL), TypeError, ["dummy_sel0(): x_list"]),
    (lambda pv: pv.dummy_sel1(0, 3, (XL[0], XL[1]), YL), TypeError, ["dummy_sel1(): x_list"]),
    (lambda pv: pv.dummy_multiple_linear_AOVtbl(1, 3, (XL[0], XL[1]), YL), TypeError,
     ["dummy_multiple_linear_AOVtbl(): x_list is a tuple"]),
])
def test_refusals_name_their_cause(pv, capsys, call, error, words):
    refused(pv, capsys, call, error, *words)


# A Decimal μ0, σ or variance is read as the float of its value: the same
# report and verdict as the float, and the same checks.
@pytest.mark.parametrize("given, as_float", [
    (lambda pv, D: pv.T1_Ts(0.05, L, D("2.5")), lambda pv: pv.T1_Ts(0.05, L, 2.5)),
    (lambda pv, D: pv.T1_Uncr(0.05, L, D("4.1")), lambda pv: pv.T1_Uncr(0.05, L, 4.1)),
    (lambda pv, D: pv.Z1_Ts(0.05, L, D("2.5"), D("2")), lambda pv: pv.Z1_Ts(0.05, L, 2.5, 2.0)),
    (lambda pv, D: pv.Z2_Upcr(0.05, L, Y, D("1.5"), 2), lambda pv: pv.Z2_Upcr(0.05, L, Y, 1.5, 2)),
    (lambda pv, D: pv.ChiVar_R(0.05, L, D("2")), lambda pv: pv.ChiVar_R(0.05, L, 2.0)),
    (lambda pv, D: pv.con_interval_z(D("2"), L, 0.05), lambda pv: pv.con_interval_z(2.0, L, 0.05)),
    # where a Decimal meets no float it computes: e ** Decimal("-1.0") is e ** -1.0
    (lambda pv, D: pv.exp_cdf(D("0.5"), 2), lambda pv: pv.exp_cdf(0.5, 2)),
    # n * p0 = 3 < 5: the condition's text, x never read
    (lambda pv, D: pv.P1_Up(0.05, 10, D(3), 0.3), lambda pv: pv.P1_Up(0.05, 10, 3, 0.3)),
])
def test_decimal_hypotheses_compute_as_their_float(pv, capsys, given, as_float):
    from decimal import Decimal
    result = given(pv, Decimal)
    report = capsys.readouterr().out
    assert (result, report) == (as_float(pv), capsys.readouterr().out)


@pytest.mark.parametrize("call, error, words", [
    (lambda pv, D: pv.Z1_Ts(0.05, L, 2.5, D("-2")), ValueError, ["s = -2 is not a standard"]),
    (lambda pv, D: pv.Z1_Tscr(0.05, L, 2.5, D("0")), ZeroDivisionError, ["s = 0 is not a"]),
    (lambda pv, D: pv.Z2_Ts(0.05, L, Y, D("0"), D("0.0")), ZeroDivisionError,
     ["both standard deviations are 0"]),
    (lambda pv, D: pv.ChiVar_Lp(0.05, L, D("-2")), ValueError, ["v = -2 is negative"]),
    (lambda pv, D: pv.ChiVar_Ts(0.05, L, D("0")), ZeroDivisionError, ["v = 0 is no variance"]),
    (lambda pv, D: pv.T1_Tsp(0.05, L, D("sNaN")), ValueError, ["m = Decimal('sNaN') is NaN"]),
    # a Decimal that meets a float in the formula is named, with its conversion
    (lambda pv, D: pv.P1_Ts(0.05, D(100), D(40), 0.5), TypeError,
     ["P1_Ts(): n = Decimal('100') is a Decimal, which does not mix with the floats this "
      "computes with: pass float(n)"]),
    (lambda pv, D: pv.P2_Up(0.05, 100, 40, 100, D(50)), TypeError, ["P2_Up(): y = Decimal('50')"]),
    (lambda pv, D: pv.E_pre_interval(0.05, L, Y, D("3.5")), TypeError, ["x0 = Decimal('3.5')"]),
    (lambda pv, D: pv.po_pmf(D(2), 3), TypeError,
     ["po_pmf(): lambd = Decimal('2')", "float(lambd)"]),
    (lambda pv, D: pv.po_pmf(2, D(3)), TypeError, ["k = Decimal('3') is a Decimal", "pass int(k)"]),
    (lambda pv, D: pv.P_per(L, D(25)), TypeError, ["P_per(): p = Decimal('25') is a Decimal"]),
    (lambda pv, D: pv.sim_variance(D(100), 10, 4), TypeError, ["sim_variance(): N = Decimal"]),
    # named as the caller gave it, where a function it calls met the float
    (lambda pv, D: pv.po_bi_mean(D(2), 3, 100), TypeError, ["po_bi_mean(): lambd = Decimal("]),
    (lambda pv, D: pv.sta_nor_cdf_ab(D(-1), 1), TypeError, ["sta_nor_cdf_ab(): a = Decimal('-1')"]),
])
def test_decimal_hypotheses_meet_the_checks(pv, capsys, call, error, words):
    from decimal import Decimal
    refused(pv, capsys, lambda pv: call(pv, Decimal), error, *words)


def test_the_dummy_coding_still_replaces_a_list_item(pv, capsys):
    x_list = [list(XL[0]), list(XL[1])]
    pv.dummy_sel(1, 3, x_list, YL)
    assert x_list[1] == [0, 0, 1, 1, 1, 1, 1, 1]
    capsys.readouterr()
