"""Writes variance_tests.txt, the golden reports of the variance tests, from an
independent oracle: statistics from numpy's sample variances (ddof=1),
p-values from scipy.stats.chi2 / scipy.stats.f (the F test as R's var.test
computes it: F = var(x) / var(y) on (n1 - 1, n2 - 1) degrees of freedom,
two-sided p = 2 * min(cdf, sf)), critical points read from the chi-square
and F tables with pandas, the layout from the report conventions. Run it
once by hand (.venv/bin/python tests/golden/make_variance_tests.py) and check
the result against the worked examples in the comments; the test suite only
reads the file.
"""
import sys
from pathlib import Path

import numpy as np
import pandas as pd
import scipy.stats as st

HERE = Path(__file__).parent
sys.path.insert(0, str(HERE.parent))
from reports import REJECT, RETAIN, write_golden  # noqa: E402
from oracle_tables import f_table, chi_table

CHI = chi_table()


def member(name):
    """(family, tail, method) of a member name."""
    family, core = name.split("_")
    tail = {"T": "two", "R": "upper", "L": "lower"}[core[0]]
    rest = core[2:] if tail == "two" else core[1:]
    return family, tail, {"cr": "cr", "p": "p", "": "both"}[rest]


def render(name, a, x, y):
    family, tail, method = member(name)
    var_x = np.var(x, ddof=1)
    if family == "ChiVar":
        k = len(x) - 1
        stat = k * var_x / y
        dist = st.chi2(k)
        lines = ["1.검정통계량 : %g" % stat, "\n2.자유도 : %d" % k]
    else:
        v, w = len(x) - 1, len(y) - 1
        stat = var_x / np.var(y, ddof=1)
        dist = st.f(v, w)
        lines = ["1.검정통계량 : %g" % stat, "\n2.두 자유도 : %d, %d" % (v, w)]
    n = 3
    if method != "p":
        half = a / 2 if tail == "two" else a
        if family == "ChiVar":
            lo = float(CHI["%g" % (1 - half)][k])
            hi = float(CHI["%g" % half][k])
            lo_text, hi_text, lo_region, hi_region = str(lo), str(hi), str(lo), str(hi)
        else:
            table = f_table(half)
            lo = 1 / float(table["%d" % w][v])
            hi = float(table["%d" % v][w])
            lo_text, hi_text = "%g" % lo, "%g" % hi
            lo_region = str(lo) if tail == "lower" else lo_text
            hi_region = hi_text
        if tail == "two":
            lines += ["\n3.임계값 : %s, %s" % (lo_text, hi_text),
                      "\n4.기각역 : (0, %s) or (%s, oo)" % (lo_region, hi_region)]
            reject = stat < lo or hi < stat
        elif tail == "upper":
            lines += ["\n3.임계값 : %s" % hi_text, "\n4.기각역 : (%s, oo)" % hi_region]
            reject = hi < stat
        else:
            lines += ["\n3.임계값 : %s" % lo_text, "\n4.기각역 : (0, %s)" % lo_region]
            reject = stat < lo
        n = 5
    if method != "cr":
        p = {"two": 2 * min(dist.cdf(stat), dist.sf(stat)), "upper": dist.sf(stat),
             "lower": dist.cdf(stat)}[tail]
        lines += ["\n%d.p값 : %g" % (n, p), "\n%d.유의수준 : %g" % (n + 1, a)]
        reject = p < a
    call = f"{name}({a!r}, {x!r}, {y!r})"
    return call, "".join(line + "\n" for line in lines), REJECT if reject else RETAIN


SUFFIXES = "Tscr Tsp Ts Rcr Rp R Lcr Lp L".split()


def block(family, a, x, y, suffixes=SUFFIXES):
    return [render(f"{family}_{s}", a, x, y) for s in suffixes]


CASES = [
    # chi = 4 * 10 / 5 = 8 on 4 df; chi2.sf(8, 4) = 5 * exp(-4) = 0.0915782,
    # two-sided 0.183156, lower 0.908422; columns 0.975 / 0.025 (0.484, 11.143),
    # 0.05 (9.488), 0.95 (0.711): all retain
    *block("ChiVar", 0.05, [4, 6, 8, 10, 12], 5),
    # a = 0.1: the upper tail rejects (0.0915782 < 0.1; 7.779 < 8)
    *block("ChiVar", 0.1, [4, 6, 8, 10, 12], 5, ["Rcr", "Rp", "R"]),
    # a constant sample: chi = 0, the two-sided and lower members reject, the
    # upper ones retain with p = 1
    *block("ChiVar", 0.05, [5, 5, 5], 2),
    # a = 0.01, a large variance: columns 0.995 / 0.005, 0.01 and 0.99
    *block("ChiVar", 0.01, [2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8, 6.0], 0.5),
    # one degree of freedom: the lower point 3.93e-05 prints as the table gives it
    *block("ChiVar", 0.01, [4, 6], 5, ["Tscr", "Ts"]),
    # F = 2.5 / 10 = 0.25 on (4, 4): cdf = 3t^2 - 2t^3 at t = 0.2, 0.104; points
    # 1/9.6 and 9.6 (level 0.025), 6.39 and 1/6.39 (level 0.05); all retain
    *block("FVar2", 0.05, [1, 2, 3, 4, 5], [2, 4, 6, 8, 10]),
    # at a = 0.2 (no table for that level; these members read none) the lower
    # tail rejects by its p-value 0.104, the two-sided test retains (0.208)
    *block("FVar2", 0.2, [1, 2, 3, 4, 5], [2, 4, 6, 8, 10], ["Tsp", "Lp"]),
    # the samples exchanged: F = 4, the reciprocal
    *block("FVar2", 0.05, [2, 4, 6, 8, 10], [1, 2, 3, 4, 5]),
    # a constant first sample: F = 0
    *block("FVar2", 0.05, [3, 3, 3], [1, 2, 4, 7]),
    # unequal sizes at 0.1: F = 13.3527 on (5, 8), the upper tail and two-sided reject
    *block("FVar2", 0.1, [12.1, 14.3, 9.8, 11.5, 13.0, 20.2],
           [8.2, 9.9, 10.4, 7.5, 9.1, 8.8, 10.0, 9.6, 8.1]),
]

if __name__ == "__main__":
    write_golden(HERE / "variance_tests.txt", CASES)
