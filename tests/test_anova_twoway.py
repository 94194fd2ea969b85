"""Two-way analysis of variance with interaction: SSTR1 ... Fint, AOVtbl2, Tw_AOV."""
import io
import math
import sys

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st
import statsmodels.api as sm
import statsmodels.formula.api as smf

from reports import check_golden, count_calls, read_golden, run

HEAD = ("가정사항: (1) 독립적인 표본  (2) 모집단의 정규성  (3) 모집단의 등분산성\n"
        "\n1.[귀무가설1] 요인1과 요인2의 상호작용은 없다. "
        "\n  [대립가설1] 요인1과 요인2의 상호작용은 있다. "
        "\n\n  [귀무가설2] 요인1의 처리 집단별 평균차이는 없다. "
        "\n  [대립가설2] 요인1의 처리 집단별 평균차이는 있다. "
        "\n\n  [귀무가설3] 요인2의 처리 집단별 평균차이는 없다. "
        "\n  [대립가설3] 요인2의 처리 집단별 평균차이는 있다.\n")


def frame_design(cells):
    """cells[j][r][k] (level j of factor 2, replicate r, level k of factor 1) as
    (A, B, long table for statsmodels)."""
    cells = np.asarray(cells, dtype=float)
    J, n, c = cells.shape
    A = [[float(v) for v in cells[:, :, k].ravel()] for k in range(c)]
    B = [pd.DataFrame(cells[j]) for j in range(J)]
    rows = [(cells[j, r, k], k, j) for j in range(J) for r in range(n) for k in range(c)]
    return A, B, pd.DataFrame(rows, columns=["y", "f1", "f2"])


def random_cells(seed, c, J, n, interaction=1.0):
    rng = np.random.default_rng(seed)
    effect1 = rng.normal(0, 2, size=c)
    effect2 = rng.normal(0, 2, size=J)
    cross = rng.normal(0, interaction, size=(J, c))
    return (10 + effect1[None, None, :] + effect2[:, None, None] + cross[:, None, :]
            + rng.normal(0, 1, size=(J, n, c)))


def type1(formula, long):
    return sm.stats.anova_lm(smf.ols(formula, long).fit(), typ=1)


# --- reports ------------------------------------------------------------------------------


@pytest.mark.parametrize("call, report, result", read_golden("anova_twoway.txt"))
def test_reports(pv, capsys, call, report, result):
    check_golden(pv, capsys, call, report, result)


def section_p_values(out):
    return [float(line.split(":")[1]) for line in out.splitlines() if "p값 :" in line]


@pytest.mark.parametrize("seed, c, J, n, interaction", [
    (1, 2, 2, 3, 0.0), (2, 3, 2, 4, 0.3), (3, 4, 3, 2, 2.0), (4, 3, 3, 5, 0.0), (5, 2, 4, 6, 1.0),
])
def test_frame_form_agrees_with_statsmodels(pv, capsys, seed, c, J, n, interaction):
    A, B, long = frame_design(random_cells(seed, c, J, n, interaction))
    t = type1("y ~ C(f1) * C(f2)", long)
    e1, e2, ei, err = "C(f1)", "C(f2)", "C(f1):C(f2)", "Residual"
    close = lambda x, y: x == pytest.approx(y, rel=1e-9, abs=1e-9)
    assert close(pv.SSTR1(*A), t.loc[e1, "sum_sq"])
    assert close(pv.SSTR2(*B), t.loc[e2, "sum_sq"])
    assert close(pv.SSINT(*B), t.loc[ei, "sum_sq"])
    assert close(pv.SSE2(A, B), t.loc[err, "sum_sq"])
    assert close(pv.SST(*A), t["sum_sq"].sum())
    assert close(pv.MSTR1(*A), t.loc[e1, "mean_sq"])
    assert close(pv.MSTR2(*B), t.loc[e2, "mean_sq"])
    assert close(pv.MSINT(*B), t.loc[ei, "mean_sq"])
    assert close(pv.MSE2(A, B), t.loc[err, "mean_sq"])
    assert close(pv.Fstt1(A, B), t.loc[e1, "F"])
    assert close(pv.Fstt2(A, B), t.loc[e2, "F"])
    assert close(pv.Fint(A, B), t.loc[ei, "F"])
    # the frame sums are numpy scalars
    assert type(pv.SSTR2(*B)) is np.float64 and type(pv.SSINT(*B)) is np.float64

    assert pv.Tw_AOV(0.05, A, B) is None
    printed = section_p_values(capsys.readouterr().out)
    expected = [float(t.loc[e, "PR(>F)"]) for e in (ei, e1, e2)]
    assert printed == pytest.approx(expected[:len(printed)], rel=1e-5, abs=1e-300)
    assert len(printed) == (1 if expected[0] < 0.05 else 3)


@pytest.mark.parametrize("seed, c, J", [(11, 3, 4), (12, 2, 5), (13, 4, 2)])
def test_one_value_per_cell_is_the_additive_model(pv, seed, c, J):
    cells = random_cells(seed, c, J, 1)[:, 0, :]  # J x c
    A = [list(cells[:, k]) for k in range(c)]
    B = [pd.Series(cells[j]) for j in range(J)]
    long = pd.DataFrame([(cells[j, k], k, j) for j in range(J) for k in range(c)],
                        columns=["y", "f1", "f2"])
    t = type1("y ~ C(f1) + C(f2)", long)
    assert pv.SSTR1(*A) == pytest.approx(t.loc["C(f1)", "sum_sq"], rel=1e-9)
    assert pv.SSTR2(*B) == pytest.approx(t.loc["C(f2)", "sum_sq"], rel=1e-9)
    # without replication the interaction is the additive model's residual ...
    assert pv.SSINT(*B) == pytest.approx(t.loc["Residual", "sum_sq"], rel=1e-9)
    assert pv.MSINT(*B) == pytest.approx(pv.SSINT(*B) / ((J - 1) * (c - 1)), rel=1e-12)
    # ... and nothing is left for the error
    assert abs(pv.SSE2(A, B)) < 1e-9


def test_worked_values(pv):
    # grand mean 3.5; 3 * (2 - 3.5)**2 + 3 * (5 - 3.5)**2 = 13.5
    assert pv.SSTR1([1, 2, 3], [4, 5, 6]) == pv.MSTR1([1, 2, 3], [4, 5, 6]) == 13.5
    assert pv.SSTR1([1, 2, 3]) == 0.0
    series = [pd.Series([1, 2, 3]), pd.Series([4, 5, 6])]
    assert pv.SSTR2(*series) == pv.SSTR2([1, 2, 3], [4, 5, 6]) == 13.5
    assert pv.SSINT(*series) == 0


@pytest.mark.parametrize("form, divisors", [
    # 3 groups, two frames of 4 rows and 3 columns: 2, 1, 2, 2 * 3 * 3
    ("frames", (2, 1, 2, 18)),
    # 3 groups, 4 Series of 3 values: 2, 3, 3 * 2 (no error mean square)
    ("series", (2, 3, 6, None)),
])
def test_mean_squares_divide_by_the_degrees_of_freedom(pv, form, divisors):
    if form == "frames":
        A, B, _ = frame_design(random_cells(21, 3, 2, 4))
    else:
        cells = random_cells(22, 3, 4, 1)[:, 0, :]
        A = [list(cells[:, k]) for k in range(3)]
        B = [pd.Series(row) for row in cells]
    d1, d2, dint, derr = divisors
    assert pv.MSTR1(*A) == pv.SSTR1(*A) / d1
    assert pv.MSTR2(*B) == pv.SSTR2(*B) / d2
    assert pv.MSINT(*B) == pv.SSINT(*B) / dint
    if derr is None:
        return
    assert pv.MSE2(A, B) == pv.SSE2(A, B) / derr
    assert pv.Fstt1(A, B) == pv.MSTR1(*A) / pv.MSE2(A, B)
    assert pv.Fstt2(A, B) == pv.MSTR2(*B) / pv.MSE2(A, B)
    assert pv.Fint(A, B) == pv.MSINT(*B) / pv.MSE2(A, B)


# --- the table ------------------------------------------------------------------------------

LABELS = ["변동요인", "자유도     ", "제곱합        ", "평균제곱합             ", "F통계량                "]


def test_table_layout(pv):
    A, B, _ = frame_design(random_cells(31, 3, 2, 4))
    dof = [2, 1, "2  ", 18, 23]
    t = pv.AOVtbl2(A, B)
    assert list(t.columns) == LABELS and list(t.index) == [""] * 5
    assert list(t["변동요인"]) == ["요인1", "요인2", "상호작용", "오차", "총계"]
    assert list(t[LABELS[1]]) == dof
    ss, ms, F = (list(t[label]) for label in LABELS[2:])
    assert ss[2] == "%g  " % pv.SSINT(*B) and ms[2] == "%g  " % pv.MSINT(*B)
    assert F[2] == "%g  " % pv.Fint(A, B)
    assert ss[:2] + ss[3:] == [pv.SSTR1(*A), pv.SSTR2(*B), pv.SSE2(A, B), pv.SST(*A)]
    assert ms[:2] + [ms[3]] == [pv.MSTR1(*A), pv.MSTR2(*B), pv.MSE2(A, B)]
    assert F[:2] == [pv.Fstt1(A, B), pv.Fstt2(A, B)]
    assert ms[4] == F[3] == F[4] == ""
    assert all(t[label].dtype == object for label in LABELS)
    assert isinstance(ss[1], np.float64) and isinstance(F[1], np.float64)


def test_blocks_are_called_by_name_in_order(pv, monkeypatch):
    A, B, _ = frame_design(random_cells(41, 2, 2, 3))
    calls, depth = [], [0]

    def spy(name):
        real = getattr(pv, name)

        def wrapper(*args):
            calls.append((depth[0], name))
            depth[0] += 1
            try:
                return real(*args)
            finally:
                depth[0] -= 1
        return wrapper

    names = "SSTR1 SSTR2 SSINT SSE2 SST MSTR1 MSTR2 MSINT MSE2 Fstt1 Fstt2 Fint".split()
    for name in names:
        monkeypatch.setattr(pv, name, spy(name))
    # the table calls every block once, column by column
    pv.AOVtbl2(A, B)
    assert [name for d, name in calls if d == 0] == names
    # SSE2 subtracts from left to right; an F statistic recomputes its sums
    calls.clear()
    pv.Fint(A, B)
    assert calls == [(0, "Fint"), (1, "MSINT"), (2, "SSINT"), (1, "MSE2"), (2, "SSE2"),
                     (3, "SST"), (3, "SSTR1"), (3, "SSTR2"), (3, "SSINT")]


# --- errors -----------------------------------------------------------------------------------

TWO_COLUMNS = pd.DataFrame([[1.0, 2.0], [3.0, 5.0]])
THREE_COLUMNS = pd.DataFrame([[1.0, 2.0, 4.0], [3.0, 5.0, 4.0]])


@pytest.mark.parametrize("call, error", [
    ("SSTR2()", IndexError), ("SSINT()", IndexError), ("MSINT()", IndexError),
    ("MSTR2()", IndexError), ("AOVtbl2()", IndexError), ("MSE2([[1, 2]])", IndexError),
    ("SSTR1()", ZeroDivisionError), ("MSTR1([1, 2, 3])", ZeroDivisionError),
    ("SSE2()", ZeroDivisionError), ("Fstt1()", ZeroDivisionError),
    ("SSTR1([1, 2], [])", ZeroDivisionError),
    # SST and SSTR1 run, then SSTR2 of no items
    ("SSE2([[1, 2], [3, 4]])", IndexError),
    # one value per cell needs a `values` array
    ("SSINT([1, 2], [3, 4])", AttributeError),
    ("SSINT(TWO_COLUMNS, THREE_COLUMNS)", ValueError),
    ("SSTR1([1, 'a'])", TypeError),
    ("AOVtbl2([], [TWO_COLUMNS])", ZeroDivisionError),
    # the effect's mean square, then B[0] of no items
    ("Fstt1([[1, 2], [3, 4]])", IndexError),
])
def test_errors(pv, capsys, call, error):
    namespace = {**vars(pv), "TWO_COLUMNS": TWO_COLUMNS, "THREE_COLUMNS": THREE_COLUMNS}
    with pytest.raises(error):
        eval(call, namespace)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", ["SSTR2", "SSINT", "MSTR1", "MSINT"])
def test_star_functions_refuse_keywords(pv, name):
    with pytest.raises(TypeError, match=rf"^{name}\(\) got an unexpected keyword argument 'B'$"):
        getattr(pv, name)(TWO_COLUMNS, B=[1])


def test_frame_with_a_missing_value_gives_nan(pv):
    B = [pd.DataFrame([[1.0, math.nan], [2.0, 3.0]]), TWO_COLUMNS]
    assert math.isnan(pv.SSTR2(*B)) and math.isnan(pv.SSINT(*B))


# --- the report: replication, large designs, the decision --------------------------------------


@pytest.mark.parametrize("B", [
    [pd.Series([1.0, 2.0, 4.0]), pd.Series([2.0, 2.0, 7.0])],
    [pd.DataFrame([[1.0, 2.0, 4.0]]), pd.DataFrame([[2.0, 2.0, 7.0]])],
], ids=["series", "one-row frames"])
def test_report_refuses_one_observation_per_cell(pv, capsys, B):
    A = [[1.0, 2.0], [2.0, 2.0], [4.0, 7.0]]
    with pytest.raises(ValueError, match="without replication the interaction cannot be "
                                         "separated from the error.*randomized block design"):
        pv.Tw_AOV(0.05, A, B)
    assert capsys.readouterr().out == ""
    # the building blocks keep their arithmetic
    assert abs(pv.SSE2(A, B)) < 1e-12


@pytest.mark.parametrize("name", ["AOVtbl2", "MSE2", "Fstt1", "Fstt2", "Fint"])
@pytest.mark.parametrize("B", [
    # 3 levels of factor 1, 4 of factor 2, one value per cell
    [pd.Series([1.0, 2.0, 4.0]), pd.Series([2.0, 2.0, 7.0]), pd.Series([3.0, 5.0, 4.5]),
     pd.Series([0.5, 1.0, 6.0])],
    [pd.DataFrame([[1.0, 2.0, 4.0]]), pd.DataFrame([[2.0, 2.0, 7.0]])],
], ids=["series", "one-row frames"])
def test_blocks_refuse_one_observation_per_cell(pv, capsys, name, B):
    A = [list(values) for values in zip(*(b.values.ravel() for b in B))]
    with pytest.raises(ValueError, match=f"^{name} needs more than one observation per cell: "
                                         "without replication the interaction cannot be "
                                         "separated from the error.*randomized block design"):
        getattr(pv, name)(A, B)
    assert capsys.readouterr().out == ""


def equal_replicates(cells, n=2):
    """A and B of a 2 x 2 design whose n replicates of cell [j][k] (level j of factor 2,
    level k of factor 1) all equal cells[j][k]: no error at all."""
    return frame_design([[row] * n for row in cells])[:2]


# SST - SSTR1 - SSTR2 - SSINT of these data rounds to a negative number, to 0.0 and to a
# positive one (the sign column); the ints give an error mean square of exactly 0
@pytest.mark.parametrize("cells, sign", [
    ([[1.1, 3.7], [2.3, 5.9]], -1),
    ([[1.3, 2.9], [7.1, 0.2]], 0),
    ([[0.1, 0.2], [0.3, 0.7]], 1),
    ([[1, 3], [2, 5]], 0),
], ids=["negative", "zero", "positive", "ints"])
@pytest.mark.parametrize("name", ["Tw_AOV", "AOVtbl2"])
def test_no_error_spread_is_refused_before_any_line(pv, capsys, name, cells, sign):
    A, B = equal_replicates(cells)
    if isinstance(cells[0][0], int):
        A = [[int(v) for v in g] for g in A]
        B = [b.astype(int) for b in B]
    # the building blocks keep their plain arithmetic: a negative F where SSE2 is negative
    assert np.sign(pv.SSE2(A, B)) == sign
    if sign < 0:
        assert pv.Fint(A, B) < 0 and pv.Fstt1(A, B) < 0 and pv.Fstt2(A, B) < 0
    call = (lambda: pv.Tw_AOV(0.05, A, B)) if name == "Tw_AOV" else (lambda: pv.AOVtbl2(A, B))
    with pytest.raises(ZeroDivisionError,
                       match=rf"^{name}\(\): the error sum of squares SSE2 = SST - SSTR1 - "
                             r"SSTR2 - SSINT is 0 up to rounding: the replicates of every cell "
                             r"are equal"):
        call()
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("residual", [1e-3, -1e-3, 0.25])
def test_a_small_real_error_computes_as_the_formula(pv, capsys, residual):
    cells = np.array([[[1.1, 3.7]] * 2, [[2.3, 5.9]] * 2])
    cells[0, 1, 1] += residual
    A, B, long = frame_design(cells)
    t = type1("y ~ C(f1) * C(f2)", long)
    # statsmodels' residual sum of squares; by hand residual ** 2 / 2, one cell of two
    assert t.loc["Residual", "sum_sq"] == pytest.approx(residual ** 2 / 2, rel=1e-6)
    table = pv.AOVtbl2(A, B)
    ss, F = list(table[LABELS[2]]), list(table[LABELS[4]])
    assert [ss[0], ss[1], ss[3]] == pytest.approx(
        list(t["sum_sq"][["C(f1)", "C(f2)", "Residual"]]), rel=1e-5)
    assert F[:2] == pytest.approx(list(t["F"][["C(f1)", "C(f2)"]]), rel=1e-5)
    assert float(F[2]) == pytest.approx(t.loc["C(f1):C(f2)", "F"], rel=1e-5)
    assert pv.Tw_AOV(0.05, A, B) is None
    printed = section_p_values(capsys.readouterr().out)
    expected = [float(t.loc[e, "PR(>F)"]) for e in ("C(f1):C(f2)", "C(f1)", "C(f2)")]
    assert printed == pytest.approx(expected[:len(printed)], rel=1e-4, abs=1e-12)


def test_report_without_groupings_is_refused_before_the_hypotheses(pv, capsys):
    for _ in range(2):
        with pytest.raises(IndexError, match=r"^Tw_AOV\(\): B is empty: A holds"):
            pv.Tw_AOV(0.05)
        assert capsys.readouterr().out == ""
    assert pv.Tw_AOV.__defaults__ == ([], [])


def test_large_error_degrees_of_freedom_give_true_p_values(pv, capsys):
    # 2 x 2 cells of 50 replicates: 196 error degrees of freedom, where the density's
    # coefficient overflows; the tail areas stay exact (scipy.stats.f.sf)
    A, B, long = frame_design(random_cells(51, 2, 2, 50, interaction=0.0))
    t = type1("y ~ C(f1) * C(f2)", long)
    assert t.loc["Residual", "df"] == 196
    pv.Tw_AOV(0.05, A, B)
    out = capsys.readouterr().out
    p = [float(st.f.sf(t.loc[e, "F"], 1, 196)) for e in ("C(f1):C(f2)", "C(f1)", "C(f2)")]
    printed = section_p_values(out)
    assert printed == pytest.approx(p[:len(printed)], rel=1e-5, abs=1e-300)
    assert p[0] >= 0.05 and "상호작용이 없다" in out


@pytest.fixture
def any_level_reads_the_05_table(pv, monkeypatch):
    """F table reads at any level get the 0.05 file (the printed critical values
    are then those of 0.05)."""
    real = pv.pkg_resources

    class Redirect:
        @staticmethod
        def resource_filename(package, path):
            if path.startswith("data/F분포표("):
                path = "data/F분포표(0.05).csv"
            return real.resource_filename(package, path)

    monkeypatch.setattr(pv, "pkg_resources", Redirect)


@pytest.mark.parametrize("a, factor2_rejected", [
    # factor 2: F 10.0833 on 1 and 12, scipy.stats.f.sf gives 0.00798874, printed so and
    # decided unrounded
    (0.00798, False),
    (0.00799, True),                     # rounded to 4 decimals (0.008) it would not reject
    (0.008, True),
])
def test_decision_by_the_unrounded_p_value(pv, capsys, any_level_reads_the_05_table, a,
                                           factor2_rejected):
    cells = [[[4, 7, 11], [5, 9, 10], [3, 8, 10]], [[5, 9, 11], [6, 8, 12], [5, 10, 12]]]
    A, B, _ = frame_design(cells)
    assert 0.00798 < st.f.sf(pv.Fstt2(A, B), 1, 12) < 0.00799
    pv.Tw_AOV(a, A, B)
    out = capsys.readouterr().out
    assert ("%-17s 0.00798874\n" % "  요인2의 p값 : ") in out
    assert ("[요인2에 대한 귀무가설3]을 기각한다. " in out) == factor2_rejected


def test_interaction_verdict_near_the_level_agrees_with_statsmodels(pv, capsys):
    # interaction F 5.31868 on 1 and 8: anova_lm's p 0.0499826, below 0.05 (rounded to
    # 4 decimals it would read 0.05 and not reject)
    A, B, long = frame_design([[[9, 0], [4, 1], [6, 8]], [[2, 6], [3, 4], [1, 8]]])
    p = type1("y ~ C(f1) * C(f2)", long).loc["C(f1):C(f2)", "PR(>F)"]
    assert 0.04995 < p < 0.05
    pv.Tw_AOV(0.05, A, B)
    out = capsys.readouterr().out
    assert ("%-15s %g\n" % ("  상호작용의 p값 : ", p)) in out
    assert out.endswith("따라서 두 요인의 상호작용이 있다.\n")


def test_missing_table_fails_after_the_table(pv, capsys, missing_table):
    A, B, _ = frame_design(random_cells(61, 2, 2, 3))
    with pytest.raises(FileNotFoundError):
        pv.Tw_AOV(0.05, A, B)
    out = capsys.readouterr().out
    assert out.startswith(HEAD) and out.endswith(" %s\n" % pv.AOVtbl2(A, B))


# --- the two groupings must hold the same observations -------------------------------------------

TWO_WAY = ["SSE2", "MSE2", "Fstt1", "Fstt2", "Fint", "AOVtbl2", "Tw_AOV"]

# the first golden design: 3 levels of factor 1, 2 of factor 2, 4 replicates
GOLDEN_A = [[1, 2, 3, 2, 8, 9, 7, 8], [5, 6, 7, 5, 4, 5, 6, 4], [9, 8, 9, 10, 2, 1, 2, 3]]
GOLDEN_B = [pd.DataFrame([[1, 5, 9], [2, 6, 8], [3, 7, 9], [2, 5, 10]]),
            pd.DataFrame([[8, 4, 2], [9, 5, 1], [7, 6, 2], [8, 4, 3]])]
SERIES_A = [[1.0, 2.0, 3.0, 0.5], [2.0, 2.0, 5.0, 1.0], [4.0, 7.0, 4.5, 6.0]]
SERIES_B = [pd.Series([1.0, 2.0, 4.0]), pd.Series([2.0, 2.0, 7.0]), pd.Series([3.0, 5.0, 4.5]),
            pd.Series([0.5, 1.0, 6.0])]


def call_two_way(pv, name, A, B):
    return pv.Tw_AOV(0.05, A, B) if name == "Tw_AOV" else getattr(pv, name)(A, B)


def changed(groups, k, i, value):
    groups = [list(g) for g in groups]
    groups[k][i] = value
    return groups


@pytest.mark.parametrize("name", TWO_WAY)
@pytest.mark.parametrize("A, B, message", [
    # the factor-2 lists passed as A
    ([sum((list(b[k]) for k in b), []) for b in GOLDEN_B], GOLDEN_B,
     r"^A has 2 groups but the DataFrames of B have 3 columns"),
    # one value mistyped (2 for 3 in the last group)
    (changed(GOLDEN_A, 2, 7, 2), GOLDEN_B,
     r"^A and B must hold the same observations: A\[2\] holds 0 values equal to 3 but column 2 "
     r"of the DataFrames of B holds 1 \(A\[k\] holds every observation at level k of factor 1\)$"),
    # the groups of A in another order than the columns of B
    (GOLDEN_A[::-1], GOLDEN_B, r"A\[0\] holds 0 values equal to 7 but column 0 "),
    (GOLDEN_A[:2] + [GOLDEN_A[2][:7]], GOLDEN_B,
     r"^A and B must hold the same observations: A\[2\] has 7 values but column 2 of the "
     r"DataFrames of B holds 8$"),
    (GOLDEN_A, [GOLDEN_B[0], GOLDEN_B[1].iloc[:3]],
     r"^B\[1\] has the shape \(3, 3\) but B\[0\] has the shape \(4, 3\)"),
    (GOLDEN_A, [GOLDEN_B[0], pd.Series([8, 4, 2])], r"^B\[1\] is a Series but B\[0\] is a DataFrame"),
    # one value per cell
    (changed(SERIES_A, 1, 2, 5.5), SERIES_B,
     r"^A and B must hold the same observations: A\[1\] holds 0 values equal to 5\.0 but "
     r"position 1 of the items of B holds 1"),
    (SERIES_A[:2], SERIES_B, r"^B\[0\] has 3 values but A has 2 groups"),
], ids=["factor-2 lists as A", "one value changed", "groups reversed", "a group short",
        "frames of two shapes", "a Series among frames", "series: one value changed",
        "series: a group missing"])
def test_groupings_that_disagree_are_refused(pv, capsys, name, A, B, message):
    with pytest.raises(ValueError, match=message):
        call_two_way(pv, name, A, B)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("seed, c, J, n", [(71, 3, 2, 4), (72, 2, 3, 2), (73, 4, 4, 3)])
def test_the_same_observations_in_any_form_are_accepted(pv, capsys, seed, c, J, n):
    # whole numbers held as floats in the frames
    A, B, long = frame_design(np.round(2 * random_cells(seed, c, J, n)))
    t = type1("y ~ C(f1) * C(f2)", long)
    # each group in its own order, as ints, tuples or arrays
    rng = np.random.default_rng(seed)
    shuffled = [list(rng.permutation(g)) for g in A]
    as_ints = [[int(v) for v in g] for g in A]
    for groups in (A, shuffled, as_ints, [tuple(g) for g in A], [np.array(g) for g in A]):
        assert pv.SSE2(groups, B) == pytest.approx(t.loc["Residual", "sum_sq"], rel=1e-9)
        assert pv.Fint(groups, B) == pytest.approx(t.loc["C(f1):C(f2)", "F"], rel=1e-9)
    # 1 and 1.0 are one observation: the same report
    pv.Tw_AOV(0.05, A, B)
    report = capsys.readouterr().out
    pv.Tw_AOV(0.05, as_ints, B)
    assert capsys.readouterr().out == report


@pytest.mark.parametrize("name", TWO_WAY)
def test_groups_given_as_iterators_are_read_once(pv, capsys, name):
    expected = call_two_way(pv, name, GOLDEN_A, GOLDEN_B)
    printed = capsys.readouterr().out
    for A, B in [([iter(g) for g in GOLDEN_A], GOLDEN_B),
                 (iter([(v for v in g) for g in GOLDEN_A]), iter(GOLDEN_B))]:
        got = call_two_way(pv, name, A, B)
        assert capsys.readouterr().out == printed
        if isinstance(expected, pd.DataFrame):
            pd.testing.assert_frame_equal(got, expected)
        else:
            assert got == expected


def test_a_missing_value_in_both_groupings_is_one_observation(pv):
    # NaN equals nothing, yet the NaN of A and the NaN of B are the same cell
    B = [pd.DataFrame([[1.0, math.nan], [2.0, 3.0]]), pd.DataFrame([[4.0, 5.0], [6.0, 8.0]])]
    A = [[1.0, 2.0, 4.0, 6.0], [math.nan, 3.0, 5.0, 8.0]]
    assert math.isnan(pv.SSE2(A, B))
    with pytest.raises(ValueError, match=r"A\[1\] holds 0 values equal to nan but column 1 .* "
                                         r"holds 1"):
        pv.SSE2([A[0], [7.0, 3.0, 5.0, 8.0]], B)


@pytest.mark.parametrize("dtype", [np.int8, np.uint8, np.int16, np.bool_, "Int8"])
def test_narrow_frames_are_read_as_int64(pv, capsys, dtype):
    # whole numbers near 100: their squares and sums leave int8 and uint8
    cells = np.clip(np.round(random_cells(7, 3, 2, 4) * 9), 0, 127)
    if dtype is np.bool_:
        cells = cells % 2
    A, B, long = frame_design(cells)
    narrow = [b.astype(dtype) for b in B]
    t = type1("y ~ C(f1) * C(f2)", long)  # statsmodels on the same values in float64
    close = lambda x, y: x == pytest.approx(y, rel=1e-9, abs=1e-9)
    assert close(pv.SSINT(*narrow), t.loc["C(f1):C(f2)", "sum_sq"])
    assert close(pv.SSTR2(*narrow), t.loc["C(f2)", "sum_sq"])
    assert close(pv.SSE2(A, narrow), t.loc["Residual", "sum_sq"])
    assert close(pv.Fstt2(A, narrow), t.loc["C(f2)", "F"])
    pv.Tw_AOV(0.05, A, narrow)
    report = capsys.readouterr().out
    pv.Tw_AOV(0.05, A, [b.astype(np.int64) for b in B])
    assert report == capsys.readouterr().out
    assert all((b.dtypes == b.astype(dtype).dtypes).all() for b in narrow)  # as given


# --- A and B of the wrong layout ----------------------------------------------------------------

# one row per observation, as a spreadsheet holds a design
LONG = pd.DataFrame({"method": ["a"] * 6, "time": ["m", "e"] * 3, "score": range(6)})


@pytest.mark.parametrize("call, error, message", [
    ("Tw_AOV(0.05, LONG)", TypeError, r"^Tw_AOV\(\): A is a DataFrame: A holds .* B .*groupby"),
    ("AOVtbl2(LONG, LONG)", TypeError, r"^AOVtbl2\(\): A is a DataFrame"),
    ("Tw_AOV(0.05, GOLDEN_A, GOLDEN_B[0])", TypeError, r"^Tw_AOV\(\): B is a DataFrame: A holds"),
    ("Tw_AOV(0.05, GOLDEN_B, GOLDEN_A)", TypeError,
     r"^Tw_AOV\(\): A\[0\] is a DataFrame \(the DataFrames go in B\)"),
    ("Tw_AOV(0.05, GOLDEN_A[0], GOLDEN_B)", TypeError, r"^Tw_AOV\(\): A\[0\] is a number \(int\)"),
    ("Tw_AOV(0.05, dict(enumerate(GOLDEN_A)), GOLDEN_B)", TypeError, r"^Tw_AOV\(\): A is a dict"),
    # rows of values where a frame goes
    ("SSE2(GOLDEN_A, [b.values.tolist() for b in GOLDEN_B])", TypeError,
     r"^SSE2\(\): B\[0\] holds rows of values, where a DataFrame goes"),
    ("Fint(GOLDEN_A, [b.values for b in GOLDEN_B])", TypeError, r"^Fint\(\): B\[0\] holds rows"),
    # ... in the reports, whose data is read before the layout: a 2-D array
    # was told to be flattened, d.ravel(), which another refusal met
    ("Tw_AOV(0.05, GOLDEN_A, [b.values for b in GOLDEN_B])", TypeError,
     r"^Tw_AOV\(\): B\[0\] holds rows of values, where a DataFrame goes \(pd.DataFrame\(rows\)"),
    ("AOVtbl2(GOLDEN_A, [b.values.tolist() for b in GOLDEN_B])", TypeError,
     r"^AOVtbl2\(\): B\[0\] holds rows of values"),
    # the report refuses, before its first line, what it would fail on later
    ("Tw_AOV(0.05, GOLDEN_A)", IndexError, r"^Tw_AOV\(\): B is empty: A holds"),
    ("Tw_AOV(0.05, [], GOLDEN_B)", ZeroDivisionError, r"^Tw_AOV\(\): A is empty"),
    ("Tw_AOV(0.05, [GOLDEN_A[0]], [b[[0]] for b in GOLDEN_B])", ZeroDivisionError,
     r"^Tw_AOV\(\): A holds 1 group"),
    ("Tw_AOV(0.05, [g[:4] for g in GOLDEN_A], GOLDEN_B[:1])", ValueError,
     r"^Tw_AOV\(\): B holds 1 level of factor 2"),
    ("Tw_AOV(0.05, [[], [], []], [b.iloc[:0] for b in GOLDEN_B])", ZeroDivisionError,
     r"^Tw_AOV\(\): the DataFrames of B have no rows"),
    ("MSE2(GOLDEN_A, [])", IndexError, r"^MSE2\(\): B is empty"),
], ids=lambda v: v if isinstance(v, str) and "(" in v else "")
def test_wrong_layouts_are_refused_before_anything_is_printed(pv, capsys, call, error, message):
    namespace = {**vars(pv), "LONG": LONG, "GOLDEN_A": GOLDEN_A, "GOLDEN_B": GOLDEN_B}
    with pytest.raises(error, match=message):
        eval(call, namespace)
    assert capsys.readouterr().out == ""


def test_the_conversion_the_message_gives_reproduces_statsmodels(pv):
    # the recipe the refusal of a long-format frame suggests, run on such a frame
    long = pd.DataFrame({"f1": list("abc") * 8, "f2": ["x"] * 12 + ["y"] * 12,
                         "y": np.random.default_rng(5).normal(10, 2, 24)})
    with pytest.raises(TypeError) as refusal:
        pv.AOVtbl2(long)
    recipe = str(refusal.value).split("observations in y: ")[1]
    namespace = {"df": long, "pd": pd}
    exec(recipe.replace(", B = ", "\nB = "), namespace)
    table = pv.AOVtbl2(namespace["A"], namespace["B"])
    t = type1("y ~ C(f1) * C(f2)", long)
    ss = list(table["제곱합        "])
    assert [ss[0], ss[1], float(ss[2]), ss[3]] == pytest.approx(list(t["sum_sq"]), rel=1e-5)


def test_frames_made_of_the_arrays_give_the_report(pv, capsys):
    # the conversion the refusal of 2-D arrays in B names: the same report as
    # the frames the arrays came from
    pv.Tw_AOV(0.05, GOLDEN_A, GOLDEN_B)
    report = capsys.readouterr().out
    pv.Tw_AOV(0.05, GOLDEN_A, [pd.DataFrame(b.values) for b in GOLDEN_B])
    assert capsys.readouterr().out == report


# --- the sums of one call ---------------------------------------------------------------------

# Which building block calls which, by name, as the functions compose one another
# (frames: SSTR2 and SSINT call nothing); Tw_AOV here on a design whose interaction
# is not significant, so that it asks for all three F statistics after the table.
CALLS = {
    "Tw_AOV": ["AOVtbl2", "Fint", "Fstt1", "Fstt2"],
    "AOVtbl2": "SSTR1 SSTR2 SSINT SSE2 SST MSTR1 MSTR2 MSINT MSE2 Fstt1 Fstt2 Fint".split(),
    "SSE2": ["SST", "SSTR1", "SSTR2", "SSINT"], "MSE2": ["SSE2"],
    "MSTR1": ["SSTR1"], "MSTR2": ["SSTR2"], "MSINT": ["SSINT"],
    "Fstt1": ["MSTR1", "MSE2"], "Fstt2": ["MSTR2", "MSE2"], "Fint": ["MSINT", "MSE2"],
    "SSTR1": ["Mean"] * 3,  # one Mean per group of A
}


def calls_of(name, target):
    return (name == target) + sum(calls_of(callee, target) for callee in CALLS.get(name, []))


README_A = [[4, 5, 3, 5, 6, 5], [7, 9, 8, 9, 8, 10], [11, 10, 10, 11, 12, 12]]
README_B = [pd.DataFrame([[4, 7, 11], [5, 9, 10], [3, 8, 10]]),
            pd.DataFrame([[5, 9, 11], [6, 8, 12], [5, 10, 12]])]


@pytest.mark.parametrize("call", ["Tw_AOV", "AOVtbl2", "Fint", "MSE2"])
@pytest.mark.parametrize("name", "SST SSTR1 SSTR2 SSINT SSE2 MSTR1 MSTR2 MSINT MSE2 Fstt1 Fstt2 "
                                 "Fint AOVtbl2 Mean".split())
def test_a_rebound_function_is_called_as_often_as_ever(pv, capsys, monkeypatch, call, name):
    run_call = (lambda: pv.Tw_AOV(0.05, README_A, README_B)) if call == "Tw_AOV" else \
        (lambda: getattr(pv, call)(README_A, README_B))
    expected = run_call()
    report = capsys.readouterr().out
    count = count_calls(monkeypatch, pv, name)
    result = run_call()
    assert count[0] == calls_of(call, name)
    assert capsys.readouterr().out == report
    if call != "Tw_AOV":
        assert str(result) == str(expected)


class Rewriting(io.StringIO):
    """A standard output that runs `change` once the two-way table is written."""

    def __init__(self, change):
        super().__init__()
        self.change = change

    def write(self, text):
        if "변동요인" in text and self.change:
            change, self.change = self.change, None
            change()
        return super().write(text)


def test_statistics_are_of_the_data_as_the_call_began(pv, monkeypatch):
    A, B, _ = frame_design(random_cells(81, 3, 2, 4))
    A2, B2, _ = frame_design(random_cells(82, 3, 2, 4))
    at_entry = pv.Fint(A, B)

    def change():  # the same observations, other values, in the caller's own lists
        for g, g2 in zip(A, A2):
            g[:] = g2

    monkeypatch.setattr(sys, "stdout", Rewriting(change))
    pv.Tw_AOV(0.05, A, B)
    out = sys.stdout.getvalue()
    monkeypatch.undo()
    # the caller's lists changed while the table was printed (to values that
    # no longer match B's); the report's statistics are all of the values
    # that were checked when it began
    assert A == A2
    assert ("%-15s %g\n" % ("\n3.상호작용 F통계량 : ", round(at_entry, 17))) in out
    # and a function rebound meanwhile is the one called
    A, B, _ = frame_design(random_cells(81, 3, 2, 4))
    monkeypatch.setattr(sys, "stdout",
                        Rewriting(lambda: monkeypatch.setattr(pv, "Fint", lambda A, B: 1234.5)))
    pv.Tw_AOV(0.05, A, B)
    out = sys.stdout.getvalue()
    monkeypatch.undo()
    assert ("%-15s %g\n" % ("\n3.상호작용 F통계량 : ", 1234.5)) in out
