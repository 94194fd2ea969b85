"""Calls that cannot finish are refused before the first line: nothing is
printed, and the message names the argument and the cause. Each table below
holds one kind of refusal across the families; the reports of valid calls
are those of the golden files, unchanged."""
import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

from reports import REJECT, RETAIN

X = [5.1, 4.8, 6.0, 5.5, 4.9]
G1, G2, G3 = [1, 2, 3, 4], [2, 3, 5, 6], [4, 6, 7, 9]
FRAME = pd.DataFrame({"k": ["a", "b"] * 5, "v": range(10)})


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
    (lambda pv: pv.P1_Ts([0.05], 100, 50, 0.5), ["P1_Ts(): a = [0.05] is not a number"]),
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
    (lambda pv: pv.Beta_j_T_Tsp(0.05, [1], [G1, G2], G3), ["j = [1] is a sample"]),
    # containers where the groups go
    (lambda pv: pv.Ow_AOV(0.05, {"a": G1, "b": G2}), ["(A[0]) is a dict", "*d.values()"]),
    (lambda pv: pv.Ow_AOV(0.05, FRAME.groupby("k")["v"]),
     ["is a groupby object", "*[g for _, g in df.groupby("]),
    (lambda pv: pv.FAOVp(0.05, *FRAME.groupby("k")["v"]),
     ["group 1 (A[0]) is a (key, group) pair", "[g for _, g in"]),
    (lambda pv: pv.Ow_AOV(0.05, np.array([[1., 2.], [3., 4.], [5., 7.]])),
     ["is a 2-D array", "*arr)", "*arr.T)"]),
    (lambda pv: pv.Tukey(0.05, G1, {1, 2, 3}), ["(x[1]) is a set", "no order"]),
    (lambda pv: pv.Ow_AOVp(0.05, G1, {1: 2, 3: 4}.values()), ["dict_values", "no order"]),
    # containers where one sample goes
    (lambda pv: pv.T2_Tsp(0.05, {"a": 1, "b": 2}, G2), ["x is a dict, where one sample goes",
                                                        "list(d.values())"]),
    (lambda pv: pv.T1_Tsp(0.05, FRAME.groupby("k")["v"], 3), ["x is a groupby object"]),
    (lambda pv: pv.calculate_vif([[1, 2], [3, 4]]), ["df is a list", "takes a DataFrame"]),
    (lambda pv: pv.calculate_vif(pd.Series([1.0, 2.0])), ["df is a Series"]),
])
def test_wrong_kinds_are_type_errors(pv, capsys, call, words):
    refused(pv, capsys, call, TypeError, *words)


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
    (lambda pv: pv.Tukey(0.05, [1, 2, 3]), ["no column for k = 1 groups", "cover 2 to 20"]),
    (lambda pv: pv.Beta_F_Rcr(0.05, list(range(1003)), [i % 7 for i in range(1003)]),
     ["no row for len(y) - 2 = 1001", "use Beta_F_Rp"]),
    # 3 x 4 cells of 100 replicates: 4 * 99 * 3 = 1188 error degrees of freedom
    (lambda pv: pv.Tw_AOV(0.05, [[float(i % 7) for i in range(400)]] * 3,
                          [pd.DataFrame([[float((i * j) % 5)] * 3 for i in range(100)])
                           for j in range(4)]),
     ["no row for len(B) * (rows of a frame - 1) * len(A) = 1188", "1 to 1000"]),
])
def test_what_the_tables_lack_is_a_key_error(pv, capsys, call, words):
    message = refused(pv, capsys, call, KeyError, *words)
    assert ".csv" not in message and "/" not in message.replace("a/2", "")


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
     IndexError, ["j = 4 is not a coefficient", "2 predictors", "j is 0 to 2"]),
    # a sample larger than its population
    (lambda pv: pv.sim_std_err(20, 25, 100), ValueError, ["n = 25 is larger than N = 20"]),
    (lambda pv: pv.sim_variance(20, 25, 100), ValueError, ["n = 25 is larger than N = 20"]),
])
def test_values_that_cannot_support_a_result(pv, capsys, call, error, words):
    refused(pv, capsys, call, error, *words)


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
    # coefficients given are printed and returned, a nan among them
    (lambda pv: pv.simple_linear_Reg_model(X5, Y5, 2.2, NAN), None, (2.2, NAN)),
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


def test_correlation_of_one_sample_without_spread_still_answers(pv, stdin):
    stdin("A\n")  # no pair: nothing divides
    assert pv.PearsonCor([5, 5, 5]).shape == (1, 1)


def test_console_level_without_a_table_lists_the_levels(pv, capsys, stdin):
    stdin("0.1\n")
    with pytest.raises(FileNotFoundError, match=r"q\(\): the level typed = 0\.1 has no studentized range "
                       r"table: the studentized range tables are for the levels 0\.01, 0\.05$"):
        pv.q(G1, G2, G3)
    assert "csv" not in capsys.readouterr().out
