"""Writes goodness_of_fit.txt, the golden reports of the goodness-of-fit and
contingency tests, and import_reports.txt, the two age-grouping reports the
module prints when it loads.

The numbers come from an independent oracle: Poisson probabilities from
scipy.stats.poisson, normal quantiles from scipy.stats.norm.ppf, statistics
from scipy.stats.chisquare and scipy.stats.chi2_contingency(correction=False),
means and standard deviations from numpy, areas and critical values read from
the package's tables with pandas. The printed tables are frames built here
with plain pandas, laid out as the reports describe them. Run it by hand
(.venv/bin/python tests/golden/make_goodness_of_fit.py) and check the
results against the worked values in the comments; the test suite only
reads the files.
"""
import math
from pathlib import Path

import numpy as np
import pandas as pd
import scipy.stats as st
import sympy as sp
from oracle_tables import REJECT, RETAIN, chi_table, normal_table

HERE = Path(__file__).parent
CHI = chi_table()
NORMAL = normal_table()

AGES = [28, 55, 26, 35, 43, 47, 47, 10, 35, 26, 65, 57, 34, 28, 43, 20, 30, 53, 27, 32, 34,
        43, 18, 38, 29, 44, 67, 48, 45, 43]


def text(*parts):
    return " ".join(str(p) for p in parts) + "\n"


def report(chi, dof, opening_newline, region_tail=""):
    """The numbered lines: statistic, degrees of freedom, critical value of
    column 0.05 and the upper region; the verdict by the table value."""
    cr = CHI["0.05"][int(dof)]
    out = ("\n" if opening_newline else "") + "1.검정통계량 : %g\n" % chi
    out += text("\n2.자유도 :", dof)
    out += "\n3.임계값 : %s\n" % cr
    out += "\n4.기각역 : (%s, oo)%s\n" % (cr, region_tail)
    return out, (REJECT if cr < chi else RETAIN)


# --- Poisson goodness of fit ---------------------------------------------------------


def poisson(x, y):
    n = sum(y)
    lam = np.average(x, weights=y)
    prob = st.poisson.pmf(x, lam)
    exp = prob * n
    cols = ["기대빈도", "Exp=n*f(x)"]
    full = pd.DataFrame({cols[0]: prob, cols[1]: exp}, index=x)
    full.loc["%g 이상" % (max(x) + 1)] = [st.poisson.sf(max(x), lam), st.poisson.sf(max(x), lam) * n]
    full.loc["합계"] = full.sum()
    # categories: small ones (below 5) at the top end join the one before
    # them in an open-ended top category; small ones below the peak join the
    # one after them in a bottom category "v 이하"
    peak = int(np.argmax(exp))
    small = [i for i in range(len(x)) if exp[i] < 5]
    above = [i for i in small if i > peak]
    below = [i for i in small if i < peak]
    top = above[0] - 1 if above else len(x) - 1
    bottom = below[-1] + 1 if below else -1
    labels, probs, obs = [], [], []
    if bottom >= 0:
        labels.append("%g 이하" % x[bottom])
        probs.append(st.poisson.cdf(x[bottom], lam) if x[0] == 0 else sum(prob[:bottom + 1]))
        obs.append(sum(y[:bottom + 1]))
    for i in range(bottom + 1, top):
        labels.append(x[i])
        probs.append(prob[i])
        obs.append(y[i])
    labels.append("%g 이상" % x[top])
    probs.append(1 - sum(probs))
    obs.append(sum(y[top:]))
    probs = np.array(probs)
    collapsed = pd.DataFrame({cols[0]: probs, cols[1]: probs * n}, index=labels)
    contributions = collapsed.copy()
    collapsed.loc["합계"] = collapsed.sum()
    chi = st.chisquare(obs, probs * n).statistic
    contributions["(Oi-Ei)**2/Ei"] = (np.array(obs) - probs * n) ** 2 / (probs * n)
    contributions.loc["합계"] = contributions.sum()
    dof = len(labels) - 2
    out = "\n[기대빈도표]\n" + str(full) + "\n"
    out += "\n[붕괴된(collapsed) 기대빈도표]\n" + str(collapsed) + "\n"
    out += "\n[카이제곱통계량의 계산표]\n" + str(contributions) + "\n"
    out += text("\n[카이제곱 적합도 검정의 자유도:]", dof)
    lines, verdict = report(chi, dof, True)
    return out + lines, verdict


def given(x, y):
    a = pd.DataFrame({"관측값": x, "기대 개수": y})
    d = a.copy()
    d["(관측값-기대값)"] = [i - j for i, j in zip(x, y)]
    d["차이제곱값"] = [(i - j) ** 2 for i, j in zip(x, y)]
    c = d.copy()
    # the column holds each term rounded to 7 places as a sympy number
    c["차이제곱/기대개수"] = [round(sp.N((i - j) ** 2 / j), 7) for i, j in zip(x, y)]
    # the statistic adds the terms as rounded to 7 places
    terms = [(i - j) ** 2 / j for i, j in zip(x, y)]
    chi = sum(round(t, 7) for t in terms)
    assert abs(chi - st.chisquare(x, y, sum_check=False).statistic) <= 5e-8 * len(x)
    out = str(a) + "\n" + "\n[차이 제곱값 계산]\n" + str(d) + "\n"
    out += "\n[제곱값/기대 개수 계산]\n" + str(c) + "\n"
    lines, verdict = report(chi, len(x) - 1, True)
    return out + lines, verdict


# --- normal goodness of fit ------------------------------------------------------------


def normal_fit(x):
    n = len(x)
    k = n // 5
    mean, std = np.mean(x), np.std(x, ddof=1)
    # the limits at the quantiles of 1/k, 2/k, ... (to 3 places) of the
    # normal distribution with the sample's mean and standard deviation
    limits = [round(st.norm.ppf((i + 1) / k), 3) * std + mean for i in range(k - 1)]
    limits = [float(v) for v in limits]
    labels = ["~%r" % limits[0]] + ["%r~%r" % (a, b) for a, b in zip(limits, limits[1:])] + \
        ["%r~" % limits[-1]]
    counts = [0] * k
    for v in x:
        counts[next((j for j, lim in enumerate(limits) if v <= lim), k - 1)] += 1
    expected = [n / k] * k
    chi = st.chisquare(counts, expected).statistic
    frame = pd.DataFrame({"관측도수(Oi)": counts, "기대도수(Ei)": expected,
                          "(Oi-Ei)**2/Ei": [(c - n / k) ** 2 / (n / k) for c in counts]},
                         index=pd.Index(labels, name="구간"))
    frame.loc["합계"] = frame.sum()
    out = "\n[카이제곱통계량의 계산표]\n" + str(frame) + "\n"
    out += text("\n[카이제곱 적합도 검정의 자유도:]", k - 3)
    lines, verdict = report(chi, k - 3, False)
    return out + lines, verdict


# --- age grouping ------------------------------------------------------------------------


def area(z):
    """Area between 0 and |z| (two places) from the normal table, read by
    label; the table ends at 3.9 with 0.5."""
    if z >= 4:
        return 0.5
    h = round(z * 100)
    return NORMAL.loc[(h // 10) / 10, "0.0%d" % (h % 10)]


def age_grouping(x):
    n = len(x)
    groups = sorted({a // 10 * 10 for a in x})
    counts = [sum(1 for a in x if a // 10 * 10 == g) for g in groups]
    mean, std = round(float(np.mean(x)), 3), round(float(np.std(x, ddof=1)), 3)
    # normal distribution function at each boundary from the table:
    # 0.5 - area below the mean, 0.5 + area above it
    cdf = []
    for g in groups[1:]:
        z = (g - mean) / std
        a = area(round(abs(z), 2))
        cdf.append(0.5 - a if z < 0 else 0.5 + a)
    cuts = [0.0] + cdf + [1.0]
    probs = [cuts[i + 1] - cuts[i] for i in range(len(groups))]
    labels = []
    for i, g in enumerate(groups):
        if i == 0:
            labels.append("%s세 미만" % (g + 10))
        elif i == len(groups) - 1:
            labels.append("%s세 이상" % g)
        else:
            labels.append("%s세 이상 ~ %s세 미만" % (g, g + 10))
    exp = [p * n for p in probs]
    a = pd.DataFrame({"관찰도수": counts, "기대빈도": exp, "기대확률": probs},
                     index=pd.Index(labels, name="구간"))
    # join a group expecting 5 or fewer with the next (the last with the
    # entry before it)
    rows, i = [], 0
    while i < len(groups):
        if exp[i] <= 5 and (i == 0 or i < len(groups) - 1):
            rows.append([labels[i] + " ~ " + labels[i + 1], counts[i] + counts[i + 1],
                         probs[i] + probs[i + 1], exp[i] + exp[i + 1]])
            i += 2
        elif exp[i] <= 5:
            last = rows[-1]
            rows[-1] = [last[0] + " ~ " + labels[i], last[1] + counts[i], last[2] + probs[i],
                        last[3] + exp[i]]
            i += 1
        else:
            rows.append([labels[i], counts[i], probs[i], exp[i]])
            i += 1
    b = pd.DataFrame({"관찰도수": [r[1] for r in rows], "기대확률": [r[2] for r in rows],
                      "기대도수": [r[3] for r in rows]},
                     index=pd.Index([r[0] for r in rows], name="구간"))
    chi = st.chisquare([r[1] for r in rows], [r[3] for r in rows]).statistic
    out = "\n[N(m,a**2)]에서 각 구간별 기대확률과 기대도수]\n" + str(a) + "\n"
    out += "\n[기대도수가 작은 구간을 인접구간과 합친 표]\n" + str(b) + "\n"
    out += "\n[카이제곱통계량의 계산표]\n"
    lines, verdict = report(chi, len(rows) - 3, False)
    return out + lines, verdict


# --- contingency tables ----------------------------------------------------------------


def with_totals(frame):
    frame.loc["합계"] = frame.sum()
    frame["합계"] = frame.sum(axis=1)
    return frame


def independence(x):
    observed = np.array(x).T
    r = st.chi2_contingency(observed, correction=False)
    n = observed.sum()
    a = with_totals(pd.DataFrame(observed))
    c = with_totals(pd.DataFrame(r.expected_freq / n))
    d = with_totals(pd.DataFrame(r.expected_freq))
    e = with_totals(pd.DataFrame((observed - r.expected_freq) ** 2 / r.expected_freq))
    out = "\n[입력한 데이터인 두 개의 범주형 변수의 분할표]\n" + str(a) + "\n"
    out += "\n[독립인 경우 추정 결합확률표]\n" + str(c) + "\n"
    out += "\n[독립인 경우 기댓값표]\n" + str(d) + "\n" + str(e) + "\n"
    out += text("\n[카이제곱 독립성 검정의 자유도:]", r.dof)
    lines, verdict = report(r.statistic, r.dof, True, " \n")
    return out + lines, verdict


def homogeneity(x):
    observed = np.array(x).T
    r = st.chi2_contingency(observed, correction=False)
    n = observed.sum()
    a = with_totals(pd.DataFrame(observed))
    proportions = np.tile(observed.sum(axis=0) / n, (observed.shape[0], 1))
    c = pd.DataFrame(proportions)
    c["합계"] = c.sum(axis=1)
    d = pd.DataFrame(r.expected_freq)
    d["합계"] = d.sum(axis=1)
    e = with_totals(pd.DataFrame((observed - r.expected_freq) ** 2 / r.expected_freq))
    out = "\n[입력한 데이터인 두 개의 범주형 변수의 분할표]\n" + str(a) + "\n"
    out += "\n[추정 확률표]\n" + str(c) + "\n"
    out += "\n[기댓값표]\n" + str(d) + "\n"
    out += "\n[카이제곱표]\n" + str(e) + "\n"
    out += text("\n[등확률검정의 자유도:]", r.dof)
    lines, verdict = report(r.statistic, r.dof, True)
    return out + lines, verdict


ROUND_Z = [64, 39, 25, 63, 66, 19, 23, 54, 54, 43, 23, 23, 15, 70, 15, 28, 64, 28, 25, 70, 25,
           33, 35, 27, 49, 71, 58, 55, 28, 26, 75, 59, 27, 72, 39, 34, 16, 38, 41, 25]


def write(path, cases):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for call, (printed, verdict) in cases:
            f.write(">>> %s\n%s<<< %s\n" % (call, printed, verdict))


def main():
    # The module's 30 ages: groups 10..60 with counts 2, 7, 7, 9, 3, 2, mean
    # 38.333, sd 13.438, z 1.36 0.62 0.12 0.87 1.61 (areas .4131 .2324 .0478
    # .3078 .4463); probabilities .0869 .1807 .2802 .2600 .1385 .0537 sum to
    # 1; four joined rows, statistic 0.639232, 1 df, 3.841: retain.
    write(HERE / "import_reports.txt", [
        ("classify_age(x)", age_grouping(AGES)),
        ("classify_age2(x)", age_grouping(AGES)),
    ])

    assert round(abs((60 - round(np.mean(ROUND_Z), 3)) / round(np.std(ROUND_Z, ddof=1), 3)),
                 2) == 1.0
    wide = [20, 25, 31, 33, 35, 38, 41, 42, 44, 45, 46, 47, 48, 49, 51, 52, 53, 55, 57, 58, 61,
            63, 66, 72, 150, 27, 36, 43, 44, 54, 56, 39, 37, 45, 41]
    # a boundary at 150 is 7 standard deviations out: area 0.5, probability 0
    assert area(round(abs((150 - np.mean(wide)) / np.std(wide, ddof=1)), 2)) == 0.5
    cases = [
        # x = 0..4, lambda = 1.12, 3 and 4 merged into "3 이상" (10.364);
        # statistic 0.561981, 2 df, 5.991: retain
        ("Po1_Ts([0, 1, 2, 3, 4], [30, 40, 20, 8, 2])", poisson([0, 1, 2, 3, 4], [30, 40, 20, 8, 2])),
        # nothing below 5: the last value becomes "2 이상"
        ("Po1_Ts([0, 1, 2], [50, 60, 40])", poisson([0, 1, 2], [50, 60, 40])),
        # lambda = 3.9: 0 is small (1.62) and joins 1 in "1 이하"; 7 and 8
        # join 6 in "6 이상"
        ("Po1_Ts(list(range(9)), [1, 6, 12, 16, 16, 13, 9, 5, 2])",
         poisson(list(range(9)), [1, 6, 12, 16, 16, 13, 9, 5, 2])),
        # terms 2.5, 2.5, 0: statistic 5, 2 df, 5.991: retain
        ("Po1_Ts2([50, 30, 20], [40, 40, 20])", given([50, 30, 20], [40, 40, 20])),
        ("Po1_Ts2([12, 7, 9, 30], [11.5, 9.25, 10, 27.25])",
         given([12, 7, 9, 30], [11.5, 9.25, 10, 27.25])),
        # 10 intervals of 5 expected; statistic 3.2, 7 df, 14.067: retain
        ("Z1_fit_Ts(list(range(1, 51)))", normal_fit(list(range(1, 51)))),
        # 52 values, 10 intervals of 5.2 expected: the expected counts total 52
        ("Z1_fit_Ts(list(range(1, 53)))", normal_fit(list(range(1, 53)))),
        # 0..50: the middle limit is the mean 25.0, and the value 25 is
        # counted in the interval that limit closes
        ("Z1_fit_Ts(list(range(51)))", normal_fit(list(range(51)))),
        ("Z1_fit_Ts([v * v for v in range(1, 41)])", normal_fit([v * v for v in range(1, 41)])),
        # the module's ages ten years older: groups 20..70, boundaries 30..70
        ("classify_age([a + 10 for a in x])", age_grouping([a + 10 for a in AGES])),
        ("classify_age2([a + 0.5 for a in x])", age_grouping([a + 0.5 for a in AGES])),
        ("classify_age(%r)" % wide, age_grouping(wide)),
        # the boundary 60 lies 1.00 standard deviations out: row 1.0, column 0.00
        ("classify_age2(%r)" % ROUND_Z, age_grouping(ROUND_Z)),
        # observed (10, 20) and (30, 40) in columns: expected 12, 28, 18, 42;
        # statistic 0.793651, 1 df, 3.841: retain
        ("chi_ind_Ts([[10, 20], [30, 40]])", independence([[10, 20], [30, 40]])),
        ("bi_equal_Ht([[10, 20], [30, 40]])", homogeneity([[10, 20], [30, 40]])),
        ("chi_ind_Ts([[20, 15, 30], [30, 35, 10], [15, 25, 30], [12, 40, 8]])",
         independence([[20, 15, 30], [30, 35, 10], [15, 25, 30], [12, 40, 8]])),
        ("bi_equal_Ht([[20, 15, 30], [30, 35, 10], [15, 25, 30]])",
         homogeneity([[20, 15, 30], [30, 35, 10], [15, 25, 30]])),
    ]
    write(HERE / "goodness_of_fit.txt", cases)


if __name__ == "__main__":
    main()
