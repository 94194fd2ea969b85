"""A missing value (NaN, None, pd.NA) or an infinity in the data of a test, an
interval, a regression, a correlation or an order statistic is refused with a
ValueError before anything is printed, prompted for or drawn, and a value that
is not a number, or data in a shape the function does not take, with a
TypeError; the message names the argument and the position. An order statistic
orders an infinity; the arithmetic building blocks keep giving nan and inf."""
import array
import io
import math
import re
import sys

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

nan = math.nan

X = [1.0, 2.0, 4.0, 5.0, 7.0]
Y = [2.0, 3.0, 5.0, 4.0, 8.0]
X_LIST = [[1.0, 2.0, 3.0, 4.0, 5.0, 6.0], [2.0, 1.0, 4.0, 3.0, 6.0, 5.0]]
Y6 = [3.0, 4.0, 7.0, 8.0, 10.0, 12.0]
GROUPS = [[1.0, 2.0, 3.0], [4.0, 5.0, 6.0], [2.0, 4.0, 9.0]]


def with_nan(values, position):
    values = list(values)
    values[position] = nan
    return values


# (function, arguments, argument named in the message, position of the NaN)
REFUSALS = [
    ("Median", ([10, nan, 1, 4, 2],), "x", 1),
    ("Q1", (with_nan(X, 4),), "x", 4),
    ("Q3", (with_nan(X, 0),), "x", 0),
    ("P_per", (with_nan(X, 2), 25), "x", 2),
    ("con_interval_z", (1.5, with_nan(X, 1), 0.05), "x", 1),
    ("con_interval_t", (with_nan(X, 3), 0.05), "x", 3),
    ("Z1_Ts", (0.05, with_nan(X, 1), 3, 1), "x", 1),
    ("Z2_Upcr", (0.05, X, with_nan(Y, 2), 1, 1), "y", 2),
    ("T1_Ts", (0.05, [1, nan, 3, 4], 2), "x", 1),
    ("T1_Uncr", (0.05, with_nan(X, 4), 2), "x", 4),
    ("T2_TsEqv", (0.05, X, with_nan(Y, 1)), "y", 1),
    ("T2_Tsp", (0.05, with_nan(X, 0), Y), "x", 0),
    ("Paired_Ts", (0.05, X, with_nan(Y, 3)), "x2", 3),
    ("ChiVar_Ts", (0.05, with_nan(X, 1), 2), "x", 1),
    ("FVar2_Rcr", (0.05, X, with_nan(Y, 0)), "y", 0),
    ("Po1_Ts2", ([10, nan, 30], [20, 20, 20]), "x", 1),
    ("Z1_fit_Ts", (with_nan(list(range(30)), 7),), "x", 7),
    ("classify_age", ([28, 55, nan, 35, 43],), "x", 2),
    ("chi_ind_Ts", ([[10, 20, 30], [30, 20, nan]],), "x[1]", 2),
    ("bi_equal_Ht", ([[nan, 20], [30, 20]],), "x[0]", 0),
    ("Ow_AOV", (0.05, GROUPS[0], with_nan(GROUPS[1], 1), GROUPS[2]), "sample 2 (A[1])", 1),
    ("AOVtbl", (*GROUPS[:2], with_nan(GROUPS[2], 2)), "sample 3 (A[2])", 2),
    ("Tukey", (0.05, *GROUPS[:2], with_nan(GROUPS[2], 0)), "sample 3 (x[2])", 0),
    ("q", (with_nan(GROUPS[0], 0), *GROUPS[1:]), "sample 1 (A[0])", 0),
    ("Tw_AOV", (0.05, GROUPS, [[1.0, 4.0, 2.0], [2.0, nan, 4.0], [3.0, 6.0, 9.0]]), "B[1]", 1),
    ("B_AOV", (0.05, [with_nan(GROUPS[0], 2), *GROUPS[1:]], GROUPS), "A[0]", 2),
    ("Fsttb_testp", (0.05, GROUPS, [GROUPS[0], with_nan(GROUPS[1], 0), GROUPS[2]]), "B[1]", 0),
    ("est_sl_Reg_equation", (X, with_nan(Y, 2)), "y", 2),
    ("residuals", (with_nan(X, 1), Y), "x", 1),
    ("plot_residuals", (with_nan(X, 1), Y, "x"), "x", 1),
    ("simple_linear_AOVtbl", (X, with_nan(Y, 4)), "y", 4),
    ("Beta_T_Tsp", (0.05, X, with_nan(Y, 0)), "y", 0),
    ("Beta_F_Rcr", (0.05, with_nan(X, 3), Y), "x", 3),
    ("CodeR2", (X, with_nan(Y, 1)), "y", 1),
    ("E_pre_interval", (0.05, X, with_nan(Y, 1), 3), "y", 1),
    ("est_mul_Reg_equation", ([X_LIST[0], with_nan(X_LIST[1], 3)], Y6), "x_list[1]", 3),
    ("Beta_j_T_Tsp", (0.05, 1, X_LIST, with_nan(Y6, 5)), "y", 5),
    ("multiple_linear_AOVtbl", ([with_nan(X_LIST[0], 0), X_LIST[1]], Y6), "x_list[0]", 0),
    ("m_plot_residuals", ([X_LIST[0], with_nan(X_LIST[1], 2)], Y6, ["a", "b"]), "x_list[1]", 2),
    ("dummy_sel", (0, 3, [X_LIST[0], with_nan(X_LIST[1], 2)], Y6), "x_list[1]", 2),
    ("PearsonCor", (X, with_nan(Y, 3)), "sample 2 (X[1])", 3),
    ("Corcoeff_Test", (with_nan(X, 0), Y), "sample 1 (X[0])", 0),
    ("nonlinear_Reg_model", (X, with_nan(Y, 2), 2), "y", 2),
    ("calculate_vif", (pd.DataFrame({"a": X, "b": with_nan(Y, 1)}),), "df['b']", 1),
]


def message_start(where, position):
    return f"{where} has a missing value (NaN) at position {position} (counting from 0"


@pytest.mark.parametrize("name, args, where, position", REFUSALS,
                         ids=[case[0] for case in REFUSALS])
def test_refused_before_anything_is_printed(pv, capsys, figures, stdin, name, args, where,
                                            position):
    import matplotlib.pyplot as plt

    stdin("X1,X2\n0.05\n")
    with pytest.raises(ValueError) as error:
        getattr(pv, name)(*args)
    message = str(error.value)
    assert message.startswith(message_start(where, position)), message
    assert message.endswith("drop or fill the missing values first, for example with "
                            "missing_value")
    assert capsys.readouterr() == ("", "")
    assert plt.get_fignums() == [] and figures == []


# The same sample, NaN at position 2, in the forms analysts hand over.
FORMS = [
    ("list", lambda v: v, ""),
    ("tuple", tuple, ""),
    ("float64 array", np.array, ""),
    ("float32 array", lambda v: np.array(v, np.float32), ""),
    ("float32 items", lambda v: [np.float32(e) for e in v], ""),
    ("object array", lambda v: np.array(v, object), ""),
    ("Series", pd.Series, ""),
    ("Series, shuffled index", lambda v: pd.Series(v, index=[3, 0, 4, 1, 2]), "; index label 4"),
    ("Series, string index", lambda v: pd.Series(v, index=list("abcde")), "; index label 'c'"),
]


@pytest.mark.parametrize("form, make, label", FORMS, ids=[f[0] for f in FORMS])
@pytest.mark.parametrize("call", [lambda pv, x: pv.Median(x),
                                  lambda pv, x: pv.T1_Tsp(0.05, x, 3)], ids=["Median", "T1_Tsp"])
def test_every_form_names_the_position_as_read(pv, capsys, form, make, label, call):
    with pytest.raises(ValueError) as error:
        call(pv, make(with_nan(X, 2)))
    assert str(error.value).startswith(message_start("x", 2) + label + "):")
    assert capsys.readouterr().out == ""


def test_a_series_inside_a_list_of_samples_gives_its_label(pv):
    x1 = pd.Series(with_nan(X_LIST[1], 4), index=range(10, 16))
    with pytest.raises(ValueError, match=r"^x_list\[1\] has a missing value \(NaN\) at "
                                         r"position 4 \(counting from 0; index label 14\)"):
        pv.iCodeR2([X_LIST[0], x1], Y6)


def test_a_two_dimensional_array_of_predictors(pv):
    with pytest.raises(ValueError, match=r"^x_list\[1\] has .* position 3 "):
        pv.Y_i_SSE(np.array([X_LIST[0], with_nan(X_LIST[1], 3)]), Y6)


@pytest.mark.parametrize("name", ["Mean", "Var", "Std", "MVar", "MStd", "skewness", "kurtosis"])
def test_arithmetic_keeps_nan(pv, name):
    # Python's float arithmetic: sum([1.0, nan, 3.0]) is nan, and so is every
    # mean, deviation and moment built on it.
    assert math.isnan(getattr(pv, name)([1.0, nan, 3.0, 4.0]))


def test_covariance_keeps_nan(pv):
    assert math.isnan(pv.Cal_sample_covariance([1.0, nan, 3.0], [1.0, 2.0, 4.0]))


def test_what_is_not_nan_passes(pv):
    # Infinities are values and sort as such; an iterator is not read ahead of
    # the function (it would be used up); None is no float NaN.
    # statistics.median([math.inf, 1, 2]) == 2
    assert pv.Median([math.inf, 1, 2]) == 2
    assert pv.Median(iter([3, 1, 2])) == 2
    assert pv.Median(range(5)) == 2


# --- every other value that cannot support a result ------------------------------------------
# The calls of REFUSALS with their NaN replaced by another such value: the same
# argument and position named, before anything is printed, prompted or drawn.

def replaced(value, new):
    """A call's arguments with each NaN replaced by `new`."""
    if isinstance(value, float) and math.isnan(value):
        return new
    if isinstance(value, (list, tuple)):
        return type(value)(replaced(v, new) for v in value)
    if isinstance(value, pd.DataFrame):
        return pd.DataFrame({c: pd.Series([replaced(v, new) for v in value[c]], dtype=object)
                             for c in value})
    return value


ORDER_STATISTICS = {"Median", "Q1", "Q3", "P_per"}  # an infinity has its place in the order

OTHER_VALUES = [
    ("None", None, ValueError, "has a missing value (None) at position {p} (counting from 0"),
    ("pd.NA", pd.NA, ValueError, "has a missing value (<NA>) at position {p} (counting from 0"),
    ("inf", math.inf, ValueError, "has an infinite value (inf) at position {p} (counting from 0"),
    ("-inf", -math.inf, ValueError,
     "has an infinite value (-inf) at position {p} (counting from 0"),
    ("text", "3.5", TypeError,
     "holds a value that is not a number at position {p} (counting from 0): '3.5', of type str"),
    ("list", [3.5], TypeError,
     "holds a value that is not a number at position {p} (counting from 0): [3.5], of type list"),
]


# (case, how its arguments change, error, message start)
OTHER_REFUSALS = [
    pytest.param(*case, lambda a, v=value: replaced(a, v), error, "{where} " + text,
                 id=f"{case[0]}-{label}")
    for label, value, error, text in OTHER_VALUES for case in REFUSALS
    if not (case[0] in ORDER_STATISTICS and label.endswith("inf"))]


# And the sample that holds the NaN given whole in a form that is no sequence
# of real numbers.

def as_sample(value, make):
    """A call's arguments with the list holding a NaN given as make(list)."""
    if isinstance(value, list) and any(isinstance(v, float) and math.isnan(v) for v in value):
        return make(value)
    if isinstance(value, (list, tuple)):
        return type(value)(as_sample(v, make) for v in value)
    if isinstance(value, pd.DataFrame):
        return pd.DataFrame({c: make(list(value[c])) if value[c].isna().any() else value[c]
                             for c in value})
    return value


# The functions of REFUSALS whose values are paired, fitted or placed by
# position, where a set, which has no order, is refused.
PAIRED_BY_POSITION = {
    "Paired_Ts", "Po1_Ts2", "chi_ind_Ts", "bi_equal_Ht", "Tw_AOV", "B_AOV", "Fsttb_testp",
    "est_sl_Reg_equation", "residuals", "plot_residuals", "simple_linear_AOVtbl", "Beta_T_Tsp",
    "Beta_F_Rcr", "CodeR2", "E_pre_interval", "est_mul_Reg_equation", "Beta_j_T_Tsp",
    "multiple_linear_AOVtbl", "m_plot_residuals", "dummy_sel", "PearsonCor", "Corcoeff_Test",
    "nonlinear_Reg_model", "calculate_vif"}

WHOLE_SAMPLES = [
    ("dates", lambda v: pd.date_range("2020-01-01", periods=len(v)).values, TypeError,
     "{where} holds dates, not real numbers"),
    ("complex", lambda v: np.arange(len(v)) + 1j, TypeError,
     "{where} holds complex numbers, not real numbers"),
    ("set", lambda v: set(range(len(v))), TypeError,
     "{where} is a set, which has no order, and here the values are paired by position"),
    ("column", lambda v: np.arange(len(v), dtype=float).reshape(-1, 1), TypeError,
     "{where} is a 2-dimensional array of shape ("),
    ("masked", np.ma.masked_invalid, ValueError,
     "{where} has a missing value (masked) at position {p} (counting from 0)"),
    # finite to numpy, infinite to the statistic, which reads it as a double
    ("long double beyond a double",
     lambda v: np.array([np.longdouble("1e400") if math.isnan(e) else e for e in v],
                        np.longdouble), ValueError,
     "{where} has an infinite value (1e+400) at position {p} (counting from 0)"),
]

WHOLE_REFUSALS = [
    pytest.param(*case, lambda a, m=make: as_sample(a, m), error, text, id=f"{case[0]}-{label}")
    for label, make, error, text in WHOLE_SAMPLES for case in REFUSALS
    # a frame's column is a Series: neither a set, 2-D nor masked
    if case[0] != "calculate_vif" or label in ("dates", "complex", "long double beyond a double")
    # an infinity has its place in the order
    if case[0] not in ORDER_STATISTICS or label != "long double beyond a double"
    # where the order of the values does not matter, a set is a sample
    if label != "set" or case[0] in PAIRED_BY_POSITION]


@pytest.mark.parametrize("name, args, where, position, change, error, text",
                         OTHER_REFUSALS + WHOLE_REFUSALS)
def test_other_values_are_refused_before_anything_is_printed(
        pv, capsys, figures, stdin, name, args, where, position, change, error, text):
    import matplotlib.pyplot as plt

    stdin("X1,X2\n0.05\n")
    with pytest.raises(error) as raised:
        getattr(pv, name)(*change(args))
    message = str(raised.value)
    assert message.startswith(text.format(where=where, p=position)), message
    assert capsys.readouterr() == ("", "")
    assert plt.get_fignums() == [] and figures == []


# The forms the values come in, each in T1_Tsp's sample x.
OTHER_FORMS = [
    ("float64 array, inf", np.array([1.0, 2.0, np.inf, 4.0]), ValueError,
     "x has an infinite value (inf) at position 2 (counting from 0):"),
    ("float32 array, -inf", np.array([1.0, -np.inf, 2.0], np.float32), ValueError,
     "x has an infinite value (-inf) at position 1 (counting from 0):"),
    ("long double Series, -1e400", pd.Series(np.array([1, "-1e400", 2], np.longdouble)),
     ValueError, "x has an infinite value (-1e+400) at position 1 (counting from 0):"),
    ("long doubles in a list, 1e400", [1.0, 2.0, np.longdouble("1e400")], ValueError,
     "x has an infinite value (1e+400) at position 2 (counting from 0):"),
    ("object array, None", np.array([1.0, 2.0, None], dtype=object), ValueError,
     "x has a missing value (None) at position 2 (counting from 0):"),
    ("Series of objects, pd.NA", pd.Series([1, pd.NA, 3], dtype=object), ValueError,
     "x has a missing value (<NA>) at position 1 (counting from 0):"),
    ("Series of objects, None, labelled", pd.Series([1.0, None, 3.0], index=[5, 3, 1],
                                                    dtype=object), ValueError,
     "x has a missing value (None) at position 1 (counting from 0; index label 3):"),
    ("Series, Float64 with NA", pd.Series([1.0, None, 3.0], dtype="Float64"), ValueError,
     "x has a missing value (<NA>) at position 1 (counting from 0):"),
    ("Series, Int64 with NA", pd.Series([1, 2, None], dtype="Int64"), ValueError,
     "x has a missing value (<NA>) at position 2 (counting from 0):"),
    ("numbers read as text from a CSV", pd.read_csv(io.StringIO("v\n1\n2\nx\n4\n"))["v"],
     TypeError, "x holds a value that is not a number at position 0 (counting from 0): '1', "
                "of type str;"),
    ("Series, string dtype", pd.Series(["1", "2", "4"], dtype="string"), TypeError,
     "x holds a value that is not a number at position 0 (counting from 0): '1', of type str;"),
    ("array of texts", np.array(["1", "2", "4"]), TypeError,
     "x holds a value that is not a number at position 0 (counting from 0): '1', of type str;"),
    ("list of numpy texts", list(np.array(["1", "2", "4"])), TypeError,
     "x holds a value that is not a number at position 0 (counting from 0): '1', of type str;"),
    ("nested lists", [[1.0, 2.0], [3.0, 4.0]], TypeError,
     "x holds a value that is not a number at position 0 (counting from 0): [1.0, 2.0], of type "
     "list;"),
]


@pytest.mark.parametrize("form, x, error, start", OTHER_FORMS, ids=[f[0] for f in OTHER_FORMS])
def test_every_form_of_the_other_values_is_refused(pv, capsys, form, x, error, start):
    with pytest.raises(error) as raised:
        pv.T1_Tsp(0.05, x, 3)
    assert str(raised.value).startswith(start), str(raised.value)
    assert capsys.readouterr().out == ""


def test_logarithm_of_counts_with_a_zero(pv, capsys):
    with np.errstate(divide="ignore"):
        x = np.log(np.array([0.0, 1, 2, 3, 5, 8, 13]))
    for call in [lambda: pv.T1_Ts(0.05, x, 0.5), lambda: pv.Z1_Ts(0.05, x, 0.5, 1),
                 lambda: pv.T2_Ts(0.05, x, x[1:]), lambda: pv.T2_TsEqv(0.05, x[1:], x),
                 lambda: pv.Ow_AOVp(0.05, x[1:], x), lambda: pv.Paired_Tsp(0.05, x[::-1], x),
                 lambda: pv.ChiVar_Tsp(0.05, x, 1), lambda: pv.FVar2_Tsp(0.05, x[1:], x),
                 lambda: pv.Beta_T_Tsp(0.05, x[::-1], x),
                 lambda: pv.Beta_j_T_Tsp(0.05, 1, [x[::-1]], x)]:
        with pytest.raises(ValueError, match=r"has an infinite value \(-inf\) at position"):
            call()
        assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", ["Mean", "Var", "Std", "MVar", "MStd", "skewness", "kurtosis"])
def test_arithmetic_keeps_inf(pv, name):
    # Python's float arithmetic: sum([1.0, inf]) / 2 is inf, and inf - inf is nan in every
    # deviation from that mean
    result = getattr(pv, name)([1.0, math.inf, 3.0])
    assert result == math.inf if name == "Mean" else math.isnan(result)


@pytest.mark.parametrize("value, message", [
    ("3", "x holds a value that is not a number at position 2 (counting from 0): '3', of type"),
    # a missing value is named as one, in a list as in a nullable Series
    (None, "x has a missing value (None) at position 2 (counting from 0), which no arithmetic"),
    (pd.NA, "x has a missing value (<NA>) at position 2 (counting from 0), which no arithmetic"),
])
@pytest.mark.parametrize("name", ["Mean", "Var", "Std", "MVar", "MStd", "skewness", "kurtosis"])
def test_arithmetic_refuses_what_is_not_a_number(pv, name, value, message):
    with pytest.raises(TypeError, match="^" + re.escape(message)):
        getattr(pv, name)([1, 2, value, 4])


def test_order_statistics_keep_inf(pv):
    # statistics.median([1, 3, inf, 2]) == 2.5; numpy.percentile has no (n + 1)p rule:
    # the sorted [1, 2, 3, inf] by hand, Q1 at (4 + 1) / 4 = 1.25: 1 + 0.25 * (2 - 1)
    assert pv.Median([1, 3, math.inf, 2]) == 2.5
    assert pv.Q1([1, 3, math.inf, 2]) == 1.25
    assert pv.Q4([1, 3, -math.inf, 2]) == 3


# --- data in a shape the function does not take ----------------------------------------------

FRAME = pd.DataFrame({"JAN": [1.0, 2.0, 4.0, 5.0], "JUL": [3.0, 2.0, 6.0, 7.0]})
AS_ONE_LIST = r"^{0}\(\) takes the groups as separate arguments, one sample each, and was given "\
              r"one list of groups: write {0}\(\.\.\., g1, g2, g3\), or {0}\(\.\.\., \*groups\)"
AS_FRAME = r"^{0}\(\): {1} is a DataFrame, where one sample is taken: pass one of its columns "\
           r"as a Series, for example df\[\"JAN\"\]$"
AS_ONE_PREDICTOR = r"^{0}\(\): x_list is the list of predictors, one sequence of values each, "\
                   r"and was given a single sequence of values: for one predictor x pass \[x\]$"

SHAPES = [
    ("Ow_AOV", (0.05, GROUPS), AS_ONE_LIST),
    ("Ow_AOVp", (0.05, [np.array(g) for g in GROUPS]), AS_ONE_LIST),
    ("AOVtbl", (tuple(GROUPS),), AS_ONE_LIST),
    ("Tukey", (0.05, GROUPS), AS_ONE_LIST),
    ("PearsonCor", ([X, Y],), AS_ONE_LIST),
    ("SSTR", (GROUPS,), AS_ONE_LIST),
    ("Paired_Tsp", (0.05, FRAME[["JAN"]], FRAME[["JUL"]]), AS_FRAME.replace("{1}", "x1")),
    ("Mean", (FRAME,), AS_FRAME.replace("{1}", "x")),
    ("T1_Ts", (0.05, FRAME, 3), AS_FRAME.replace("{1}", "x")),
    ("Ow_AOV", (0.05, FRAME, X), AS_FRAME.replace("{1}", r"sample 1 \(A\[0\]\)")),
    ("iCodeR2", (pd.Series(X_LIST[0]), Y6), AS_ONE_PREDICTOR),
    ("est_mul_Reg_equation", (X_LIST[0], Y6), AS_ONE_PREDICTOR),
    ("Beta_j_T_Tsp", (0.05, 1, np.array(X_LIST[0]), Y6), AS_ONE_PREDICTOR),
]


@pytest.mark.parametrize("name, args, message", SHAPES, ids=[s[0] for s in SHAPES])
def test_data_in_another_shape_is_refused_before_anything_is_printed(pv, capsys, stdin, name,
                                                                      args, message):
    stdin("X1,X2\n")
    with pytest.raises(TypeError, match=message.format(name)):
        getattr(pv, name)(*args)
    assert capsys.readouterr() == ("", "")


def test_positions_in_messages_are_plain_integers(pv, capsys):
    # the columns of a frame are labelled by numpy integers
    B = [pd.DataFrame([[1.0, 2.0], [3.0, 4.0]]), pd.DataFrame([[5.0, 6.0], [7.0, np.nan]])]
    with pytest.raises(ValueError, match=r"^B\[1\]\[1\] has a missing value \(NaN\) at position "
                                         r"1 \(counting from 0\)"):
        pv.Tw_AOV(0.05, [[1.0, 3.0, 5.0, 7.0], [2.0, 4.0, 6.0, 8.0]], B)
    assert capsys.readouterr().out == ""


# --- samples that are no sequence of real numbers --------------------------------------------

DATES = pd.date_range("2020-01-01", periods=4, freq="2D")  # days since the first: 0, 2, 4, 6
MONTHS = pd.period_range("2020-01", periods=4, freq="M")  # months since the first: 0, 1, 2, 3
ON_ARRAY = "(d - d[0]) / np.timedelta64(1, 'D')"
ON_SERIES = "(d - d.iloc[0]) / pd.Timedelta(1, 'D')"
ON_LIST = "[(v - d[0]) / pd.Timedelta(1, 'D') for v in d]"

# (form, x, what the message says it holds, the conversion it suggests, the
# numbers that conversion gives)
KINDS = [
    ("datetime64 array", DATES.values, "dates", ON_ARRAY, [0, 2, 4, 6]),
    ("datetime64[D] array", DATES.values.astype("datetime64[D]"), "dates", ON_ARRAY,
     [0, 2, 4, 6]),
    ("datetime Series, labelled", pd.Series(DATES, index=[7, 5, 3, 1]), "dates", ON_SERIES,
     [0, 2, 4, 6]),
    ("datetime Series with a time zone", pd.Series(DATES.tz_localize("UTC")), "dates", ON_SERIES,
     [0, 2, 4, 6]),
    ("DatetimeIndex", DATES, "dates", "(d - d[0]) / pd.Timedelta(1, 'D')", [0, 2, 4, 6]),
    ("list of datetime64", list(DATES.values), "dates", ON_LIST, [0, 2, 4, 6]),
    ("list of Timestamps", list(DATES), "dates", ON_LIST, [0, 2, 4, 6]),
    ("list of dates", [t.date() for t in DATES], "dates", ON_LIST, [0, 2, 4, 6]),
    ("timedelta64 array", DATES.values - DATES.values[0], "durations (timedelta)",
     "d / np.timedelta64(1, 'D')", [0, 2, 4, 6]),
    ("timedelta Series", pd.Series(DATES - DATES[0]), "durations (timedelta)",
     "d / pd.Timedelta(1, 'D')", [0, 2, 4, 6]),
    ("list of timedelta64", list(DATES.values - DATES.values[0]), "durations (timedelta)",
     "[v / pd.Timedelta(1, 'D') for v in d]", [0, 2, 4, 6]),
    ("Period Series", pd.Series(MONTHS), "periods", "[(v - d.iloc[0]).n for v in d]",
     [0, 1, 2, 3]),
    ("PeriodIndex", MONTHS, "periods", "[(v - d[0]).n for v in d]", [0, 1, 2, 3]),
    ("complex array", np.array([1 + 2j, 2, 3, 4]), "complex numbers", "np.real(d)",
     [1, 2, 3, 4]),
    ("complex64 array", np.array([1 + 2j, 2, 3, 4], np.complex64), "complex numbers",
     "np.abs(d)", [abs(1 + 2j), 2, 3, 4]),
    ("list of complex", [2, 1 + 2j, 3, 4], "complex numbers", "np.real(d)", [2, 1, 3, 4]),
]


@pytest.mark.parametrize("form, x, kind, conversion, numbers", KINDS, ids=[k[0] for k in KINDS])
def test_other_kinds_are_refused_with_a_conversion_that_works(pv, capsys, form, x, kind,
                                                              conversion, numbers):
    with pytest.raises(TypeError) as raised:
        pv.T1_Tsp(0.05, x, 3)
    message = str(raised.value)
    assert message.startswith(f"x holds {kind}, not real numbers"), message
    assert conversion in message
    assert capsys.readouterr().out == ""
    # The conversion the message suggests gives the numbers, which are read.
    converted = eval(conversion, {"np": np, "pd": pd, "d": x})
    assert np.allclose(np.asarray(converted, dtype=float), numbers)
    assert pv.Mean(converted) == pytest.approx(sum(numbers) / 4)


@pytest.mark.parametrize("x1, x2, shown", [
    ({1, 5, 3, 9}, {2, 4, 6, 8}, "set"),
    (frozenset({1, 5, 3, 9}), [2, 4, 6, 8], "frozenset"),
])
def test_sets_are_refused_where_values_are_paired(pv, capsys, figures, x1, x2, shown):
    for call in (lambda: pv.Paired_Tsp(0.05, x1, x2), lambda: pv.Cal_covariance(x1, x2),
                 lambda: pv.est_sl_Reg_equation(x1, x2), lambda: pv.chi_ind_Ts([x1, x2]),
                 lambda: pv.dis_expected_value_frequency(x1, x2),
                 lambda: pv.dis_pmf(x1, [1, 1, 2, 1]), lambda: pv.my_get_dummies(x1),
                 lambda: pv.SSEB([x1, x2], [[1, 2], [5, 4], [3, 6], [9, 8]]),
                 lambda: pv.Fint([x1, x2], []), lambda: pv.scatter_plots(x1, x2)):
        with pytest.raises(TypeError, match=rf"^(x1?|[xA]\[0\]|data|sample 1 \(args\[0\]\)) is a "
                                            rf"{shown}, which has no order, and here the "
                                            "values are paired by position"):
            call()
    assert capsys.readouterr().out == ""
    assert figures == []


@pytest.mark.parametrize("call", [lambda pv, d: pv.Mean(d.items()),
                                  lambda pv, d: pv.T1_Tsp(0.05, d.items(), 3),
                                  lambda pv, d: pv.Paired_Tsp(0.05, d.values(), d.items())])
def test_dict_items_are_pairs_not_numbers(pv, capsys, call):
    with pytest.raises(TypeError, match=r"^x[12]? is a dict_items, whose values are \(key, "
                                        r"value\) pairs, not numbers: pass d.values\(\)"):
        call(pv, {"kim": 80, "lee": 90, "park": 70})
    assert capsys.readouterr().out == ""


def test_dict_views_and_sets_give_the_values_in_their_order(pv, capsys):
    scores = {"kim": 80, "lee": 90, "park": 70}
    assert pv.Mean(scores.values()) == 80.0
    assert pv.Median({3, 1, 2}) == 2
    assert pv.Mode_dup({"a": "x", "b": "y", "c": "x"}.values()) == {"x": 2, "y": 1}
    before = {"a": 5.1, "b": 4.8, "c": 6.0, "e": 5.5}
    after = {"a": 4.9, "b": 4.1, "c": 5.9, "e": 5.0}
    verdict = pv.Paired_Tsp(0.05, before.values(), after.values())
    text = capsys.readouterr().out
    assert pv.Paired_Tsp(0.05, list(before.values()), list(after.values())) == verdict
    assert capsys.readouterr().out == text


def test_dict_views_of_predictors_read_as_their_list(pv, capsys):
    predictors = {"a": [1, 2, 3, 4, 5], "b": [2, 1, 4, 3, 6]}
    B = [1.0, 2.0, -0.5]
    as_list = pv.multiple_linear_Reg_model(list(predictors.values()), [1, 2, 3, 4, 5], B)
    text = capsys.readouterr().out
    assert pv.multiple_linear_Reg_model(predictors.values(), [1, 2, 3, 4, 5], B) == as_list
    assert capsys.readouterr().out == text and "y = 1.00 + 2.00x1 + -0.50x2" in text
    assert pv.create_row(2, predictors.values()) == pv.create_row(2, list(predictors.values()))
    b = dict(zip("vwxyz", predictors["b"]))   # one predictor as a view of its own
    assert pv.create_row(2, [predictors["a"], b.values()]) == [1, 3, 4]


# The total sums of squares of the regressions read the response alone, in
# any order: a set is its values, as the descriptive statistics read it.
@pytest.mark.parametrize("name", ["Y_SST", "Y_MST", "Y_i_SST"])
def test_total_sums_of_squares_take_a_set(pv, name):
    y = {2.0, 3.5, 4.1, 8.0, 3.3}
    f = getattr(pv, name)
    assert f(y) == f(list(y)) == f(frozenset(y))
    # hand calculation: mean 4.18, squares 20.588; statistics.variance gives 5.147
    assert f(y) == pytest.approx(20.588 if name != "Y_MST" else 5.147)


@pytest.mark.parametrize("shape", [(1, 6), (6, 1), (2, 3)])
@pytest.mark.parametrize("call", [lambda pv, x: pv.Median(x), lambda pv, x: pv.Var(x),
                                  lambda pv, x: pv.T1_Ts(0.05, x, 3),
                                  lambda pv, x: pv.est_sl_Reg_equation([1, 2, 3, 4, 5, 6], x)],
                         ids=["Median", "Var", "T1_Ts", "est_sl_Reg_equation"])
def test_two_dimensional_arrays_are_no_sample(pv, capsys, call, shape):
    x = np.array([1.0, 2, 4, 7, 3, 5]).reshape(shape)
    with pytest.raises(TypeError, match=rf"^[xy] is a 2-dimensional array of shape "
                                        rf"{re.escape(str(shape))}, where one sample"):
        call(pv, x)
    assert capsys.readouterr().out == ""


MASKED = np.ma.masked_array([1.0, 2.0, 4.0, 7.0, 3.0, 5.0], mask=[0, 0, 0, 1, 0, 0])


@pytest.mark.parametrize("x, shown", [
    (pd.Series([1, 2, None, 4], dtype="Int64"), "<NA>"),
    (pd.Series([1.5, 2, None, 4], dtype="Float64"), "<NA>"),
    (np.ma.masked_array([1.0, 2.0, 3.0, 4.0], mask=[0, 0, 1, 0]), "masked"),
])
@pytest.mark.parametrize("name", ["Mean", "Var", "Std", "MVar", "MStd", "skewness", "kurtosis"])
def test_arithmetic_names_a_missing_value_as_one(pv, name, x, shown):
    # The list of the values holds pd.NA or None there, and Python's
    # arithmetic raises TypeError on it: the message says what it is.
    with pytest.raises(TypeError, match=rf"^x has a missing value \({shown}\) at position 2 "
                                        r"\(counting from 0\), which no arithmetic can use"):
        getattr(pv, name)(x)


def test_masked_values_are_missing_values(pv, capsys):
    for call in (lambda: pv.T1_Ts(0.05, MASKED, 3.0), lambda: pv.Q1(MASKED),
                 lambda: pv.Paired_Tsp(0.05, MASKED, MASKED.data),
                 lambda: pv.Ow_AOV(0.05, [1, 2, 3], MASKED)):
        with pytest.raises(ValueError, match=r"has a missing value \(masked\) at position 3 "):
            call()
    assert capsys.readouterr().out == ""
    # Without the masked value: the list of the values under no mask.
    # statistics.quantiles([1, 2, 4, 3, 5], n=4) -> Q1 = 1.5, by the (n + 1)p rule
    assert pv.Q1(MASKED.compressed()) == 1.5


# Values paired with probabilities or frequencies, and residuals: refused
# for their kind or shape only (a NaN or a text there is left to arithmetic,
# and the values of a pmf are counted, whatever they are).
KIND_ONLY = [
    ("dis_expected_value", ([1, 2, 3], [0.2, 0.3, 0.5]), 0, "x"),
    ("dis_variance_frequency", ([1, 2, 3], [4, 5, 6]), 1, "y"),
    ("dis_pmf", ([1, 2, 3], [1, 1, 1]), 1, "y"),
    ("sam_pro_std_err_list", ([1, 2, 3], [0.2, 0.3, 0.5]), 0, "x"),
    ("generalized_bayes_theorem", ([0.5, 0.5], [0.1, 0.2]), 1, "y"),
    ("normality_test", ([0.1, -0.2, 0.3, 0.05, -0.1],), 0, "residuals"),
]


@pytest.mark.parametrize("make, text", [
    (lambda v: pd.date_range("2020-01-01", periods=len(v)).values, "holds dates"),
    (lambda v: [complex(e) for e in v], "holds complex numbers"),
    (lambda v: set(range(len(v))), "is a set, which has no order"),
    (lambda v: np.array([v]), "is a 2-dimensional array"),
], ids=["dates", "complex", "set", "row"])
@pytest.mark.parametrize("name, args, index, where", KIND_ONLY, ids=[k[0] for k in KIND_ONLY])
def test_paired_values_and_residuals_of_other_kinds_are_refused(pv, capsys, name, args, index,
                                                                 where, make, text):
    given = list(args)
    given[index] = make(args[index])
    with pytest.raises(TypeError, match=rf"^{where} {re.escape(text)}"):
        getattr(pv, name)(*given)
    assert capsys.readouterr().out == ""
    getattr(pv, name)(*args)  # the same values in a list are read
    capsys.readouterr()


def test_values_of_a_pmf_may_be_any_values(pv):
    assert pv.dis_pmf(["a", "b", "a"], [1, 1, 1]) == {"a": 2 / 3, "b": 1 / 3}
    assert math.isnan(pv.dis_expected_value([1, nan, 3], [0.2, 0.3, 0.5]))


@pytest.mark.parametrize("call, where", [
    (lambda pv, x: pv.simple_linear_Reg_equation(x, None, 1.0, 2.0), "x"),
    (lambda pv, x: pv.multiple_linear_Reg_equation([x, [1, 2, 3, 4]], None, [1, 2, 3]), r"x\[0\]"),
], ids=["simple", "multiple"])
def test_equations_refuse_dates_before_printing(pv, capsys, call, where):
    with pytest.raises(TypeError, match=rf"^{where} holds dates, not real numbers"):
        call(pv, DATES.values)
    with pytest.raises(TypeError, match=rf"^{where} holds a value that is not a number"):
        call(pv, ["1", "2", "3", "4"])
    assert capsys.readouterr().out == ""


# --- numbers that float() reads but the arithmetic of a statistic cannot mix ---------------

from decimal import Decimal  # noqa: E402
from fractions import Fraction  # noqa: E402

DX = [Decimal("4.17"), Decimal("5.58"), Decimal("5.18"), Decimal("6.11")]
DY = [Decimal("4.81"), Decimal("4.17"), Decimal("4.41"), Decimal("3.59")]
DZ = [Decimal("6.31"), Decimal("5.12"), Decimal("5.54"), Decimal("5.50")]


class FloatOnly:
    """A number for float() only: no arithmetic of its own."""

    def __init__(self, v):
        self.v = v

    def __float__(self):
        return float(self.v)


def floats(values):
    return [float(v) for v in values]


@pytest.mark.parametrize("call, error, words", [
    (lambda pv: pv.Ow_AOV(0.05, DX, DY, DZ), TypeError,
     ["sample 1 (A[0]) holds a Decimal at position 0", "[float(v) for v in d]"]),
    (lambda pv: pv.Ow_AOVp(0.05, X, DY), TypeError, ["sample 2 (A[1]) holds a Decimal"]),
    (lambda pv: pv.Tukey(0.05, DX, DY, DZ), TypeError, ["sample 1 (x[0]) holds a Decimal"]),
    (lambda pv: pv.PearsonCor(DX, DY), TypeError, ["sample 1 (X[0]) holds a Decimal"]),
    (lambda pv: pv.Corcoeff_Test(floats(DX), DY), TypeError, ["sample 2 (X[1])"]),
    (lambda pv: pv.Po1_Ts2([10, 20, Decimal(15)], [12.0, 18.0, 15.0]), TypeError,
     ["x[2] = Decimal('15') is a Decimal paired with y[2] = 15.0"]),
    (lambda pv: pv.Po1_Ts2([10, FloatOnly(20), 15], [12, 18, 15]), TypeError,
     ["x holds a value that float() reads but that adds to no float at position 1"]),
    (lambda pv: pv.simple_linear_Reg_equation([1.0, Decimal("2.5"), 4.0], None, 1.0, 2.0),
     TypeError, ["x holds Decimal('2.5') at position 1", "and 1.0 at position 0 besides"]),
    (lambda pv: pv.multiple_linear_Reg_equation([DX, X[:4]], None, [1.0, 2.0, 0.5]),
     TypeError, ["x[0] holds a Decimal at position 0"]),
    (lambda pv: pv.T1_Ts(0.05, DX, 5), TypeError, ["x holds a Decimal at position 0"]),
    (lambda pv: pv.Paired_Ts(0.05, X[:4], DY), TypeError, ["x2 holds a Decimal"]),
    (lambda pv: pv.Z1_fit_Ts([FloatOnly(v) for v in range(30)]), TypeError,
     ["x holds a value that float() reads but that adds to no float at position 0",
      "FloatOnly"]),
    (lambda pv: pv.Z1_Ts(0.05, [1.0, Decimal("2"), 3.0], 2.0, 1.0), TypeError,
     ["x holds Decimal('2') at position 1"]),
    (lambda pv: pv.Ow_AOV(0.05, [1.0, 2, 3], np.zeros(3, dtype="V8"), [3.0, 4, 5]), TypeError,
     ["sample 2 (A[1]) holds a value that is not a number at position 0"]),
    (lambda pv: pv.T1_Ts(0.05, np.zeros(3, dtype=[("a", "f8")]), 1.0), TypeError,
     ["x holds a value that is not a number at position 0"]),
    # values the float arithmetic cannot hold
    (lambda pv: pv.Tukey(0.05, [1, 1e308, 3], [4, 5, 6], [7, 8, 9]), OverflowError,
     ["sample 1 (x[0]) has a value at position 1", "1e+308"]),
    # the same squares in an array, a Series, and of an int wider than 64 bits
    (lambda pv: pv.Ow_AOVp(0.05, np.array([1.0, 1e308, 3.0]), np.array([4.0, 5.0, 6.0])),
     OverflowError, ["sample 1 (A[0]) has a value at position 1", "1e+308"]),
    # about the grand mean, -1e160 / 6 (the other values vanish in the rounding)
    (lambda pv: pv.Ow_AOVcr(0.05, [4.0, 5.0, 6.0], pd.Series([1.0, 2.0, -1e160])),
     OverflowError, ["sample 1 (A[0]) has a value at position 0", "-1.6666666666666667e+159"]),
    (lambda pv: pv.Ow_AOV(0.05, [2, 10**160, 3], [4.0, 5.0, 6.0]), OverflowError,
     ["sample 1 (A[0]) has a value at position 1", "1000000000"]),
    (lambda pv: pv.Ow_AOVp(0.05, [1, 10**400, 3], [4, 5, 6]), OverflowError,
     ["sample 1 (A[0]) has an int beyond a float's range at position 1", "401 digits"]),
    (lambda pv: pv.Ow_AOVcr(0.05, [1, 2, 3], [4, 5, 10**400]), OverflowError,
     ["sample 2 (A[1]) has an int beyond a float's range at position 2"]),
    (lambda pv: pv.Po1_Ts([0, 1, 2, 3, 4], [20, 1e308, 25, 15, 10]), OverflowError,
     ["y has a value at position 1"]),
    (lambda pv: pv.PearsonCor(X, [2.0, 1e308, 5.0, 4.0, 8.0]), OverflowError,
     ["sample 2 (X[1]) has a value at position 1"]),
    (lambda pv: pv.Corcoeff_Test([1e160, 2.0, 4.0, 5.0, 7.0], Y), OverflowError,
     ["sample 1 (X[0]) has a value at position 0"]),
    (lambda pv: pv.simple_linear_Reg_equation([1.0, 10**400], None, 1.0, 2.0), OverflowError,
     ["x has an int beyond a float's range at position 1"]),
    # ints alone add up exactly, and only their mean overflows
    (lambda pv: pv.simple_linear_Reg_equation([10**400, 10**400], None, 1.0, 2.0),
     OverflowError, ["x has an int beyond a float's range at position 0"]),
    (lambda pv: pv.Z1_Ts(0.05, [1, 10**400, 3], 2.0, 1.0), OverflowError,
     ["x has an int beyond a float's range at position 1"]),
    (lambda pv: pv.multiple_linear_Reg_equation([X[:4]], None, [Decimal("1.5"), 0.5]),
     TypeError, ["B[0] = Decimal('1.5') is a Decimal", "[float(b) for b in B]"]),
    (lambda pv: pv.multiple_linear_Reg_equation([X[:4]], None, [Decimal("1.5"), 2]),
     TypeError, ["B[0] = Decimal('1.5') is a Decimal"]),
    # the curve's range, np.linspace(min(x), max(x)), takes 64-bit integers only
    (lambda pv: pv.nonlinear_Reg_model([1, 2, 3, 10**308], [1, 2, 3, 4], 1), TypeError,
     ["x holds an int beyond numpy's 64-bit integers at position 3"]),
], ids=lambda v: "" if callable(v) else None)
def test_numbers_the_arithmetic_cannot_take_are_refused_first(pv, capsys, figures, monkeypatch,
                                                              call, error, words):
    asked = []
    monkeypatch.setattr(sys, "stdin", type("Stdin", (), {
        "readline": lambda self, *a: asked.append(1) or "a, b\n"})())
    with pytest.raises(error) as info:
        call(pv)
    for word in words:
        assert word in str(info.value)
    import matplotlib.pyplot as plt

    assert capsys.readouterr().out == "" and asked == [] and plt.get_fignums() == []


# Finite values near a float's largest, 1.8e308: their sums leave its range.
H = [1e308, 1.5e308, 1.7e308, 1.2e308, 1.6e308]
H5 = [1, 2, 3, 4.5, 5]
# 300 values a group, each below 2e153: the squares fit, their sums do not
G1, G2 = [0.9e153, -0.9e153] * 150, [1.9e153, 0.1e153] * 150
SUMS = "holds values whose sums leave a float's range"
SUMS_OF_TWO = "hold values whose sums leave a float's range"


@pytest.mark.parametrize("call, words", [
    (lambda pv: pv.Ow_AOVp(0.05, G1, G2), ["sample 1 (A[0]) " + SUMS, "squares"]),
    (lambda pv: pv.Ow_AOV(0.05, G1, G2), ["sample 1 (A[0]) " + SUMS]),
    (lambda pv: pv.FAOVp(0.05, G1, G2), ["sample 1 (A[0]) " + SUMS]),
    (lambda pv: pv.AOVtbl(G1, G2), ["sample 1 (A[0]) " + SUMS]),
    (lambda pv: pv.T1_Ts(0.05, [1e308, 1e308], 1), ["x " + SUMS, "the sum of its values"]),
    (lambda pv: pv.T1_Tsp(0.05, H, 1), ["x " + SUMS]),
    (lambda pv: pv.Paired_Tsp(0.05, H, H5), ["x1 and x2 " + SUMS_OF_TWO]),
    (lambda pv: pv.ChiVar_Tsp(0.05, np.array(H), 1), ["x " + SUMS]),
    (lambda pv: pv.FVar2_Tsp(0.05, H, H5), ["x " + SUMS]),
    (lambda pv: pv.Beta_T_Tsp(0.05, H5, pd.Series(H)), ["y " + SUMS]),
    (lambda pv: pv.Z1_fit_Ts(H * 6), ["x " + SUMS]),
    (lambda pv: pv.Ow_AOVp(0.05, H, H5), ["sample 1 (A[0]) " + SUMS]),
    (lambda pv: pv.Tukey(0.05, H, H5, H5), ["sample 1 (x[0]) " + SUMS]),
    (lambda pv: pv.con_interval_t(H, 0.05), ["x " + SUMS]),
    (lambda pv: pv.T2_Tsp(0.05, H, H5), ["x " + SUMS]),
    (lambda pv: pv.Z1_Ts(0.05, [1e308, 1e308], 1, 1), ["x " + SUMS]),
    # each square fits; the response's squares about its mean do not
    (lambda pv: pv.Beta_i_F_Rp(0.05, [H5, [2, 1, 4, 3, 7]], [v * 1e200 for v in H5]),
     ["y has a value at position 0", "1e+200", "squared distance from the mean 3.1e+200"]),
    # sums that only two samples together form: the difference of the means,
    # a pooled variance, the variances of the means squared for Welch's degrees
    # of freedom, the differences of the pairs
    (lambda pv: pv.Z2_Ts(0.05, [1.5e308], [-1.5e308], 1, 1),
     ["x and y " + SUMS_OF_TWO, "the difference of their means"]),
    (lambda pv: pv.T2_TspEqv(0.05, [8e153, -8e153, 0.0], [8e153, -8e153, 0.0]),
     ["x and y " + SUMS_OF_TWO, "pooled sum"]),
    (lambda pv: pv.T2_Tsp(0.05, [3e77, -3e77, 1e77], [2e77, -2e77, 1e76]),
     ["x and y " + SUMS_OF_TWO, "degrees of freedom"]),
    (lambda pv: pv.Paired_Tsp(0.05, [0.85e308, 0.85e308], [-0.85e308, -0.85e308]),
     ["x1 and x2 " + SUMS_OF_TWO, "the sum of the differences of the pairs"]),
    # a randomized block design: every sum of squares lies within the squares
    # of its treatments about their means
    (lambda pv: pv.B_AOV(0.05, [[1e154, -1e154, 1e154], [1.0, 2.0, 3.0]],
                         [[1e154, 1.0], [-1e154, 2.0], [1e154, 3.0]]),
     ["A[0] " + SUMS]),
    # counts: the square of a table's total, the Poisson mean's sum of
    # products, the squared difference of an observed and an expected count
    (lambda pv: pv.chi_ind_Ts([[1e154, 2e154], [3e154, 1e154]]),
     ["x[0] " + SUMS, "the square of the total of the counts"]),
    (lambda pv: pv.Po1_Ts([0, 1, 2, 3, 4], [3e307] * 5),
     ["x and y " + SUMS_OF_TWO, "the sum of the products of the pairs"]),
    (lambda pv: pv.Po1_Ts2([3e154, 1e154], [1e154, 3e154]),
     ["x and y " + SUMS_OF_TWO, "the square of the difference of an observed and an expected count"]),
    # samples the body reads through their iteration, and the ages' mean and
    # standard deviation
    (lambda pv: pv.T1_Tsp(0.05, array.array("d", H), 1), ["x " + SUMS]),
    (lambda pv: pv.T1_Tsp(0.05, range(10**200, 10**200 + 5 * 10**199, 10**199), 1),
     ["x has a value at position 0", "squared distance from the mean"]),
    (lambda pv: pv.classify_age([1e200] * 25 + [2e200] * 25),
     ["x has a value at position 25", "squared distance from the mean"]),
], ids=["Ow_AOVp", "Ow_AOV", "FAOVp", "AOVtbl", "T1_Ts", "T1_Tsp", "Paired_Tsp", "ChiVar_Tsp",
        "FVar2_Tsp", "Beta_T_Tsp", "Z1_fit_Ts", "Ow_AOVp near 1e308", "Tukey", "con_interval_t",
        "T2_Tsp", "Z1_Ts", "Beta_i_F_Rp", "Z2 means", "pooled variance", "Welch",
        "paired differences", "B_AOV", "chi_ind_Ts", "Po1_Ts", "Po1_Ts2", "array.array", "range",
        "classify_age"])
def test_sums_beyond_a_float_are_refused_first(pv, capsys, figures, monkeypatch, call, words):
    asked = []
    monkeypatch.setattr(sys, "stdin", type("Stdin", (), {
        "readline": lambda self, *a: asked.append(1) or "a, b\n"})())
    with pytest.raises(OverflowError) as info:
        call(pv)
    for word in words + ["divide them by a power of 10"]:
        assert word in str(info.value), str(info.value)
    import matplotlib.pyplot as plt

    assert capsys.readouterr().out == "" and asked == [] and plt.get_fignums() == []


# Values that differ by about 1e-170: every squared distance from a mean
# comes out 0. Where the statistic divides by that spread (or a report would
# decide on it, or an interval would have no width), the call is refused
# before anything is printed or asked for.
TINY = [[1e-170, 3e-170], [2e-170, 4e-170]]
# Values about 2e-162 apart: not every square is 0, but their sum over
# n - 1 is: the variance, and the standard deviation, come out 0.
NEAR = [2.566466350514171e-157, 2.566466350514191e-157, 2.5664688345687198e-157,
        2.5664954441073667e-157, 2.566466367453254e-157]
SMALL = [1e-170, 2e-170, 3e-170]


@pytest.mark.parametrize("call, where", [
    (lambda pv: pv.Ow_AOV(0.05, *TINY), "sample 1 (A[0])"),
    (lambda pv: pv.FAOVp(0.05, *TINY), "sample 1 (A[0])"),
    (lambda pv: pv.AOVtbl(*TINY), "sample 1 (A[0])"),
    (lambda pv: pv.Tukey(0.05, *TINY), "sample 1 (x[0])"),
    (lambda pv: pv.q_ci(*TINY), "sample 1 (A[0])"),
    # squares that are not all 0, but whose mean square within is
    (lambda pv: pv.Ow_AOVp(0.05, [1e-161, 1.1e-161, 1.3e-161], [0.0, 0.0]), "sample 1 (A[0])"),
    # a group without spread beside one whose spread vanishes
    (lambda pv: pv.Ow_AOVp(0.05, [5.0, 5.0], [2e-170, 4e-170]), "sample 2 (A[1])"),
    (lambda pv: pv.AOVtbl([1e-170, 2e-170], [6, 6]), "sample 1 (A[0])"),
    # one sample whose variance comes out 0
    (lambda pv: pv.T1_Tsp(0.05, TINY[0] + TINY[1], 0), "x"),
    (lambda pv: pv.T1_Tsp(0.05, np.array(TINY[0] + TINY[1]), 0), "x"),
    (lambda pv: pv.T1_Tsp(0.05, NEAR, 0), "x"),
    (lambda pv: pv.con_interval_t(TINY[0] + TINY[1], 0.05), "x"),
    (lambda pv: pv.con_interval_t(NEAR, 0.05), "x"),
    (lambda pv: pv.FVar2_Tsp(0.05, [1, 2, 3], SMALL), "y"),
    (lambda pv: pv.FVar2_Tscr(0.05, SMALL, [1e-170, 3e-170, 5e-170]), "y"),
    # two samples: both spreads vanish, or Welch's fourth powers do
    (lambda pv: pv.T2_Tsp(0.05, SMALL, [0, 0, 0]), "x and y"),
    (lambda pv: pv.T2_TspEqv(0.05, SMALL, [3e-170, 1e-170, 2e-170]), "x and y"),
    (lambda pv: pv.T2_Tsp(0.05, [1e-100, 2e-100, 3e-100], [1e-100, 3e-100, 5e-100]), "x and y"),
    (lambda pv: pv.Paired_Tsp(0.05, SMALL, [0.0, 0.0, 0.0]), "the differences x1 - x2"),
    # the simple regression and the correlations: every square of x or y 0
    (lambda pv: pv.E_con_interval(0.05, [1, 2, 3, 4], TINY[0] + TINY[1], 2), "y"),
    (lambda pv: pv.Beta_T_Tsp(0.05, TINY[0] + TINY[1], [1, 2, 3, 4]), "x"),
    (lambda pv: pv.PearsonCor([1, 2, 3, 4], TINY[0] + TINY[1]), "sample 2 (X[1])"),
], ids=["Ow_AOV", "FAOVp", "AOVtbl", "Tukey", "q_ci", "Ow_AOVp subnormal", "Ow_AOVp beside",
        "AOVtbl beside", "T1_Tsp", "T1_Tsp array", "T1_Tsp subnormal", "con_interval_t",
        "con_interval_t subnormal", "FVar2_Tsp", "FVar2_Tscr", "T2_Tsp", "T2_TspEqv",
        "T2_Tsp degrees of freedom", "Paired_Tsp", "E_con_interval", "Beta_T_Tsp",
        "PearsonCor"])
def test_a_divisor_that_vanishes_is_refused_first(pv, capsys, monkeypatch, call, where):
    monkeypatch.setattr(sys, "stdin", io.StringIO("0.05\n"))
    with pytest.raises(ZeroDivisionError) as info:
        call(pv)
    message = str(info.value)
    assert re.search(re.escape(where) + " (holds?|are so close)", message), message
    assert "rescale the values first" in message
    assert capsys.readouterr().out == "" and sys.stdin.read() == "0.05\n"


# A spread of 0 that nothing divides by computes as Python's arithmetic does:
# the same report as for values without any spread.
REJECT, RETAIN = "[결과] : 귀무가설을 기각한다.", "[결과] : 귀무가설을 기각하지 못한다."


@pytest.mark.parametrize("call, lines, result", [
    # the studentized range is read from its table alone (3 groups of 3: 4.339)
    (lambda pv: pv.q([1e-170, 2e-170, 3e-170], [2e-170, 4e-170, 6e-170],
                     [5e-170, 1e-169, 1.5e-169]), [], 4.339),
    # F = 0: the p-value 0 and a rejection, as for [5, 5, 5]
    (lambda pv: pv.FVar2_Tsp(0.05, SMALL, [1, 2, 3]), ["1.검정통계량 : 0", "3.p값 : 0"], REJECT),
    (lambda pv: pv.ChiVar_Tsp(0.05, SMALL, 1), ["1.검정통계량 : 0", "3.p값 : 0"], REJECT),
    # one sample with spread: scipy.stats.ttest_ind([1, 2, 3], SMALL,
    # equal_var=False).pvalue = 0.07417990, equal_var=True: 0.02572142
    (lambda pv: pv.T2_Tsp(0.05, [1, 2, 3], SMALL), ["3.p값 : 0.074180"], RETAIN),
    (lambda pv: pv.T2_TspEqv(0.05, [1, 2, 3], SMALL), ["4.p값 : 0.0257214"], REJECT),
], ids=["q", "FVar2_Tsp", "ChiVar_Tsp", "T2_Tsp", "T2_TspEqv"])
def test_a_spread_of_0_that_nothing_divides_by_computes(pv, capsys, monkeypatch, call, lines,
                                                       result):
    monkeypatch.setattr(sys, "stdin", io.StringIO("0.05\n"))
    assert call(pv) == result
    out = capsys.readouterr().out.splitlines()
    for line in lines:
        assert line in out, out


def test_groups_whose_squares_keep_some_digits_compute(pv, capsys):
    # 1e-160 apart: the squares are subnormal, not 0; Python's arithmetic
    # computes them (rel. error about 1e-5 here), and so does the report
    assert pv.Ow_AOVp(0.05, [1e-160, 3e-160, 2e-160], [5e-160, 4e-160, 6e-160]).endswith(
        "기각한다.")
    assert "F 통계량" in capsys.readouterr().out


def statistic_lines(report):
    return [line for line in report.splitlines()
            if line[:1].isdigit() and ("통계량" in line or "p값" in line or "자유도" in line)]


@pytest.mark.parametrize("call, scale", [
    (lambda pv, s: pv.T1_Tsp(0.05, [v * s for v in X], 3.0 * s), 1e150),
    (lambda pv, s: pv.Ow_AOVp(0.05, [v * s for v in X], [v * s for v in Y], [v * s for v in H5]),
     1e150),
    # Welch's degrees of freedom take fourth powers
    (lambda pv, s: pv.T2_Tsp(0.05, [v * s for v in X], [v * s for v in Y]), 1e70),
], ids=["T1_Tsp", "Ow_AOVp", "T2_Tsp"])
def test_large_values_whose_sums_fit_give_the_statistic_of_the_unscaled(pv, capsys, call,
                                                                        scale):
    verdict = call(pv, 1.0)
    unscaled = statistic_lines(capsys.readouterr().out)
    assert call(pv, scale) == verdict
    assert statistic_lines(capsys.readouterr().out) == unscaled and unscaled


def test_pairs_far_from_0_whose_differences_fit_are_computed_with(pv, capsys):
    # values near 3.5e159 square beyond a float's range; their differences,
    # near 3.3e150 and exact in binary, do not. The oracle: the same
    # differences of pairs near 0.
    base = [k * 2.0 ** 530 for k in (1, 2, 3, 4)]
    d = [k * 2.0 ** 500 for k in (0, 2, -1, 3)]
    pv.Paired_Tsp(0.05, base, [v + e for v, e in zip(base, d)])
    far = statistic_lines(capsys.readouterr().out)
    pv.Paired_Tsp(0.05, [0.0] * 4, d)
    assert far == statistic_lines(capsys.readouterr().out) and far


def test_counts_whose_squares_fit_are_computed_with(pv, capsys):
    # each (x - y) ** 2 / y is 1e308 / 1e154 or 0 by hand: the statistic is 1.5e154
    pv.Po1_Ts2([2e154, 1e154, 3e154], [1e154, 2e154, 3e154])
    assert "1.검정통계량 : 1.5e+154" in capsys.readouterr().out


def test_the_rescaled_analysis_answers(pv, capsys):
    # G1 and G2 divided by 1e153: scipy.stats.f_oneway gives F = 184.57, p = 7.9e-37
    F, p = st.f_oneway([v / 1e153 for v in G1], [v / 1e153 for v in G2])
    pv.Ow_AOVp(0.05, [v / 1e153 for v in G1], [v / 1e153 for v in G2])
    printed = capsys.readouterr().out
    assert f"F 통계량 : {F:g}" in printed and F == pytest.approx(184.57, rel=1e-4)


# Statistics that leave a float's range while every sum of the data fits:
# a variance, a deviation or a point far from the data's scale, two samples
# in units 1e210 apart, counts and responses whose squares pass 1.8e308.
HUGE4, TINY4 = [1e100, 3e100, 2e100, 5e100], [1e-110, 3e-110, 2e-110, 4e-110]
COUNTS = [[1e156, 2e156, 3e156], [3e156, 6e156, 2.5e156]]
R2_X = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
R2_Y = [3, 4, 7, 8, 12, 11, 15, 18]


@pytest.mark.parametrize("call, words", [
    (lambda pv: pv.FVar2_Tsp(0.05, HUGE4, TINY4), ["FVar2_Tsp(): the statistic F", "x and y"]),
    (lambda pv: pv.FVar2_Tscr(0.05, HUGE4, TINY4), ["FVar2_Tscr(): the statistic F"]),
    (lambda pv: pv.FVar2_L(0.05, np.array(HUGE4), pd.Series(TINY4)), ["FVar2_L(): "]),
    (lambda pv: pv.ChiVar_Tsp(0.05, [1e5, 3e5, 2e5, 5e5], 1e-300), ["x and v = 1e-300"]),
    (lambda pv: pv.ChiVar_Rcr(0.05, [1e5, 3e5, 2e5, 5e5], 1e-300), ["ChiVar_Rcr(): "]),
    (lambda pv: pv.Z1_Ts(0.05, [1, 2, 3, 4], 0, 1e-310), ["x, m = 0 and s = 1e-310"]),
    (lambda pv: pv.Z1_Uncr(0.05, [1, 2, 3, 4], 0, 1e-310), ["Z1_Uncr(): "]),
    # the standard error of 1e-160 fits; the statistic, about 1.5e310, does not
    (lambda pv: pv.Z2_Ts(0.05, [1e150, 2e150], [1, 2], 1e-160, 1e-160),
     ["x, y, xs = 1e-160 and ys = 1e-160"]),
    (lambda pv: pv.Z2_Up(0.05, [1, 2], [1, 2], 1e200, 1), ["xs = 1e+200: its square"]),
    # (A - D) ** 2 of the contributions passes 1e308, as floats and as ints
    (lambda pv: pv.bi_equal_Ht(COUNTS), ["bi_equal_Ht(): x holds counts", "expected count"]),
    (lambda pv: pv.bi_equal_Ht([[int(v) for v in c] for c in COUNTS]), ["bi_equal_Ht(): x"]),
    (lambda pv: pv.iCodeR2(R2_X, [3e153 * v for v in R2_Y]), ["y has a value at position 7"]),
    (lambda pv: pv.nonlinear_Reg_model([1, 2, Fraction(10**300), 4, 5], Y, 2),
     ["nonlinear_Reg_model(): x holds a value at position 2", "x ** 2 (the degree)"]),
    (lambda pv: pv.nonlinear_Reg_equation(np.array([1, 2, 1e160, 4, 5]), Y, 2),
     ["nonlinear_Reg_equation(): x holds a value at position 2", "1e+160"]),
    (lambda pv: pv.nonlinear_Reg_equation([1.5, 2, 3, 4, 5], Y, 2000), ["x ** 2000"]),
    (lambda pv: pv.E_con_interval(0.05, X, Y, 1e300), ["E_con_interval(): x0 = 1e+300"]),
    (lambda pv: pv.E_pre_interval(0.05, X, Y, -1e160), ["E_pre_interval(): x0 = -1e+160"]),
    # a Fraction beyond a float's range is refused as an int is
    (lambda pv: pv.nonlinear_Reg_model([1, 2, Fraction(10**400), 4, 5], Y, 1),
     ["x has a number beyond a float's range at position 2", "Fraction"]),
    (lambda pv: pv.T1_Ts(0.05, [1, Fraction(-10**400), 3], 1), ["x has a number beyond"]),
], ids=["FVar2_Tsp", "FVar2_Tscr", "FVar2_L", "ChiVar_Tsp", "ChiVar_Rcr", "Z1_Ts", "Z1_Uncr",
        "Z2_Ts", "Z2_Up", "bi_equal_Ht", "bi_equal_Ht ints", "iCodeR2", "nonlinear_Reg_model",
        "nonlinear_Reg_equation", "degree", "E_con_interval", "E_pre_interval", "Fraction",
        "Fraction T1_Ts"])
def test_statistics_beyond_a_float_are_refused_first(pv, capsys, figures, call, words):
    with pytest.raises(OverflowError) as info:
        call(pv)
    for word in words:
        assert word in str(info.value), str(info.value)
    import matplotlib.pyplot as plt

    assert capsys.readouterr().out == "" and plt.get_fignums() == []


def test_statistics_that_fit_are_computed_as_before(pv, capsys):
    # F = 1e200 * var([1, 3, 2, 5]) / var([1, 3, 2, 4]) = 1.75e200 by hand
    assert pv.FVar2_Tsp(0.05, HUGE4, [1, 3, 2, 4]).endswith("기각한다.")
    assert "1.검정통계량 : 1.75e+200" in capsys.readouterr().out
    # chi = 3 * var([1, 3, 2, 5]) * 1e10 / 1e-200 = 8.75e210 by hand
    assert pv.ChiVar_Tsp(0.05, [1e5, 3e5, 2e5, 5e5], 1e-200).endswith("기각한다.")
    assert "1.검정통계량 : 8.75e+210" in capsys.readouterr().out
    # a mean equal to m: Z = 0 over any standard error, p-value 1
    assert pv.Z1_Ts(0.05, [1, 2, 3, 4], 2.5, 1e-310).endswith("기각하지 못한다.")
    assert "1.검정통계량 : 0" in capsys.readouterr().out


def test_counts_and_responses_whose_squares_fit_give_the_unscaled_answers(pv, capsys):
    # chi-square grows with the counts: scipy's statistic of the table times 1e153
    columns = [[1, 2, 3], [3, 6, 2.5]]
    chi = st.chi2_contingency(np.transpose(columns), correction=False).statistic * 1e153
    pv.bi_equal_Ht([[v * 1e153 for v in column] for column in columns])
    assert f"1.검정통계량 : {chi:g}" in capsys.readouterr().out
    # R² does not change with the scale of y: numpy's least squares, unscaled
    X1 = np.column_stack([np.ones(8)] + [np.array(v, float) for v in R2_X])
    fitted = X1 @ np.linalg.lstsq(X1, np.array(R2_Y, float), rcond=None)[0]
    r2 = np.sum((fitted - np.mean(R2_Y)) ** 2) / np.sum((np.array(R2_Y) - np.mean(R2_Y)) ** 2)
    assert pv.iCodeR2(R2_X, [v * 1e150 for v in R2_Y]) == pytest.approx(r2, rel=1e-9)
    assert r2 == pytest.approx(0.990503, abs=1e-6)


def test_an_interval_far_from_the_data_that_fits_is_computed(pv):
    # Sy0 = s * sqrt(1/n + (x0 - mean) ** 2 / Sxx) by hand, with the t table's 3.182
    x, y, x0 = [1, 2, 3, 4, 5], [2, 4, 5, 4, 5], 1e150
    y0 = 2.2 + 0.6 * x0
    half = 3.182 * math.sqrt(0.8) * math.sqrt(1 / 5 + (x0 - 3) ** 2 / 10)
    lower, upper = pv.E_con_interval(0.05, x, y, x0)
    assert (lower, upper) == pytest.approx((y0 - half, y0 + half), rel=1e-12)


@pytest.mark.parametrize("call, oracle", [
    # the building blocks compute as Python's arithmetic on the same values does
    (lambda pv: pv.Mean([1e308, 1e308]), math.inf),
    (lambda pv: pv.Var(H), sum((v - sum(H) / 5) ** 2 for v in H) / 4),
    (lambda pv: pv.SST(G1, G2),
     sum((v - sum(G1 + G2) / 600) ** 2 for v in G1 + G2)),
], ids=["Mean", "Var", "SST"])
def test_building_blocks_keep_pythons_overflow(pv, call, oracle):
    assert call(pv) == oracle


@pytest.mark.parametrize("call, oracle", [
    # the sum of Decimals, then their mean as a float: (4.17 + 5.58 + 5.18 + 6.11) / 4
    (lambda pv: pv.Mean(DX), 5.26),
    (lambda pv: pv.est_mean([Decimal(1), 2, Decimal("3.5")]), 6.5 / 3),
    (lambda pv: pv.Median(DX), Decimal("5.38")),  # (5.18 + 5.58) / 2, a Decimal
    (lambda pv: pv.Q2(DX), Decimal("5.38")),
    (lambda pv: pv.Q4(DX), Decimal("6.11")),
    (lambda pv: pv.Mode(DX + [Decimal("5.18")]), [Decimal("5.18")]),
    # Σ (v - m)² about the grand mean m = 4.7525 of DX and DY, in Decimals by hand
    (lambda pv: pv.SST(DX, DY), float(sum((v - Decimal("4.7525")) ** 2 for v in DX + DY))),
    # squares of 1e150 fit a float: SSTR = 13.5e300 and SSE = 4e300 over 4 degrees of
    # freedom, by hand: F = 13.5
    (lambda pv: pv.Fstt([1e150, 2e150, 3e150], [4e150, 5e150, 6e150]), 13.5),
    # n = 7 gives M = 6.0: x(6) + 0.0 * (x(7) - x(6)), both floats, whatever x(3) is
    (lambda pv: pv.Q3([1.0, 2.0, Decimal(3), 4.0, 5.0, 6.0, 7.0]), 6.0),
    # Decimals times ints, added to a Decimal intercept: 1.5 + 0.5 * 1, 1.5 + 0.5 * 2
    (lambda pv: pv.multiple_linear_Reg_equation([[1, 2]], None,
                                                [Decimal("1.5"), Decimal("0.5")]),
     [Decimal("2.0"), Decimal("2.5")]),
    # the exact sum of the ints is 0: the line at x = 0.0 is B0
    (lambda pv: pv.simple_linear_Reg_equation([10**400, -10**400], None, 1.0, 2.0), 1.0),
    (lambda pv: pv.Mean([10**400, 3, -10**400]), 1.0),                  # 3 / 3, exactly
], ids=["Mean", "est_mean", "Median", "Q2", "Q4", "Mode", "SST", "large values", "Q3",
        "Decimal coefficients", "ints beyond floats", "Mean of ints beyond floats"])
def test_numbers_the_arithmetic_takes_are_computed(pv, call, oracle):
    result = call(pv)
    if isinstance(oracle, float):
        assert result == pytest.approx(oracle, rel=1e-12)
    else:
        assert result == oracle and type(result) is type(oracle)


@pytest.mark.parametrize("call", [
    lambda pv, x: pv.Z1_Ts(0.05, x, 5.0, 1.0),
    lambda pv, x: pv.con_interval_z(1.0, x, 0.05),
], ids=["Z1_Ts", "con_interval_z"])
def test_decimals_give_the_report_of_their_floats(pv, capsys, call):
    # the oracle: the same call on the floats of the same values
    result = call(pv, DX)
    printed = capsys.readouterr().out
    assert (result, printed) == (call(pv, floats(DX)), capsys.readouterr().out)


@pytest.mark.parametrize("x, where", [
    ([1.0, Decimal("2.5"), 4.0], "x holds Decimal('2.5') at position 1"),
    ([1.0, 2, FloatOnly(4)], "x holds a value that float() reads but"),
    (np.zeros(3, dtype="V8"), "x holds a value that is not a number at position 0"),
], ids=["Decimal among floats", "float() only", "void"])
@pytest.mark.parametrize("name", ["Mean", "est_mean", "Var", "Std", "skewness"])
def test_building_blocks_name_what_they_cannot_add(pv, name, x, where):
    if name not in ("Mean", "est_mean"):
        where = where.replace("Decimal('2.5') at", "a Decimal at")
    with pytest.raises(TypeError, match="^" + re.escape(where)):
        getattr(pv, name)(x)


@pytest.mark.parametrize("call, words", [
    # the interpolation multiplies by a float fraction
    (lambda pv: pv.Q1(list(DX)), "x holds a Decimal at position 0"),
    (lambda pv: pv.P_per([1.0, 2.0, Decimal(3), 4.0], 40), "x holds a Decimal at position 2"),
    # values times probabilities
    (lambda pv: pv.dis_expected_value([Decimal(1), Decimal(2)], [0.5, 0.5]),
     "x holds a Decimal at position 0"),
    (lambda pv: pv.dis_variance([1, 2], [Decimal("0.5"), 0.5]), "y holds a Decimal at position 0"),
    (lambda pv: pv.fit_chi([Decimal(10), Decimal(20)], [0.5, 0.5]),
     "x holds a Decimal at position 0"),
    (lambda pv: pv.normality_test([Decimal(1), 2.0, 3.0, -1.0, -2.0]),
     "residuals holds a Decimal at position 0"),
], ids=["Q1", "P_per", "dis_expected_value", "dis_variance", "fit_chi", "normality_test"])
def test_arithmetic_that_meets_a_decimal_names_it(pv, capsys, call, words):
    with pytest.raises(TypeError, match="^" + re.escape(words)) as info:
        call(pv)
    assert "[float(v) for v in d]" in str(info.value)
    assert capsys.readouterr().out == ""


def test_the_variance_of_decimals_names_the_first(pv):
    with pytest.raises(TypeError, match=r"^x holds a Decimal at position 0 .*Decimal\('4.17'\)"):
        pv.Var(DX)


@pytest.mark.parametrize("value", [Decimal("NaN"), Decimal("-NaN"), Decimal("sNaN")])
@pytest.mark.parametrize("call", [
    lambda pv, x: pv.T1_Ts(0.05, x, 3.0),
    lambda pv, x: pv.Median(x),
    lambda pv, x: pv.Ow_AOV(0.05, x, X),
], ids=["T1_Ts", "Median", "Ow_AOV"])
def test_a_decimal_nan_is_a_missing_value(pv, capsys, call, value):
    with pytest.raises(ValueError, match=r"has a missing value \(NaN\) at position 1"):
        call(pv, [1.0, value, 3.0, 4.0])
    assert capsys.readouterr().out == ""
