"""Sampling formulas for the sample mean and the sample proportion, and the
point estimators with their unbiasedness and consistency checks."""
import itertools
import math
import random
import statistics
import types
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest
from scipy import stats


# --- the sample mean ------------------------------------------------------------------


@pytest.mark.parametrize("N, n, v, expected", [
    (10, 4, 9, 1.5),           # (10 - 4) / 9 * (9 / 4)
    (100, 25, 16, 0.4848484848484849),   # 75 / 99 * 16 / 25
    (7, 7, 3.5, 0.0),          # the whole population: no sampling error
    (7, 1, 3, 3.0),            # one draw: the population variance itself
])
def test_variance_without_replacement(pv, N, n, v, expected):
    result = pv.sim_variance(N, n, v)
    assert type(result) is float and result == pytest.approx(expected, rel=1e-15)
    assert pv.sim_std_err(N, n, v) == math.sqrt(result)


def test_variance_with_replacement(pv):
    assert pv.sim_re_variance(4, 2) == 0.5 and type(pv.sim_re_variance(4, 2)) is float
    assert pv.sim_re_std_err(4, 16) == 2.0


def test_expected_values_return_their_argument(pv):
    marker = object()
    assert pv.sim_expected_value(marker) is marker
    assert pv.sim_re_expected_value(marker) is marker
    assert pv.sam_pro_mean(None, marker) is marker
    # the very object, also for a non-number: None, or an iterator left unread
    endless = itertools.count()
    assert pv.sim_expected_value(None) is None and pv.sim_re_expected_value(endless) is endless
    assert next(endless) == 0
    # a complex number of numpy's too, where a number computed with is refused
    c = np.complex64(1)
    assert pv.sim_expected_value(c) is c and pv.sim_re_expected_value(c) is c
    assert pv.sam_pro_mean(c, 0.3) == 0.3


# The expected values return the very object given, whatever number it is:
# no check of a finite mean comes between.
@pytest.mark.parametrize("m", [math.inf, -math.inf, math.nan, 10**400, np.longdouble("1e400"),
                               np.float32(1.5), np.array(2.0), np.array([1.0, 2.0]),
                               pd.Series([1.0, 2.0], index=[3, 4])])
def test_expected_values_return_any_number_as_given(pv, capsys, m):
    assert pv.sim_expected_value(m) is m and pv.sim_re_expected_value(m) is m
    assert pv.sam_pro_mean(m, 0.3) == 0.3
    assert capsys.readouterr().out == ""


# A sample size of 0 that the formula divides by: the division's
# ZeroDivisionError ("float division by zero" before), naming n = 0.
@pytest.mark.parametrize("name, args", [
    ("sam_pro_variance", (0, 0.3)), ("sam_pro_std_err", (0, 0.3)),
    ("sim_re_variance", (0, 4)), ("sim_re_std_err", (0.0, 4)),
    ("sim_variance", (5, 0, 2)), ("sim_std_err", (5, 0, 2)),
])
def test_a_sample_size_of_0_is_named(pv, name, args):
    with pytest.raises(ZeroDivisionError, match=r"^%s\(\): n = 0(\.0)?: the sample size is 0, "
                                                r"and the formula divides by it" % name):
        getattr(pv, name)(*args)


@pytest.mark.parametrize("call, error", [
    (("sim_variance", 1, 1, 2), ZeroDivisionError),   # N - 1 == 0
    (("sim_std_err", 5, 6, 4), ValueError),           # n > N: a negative variance
    (("sam_pro_mean_list", [1, "a"], [0.5, 0.5]), TypeError),
    (("sam_pro_variance_list", [1, 2], 3), TypeError),
])
def test_errors(pv, call, error):
    name, *args = call
    with pytest.raises(error):
        getattr(pv, name)(*args)


# A population variance is 0 or more, and so are sizes (a fraction is
# computed with as given). Refused before anything, naming the argument.
@pytest.mark.parametrize("call, error, words", [
    (lambda pv: pv.sim_variance(500, 40, -64), ValueError,          # gave -1.47495
     ["sim_variance(): v = -64 is negative: v is the variance of the population, and a "
      "variance is 0 or more"]),
    (lambda pv: pv.sim_std_err(500, 40, -64), ValueError,           # a math domain error
     ["sim_std_err(): v = -64 is negative"]),
    (lambda pv: pv.sim_re_variance(40, -64), ValueError,            # gave -1.6
     ["sim_re_variance(): v = -64 is negative"]),
    (lambda pv: pv.sim_re_std_err(40, np.float64(-1e-300)), ValueError, ["v = -1e-300 is"]),
    (lambda pv: pv.sim_std_err(20, 25, -100), ValueError, ["v = -100 is negative"]),
    (lambda pv: pv.sim_re_std_err(-40, 64), ValueError,            # a math domain error
     ["sim_re_std_err(): n = -40 is negative: n is the sample size"]),
    (lambda pv: pv.sam_pro_variance(-10, 0.3), ValueError, ["n = -10 is negative"]),  # gave -0.021
    (lambda pv: pv.sim_variance(1, 1, 64), ZeroDivisionError,
     ["sim_variance(): N = 1: the finite-population correction (N - n) / (N - 1) divides by "
      "N - 1 = 0"]),
])
def test_variances_and_sizes_that_are_none(pv, capsys, call, error, words):
    with pytest.raises(error) as info:
        call(pv)
    for word in words:
        assert word in str(info.value)
    assert capsys.readouterr().out == ""


def test_whole_floats_and_a_variance_of_0_answer(pv):
    # hand: (500 - 40) / 499 * (64 / 40) = 1.4749498997995993; a population
    # without spread has a sampling variance of 0
    assert pv.sim_variance(500.0, 40.0, 64) == pv.sim_variance(500, 40, 64) == 460 / 499 * 1.6
    assert pv.sim_re_std_err(16.0, 4) == pv.sim_re_std_err(16, 4) == 0.5
    assert pv.sam_pro_variance(100.0, 0.5) == pv.sam_pro_variance(100, 0.5) == 0.0025
    assert pv.sim_variance(500, 40, 0) == 0.0 and pv.sim_std_err(500, 40, 0.0) == 0.0
    assert pv.sim_re_variance(40, 0) == 0.0
    # the mean of a sample proportion is p whatever n says
    assert pv.sam_pro_mean(10.5, 0.3) == 0.3


@pytest.mark.parametrize("name", ["sim_variance", "sim_std_err"])
def test_the_correction_factor_forms_n_minus_n_first(pv, name):
    with pytest.raises(TypeError, match=r"for -: 'object' and 'float'"):   # N - n, not N - 1
        getattr(pv, name)(object(), 2.5, 1)


# --- the sample proportion ----------------------------------------------------------------


def test_proportion(pv):
    assert pv.sam_pro_mean(0, 0.3) == 0.3
    assert pv.sam_pro_variance(100, 0.5) == 0.0025
    assert pv.sam_pro_std_err(100, 0.5) == 0.05
    # the variance is returned as the division gives it
    assert pv.sam_pro_variance(4, Fraction(1, 2)) == Fraction(1, 16)
    # oracle: the variance of a binomial count over n**2
    assert pv.sam_pro_variance(30, 0.2) == pytest.approx(stats.binom(30, 0.2).var() / 30**2)


@pytest.mark.parametrize("x, p", [
    ([0, 1], [0.5, 0.5]),
    ([1, 2, 3, 4, 5, 6], [1 / 6] * 6),
    ((0, 1, 2), (0.25, 0.5, 0.25)),
    ([-3, 0, 4, 10], [0.1, 0.4, 0.3, 0.2]),
])
def test_distribution_lists_agree_with_scipy(pv, x, p):
    dist = stats.rv_discrete(values=(x, p))
    assert pv.sam_pro_mean_list(x, p) == pytest.approx(dist.mean(), rel=1e-14)
    assert pv.sam_pro_variance_list(x, p) == pytest.approx(dist.var(), rel=1e-12)
    assert pv.sam_pro_std_err_list(x, p) == pytest.approx(dist.std(), rel=1e-12)


def test_distribution_lists_of_floats(pv):
    x, p = [-2, 0.5, 3, 10], [0.1, 0.4, 0.3, 0.2]
    # by hand: E[X] = -0.2 + 0.2 + 0.9 + 2 = 2.9, E[X**2] = 0.4 + 0.1 + 2.7 + 20 = 23.2
    assert pv.sam_pro_mean_list(x, p) == pytest.approx(2.9, rel=1e-15)
    assert pv.sam_pro_variance_list(x, p) == pytest.approx(23.2 - 2.9**2, rel=1e-13)


def test_distribution_lists_edge_cases(pv):
    assert pv.sam_pro_mean_list([0, 1], [0.5, 0.5]) == 0.5
    assert pv.sam_pro_variance_list([0, 1], [0.5, 0.5]) == 0.25
    assert pv.sam_pro_std_err_list([0, 1], [0.5, 0.5]) == 0.5
    # empty lists: the builtin sum's start value
    assert pv.sam_pro_mean_list([], []) == 0 and type(pv.sam_pro_mean_list([], [])) is int
    assert type(pv.sam_pro_variance_list([], [])) is int
    assert pv.sam_pro_std_err_list([], []) == 0.0
    # int probabilities keep an int result
    assert pv.sam_pro_mean_list([1, 2], [0, 1]) == 2 and type(pv.sam_pro_mean_list([1, 2], [0, 1])) is int
    # an iterator is read once: both sums see its values
    assert pv.sam_pro_variance_list(iter([0, 1]), iter([0.5, 0.5])) == 0.25
    assert pv.sam_pro_std_err_list((v for v in [0, 1]), [0.5, 0.5]) == 0.5


# A proportion outside [0, 1], values and probabilities of different lengths,
# and probabilities that do not add up to 1 (within 1e-9) are refused.
@pytest.mark.parametrize("call, message", [
    (("sam_pro_variance", 100, 40), "p = 40 is not a probability"),    # gave -15.6
    (("sam_pro_std_err", 10, 1.5), "p = 1.5 is not a probability"),
    (("sam_pro_mean", 10, -0.5), "p = -0.5 is not a probability"),
    (("sam_pro_mean_list", [1, 2, 3], [0.5, 0.5]), "x and p are paired by position but have 3 and 2"),
    (("sam_pro_variance_list", [1, 2], [1, 0, 5]), "have 2 and 3 values"),
    (("sam_pro_std_err_list", [1, 2], [3, 4]), r"p\[0\] = 3 is not a probability"),
    (("sam_pro_variance_list", [1, 2], [0.5, 0.25]), "p holds probabilities, which add up to 1, "
                                                     "but they add up to 0.75"),
    (("sam_pro_variance_list", [0, 1], [1.5, -0.5]), r"p\[0\] = 1.5"),
])
def test_parameters_that_are_not_probabilities_are_refused(pv, call, message):
    name, *args = call
    with pytest.raises(ValueError, match=message):
        getattr(pv, name)(*args)


def test_valid_proportions_keep_their_values(pv):
    # oracle: the formulas written out in Python, bit for bit
    rng = random.Random(11)
    for _ in range(300):
        n, p = rng.randint(1, 500), rng.choice([0, 1, rng.random()])
        assert pv.sam_pro_mean(n, p) is p
        assert pv.sam_pro_variance(n, p) == p * (1 - p) / n
        assert pv.sam_pro_std_err(n, p) == math.sqrt(p * (1 - p) / n)
        k = rng.randint(1, 8)
        x = [rng.uniform(-50, 50) for _ in range(k)]
        w = [rng.random() for _ in range(k)]
        q = [v / math.fsum(w) for v in w]
        mean = sum(a * b for a, b in zip(x, q))
        assert pv.sam_pro_mean_list(x, q) == mean
        assert pv.sam_pro_variance_list(x, q) == max(
            0.0, sum(a ** 2 * b for a, b in zip(x, q)) - mean ** 2)


# A variance is never negative: E[X**2] - E[X]**2 rounded below zero (six
# copies of one value, p = 1/6 each: the exact variance is 0, by hand) is
# 0.0, and its standard error 0.0 rather than a math domain error.
@pytest.mark.parametrize("x, p", [
    ([1.3042279608514273] * 6, [1 / 6] * 6),   # E[X**2] - E[X]**2 = -2.2e-16
])
def test_a_variance_below_zero_is_zero(pv, x, p):
    assert pv.sam_pro_variance_list(x, p) == 0.0
    assert pv.sam_pro_std_err_list(x, p) == 0.0


def test_equal_values_have_no_variance(pv):
    rng = random.Random(4)
    for _ in range(300):
        n = rng.randint(1, 12)
        x, p = [rng.uniform(-10, 10)] * n, [1 / n] * n
        assert pv.sam_pro_variance_list(x, p) >= 0.0
        assert pv.sam_pro_std_err_list(x, p) == math.sqrt(pv.sam_pro_variance_list(x, p))


# --- estimators ---------------------------------------------------------------------


def test_point_estimates(pv):
    data = [2.5, 3.0, 4.25, 7.0, 1.5]
    assert pv.est_mean(data) == statistics.fmean(data)
    assert pv.est_std(data) == pytest.approx(statistics.pstdev(data), rel=1e-14)
    # divisor n, unlike Std
    assert pv.est_std([1, 2, 3]) == math.sqrt(2 / 3)
    with pytest.raises(ZeroDivisionError):
        pv.est_mean([])
    with pytest.raises(ZeroDivisionError):
        pv.est_std([])


UNBIASED = "추정량은 비편향 추정량입니다.\n"
BIASED = "추정량은 편향 추정량입니다.\n"


@pytest.mark.parametrize("x, y, printed, bias", [
    (5, 5, UNBIASED, 0),
    (5.0, 5, UNBIASED, 0.0),
    (0.1 + 0.2, 0.3, BIASED, 5.551115123125783e-17),   # no tolerance
    (4, 5, BIASED, -1),                                # x - y, not y - x
    (Fraction(1, 3), Fraction(2, 6), UNBIASED, Fraction(0)),
])
def test_check_unbiasedness(pv, capsys, x, y, printed, bias):
    result = pv.check_unbiasedness(x, y)
    assert capsys.readouterr().out == printed
    assert result == bias and type(result) is type(bias)


@pytest.mark.parametrize("x, y, printed", [
    (np.array([5.0]), 5, UNBIASED),
    (np.array([5.5]), np.array([5.0]), BIASED),
    (5, np.array([5]), UNBIASED),
])
def test_check_unbiasedness_computes_with_arrays_as_numpy_does(pv, capsys, x, y, printed):
    # x - y and its comparison with 0 in numpy's arithmetic: array([0.]) for
    # np.array([5.0]) - 5, whose one element decides
    result = pv.check_unbiasedness(x, y)
    assert capsys.readouterr().out == printed
    expected = x - y
    assert type(result) is np.ndarray and result.dtype == expected.dtype
    assert result.tolist() == expected.tolist()


@pytest.mark.parametrize("x, y", [
    (np.array([1, 2]), np.array([1, 3])),   # numpy: no truth value of two elements
    (np.array([5.0, 5.0]), 5),
    (pd.Series([5.0]), 5),                  # pandas: no truth value of any Series
    ("a", 1),
])
def test_check_unbiasedness_prints_nothing_when_the_comparison_fails(pv, capsys, x, y):
    # the error the subtraction or the comparison raises in Python, before any line
    with pytest.raises(Exception) as python:
        bool((x - y) == 0)
    with pytest.raises(python.type) as error:
        pv.check_unbiasedness(x, y)
    if not isinstance(x, str):  # a text is named by the module's own message
        assert str(error.value) == str(python.value)
    assert capsys.readouterr().out == ""


def reference_consistency(sizes, num):
    """The draws in the module's order: sizes, then repetitions, then draws."""
    out = []
    for n in sizes:
        means = []
        for _ in range(num):
            sample = [random.uniform(0, 1) for _ in range(n)]
            means.append(float(sum(sample) / len(sample)))
        out.append(float(sum(means) / len(means)))
    return out


def test_check_consistency_is_reproducible_when_seeded(pv):
    random.seed(20240611)
    first = pv.check_consistency(None, [1, 10, 100], 50)
    random.seed(20240611)
    assert pv.check_consistency("unused", [1, 10, 100], 50) == first
    random.seed(20240611)
    assert first == reference_consistency([1, 10, 100], 50)
    assert all(type(v) is float and 0 <= v <= 1 for v in first)
    # the averages settle near 0.5 as the samples grow
    random.seed(7)
    assert abs(pv.check_consistency(None, [2000], 20)[0] - 0.5) < 0.02


def test_check_consistency_draws_from_the_module_random(pv, monkeypatch):
    draws = []

    def uniform(a, b):
        draws.append((a, b))
        return float(len(draws))

    monkeypatch.setattr(pv, "random", types.SimpleNamespace(uniform=uniform))
    # size 2: means (1+2)/2, (3+4)/2, (5+6)/2 -> 3.5; size 1: 7, 8, 9 -> 8.0
    assert pv.check_consistency(None, (2, 1), 3) == [3.5, 8.0]
    assert draws == [(0, 1)] * 9 and all(type(v) is int for d in draws for v in d)


def test_check_consistency_edge_cases(pv):
    state = random.getstate()
    assert pv.check_consistency(None, [], 10) == []
    assert pv.check_consistency(None, [], "not a count") == []
    assert random.getstate() == state        # nothing drawn
    with pytest.raises(ZeroDivisionError):
        pv.check_consistency(None, [3, 0], 2)    # an empty sample
    with pytest.raises(ZeroDivisionError):
        pv.check_consistency(None, [3], 0)       # no sample means
    with pytest.raises(TypeError):
        pv.check_consistency(None, [2.5], 2)
    with pytest.raises(TypeError):
        pv.check_consistency(None, [2], 1.0)
    with pytest.raises(TypeError):
        pv.check_consistency(None, 5, 2)


def test_binding_places(fresh):
    # the symbol just before the functions that integrate in it; random just
    # before check_consistency
    proc = fresh("""
        import Quenlor.Pellavo as pv, random, sympy
        names = list(vars(pv))
        print(names.index("Std") < names.index("x") < names.index("con_cdf"))
        print(names.index("check_unbiasedness") < names.index("random")
              < names.index("check_consistency"))
        print(pv.random is random)
    """)
    # (after the age-grouping reports the first import prints)
    assert proc.stdout.endswith("\nTrue\nTrue\nTrue\n")
