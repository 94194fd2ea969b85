"""Dummy coding: a predictor recoded as 0/1 against a threshold and the model
refitted (dummy_sel, dummy_sel0, dummy_sel1, dummy_multiple_linear_AOVtbl),
and one-hot rows (my_get_dummies)."""
import math
import re

import numpy as np
import pandas as pd
import pytest
import statsmodels.api as sm

from reports import run

THRESHOLD = ["dummy_sel", "dummy_sel0", "dummy_sel1", "dummy_multiple_linear_AOVtbl"]
COLUMNS = ["변동요인", "제곱합(SS)", "자유도     ", "제곱평균(MS)        ", "F통계량                "]


# --- the recoding and the equations (the fit replaced by a fixed one) -----------------------


@pytest.fixture
def fixed_fit(pv, monkeypatch):
    """est_mul_Reg_equation answering fixed coefficients; records its calls
    with a copy of the predictor lists it saw."""
    calls = []

    def fit(x_list, y):
        calls.append([list(v) for v in x_list])
        return np.array([1.5, -2.0, 0.25])

    monkeypatch.setattr(pv, "est_mul_Reg_equation", fit, raising=False)
    return calls


@pytest.mark.parametrize("name, i, printed, result", [
    ("dummy_sel", 0, "", "Y = 1.5 + -2.0(X_1) + 0.25(X_2)"),
    ("dummy_sel", 1, "", "Y = 1.5 + -2.0(X_1) + 0.25(X_2)"),
    ("dummy_sel0", 0, "Y = 1.5 + -0.0(X_1) + 0.25(X_2)\n", [1.5, -0.0, 0.25]),
    ("dummy_sel0", 1, "Y = 1.5 + -2.0(X_1) + 0.0(X_2)\n", [1.5, -2.0, 0.0]),
    ("dummy_sel1", 0, "Y = -0.5 + 0 + 0.25(X_2)\n", [-0.5, math.nan, 0.25]),
    ("dummy_sel1", 1, "Y = 1.75 + -2.0(X_1) + 0\n", [1.75, -2.0, math.nan]),
    # a negative i counts from the end, for the coefficient as for the predictor
    ("dummy_sel", -1, "", "Y = 1.5 + -2.0(X_1) + 0.25(X_2)"),
    ("dummy_sel0", -1, "Y = 1.5 + -2.0(X_1) + 0.0(X_2)\n", [1.5, -2.0, 0.0]),
    ("dummy_sel0", -2, "Y = 1.5 + -0.0(X_1) + 0.25(X_2)\n", [1.5, -0.0, 0.25]),
    ("dummy_sel1", -1, "Y = 1.75 + -2.0(X_1) + 0\n", [1.75, -2.0, math.nan]),
    ("dummy_sel1", -2, "Y = -0.5 + 0 + 0.25(X_2)\n", [-0.5, math.nan, 0.25]),
])
def test_equation_texts(pv, capsys, fixed_fit, name, i, printed, result):
    x_list = [[1, 5, 3, 2], [4, 4, 9, 1]]
    out, value = run(capsys, pv, name, i, 3, x_list, [1, 2, 3, 4])
    assert out == printed
    if isinstance(result, str):
        assert value == result
    else:
        np.testing.assert_array_equal(value, result)
        assert [math.copysign(1, v) for v in value] == [math.copysign(1, v) for v in result]
    coded = [[0, 1, 1, 0], [1, 1, 1, 0]][i]
    assert x_list[i] == coded and fixed_fit == [x_list]


def test_recoded_predictor_replaces_the_callers_list(pv, fixed_fit):
    original = [2.5, 3, 3.0, 7, -1]
    other = [1, 2, 3, 4, 5]
    x_list = [other, original]
    pv.dummy_sel(1, 3, x_list, [0] * 5)
    assert x_list[1] == [0, 1, 1, 1, 0]  # a value equal to the threshold is coded 1
    assert all(type(v) is int for v in x_list[1])
    assert original == [2.5, 3, 3.0, 7, -1] and x_list[0] is other


@pytest.mark.parametrize("name", THRESHOLD)
@pytest.mark.parametrize("i, x_list, error", [
    (2, [[1, 2, 3]], IndexError),
    (-2, [[1, 2, 3]], IndexError),
    (0, [[1, "a", 3]], TypeError),
])
def test_recoding_failures_leave_x_list_alone(pv, fixed_fit, name, i, x_list, error):
    inner = x_list[0]
    with pytest.raises(error):
        getattr(pv, name)(i, 2, x_list, [1, 2, 3])
    assert x_list == [inner] and x_list[0] is inner and fixed_fit == []


@pytest.mark.parametrize("name", THRESHOLD)
def test_x_list_that_refuses_assignment(pv, fixed_fit, name):
    with pytest.raises(TypeError):
        getattr(pv, name)(0, 2, ([1, 2, 3],), [1, 2, 3])
    assert fixed_fit == []


def test_table_makes_the_calls_of_the_regression_table_in_order(pv, monkeypatch):
    calls = []
    for k, name in enumerate(["Y_i_SSR", "Y_i_SSE", "Y_i_SST", "Y_i_MSR", "Y_i_MSE",
                              "multiple_linear_F"]):
        def member(*args, name=name, k=k):
            calls.append((name, [list(v) for v in args[0]] if len(args) == 2 else args[0]))
            return float(k + 1)
        monkeypatch.setattr(pv, name, member, raising=False)
    x_list = [[1, 5, 3, 2]]
    table = pv.dummy_multiple_linear_AOVtbl(0, 3, x_list, [1, 2, 3, 4])
    coded = [[0, 1, 1, 0]]
    assert calls == [("Y_i_SSR", coded), ("Y_i_SSE", coded), ("Y_i_SST", [1, 2, 3, 4]),
                     ("Y_i_MSR", coded), ("Y_i_MSE", coded), ("multiple_linear_F", coded)]
    assert list(table.columns) == COLUMNS and list(table.index) == ["", "", ""]
    assert table.values.tolist() == [["처리", 1.0, 1, 4.0, 6.0],
                                     ["오차", 2.0, 2, 5.0, ""],
                                     ["총계", 3.0, 3, "", ""]]
    assert [type(v) for v in table["자유도     "]] == [int, int, int]


# --- with the multiple-regression fit ------------------------------------------------------------


@pytest.mark.parametrize("name, y, printed, result", [
    ("dummy_sel", [1, 1, 3, 3], "", "Y = 1.0 + 2.0(X_1)"),
    ("dummy_sel0", [3, 3, 1, 1], "Y = 3.0 + -0.0(X_1)\n", [3.0, -0.0]),
    ("dummy_sel1", [1, 1, 3, 3], "Y = 3.0 + 0\n", [3.0, math.nan]),
])
def test_refit_examples(pv, capsys, name, y, printed, result):
    x_list = [[1, 2, 3, 4]]
    out, value = run(capsys, pv, name, 0, 3, x_list, y)
    assert out == printed and x_list == [[0, 0, 1, 1]]
    if isinstance(result, str):
        assert value == result
    else:
        np.testing.assert_array_equal(value, result)


@pytest.mark.parametrize("name", ["dummy_sel0", "dummy_sel1"])
def test_negative_position_refits_the_last_predictor(pv, capsys, name):
    # i = -1 took the intercept as the dummy's coefficient: "Y = 0.0 + ..." from
    # dummy_sel0, "Y = nan + ..." from dummy_sel1
    x, y = [[1, 2, 3, 4, 5, 6], [2.0, 1.0, 5.0, 3.0, 0.5, 9.0]], [1, 3, 2, 5, 4, 7]
    out, b = run(capsys, pv, name, -1, 3, [list(v) for v in x], y)
    expected_out, expected = run(capsys, pv, name, 1, 3, [list(v) for v in x], y)
    assert out == expected_out
    np.testing.assert_array_equal(b, expected)
    # oracle: least squares on the recoded design
    design = np.column_stack([np.ones(6), x[0], (np.array(x[1]) >= 3).astype(float)])
    fit = np.linalg.lstsq(design, y, rcond=None)[0]
    intercept = fit[0] if name == "dummy_sel0" else fit[0] + fit[2]
    assert b[0] == pytest.approx(intercept, rel=1e-9) and b[1] == pytest.approx(fit[1], rel=1e-9)


def test_refit_agrees_with_least_squares(pv):
    rng = np.random.default_rng(7)
    x1, x2 = list(rng.normal(size=30)), list(rng.uniform(0, 10, size=30))
    y = list(rng.normal(size=30) + 2 * np.array(x1))
    x_list = [x1, x2]
    b = pv.dummy_sel0(1, 5, x_list, y)
    design = np.column_stack([np.ones(30), x1, (np.array(x2) >= 5).astype(float)])
    expected = np.linalg.lstsq(design, y, rcond=None)[0]  # oracle
    np.testing.assert_allclose(b[:2], expected[:2], rtol=1e-10)
    assert b[2] == 0
    text = pv.dummy_sel(1, 0.5, x_list, y)  # the 0/1 values recoded again: unchanged
    terms = text.removeprefix("Y = ").split(" + ")
    np.testing.assert_allclose([float(terms[0])] + [float(t.split("(")[0]) for t in terms[1:]],
                               expected, rtol=1e-10)


def test_table_agrees_with_statsmodels(pv):
    rng = np.random.default_rng(11)
    x1, x2 = list(rng.normal(size=25)), list(rng.uniform(0, 1, size=25))
    y = list(3 + np.array(x1) + 2 * (np.array(x2) >= 0.4) + rng.normal(size=25))
    x_list = [x1, list(x2)]
    table = pv.dummy_multiple_linear_AOVtbl(1, 0.4, x_list, y)
    fit = sm.OLS(y, sm.add_constant(np.column_stack([x1, np.array(x2) >= 0.4]).astype(float))).fit()
    ss, dof, ms, f = (table[c].tolist() for c in COLUMNS[1:])
    assert ss == pytest.approx([fit.ess, fit.ssr, fit.centered_tss], rel=1e-9)
    assert dof == [2, 22, 24]
    assert ms[:2] == pytest.approx([fit.mse_model, fit.mse_resid], rel=1e-9) and ms[2] == ""
    assert f[0] == pytest.approx(fit.fvalue, rel=1e-9) and f[1:] == ["", ""]
    assert x_list[1] == [int(v >= 0.4) for v in x2]
    pd.testing.assert_frame_equal(table, pv.multiple_linear_AOVtbl(x_list, y))


@pytest.mark.parametrize("name", THRESHOLD)
def test_a_constant_dummy_fails_the_refit_and_stays_recoded(pv, capsys, name):
    x_list = [[1, 2, 3, 4], [0, 1, 1, 0]]
    with pytest.raises(np.linalg.LinAlgError):
        getattr(pv, name)(1, 2, x_list, [1, 2, 3, 4])  # every value below 2: all zeros
    assert x_list[1] == [0, 0, 0, 0] and capsys.readouterr().out == ""


# --- my_get_dummies -------------------------------------------------------------------------------


@pytest.mark.parametrize("data, dummy_na, expected", [
    ([2, 1, 2], True, [[0, 1, 0], [1, 0, 0], [0, 1, 0]]),
    ([2, 1, 2], False, [[0, 1], [1, 0], [0, 1]]),
    ([[1, 2], ["x"]], False, [[[1, 0], [0, 1]], [[1]]]),
    ([[1, 2], ["x"]], True, [[[1, 0, 0], [0, 1, 0]], [[1, 0]]]),
    ([None, None], True, [[1], [1]]),
    (["b", "a", "c"], 0, [[0, 1, 0], [1, 0, 0], [0, 0, 1]]),
    ([1, 1.0, True, 0], False, [[0, 1], [0, 1], [0, 1], [1, 0]]),  # 1 == 1.0 == True
    ([[[1], [2, 2]], [3]], False, [[[[1]], [[1], [1]]], [[1]]]),
])
def test_one_hot_rows(pv, data, dummy_na, expected):
    result = pv.my_get_dummies(data, dummy_na)
    assert result == expected
    cells = result
    while isinstance(cells[0], list):
        cells = cells[0]
    assert type(cells[0]) is int


NAN = float("nan")


@pytest.mark.parametrize("data", [
    # NaN had a dead column sorted among the values, and a row without a 1
    [1.0, NAN, 2.0],
    # None could not be sorted with the values
    ["a", None, "b"],
    [3, None, 1, NAN, 3],
    [np.float64("nan"), 2.5, None],
    # pd.NA was "boolean value of NA is ambiguous", in a list and in pandas' own dtypes
    ["b", pd.NA, "a", None],
    pd.Series(["b", None, "a", "b"], dtype="string"),
    pd.Series(["b", pd.NA, "a", NAN], dtype=object),
    pd.Series([3, None, 1, 3], dtype="Int64"),
    pd.Series([True, None, False], dtype="boolean"),
    pd.Series(pd.to_datetime(["2024-01-02", None, "2024-01-01"])),
])
@pytest.mark.parametrize("dummy_na", [True, False])
def test_missing_values_are_one_missing_category_as_in_pandas(pv, data, dummy_na):
    # pandas.get_dummies of the same values is the oracle
    expected = pd.get_dummies(pd.Series(data, dtype=getattr(data, "dtype", object)),
                              dummy_na=dummy_na)
    assert pv.my_get_dummies(data, dummy_na) == expected.astype(int).values.tolist()


@pytest.mark.parametrize("frame", [
    pd.DataFrame(["b", "a", "b", None]),
    pd.DataFrame({"grade": ["b", "a", "b", None]}, index=[7, 3, 5, 1]),
    pd.DataFrame({"grade": pd.Series(["b", "a", "b", None], dtype="string")}),
])
@pytest.mark.parametrize("dummy_na", [True, False])
def test_a_frame_of_one_column_is_coded_as_that_column(pv, frame, dummy_na):
    # was one row coded from the column label, or KeyError: 0
    expected = pd.get_dummies(frame.iloc[:, 0], dummy_na=dummy_na).astype(int).values.tolist()
    assert pv.my_get_dummies(frame, dummy_na) == expected
    assert pv.my_get_dummies(frame, dummy_na) == pv.my_get_dummies(["b", "a", "b", None], dummy_na)


@pytest.mark.parametrize("frame, hint", [
    (pd.DataFrame({"city": ["a", "b"], "size": [1, 2]}), 'df["city"]'),
    (pd.DataFrame([[1, 2], [3, 4]]), "df[0]"),
    (pd.DataFrame(), 'df["column"]'),
])
def test_a_frame_of_several_columns_is_refused(pv, frame, hint):
    with pytest.raises(TypeError, match=r"my_get_dummies\(\): data is a DataFrame.*%s"
                       % re.escape(hint)):
        pv.my_get_dummies(frame)


def test_only_missing_values(pv):
    # pandas.get_dummies: the missing column alone, or no column at all
    assert pv.my_get_dummies([None, NAN]) == [[1], [1]]
    assert pv.my_get_dummies([None, NAN], False) == [[], []]


def test_default_adds_the_none_column(pv):
    assert pv.my_get_dummies([3, 1]) == [[0, 1, 0], [1, 0, 0]]
    assert pv.my_get_dummies.__defaults__ == (True,)


@pytest.mark.parametrize("data, error", [
    ([], IndexError),
    ([1, "a"], TypeError),
    ([{1: 2}], TypeError),       # unhashable
    ([[1], 5], TypeError),       # a later element of a list of lists is not indexable
    (5, TypeError),
])
def test_one_hot_failures(pv, data, error):
    with pytest.raises(error):
        pv.my_get_dummies(data)


def test_nested_lists_call_the_function_by_name(pv, monkeypatch):
    original = pv.my_get_dummies
    seen = []
    monkeypatch.setattr(pv, "my_get_dummies", lambda data, na: seen.append((data, na)) or "coded")
    assert original([[1], [2]], False) == ["coded", "coded"]
    assert seen == [([1], False), ([2], False)]


def test_docstring(pv):
    assert pv.my_get_dummies.__doc__ == (
        "\n"
        "    Args:\n"
        "        data (list or list of lists): 변환할 데이터. 단일 리스트 또는 리스트의 리스트.\n"
        "        dummy_na (bool): NaN 값을 포함하여 더미 변수를 생성할지 여부.\n"
        "        \n"
        "    Returns:\n"
        "        list of lists: 더미 변수로 변환된 데이터.\n"
        "    ")
