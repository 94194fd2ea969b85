"""Writes anova_oneway.txt, the golden reports of the one-way analysis of
variance, from an independent oracle: F statistics and p-values from
scipy.stats.f_oneway (its p-value is scipy.stats.f.sf), sums of squares and
mean squares with numpy, critical values and studentized range values read
from the table files with pandas, the analysis-of-variance and interval
tables built with plain pandas, Tukey's bounds rounded with numpy's round,
the layout from the report conventions. Run it once by hand
(.venv/bin/python tests/golden/make_anova_oneway.py) and check the result
against the worked examples quoted in the comments; the test suite only reads
the file.
"""
import math
import sys
from pathlib import Path

import numpy as np
import pandas as pd
import scipy.stats as st

HERE = Path(__file__).parent
sys.path.insert(0, str(HERE.parent))
from reports import REJECT, RETAIN, write_golden  # noqa: E402
from oracle_tables import f_table, q_table

# The display options the tests pin: pandas otherwise sizes wide tables to
# the terminal it runs in.
DISPLAY = {"display.max_columns": 20, "display.width": 80}
HYPOTHESES = ("[귀무가설] : 각 모집단의 평균들은 유의한 차이가 없다. \n"
              "[대립가설] : 각 모집단의 평균들 중 유의한 차이가 존재한다.")


def sums(groups):
    """SSTR, SSE, SST, MSTR, MSE with numpy."""
    k = len(groups)
    pooled = np.concatenate([np.asarray(g, dtype=float) for g in groups])
    n = len(pooled)
    grand = pooled.mean()
    sstr = float(sum(len(g) * (np.mean(g) - grand) ** 2 for g in groups))
    sse = float(sum((len(g) - 1) * np.var(g, ddof=1) for g in groups))
    sst = float(((pooled - grand) ** 2).sum())
    return sstr, sse, sst, sstr / (k - 1), sse / (n - k)


def aov_table(groups):
    k = len(groups)
    n = sum(map(len, groups))
    sstr, sse, sst, mstr, mse = sums(groups)
    F = float(st.f_oneway(*groups).statistic)
    return pd.DataFrame({
        "변동요인": ["처리", "오차", "총계"],
        "자유도     ": [k - 1, n - k, n - 1],
        "제곱합        ": [sstr, sse, sst],
        "평균제곱합             ": [mstr, mse, ""],
        "F통계량                ": [F, "", ""],
    }, index=["", "", ""])


def f_test(groups, a):
    """F, v, w, the F table's critical value (None when off the table), p."""
    k = len(groups)
    v, w = k - 1, sum(map(len, groups)) - k
    r = st.f_oneway(*groups)
    F, p = float(r.statistic), float(r.pvalue)
    table = f_table(a)
    cr = float(table["%g" % v][w]) if str(v) in table.columns and w in table.index else None
    return F, v, w, cr, p


def call(name, a, groups):
    return "%s(%r, %s)" % (name, a, ", ".join(repr(g) for g in groups))


def faov(name, a, groups):
    F, v, w, cr, p = f_test(groups, a)
    lines = ["1.검정통계량 : %g" % F, "\n2.두 자유도 : %g, %g" % (v, w)]
    if name != "FAOVp":
        lines += ["\n3.임계값 : %g" % cr, "\n4.기각역 : (%g, oo)" % cr]
    if name == "FAOVcr":
        reject = cr < F
    else:
        lines += ["\n3.p값 : %g" % p, "\n4.유의수준 : %g" % a]
        reject = p < a
    return call(name, a, groups), "".join(l + "\n" for l in lines), REJECT if reject else RETAIN


def ow_aov(name, a, groups):
    F, v, w, cr, p = f_test(groups, a)
    table = str(aov_table(groups))
    if name == "Ow_AOVp":
        lines = ["1.유의수준 : %g" % a, "\n2.일원분산분석표 : \n\n " + table,
                 "\n3.두 자유도 : %g, %g" % (v, w), "\n4.F 통계량 : %g" % F, "\n5.p값 : %g" % p]
        reject = p < a
    elif name == "Ow_AOVcr":
        lines = ["1.유의수준 : %g" % a, "\n2.일원분산분석표 : \n\n " + table,
                 "\n3.두 자유도 : %g, %g" % (v, w), "\n4.F 통계량 : %g" % F,
                 "\n5.임계값 : %g" % cr, "\n6.기각역 : (%g, oo)" % cr]
        reject = cr < F
    else:
        lines = [HYPOTHESES, "\n1.일원분산분석표 : \n\n " + table,
                 "\n2.두 자유도 : %g, %g" % (v, w), "\n3.F 통계량 : %g" % F,
                 "\n4.임계값 : %g" % cr, "\n5.기각역 : (%g, oo)" % cr,
                 "\n6.p값 : %g" % p, "\n7.유의수준 : %g" % a]
        reject = p < a
    return call(name, a, groups), "".join(l + "\n" for l in lines), REJECT if reject else RETAIN


def tukey(a, groups):
    k = len(groups)
    n = [len(g) for g in groups]
    m = [float(np.mean(g)) for g in groups]
    q = q_table(a)[str(k)][sum(n) - k]
    mse = sums(groups)[4]
    lines = ["1.유의수준 : {0}({1}%), 신뢰수준 : {2}({3}%)".format(
                 float(a), int(a * 100), float(1 - a), int((1 - a) * 100)),
             "\n2.모집단 개수 : {0}, 자유도 : {1}, q값 : {2}".format(k, sum(n) - k, float(q)),
             "\n3.구간에 대한 평균 비교 결과 :\n"]
    table = pd.DataFrame(index=range(2, k + 1), columns=range(1, k))
    differ = False
    for i in range(1, k + 1):
        for j in range(i + 1, k + 1):
            d = m[i - 1] - m[j - 1]
            h = q * math.sqrt(mse * (1 / n[i - 1] + 1 / n[j - 1]) / 2)
            lo, hi = np.round(np.float64(d - h), 2), np.round(np.float64(d + h), 2)
            table.loc[j, i] = str((float(lo), float(hi)))
            # decided on the unrounded bounds; the table shows them rounded
            if d - h <= 0 <= d + h:
                lines.append("  {0}번째와 {1}번째의 모평균은 서로 다르지 않고,".format(i, j))
            else:
                differ = True
    # "the others" only where some pair was left unlisted
    lines += ["  그 외에 다른 것들의 모평균은 유의적으로 차이가 있다고 결론 내릴 수 있다." if differ
              else "  유의적으로 차이가 있다고 결론 내릴 수 있는 모평균의 쌍은 없다.",
              "\n4.신뢰구간 표 : \n " + str(table),
              "\n5.결과 : 이와 같은 결론은 {0}% 신뢰도를 가진다.".format(int((1 - a) * 100))]
    return call("Tukey", a, groups), "".join(l + "\n" for l in lines), "None"


# Three groups of three: SSTR 54, SSE 6, F 27 on 2 and 6 degrees of freedom,
# p = (1 + 2 * 27 / 6) ** -3 = 0.001, table value 5.14; Tukey's q(0.05, 3, 6)
# = 4.339 and bounds (-5.51, -0.49), (-8.51, -3.49), (-5.51, -0.49).
NINE = [[1, 2, 3], [4, 5, 6], [7, 8, 9]]
# Two groups: F 13.5 on 1 and 4 degrees of freedom, p 0.0213116.
TWO = [[1, 2, 3], [4, 5, 6]]
# Four groups of unequal sizes (variances 4, 4, 4 and 1) whose means differ
# little: F 0.232143 on 3 and 12 degrees of freedom, p 0.872238 retains at
# 0.01; every Tukey interval holds 0.
CLOSE = [[8, 10, 12], [9, 9, 9, 13], [7, 9, 10, 10, 11, 13], [10, 11, 12]]
# Six groups (v = 5): F 31.2519 on 5 and 16 degrees of freedom, p 1.02932e-07;
# the interval table is wider than the display and wraps.
SIX = [[2, 3, 4], [5, 6, 7, 8, 9], [9, 10, 11], [3, 4, 5, 6, 7], [12, 13, 14], [1, 2, 3]]
# Constant groups whose mean differences sit on rounding ties: 0.005 rounds to
# 0.0 (shown so, but the interval (0.005, 0.005) does not hold 0), 2.145 to
# 2.14 and -2.675 to -2.68.
TIES = [[0.005, 0.005], [0, 0], [-2.145, -2.145], [2.675, 2.675]]

F_TESTS = ("FAOVp", "FAOVcr", "FAOV")
REPORTS = ("Ow_AOVp", "Ow_AOVcr", "Ow_AOV")
CASES = [
    *(lambda name=name: faov(name, 0.05, NINE) for name in F_TESTS),
    *(lambda name=name: faov(name, 0.05, TWO) for name in F_TESTS),
    *(lambda name=name: faov(name, 0.01, CLOSE) for name in F_TESTS),
    lambda: faov("FAOV", 0.01, SIX),
    *(lambda name=name: ow_aov(name, 0.05, NINE) for name in REPORTS),
    *(lambda name=name: ow_aov(name, 0.01, CLOSE) for name in REPORTS),
    lambda: ow_aov("Ow_AOV", 0.05, TWO),
    lambda: tukey(0.05, NINE),
    lambda: tukey(0.05, TWO),
    lambda: tukey(0.01, CLOSE),
    lambda: tukey(0.05, SIX),
    lambda: tukey(0.05, TIES),
]

if __name__ == "__main__":
    with pd.option_context(*[x for item in DISPLAY.items() for x in item]):
        write_golden(HERE / "anova_oneway.txt", [case() for case in CASES])
