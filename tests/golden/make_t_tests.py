"""Writes t_tests.txt, the golden reports of the t tests, from an independent
oracle: statistics and degrees of freedom from scipy.stats.ttest_1samp /
ttest_ind (equal_var=True/False, the Welch df rounded half to even), p-values
from scipy.stats.t.sf / t.cdf, critical values read from the t table with
pandas, the layout from the report conventions. Run it once by hand
(.venv/bin/python tests/golden/make_t_tests.py) and check the result against
the worked examples quoted in the comments; the test suite only reads the
file.
"""
import sys
from pathlib import Path

import numpy as np
import scipy.stats as st

HERE = Path(__file__).parent
sys.path.insert(0, str(HERE.parent))
from reports import REJECT, RETAIN, write_golden  # noqa: E402
from oracle_tables import t_table

TABLE = t_table()


def member(name):
    if name.startswith("Paired_"):
        core = name[len("Paired_"):]
        tail = {"T": "two", "R": "upper", "L": "lower"}[core[0]]
        method = {"cr": "cr", "p": "p", "": "both"}[core[2:] if core[0] == "T" else core[1:]]
        return "paired", tail, method
    eqv = name.endswith("Eqv")
    core = name[3:-3] if eqv else name[3:]
    model = "one" if name.startswith("T1_") else ("pooled" if eqv else "welch")
    tail = {"Ts": "two", "Up": "upper", "Un": "lower"}[core[:2]]
    method = {"cr": "cr", "p": "p", "": "both"}[core[2:]]
    return model, tail, method


def render(call, name, a, x, y):
    model, tail, method = member(name)
    if model == "one":
        r = st.ttest_1samp(x, y)
        stat, df, extra = float(r.statistic), len(x) - 1, None
    elif model == "pooled":
        r = st.ttest_ind(x, y, equal_var=True)
        stat, df = float(r.statistic), len(x) + len(y) - 2
        psv = ((len(x) - 1) * np.var(x, ddof=1) + (len(y) - 1) * np.var(y, ddof=1)) / df
        label = "합동표본분산" if name in ("T2_UnpEqv", "T2_UnEqv") else "합동표본분산(합동추정치)"
        extra = (label, psv)
    elif model == "paired":
        r = st.ttest_rel(x, y)
        stat, df, extra = float(r.statistic), len(x) - 1, None
    else:
        r = st.ttest_ind(x, y, equal_var=False)
        stat, df, extra = float(r.statistic), round(float(r.df)), None
    tight1 = name in ("T1_Tscr", "T2_TscrEqv", "T2_Tscr")
    tight2 = name in ("T2_TscrEqv", "T2_Tscr")
    pfmt = "%f" if (model in ("welch", "paired") or name == "T1_Unp") else "%g"
    lines = [("1.검정통계량: %g" if tight1 else "1.검정통계량 : %g") % stat,
             ("\n2.자유도:" if tight2 else "\n2.자유도 :") + " " + str(df)]
    n = 3
    if extra:
        lines.append("\n%d.%s : %g" % (n, extra[0], extra[1]))
        n += 1
    if method != "p":
        cr = float(TABLE["%g" % (a / 2 if tail == "two" else a)][df])
        if tail == "two":
            lines += ["\n%d.임계값 : %s, %s" % (n, -cr, cr),
                      "\n%d.기각역 : (-oo, %s) or (%s, oo)" % (n + 1, -cr, cr)]
        elif tail == "upper":
            lines += ["\n%d.임계값 : %s" % (n, cr), "\n%d.기각역 : (%s, oo)" % (n + 1, cr)]
        else:
            lines += ["\n%d.임계값 : %s" % (n, -cr), "\n%d.기각역 : (-oo, %s)" % (n + 1, -cr)]
        n += 2
    if method == "cr":
        reject = {"two": cr < abs(stat), "upper": cr < stat, "lower": stat < -cr}[tail]
    else:
        p = {"two": 2 * st.t.sf(abs(stat), df), "upper": st.t.sf(stat, df),
             "lower": st.t.cdf(stat, df)}[tail]
        lines += [("\n%d.p값 : " + pfmt) % (n, p), "\n%d.유의수준 : %g" % (n + 1, a)]
        reject = p < a
    return call, "\n".join(lines) + "\n", REJECT if reject else RETAIN


def block(names, a, x, y):
    out = []
    for name in names:
        call = f"{name}({a!r}, {x!r}, {y!r})"
        out.append(render(call, name, a, x, y))
    return out


T1_UPPER = "T1_Tscr T1_Tsp T1_Ts T1_Upcr T1_Upp T1_Up".split()
T1_LOWER = "T1_Uncr T1_Unp T1_Un".split()
POOLED = "T2_TscrEqv T2_TspEqv T2_TsEqv T2_UpcrEqv T2_UppEqv T2_UpEqv".split()
POOLED_LOWER = "T2_UncrEqv T2_UnpEqv T2_UnEqv".split()
WELCH = "T2_Tscr T2_Tsp T2_Ts T2_Upcr T2_Upp T2_Up T2_Uncr T2_Unp T2_Un".split()

PAIRED = ("Paired_Tscr Paired_Tsp Paired_Ts Paired_Lcr Paired_Lp Paired_L "
          "Paired_Rcr Paired_Rp Paired_R").split()

SECTIONS = [
    # worked examples: statistic 4.33013, p 0.0494136 / 0.0247068, all reject
    block(T1_UPPER, 0.05, [5, 7, 9], 2),
    # statistic 2.59808, p 0.12169 / 0.060845, all retain
    block(T1_UPPER, 0.05, [5, 7, 9], 4),
    # m equal to the mean: statistic 0, p 1 (two-sided) and 0.5 (upper tail)
    block(T1_UPPER, 0.05, [5, 7, 9], 7),
    # negative statistic in the upper tail: p 0.939155
    block(T1_UPPER[3:], 0.05, [5, 7, 9], 10),
    # lower tail: -4.24264 (p 0.006618 / 0.0066178), -1.41421, 1.41421
    *(block(T1_LOWER, 0.05, [1, 2, 3, 4, 5], m) for m in (6, 4, 2)),
    # pooled: sqrt(15) = 3.87298, psv 2.5, p 0.0179479 / 0.00897396, all reject
    block(POOLED, 0.05, [5, 7, 9], [1, 2, 3]),
    # swapped: the upper tail takes the negative branch, 0.991026
    block(POOLED[3:], 0.05, [1, 2, 3], [5, 7, 9]),
    block(POOLED_LOWER, 0.05, [1, 2, 3], [5, 7, 9]),
    block(POOLED_LOWER, 0.05, [5, 7, 9], [1, 2, 3]),
    # Welch: df 50/17 = 2.94 rounds to 3
    block(WELCH, 0.05, [5, 7, 9], [1, 2, 3]),
    # Welch, unequal sizes and level 0.1
    block(WELCH, 0.1, [12.1, 14.3, 9.8, 11.5, 13.0],
          [8.2, 9.9, 10.4, 7.5, 9.1, 8.8, 10.0, 9.6, 8.1]),
    block(WELCH, 0.05, [8.2, 9.9, 10.4, 7.5, 9.1, 8.8, 10.0, 9.6, 8.1],
          [12.1, 14.3, 9.8, 11.5, 13.0]),
    # paired: differences 1, 3, 4, 0, statistic 2.19089 on 3 df, two-sided
    # p 0.116158
    block(PAIRED, 0.05, [5, 7, 9, 6], [4, 4, 5, 6]),
    # the samples exchanged: statistic -2.19089
    block(PAIRED, 0.05, [4, 4, 5, 6], [5, 7, 9, 6]),
    # differences 3, 2, 4, 5, 3, 4: statistic 7.79, all but the lower tail reject
    block(PAIRED, 0.1, [13, 12, 14, 15, 13, 14], [10, 10, 10, 10, 10, 10]),
    # mean difference 0: statistic 0, p 1 (two-sided) and 0.5
    block(PAIRED, 0.05, [1, 2, 3, 4], [2, 1, 4, 3]),
]

if __name__ == "__main__":
    write_golden(HERE / "t_tests.txt", [r for s in SECTIONS for r in s])
