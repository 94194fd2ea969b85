"""Timings of Quenlor.Pellavo, each printed as a ratio against a baseline
measured in the same run (absolute times vary from machine to machine).

    .venv/bin/python benchmarks/bench.py [section ...]

With section names (the functions below, such as sums_of_large_samples), only
those sections run.
"""
import random
import statistics
import subprocess
import sys
import timeit

IMPORTS = ("import math, numpy, sympy, pandas, matplotlib.pyplot, seaborn, pkg_resources; "
           "from scipy import integrate; from numpy.linalg import inv")


def fresh_import_seconds(code, repeat=3):
    best = float("inf")
    for _ in range(repeat):
        t = timeit.default_timer()
        # the module's import prints its demonstration reports: not timed on a terminal
        subprocess.run([sys.executable, "-c", code], check=True, stdout=subprocess.DEVNULL)
        best = min(best, timeit.default_timer() - t)
    return best


def ratio(label, seconds, baseline, baseline_label, target=None):
    line = f"{label:<46} {seconds / baseline:8.2f} x {baseline_label}"
    if target is not None:
        line += f"   (target: at most {target} x)"
    print(line)


def best_of(stmt, number=1, repeat=5):
    return min(timeit.repeat(stmt, number=number, repeat=repeat)) / number


def median_pair_ratio(stmt, baselines, pairs=21, number=3):
    """stmt against the sum of the baselines, timed alternately in pairs (which
    of the two goes first alternating too): the median of the per-pair ratios,
    steadier than a ratio of two bests on a machine other work shares."""
    ratios = []
    for k in range(pairs):
        def ours():
            return timeit.timeit(stmt, number=number)

        def theirs():
            return sum(timeit.timeit(b, number=number) for b in baselines)
        if k % 2:
            base = theirs()
            seconds = ours()
        else:
            seconds = ours()
            base = theirs()
        ratios.append(seconds / base)
    return statistics.median(ratios)


def table_reader(name, encoding=None):
    """A baseline: one of the module's tables read the way the module reads it,
    pkg_resources.resource_filename, then pd.read_csv with the first column as
    the index."""
    import pandas as pd
    import pkg_resources

    kwargs = {"encoding": encoding} if encoding else {}

    def read():
        path = pkg_resources.resource_filename("Quenlor", f"data/{name}")
        return pd.read_csv(path, index_col=0, **kwargs)
    return read


def main():
    module = fresh_import_seconds("import Quenlor.Pellavo")
    deps = fresh_import_seconds(IMPORTS)
    ratio("import Quenlor.Pellavo", module, deps, "importing its nine dependencies")

    import contextlib
    import io
    with contextlib.redirect_stdout(io.StringIO()):  # the demonstration reports
        import Quenlor.Pellavo as pv

    rng = random.Random(1)
    for n in (10**5, 10**6):
        data = [rng.random() for _ in range(n)]
        base = best_of(lambda: sum(data))
        ratio(f"Std of {n} floats", best_of(lambda: pv.Std(data)), base, "builtin sum",
              target=3 if n == 10**6 else None)
        ratio(f"Mean of {n} floats", best_of(lambda: pv.Mean(data)), base, "builtin sum")
    ints = list(range(10**5))
    ratio(f"Std of {len(ints)} ints (object path)", best_of(lambda: pv.Std(ints)),
          best_of(lambda: sum(ints)), "builtin sum")

    modes_of_other_numbers()
    modes_of_a_million_ints(pv)

    # Counting, ordering and per-term expectations on 10^5 values.
    n = 10**5
    data = [rng.random() for _ in range(n)]
    counts = [rng.randint(0, 999) for _ in range(n)]
    probs = [1 / n] * n
    base = best_of(lambda: sum(data))
    ratio(f"Mode_dup of {n} ints (1000 distinct)", best_of(lambda: pv.Mode_dup(counts)), base,
          "builtin sum")
    ratio(f"Mode of {n} ints (1000 distinct)", best_of(lambda: pv.Mode(counts)), base,
          "builtin sum")
    ratio(f"Median of {n} floats", best_of(lambda: pv.Median(data)), base, "builtin sum")
    ratio(f"P_per of {n} floats", best_of(lambda: pv.P_per(data, 90)), base, "builtin sum")
    ratio(f"dis_variance of {n} pairs", best_of(lambda: pv.dis_variance(data, probs)), base,
          "builtin sum")
    ratio(f"dis_variance_frequency of {n} pairs",
          best_of(lambda: pv.dis_variance_frequency(data, counts)), base, "builtin sum")

    order_statistics_of_ordered_data(pv)
    numpy_and_pandas_data(pv)
    bi_coefficient(pv)
    z_tests()
    t_tests()
    extreme_t_statistic(pv)
    paired_and_proportion_tests()
    variance_tests()
    goodness_of_fit()
    one_way_anova()
    multiple_regression()
    simple_regression()
    two_way_and_blocks()
    correlation()
    sums_of_large_samples()

    try:
        tables()
    except ImportError:
        print("(table timings need the test build: bash tools/test.sh builds it)")


def order_statistics_of_ordered_data(pv):
    """Median and Q1 of data already in order, or in reverse order, against the
    same statistics in Python on a copy sorted by list.sort (which finds the
    run in linear time)."""
    import math

    def median(x):
        xx = sorted(x)
        mid = len(xx) / 2
        return (xx[math.ceil(mid) - 1] + xx[math.floor(mid)]) / 2

    def q1(x):
        xx = sorted(x)
        M = (len(xx) + 1) * 0.25
        k = math.floor(M)
        return xx[k - 1] + (xx[k] - xx[k - 1]) * (M - int(M))

    rng = random.Random(7)
    n = 10**6
    ascending = sorted(rng.random() for _ in range(n))
    for label, data in [("sorted", ascending), ("reverse-sorted", ascending[::-1])]:
        for name, python in [("Median", median), ("Q1", q1)]:
            ours = getattr(pv, name)
            assert ours(data) == python(data)
            ratio(f"{name} of {n} {label} floats", best_of(lambda: ours(data)),
                  best_of(lambda: python(data)), "Python on list.sort")


def sums_of_large_samples():
    """The tests on 10^6 values given as lists, whose data checks make sure
    that no sum the statistic forms leaves a float's range, against scipy's
    and numpy's computation on the same lists (which make arrays of them)."""
    import contextlib
    import io

    import numpy as np
    import scipy.stats as st
    import Quenlor.Pellavo as pv

    rng = random.Random(5)
    n = 10**6
    x = [rng.gauss(10, 2) for _ in range(n)]
    y = [v + rng.gauss(0.01, 1) for v in x]

    def versus(call, baseline):
        with contextlib.redirect_stdout(io.StringIO()):
            return best_of(call, repeat=7) / best_of(baseline, repeat=7)

    for label, call, baseline, name, target in [
            ("T1_Tsp", lambda: pv.T1_Tsp(0.05, x, 10.0), lambda: st.ttest_1samp(x, 10.0),
             "ttest_1samp", 0.9),
            ("Paired_Tsp", lambda: pv.Paired_Tsp(0.05, x, y), lambda: st.ttest_rel(x, y),
             "ttest_rel", 0.9),
            ("ChiVar_Tsp", lambda: pv.ChiVar_Tsp(0.05, x, 4.0), lambda: np.var(x, ddof=1),
             "np.var(x, ddof=1)", 1.0),
            ("T2_Tsp", lambda: pv.T2_Tsp(0.05, x, y),
             lambda: st.ttest_ind(x, y, equal_var=False), "ttest_ind(equal_var=False)", 1.1)]:
        ratio(f"{label} of a list of {n}", versus(call, baseline), 1, name, target=target)
    m = 10**5
    u, v = x[:m], y[:m]
    ratio(f"Beta_T_Tsp of {m} pairs",
          versus(lambda: pv.Beta_T_Tsp(0.05, u, v), lambda: st.linregress(u, v)), 1,
          "linregress", target=0.8)


def numpy_and_pandas_data(pv):
    """The same values as a list, a float64 array and a Series: each call on
    the array and the Series against the call on the list, and against what
    numpy or scipy computes on the array."""
    import contextlib
    import io

    import numpy as np
    import pandas as pd
    import scipy.stats as st

    def quiet(f):
        def call():
            with contextlib.redirect_stdout(io.StringIO()):
                f()
        return call

    rng = np.random.default_rng(3)

    def side_by_side(label, call, forms, baseline, baseline_label, target, number=1):
        on_list = best_of(quiet(lambda: call(*forms["list"])), number=number)
        for form in ("ndarray", "Series"):
            seconds = best_of(quiet(lambda: call(*forms[form])), number=number)
            ratio(f"{label}, {form}", seconds, on_list, "the list", target=1.2)
            ratio(f"{label}, {form}", seconds, baseline, baseline_label, target=target)

    def forms_of(*arrays):
        return {"list": [a.tolist() for a in arrays], "ndarray": list(arrays),
                "Series": [pd.Series(a) for a in arrays]}

    n = 10**6
    a = rng.random(n)
    forms = forms_of(a)
    side_by_side(f"Mean of {n}", pv.Mean, forms, best_of(lambda: a.mean()), "np.mean", 5)
    var = best_of(lambda: a.var(ddof=1))
    for name in ("Var", "Std", "MVar", "MStd"):
        side_by_side(f"{name} of {n}", getattr(pv, name), forms, var, "np.var", 5)
    median = best_of(lambda: np.median(a))
    for name in ("Median", "Q1", "Q3"):
        side_by_side(f"{name} of {n}", getattr(pv, name), forms, median, "np.median", 2)
    side_by_side(f"P_per(90) of {n}", lambda x: pv.P_per(x, 90), forms, median, "np.median", 2)

    n = 10**5
    x, y = rng.random(n), rng.random(n) + 0.01
    one, two = forms_of(x), forms_of(x, y)
    side_by_side(f"T1_Tsp of {n}", lambda v: pv.T1_Tsp(0.05, v, 0.5), one,
                 best_of(lambda: st.ttest_1samp(x, 0.5)), "scipy ttest_1samp", 3)
    side_by_side(f"T2_Tsp of {n}", lambda u, v: pv.T2_Tsp(0.05, u, v), two,
                 best_of(lambda: st.ttest_ind(x, y, equal_var=False)), "scipy ttest_ind", 3)
    side_by_side(f"T2_TspEqv of {n}", lambda u, v: pv.T2_TspEqv(0.05, u, v), two,
                 best_of(lambda: st.ttest_ind(x, y)), "scipy ttest_ind", 3)
    side_by_side(f"Paired_Tsp of {n}", lambda u, v: pv.Paired_Tsp(0.05, u, v), two,
                 best_of(lambda: st.ttest_rel(x, y)), "scipy ttest_rel", 3)
    side_by_side(f"Ow_AOVp of {n} (2 groups)", lambda u, v: pv.Ow_AOVp(0.05, u, v), two,
                 best_of(lambda: st.f_oneway(x, y)), "scipy f_oneway", 5)
    z = rng.random(n) + 0.02
    side_by_side(f"Ow_AOVp of {n} (3 groups)", lambda u, v, w: pv.Ow_AOVp(0.05, u, v, w),
                 forms_of(x, y, z), best_of(lambda: st.f_oneway(x, y, z)), "scipy f_oneway", 5)
    side_by_side(f"Beta_T_Tsp of {n}", lambda u, v: pv.Beta_T_Tsp(0.05, u, v), two,
                 best_of(lambda: st.linregress(x, y)), "scipy linregress", 5)
    side_by_side(f"Cal_sample_covariance of {n}", pv.Cal_sample_covariance, two,
                 best_of(lambda: np.cov(x, y)), "np.cov", 5)
    multiple_regression_forms(pv, side_by_side, forms_of)


def multiple_regression_forms(pv, side_by_side, forms_of):
    """The multiple regression on three predictors and a response given as
    lists, float64 arrays and Series, against one statsmodels OLS fit of the
    array (a baseline for scale, no target)."""
    import numpy as np
    import statsmodels.api as sm

    rng = np.random.default_rng(6)
    calls = [
        ("est_mul_Reg_equation", lambda a, b, c, v: pv.est_mul_Reg_equation([a, b, c], v)),
        ("cal_residuals", lambda a, b, c, v: pv.cal_residuals([a, b, c], v)),
        ("Y_i_SSE", lambda a, b, c, v: pv.Y_i_SSE([a, b, c], v)),
        ("iCodeR2", lambda a, b, c, v: pv.iCodeR2([a, b, c], v)),
        ("Beta_i_F_Rp", lambda a, b, c, v: pv.Beta_i_F_Rp(0.05, [a, b, c], v)),
        ("Beta_j_T_Tsp", lambda a, b, c, v: pv.Beta_j_T_Tsp(0.05, 1, [a, b, c], v)),
    ]
    for n, number in ((1000, 50), (10**5, 1)):
        columns = [rng.random(n) for _ in range(3)]
        response = columns[0] + columns[1] - columns[2] + rng.random(n)
        forms = forms_of(*columns, response)
        X = sm.add_constant(np.column_stack(columns))
        ols = best_of(lambda: sm.OLS(response, X).fit().pvalues[1], number=number)
        for name, call in calls:
            side_by_side(f"{name} on {n} x 3", call, forms, ols, "OLS fit and its t test", None,
                         number=number)


def z_tests():
    """One Z test (report printed into a buffer) against the two things a
    test needs at least: an exact tail area and one read of the normal table.
    A member without suffix solves its critical value with sympy the first
    time it meets a level and keeps the result: a simulation calls it again
    and again with one level, which should cost about what the member that
    reads its critical value from the table costs."""
    import contextlib
    import io
    import itertools

    import scipy.stats
    import Quenlor.Pellavo as pv

    read_normal_table = table_reader("표준정규분포표.csv", encoding="euc-kr")

    base = (best_of(lambda: scipy.stats.norm.sf(2.0), number=200)
            + best_of(read_normal_table, number=5))
    new_levels = (0.05 + k * 1e-7 for k in itertools.count(1))
    sink = io.StringIO()
    with contextlib.redirect_stdout(sink):
        first = best_of(lambda: pv.Z1_Ts(next(new_levels), [6, 6, 6, 6], 5, 1), repeat=3)
        again = best_of(lambda: pv.Z1_Ts(0.05, [6, 6, 6, 6], 5, 1), number=20)
        table = best_of(lambda: pv.Z1_Tscr(0.05, [6, 6, 6, 6], 5, 1), number=20)
    label = "norm.sf + load_stat_table(normal)"
    ratio("Z1_Ts, a level met for the first time", first, base, label)
    ratio("Z1_Tscr (critical value from the table)", table, base, label)
    ratio("Z1_Ts, one level again and again", again, table, "Z1_Tscr", target=3)
    print(f"{'':<46} (Z1_Ts {first * 1000:.1f} ms first, {again * 1000:.2f} ms again, "
          f"Z1_Tscr {table * 1000:.2f} ms, baseline {base * 1000:.2f} ms)")


def modes_of_other_numbers():
    """Mode_dup counts numpy scalars (of numpy's own types, or of a subclass
    that keeps their hash and equality), fractions and decimals in one pass,
    like collections.Counter over the same list."""
    import collections
    from decimal import Decimal
    from fractions import Fraction

    import numpy as np
    import Quenlor.Pellavo as pv

    class OwnInt(np.int64):
        pass

    rng = random.Random(4)
    for label, data in [
        ("20000 numpy ints", list(np.array([rng.randint(0, 999) for _ in range(20000)]))),
        ("200000 ints of a numpy subclass",
         [OwnInt(rng.randint(0, 999)) for _ in range(200000)]),
        ("10000 Fractions", [Fraction(rng.randint(0, 99), rng.randint(1, 9)) for _ in range(10000)]),
        ("10000 Decimals", [Decimal(rng.randint(0, 999)) / 10 for _ in range(10000)]),
    ]:
        base = best_of(lambda: collections.Counter(data))
        ratio(f"Mode_dup of {label}", best_of(lambda: pv.Mode_dup(data)), base,
              "collections.Counter")


def modes_of_a_million_ints(pv):
    """Mode_dup and Mode of 10^6 ints against collections.Counter over the
    same list, in alternating pairs (median ratio): one pass over the list,
    which is neither copied nor read twice."""
    import collections

    rng = random.Random(8)
    ints = [rng.randint(0, 999) for _ in range(10**6)]
    counter = lambda: collections.Counter(ints)
    for name in ("Mode_dup", "Mode"):
        f = getattr(pv, name)
        paired = median_pair_ratio(lambda: f(ints), [counter], number=1)
        ratio(f"{name} of 10^6 ints (1000 distinct), paired", paired, 1, "collections.Counter",
              target=0.6)


def tables():
    """One table read (located and parsed afresh, as every test does) against
    pandas reading a 40 x 10 CSV of the same style."""
    import io

    import pandas as pd
    import Quenlor.Pellavo as pv
    import Quenlor._pellavo_testing as testing

    testing.attach(pv)
    small = "z," + ",".join(f"0.0{k}" for k in range(10)) + "\n" + "".join(
        f"{r / 10}," + ",".join("0.4750" for _ in range(10)) + "\n" for r in range(40))
    base = best_of(lambda: pd.read_csv(io.StringIO(small), index_col=0), number=20)
    for which, level, euc_kr in [("normal", None, True), ("t", None, True), ("chi", None, True),
                                 ("F", 0.05, False), ("q", 0.05, True)]:
        path = testing.table_path(which, level)
        seconds = best_of(lambda: testing.load_stat_table(path, euc_kr), number=5)
        ratio(f"load_stat_table({path})", seconds, base, "read_csv of 40 x 10")
        print(f"{'':<46} ({seconds * 1000:.1f} ms)")


def bi_coefficient(pv):
    """Binomial coefficients far beyond the recursion's reach, against scipy's
    exact comb of the same arguments."""
    import scipy.special

    for n, k in [(1000, 500), (10**6, 3)]:
        base = best_of(lambda: scipy.special.comb(n, k, exact=True), number=20)
        arg = float(n) if n == 10**6 else n
        ratio(f"bi_coefficient({arg}, {k})", best_of(lambda: pv.bi_coefficient(arg, k), number=20),
              base, "scipy.special.comb(exact=True)")


def extreme_t_statistic(pv):
    """p-value members on samples whose statistic is about 1e16 (the p-value an
    exact tail area), against the same member on an ordinary sample."""
    import contextlib
    import io

    for name, y, y_extreme in [("T1_Tsp", 6.0, 0), ("T2_Tsp", [4, 5, 9], [-0.1] * 3),
                               ("T2_TspEqv", [4, 5, 9], [-0.1] * 3)]:
        with contextlib.redirect_stdout(io.StringIO()):
            base = best_of(lambda: getattr(pv, name)(0.05, [5, 7, 9], y), number=20)
            extreme = best_of(lambda: getattr(pv, name)(0.05, [0.1] * 3, y_extreme), number=20)
        ratio(f"{name}, statistic about 1e16", extreme, base, f"{name} on [5, 7, 9]")


def t_tests():
    """A t test on 30-value samples (table read, statistic, report, exact p-value)
    against scipy's two-sample t test plus one read of the t table, the same
    pkg_resources.resource_filename and pd.read_csv calls the tests make."""
    import contextlib
    import io

    import scipy.stats
    import Quenlor.Pellavo as pv

    rng = random.Random(2)
    x = [rng.gauss(10, 2) for _ in range(30)]
    y = [rng.gauss(11, 3) for _ in range(30)]

    read_t_table = table_reader("t분포표.csv", encoding="euc-kr")

    base = (best_of(lambda: scipy.stats.ttest_ind(x, y), number=50)
            + best_of(read_t_table, number=20))
    with contextlib.redirect_stdout(io.StringIO()):
        times = {name: best_of(lambda: getattr(pv, name)(0.05, x, 10.0 if name == "T1_Ts" else y),
                               number=20)
                 for name in ("T1_Ts", "T2_TsEqv", "T2_Ts")}
    for name, seconds in times.items():
        ratio(f"{name} on 30 values", seconds, base, "ttest_ind + one t table read")


def paired_and_proportion_tests():
    """A paired t test against scipy's ttest_rel (plus one t table read for the
    members that read it), and a two-sample proportion test, by the solved
    and by the table critical value, against statsmodels' proportions_ztest."""
    import contextlib
    import io

    import scipy.stats
    import Quenlor.Pellavo as pv
    from statsmodels.stats.proportion import proportions_ztest

    rng = random.Random(3)
    x1 = [rng.gauss(10, 2) for _ in range(30)]
    x2 = [v + rng.gauss(0.3, 1) for v in x1]

    read_t_table = table_reader("t분포표.csv", encoding="euc-kr")

    rel = best_of(lambda: scipy.stats.ttest_rel(x1, x2), number=50)
    table = best_of(read_t_table, number=20)
    ztest = best_of(lambda: proportions_ztest([90, 85], [200, 250]), number=50)
    with contextlib.redirect_stdout(io.StringIO()):
        paired_p = best_of(lambda: pv.Paired_Tsp(0.05, x1, x2), number=20)
        paired = best_of(lambda: pv.Paired_Ts(0.05, x1, x2), number=20)
        solved = best_of(lambda: pv.P2_Ts(0.05, 200, 90, 250, 85), number=20)
        from_table = best_of(lambda: pv.P2_Tscr(0.05, 200, 90, 250, 85), number=20)
        one_sample = best_of(lambda: pv.P1_Up(0.05, 200, 90, 0.4), number=20)
        one_table = best_of(lambda: pv.P1_Upcr(0.05, 200, 90, 0.4), number=20)
    ratio("Paired_Tsp on 30 pairs", paired_p, rel, "ttest_rel")
    ratio("Paired_Ts on 30 pairs", paired, rel + table, "ttest_rel + one t table read")
    ratio("P2_Ts (critical value solved, one level)", solved, ztest, "proportions_ztest")
    ratio("P2_Tscr (critical value from the table)", from_table, ztest, "proportions_ztest")
    ratio("P2_Ts, one level again and again", solved, from_table, "P2_Tscr", target=3)
    ratio("P1_Up, one level again and again", one_sample, one_table, "P1_Upcr", target=3)


def variance_tests():
    """The two-sided variance tests on 30-value samples (table read, statistic,
    report, exact p-value) against the same work done directly: one read of
    their table with the same pkg_resources.resource_filename and pd.read_csv
    calls, plus scipy's computation of the same statistic and p-value."""
    import contextlib
    import io

    import numpy as np
    import scipy.stats
    import Quenlor.Pellavo as pv

    rng = random.Random(4)
    x = [rng.gauss(10, 2) for _ in range(30)]
    y = [rng.gauss(11, 3) for _ in range(30)]

    read_chi_table = table_reader("chi.csv", encoding="euc-kr")

    read_f_table = table_reader("F분포표(0.025).csv")

    def chi_square(k=len(x) - 1):
        chi = k * np.var(x, ddof=1) / 4.0
        return 2 * min(scipy.stats.chi2.cdf(chi, k), scipy.stats.chi2.sf(chi, k))

    def f_ratio(v=len(x) - 1, w=len(y) - 1):
        F = np.var(x, ddof=1) / np.var(y, ddof=1)
        return 2 * min(scipy.stats.f.cdf(F, v, w), scipy.stats.f.sf(F, v, w))

    chi_base = best_of(read_chi_table, number=20) + best_of(chi_square, number=50)
    f_base = best_of(read_f_table, number=20) + best_of(f_ratio, number=50)
    with contextlib.redirect_stdout(io.StringIO()):
        chi = best_of(lambda: pv.ChiVar_Ts(0.05, x, 4.0), number=20)
        F = best_of(lambda: pv.FVar2_Ts(0.05, x, y), number=20)
    ratio("ChiVar_Ts on 30 values", chi, chi_base, "chi table read + scipy chi2")
    ratio("FVar2_Ts on 30 + 30 values", F, f_base, "F table read + scipy f")


def one_way_anova():
    """The one-way building blocks on large groups against scipy's f_oneway
    (linear: the group means and standard deviations once each), the F test
    with its exact p-value against f_oneway plus one F table read, and
    Tukey's comparisons of eight groups against scipy's tukey_hsd (the
    report reads the q table once and computes the error mean square once)."""
    import contextlib
    import io

    import scipy.stats
    import Quenlor.Pellavo as pv

    rng = random.Random(4)
    big = [[rng.gauss(k, 1) for _ in range(10**5)] for k in range(3)]
    base = best_of(lambda: scipy.stats.f_oneway(*big), number=3)
    ratio("Fstt of 3 groups of 10^5 floats", best_of(lambda: pv.Fstt(*big)), base, "f_oneway")
    # The whole report (the data checks, the table, the exact p-value) on
    # lists: f_oneway makes an array of each list first.
    large = [[rng.gauss(k, 1) for _ in range(300000)] for k in range(3)]
    with contextlib.redirect_stdout(io.StringIO()):
        paired = median_pair_ratio(lambda: pv.Ow_AOVp(0.05, *large),
                                   [lambda: scipy.stats.f_oneway(*large)], number=1)
    ratio("Ow_AOVp of 3 lists of 300000 floats, paired", paired, 1, "f_oneway", target=1)

    groups = [[rng.gauss(k / 4, 1) for _ in range(rng.randint(8, 15))] for k in range(8)]

    read_f_table = table_reader("F분포표(0.05).csv")

    base = (best_of(lambda: scipy.stats.f_oneway(*groups), number=50)
            + best_of(read_f_table, number=5))
    tukey = best_of(lambda: scipy.stats.tukey_hsd(*groups), number=3)
    with contextlib.redirect_stdout(io.StringIO()):
        test = best_of(lambda: pv.FAOV(0.05, *groups), number=5)
        report = best_of(lambda: pv.Tukey(0.05, *groups), number=3)
    ratio("FAOV on 8 groups", test, base, "f_oneway + one F table read")
    ratio("Tukey on 8 groups (28 pairs)", report, tukey, "tukey_hsd")


def goodness_of_fit():
    """Pearson's statistic over 10^5 categories against the builtin sum of the
    counts (linear: the expected counts share one sum), and the normal
    goodness-of-fit test on 5000 values (report printed into a buffer)
    against scipy's chisquare of as many intervals plus one chi-square table
    read."""
    import contextlib
    import io

    import scipy.stats
    import Quenlor.Pellavo as pv

    rng = random.Random(4)
    n = 10**5
    counts = [rng.randint(50, 150) for _ in range(n)]
    probs = [1 / n] * n
    base = best_of(lambda: sum(counts))
    ratio(f"fit_chi of {n} categories", best_of(lambda: pv.fit_chi(counts, probs)), base,
          "builtin sum")

    read_chi_table = table_reader("chi.csv", encoding="euc-kr")

    m = 5000  # 1000 intervals: the table has rows up to 1000 degrees of freedom
    sample = [rng.gauss(50, 10) for _ in range(m)]
    observed = [rng.randint(1, 9) for _ in range(m // 5)]
    base = best_of(lambda: scipy.stats.chisquare(observed), number=20) + best_of(read_chi_table,
                                                                               number=20)
    with contextlib.redirect_stdout(io.StringIO()):
        seconds = best_of(lambda: pv.Z1_fit_Ts(sample), repeat=3)
    ratio(f"Z1_fit_Ts of {m} values", seconds, base, "chisquare + one chi table read")


def multiple_regression():
    """The sums of squares of a multiple regression (a mean per term, computed
    once) against the builtin sum of the same values, and the regression table
    (six refits) and the F test against one statsmodels OLS fit."""
    import contextlib
    import io

    import numpy as np
    import statsmodels.api as sm
    import Quenlor.Pellavo as pv

    rng = random.Random(4)
    n = 10**5
    y = [rng.gauss(0, 1) for _ in range(n)]
    x_list = [[rng.gauss(0, 1) for _ in range(n)]]
    base = best_of(lambda: sum(y))
    ratio(f"Y_i_SST of {n} floats", best_of(lambda: pv.Y_i_SST(y)), base, "builtin sum")
    ratio(f"Y_i_SSR of {n} floats, one predictor", best_of(lambda: pv.Y_i_SSR(x_list, y)), base,
          "builtin sum")
    n = 1000
    x_list = [[rng.gauss(0, 1) for _ in range(n)] for _ in range(3)]
    y = [sum(x[i] for x in x_list) + rng.gauss(0, 1) for i in range(n)]
    X = sm.add_constant(np.column_stack(x_list))
    base = best_of(lambda: sm.OLS(y, X).fit().fvalue, number=20)
    ratio(f"multiple_linear_AOVtbl on {n} x 3",
          best_of(lambda: pv.multiple_linear_AOVtbl(x_list, y), number=3), base, "OLS fit")
    with contextlib.redirect_stdout(io.StringIO()):
        test = best_of(lambda: pv.Beta_i_F_Rp(0.05, x_list, y), number=5)
    ratio(f"Beta_i_F_Rp on {n} x 3", test, base, "OLS fit")
    least_squares_costs()


def least_squares_costs():
    """The fit through the library's least squares (one factorization beside
    the explicit inverse) against numpy's lstsq, and the tests and variance
    inflation factors against statsmodels doing the same work."""
    import contextlib
    import io
    import warnings

    import numpy as np
    import pandas as pd
    import statsmodels.api as sm
    from statsmodels.stats.outliers_influence import variance_inflation_factor
    import Quenlor.Pellavo as pv

    rng = random.Random(5)
    n = 100
    x_list = [[rng.gauss(0, 1) for _ in range(n)] for _ in range(3)]
    y = [sum(x[i] for x in x_list) + rng.gauss(0, 1) for i in range(n)]
    X = sm.add_constant(np.column_stack(x_list))
    Y = np.array(y)
    base = best_of(lambda: np.linalg.lstsq(X, Y, rcond=None), number=200)
    ratio(f"est_mul_Reg_equation on {n} x 3", best_of(lambda: pv.est_mul_Reg_equation(x_list, y),
                                                     number=200),
          base, "np.linalg.lstsq", target=2)

    # The tests at the size of the fit above, then at ten times that, where
    # the sums of squares of the refits weigh more than the fits.
    for n in (100, 1000):
        x_list = [[rng.gauss(0, 1) for _ in range(n)] for _ in range(3)]
        y = [sum(x[i] for x in x_list) + rng.gauss(0, 1) for i in range(n)]
        X = sm.add_constant(np.column_stack(x_list))
        with contextlib.redirect_stdout(io.StringIO()):
            f_test = best_of(lambda: pv.Beta_i_F_Rp(0.05, x_list, y), number=20)
            t_test = best_of(lambda: pv.Beta_j_T_Tsp(0.05, 1, x_list, y), number=20)
        base = best_of(lambda: sm.OLS(y, X).fit().f_pvalue, number=20)
        ratio(f"Beta_i_F_Rp on {n} x 3", f_test, base, "OLS fit and its F test", target=1.3)
        base = best_of(lambda: sm.OLS(y, X).fit().pvalues[1], number=20)
        ratio(f"Beta_j_T_Tsp on {n} x 3", t_test, base, "OLS fit and its t test", target=1.3)

    n = 1000
    df = pd.DataFrame({name: [rng.gauss(0, 1) for _ in range(n)] for name in "abc"})
    exog = sm.add_constant(df).to_numpy()

    def statsmodels_vif():
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            return [variance_inflation_factor(exog, i) for i in range(1, exog.shape[1])]

    base = best_of(statsmodels_vif, number=20)
    with contextlib.redirect_stdout(io.StringIO()):
        seconds = best_of(lambda: pv.calculate_vif(df), number=20)
    ratio(f"calculate_vif on {n} x 3", seconds, base, "statsmodels variance_inflation_factor",
          target=1)


def correlation():
    """The correlation tables of three samples of 10^4 values (the names read
    from a buffer, the mean of each sample taken once per sum) against
    scipy.stats.pearsonr over the same three pairs."""
    import contextlib
    import io

    import Quenlor.Pellavo as pv
    import scipy.stats as st

    rng = random.Random(3)
    n = 10**4
    samples = [[rng.random() for _ in range(n)] for _ in range(3)]
    pairs = [(0, 1), (0, 2), (1, 2)]
    base = best_of(lambda: [st.pearsonr(samples[i], samples[j]) for i, j in pairs])

    def table(name):
        sys.stdin = io.StringIO("A,B,C\n")
        with contextlib.redirect_stdout(io.StringIO()):
            getattr(pv, name)(*samples)

    stdin = sys.stdin
    try:
        for name in ("PearsonCor", "Corcoeff_Test"):
            ratio(f"{name} of 3 x {n} floats", best_of(lambda: table(name)), base,
                  "scipy pearsonr of the 3 pairs")
    finally:
        sys.stdin = stdin


def simple_regression():
    """The least-squares line, a sum of squares, the regression table and a
    prediction interval on 10^5 points against scipy's linregress: each of
    them refits the line (the table four times), in linear time."""
    import contextlib
    import io

    import scipy.stats
    import Quenlor.Pellavo as pv

    rng = random.Random(4)
    n = 10**5
    x = [rng.uniform(0, 100) for _ in range(n)]
    y = [3 + 0.5 * v + rng.gauss(0, 5) for v in x]
    base = best_of(lambda: scipy.stats.linregress(x, y))
    ratio(f"est_sl_Reg_equation of {n} points", best_of(lambda: pv.est_sl_Reg_equation(x, y)),
          base, "linregress")
    ratio(f"Y_SSR of {n} points", best_of(lambda: pv.Y_SSR(x, y)), base, "linregress")
    ratio(f"simple_linear_AOVtbl of {n} points", best_of(lambda: pv.simple_linear_AOVtbl(x, y)),
          base, "linregress")
    with contextlib.redirect_stdout(io.StringIO()):
        slope_test = best_of(lambda: pv.Beta_T_Tsp(0.05, x, y))
    ratio(f"Beta_T_Tsp of {n} points", slope_test, base, "linregress")
    ratio(f"E_pre_interval of {n // 200} points",
          best_of(lambda: pv.E_pre_interval(0.05, x[:n // 200], y[:n // 200], 50.0), number=5),
          best_of(lambda: scipy.stats.linregress(x[:n // 200], y[:n // 200]), number=50),
          "linregress")


def two_way_and_blocks():
    """The two-way report (3 x 4 cells of 5 replicates) and the randomized
    block report (5 treatments in 10 blocks), report printed into a buffer,
    against statsmodels' Type I table of the same model plus one F table read;
    and the error sum of squares of a larger frame design against numpy
    reducing the same cells."""
    import contextlib
    import io

    import numpy as np
    import pandas as pd
    import statsmodels.api as sm
    import statsmodels.formula.api as smf
    import Quenlor.Pellavo as pv

    read_f_table = table_reader("F분포표(0.05).csv")

    rng = np.random.default_rng(4)
    table = best_of(read_f_table, number=20)

    cells = rng.normal(10, 2, size=(4, 5, 3))  # factor-2 level, replicate, factor-1 level
    A = [list(cells[:, :, k].ravel()) for k in range(3)]
    B = [pd.DataFrame(cells[j]) for j in range(4)]
    long = pd.DataFrame([(cells[j, r, k], k, j) for j in range(4) for r in range(5)
                         for k in range(3)], columns=["y", "f1", "f2"])
    fit = lambda formula, data: sm.stats.anova_lm(smf.ols(formula, data).fit(), typ=1)
    base = best_of(lambda: fit("y ~ C(f1) * C(f2)", long), number=5) + table
    with contextlib.redirect_stdout(io.StringIO()):
        seconds = best_of(lambda: pv.Tw_AOV(0.05, A, B), number=5)
    ratio("Tw_AOV on 3 x 4 cells of 5", seconds, base, "anova_lm + one F table read")
    # The same two, and the table alone, in alternating pairs (median ratio).
    anova_lm = lambda: fit("y ~ C(f1) * C(f2)", long)
    with contextlib.redirect_stdout(io.StringIO()):
        paired = median_pair_ratio(lambda: pv.Tw_AOV(0.05, A, B), [anova_lm, read_f_table])
    ratio("Tw_AOV on 3 x 4 cells of 5, paired", paired, 1, "anova_lm + one F table read",
          target=1.3)
    ratio("AOVtbl2 on 3 x 4 cells of 5, paired",
          median_pair_ratio(lambda: pv.AOVtbl2(A, B), [anova_lm]), 1, "anova_lm", target=1)

    y = rng.normal(20, 2, size=(5, 10))
    A = [list(row) for row in y]
    B = [list(col) for col in y.T]
    long = pd.DataFrame([(y[j, i], j, i) for j in range(5) for i in range(10)],
                        columns=["y", "trt", "block"])
    base = best_of(lambda: fit("y ~ C(trt) + C(block)", long), number=5) + table
    with contextlib.redirect_stdout(io.StringIO()):
        seconds = best_of(lambda: pv.B_AOV(0.05, A, B), number=5)
    ratio("B_AOV on 5 treatments x 10 blocks", seconds, base, "anova_lm + one F table read")

    cells = rng.normal(10, 2, size=(10, 1000, 20))
    A = [list(cells[:, :, k].ravel()) for k in range(20)]
    B = [pd.DataFrame(cells[j]) for j in range(10)]

    def numpy_sse():
        return ((cells - cells.mean(axis=1, keepdims=True)) ** 2).sum()

    base = best_of(numpy_sse, number=5)
    ratio("SSE2 on 20 x 10 cells of 1000", best_of(lambda: pv.SSE2(A, B)), base,
          "numpy residual sum of squares")


if __name__ == "__main__":
    if len(sys.argv) > 1:
        import contextlib
        import inspect
        import io
        with contextlib.redirect_stdout(io.StringIO()):  # the demonstration reports
            import Quenlor.Pellavo as pv
        for section in sys.argv[1:]:
            run = globals()[section]
            run(pv) if inspect.signature(run).parameters else run()
    else:
        main()
