"""Goodness-of-fit and contingency tests: fit_expected_value, fit_chi,
pea_res, Po1_Ts, Po1_Ts2, norm_cdf, calculate_cpr, Z1_fit_Ts, classify_age,
classify_age2, chi_ind_Ts, bi_equal_Ht, and the two age-grouping reports the
module prints when it loads."""
import math
import random
import re

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

from reports import REJECT, RETAIN, check_golden, fields, read_golden, run

AGES = [28, 55, 26, 35, 43, 47, 47, 10, 35, 26, 65, 57, 34, 28, 43, 20, 30, 53, 27, 32, 34,
        43, 18, 38, 29, 44, 67, 48, 45, 43]


def import_reports():
    """The two reports of the first import, from the golden file."""
    return "".join(p.values[1] for p in read_golden("import_reports.txt"))


# --- whole reports -------------------------------------------------------------------


@pytest.mark.parametrize("call, report, result",
                         read_golden("goodness_of_fit.txt") + read_golden("import_reports.txt"))
def test_reports(pv, capsys, monkeypatch, call, report, result):
    monkeypatch.setattr(pv, "x", list(AGES))
    check_golden(pv, capsys, call, report, result)


def test_first_import_prints_both_reports_and_a_second_import_nothing(fresh):
    proc = fresh("""
        import sys
        import Quenlor.Pellavo as pv
        print("<loaded>", pv.x, type(pv.x).__name__)
        del sys.modules["Quenlor.Pellavo"]
        import Quenlor.Pellavo
        print("<again>")
    """)
    assert proc.stdout == import_reports() + "<loaded> %s list\n<again>\n" % AGES
    assert proc.stderr == ""


def test_a_failing_demonstration_fails_the_import_and_a_retry_runs_both(fresh):
    proc = fresh("""
        import sys, traceback, pkg_resources
        real = pkg_resources.resource_filename
        pkg_resources.resource_filename = lambda package, path: "/nonexistent/" + path
        try:
            import Quenlor.Pellavo
        except FileNotFoundError:
            traceback.print_exc()
            print("<failed>", "Quenlor.Pellavo" in sys.modules)
        pkg_resources.resource_filename = real
        import Quenlor.Pellavo
    """)
    assert proc.stdout == "<failed> False\n" + import_reports()
    assert "in init Quenlor.Pellavo" in proc.stderr and "classify_age" in proc.stderr


# --- expected counts and Pearson's statistic -------------------------------------------


def test_expected_counts_and_statistic(pv):
    x, p = [10, 20, 30], [0.2, 0.3, 0.5]
    assert pv.fit_expected_value(x, p, 1) == 12.0 and pv.fit_expected_value(x, p, 3) == 30.0
    # 4/12 + 4/18 + 0
    assert pv.fit_chi(x, p) == 0.5555555555555556
    assert pv.pea_res(x, p) == math.sqrt(0.5555555555555556)
    # p shorter than x: two categories, n over all three counts
    assert pv.fit_chi(x, p[:2]) == pytest.approx((10 - 12) ** 2 / 12 + (20 - 18) ** 2 / 18)
    assert pv.fit_chi([], []) == 0 and type(pv.fit_chi([], [])) is int
    assert pv.pea_res([], []) == 0.0


@pytest.mark.parametrize("seed", range(4))
def test_statistic_agrees_with_scipy(pv, seed):
    rng = random.Random(seed)
    k = rng.randint(2, 30)
    x = [rng.randint(0, 50) for _ in range(k)]
    w = [rng.random() + 0.1 for _ in range(k)]
    p = [v / sum(w) for v in w]
    expected = st.chisquare(x, [sum(x) * q for q in p], sum_check=False).statistic
    assert pv.fit_chi(x, p) == pytest.approx(expected, rel=1e-12)
    assert pv.pea_res(x, p) == pytest.approx(math.sqrt(expected), rel=1e-12)


def test_statistic_asks_fit_expected_value_by_name(pv, monkeypatch):
    calls = []
    monkeypatch.setattr(pv, "fit_expected_value", lambda x, p, i: calls.append(i) or 5)
    assert pv.fit_chi([5, 7, 3], [0.1, 0.2, 0.7]) == (0 + 4 + 4) / 5
    assert calls == [1, 2, 3]


@pytest.mark.parametrize("f, args, error", [
    ("fit_chi", ([10, 20], [0.5, 0.0]), ZeroDivisionError),
    ("fit_expected_value", ([1, 2], [0.5], 3), IndexError),
    ("fit_chi", (["a"], [1.0]), TypeError),
    ("pea_res", ([10, 10], [1.5, -0.5]), ValueError),  # negative statistic
])
def test_expected_count_errors(pv, f, args, error):
    with pytest.raises(error):
        getattr(pv, f)(*args)


# --- Poisson goodness of fit ---------------------------------------------------------


@pytest.mark.parametrize("y", [[30, 40, 20, 8, 2], (30, 40, 20, 8, 2)])
def test_poisson_leaves_the_frequencies_alone(pv, capsys, y):
    before = list(y)
    first = run(capsys, pv, "Po1_Ts", [0, 1, 2, 3, 4], y)
    assert list(y) == before
    assert run(capsys, pv, "Po1_Ts", [0, 1, 2, 3, 4], y) == first
    # lambda 1.12; 3 and 4 merged: statistic 0.561981 on 2 df, 5.991
    assert fields(first[0])["검정통계량"] == "0.561981" and first[1] == RETAIN


@pytest.mark.parametrize("seed", range(6))
def test_poisson_statistic_agrees_with_scipy(pv, capsys, seed):
    # 80 to 200 observations with a mean of 1 to 4 merge at one end or both
    rng = np.random.default_rng(seed)
    lam = rng.uniform(1, 4)
    sample = rng.poisson(lam, rng.integers(80, 200))
    x = list(range(int(sample.max()) + 1))
    y = [int((sample == v).sum()) for v in x]
    out, verdict = run(capsys, pv, "Po1_Ts", x, y)
    # the merged categories as printed: bottom "v 이하", top "v 이상"
    table = out.split("[붕괴된(collapsed) 기대빈도표]\n")[1].split("\n\n")[0].splitlines()[1:-1]
    labels = [line.split("  ")[0].strip() for line in table]
    lam_hat = np.average(x, weights=y)
    probs, observed = [], []
    for label in labels:
        v = int(label.split()[0])
        if label.endswith("이하"):
            probs.append(st.poisson.cdf(v, lam_hat))
            observed.append(sum(y[:v + 1]))
        elif label.endswith("이상"):
            probs.append(st.poisson.sf(v - 1, lam_hat))
            observed.append(sum(y[v:]))
        else:
            probs.append(st.poisson.pmf(v, lam_hat))
            observed.append(y[v])
    expected = [q * sum(y) for q in probs]
    chi = st.chisquare(observed, expected).statistic
    dof = len(labels) - 2
    assert labels[-1].endswith("이상") and all(e >= 5 for e in expected[1:-1])
    if dof < 1:
        return
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(chi, rel=1e-5)
    assert got["자유도"] == str(dof)
    cr = st.chi2.ppf(0.95, dof)
    if abs(chi - cr) > 0.01:
        assert verdict == (REJECT if chi > cr else RETAIN)


@pytest.mark.parametrize("x, y, error, printed", [
    ([0, 1, 2], [0, 0, 0], ZeroDivisionError, False),
    ([-1, 0, 1], [5, 6, 7], ValueError, False),       # factorial of a negative value
    ([0, 1.5], [5, 6], TypeError, False),
    ([0, 1], [50, 60], ValueError, False),            # 0 degrees of freedom
])
def test_poisson_errors(pv, capsys, x, y, error, printed):
    with pytest.raises(error):
        pv.Po1_Ts(x, y)
    out = capsys.readouterr().out
    assert bool(out) == printed
    if printed:
        assert out.endswith("\n2.자유도 : 0\n")


# --- fit to given expected counts ---------------------------------------------------------


def test_given_counts_round_each_term_to_7_places(pv, capsys):
    # the terms 0.25 / 100.5 and 0.25 / 99.5 round to 0.0024876 and 0.0025126; unrounded,
    # st.chisquare([101, 99], [100.5, 99.5]).statistic = 0.00500013
    out, verdict = run(capsys, pv, "Po1_Ts2", [101, 99], [100.5, 99.5])
    assert fields(out)["검정통계량"] == "0.0050002" and verdict == RETAIN


@pytest.mark.parametrize("seed", range(4))
def test_given_counts_agree_with_scipy(pv, capsys, seed):
    # expected counts share the observed total, each rounded to 2 places
    rng = random.Random(seed)
    k = rng.randint(2, 12)
    o = [rng.randint(5, 60) for _ in range(k)]
    w = [v + rng.randint(-4, 4) for v in o]
    e = [round(sum(o) * v / sum(w), 2) for v in w]
    out, verdict = run(capsys, pv, "Po1_Ts2", o, e)
    chi = st.chisquare(o, e, sum_check=False).statistic
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(chi, abs=k * 5e-8, rel=1e-5)
    assert got["자유도"] == str(k - 1)
    cr = st.chi2.ppf(0.95, k - 1)
    if abs(chi - cr) > 0.01:
        assert verdict == (REJECT if chi > cr else RETAIN)


@pytest.mark.parametrize("x, y, error, printed", [
    ([1, 2, 3], [1, 2], ValueError, False),   # frames of unequal columns
    ([1, 2], [3, 0], ZeroDivisionError, False),  # an expected count of 0
    ([5], [5], ValueError, False),            # 0 degrees of freedom
])
def test_given_counts_errors(pv, capsys, x, y, error, printed):
    with pytest.raises(error):
        pv.Po1_Ts2(x, y)
    assert bool(capsys.readouterr().out) == printed


# --- the normal distribution function and its inverse ----------------------------------


@pytest.mark.parametrize("p, z", [
    (0.975, 1.96), (0.95, 1.645), (0.9, 1.282), (0.1, -1.282), (0.2, -0.842),
    (0, -10.0), (1.5, 10.0),
])
def test_inverse_by_bisection(pv, p, z):
    assert pv.calculate_cpr(p) == z


def test_inverse_of_one_half_is_negative_zero(pv):
    z = pv.calculate_cpr(0.5)
    assert z == 0 and math.copysign(1, z) == -1


@pytest.mark.parametrize("seed", range(3))
def test_distribution_function_and_inverse_agree_with_scipy(pv, seed):
    rng = random.Random(seed)
    for _ in range(20):
        z = rng.uniform(-6, 6)
        # the formula loses relative precision far in the lower tail: absolute
        assert pv.norm_cdf(z) == pytest.approx(st.norm.cdf(z), rel=1e-14, abs=1e-15)
        p = rng.uniform(0.001, 0.999)
        assert abs(pv.calculate_cpr(p) - st.norm.ppf(p)) <= 0.0005 + 1e-5


def test_inverse_asks_norm_cdf_by_name(pv, monkeypatch):
    monkeypatch.setattr(pv, "norm_cdf", lambda x: x / 20 + 0.5)  # uniform on [-10, 10]
    assert pv.calculate_cpr(0.75) == 5.0


@pytest.mark.parametrize("f, arg", [("norm_cdf", "1"), ("calculate_cpr", "0.5")])
def test_distribution_function_errors(pv, f, arg):
    with pytest.raises(TypeError):
        getattr(pv, f)(arg)


# --- normal goodness of fit ----------------------------------------------------------------


@pytest.mark.parametrize("seed", range(5))
def test_normal_fit_agrees_with_scipy(pv, capsys, seed):
    rng = np.random.default_rng(seed)
    x = [float(v) for v in rng.normal(50, 10, rng.integers(20, 120))]
    n, k = len(x), len(x) // 5
    z = [round(st.norm.ppf((i + 1) / k), 3) for i in range(k - 1)]
    limits = np.array(z) * np.std(x, ddof=1) + np.mean(x)
    counts = np.bincount(np.searchsorted(limits, x, side="left"), minlength=k)
    chi = st.chisquare(counts, [n / k] * k).statistic
    out, verdict = run(capsys, pv, "Z1_fit_Ts", x)
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(chi, rel=1e-5)
    assert got["자유도"] == str(k - 3)
    cr = st.chi2.ppf(0.95, k - 3)
    if abs(chi - cr) > 0.01:
        assert verdict == (REJECT if chi > cr else RETAIN)


def test_normal_fit_asks_its_helpers_by_name(pv, capsys, monkeypatch):
    cdf_calls = []
    monkeypatch.setattr(pv, "calculate_cpr", lambda p: cdf_calls.append(p) or 0.0)
    monkeypatch.setattr(pv, "Std", lambda x: 1.0)
    monkeypatch.setattr(pv, "Mean", lambda x: 100.0)
    # every limit at 100: all values below fall in the first interval
    out, _ = run(capsys, pv, "Z1_fit_Ts", list(range(30)))
    assert cdf_calls == [1 / 6, 1 / 6 + 1 / 6, 1 / 6 + 2 * (1 / 6), 1 / 6 + 3 * (1 / 6),
                         1 / 6 + 4 * (1 / 6)]
    assert "~100.0  " in out and float(fields(out)["검정통계량"]) == (25 ** 2 + 5 * 25) / 5


@pytest.mark.parametrize("x, error, printed", [
    ([], ValueError, False),
    (list(range(9)), ValueError, False),     # fewer than 10 values: no limit
    (list(range(15)), ValueError, False),    # 3 intervals: 0 degrees of freedom
    (["a"] * 20, TypeError, False),
])
def test_normal_fit_errors(pv, capsys, x, error, printed):
    with pytest.raises(error):
        pv.Z1_fit_Ts(x)
    assert bool(capsys.readouterr().out) == printed


# --- age grouping ----------------------------------------------------------------------------


@pytest.mark.parametrize("name", ["classify_age", "classify_age2"])
@pytest.mark.parametrize("x, error, printed", [
    ([], ZeroDivisionError, False),
    (["a", "b"], TypeError, False),
    ([35, 36, 37], ValueError, False),        # one decade: one class
    ([15, 25, 35, 45, 46, 47], ValueError, False),  # fewer than 4 joined rows
])
def test_age_grouping_errors(pv, capsys, name, x, error, printed):
    with pytest.raises(error):
        getattr(pv, name)(x)
    out = capsys.readouterr().out
    assert bool(out) == printed


def test_age_grouping_reads_the_normal_table_first(pv, capsys, missing_table):
    with pytest.raises(FileNotFoundError):
        pv.classify_age(AGES)
    assert capsys.readouterr().out == ""


def test_age_grouping_asks_mean_and_std_by_name(pv, capsys, monkeypatch):
    calls = []
    monkeypatch.setattr(pv, "Mean", lambda x: calls.append("Mean") or 38.333)
    monkeypatch.setattr(pv, "Std", lambda x: calls.append("Std") or 13.438)
    out, verdict = run(capsys, pv, "classify_age", AGES)
    assert calls == ["Mean", "Std"]
    assert fields(out)["검정통계량"] == "0.639232" and verdict == RETAIN


# --- contingency tables ------------------------------------------------------------------------


def random_table(rng):
    rows, cols = rng.randint(2, 5), rng.randint(2, 5)
    return [[rng.randint(3, 60) for _ in range(rows)] for _ in range(cols)]


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("seed", range(5))
def test_contingency_statistic_agrees_with_scipy(pv, capsys, name, seed):
    x = random_table(random.Random(seed))
    # each inner list is a column of the table
    r = st.chi2_contingency(np.array(x).T, correction=False)
    out, verdict = run(capsys, pv, name, x)
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(r.statistic, rel=1e-5)
    assert got["자유도"] == str(r.dof)
    cr = st.chi2.ppf(0.95, r.dof)
    if abs(r.statistic - cr) > 0.01:
        assert verdict == (REJECT if r.statistic > cr else RETAIN)


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("x", [
    # each inner list is a column, each position a row
    [[0, 30, 20], [0, 20, 30]],                 # row 0 empty
    [[30, 20], [0, 0], [20, 30]],               # column 1 empty
    [[0, 30, 0, 20], [0, 0, 0, 0], [0, 20, 0, 30], [0, 5, 0, 25]],  # rows 0, 2 and column 1
    [[0, 12, 7, 0], [0, 3, 9, 0], [0, 8, 8, 0]],
])
def test_empty_categories_add_no_degrees_of_freedom(pv, capsys, name, x):
    table = np.array(x).T
    used = table[table.sum(axis=1) != 0][:, table.sum(axis=0) != 0]
    oracle = st.chi2_contingency(used, correction=False)
    out, verdict = run(capsys, pv, name, x)
    assert float(fields(out)["검정통계량"]) == pytest.approx(oracle.statistic, rel=1e-5)
    # the line after the contributions, report line 2, and the table row read
    dof = str(oracle.dof)
    assert out.count("자유도:] %s\n" % dof) == 1 and fields(out)["자유도"] == dof
    assert float(fields(out)["임계값"]) == pytest.approx(st.chi2.ppf(0.95, oracle.dof), abs=5e-4)
    assert verdict == (REJECT if oracle.pvalue < 0.05 else RETAIN)
    if x[0] == [0, 30, 20]:
        # scipy.stats.chi2_contingency([[30, 20], [20, 30]], correction=False): 4.0, 1, 0.0455
        assert (oracle.statistic, oracle.dof, round(oracle.pvalue, 4)) == (4.0, 1, 0.0455)
        assert verdict == REJECT


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("x", [[[0, 1], [0, 2], [0, 3]]])
def test_contingency_tables_with_one_row(pv, capsys, name, x):
    # a row of zeros leaves one row in use: 0 degrees of freedom, refused
    # before the first table (it printed the whole report, then a KeyError)
    with pytest.raises(ValueError, match=r"x is a table of counts of 1 row and 3 columns"):
        getattr(pv, name)(x)
    assert capsys.readouterr().out == ""


TINY = [[1e-165, 2e-165, 3e-165], [3e-165, 6e-165, 2.5e-165]]


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("x, largest", [
    # whole counts within 1e-9, every one of them 0: the expected counts
    # vanish in a float (chi_ind_Ts printed NaN cells), the squared
    # deviations too, and both printed a statistic of 0 and retained
    (TINY, "6e-165"),
    (np.array(TINY), "6e-165"),
    (pd.DataFrame(TINY).T, "6e-165"),
    ([[1e-10, 0], [0, 3e-10]], "3e-10"),
])
def test_contingency_tables_whose_counts_all_round_to_0_are_refused(pv, capsys, name, x,
                                                                    largest):
    with pytest.raises(ValueError) as error:
        getattr(pv, name)(x)
    assert str(error.value) == (
        f"{name}(): x is a table of counts of 0 rows and 0 columns (each inner list is a "
        f"column; rows and columns of zeros left out, and every count here, the largest "
        f"{largest}, is 0 as a whole number): the test needs two rows or more and two columns "
        "or more, as in [[30, 20], [25, 25]] (its degrees of freedom are (rows - 1) * "
        "(columns - 1))")
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
def test_a_count_that_rounds_to_0_beside_real_counts_is_computed_as_given(pv, capsys, name):
    # scipy.stats.chi2_contingency([[1e-165, 20], [30, 30]], correction=False):
    # 16.0, 1 degree of freedom; by hand with a 0 there, expected 7.5, 12.5,
    # 22.5, 37.5: 7.5 + 4.5 + 2.5 + 1.5 = 16
    oracle = st.chi2_contingency([[1e-165, 20], [30, 30]], correction=False)
    assert oracle.statistic == pytest.approx(16.0) and oracle.dof == 1
    out, verdict = run(capsys, pv, name, [[1e-165, 30], [20, 30]])
    assert float(fields(out)["검정통계량"]) == pytest.approx(16.0, rel=1e-5)
    assert fields(out)["자유도"] == "1" and verdict == REJECT


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
def test_contingency_tables_equal_to_expectation_retain(pv, capsys, name):
    out, verdict = run(capsys, pv, name, [[10, 20], [30, 60]])
    assert fields(out)["검정통계량"] == "0" and verdict == RETAIN



# Counts of three grades among those who failed (False) and passed (True).
FAILED, PASSED = [10, 20, 30], [15, 25, 20]


def crosstab():
    grade = pd.Series([g for g, n in zip("ABC", FAILED) for _ in range(n)]
                      + [g for g, n in zip("ABC", PASSED) for _ in range(n)], name="grade")
    passed = pd.Series([False] * sum(FAILED) + [True] * sum(PASSED), name="passed")
    return pd.crosstab(grade, passed)


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("form, labels", [
    (lambda: crosstab(), ["False", "True", "grade", "passed"]),
    (lambda: crosstab().T, ["False", "True", "grade", "passed"]),
    (lambda: pd.DataFrame({False: FAILED, True: PASSED}), ["False", "True"]),
    (lambda: [pd.Series(FAILED, name=False), pd.Series(PASSED, name=True)], ["False", "True"]),
    (lambda: [pd.Series(FAILED, name=True), pd.Series(PASSED, name=False)], ["False", "True"]),
    (lambda: [pd.Series(FAILED, dtype=float), PASSED], []),
    (lambda: (np.array(FAILED, ">i8"), PASSED), []),
    (lambda: np.array([FAILED, PASSED], ">i8"), []),
    (lambda: pd.DataFrame({"a": np.array(FAILED, ">i8"), "b": np.array(PASSED, ">u2")}), ["a"]),
    # labels that pandas cannot align: one repeated, one that is the totals' own
    (lambda: pd.DataFrame(np.array([FAILED, PASSED]).T, columns=["x", "x"]), ["x"]),
    (lambda: pd.DataFrame({"합계": FAILED, "b": PASSED}), ["b"]),
])
def test_count_tables_in_any_form_count_as_lists(pv, capsys, name, form, labels):
    # scipy.stats.chi2_contingency([FAILED, PASSED], correction=False): 3.5556, 2 df
    oracle = st.chi2_contingency(np.array([FAILED, PASSED]), correction=False)
    assert round(oracle.statistic, 4) == 3.5556 and oracle.dof == 2
    out, verdict = run(capsys, pv, name, form())
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(oracle.statistic, rel=1e-5)
    assert got["자유도"] == "2" and verdict == RETAIN
    assert got["검정통계량"] == fields(run(capsys, pv, name, [FAILED, PASSED])[0])["검정통계량"]
    observed = out.split("\n\n")[0]  # the table as given, with its totals
    assert all(label in observed for label in labels)
    assert "합계  " in observed and "120" in observed


def test_rows_named_in_the_data_label_every_table(pv, capsys):
    out, _ = run(capsys, pv, "chi_ind_Ts", [pd.Series(FAILED, name="no"),
                                           pd.Series(PASSED, name="yes")])
    tables = out.split("[")[1:4]  # the last holds the expected counts and the contributions
    assert all("no" in t and "yes" in t for t in tables)

# --- tables typed with their totals ----------------------------------------------------------

# A 3 x 2 table as a textbook prints it, its totals typed in: each inner list a
# column, the last inner list the row totals, the last count of each the column
# total. The counts alone: scipy.stats.chi2_contingency([[30, 45], [25, 60],
# [15, 75]], correction=False) gives 11.175303, 2 df, p = 0.0037438: reject.
WITH_TOTALS = [[30, 45, 75], [25, 60, 85], [15, 75, 90], [70, 180, 250]]
COUNTS_ONLY = [[30, 45], [25, 60], [15, 75]]


def crosstab_of(columns, **margins):
    """pd.crosstab of the observations that make the table whose columns are `columns`."""
    rows, cols = [], []
    for j, column in enumerate(columns):
        for i, n in enumerate(column):
            rows += ["r%d" % i] * n
            cols += ["c%d" % j] * n
    return pd.crosstab(pd.Series(rows, name="row"), pd.Series(cols, name="col"), **margins)


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("form, words", [
    (lambda: WITH_TOTALS, ["drop the last inner list, and the last count of each of the others"]),
    (lambda: tuple(map(tuple, WITH_TOTALS)), ["drop the last inner list"]),
    (lambda: [pd.Series(c, name="c%d" % j) for j, c in enumerate(WITH_TOTALS)],
     ["drop the last inner list"]),
    (lambda: np.array(WITH_TOTALS), ["pass x[:-1, :-1]"]),
    (lambda: np.array(WITH_TOTALS, dtype=float), ["pass x[:-1, :-1]"]),
    (lambda: pd.DataFrame(WITH_TOTALS), ["pass x.iloc[:-1, :-1]"]),
    (lambda: pd.DataFrame(WITH_TOTALS).T.astype(float), ["pass x.iloc[:-1, :-1]"]),
    (lambda: pd.DataFrame(np.array(WITH_TOTALS).T, index=["a", "b", "Total"],
                          columns=["x", "y", "z", "Sum"]), ["pass x.iloc[:-1, :-1]"]),
    (lambda: crosstab_of(COUNTS_ONLY, margins=True, margins_name="합계"),
     ['x is a table with its margins', 'labelled "합계"', "leave out margins=True"]),
    (lambda: crosstab_of(COUNTS_ONLY, margins=True, margins_name="Total").T,
     ['labelled "Total"', "leave out margins=True"]),
])
def test_tables_typed_with_their_totals_are_refused(pv, capsys, name, form, words):
    table = form()
    capsys.readouterr()
    with pytest.raises(ValueError) as info:
        getattr(pv, name)(table)
    assert capsys.readouterr().out == ""
    message = str(info.value)
    assert message.startswith(name + "(): x is a table with its")
    assert all(w in message for w in words), message
    if "margins" not in message:
        assert "its last row holds the sums of the rows above it and its last column the " \
               "sums of the columns before it" in message and "leave the totals out" in message


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("form", [lambda: COUNTS_ONLY, lambda: crosstab_of(COUNTS_ONLY)])
def test_the_counts_without_their_totals_reject(pv, capsys, name, form):
    oracle = st.chi2_contingency(np.array(COUNTS_ONLY), correction=False)
    assert (round(oracle.statistic, 4), oracle.dof, round(oracle.pvalue, 4)) == (11.1753, 2, 0.0037)
    out, verdict = run(capsys, pv, name, form())
    assert fields(out)["검정통계량"] == "11.1753" and fields(out)["자유도"] == "2"
    assert verdict == REJECT


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("x", [
    # the last inner list is the sum of the others, but the last counts are
    # no column totals: st.chi2_contingency(np.array(x).T, correction=False)
    # gives 0.133741 on 4 df, p = 0.9979
    [[10, 20, 7], [15, 25, 9], [25, 45, 16]],
    # ... and the other way round: the last counts are the sums, the last
    # inner list is not
    [[10, 15, 25], [20, 25, 45], [7, 9, 17]],
    # one total off by one is a count (11.187476 on 6 df, p = 0.0828)
    [[30, 45, 75], [25, 60, 85], [15, 75, 90], [70, 180, 251]],
    [[30., 45., 75.], [25., 60., 85.], [15., 75., 90.], [70., 181., 250.]],
    # counts in exact proportion, whose sums add up: a table of perfect
    # independence, which gives the statistic 0 whether or not those are totals
    [[10, 20, 30], [20, 40, 60], [30, 60, 90]],
    # a row of zeros, and the one row of counts repeated beside it
    [[5, 0, 5], [7, 0, 7], [12, 0, 12]],
])
def test_tables_whose_sums_could_be_counts_are_tested(pv, capsys, name, x):
    table = np.array(x).T
    used = table[table.sum(axis=1) != 0][:, table.sum(axis=0) != 0]  # zeros add no category
    oracle = st.chi2_contingency(used, correction=False)
    out, verdict = run(capsys, pv, name, x)
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(oracle.statistic, rel=1e-5, abs=1e-9)
    assert got["자유도"] == str(oracle.dof)
    assert verdict == (REJECT if oracle.pvalue < 0.05 else RETAIN)


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
def test_margins_of_a_crosstab_of_one_category_are_refused(pv, capsys, name):
    # the labels tell the margins where the sums alone cannot: one row of
    # counts, and its margins row equal to it
    capsys.readouterr()
    with pytest.raises(ValueError, match='labelled "Total"'):
        getattr(pv, name)(crosstab_of([[30], [25], [15]], margins=True, margins_name="Total"))
    assert capsys.readouterr().out == ""


# --- data that cannot be counts --------------------------------------------------------------

NAN = float("nan")


@pytest.mark.parametrize("call, message", [
    # tables: each inner list a column
    ("chi_ind_Ts([[10, 20, 30], [5, 6]])", "x is ragged: x[0] holds 3 counts and x[1] 2"),
    ("bi_equal_Ht([[10, 20, 30], [5, 6]])", "x is ragged"),
    ("chi_ind_Ts([[10, -20, 30], [5, 6, 7]])", "x[0][1] = -20 is negative"),
    ("bi_equal_Ht([[10, -20, 30], [5, 6, 7]])", "x[0][1] = -20 is negative"),
    ("chi_ind_Ts([[10, NAN, 30], [30, 60, 25]])", "x[0] has a missing value (NaN) at position 1"),
    ("bi_equal_Ht([[10, NAN, 30], [30, 60, 25]])", "x[0] has a missing value (NaN) at position 1"),
    ("chi_ind_Ts(np.array([[10, 20], [30, -1]]))", "x[1][1] = -1 is negative"),
    ("bi_equal_Ht(pd.DataFrame([[10, 20], [30, np.inf]]))",
     "x[1] has an infinite value (inf) at position 1"),
    ("chi_ind_Ts([[40, None], [25, 45], [35, 25]])", "x[0] has a missing value (None) at position 1"),
    ("bi_equal_Ht([[52, 48, None], [28, 22, 40], [20, 30, 20]])",
     "x[0] has a missing value (None) at position 2"),
    # a table of proportions gave 0.0137 where its counts give 3.975
    ("chi_ind_Ts([[0.2, 0.15, 0.1], [0.25, 0.3, 0.0]])",
     "x[0][0] = 0.2 is not a whole number: counts are whole numbers, and this looks like a "
     "proportion; give the counts themselves"),
    ("bi_equal_Ht(np.array([[10, 20.5], [30, 4]]))", "x[0][1] = 20.5 is not a whole number"),
    # given expected counts
    ("Po1_Ts2([30, 50, 20], [0.3, 0.5, 0.2])",
     "y adds up to 1.0, the observed counts x to 100: y holds proportions, "
     "and expected counts are wanted (each proportion times 100)"),
    # proportions rounded to three decimals add up to 1 within rounding
    ("Po1_Ts2([30, 50, 20], [0.333, 0.333, 0.333])", "y holds proportions, and expected counts "
     "are wanted (each proportion times 100)"),
    # totals further apart than 1 % of the observed total and half a unit per class
    ("Po1_Ts2([12, 7, 9, 30], [11.5, 9.25, 10, 30.25])",
     "the expected counts y add up to 61.0, the observed counts x to 58: the two totals must "
     "agree within 1 % of the observed total or half a unit per class, whichever is more "
     "(2 for these 4 classes)"),
    ("Po1_Ts2([30, 50, 20], [33, 33, 32])", "add up to 98, the observed counts x to 100"),
    ("Po1_Ts2([10, 10], [10.5, 10.6])", "add up to 21.1, the observed counts x to 20"),
    ("Po1_Ts2([300, 500, 200], [303, 503, 205])", "(10 for these 3 classes)"),
    ("Po1_Ts2([27, 23, 18, 19, 24, 40, 29], [1 / 7] * 7)",
     "y holds proportions, and expected counts are wanted (each proportion times 180)"),
    ("Po1_Ts2([30, -5, 20], [20, 10, 15])", "x[1] = -5 is negative"),
    ("Po1_Ts2([30, 50, 20], [40, NAN, 20])", "y has a missing value (NaN) at position 1"),
    ("Po1_Ts2([30, 50, 20], [50, 50])", "x and y are paired by position but have 3 and 2"),
    # Poisson: the values 0, 1, ..., k in order, a frequency for each
    ("Po1_Ts([1, 2, 3, 4, 5], [20, 30, 25, 15, 10])", "x[0] = 1 where 0 is due"),
    ("Po1_Ts([0, 2, 1, 3], [20, 30, 25, 15])", "x[1] = 2 where 1 is due"),
    ("Po1_Ts([0, 1, 2], [20, -3, 25])", "y[1] = -3 is negative"),
    ("Po1_Ts([0, 1, 2], [20, 30])", "x and y are paired by position but have 3 and 2"),
    # the building blocks of the statistic
    ("fit_chi([10, -1, 30], [0.2, 0.3, 0.5])", "x[1] = -1 is negative"),
    ("pea_res([10, NAN], [0.5, 0.5])", "x has a missing value (NaN) at position 1"),
    ("fit_chi([10, 20], [0.5, None])", "p has a missing value (None) at position 1"),
    ("Po1_Ts([0, 1, 2], [20, np.inf, 25])", "y has an infinite value (inf) at position 1"),
    ("fit_expected_value([10, 20, -30], [0.2, 0.3, 0.5], 1)", "x[2] = -30 is negative"),
    # ages
    ("classify_age(AGES[:29] + [-5])", "x[29] = -5 is negative: ages are"),
    ("classify_age2([NAN] + AGES)", "x has a missing value (NaN) at position 0"),
])
def test_data_that_cannot_be_counts_are_refused_before_printing(pv, capsys, call, message):
    names = dict(vars(pv), NAN=NAN, np=np, pd=pd, AGES=AGES)
    with pytest.raises(ValueError) as error:
        eval(call, names)
    assert message in str(error.value)
    assert capsys.readouterr().out == ""


def test_poisson_refusal_says_how_to_give_an_unobserved_value(pv):
    with pytest.raises(ValueError, match="a value that was not observed is given with a "
                                         "frequency of 0"):
        pv.Po1_Ts([1, 2, 3], [5, 6, 7])


def test_poisson_unobserved_value_with_frequency_0(pv, capsys):
    # the values 1..5 given as 0..5 with the frequency 0 for 0: lambda 2.65,
    # no category below 5 (7.07 at 0, 7.69 at 5), so 5 becomes "5 이상":
    # scipy.stats.chisquare([0, 20, 30, 25, 15, 10], 100 * [pmf(0..4), sf(4)])
    # of scipy.stats.poisson(2.65) = 9.371828, 4 df, chi2.ppf(0.95, 4) = 9.488
    lam = 2.65
    probs = [st.poisson.pmf(v, lam) for v in range(5)] + [st.poisson.sf(4, lam)]
    chi = st.chisquare([0, 20, 30, 25, 15, 10], [100 * q for q in probs]).statistic
    out, verdict = run(capsys, pv, "Po1_Ts", [0, 1, 2, 3, 4, 5], [0, 20, 30, 25, 15, 10])
    got = fields(out)
    assert float(got["검정통계량"]) == pytest.approx(chi, rel=1e-5) and got["자유도"] == "4"
    assert verdict == RETAIN


@pytest.mark.parametrize("call, message", [
    # proportions given for counts: the statistic was 0.112 against 22.39 on the counts
    (lambda pv: pv.Po1_Ts2([0.25, 0.35, 0.4], [0.3, 0.3, 0.4]),
     r"^x\[0\] = 0.25 is not a whole number: counts are whole numbers, and this looks like a "
     r"proportion; give the counts themselves$"),
    (lambda pv: pv.Po1_Ts([0, 1, 2, 3], [10, 20.5, 30, 15]), r"^y\[1\] = 20.5 is not a whole number"),
    (lambda pv: pv.fit_chi([10, 0.5], [0.5, 0.5]), r"^x\[1\] = 0.5 is not a whole number"),
    # too few classes: the tables were printed, then "chi.csv has no row -1"
    (lambda pv: pv.Z1_fit_Ts(list(range(12))),
     r"^Z1_fit_Ts\(\): x has 12 values, which make 2 classes .* leaving -1 degrees of freedom"),
    (lambda pv: pv.Po1_Ts([0, 1, 2, 3], [80, 20, 2, 1]),
     r"^Po1_Ts\(\): merging .* leaves 2 \(0, 1 이상\), which give 0 degrees of freedom"),
])
def test_refused_before_anything_is_printed(pv, capsys, call, message):
    with pytest.raises(ValueError, match=message):
        call(pv)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name, ints, floats", [
    ("Po1_Ts2", ([30, 50, 20], [33, 33, 34]), ([30.0, 50.0, 20.0], [33, 33, 34])),
    ("Po1_Ts", ([0, 1, 2, 3, 4, 5], [0, 20, 30, 25, 15, 10]),
     ([0, 1, 2, 3, 4, 5], [0.0, 20.0, 30.0, 25.0, 15.0, np.float64(10)])),
    ("fit_chi", ([10, 20, 30], [0.2, 0.3, 0.5]), ([10.0, 20.0, 30.0], [0.2, 0.3, 0.5])),
])
def test_integer_valued_float_counts_are_counts(pv, capsys, name, ints, floats):
    # the same statistic and verdict (the printed tables show the floats as given)
    out, result = run(capsys, pv, name, *ints)
    out_floats, result_floats = run(capsys, pv, name, *floats)
    assert result_floats == result
    if out:
        assert fields(out_floats)["검정통계량"] == fields(out)["검정통계량"]


# Counts made from percentages (0.07 * 100 is 7.000000000000001, 0.55 * 100
# is 55.00000000000001) are counts, computed with as given.
PERCENT_COUNTS = [0.07 * 100, 0.55 * 100, 0.38 * 100]


@pytest.mark.parametrize("name, args, oracle", [
    # scipy.stats.chi2_contingency([[7, 12], [55, 50], [38, 38]], correction=False): 1.55388
    ("chi_ind_Ts", ([PERCENT_COUNTS, [12, 50, 38]],),
     st.chi2_contingency([[7, 12], [55, 50], [38, 38]], correction=False)[0]),
    ("bi_equal_Ht", ([PERCENT_COUNTS, [12, 50, 38]],),
     st.chi2_contingency([[7, 12], [55, 50], [38, 38]], correction=False)[0]),
    # scipy.stats.chisquare([7, 55, 38], [10, 50, 40]): 0.9 + 0.5 + 0.1 = 1.5
    ("Po1_Ts2", (PERCENT_COUNTS, [10, 50, 40]), st.chisquare([7, 55, 38], [10, 50, 40])[0]),
    ("fit_chi", (PERCENT_COUNTS, [0.1, 0.5, 0.4]), st.chisquare([7, 55, 38], [10, 50, 40])[0]),
    ("pea_res", (PERCENT_COUNTS, [0.1, 0.5, 0.4]), math.sqrt(1.5)),   # the root of fit_chi
    ("fit_expected_value", (PERCENT_COUNTS, [0.1, 0.5, 0.4], 1), 10.0),   # 100 * 0.1
])
def test_counts_made_from_percentages_are_counts(pv, capsys, name, args, oracle):
    out, result = run(capsys, pv, name, *args)
    got = float(fields(out)["검정통계량"]) if out else result
    assert got == pytest.approx(oracle, rel=1e-5 if out else 1e-12)
    if out:
        assert result == RETAIN


@pytest.mark.parametrize("call, shown", [
    (lambda pv: pv.chi_ind_Ts([[7.01, 55, 38], [12, 50, 38]]), "x[0][0] = 7.01"),
    (lambda pv: pv.Po1_Ts2([7.01, 55, 38], [10, 50, 40]), "x[0] = 7.01"),
    (lambda pv: pv.Po1_Ts([0, 1, 2, 3], [10, 20.5, 30, 15]), "y[1] = 20.5"),
])
def test_counts_off_a_whole_number_are_still_refused(pv, capsys, call, shown):
    with pytest.raises(ValueError, match=r"^%s is not a whole number: " % re.escape(shown)):
        call(pv)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("i", [0, -1, np.int64(0)])
def test_categories_are_numbered_from_1(pv, i):
    with pytest.raises(IndexError, match="categories are numbered from 1"):
        pv.fit_expected_value([10, 20, 30], [0.2, 0.3, 0.5], i)


def test_counts_of_every_numeric_kind_pass(pv):
    # 0, an integer-valued float, a numpy integer and a bool are counts: n = 51
    x, p = [0, 20.0, np.int64(30), True], [0.1, 0.3, 0.5, 0.1]
    expected = st.chisquare([0, 20, 30, 1], [51 * q for q in p], sum_check=False).statistic
    assert pv.fit_chi(x, p) == pytest.approx(expected, rel=1e-12)


@pytest.mark.parametrize("x, e", [
    # within 1 % of the observed total: 100 against 99.9, 99 and 101
    ([30, 50, 20], [33.3, 33.3, 33.3]), ([30, 50, 20], [33, 33, 33]),
    ([30, 50, 20], [34, 34, 33]), ([300, 500, 200], [303, 503, 204]),
    # expected counts rounded to whole numbers, within half a unit per class:
    # 25 against 24 (25 / 3 = 8.33 each), 180 against 182 (180 / 7 = 25.7 each)
    ([7, 12, 6], [8, 8, 8]), ([27, 23, 18, 19, 24, 40, 29], [26] * 7),
    ([10, 10], [10.5, 10.5]),
])
def test_expected_counts_within_the_allowance_pass(pv, capsys, x, e):
    out, verdict = run(capsys, pv, "Po1_Ts2", x, e)
    # [7, 12, 6] against [8] * 3: 2.625 by hand, 1/8 + 16/8 + 4/8; against [26] * 7:
    # 332 / 26 = 12.7692307, above chi2.ppf(0.95, 6) = 12.592
    chi = st.chisquare(x, e, sum_check=False).statistic
    got = fields(out)  # printed to six digits
    assert float(got["검정통계량"]) == pytest.approx(chi, rel=1e-5)
    assert got["자유도"] == str(len(x) - 1)
    assert verdict == (REJECT if chi > st.chi2.ppf(0.95, len(x) - 1) else RETAIN)


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
def test_integer_valued_float_tables_are_counts(pv, capsys, name):
    x = [[20, 15, 30], [30, 35, 10], [15, 25, 30]]
    out, verdict = run(capsys, pv, name, x)
    out_floats, verdict_floats = run(capsys, pv, name, [[float(v) for v in c] for c in x])
    assert verdict_floats == verdict
    assert fields(out_floats)["검정통계량"] == fields(out)["검정통계량"]


@pytest.mark.parametrize("name", ["chi_ind_Ts", "bi_equal_Ht"])
@pytest.mark.parametrize("form", [np.array, lambda x: pd.DataFrame(x), lambda x: tuple(map(tuple, x))])
def test_contingency_tables_in_other_forms_print_as_lists_do(pv, capsys, name, form):
    x = [[20, 15, 30], [30, 35, 10], [15, 25, 30]]
    assert run(capsys, pv, name, form(x)) == run(capsys, pv, name, x)
