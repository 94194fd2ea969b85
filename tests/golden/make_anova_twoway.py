"""Writes anova_twoway.txt (two-way reports with replication) and blocks.txt
(randomized block reports and F tests) from an independent oracle: sums of
squares, mean squares, F statistics and p-values from statsmodels' anova_lm
(Type I; `y ~ C(f1) * C(f2)` and `y ~ C(trt) + C(block)`), p-values
cross-checked with scipy.stats.f.sf, critical values read from the F tables
with pandas, the layout from the report conventions. Run it once by hand
(.venv/bin/python tests/golden/make_anova_twoway.py); the test suite only
reads the files.
"""
import io
from pathlib import Path

import numpy as np
import pandas as pd
import scipy.stats as st
import statsmodels.api as sm
import statsmodels.formula.api as smf
from oracle_tables import f_table, REJECT, RETAIN

HERE = Path(__file__).parent


def printed(*args):
    buf = io.StringIO()
    print(*args, file=buf)
    return buf.getvalue()


def anova(formula, rows, columns):
    frame = pd.DataFrame(rows, columns=columns)
    table = sm.stats.anova_lm(smf.ols(formula, frame).fit(), typ=1)
    for effect in table.index[:-1]:
        assert np.isclose(table.loc[effect, "PR(>F)"],
                          st.f.sf(table.loc[effect, "F"], table.loc[effect, "df"],
                                  table.loc["Residual", "df"]), rtol=1e-12, atol=0)
    return table


# --- two-way analysis with replication -----------------------------------------------


def two_way_case(a, cells):
    """cells[j][r][k]: level j of factor 2, replicate r, level k of factor 1."""
    J, n, c = len(cells), len(cells[0]), len(cells[0][0])
    A = [[cells[j][r][k] for j in range(J) for r in range(n)] for k in range(c)]
    call = "Tw_AOV(%r, %r, [%s])" % (a, A, ", ".join("pd.DataFrame(%r)" % b for b in cells))
    rows = [(cells[j][r][k], k, j) for j in range(J) for r in range(n) for k in range(c)]
    t = anova("y ~ C(f1) * C(f2)", rows, ["y", "f1", "f2"])
    e1, e2, ei, err = "C(f1)", "C(f2)", "C(f1):C(f2)", "Residual"
    g = lambda v: "%g  " % v
    dferr = c * J * (n - 1)
    assert t.loc[err, "df"] == dferr
    table = pd.DataFrame({
        "변동요인": ["요인1", "요인2", "상호작용", "오차", "총계"],
        "자유도     ": [c - 1, J - 1, g((c - 1) * (J - 1)), dferr, c * J * n - 1],
        "제곱합        ": [t.loc[e1, "sum_sq"], t.loc[e2, "sum_sq"], g(t.loc[ei, "sum_sq"]),
                         t.loc[err, "sum_sq"], t["sum_sq"].sum()],
        "평균제곱합             ": [t.loc[e1, "mean_sq"], t.loc[e2, "mean_sq"],
                                g(t.loc[ei, "mean_sq"]), t.loc[err, "mean_sq"], ""],
        "F통계량                ": [t.loc[e1, "F"], t.loc[e2, "F"], g(t.loc[ei, "F"]), "", ""],
    }, index=[""] * 5)
    ftab = f_table(a)
    out = printed("가정사항: (1) 독립적인 표본  (2) 모집단의 정규성  (3) 모집단의 등분산성")
    out += printed("\n1.[귀무가설1] 요인1과 요인2의 상호작용은 없다.",
                   "\n  [대립가설1] 요인1과 요인2의 상호작용은 있다.",
                   "\n\n  [귀무가설2] 요인1의 처리 집단별 평균차이는 없다.",
                   "\n  [대립가설2] 요인1의 처리 집단별 평균차이는 있다.",
                   "\n\n  [귀무가설3] 요인2의 처리 집단별 평균차이는 없다.",
                   "\n  [대립가설3] 요인2의 처리 집단별 평균차이는 있다.")
    out += printed("\n2.이원분산분석표 :\n\n", table)

    def section(width, stat_label, level_text, p_label, effect, dfn):
        F = t.loc[effect, "F"]
        p = float(t.loc[effect, "PR(>F)"])
        cr = ftab["%g" % dfn][dferr]
        text = printed(width % stat_label, "%g" % F)
        text += printed(width % "  유의수준 : ", level_text % a)
        text += printed(width % p_label, "%g" % p)
        text += printed(("%-15s" % "  임계값 : %g") % cr)
        text += printed(("%-15s" % "  기각역: (%g, oo)") % cr)
        return text, p < a

    text, interaction = section("%-15s", "\n3.상호작용 F통계량 : ", "  %g", "  상호작용의 p값 : ",
                                ei, (c - 1) * (J - 1))
    out += text
    if interaction:
        out += printed("\n[결과] : [상호작용에 대한 귀무가설1]을 기각한다. 따라서 두 요인의 상호작용이 있다.")
        return call, out, "None"
    ans = "\n[결과] : [상호작용에 대한 귀무가설1]을 기각하지 못한다. 따라서 두 요인의 상호작용이 없다. "
    text, first = section("%-17s", "\n4.요인1 F통계량 : ", "%g", "  요인1의 p값 : ", e1, c - 1)
    out += text
    text, second = section("%-17s", "\n  요인2 F통계량 : ", "%g", "  요인2의 p값 : ", e2, J - 1)
    out += text
    ans += ("\n         [요인1에 대한 귀무가설2]를 기각한다. " if first
            else "\n         [요인1에 대한 귀무가설2]를 기각하지 못한다. ")
    ans += ("\n         [요인2에 대한 귀무가설3]을 기각한다. " if second
            else "\n         [요인2에 대한 귀무가설3]을 기각하지 못한다. ")
    out += printed(ans)
    return call, out, "None"


# 3 levels of factor 1, 2 of factor 2, 4 replicates: the cell pattern reverses between
# the levels of factor 2 (interaction F 112.889, p 6.5e-11; statsmodels)
CROSSED = [[[1, 5, 9], [2, 6, 8], [3, 7, 9], [2, 5, 10]],
           [[8, 4, 2], [9, 5, 1], [7, 6, 2], [8, 4, 3]]]
# nearly parallel cell means: no interaction (F 0.0833, p 0.9206), factor 1 F 91.5833
# (p 5.4e-8), factor 2 F 10.0833 (p 0.008: rejected at 0.05, kept at 0.005)
PARALLEL = [[[4, 7, 11], [5, 9, 10], [3, 8, 10]],
            [[5, 9, 11], [6, 8, 12], [5, 10, 12]]]


# --- randomized blocks -----------------------------------------------------------------


def block_table(t):
    trt, blk, err = "C(trt)", "C(block)", "Residual"
    k, b = int(t.loc[trt, "df"]) + 1, int(t.loc[blk, "df"]) + 1
    return pd.DataFrame({
        "변동요인": ["처리", "블록", "오차", "총계"],
        "자유도   ": [k - 1, b - 1, (k - 1) * (b - 1), k * b - 1],
        "제곱합       ": [t.loc[trt, "sum_sq"], t.loc[blk, "sum_sq"], t.loc[err, "sum_sq"],
                       t["sum_sq"].sum()],
        "평균제곱합          ": [t.loc[trt, "mean_sq"], t.loc[blk, "mean_sq"],
                            t.loc[err, "mean_sq"], ""],
        "F통계량               ": [t.loc[trt, "F"], t.loc[blk, "F"], "", ""],
    }, index=[""] * 4)


def block_cases(a, A):
    """A[j][i]: treatment j in block i; B is its transpose."""
    k, b = len(A), len(A[0])
    B = [[A[j][i] for j in range(k)] for i in range(b)]
    rows = [(A[j][i], j, i) for j in range(k) for i in range(b)]
    t = anova("y ~ C(trt) + C(block)", rows, ["y", "trt", "block"])
    w = (k - 1) * (b - 1)
    ftab = f_table(a)
    cases = []
    for effect, label, dof_label, v in [("C(trt)", "처리", "처리자유도", k - 1),
                                        ("C(block)", "블록", "블록자유도", b - 1)]:
        F, p = t.loc[effect, "F"], t.loc[effect, "PR(>F)"]
        cr = ftab["%g" % v][w]
        stat = "확률화블록설계 %s F통계량 : %%g" % label % F
        name = "Fsttrd_test" if effect == "C(trt)" else "Fsttb_test"
        by_cr = REJECT if cr < F else RETAIN
        cases.append(("%sp(%r, %r, %r)" % (name, a, A, B),
                      "1.%s\n\n2.p값 : %g\n\n3.유의수준 : %g\n" % (stat, p, a),
                      REJECT if p < a else RETAIN))
        head = "1.%s\n\n2.%s : %g, 오차자유도 : %g\n\n3.임계값 : %g\n\n4.기각역 : (%g, oo)\n" % (
            stat, dof_label, v, w, cr, cr)
        cases.append(("%scr(%r, %r, %r)" % (name, a, A, B), head, by_cr))
        cases.append(("%s(%r, %r, %r)" % (name, a, A, B),
                      head + "\n5.p값 : %g\n\n6.유의수준 : %g\n" % (p, a), by_cr))
        if effect == "C(trt)":
            report = printed("[귀무가설] : 각 모집단의 평균들은 유의한 차이가 없다. \n"
                             "[대립가설] : 각 모집단의 평균들 중 유의한 차이가 존재한다.")
            report += printed("\n1.확률화블록설계 후 분산분석표 : \n\n", block_table(t))
            report += "\n2.%s\n\n3.%s : %g, 오차자유도 : %g\n\n4.임계값 : %g\n\n5.기각역 : (%g, oo)\n" % (
                stat, dof_label, v, w, cr, cr)
            report += "\n6.p값 : %g\n\n7.유의수준 : %g\n" % (p, a)
            cases.append(("B_AOV(%r, %r, %r)" % (a, A, B), report, by_cr))
    return cases


if __name__ == "__main__":
    import sys

    sys.path.insert(0, str(HERE.parent))
    from reports import write_golden

    write_golden(HERE / "anova_twoway.txt", [
        two_way_case(0.05, CROSSED),
        two_way_case(0.05, PARALLEL),
        two_way_case(0.005, PARALLEL),
    ])
    write_golden(HERE / "blocks.txt", [
        # F 9 and 4 on 1 and 1 degrees of freedom: p 0.204833 and 0.295167, table 161.45
        *block_cases(0.05, [[1, 2], [3, 6]]),
        # F 33.6 (p 0.00315617) and 12.4 (p 0.0192901) on 2 and 4: table 6.94, both reject
        *block_cases(0.05, [[1, 2, 3], [4, 6, 8], [5, 9, 10]]),
        # four treatments in five blocks: v 3 and 4, w 12; F 5.71888 (p 0.0114581) below the
        # table's 5.95 at 0.01, F 0.662651 (p 0.629753) below 5.41: all retain
        *block_cases(0.01, [[12, 14, 11, 15, 13], [15, 13, 16, 14, 17],
                            [11, 12, 14, 13, 12], [16, 15, 14, 17, 16]]),
    ])
