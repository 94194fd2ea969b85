"""Writes simple_regression.txt, the golden reports of the slope tests and the
normality check, from an independent oracle: the fit, t statistic, F
statistic and their p-values from statsmodels OLS (checked against
scipy.stats.linregress), critical values read from the t and F tables with
pandas, the Shapiro-Wilk p-value from scipy.stats.shapiro, the layout from
the report conventions. Run it once by hand
(.venv/bin/python tests/golden/make_simple_regression.py) and check the
result against the worked examples quoted in the comments; the test suite
only reads the file.
"""
import math
import warnings
from pathlib import Path

import numpy as np
import pandas as pd
import scipy.stats as st
import statsmodels.api as sm
from oracle_tables import f_table, t_table, REJECT, RETAIN

HERE = Path(__file__).parent


def ols(x, y):
    res = sm.OLS(np.asarray(y, float), sm.add_constant(np.asarray(x, float))).fit()
    lr = st.linregress(x, y)
    assert math.isclose(res.params[1], lr.slope, rel_tol=1e-9, abs_tol=1e-12)
    return res


def slope_tests(a, x_text, y_text):
    """The four slope tests on one data set, x and y given as call text."""
    x, y = eval(x_text), eval(y_text)
    res = ols(x, y)
    t, F = float(res.tvalues[1]), float(res.fvalue)
    v, w = len(x) - 2, len(y) - 2
    out = []
    # critical value of t: two-sided, column a/2, row len(x) - 2; shown by str()
    cr = float(t_table()["%g" % (a / 2)][v])
    out.append((f"Beta_T_Tscr({a!r}, {x_text}, {y_text})",
                ["1.검정통계량: %g" % t, "\n2.자유도 : %d" % v,
                 "\n3.임계값 : %s, %s" % (-cr, cr),
                 "\n4.기각역 : (-oo, %s) or (%s, oo)" % (-cr, cr)],
                REJECT if cr < abs(t) else RETAIN))
    # p-value of t: two-sided, unrounded (statsmodels' t-test p-value)
    tp = float(res.pvalues[1])
    out.append((f"Beta_T_Tsp({a!r}, {x_text}, {y_text})",
                ["1.검정통계량 : %g" % t, "\n2.자유도 : %d" % v,
                 "\n3.p값 : %g" % tp, "\n4.유의수준 : %g" % a],
                REJECT if tp < a else RETAIN))
    # critical value of F: the file of level a, column "1", row len(y) - 2
    fcr = float(f_table(a)["1"][w])
    out.append((f"Beta_F_Rcr({a!r}, {x_text}, {y_text})",
                ["1.검정통계량 : %g" % F, "\n2.두 자유도 : 1, %d" % w,
                 "\n3.임계값 : %g" % fcr, "\n4.기각역 : (%g, oo)" % fcr],
                REJECT if fcr < F else RETAIN))
    p = float(res.f_pvalue)
    out.append((f"Beta_F_Rp({a!r}, {x_text}, {y_text})",
                ["1.검정통계량 : %g" % F, "\n2.두 자유도 : 1, %d" % w,
                 "\n3.p값 : %g" % p, "\n4.유의수준 : %g" % a],
                REJECT if round(p, 17) < a else RETAIN))
    return out


def p_tests_only(a, x_text, y_text):
    return [c for c in slope_tests(a, x_text, y_text) if "Tp(" in c[0] or "Rp(" in c[0]]


def normality(values_text):
    values = eval(values_text)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        p = st.shapiro(values).pvalue
    finite = all(math.isfinite(v) for v in values)
    sentence = "잔차는 정규분포를 따릅니다." if finite and p > 0.05 else "잔차는 정규분포를 따르지 않습니다."
    return [(f"normality_test({values_text})", [sentence], "None")]


X5, Y5 = "[1, 2, 3, 4, 5]", "[2, 4, 5, 4, 5]"
TEN_X = "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]"
RNG = np.random.RandomState(16)
EXPONENTIAL = repr([round(float(v), 4) for v in RNG.exponential(1.0, 50)])
NORMAL = repr([round(float(v), 4) for v in RNG.normal(0.0, 1.0, 50)])

SECTIONS = [
    # worked example: t 2.12132 on 3 df, cell 3.182; F 4.5 with the cell
    # 10.13; t and F both p 0.124027; all retain
    slope_tests(0.05, X5, Y5),
    # level 0.1: t column 0.05 (2.353), F file of level 0.1 (5.54)
    slope_tests(0.1, X5, Y5),
    # falling line on ten points: negative t, all reject at 0.01
    slope_tests(0.01, TEN_X, "[9.8, 9.1, 8.7, 7.2, 7.5, 6.1, 5.2, 5.4, 3.9, 3.1]"),
    # nearly exact line: p 3.4e-24, all reject
    slope_tests(0.05, X5, "[2, 4.0000001, 6, 7.9999999, 10]"),
    # slope 0.9005 with the worked example's residuals: t and F p-value
    # 0.0499501, just below the level: both reject
    slope_tests(0.05, X5, "[2.3005, 4.601, 5.9015, 5.202, 6.5025]"),
    # 400 points: beyond the sizes where integrating the densities overflowed
    p_tests_only(0.05, "list(range(400))",
                 "[((i * 37) % 101) / 10 + 0.01 * i for i in range(400)]"),
    # 200 points, weak slope
    slope_tests(0.05, "list(range(200))",
                "[((i * 53) % 97) / 10 + 0.002 * i for i in range(200)]"),
    # symmetric residuals in either order: p 1.0, normal
    normality("[-1, 0, 1]"),
    normality("[1, 0, -1]"),
    # the worked example's residuals: p 0.814
    normality("[-0.8, 0.6, 1.0, -0.6, -0.2]"),
    # a skewed sample: not normal; a normal sample: normal
    normality(EXPONENTIAL),
    normality(NORMAL),
    # a value that is not finite: not normal
    normality("[1.0, float('nan'), 3.0, 2.0]"),
    normality("[1.0, float('inf'), 3.0, 2.0]"),
]

if __name__ == "__main__":
    with open(HERE / "simple_regression.txt", "w", encoding="utf-8", newline="\n") as f:
        for section in SECTIONS:
            for call, lines, result in section:
                f.write(">>> %s\n%s\n<<< %s\n" % (call, "\n".join(lines), result))
