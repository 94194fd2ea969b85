"""What the plotting functions draw is read and checked before a figure is
opened, and the coefficients of the printed equations before a line is
printed: a refusal leaves no output and no figure behind, and what pyplot and
seaborn can draw is drawn as they draw it."""
import datetime
import io
from contextlib import redirect_stdout
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest

L = [1., 2., 4., 7., 3., 5.]
XL = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
YL = [3, 4, 7, 8, 12, 11, 15, 18]
D1, D3 = datetime.datetime(2024, 3, 1), datetime.datetime(2024, 3, 3)


def frame():
    """Columns that seaborn's scatter plot or pandas' histogram and box plot
    fail on once the figure exists, beside ones they draw."""
    return pd.DataFrame({
        "x": [1.0, 2.0, 3.0],
        "big": pd.Series([1, 2, 10**400], dtype=object),
        "mix": pd.Series(["a", 1, "c"], dtype=object),
        "nested": pd.Series([[1], [2, 3], [4]], dtype=object),
        "words": ["a", "b", "c"],
        "ints": pd.Series([1, 2, 3], dtype=object),
        "inf": [1.0, np.inf, 3.0],
        "flags": pd.Series([True, None, False], dtype="boolean"),
    })


def letters_then():
    yield from ["a", 1.0, 2.0]


# (call, exception, what the message names)
REFUSED = [
    # residual_independence_check: residuals are numbers; the variable is plotted as given
    (lambda pv: pv.residual_independence_check(["a", 1.0, 2.0, 3.0]), TypeError,
     ["residual_independence_check(): residuals holds a value that is not a number at position 0",
      "'a'"]),
    (lambda pv: pv.residual_independence_check([[1, [2]], [3]]), TypeError,
     ["residuals holds a sequence where one value per point goes at position 0"]),
    (lambda pv: pv.residual_independence_check([1.0, pd.NA, 2.0]), ValueError,
     ["residuals holds a missing value that cannot be drawn at position 1", "<NA>"]),
    (lambda pv: pv.residual_independence_check([1.0, 10**400, 2.0]), ValueError,
     ["residuals holds an int beyond a float's range at position 1"]),
    (lambda pv: pv.residual_independence_check(letters_then()), TypeError,
     ["residuals holds a value that is not a number at position 0"]),
    (lambda pv: pv.residual_independence_check(L, ["a", 1, "c", "d", "e", "f"]), TypeError,
     ["variable holds a number among texts at position 1"]),
    (lambda pv: pv.residual_independence_check([1.0, 2.0, 3.0], [1, "a", 3]), TypeError,
     ["variable holds a text among numbers at position 1"]),
    (lambda pv: pv.residual_independence_check(
        [1.0, 2.0, 3.0], pd.Series(["a", None, "c"], dtype="category")), ValueError,
     ["variable holds a missing value among texts at position 1"]),
    (lambda pv: pv.residual_independence_check(
        [1.0, 2.0, 3.0], pd.Series(["a", None, "c"], dtype="string")), ValueError,
     ["variable holds a missing value that cannot be drawn at position 1"]),
    (lambda pv: pv.residual_independence_check([1.0, 2.0, 3.0], [D1, np.nan, D3]), ValueError,
     ["variable holds a missing value (NaN) among dates at position 1"]),
    # scatter_plots: each list plotted as given
    (lambda pv: pv.scatter_plots(L, ["a", 1, 2, 3, 4, 5]), TypeError,
     ["scatter_plots(): args[1] (List 2) holds a number among texts at position 1"]),
    (lambda pv: pv.scatter_plots(L, [pd.NA, 1, 2, 3, 4, 5]), ValueError,
     ["args[1] (List 2) holds a missing value that cannot be drawn at position 0"]),
    (lambda pv: pv.scatter_plots(L, [1, 2, 3, 4, 5, 10**400]), ValueError,
     ["args[1] (List 2) holds an int beyond a float's range at position 5"]),
    (lambda pv: pv.scatter_plots(L, [1, 2, 3, 4, 5, -10**5000]), ValueError,  # too long to print
     ["args[1] (List 2) holds an int beyond a float's range at position 5", "about 5001 digits"]),
    (lambda pv: pv.scatter_plots(L, [[1], [2, 3], 3, 4, 5, 6]), TypeError,
     ["args[1] (List 2) holds a sequence where one value per point goes at position 0"]),
    (lambda pv: pv.scatter_plots(L, L, ["u", "v", None, "w", "x", "y"]), ValueError,
     ["args[2] (List 3) holds a missing value among texts at position 2"]),
    # scatter_relation: the columns as seaborn reads them
    (lambda pv: pv.scatter_relation(frame(), "x", "big"), ValueError,
     ["scatter_relation(): df['big'] (y_val) holds an int beyond a float's range at position 2"]),
    (lambda pv: pv.scatter_relation(frame(), "mix", "x"), TypeError,
     ["df['mix'] (x_val) holds a number among texts at position 1"]),
    (lambda pv: pv.scatter_relation(frame(), "x", "nested"), TypeError,
     ["df['nested'] (y_val) holds a sequence where one value per point goes at position 0"]),
    (lambda pv: pv.scatter_relation(frame(), "x", [1, "q", 3]), TypeError,
     ["y_val holds a text among numbers at position 1"]),
    (lambda pv: pv.scatter_relation(frame(), "x", "no such column"), ValueError,
     ["no such column"]),
    # a Series of another length than df, which seaborn aligns by its index
    (lambda pv: pv.scatter_relation(frame(), pd.Series(pd.period_range("2020-01", periods=2,
                                                                       freq="M")), "x"),
     TypeError, ["scatter_relation(): x_val holds a period at position 0", "d.dt.to_timestamp()"]),
    # the margins and ticks of an axis around these pass a float's range
    (lambda pv: pv.scatter_relation(frame(), 1e308, "x"), ValueError,
     ["scatter_relation(): x_val = 1e+308 is too large for an axis"]),
    (lambda pv: pv.scatter_relation(frame(), "x", [-9e307] * 3), ValueError,
     ["y_val holds -9e+307 at position 0 (counting from 0), too large for an axis"]),
    # one kind per axis: numbers and durations are no dates
    (lambda pv: pv.scatter_plots([pd.Timestamp("2020-01-01"), 2.0, 3.0], [1, 2, 3]), TypeError,
     ["scatter_plots(): args[0] (List 1) holds a number among dates at position 1"]),
    (lambda pv: pv.residual_independence_check([1.0, 2.0, 3.0], [D1, datetime.timedelta(1), D3]),
     TypeError, ["variable holds a duration among dates at position 1"]),
    (lambda pv: pv.scatter_plots(np.zeros(3, "V8"), [1, 2, 3]), TypeError,
     ["args[0] (List 1) holds a record (numpy.void), which no axis places at position 0"]),
    # target_EDA: a column of numbers, finite, for the histogram and the box plot
    (lambda pv: pv.target_EDA(frame(), "big"), ValueError,
     ["target_EDA(): df['big'] holds an int beyond a float's range at position 2"]),
    (lambda pv: pv.target_EDA(frame(), "words"), TypeError,
     ["df['words'] holds a value that is not a number at position 0"]),
    (lambda pv: pv.target_EDA(frame(), "ints"), TypeError,
     ["df['ints'] holds values of dtype object", "pd.to_numeric(df['ints'])"]),
    (lambda pv: pv.target_EDA(frame(), "inf"), ValueError,
     ["df['inf'] has an infinite value (inf) at position 1"]),
    (lambda pv: pv.target_EDA(frame(), "flags"), ValueError,
     ["df['flags'] has a missing value (<NA>) at position 1"]),
    (lambda pv: pv.target_EDA(frame(), ["x"]), TypeError,
     ["y = ['x'] selects a DataFrame of columns of df"]),
    # the drawing functions whose data is checked as any fitted data
    (lambda pv: pv.plot_residuals(L, ["a", 1, 2, 3, 4, 5], "x"), TypeError, ["y holds"]),
    (lambda pv: pv.m_plot_residuals(XL, YL[:-1] + [pd.NA], "x"), ValueError, ["y has"]),
    (lambda pv: pv.nonlinear_Reg_model(L, [1, 2, 3, 4, 5, np.inf], 2), ValueError, ["y has"]),
    (lambda pv: pv.nonlinear_Reg_model([1, 2, 3, 4, 5], [1e308] * 5, 2), ValueError,
     ["nonlinear_Reg_model(): y holds 1e+308 at position 0", "too large for an axis"]),
    # the coefficients of the printed equations: a missing one fails the
    # formatting with a TypeError, NaN and infinities are ValueErrors
    (lambda pv: pv.multiple_linear_Reg_model(XL, YL, [1.0, pd.NA, 3.0]), TypeError,
     ["multiple_linear_Reg_model(): B[1] = <NA> is a missing value",
      "B[1] is the coefficient of x1"]),
    (lambda pv: pv.multiple_linear_Reg_model(XL, YL, [1.0, np.nan, 3.0]), ValueError,
     ["B[1] = nan is NaN"]),
    (lambda pv: pv.multiple_linear_Reg_model(XL, YL, [1.0, np.inf, 3.0]), ValueError,
     ["B[1] = inf is infinite"]),
    (lambda pv: pv.multiple_linear_Reg_model(XL, YL, [1.0, np.array(np.nan), 3.0]), ValueError,
     ["B[1] = array(nan) is NaN"]),
    (lambda pv: pv.multiple_linear_Reg_model(XL, YL, [None, 2.0, 3.0]), TypeError,
     ["B[0] = None is a missing value: B[0] is the intercept"]),
    (lambda pv: pv.multiple_linear_Reg_model(XL, YL, np.array([1.0, 2.0, -np.inf])), ValueError,
     ["B[2] = np.float64(-inf) is infinite"]),
    (lambda pv: pv.multiple_linear_Reg_model(XL, YL, [1.0, Decimal("NaN"), 3.0]), ValueError,
     ["B[1] = Decimal('NaN') is NaN"]),
    (lambda pv: pv.multiple_linear_Reg_equation(XL, YL, [1.0, np.nan, 3.0]), ValueError,
     ["multiple_linear_Reg_equation(): B[1] = nan is NaN"]),
    (lambda pv: pv.multiple_linear_Reg_equation(
        XL, YL, pd.Series([1.0, None, 3.0], dtype="Float64")), TypeError,
     ["multiple_linear_Reg_equation(): B[1] = <NA> is a missing value"]),
    (lambda pv: pv.simple_linear_Reg_model(L, L, 1.0, np.inf), ValueError,
     ["simple_linear_Reg_model(): B1 = inf is infinite"]),
    (lambda pv: pv.simple_linear_Reg_model(L, L, pd.NA, 1.0), TypeError,
     ["simple_linear_Reg_model(): B0 = <NA> is a missing value: B0 is the intercept"]),
    (lambda pv: pv.simple_linear_Reg_model(L, L, 1.0, None), TypeError,
     ["B1 = None is a missing value: B1 is the slope"]),
    (lambda pv: pv.simple_linear_Reg_equation(L, L, 1.0, pd.NA), TypeError,
     ["simple_linear_Reg_equation(): B1 = <NA> is a missing value"]),
    (lambda pv: pv.predict(pd.NA, 1.0, 2.0), TypeError, ["predict(): a = <NA> is a missing value"]),
    # what is no number: a date formats ".2f" as its own pattern
    (lambda pv: pv.simple_linear_Reg_model(L, L, pd.Timestamp("2020-01-01"), 0.6), TypeError,
     ["simple_linear_Reg_model(): B0 = Timestamp('2020-01-01 00:00:00') is not a number "
      "(of type Timestamp): B0 is the intercept"]),
    (lambda pv: pv.simple_linear_Reg_equation(L, L, 2.2, datetime.date(2020, 1, 1)), TypeError,
     ["simple_linear_Reg_equation(): B1 = datetime.date(2020, 1, 1) is not a number"]),
    (lambda pv: pv.simple_linear_Reg_model(L, L, np.datetime64("2020-01-01"), 0.6), TypeError,
     ["B0 = np.datetime64('2020-01-01') is not a number"]),
]


@pytest.mark.parametrize("call, error, named", REFUSED, ids=[named[0] for _, _, named in REFUSED])
def test_refused_before_anything_is_printed_or_drawn(pv, figures, call, error, named):
    import matplotlib.pyplot as plt

    out = io.StringIO()
    with redirect_stdout(out), pytest.raises(error) as raised:
        call(pv)
    for text in named:
        assert text in str(raised.value)
    assert out.getvalue() == ""
    assert plt.get_fignums() == [] and figures == []


# --- what the axes take is drawn as pyplot and seaborn draw it ----------------------------


def drawn(fig):
    """The points of the one scatter plot of a figure: their offsets, masked
    where a value left a gap."""
    (ax,) = fig.axes
    (points,) = ax.collections
    return points.get_offsets()


def same_points(a, b):
    np.testing.assert_array_equal(np.ma.getmaskarray(a), np.ma.getmaskarray(b))
    np.testing.assert_array_equal(np.ma.getdata(a), np.ma.getdata(b))


@pytest.mark.parametrize("residuals, variable", [
    ([1.0, None, 2.0, np.nan], None),                      # gaps
    ([Decimal("1.5"), Fraction(1, 2), np.float32(2)], None),  # numbers of other types
    (pd.Series([1, None, 3], dtype="Int64"), None),           # nullable, with pd.NA
    ([1.0, 2.0, 3.0], ["mon", "tue", "wed"]),                 # categories
    ([1.0, 2.0, 3.0], [D1, None, D3]),                        # dates, one missing
    ([1.0, 2.0, 3.0], pd.date_range("2024-03-01", periods=3)),
    ([1.0, 2.0, 3.0], ["a", b"b", np.str_("c")]),
])
def test_order_plot_draws_what_pyplot_draws(pv, figures, residuals, variable):
    import matplotlib.pyplot as plt

    assert pv.residual_independence_check(residuals, variable) is None
    (fig,) = [plt.figure(n) for n in plt.get_fignums()]
    # oracle: the same values handed to pyplot directly
    horizontal = list(range(1, len(residuals) + 1)) if variable is None else variable
    plt.figure()
    expected = plt.scatter(horizontal, residuals).get_offsets()
    same_points(drawn(fig), expected)


@pytest.mark.parametrize("second", [
    list("abcdef"),
    [None, 1, 2, 3, np.nan, 5],
    [D1, D3, None, D1, D3, D1],
])
def test_scatter_plots_draw_what_pyplot_draws(pv, figures, second):
    import matplotlib.pyplot as plt

    pv.scatter_plots(L, second)
    (fig,) = [plt.figure(n) for n in plt.get_fignums()]
    plt.figure()
    same_points(drawn(fig), plt.scatter(L, second).get_offsets())


@pytest.mark.parametrize("x_val, y_val", [
    ("x", "words"),
    ("x", "gappy words"),   # None and pd.NA among texts: seaborn drops them
    ("x", "gappy numbers"),
    ("x", 5),               # one value, drawn at every point
    ("x", ["p", "q", "r"]),
    # as large as an axis can hold: one value, and values far apart
    (8.9e307, "x"),
    ("large", "x"),
])
def test_scatter_relation_draws_what_seaborn_draws(pv, figures, x_val, y_val):
    import matplotlib.pyplot as plt
    import seaborn as sns

    df = pd.DataFrame({"x": [1.0, 2.0, 3.0], "words": ["a", "b", "c"],
                       "gappy words": pd.Series(["a", None, pd.NA], dtype=object),
                       "gappy numbers": pd.Series([1, pd.NA, 3], dtype=object),
                       "large": [5e307, 0.0, 1.0]})
    pv.scatter_relation(df, x_val, y_val)
    (fig,) = [plt.figure(n) for n in plt.get_fignums()]
    plt.figure()
    ax = sns.scatterplot(data=df, x=x_val, y=y_val, markers="o", color="green", alpha=0.5)
    same_points(drawn(fig), ax.collections[0].get_offsets())


# Complex values are drawn as pyplot and seaborn draw them: as their real
# parts, with numpy's warning that the imaginary parts are dropped.
C = [1 + 2j, 2 + 0j, 4 - 1j, 7 + 0j, 3 + 5j, 5 + 0j]


@pytest.mark.parametrize("call, real", [
    (lambda pv: pv.scatter_plots(L, C), lambda pv: pv.scatter_plots(L, np.real(C))),
    (lambda pv: pv.residual_independence_check(L, C),
     lambda pv: pv.residual_independence_check(L, np.real(C))),
    (lambda pv: pv.scatter_relation(pd.DataFrame({"x": L, "c": C}), "x", "c"),
     lambda pv: pv.scatter_relation(pd.DataFrame({"x": L, "c": np.real(C)}), "x", "c")),
], ids=["scatter_plots", "residual_independence_check", "scatter_relation"])
def test_complex_values_are_drawn_as_their_real_parts(pv, figures, call, real):
    import matplotlib.pyplot as plt

    with pytest.warns(np.exceptions.ComplexWarning):
        call(pv)
    (fig,) = [plt.figure(n) for n in plt.get_fignums()]
    plt.figure()
    real(pv)  # oracle: the real parts given as real numbers
    same_points(drawn(fig), drawn(plt.figure(plt.get_fignums()[-1])))


# target_EDA's summary of a complex column is pandas' TypeError, before the
# summary is printed and before the figure.
def test_target_eda_of_a_complex_column_prints_and_draws_nothing(pv, capsys, figures):
    import matplotlib.pyplot as plt

    # pandas' summary warns on the way: the imaginary parts dropped from the
    # mean, the square root of a negative variance
    with pytest.raises(TypeError, match="a must be an array of real numbers"), \
            pytest.warns((np.exceptions.ComplexWarning, RuntimeWarning)):
        pv.target_EDA(pd.DataFrame({"c": C}), "c")
    assert capsys.readouterr().out == "" and plt.get_fignums() == [] and figures == []


@pytest.mark.parametrize("column", [
    pd.Series([1, None, 3, 4], dtype="Int64"),
    pd.Series([0.5, None, 2.5, 4.0], dtype="Float64"),
    [1.0, np.nan, 3.0, 4.0],
    np.array([1, 2, 3, 4], dtype=np.uint8),
])
def test_target_eda_draws_columns_of_numbers(pv, capsys, figures, column):
    import matplotlib.pyplot as plt

    df = pd.DataFrame({"v": column})
    pv.target_EDA(df, "v")
    assert capsys.readouterr().out == str(df["v"].describe()) + "\n"
    assert len(plt.get_fignums()) == 1 and len(figures) == 1
    left, right = plt.figure(plt.get_fignums()[0]).axes
    # oracle: numpy's histogram of the values present, 50 bins
    heights, _ = np.histogram(df["v"].dropna().to_numpy(dtype=float), bins=50)
    assert [p.get_height() for p in left.patches] == heights.tolist()
