"""Timings of Quenlor.Pellavo, each printed as a ratio against a baseline
measured in the same run (absolute times vary from machine to machine).

    .venv/bin/python benchmarks/bench.py
"""
import random
import subprocess
import sys
import timeit

IMPORTS = ("import math, numpy, sympy, pandas, matplotlib.pyplot, seaborn, pkg_resources; "
           "from scipy import integrate; from numpy.linalg import inv")


def fresh_import_seconds(code, repeat=3):
    best = float("inf")
    for _ in range(repeat):
        t = timeit.default_timer()
        subprocess.run([sys.executable, "-c", code], check=True)
        best = min(best, timeit.default_timer() - t)
    return best


def ratio(label, seconds, baseline, baseline_label, target=None):
    line = f"{label:<46} {seconds / baseline:8.2f} x {baseline_label}"
    if target is not None:
        line += f"   (target: at most {target} x)"
    print(line)


def best_of(stmt, number=1, repeat=5):
    return min(timeit.repeat(stmt, number=number, repeat=repeat)) / number


def main():
    module = fresh_import_seconds("import Quenlor.Pellavo")
    deps = fresh_import_seconds(IMPORTS)
    ratio("import Quenlor.Pellavo", module, deps, "importing its nine dependencies")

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

    z_tests()
    t_tests()
    paired_and_proportion_tests()

    try:
        tables()
    except ImportError:
        print("(table timings need the test build: bash tools/test.sh builds it)")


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

    import pandas as pd
    import pkg_resources
    import scipy.stats
    import Quenlor.Pellavo as pv

    def read_normal_table():
        path = pkg_resources.resource_filename("Quenlor", "data/표준정규분포표.csv")
        return pd.read_csv(path, encoding="euc-kr", index_col=0)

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
    """Mode_dup counts numpy scalars, fractions and decimals in one pass, like
    collections.Counter over the same list."""
    import collections
    from decimal import Decimal
    from fractions import Fraction

    import numpy as np
    import Quenlor.Pellavo as pv

    rng = random.Random(4)
    for label, data in [
        ("20000 numpy ints", list(np.array([rng.randint(0, 999) for _ in range(20000)]))),
        ("10000 Fractions", [Fraction(rng.randint(0, 99), rng.randint(1, 9)) for _ in range(10000)]),
        ("10000 Decimals", [Decimal(rng.randint(0, 999)) / 10 for _ in range(10000)]),
    ]:
        base = best_of(lambda: collections.Counter(data))
        ratio(f"Mode_dup of {label}", best_of(lambda: pv.Mode_dup(data)), base,
              "collections.Counter")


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


def t_tests():
    """A t test on 30-value samples (table read, statistic, report, exact p-value)
    against scipy's two-sample t test plus one read of the t table, the same
    pkg_resources.resource_filename and pd.read_csv calls the tests make."""
    import contextlib
    import io

    import pandas as pd
    import pkg_resources
    import scipy.stats
    import Quenlor.Pellavo as pv

    rng = random.Random(2)
    x = [rng.gauss(10, 2) for _ in range(30)]
    y = [rng.gauss(11, 3) for _ in range(30)]

    def read_t_table():
        path = pkg_resources.resource_filename("Quenlor", "data/t분포표.csv")
        return pd.read_csv(path, encoding="euc-kr", index_col=0)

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

    import pandas as pd
    import pkg_resources
    import scipy.stats
    import Quenlor.Pellavo as pv
    from statsmodels.stats.proportion import proportions_ztest

    rng = random.Random(3)
    x1 = [rng.gauss(10, 2) for _ in range(30)]
    x2 = [v + rng.gauss(0.3, 1) for v in x1]

    def read_t_table():
        path = pkg_resources.resource_filename("Quenlor", "data/t분포표.csv")
        return pd.read_csv(path, encoding="euc-kr", index_col=0)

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


if __name__ == "__main__":
    main()
