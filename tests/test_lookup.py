"""Functions look other functions (and the modules they use) up by name in the
module's globals at every call: rebinding pv.<name> changes what the caller
does. One row per caller and looked-up name; new families add rows."""
import math
import types

import pytest
import sympy as sp

NO_MODE = "최빈값은 없다."
REJECT = "[결과] : 귀무가설을 기각한다."
RETAIN = "[결과] : 귀무가설을 기각하지 못한다."
NINE = ([1, 2, 3], [4, 5, 6], [7, 8, 9])
X5, Y5 = [1, 2, 3, 4, 5], [2, 4, 5, 4, 5]
ONE_TO_TEN = [7, 3, 10, 1, 9, 2, 8, 5, 4, 6]
X = sp.Symbol("x")
REAL = object()   # the spy records the call and returns what the real one returns


def const(value):
    return lambda *args: value


def echo(v):
    return v


# caller, its arguments, the global it looks up ("math.floor": an attribute of
# the global module `math`), what the stand-in returns (a function of the
# arguments, or REAL), the caller's result, and the calls the stand-in gets
# (their arguments; None: at least one call).
CASES = [
    # spreads and means
    ("MVar", ([1.0, 2.0, 4.0],), "Mean", const(0), (1 + 4 + 16) / 3, None),
    ("Var", ([1.0, 2.0, 4.0],), "Mean", const(0), (1 + 4 + 16) / 2, None),
    # a rebound Mean is called anew for every element
    ("Var", ([1, 2, 3],), "Mean", const(1), (0 + 1 + 4) / 2, [([1, 2, 3],)] * 3),
    ("Std", ([1.0, 2.0, 4.0],), "Var", const(9), 3.0, [([1.0, 2.0, 4.0],)]),
    ("est_mean", ([1],), "Mean", const("mean"), "mean", [([1],)]),
    ("est_std", ([1],), "MStd", const("mstd"), "mstd", [([1],)]),
    # modes and quantiles
    ("Mode", ([0, 0, 0, 0, 0],), "Mode_dup", const({"p": 1, "q": 3, "r": 3}), ["q", "r"], None),
    ("Mode", ([0, 0, 0, 0],), "Mode_dup", const({"p": 2, "q": 2}), NO_MODE, None),  # 2 * 2 == len
    ("Q2", ([3, 1, 2],), "Median", lambda xx: ("median of", xx), ("median of", [3, 1, 2]),
     [([3, 1, 2],)]),
    # k for each of three reads, then the fraction
    ("P_per", (ONE_TO_TEN, 70), "math.floor", REAL, 7.700000000000001,
     [(7.700000000000001,)] * 4),
    ("Q1", (ONE_TO_TEN,), "math.floor", REAL, 2.75, [(2.75,)] * 3),
    # moments
    ("Cal_covariance", ([1, 2], [3, 4]), "Mean", const(0), (3 + 8) / 2, None),
    # deviations from the mean 1: -1, 1 and -1, -1, 2
    ("kurtosis", ([0, 2],), "MVar", const(2), (1 + 1) / (2 * 2**2) - 3, None),
    ("skewness", ([0, 0, 3],), "MStd", const(2), (-1 - 1 + 8) / (3 * 2**3), None),
    # discrete distributions: the expected value anew for every term
    ("dis_variance", ([1, 2, 3], [0.25, 0.5, 0.25]), "dis_expected_value", const(1),
     0.25 * 0 + 0.5 * 1 + 0.25 * 4, [([1, 2, 3], [0.25, 0.5, 0.25])] * 3),
    ("dis_variance_frequency", ([1, 2, 3], [1, 1, 1]), "dis_expected_value_frequency", const(1),
     (0 + 1 + 4) / 3, [([1, 2, 3], [1, 1, 1])] * 3),
    ("dis_standard_deviation", ([], []), "dis_variance", const(9), 3.0, [([], [])]),
    ("bi_pmf", (5, 0.5, 2), "bi_coefficient", const(7), 7 * 0.25 * 0.125, [(5, 2)]),
    ("po_bi_mean", (2, 3, 10), "po_pmf", const(0.5), 5.0, [(2, 3)]),
    ("po_bi_variance", (2, 3, 10), "po_pmf", const(0.5), 2.5, None),
    # continuous distributions
    ("sta_nor_cdf_ab", (1, 4), "sta_nor_cdf", echo, 3, [(4,), (1,)]),
    ("nor_bi_ap", (100, 0.5, 60), "sta_nor_cdf", echo, 2.0, None),
    ("exp_pdf", (2, 1), "math.exp", const(10.0), 20.0, None),
    ("con_mean", (X, 1, 2), "con_cdf", const(0.25), 0.25, [(X * X, 1, 2)]),
    ("con_variance", (X, 1, 2), "con_cdf", const(0.25), 0.25, None),
    ("con_variance", (X, 1, 2), "con_mean", const(5.0), pytest.approx(215 / 12), [(X, 1, 2)]),
    # sampling: standard errors from the variance functions
    ("sim_std_err", (10, 4, 2), "sim_variance", const(9), 3.0, [(10, 4, 2)]),
    ("sim_re_std_err", (4, 2), "sim_re_variance", const(9), 3.0, [(4, 2)]),
    ("sam_pro_std_err", (4, 0.5), "sam_pro_variance", const(9), 3.0, [(4, 0.5)]),
    ("sam_pro_std_err_list", ([1], [1]), "sam_pro_variance_list", const(9), 3.0, [([1], [1])]),
    # one-way analysis of variance: the table asks SSE, MSE and Fstt (both
    # through SSE), then the report asks Fstt again; Std, Var and math.sqrt
    # under SSE once per group each time
    ("Ow_AOVp", (0.05, *NINE), "SSE", REAL, REJECT, [NINE] * 4),
    ("Ow_AOVp", (0.05, *NINE), "Fstt", REAL, REJECT, [NINE] * 2),
    ("Ow_AOVp", (0.05, *NINE), "Std", REAL, REJECT, [(g,) for g in NINE] * 4),
    ("Ow_AOVp", (0.05, *NINE), "math.sqrt", REAL, REJECT, [(1.0,)] * 12),
    # SSTR's Mean for each group, then Var's Mean for each value
    ("Fstt", NINE, "Mean", REAL, 27.0, [(g,) for g in NINE] + [(g,) for g in NINE for _ in g]),
    # the slope's t statistic: the fit, then Y_MSE refits it
    ("Beta_T_Tsp", (0.05, X5, Y5), "est_sl_Reg_equation", REAL, RETAIN, [(X5, Y5)] * 2),
    ("Beta_T_Tsp", (0.05, X5, Y5), "Y_MSE", REAL, RETAIN, [(X5, Y5)]),
    ("Beta_T_Tsp", (0.05, X5, Y5), "predict", REAL, RETAIN, None),
    ("Beta_T_Tsp", (0.05, X5, Y5), "math.sqrt", REAL, RETAIN, None),
    # critical values: nearest cells averaged with the module's Mean; an exact
    # cell needs none
    ("two_tailed_pred_interval_p", (0.01,), "Mean", const(9.87654), 9.877, [([2.57, 2.58],)]),
    ("two_tailed_pred_interval_p", (0.05,), "Mean", const(9.87654), 1.96, []),
]


class Module:
    """A module global with one attribute replaced."""

    def __init__(self, real, attr, value):
        self._real = real
        setattr(self, attr, value)

    def __getattr__(self, name):
        return getattr(self._real, name)


@pytest.mark.parametrize("caller, args, name, fake, expected, calls",
                         [pytest.param(*case, id=f"{case[0]}-{case[2]}-{i}")
                          for i, case in enumerate(CASES)])
def test_caller_uses_the_rebound_global(pv, monkeypatch, caller, args, name, fake, expected, calls):
    module, _, attr = name.rpartition(".")
    real = getattr(getattr(pv, module), attr) if module else getattr(pv, name)
    seen = []

    def spy(*a):
        seen.append(a)
        return real(*a) if fake is REAL else fake(*a)

    if module:
        monkeypatch.setattr(pv, module, Module(getattr(pv, module), attr, spy))
    else:
        monkeypatch.setattr(pv, name, spy)
    assert getattr(pv, caller)(*args) == expected
    if calls is None:
        assert seen
    else:
        assert seen == calls
