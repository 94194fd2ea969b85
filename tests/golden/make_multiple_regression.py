"""Writes multiple_regression.txt, the golden reports of the multiple
regression: the F test of the model and the t tests of single coefficients
(statistics, degrees of freedom and p-values from statsmodels OLS with a
constant; critical values read from the F and t tables with pandas), and the
printed equation with its sign sentences. The layout follows the report
conventions. Run it once by hand (.venv/bin/python
tests/golden/make_multiple_regression.py) and check the result against the
worked values quoted in the comments; the test suite only reads the file.
"""
from pathlib import Path

import numpy as np
import pandas as pd
import statsmodels.api as sm
from oracle_tables import f_table, t_table, REJECT, RETAIN

HERE = Path(__file__).parent


def ols(x_list, y):
    X = sm.add_constant(np.column_stack(x_list).astype(float), has_constant="add")
    return sm.OLS(np.asarray(y, dtype=float), X).fit()


def f_tests(a, x_list, y):
    fit = ols(x_list, y)
    k, w = len(x_list), len(y) - len(x_list) - 1
    F, p = float(fit.fvalue), float(fit.f_pvalue)
    head = ["1.검정통계량 : %g" % F, "\n2.두 자유도 : %g, %g" % (k, w)]
    cr = float(f_table(a)["%g" % k][w])
    crit = head + ["\n3.임계값 : %g" % cr, "\n4.기각역 : (%g, oo)" % cr]
    pval = head + ["\n3.p값 : %g" % p, "\n4.유의수준 : %g" % a]
    args = f"({a!r}, {x_list!r}, {y!r})"
    return [("Beta_i_F_Rcr" + args, crit, REJECT if cr < F else RETAIN),
            ("Beta_i_F_Rp" + args, pval, REJECT if p < a else RETAIN)]


def t_tests(a, j, x_list, y):
    fit = ols(x_list, y)
    w = len(y) - len(x_list) - 1
    t, p = float(fit.tvalues[j]), float(fit.pvalues[j])
    cr = float(t_table()["%g" % (a / 2)][w])
    crit = ["1.검정통계량: %g" % t, "\n2.자유도 : %d" % w,
            "\n3.임계값 : %s, %s" % (-cr, cr), "\n4.기각역 : (-oo, %s) or (%s, oo)" % (-cr, cr)]
    pval = ["1.검정통계량 : %g" % t, "\n2.자유도 : %d" % w,
            "\n3.p값 : %g" % p, "\n4.유의수준 : %g" % a]
    args = f"({a!r}, {j!r}, {x_list!r}, {y!r})"
    return [("Beta_j_T_Tscr" + args, crit, REJECT if cr < abs(t) else RETAIN),
            ("Beta_j_T_Tsp" + args, pval, REJECT if p < a else RETAIN)]


def sentence(i, b):
    if b > 0:
        return "x%d의 기울기가 양수이므로 x%d와 y는 양의 선형 관계에 있습니다." % (i, i)
    if b < 0:
        return "x%d의 기울기가 음수이므로 x%d와 y는 음의 선형 관계에 있습니다." % (i, i)
    return "x%d의 기울기가 0이므로 x%d와 y는 아무런 연관성이 없습니다." % (i, i)


def equation(x, B):
    terms = ["%.2f" % B[0]] + ["%.2fx%d" % (B[j], j) for j in range(1, len(x) + 1)]
    lines = ["다중선형회귀식: y = " + " + ".join(terms)]
    lines += [sentence(i, B[i]) for i in range(1, len(x) + 1)]
    model = (f"multiple_linear_Reg_model({x!r}, None, {B!r})", lines, str(B))
    fitted = [B[0] + sum(B[j] * x[j - 1][i] for j in range(1, len(B))) for i in range(len(x[0]))]
    eq = (f"multiple_linear_Reg_equation({x!r}, None, {B!r})", lines, str(fitted))
    return [model, eq]


rng = np.random.default_rng(20240517)
X3 = [[round(float(v), 1) for v in rng.normal(10, 3, 20)] for _ in range(3)]
Y3 = [round(2 + 0.8 * X3[0][i] - 0.5 * X3[1][i] + float(rng.normal(0, 2)), 1) for i in range(20)]
Y3_NOISE = [round(float(v), 1) for v in rng.normal(5, 1, 20)]

X1 = [[1, 2, 3, 4]]
Y1 = [2, 4, 5, 9]

SECTIONS = [
    # beta (-0.5, 2.2): F = 24.2 / 0.9 = 26.8889 on 1, 2 df, F table 18.51,
    # p 0.0352362; t of the slope 5.18545 against 4.303
    f_tests(0.05, X1, Y1),
    t_tests(0.05, 1, X1, Y1),
    t_tests(0.05, 0, X1, Y1),
    t_tests(0.05, -1, X1, Y1),
    # three predictors, twenty responses: df 3, 16
    f_tests(0.05, X3, Y3),
    f_tests(0.01, X3, Y3),
    *(t_tests(a, j, X3, Y3) for a in (0.05, 0.01) for j in (0, 1, 2, 3, -2)),
    # a response unrelated to the predictors: retained
    f_tests(0.05, X3, Y3_NOISE),
    t_tests(0.1, 3, X3, Y3_NOISE),
    # the equation and the sentences
    equation([[1, 2], [3, 4]], [1, 2, 3]),
    equation([[1, 2, 3], [1, 0, 2]], [1.5, 2.25, -0.5]),
    equation([[1.0, 2.0]], [-1.0, 0.0]),
    equation([[2, 5], [7, 1], [0, 3]], [0.004, -1.125, 3.0, 0.0]),
]

if __name__ == "__main__":
    cases = [(call, "".join(line + "\n" for line in lines), result)
             for section in SECTIONS for call, lines, result in section]
    with open(HERE / "multiple_regression.txt", "w", encoding="utf-8", newline="\n") as f:
        for call, report, result in cases:
            f.write(">>> %s\n%s<<< %s\n" % (call, report, result))
