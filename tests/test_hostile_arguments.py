"""Every function called with one argument at a time replaced by a value of
the wrong kind. A call may take such a value and answer; a call that refuses
it raises before it prints a line, asks for input or opens a figure.

Each function has one valid call below; every named argument and every extra
positional argument of that call is replaced in turn by each value of the
pool. The results of all calls are collected once, and each function reports
its calls that spoke first, as one list."""
import array
import collections
import copy
import datetime
import inspect
import io
import math
import sys
import warnings
from decimal import Decimal
from fractions import Fraction

import matplotlib
import numpy as np
import pandas as pd
import pytest
import sympy as sp

from module_layout import A_THEN_STAR, FUNCTION_ORDER, STAR_ONLY

X = [1.0, 2.0, 4.0, 7.0, 3.0, 5.0]
Y = [2.0, 3.5, 4.1, 8.0, 3.3, 6.2]
XL = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
YL = [3, 4, 7, 8, 12, 11, 15, 18]
GROUPS = ([1, 2, 3, 4], [2, 3, 5, 6], [4, 6, 7, 9])
# two factors: 3 levels of the first (lists), 2 of the second (frames), 4 replicates
TWO_WAY_A = [[1, 2, 3, 2, 8, 9, 7, 8], [5, 6, 7, 5, 4, 5, 6, 4], [9, 8, 9, 10, 2, 1, 2, 3]]


def two_way_b():
    return [pd.DataFrame([[1, 5, 9], [2, 6, 8], [3, 7, 9], [2, 5, 10]]),
            pd.DataFrame([[8, 4, 2], [9, 5, 1], [7, 6, 2], [8, 4, 3]])]


# randomized blocks: treatments as rows, blocks as columns
BLOCK_A = [[1, 2, 3], [4, 6, 8], [5, 9, 10]]
BLOCK_B = [[1, 4, 5], [2, 6, 9], [3, 8, 10]]
AGES = [28, 55, 26, 35, 43, 47, 47, 10, 35, 26, 65, 57, 34, 28, 43, 20, 30, 53, 27, 32, 34,
        43, 18, 38, 29, 44, 67, 48, 45, 43]
COUNTS = [[30, 20], [25, 25], [10, 40]]
PROBABILITIES = [0.25, 0.5, 0.25]
S = sp.Symbol("x")


def frame():
    return pd.DataFrame({"x": [1.0, 2.0, 4.0, 7.0, 3.0, 5.0], "y": Y,
                         "price": [3.0, 4.0, 7.0, 8.0, 12.0, 11.0]})


def gappy():
    return pd.DataFrame({"a": [1.0, math.nan, 3.0, 4.0], "b": [2.0, 1.0, math.nan, 5.0]})


def vif_frame():
    return pd.DataFrame({"a": XL[0], "b": XL[1], "c": [3, 1, 4, 1, 5, 9, 2, 6]})


def one_of(names, args):
    return {name: args for name in names.split()}


# One valid call per function: the arguments, built afresh for each call.
VALID = {
    **one_of("Mean MVar Var MStd Std Mode_dup Mode Median Q1 Q2 Q3 Q4 kurtosis skewness "
             "est_mean est_std", lambda: (X,)),
    "P_per": lambda: (X, 50),
    **one_of("Cal_covariance Cal_sample_covariance", lambda: (X, Y)),
    "bayes_theorem": lambda: (0.3, 0.7, 0.5, 0.2),
    "generalized_bayes_theorem": lambda: ([0.5, 0.5], [0.2, 0.6]),
    "dis_pmf": lambda: ([1, 2, 3], [1, 2, 1]),
    "dis_cpdf": lambda: ({1: 0.25, 2: 0.5, 3: 0.25}, 2),
    **one_of("dis_expected_value dis_variance dis_standard_deviation",
             lambda: ([1, 2, 3], PROBABILITIES)),
    **one_of("dis_expected_value_frequency dis_variance_frequency "
             "dis_standard_deviation_frequency", lambda: ([1, 2, 3], [1, 2, 1])),
    "bi_coefficient": lambda: (5, 2),
    "bi_pmf": lambda: (10, 0.3, 3),
    **one_of("bi_mean bi_variance", lambda: (10, 0.3)),
    "po_pmf": lambda: (2, 3),
    **one_of("po_bi_mean po_bi_variance", lambda: (2, 3, 10)),
    **one_of("con_cdf con_mean con_variance", lambda: (2 * S, 0, 1)),
    "uni_cdf": lambda: (0.5, 0, 1),
    **one_of("uni_mean uni_variance", lambda: (0, 1)),
    "nor_pdf": lambda: (1.0, 0.0, 1.0),
    **one_of("sta_nor_pdf sta_nor_cdf norm_cdf", lambda: (1.0,)),
    "sta_nor_cdf_ab": lambda: (-1, 1),
    "nor_bi_ap": lambda: (100, 0.5, 55),
    **one_of("exp_pdf exp_cdf", lambda: (2, 1)),
    **one_of("exp_mean exp_variance", lambda: (2,)),
    **one_of("sim_expected_value sim_re_expected_value", lambda: (3.0,)),
    **one_of("sim_variance sim_std_err", lambda: (100, 25, 4.0)),
    **one_of("sim_re_variance sim_re_std_err", lambda: (4, 16)),
    **one_of("sam_pro_mean sam_pro_variance sam_pro_std_err", lambda: (100, 0.5)),
    **one_of("sam_pro_mean_list sam_pro_variance_list sam_pro_std_err_list",
             lambda: ([1, 2, 3], PROBABILITIES)),
    "check_unbiasedness": lambda: (5.0, 5),
    "check_consistency": lambda: (None, [1, 10, 100], 50),
    "con_interval_z": lambda: (1.5, X, 0.05),
    "con_interval_t": lambda: (X, 0.05),
    "con_interval_p": lambda: (100, 40, 0.05),
    **one_of("two_tailed_pred_interval_p one_tailed_pred_interval_p", lambda: (0.05,)),
    **one_of("Z1_Ts Z1_Tscr Z1_Up Z1_Upcr Z1_Un Z1_Uncr", lambda: (0.05, X, 3.0, 2.0)),
    **one_of("Z2_Ts Z2_Tscr Z2_Up Z2_Upcr Z2_Un Z2_Uncr", lambda: (0.05, X, Y, 2.0, 2.5)),
    **one_of("P1_Ts P1_Tscr P1_Up P1_Upcr P1_Un P1_Uncr", lambda: (0.05, 100, 40, 0.5)),
    **one_of("P2_Ts P2_Tscr P2_Up P2_Upcr P2_Un P2_Uncr", lambda: (0.05, 100, 40, 120, 60)),
    "fit_expected_value": lambda: ([10, 20, 30], [0.2, 0.3, 0.5], 1),
    **one_of("fit_chi pea_res", lambda: ([10, 20, 30], [0.2, 0.3, 0.5])),
    "Po1_Ts": lambda: ([0, 1, 2, 3, 4], [20, 30, 25, 15, 10]),
    "Po1_Ts2": lambda: ([10, 20, 15, 8, 4], [12, 18, 14, 9, 4]),
    "calculate_cpr": lambda: (0.5,),
    **one_of("Z1_fit_Ts classify_age classify_age2", lambda: (AGES,)),
    **one_of("chi_ind_Ts bi_equal_Ht", lambda: (COUNTS,)),
    **one_of("SSTR MSTR SSE MSE Fstt SST SST2 AOVtbl", lambda: GROUPS),
    **one_of("FAOVp FAOVcr FAOV Ow_AOVp Ow_AOVcr Ow_AOV Tukey", lambda: (0.05, *GROUPS)),
    **one_of("SSTR1 MSTR1", lambda: tuple(TWO_WAY_A)),
    **one_of("SSTR2 SSINT MSTR2 MSINT", lambda: tuple(two_way_b())),
    **one_of("SSE2 MSE2 Fstt1 Fstt2 Fint AOVtbl2", lambda: (TWO_WAY_A, two_way_b())),
    "Tw_AOV": lambda: (0.05, TWO_WAY_A, two_way_b()),
    **one_of("SSB MSB", lambda: tuple(BLOCK_B)),
    **one_of("SSEB MSEB Fsttrd Fsttb BAOVtbl", lambda: (BLOCK_A, BLOCK_B)),
    **one_of("Fsttrd_testp Fsttrd_testcr Fsttrd_test Fsttb_testp Fsttb_testcr Fsttb_test "
             "B_AOV", lambda: (0.05, BLOCK_A, BLOCK_B)),
    **one_of("simple_linear_Reg_model simple_linear_Reg_equation", lambda: (X, Y, 2.2, 0.6)),
    **one_of("est_sl_Reg_equation residuals Y_SSR Y_MSR Y_SSE Y_MSE simple_linear_F "
             "simple_linear_AOVtbl CodeR2", lambda: (X, Y)),
    "predict": lambda: (2.2, 0.6, 3),
    "plot_residuals": lambda: (X, Y, "X"),
    "residual_independence_check": lambda: ([1, -1, 2, 0, -2], [1, 2, 3, 4, 5], "time"),
    "normality_test": lambda: ([0.5, -0.3, 0.1, -0.6, 0.4, -0.1],),
    **one_of("Y_SST Y_MST", lambda: (Y,)),
    **one_of("Beta_T_Tscr Beta_T_Tsp Beta_F_Rcr Beta_F_Rp", lambda: (0.05, X, Y)),
    **one_of("E_con_interval E_pre_interval", lambda: (0.05, X, Y, 3)),
    "residuals_i": lambda: (X, Y, 2),
    **one_of("multiple_linear_Reg_model multiple_linear_Reg_equation",
             lambda: (XL, YL, [1.0, 2.0, 0.5])),
    "create_row": lambda: (0, XL),
    **one_of("est_mul_Reg_equation Y_i_SSR Y_i_MSR Y_i_SSE Y_i_MSE multiple_linear_F "
             "multiple_linear_AOVtbl iCodeR2 cal_residuals", lambda: (XL, YL)),
    "Y_i_SST": lambda: (YL,),
    **one_of("Beta_i_F_Rcr Beta_i_F_Rp", lambda: (0.05, XL, YL)),
    **one_of("Beta_j_T_Tscr Beta_j_T_Tsp", lambda: (0.05, 1, XL, YL)),
    "m_plot_residuals": lambda: (XL, YL, "x"),
    "calculate_vif": lambda: (vif_frame(),),
    "recursive_combinations": lambda: (0, 1, 5),
    **one_of("scatter_plots PearsonCor Corcoeff_Test", lambda: (X, Y)),
    **one_of("dummy_sel dummy_sel0 dummy_sel1 dummy_multiple_linear_AOVtbl",
             lambda: (1, 5, XL, YL)),
    "my_get_dummies": lambda: (["a", "b", "a", "c"], True),
    "missing_value": lambda: (gappy(), "mean"),
    "target_EDA": lambda: (frame(), "price"),
    "scatter_relation": lambda: (frame(), "x", "y"),
    **one_of("nonlinear_Reg_equation nonlinear_Reg_model", lambda: (X, Y, 2)),
}
for _kind in ("T1", "T2", "Paired", "ChiVar", "FVar2"):
    for _name in FUNCTION_ORDER:
        if _name.startswith(_kind + "_"):
            VALID[_name] = {"T1": lambda: (0.05, X, 3), "ChiVar": lambda: (0.05, X, 2)}.get(
                _kind, lambda: (0.05, X, Y))

PROMPTING = {"q", "q_ci"}  # they ask for the level by design
NAMES = [n for n in FUNCTION_ORDER if n not in PROMPTING]


def groupby_column():
    return pd.DataFrame({"k": list("abab"), "v": [1.0, 2.0, 3.0, 4.0]}).groupby("k")["v"]


def groupby_frame():
    return pd.DataFrame({"k": list("abab"), "v": [1.0, 2.0, 3.0, 4.0]}).groupby("k")


# What may be given where anything goes: each a maker, for a fresh value per call.
HOSTILE = {
    "5.0": lambda: 5.0,
    "'abc'": lambda: "abc",
    "a generator": lambda: (v for v in [1.0, 2.0, 3.0]),
    "object()": object,
    "a dict": lambda: {"a": [1.0, 2.0], "b": [3.0, 4.0]},
    "a set": lambda: {1.0, 2.0, 3.0},
    "a 2-D array": lambda: np.arange(1.0, 7.0).reshape(3, 2),
    "dates": lambda: pd.date_range("2020-01-01", periods=3),
    "a list of dates": lambda: [datetime.datetime(2020, 1, d) for d in (1, 2, 3)],
    "1+2j": lambda: 1 + 2j,
    "[]": list,
    "Decimal('1.5')": lambda: Decimal("1.5"),
    "Decimal('NaN')": lambda: Decimal("NaN"),
    "Fraction(1, 20)": lambda: Fraction(1, 20),
    "nan": lambda: math.nan,
    "inf": lambda: math.inf,
    "1e-9": lambda: 1e-9,
}


class FloatRaises:
    """A value whose float() fails: no number, though it claims to be one."""

    def __float__(self):
        raise RuntimeError("no float here")


class FloatOnly:
    """A number for float() only, without arithmetic of its own."""

    def __float__(self):
        return 3.0


def holding(value):
    """A list of numbers with `value` among them."""
    return lambda: [1.0, 2.0, value() if callable(value) else value, 4.0, 5.0, 6.0]


HOSTILE.update({
    # a 0-d array is the scalar it holds, and meets that scalar's checks
    "np.array(nan)": lambda: np.array(math.nan),
    "np.array(inf)": lambda: np.array(math.inf),
    "np.array(0)": lambda: np.array(0),
    "np.array('x')": lambda: np.array("x"),
    "np.array(None)": lambda: np.array(None, dtype=object),
    # values that are no numbers, inside a list of numbers
    "a list holding object()": holding(object),
    "a list holding a failing float()": holding(FloatRaises),
    "a list holding np.complex128(1j)": holding(np.complex128(1j)),
    "a list holding a text": holding("x"),
    "a list holding pd.NA": holding(pd.NA),
    "ragged nesting": lambda: [[1.0, [2.0]], [3.0]],
    # numbers that float() reads but that the arithmetic may not mix with floats
    "a list holding Decimal('2.5')": holding(lambda: Decimal("2.5")),
    "a list of Decimals": lambda: [Decimal(v) for v in ("1.5", "2.5", "4", "7", "3", "5")],
    "a list holding a float()-only object": holding(FloatOnly),
    "a list holding Decimal('sNaN')": holding(lambda: Decimal("sNaN")),
    "a list holding a bytearray": holding(lambda: bytearray(b"1")),
    # arrays of no numbers
    "a void array": lambda: np.zeros(3, dtype="V8"),
    "a structured array": lambda: np.zeros(3, dtype=[("a", "f8")]),
    "a list holding a void scalar": holding(lambda: np.zeros(1, dtype="V8")[0]),
    # values beyond what the float arithmetic holds
    "a list holding 1e308": holding(1e308),
    "a list holding 1e160": holding(1e160),
    "a list holding 10**400": holding(10**400),
    "a label that is not a column": lambda: "no such column",
    # complex numbers of numpy's other widths, and missing values given whole
    "np.complex64(3+5j)": lambda: np.complex64(3 + 5j),
    "np.clongdouble(3)": lambda: np.clongdouble(3),
    "None": lambda: None,
    "pd.NA": lambda: pd.NA,
})


class Unreadable(list):
    """A list whose items are there but whose iteration fails."""

    def __iter__(self):
        raise RuntimeError("no iteration")


class Endless:
    """An iterator that never ends (as itertools.count()), which fails instead
    of hanging when it is read past `limit` items; `read` counts its items."""

    def __init__(self, limit=1000):
        self.read, self.limit = 0, limit

    def __iter__(self):
        return self

    def __next__(self):
        self.read += 1
        if self.read > self.limit:
            raise RuntimeError("an endless iterator was read")
        return float(self.read)


# ... and where a sample or a group goes (an argument whose valid value is data).
HOSTILE_FOR_DATA = {
    "a groupby column": groupby_column,
    "a groupby frame": groupby_frame,
    "a DataFrame of one column": lambda: pd.DataFrame({"v": [1.0, 1.0, 2.0, 3.0]}),
    "a list whose iteration fails": lambda: Unreadable([1.0, 2.0, 4.0, 7.0, 3.0, 5.0]),
}


def is_data(value):
    return isinstance(value, (list, tuple, dict, np.ndarray, pd.Series, pd.DataFrame))


def is_one_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


class Prompts:
    """sys.stdin for the module's input(): counts the lines asked for and
    answers each with one name per argument, separated by commas (the names
    of the variables of the correlation functions)."""

    def __init__(self, count):
        self.asked = 0
        self.answer = ", ".join("v%d" % i for i in range(count)) + "\n"

    def readline(self, *args):
        self.asked += 1
        return self.answer

    def read(self, *args):
        self.asked += 1
        return ""


def valid_args(name):
    """The valid call's arguments, copies of their own (some functions recode
    the caller's lists in place)."""
    return copy.deepcopy(VALID[name]())


def hostile_calls(name):
    """(label, args maker) for each argument of the valid call replaced in turn."""
    base = valid_args(name)
    for i, value in enumerate(base):
        pool = dict(HOSTILE, **HOSTILE_FOR_DATA) if is_data(value) else HOSTILE
        if is_one_number(value):
            pool = dict(pool, **{"an endless iterator": Endless})
        for label, hostile in pool.items():
            def args(i=i, hostile=hostile):
                a = list(valid_args(name))
                a[i] = hostile()
                return tuple(a)
            yield "argument %d = %s" % (i, label), args
    if name in STAR_ONLY or name in A_THEN_STAR:  # one more group, sample or variable
        for label, hostile in dict(HOSTILE, **HOSTILE_FOR_DATA).items():
            yield "one more argument = %s" % label, (
                lambda hostile=hostile: valid_args(name) + (hostile(),))


def attempt(f, args, plt):
    """What one call did: (raised exception or None, printed, asked, figures opened)."""
    out, prompts = io.StringIO(), Prompts(len(args))
    real_out, real_in = sys.stdout, sys.stdin
    before = set(plt.get_fignums())
    sys.stdout, sys.stdin = out, prompts
    raised = None
    try:
        f(*args)
    except Exception as exc:  # every refusal counts, of any type
        raised = exc
    finally:
        sys.stdout, sys.stdin = real_out, real_in
    opened = len(set(plt.get_fignums()) - before)
    plt.close("all")
    return raised, out.getvalue(), prompts.asked, opened


def collect(pv, names=NAMES):
    """For each function: the calls that raised after speaking, as lines."""
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    real_show = plt.show
    plt.show = lambda *a, **k: None
    found = {}
    try:
        with warnings.catch_warnings():
            # a warning is not what is looked at here; strict mode would turn
            # one into an exception
            warnings.simplefilter("ignore")
            for name in names:
                f = getattr(pv, name)
                lines = []
                raised, printed, asked, opened = attempt(f, valid_args(name), plt)
                if raised is not None:
                    lines.append("the valid call raised %r" % raised)
                for label, args in hostile_calls(name):
                    raised, printed, asked, opened = attempt(f, args(), plt)
                    if raised is None or not (printed or asked or opened):
                        continue
                    spoke = ", ".join(what for what, done in (
                        ("printed %r" % printed[:40], printed), ("asked for input", asked),
                        ("opened a figure", opened)) if done)
                    lines.append("%s: %s, then raised %s: %s" % (
                        label, spoke, type(raised).__name__, str(raised)[:120]))
                found[name] = lines
    finally:
        plt.show = real_show
        plt.close("all")
    return found


@pytest.fixture(scope="module")
def outcomes(pv):
    return collect(pv)


def test_every_function_has_a_valid_call():
    assert sorted(VALID) == sorted(NAMES)


@pytest.mark.parametrize("name", NAMES)
def test_a_refusal_comes_before_anything_is_said(outcomes, name):
    assert outcomes[name] == []


# The functions that return or ignore the object given there, whatever it is.
AS_GIVEN = {"sim_expected_value", "sim_re_expected_value", "sam_pro_mean"}
ONE_NUMBER = [(name, i) for name in NAMES for i, v in enumerate(VALID[name]())
              if is_one_number(v)]


@pytest.mark.parametrize("name, position", ONE_NUMBER)
def test_an_iterator_where_one_number_goes_is_refused_unread(pv, capsys, name, position):
    f = getattr(pv, name)
    parameter = list(inspect.signature(f).parameters)[position]
    args = list(valid_args(name))
    args[position] = endless = Endless()
    if name in AS_GIVEN:   # the argument returned: p by sam_pro_mean(n, p), else the iterator
        assert f(*args) is (args[1] if name == "sam_pro_mean" else endless)
    else:
        with pytest.raises(TypeError, match=r"\b%s = " % parameter):
            f(*args)
    assert endless.read == 0 and capsys.readouterr().out == ""


class Bag:
    """A collection of the caller's own: a length and an iteration, nothing else."""

    def __init__(self, values):
        self.values = list(values)

    def __len__(self):
        return len(self.values)

    def __iter__(self):
        return iter(self.values)


# Collections of values where one number goes: the arithmetic repeated a list
# (bi_mean(10, [0.3, 1.7]) was 20 values, and so was an array.array or a
# deque) or computed each element of an array unchecked (a probability of
# 1.7 among them).
COLLECTIONS = {
    "list": lambda: [0.3, 0.7],
    "tuple": lambda: (0.3, 0.7),
    "range": lambda: range(1, 3),
    "1-D array": lambda: np.array([0.3, 0.7]),
    "2-D array": lambda: np.array([[0.3, 0.7]]),
    "Series": lambda: pd.Series([0.3, 0.7], index=[5, 6]),
    "SparseArray": lambda: pd.arrays.SparseArray([0.3, 0.7]),
    "array.array": lambda: array.array("d", [0.3, 0.7]),
    "deque": lambda: collections.deque([0.3, 0.7]),
    "memoryview": lambda: memoryview(array.array("d", [0.3, 0.7])),
    "sized iterable": lambda: Bag([0.3, 0.7]),
}
# the line at each point of an array, a Series or a SparseArray
LINE_POINTS = {"1-D array", "2-D array", "Series", "SparseArray"}
# a key of dis_cpdf's table may be any of these, and be compared with the point
TABLE_POINTS = {"tuple", "range", "array.array", "deque", "memoryview", "sized iterable"}


@pytest.mark.parametrize("name, position", ONE_NUMBER)
def test_a_collection_where_one_number_goes_is_refused(pv, capsys, name, position):
    f = getattr(pv, name)
    parameter = list(inspect.signature(f).parameters)[position]
    for label, make in COLLECTIONS.items():
        args = list(valid_args(name))
        args[position] = given = make()
        if name in AS_GIVEN:   # returned as given: p by sam_pro_mean(n, p), else the value
            assert f(*args) is (args[1] if name == "sam_pro_mean" else given), label
        elif name == "predict" and position == 2 and label in LINE_POINTS:
            a, b = args[0], args[1]
            assert_same = (pd.testing.assert_series_equal if label == "Series" else
                           pd.testing.assert_extension_array_equal if label == "SparseArray"
                           else np.testing.assert_array_equal)
            assert_same(f(*args), a + b * given)
        elif name == "dis_cpdf" and label in TABLE_POINTS:
            continue
        elif name == "check_unbiasedness" and label in ("1-D array", "2-D array", "Series"):
            # x - y compared with 0 as numpy and pandas compare it: two values
            # have no one truth value, in Python as here
            with pytest.raises(ValueError, match=r"^The truth value of an? (array|Series)"):
                f(*args)
        else:
            with pytest.raises(TypeError, match=r"\b%s (is|=) " % parameter):
                f(*args)
        assert capsys.readouterr().out == "", label


# One value in a collection where one number goes, as a selection gives it
# (df.loc[df.id == 1, "mu"], np.percentile(y, [50]), s.mode()): the message is
# one line, says how to take the value, and leaves the order of the arguments
# alone, which is not the cause.
MU = pd.DataFrame({"id": [1, 2], "mu": [14.0, 15.0]}, index=[7, 8])


@pytest.mark.parametrize("call, message", [
    (lambda pv: pv.T1_Ts(0.05, X, MU.loc[MU.id == 1, "mu"]),
     "T1_Ts(): m is a pandas Series holding one value, where one number goes: pass the value "
     "itself, m.iloc[0]"),
    (lambda pv: pv.Z1_Ts(0.05, X, np.percentile(X, [50]), 1.0), "m.item()"),
    (lambda pv: pv.ChiVar_Tsp(0.05, X, pd.Series([2.0, 3.0, 3.0]).mode()), "v.iloc[0]"),
    (lambda pv: pv.bi_mean(10, np.array([[0.3]])),
     "bi_mean(): p is a 2-D numpy array holding one value, where one number goes: pass the "
     "value itself, p.item()"),
    (lambda pv: pv.bi_mean(10, pd.DataFrame({"p": [0.3]})), "p.iloc[0, 0]"),
    (lambda pv: pv.nor_pdf(1.0, pd.Index([0.0]), 1.0), "m is a pandas Index holding one value"),
    (lambda pv: pv.T1_Ts(0.05, X, array.array("d", [3.0])),
     "T1_Ts(): m is an array.array holding one value, where one number goes: pass the value "
     "itself, m[0]"),
    (lambda pv: pv.Beta_j_T_Tsp(0.05, collections.deque([1]), XL, YL),
     "Beta_j_T_Tsp(): j is a collections.deque holding one value, where one number goes: pass "
     "the value itself, j[0]"),
    (lambda pv: pv.bi_mean(10, memoryview(array.array("d", [0.3]))), "p[0]"),
    (lambda pv: pv.bi_mean(10, {0.3}), "p is a set holding one value"),
    (lambda pv: pv.bi_mean(10, Bag([0.3])), "pass the value itself, next(iter(p))"),
    (lambda pv: pv.P1_Ts(np.array([0.05]), 100, 50, 0.5),
     "P1_Ts(): a is a 1-D numpy array holding one value, where the significance level goes: "
     "pass the value itself, a.item()"),
    (lambda pv: pv.Ow_AOVp(pd.Series([0.05]), X, Y), "a.iloc[0]"),
], ids=lambda v: "" if callable(v) else None)
def test_one_value_where_one_number_goes(pv, capsys, call, message):
    with pytest.raises(TypeError) as info:
        call(pv)
    said = str(info.value)
    assert message in said
    assert "\n" not in said and "order" not in said
    assert capsys.readouterr().out == ""


class LengthFloat(float):
    """A number whose type has a length and an iteration as well."""

    def __len__(self):
        return 1

    def __iter__(self):
        return iter([float(self)])


def test_a_number_with_a_length_is_a_number(pv, capsys):
    # Python's own arithmetic on the same float: 10 * 0.3 and (10 * 0.3) * 0.7
    assert pv.bi_mean(10, LengthFloat(0.3)) == 10 * 0.3
    assert pv.bi_variance(10, LengthFloat(0.3)) == (10 * 0.3) * (1 - 0.3)
    # a 0-d array stays its number
    assert pv.bi_mean(10, np.array(0.3)) == 10 * 0.3
    # ... and so does the mean of a test's hypothesis: the report of the float
    capsys.readouterr()
    verdict = pv.T1_Tsp(0.05, X, LengthFloat(3.0))
    report = capsys.readouterr().out
    assert pv.T1_Tsp(0.05, X, 3.0) == verdict and capsys.readouterr().out == report


# --- calls that spoke before they failed ---------------------------------------------------

x = [1.0, 2.0, 4.0, 7.0, 3.0, 5.0]
y = [2.0, 3.5, 4.1, 8.0, 3.3, 6.2]


@pytest.mark.parametrize("call, error, words", [
    (lambda pv: pv.Ow_AOV(0.05, [1, 2, 3], 5.0, [7, 8, 9]), TypeError, ["(A[1]) = 5.0 is one number"]),
    (lambda pv: pv.Ow_AOVcr(0.05, [1, 2, 3], "abc", [7, 8, 9]), TypeError, ["(A[1]) = 'abc' is a text"]),
    (lambda pv: pv.Ow_AOVp(0.05, [1, 2, 3], [4, 5, 6], object()), TypeError, ["(A[2]) = <object"]),
    (lambda pv: pv.PearsonCor(x, y, 3.0), TypeError, ["PearsonCor(): sample 3 (X[2]) = 3.0"]),
    (lambda pv: pv.Corcoeff_Test(x, y, 1 + 0j), TypeError, ["sample 3 (X[2]) = (1+0j)"]),
    (lambda pv: pv.scatter_plots(x, 3.0), TypeError, ["scatter_plots(): args[1] = 3.0"]),
    (lambda pv: pv.scatter_relation(pd.DataFrame({"x": x, "y": y}), object(), "y"), ValueError,
     ["x_val = <object", "neither a column of df"]),
    (lambda pv: pv.scatter_relation(pd.DataFrame({"x": x, "y": y}), "x", Fraction(1, 2)),
     ValueError, ["y_val = Fraction(1, 2)"]),
    (lambda pv: pv.residual_independence_check("abc"), TypeError, ["residuals = 'abc' is a text"]),
    (lambda pv: pv.residual_independence_check(groupby_column()), TypeError,
     ["residuals is a groupby object"]),
    (lambda pv: pv.residual_independence_check(x, groupby_frame()), TypeError,
     ["variable is a groupby object"]),
    (lambda pv: pv.simple_linear_Reg_equation(5.0, y, 2.2, 0.6), TypeError,
     ["simple_linear_Reg_equation(): x = 5.0 is one number"]),
    (lambda pv: pv.simple_linear_Reg_model(x, y, 2.2, 1 + 2j), TypeError, ["B1 = (1+2j)"]),
    (lambda pv: pv.simple_linear_Reg_equation(x, y, Decimal("1.5"), 0.6), TypeError,
     ["B0 = Decimal('1.5') is a Decimal", "float(B0)"]),
    (lambda pv: pv.multiple_linear_Reg_equation([-1.0, -2.0], YL, [1.0, 2.0, 0.5]), TypeError,
     ["x[0] = -1.0 has no length", "pass [x]"]),
    (lambda pv: pv.multiple_linear_Reg_equation(b"ab", YL, [1.0, 2.0, 0.5]), TypeError,
     ["x[0] = 97 has no length"]),
    (lambda pv: pv.target_EDA(frame(), frame()), TypeError, ["y is a DataFrame"]),
    (lambda pv: pv.scatter_relation(frame(), 10**400, "y"), ValueError,
     ["x_val = 1000", "beyond a float's range"]),
    (lambda pv: pv.multiple_linear_Reg_model(XL, YL, pd.date_range("2020-01-01", periods=3)),
     TypeError, ["B holds dates"]),
    (lambda pv: pv.multiple_linear_Reg_equation(XL, YL, [1.0, 2.0, 0.5j]), TypeError,
     ["B holds complex numbers"]),
    (lambda pv: pv.Beta_i_F_Rp(0.05, [], YL), ValueError, ["x_list is empty"]),
    # no predictors in another form than a list (it printed the statistic nan first)
    (lambda pv: pv.Beta_i_F_Rp(0.05, range(0), YL), ValueError,
     ["Beta_i_F_Rp(): x_list is empty"]),
    # the critical value's F table has no column for 0 degrees of freedom
    (lambda pv: pv.Beta_i_F_Rcr(0.05, "", YL), KeyError, ["Beta_i_F_Rcr(): x_list is empty"]),
    (lambda pv: pv.Beta_i_F_Rcr(0.05, [], YL), KeyError, ["Beta_i_F_Rcr(): x_list is empty"]),
    (lambda pv: pv.Beta_i_F_Rcr(0.05, range(0), YL), KeyError, ["x_list is empty"]),
    # an empty group, before i, j and the level are asked for, as Tukey refuses it
    (lambda pv: pv.q_ci([], [4, 5, 6], [7, 8, 9]), ZeroDivisionError,
     ["q_ci(): group 1 (A[0]) is empty: every group needs at least one value"]),
    # a 0-d array is the number it holds, and meets that number's checks
    (lambda pv: pv.T1_Tsp(np.array(math.nan), x, 3.0), ValueError, ["a = nan"]),
    (lambda pv: pv.ChiVar_Ts(0.05, x, np.array(math.nan)), ValueError, ["v = nan is NaN"]),
    (lambda pv: pv.T1_Ts(0.05, x, np.array(math.inf)), ValueError, ["m = inf is infinite"]),
    (lambda pv: pv.nor_pdf(1.0, np.array(math.nan), 1.0), ValueError, ["m = nan is NaN"]),
    (lambda pv: pv.bayes_theorem(np.array(math.nan), 0.7, 0.2, 0.4), ValueError,
     ["prior_A = nan"]),
    (lambda pv: pv.T1_Ts(np.array("x"), x, 3.0), TypeError, ["a = 'x' is a text"]),
    (lambda pv: pv.Z1_Ts(np.array(None, dtype=object), x, 3.0, 1.0), TypeError,
     ["a = None is not a number"]),
    (lambda pv: pv.P1_Ts(np.array(math.inf), 100, 40, 0.5), ValueError,
     ["a = inf is not a significance level"]),
    # values that are no numbers inside the data, found before the first line
    (lambda pv: pv.Ow_AOV(0.05, x, [1, object(), 3]), TypeError,
     ["sample 2 (A[1]) holds a value that is not a number at position 1"]),
    (lambda pv: pv.Ow_AOVp(0.05, x, [1, FloatRaises(), 3]), TypeError,
     ["sample 2 (A[1])", "FloatRaises"]),
    (lambda pv: pv.Po1_Ts2([10, object(), 12, 9], [10, 10, 11, 10]), TypeError,
     ["x holds a value that is not a number at position 1"]),
    (lambda pv: pv.simple_linear_Reg_equation([1, object(), 3], y, 2.2, 0.6), TypeError,
     ["x holds a value that is not a number"]),
    # a sample read through its iteration when the call begins, as the body reads it
    (lambda pv: pv.simple_linear_Reg_equation(Unreadable([1, 2, 3, 4, 5]), [2, 4, 5, 4, 5],
                                              2.2, 0.6), RuntimeError, ["no iteration"]),
    (lambda pv: pv.T1_Ts(0.05, Unreadable(x), 3.0), RuntimeError, ["no iteration"]),
    (lambda pv: pv.q_ci(x, [1, FloatRaises(), 3], y), TypeError, ["sample 2 (A[1])"]),
    (lambda pv: pv.PearsonCor(x, [1, 2, object(), 4, 5, 6]), TypeError, ["sample 2 (X[1])"]),
    (lambda pv: pv.Corcoeff_Test(x, [1, 2, "x", 4, 5, 6]), TypeError, ["sample 2 (X[1])"]),
    (lambda pv: pv.P2_Up(0.05, 100, np.complex128(1j), 100, 40), TypeError,
     ["x = np.complex128(1j) is a complex number"]),
    (lambda pv: pv.Z1_Ts(0.05, x, 3.0, np.complex128(1j)), TypeError,
     ["s = np.complex128(1j) is a complex number"]),
    (lambda pv: pv.Z1_Ts(0.05, [1.0, Decimal("NaN"), 2.0], 3.0, 1.0), ValueError,
     ["x has a missing value (NaN) at position 1"]),
    # every complex type is complex (complex64 gave -1.64, a report with the
    # imaginary part dropped; clongdouble printed, then RecursionError)
    (lambda pv: pv.po_pmf(np.complex64(3 + 5j), 3), TypeError,
     ["lambd = np.complex64(3+5j) is a complex number"]),
    (lambda pv: pv.T1_Ts(0.05, x, np.complex64(3 + 5j)), TypeError, ["m = np.complex64(3+5j)"]),
    (lambda pv: pv.Z1_Ts(0.05, x, np.clongdouble(3), 2.0), TypeError,
     ["m = np.clongdouble('3+0j') is a complex number"]),
    (lambda pv: pv.Z1_Ts(0.05, x, np.array(3, dtype=np.clongdouble), 2.0), TypeError, ["m = "]),
    (lambda pv: pv.T1_Ts(0.05, np.array(x, dtype=np.complex64), 3.0), TypeError,
     ["x holds complex numbers"]),
    (lambda pv: pv.Mean([1.0, np.clongdouble(1j)]), TypeError, ["x holds complex numbers"]),
    # an iterator where one number goes is not read (itertools.count() filled
    # the memory; iter([2.0]) was read into a list)
    (lambda pv: pv.exp_variance(iter([2.0])), TypeError,
     ["exp_variance(): lambd = <list_iterator", "is an iterator, not a number"]),
    (lambda pv: pv.exp_variance(Endless()), TypeError, ["lambd = <", "Endless object"]),
    # None or pd.NA for one number: the TypeError of the arithmetic, named
    (lambda pv: pv.T1_Ts(0.05, x, None), TypeError,
     ["T1_Ts(): m = None: a number is wanted"]),
    (lambda pv: pv.T1_Ts(0.05, x, pd.NA), TypeError, ["m = <NA>: a number is wanted"]),
    (lambda pv: pv.P1_Ts(0.05, 100, 40, pd.NA), TypeError, ["P1_Ts(): p0 = <NA>"]),
    (lambda pv: pv.bi_pmf(10, pd.NA, 3), TypeError, ["bi_pmf(): p = <NA>"]),   # gave <NA>
    (lambda pv: pv.Z1_Up(0.05, x, 3.0, None), TypeError, ["s = None"]),
    (lambda pv: pv.ChiVar_L(0.05, x, pd.NA), TypeError, ["v = <NA>"]),
    (lambda pv: pv.E_pre_interval(0.05, x, y, None), TypeError, ["x0 = None"]),
    (lambda pv: pv.sim_variance(pd.NA, 25, 4.0), TypeError, ["sim_variance(): N = <NA>"]),
    (lambda pv: pv.sam_pro_std_err(None, 0.3), TypeError, ["n = None"]),
    (lambda pv: pv.nor_pdf(1.0, 0.0, pd.NA), TypeError, ["nor_pdf(): s = <NA>"]),
    (lambda pv: pv.po_pmf(2, None), TypeError, ["po_pmf(): k = None"]),
    (lambda pv: pv.simple_linear_Reg_equation(x, y, None, 0.6), TypeError,
     ["B0 = None is a missing value"]),
    # NaN stays a ValueError
    (lambda pv: pv.bi_pmf(10, math.nan, 3), ValueError, ["p = nan is not a probability"]),
    # what the figures cannot place
    (lambda pv: pv.residual_independence_check([1, Decimal("sNaN"), 2, 0, -2]), ValueError,
     ["residuals holds a signalling NaN (a Decimal) that cannot be drawn at position 1"]),
    (lambda pv: pv.residual_independence_check([1, bytearray(b"1"), 2, 0, -2]), TypeError,
     ["residuals holds a sequence where one value per point goes at position 1"]),
    (lambda pv: pv.residual_independence_check(x[:5], [1, Decimal("sNaN"), 3, 4, 5]),
     ValueError, ["variable holds a signalling NaN"]),
    (lambda pv: pv.scatter_plots(x, [1, 2, Decimal("sNaN"), 4, 5, 6]), ValueError,
     ["args[1] (List 2) holds a signalling NaN (a Decimal) that cannot be drawn at position 2"]),
    (lambda pv: pv.scatter_plots(x, [1, 2, bytearray(b"1"), 4, 5, 6]), TypeError,
     ["args[1] (List 2) holds a sequence where one value per point goes at position 2"]),
], ids=lambda v: "" if callable(v) else None)
def test_refused_before_the_first_line(pv, capsys, figures, monkeypatch, call, error, words):
    import matplotlib.pyplot as plt

    prompts = Prompts(3)
    monkeypatch.setattr(sys, "stdin", prompts)
    with pytest.raises(error) as info:
        call(pv)
    for word in words:
        assert word in str(info.value)
    assert capsys.readouterr().out == "" and prompts.asked == 0 and plt.get_fignums() == []
