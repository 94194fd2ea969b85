"""A first look at a data frame: missing_value, target_EDA and
scatter_relation."""
import math
import warnings

import numpy as np
import pandas as pd
import pytest


@pytest.fixture
def gappy():
    """Missing values in a float column and in an object column of numbers
    (the column pandas 2.2 narrows after fillna, with a FutureWarning)."""
    return pd.DataFrame({
        "a": [1.0, np.nan, 3.0, 4.0],
        "b": pd.Series([1, None, 3, 8], dtype=object),
        "c": [10, 20, 30, 40],
    })


def plain_pandas(df, method):
    """What the plain pandas calls return, their deprecation notice set aside."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", FutureWarning)
        if method == "drop":
            return df.dropna(axis=0)
        if method == "mean":
            return df.fillna(df.mean())
        return df.fillna(0)


# --- missing_value ------------------------------------------------------------------------


@pytest.mark.parametrize("method, expected", [
    ("drop", {"a": [1.0, 3.0, 4.0], "b": [1, 3, 8], "c": [10, 30, 40]}),
    ("mean", {"a": [1.0, 8 / 3, 3.0, 4.0], "b": [1.0, 4.0, 3.0, 8.0], "c": [10, 20, 30, 40]}),
    ("zero", {"a": [1.0, 0.0, 3.0, 4.0], "b": [1, 0, 3, 8], "c": [10, 20, 30, 40]}),
])
def test_methods(pv, capsys, gappy, method, expected):
    before = gappy.copy()
    result = pv.missing_value(gappy, method)  # strict warnings: none may escape
    assert capsys.readouterr().out == ""
    assert result is not gappy and gappy.equals(before)
    pd.testing.assert_frame_equal(result, plain_pandas(gappy, method))
    assert list(result.columns) == list(expected)
    for name, values in expected.items():
        assert list(result[name]) == pytest.approx(values)


@pytest.mark.parametrize("method", ["median", "Drop", "drop ", "", None, 0])
def test_other_methods_are_refused(pv, capsys, gappy, method):
    before = gappy.copy()
    with pytest.raises(ValueError) as error:
        pv.missing_value(gappy, method)
    assert str(error.value) == (
        'missing_value() method must be "drop", "mean" or "zero", not %r' % (method,))
    assert capsys.readouterr().out == "" and gappy.equals(before)


@pytest.mark.parametrize("method", ["drop", "mean", "zero"])
def test_frame_without_gaps_comes_back_equal_and_new(pv, method):
    df = pd.DataFrame({"a": [1.0, 2.0], "b": [3, 4]})
    result = pv.missing_value(df, method)
    assert result is not df
    pd.testing.assert_frame_equal(result, df)


def test_drop_of_a_frame_with_a_gap_in_every_row(pv):
    df = pd.DataFrame({"a": [np.nan, 1.0], "b": [2.0, np.nan]})
    result = pv.missing_value(df, "drop")
    assert list(result.columns) == ["a", "b"] and len(result) == 0


@pytest.mark.parametrize("text", [
    ["x", "y", "z", "w"],
    pd.Series(["x", "y", "z", "w"], dtype="string"),
])
def test_mean_fills_the_numbers_and_leaves_text_columns_alone(pv, gappy, text):
    # was pandas' "Could not convert ['xyz'] to numeric" for any text column
    df = gappy.assign(s=text)
    result = pv.missing_value(df, "mean")
    # pandas' own fill of the numeric columns, its deprecation notice set aside
    pd.testing.assert_frame_equal(result.drop(columns="s"), plain_pandas(gappy, "mean"))
    pd.testing.assert_series_equal(result["s"], df["s"])


@pytest.mark.parametrize("df, column, position", [
    (pd.DataFrame({"s": ["x", None, "y"]}), "'s'", 1),
    (pd.DataFrame({"v": [1.0, np.nan], "city": pd.Series(["a", pd.NA], dtype="string")}),
     "'city'", 1),
    (pd.DataFrame({0: [1.0, 2.0, 3.0], 1: [np.nan, "b", "c"]}), "1", 0),
])
def test_a_gap_in_a_column_without_a_mean_is_refused(pv, capsys, df, column, position):
    before = df.copy()
    # a TypeError, as any text column met here before
    with pytest.raises(TypeError, match=r"^missing_value\(\): column %s has a missing value at "
                       r"position %d .* no mean" % (column, position)):
        pv.missing_value(df, "mean")
    assert capsys.readouterr().out == "" and df.equals(before)


def test_nullable_columns_whose_means_fit_are_filled_as_pandas_fills(pv):
    # Int64 with a whole mean (of 1 and 3: 2) beside Float64: pandas' own fill
    df = pd.DataFrame({"n": [1, None, 3], "f": [0.5, None, 1.0]}).convert_dtypes()
    pd.testing.assert_frame_equal(pv.missing_value(df, "mean"), df.fillna(df.mean()))


# --- target_EDA -----------------------------------------------------------------------------


def test_target_eda_prints_the_summary_and_draws_two_panels(pv, capsys, figures):
    import matplotlib.pyplot as plt

    df = pd.DataFrame({"price": [float(v % 17) ** 1.5 for v in range(200)], "other": range(200)})
    assert pv.target_EDA(df, "price") is None
    assert capsys.readouterr().out == str(df["price"].describe()) + "\n"
    assert len(figures) == 1 and len(figures[0]) == 1
    fig = plt.figure(figures[0][0])
    assert tuple(fig.get_size_inches()) == (12, 6)
    left, right = fig.axes
    assert [left.get_title(), right.get_title()] == ["Histogram of Target", "Boxplot of Target"]
    assert left.get_position().x1 <= right.get_position().x0  # side by side
    assert len(left.patches) == 50
    assert sum(p.get_height() for p in left.patches) == 200
    assert [t.get_text() for t in right.get_xticklabels()] == ["price"]
    assert left.get_xlabel() == left.get_ylabel() == ""


def test_target_eda_unknown_column(pv, capsys, figures):
    import matplotlib.pyplot as plt

    with pytest.raises(KeyError):
        pv.target_EDA(pd.DataFrame({"a": [1.0, 2.0]}), "b")
    assert capsys.readouterr().out == "" and plt.get_fignums() == [] and figures == []


# --- scatter_relation ---------------------------------------------------------------------


def test_scatter_relation_draws_on_the_current_figure(pv, figures):
    import matplotlib.colors as mcolors
    import matplotlib.pyplot as plt

    df = pd.DataFrame({"x": [1.0, 2.0, 3.0, 5.0], "y": [2.0, 1.0, 4.0, 3.0]})
    current = plt.figure()
    assert pv.scatter_relation(df, "x", "y") is None
    assert plt.get_fignums() == [current.number] and figures == [[current.number]]
    ax = current.axes[0]
    assert ax.get_title() == "Scatter Plot"
    (points,) = ax.collections
    assert points.get_offsets().tolist() == [[1.0, 2.0], [2.0, 1.0], [3.0, 4.0], [5.0, 3.0]]
    assert points.get_alpha() == 0.5
    assert tuple(points.get_facecolor()[0][:3]) == pytest.approx(mcolors.to_rgb("green"))


def test_scatter_relation_unknown_column(pv, figures):
    with pytest.raises(ValueError):
        pv.scatter_relation(pd.DataFrame({"x": [1.0], "y": [2.0]}), "x", "z")
    assert figures == []
