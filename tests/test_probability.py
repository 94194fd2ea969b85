"""Bayes' theorem, discrete distributions, binomial and Poisson distributions."""
import collections
import math
import random
import re
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest
import scipy.special
import scipy.stats

# --- Bayes' theorem ------------------------------------------------------------------


@pytest.mark.parametrize("args, expected", [
    ((0.5, 0.5, 0.2, 0.6), (0.25, 0.75)),
    ((1, 1, 1, 1), (0.5, 0.5)),                       # floats for ints too
    ((0.3, 0.7, 0.9, 0.1), (0.27 / (0.27 + 0.07), 1 - 0.27 / (0.27 + 0.07))),
    ((10**400, 10**400, 1, 3), (0.25, 0.75)),         # ints beyond a double are weights too
])
def test_bayes_theorem(pv, args, expected):
    result = pv.bayes_theorem(*args)
    assert result == expected and type(result) is tuple
    assert all(type(v) is float for v in result)


def test_bayes_theorem_zero_evidence(pv):
    with pytest.raises(ZeroDivisionError):
        pv.bayes_theorem(0, 0, 0.5, 0.5)


@pytest.mark.parametrize("x, y, expected, printed", [
    # the second posterior is 0.3 / 0.4 on its own, not 1 - 0.25
    ([0.5, 0.5], [0.2, 0.6], [0.25, 0.7499999999999999],
     "사건 1의 사후확률: 0.25\n사건 2의 사후확률: 0.7499999999999999\n"),
    ([1, 1], [0.25, 0.75], [0.25, 0.75], "사건 1의 사후확률: 0.25\n사건 2의 사후확률: 0.75\n"),
    ([], [], [], ""),
])
def test_generalized_bayes_theorem(pv, capsys, x, y, expected, printed):
    assert pv.generalized_bayes_theorem(x, y) == expected
    assert capsys.readouterr().out == printed


@pytest.mark.parametrize("x, y, error", [
    ([0.5, 0.5], [0, 0], ZeroDivisionError),
    ([0.5, "a"], [1, 1], TypeError),
    # priors and likelihoods pair by position
    ([0.5, 0.3], [0.01, 0.02, 0.03], ValueError),
    ([0.2, 0.3, 0.5, 0.9], [0.5, 0.5, 0.5], ValueError),
])
def test_generalized_bayes_theorem_fails_before_printing(pv, capsys, x, y, error):
    with pytest.raises(error):
        pv.generalized_bayes_theorem(x, y)
    assert capsys.readouterr().out == ""


# Priors and likelihoods are weights (probabilities, percentages, counts):
# what no weight can be is refused, naming its position.
@pytest.mark.parametrize("fn, args, message", [
    ("bayes_theorem", (0.5, -0.5, 0.2, 0.6),
     r"^prior_A_2 = -0.5 is negative: priors and likelihoods are finite numbers of 0 or more$"),
    ("bayes_theorem", (0.5, 0.5, 0.2, math.nan), r"^B_A_2 = nan is NaN: "),
    ("bayes_theorem", (math.inf, 0.5, 0.2, 0.6), r"^prior_A = inf is infinite: "),
    ("bayes_theorem", (1, 1, -(10**400), 1), r"^B_A = -1000.* is negative: "),
    ("generalized_bayes_theorem", ([0.2, 0.8], [0.9, -0.1]), r"^y\[1\] = -0.1 is negative: "),
    ("generalized_bayes_theorem", ([0.2, math.nan], [0.9, 0.1]), r"^x\[1\] = nan is NaN: "),
    ("generalized_bayes_theorem", (np.array([1.0, 2.0]), [-np.inf, 1]),
     r"^y\[0\] = -inf is infinite: likelihoods"),
])
def test_weights_that_are_no_weight_are_refused(pv, capsys, fn, args, message):
    with pytest.raises(ValueError, match=message):
        getattr(pv, fn)(*args)
    assert capsys.readouterr().out == ""


def test_generalized_bayes_theorem_matches_bayes_theorem(pv, capsys):
    # oracle: the two-event form, and the posteriors add up to 1
    x, y = [0.3, 0.7], [0.9, 0.1]
    posteriors = pv.generalized_bayes_theorem(x, y)
    assert posteriors[0] == pv.bayes_theorem(x[0], x[1], y[0], y[1])[0]
    assert math.fsum(posteriors) == pytest.approx(1.0)
    capsys.readouterr()


# --- discrete distributions ------------------------------------------------------------

TABLE = {1: 0.25, 2: 0.5, 3: 0.25}


@pytest.mark.parametrize("call, expected", [
    (lambda pv: pv.dis_pmf([1, 2, 3], [1, 2, 1]), {1: 0.25, 2: 0.5, 3: 0.25}),
    # a repeated value adds up its frequencies and keeps its first place
    (lambda pv: pv.dis_pmf([1, 1, 2], [1, 1, 2]), {1: 0.5, 2: 0.5}),
    (lambda pv: pv.dis_pmf([2, 3, 3, 5], [1, 1, 1, 1]), {2: 0.25, 3: 0.5, 5: 0.25}),
    (lambda pv: pv.dis_pmf([3, 2, 3.0, True], [1, 2, 3, 4]), {3: 0.4, 2: 0.2, True: 0.4}),
    (lambda pv: pv.dis_pmf([], []), {}),
    (lambda pv: pv.dis_cpdf(TABLE, 2), 0.75),
    (lambda pv: pv.dis_cpdf(TABLE, 2.5), 0.75),
    (lambda pv: pv.dis_cpdf(TABLE, 0), 0.0),
    (lambda pv: pv.dis_cpdf({}, 1), 0.0),
    (lambda pv: pv.dis_cpdf({}, None), 0.0),                            # nothing to compare with
    (lambda pv: pv.dis_cpdf({"a": .5, "b": .5}, "a"), 0.5),            # values of any kind
    (lambda pv: pv.dis_cpdf({1: 1, 2: 0}, 5), 1.0),                     # an int sum becomes a float
    (lambda pv: pv.dis_expected_value([1, 2, 3], [0.25, 0.5, 0.25]), 2.0),
    (lambda pv: pv.dis_expected_value([1, 2], [0, 1]), 2),        # int probabilities, int sum
    (lambda pv: pv.dis_expected_value([], []), 0),
    (lambda pv: pv.dis_variance([1, 2, 3], [0.25, 0.5, 0.25]), 0.5),
    (lambda pv: pv.dis_standard_deviation([1, 2, 3], [0.25, 0.5, 0.25]), math.sqrt(0.5)),
    (lambda pv: pv.dis_variance([], []), 0),
    (lambda pv: pv.dis_standard_deviation([], []), 0.0),
    (lambda pv: pv.dis_expected_value_frequency([1, 2, 3], [1, 2, 1]), 2.0),
    (lambda pv: pv.dis_variance_frequency([1, 2, 3], [1, 2, 1]), 0.5),
    (lambda pv: pv.dis_standard_deviation_frequency([1, 2, 3], [1, 2, 1]), math.sqrt(0.5)),
])
def test_discrete_values(pv, call, expected):
    result = call(pv)
    assert result == expected and type(result) is type(expected)
    if isinstance(expected, dict):
        assert list(result) == list(expected)


@pytest.mark.parametrize("call, error", [
    (lambda pv: pv.dis_pmf([1, 2], [0, 0]), ZeroDivisionError),
    (lambda pv: pv.dis_pmf([[1]], [1]), TypeError),                    # unhashable value
    (lambda pv: pv.dis_cpdf([1, 2], 1), AttributeError),
    (lambda pv: pv.dis_cpdf({"a": 1}, 1), TypeError),
    (lambda pv: pv.dis_expected_value_frequency([], []), ZeroDivisionError),
    (lambda pv: pv.dis_variance_frequency([], []), ZeroDivisionError),
    (lambda pv: pv.dis_variance_frequency([1, 2], [0, 0]), ZeroDivisionError),
    (lambda pv: pv.dis_standard_deviation_frequency([], []), ZeroDivisionError),
    (lambda pv: pv.dis_variance([1, "a"], [0.5, 0.5]), TypeError),
    (lambda pv: pv.dis_variance(1, [1]), TypeError),
])
def test_discrete_errors(pv, call, error):
    with pytest.raises(error):
        call(pv)


@pytest.mark.parametrize("name", ["dis_pmf", "dis_expected_value_frequency",
                                  "dis_variance_frequency", "dis_standard_deviation_frequency"])
@pytest.mark.parametrize("y, shown", [
    ([5, -1, 3], "y[1] = -1"),
    ((5.0, 3.0, -0.5), "y[2] = -0.5"),
    (np.array([-2, 1, 1]), "y[0] = -2"),
    ([5, Decimal("-1"), 3], "y[1] = -1"),
])
def test_negative_frequencies_are_refused(pv, name, y, shown):
    # A negative frequency made dis_pmf([1, 2, 3], [5, -1, 3]) a table with
    # the "probability" -1/7, and the moments numbers of no distribution.
    with pytest.raises(ValueError, match=rf"^{re.escape(shown)} is negative: frequencies are "):
        getattr(pv, name)([1, 2, 3], y)


def test_frequencies_of_zero_are_values_nobody_observed(pv):
    # 0/4 and 3/4 and 1/4 by hand
    assert pv.dis_pmf([1, 2, 3], [0, 3, 1]) == {1: 0.0, 2: 0.75, 3: 0.25}
    # (2*3 + 3*1) / 4 = 2.25; ((2 - 2.25)**2 * 3 + (3 - 2.25)**2) / 4 = 0.1875
    assert pv.dis_expected_value_frequency([1, 2, 3], [0, 3, 1]) == 2.25
    assert pv.dis_variance_frequency([1, 2, 3], [0, 3, 1]) == 0.1875


def test_discrete_moments_match_scipy(pv):
    # oracle: scipy.stats.rv_discrete with the same values and probabilities
    values, freqs = [0, 1, 2, 5, 7], [3, 1, 4, 1, 5]
    pmf = pv.dis_pmf(values, freqs)
    rv = scipy.stats.rv_discrete(values=(values, [f / sum(freqs) for f in freqs]))
    probs = list(pmf.values())
    assert pv.dis_expected_value(values, probs) == pytest.approx(rv.mean())
    assert pv.dis_variance(values, probs) == pytest.approx(rv.var())
    assert pv.dis_standard_deviation_frequency(values, freqs) == pytest.approx(rv.std())
    assert pv.dis_variance_frequency(values, freqs) == pytest.approx(rv.var())
    for point in [-1, 0, 1.5, 5, 9]:
        assert pv.dis_cpdf(pmf, point) == pytest.approx(rv.cdf(point))


def reference_variance(x, y):
    """The per-term definition: the expected value recomputed for every term."""
    ev = lambda x, y: sum(a * b for a, b in zip(x, y))
    return sum(b * (a - ev(x, y)) ** 2 for a, b in zip(x, y))


def reference_variance_frequency(x, y):
    mean = lambda x, y: sum(a * b for a, b in zip(x, y)) / sum(y)
    total_sum = total_count = 0
    for value, frequency in zip(x, y):
        total_sum += frequency * (value - mean(x, y)) ** 2
        total_count += frequency
    return total_sum / total_count


@pytest.mark.parametrize("seed", range(5))
def test_variances_are_bit_identical_to_the_per_term_definition(pv, seed):
    rng = random.Random(seed)
    n = rng.randint(1, 300)
    x = [rng.uniform(-1e6, 1e6) * rng.choice([1, 1e-9, 1e9]) for _ in range(n)]
    weights = [rng.random() for _ in range(n)]
    p = [w / math.fsum(weights) for w in weights]
    f = [rng.randint(1, 20) for _ in range(n)]
    assert pv.dis_variance(x, p).hex() == reference_variance(x, p).hex()
    assert pv.dis_variance_frequency(x, f).hex() == reference_variance_frequency(x, f).hex()
    assert pv.dis_standard_deviation(x, p) == math.sqrt(reference_variance(x, p))


@pytest.mark.parametrize("make", [iter, lambda v: (e for e in v)])
def test_one_pass_iterables_are_read_once(pv, make):
    # an iterator is taken as a list at the start: every step sees its values
    x, p, f = [1, 2, 3, 4], [0.25, 0.25, 0.25, 0.25], [1, 2, 3, 4]
    assert pv.dis_variance(make(x), make(p)) == pv.dis_variance(x, p) == 1.25
    assert pv.dis_standard_deviation(make(x), make(p)) == math.sqrt(1.25)
    assert pv.dis_variance_frequency(make(x), make(f)) == pv.dis_variance_frequency(x, f) == 1.0
    assert pv.dis_pmf(make(x), make(f)) == pv.dis_pmf(x, f)
    assert pv.generalized_bayes_theorem(make([0.5, 0.5]), make([0.2, 0.6])) == [0.25, 0.7499999999999999]
    with pytest.raises(ValueError, match="x and y are paired by position but have 4 and 3 values"):
        pv.dis_expected_value(make(x), make(p[:3]))


# Values pair with their probabilities or frequencies; probabilities lie in
# [0, 1] and add up to 1 within 1e-9; refused before anything is printed.
@pytest.mark.parametrize("fn, args, message", [
    ("dis_expected_value", ([1, 2, 3], [.5, .5]),
     "x and y are paired by position but have 3 and 2 values"),
    ("dis_expected_value", ([1, 2, 3], [.3, .3, .3]), "y holds probabilities, which add up to 1, "
                                                      "but they add up to 0.9"),
    ("dis_expected_value", ([1, 2], [1, 1]), "add up to 2, more than rounding explains"),
    ("dis_variance", ([1, 2], [1.5, -0.5]), r"y\[0\] = 1.5 is not a probability"),
    ("dis_variance", ([1, 2], [0.5, math.nan]), r"y\[1\] = nan is not a probability"),
    ("dis_standard_deviation", ([1, 2], [-1, 0]), r"y\[0\] = -1 is not a probability"),
    ("dis_standard_deviation", ([1], [0.5, 0.5]), "have 1 and 2 values"),
    ("dis_pmf", ([1], [1, 3]), "have 1 and 2 values"),
    ("dis_expected_value_frequency", ([1, 2], [1, 1, 2]), "have 2 and 3 values"),
    ("dis_variance_frequency", ([1, 2], [1, 1, 2]), "have 2 and 3 values"),
    ("dis_standard_deviation_frequency", ([1, 2, 3], [1]), "have 3 and 1 values"),
    ("generalized_bayes_theorem", ([.5, .3], [.01, .02, .03]), "have 2 and 3 values"),
])
def test_values_that_cannot_pair_are_refused(pv, capsys, fn, args, message):
    with pytest.raises(ValueError, match=message):
        getattr(pv, fn)(*args)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("p", [
    [0.1] * 10,                           # fsum 1.0; the builtin sum is 0.9999999999999999
    [1 / 3] * 3, [0.7, 0.2, 0.1 + 1e-10], [0.7, 0.2, 0.1 - 1e-10],
])
def test_probabilities_adding_up_to_1_within_rounding(pv, p):
    x = list(range(len(p)))
    # oracle: the sum of the products, as the builtin sum forms it
    assert pv.dis_expected_value(x, p) == sum(a * b for a, b in zip(x, p))


# Probabilities printed to two decimals or more miss 1 by up to 0.005 each
# (0.05 in all at most): such a table is a probability table, computed as
# given. Oracle: the sums written out in Python (the builtin sum of x * p, as
# the formula forms it).
@pytest.mark.parametrize("p", [
    [0.333] * 3,                 # 0.999
    [0.34, 0.34, 0.33],          # 1.01
    [0.17] * 6,                  # 1.02
    [0.14] * 7,                  # 0.98
    [0.167] * 6,                 # 1.002
    [0.49995, 0.49995],          # 0.9999
    [0.34, 0.34, 0.335],         # 1.015: 0.005 for each of 3 entries
    [0.0525] * 20,               # 1.05: 20 entries, at the cap of 0.05
])
def test_rounded_probability_tables_are_probability_tables(pv, capsys, p):
    x = list(range(1, len(p) + 1))
    mean = sum(a * b for a, b in zip(x, p))
    variance = sum(b * (a - mean) ** 2 for a, b in zip(x, p))
    assert pv.dis_expected_value(x, p) == mean
    assert pv.dis_variance(x, p) == pytest.approx(variance, rel=1e-12)
    assert pv.dis_standard_deviation(x, p) == pytest.approx(math.sqrt(variance), rel=1e-12)
    assert pv.sam_pro_mean_list(x, p) == mean
    # P(X <= 2): the first two entries as given
    assert pv.dis_cpdf(dict(zip(x, p)), 2) == pytest.approx(p[0] + p[1], abs=1e-15)
    assert capsys.readouterr().out == ""


def test_textbook_tables_rounded_to_three_decimals_answer(pv):
    # hand: 0.333 + 0.333 and 0.34 + 0.34
    assert pv.dis_cpdf({0: .333, 1: .333, 2: .333}, 1) == pytest.approx(0.666, abs=1e-15)
    assert pv.dis_cpdf({0: .34, 1: .34, 2: .33}, 1) == pytest.approx(0.68, abs=1e-15)
    # hand: 0.333 * (1 + 2 + 3) = 1.998
    assert pv.dis_expected_value([1, 2, 3], [0.333] * 3) == pytest.approx(1.998, abs=1e-15)


# Counts, percentages and totals beyond rounding are refused, before anything
# is printed: the message gives the total and how to make a table of it.
@pytest.mark.parametrize("call, words", [
    (lambda pv: pv.dis_expected_value([1, 2], [1, 1]),
     ["they add up to 2, more than rounding explains (0.005 per entry, 0.01 for these 2)",
      "dis_expected_value_frequency(x, y)", "divide each by their total"]),
    (lambda pv: pv.dis_variance([1, 2, 3], [5, 3, 2]),
     ["y[0] = 5 is not a probability", "y adds up to 10", "dis_variance_frequency(x, y)"]),
    (lambda pv: pv.dis_standard_deviation([1, 2, 3], [20, 30, 50]),
     ["y adds up to 100", "dis_standard_deviation_frequency(x, y)"]),
    (lambda pv: pv.dis_expected_value([1, 2], [0.25, 0.25]), ["they add up to 0.5,"]),
    (lambda pv: pv.dis_expected_value([1, 2, 3], [0.5, 0.5, 0.4]), ["they add up to 1.4,"]),
    (lambda pv: pv.dis_cpdf({1: 5, 2: 3}, 1),
     ["pmf[1] = 5 is not a probability", "pmf adds up to 8", "dis_pmf(values, counts)"]),
    (lambda pv: pv.dis_cpdf({0: .5, 1: .5, 2: .4}, 1), ["pmf holds probabilities",
                                                         "they add up to 1.4,"]),
    (lambda pv: pv.sam_pro_variance_list([1, 2, 3], [20, 30, 50]),
     ["p[0] = 20 is not a probability", "p adds up to 100: divide each by their total"]),
    # just beyond the allowance: 1.02 for 3 entries (0.015), 1.06 for 20 (capped at 0.05)
    (lambda pv: pv.dis_expected_value([1, 2, 3], [0.35, 0.35, 0.32]), ["add up to 1.02,"]),
    (lambda pv: pv.dis_expected_value(list(range(20)), [0.053] * 20),
     ["add up to 1.06,", "0.05 for these 20"]),
])
def test_tables_that_are_no_probabilities_are_refused(pv, capsys, call, words):
    with pytest.raises(ValueError) as info:
        call(pv)
    for word in words:
        assert word in str(info.value)
    assert capsys.readouterr().out == ""


class Table:
    """A table of one's own: anything whose items() gives (value, probability)."""

    def items(self):
        return iter(TABLE.items())


# P(X <= 2) by hand: 0.25 + 0.5 of TABLE; 3 of the 8 values counted below
@pytest.mark.parametrize("table, expected", [
    (lambda: collections.OrderedDict(TABLE), 0.75), (Table, 0.75),
    # a Series' index holds the values, whatever their order
    (lambda: pd.Series([0.25, 0.5, 0.25], index=[1, 2, 3]), 0.75),
    (lambda: pd.Series([0.25, 0.25, 0.5], index=[3, 1, 2]), 0.75),
    (lambda: pd.Series([1, 2, 2, 3, 9, 8, 9, 9]).value_counts(normalize=True), 0.375),
], ids=["OrderedDict", "own items()", "Series", "Series out of order", "value_counts"])
def test_dis_cpdf_reads_any_table_through_its_items(pv, table, expected):
    assert pv.dis_cpdf(table(), 2) == expected


def test_a_series_table_meets_the_rounding_rule(pv):
    # hand: 0.333 + 0.333; a Series of counts is refused as the dict of them is
    assert pv.dis_cpdf(pd.Series([.333] * 3, index=[0, 1, 2]), 1) == pytest.approx(0.666,
                                                                                 abs=1e-15)
    with pytest.raises(ValueError, match=r"^pmf\[1\] = 5 is not a probability.*pmf adds up to 8"):
        pv.dis_cpdf(pd.Series([5, 3], index=[1, 2]), 1)


def test_dis_cpdf_of_a_table_with_repeated_values(pv):
    pmf = pv.dis_pmf([2, 3, 3, 5], [1, 1, 1, 1])
    assert pv.dis_cpdf(pmf, 5) == 1.0 and pv.dis_cpdf(pmf, 3) == 0.75


def test_sympy_probabilities_are_left_to_the_arithmetic(pv):
    # symbols have no value to check: the sum is symbolic, as before
    import sympy as sp
    p = sp.Symbol("p")
    assert pv.dis_expected_value([0, 1], [1 - p, p]) == p
    assert pv.bi_mean(10, p) == 10 * p


# --- binomial and Poisson distributions ---------------------------------------------------


@pytest.mark.parametrize("n, k, expected", [
    (5, 2, 10), (10, 3, 120), (4, 0, 1), (4, 4, 1), (5.0, 2.0, 10), (True, True, 1),
    (np.int64(6), 3, 20),
    # where the rule never reaches its base case: 0 for whole k outside 0..n
    (3, 5, 0), (3, -1, 0), (-3, 2, 0), (0, 1, 0),
    # k == 0 or k == n is the rule's own base case, whatever the arguments
    (2.5, 0, 1), (-3, -3, 1), (2.5, 2.5, 1),
])
def test_bi_coefficient(pv, n, k, expected):
    result = pv.bi_coefficient(n, k)
    assert result == expected and type(result) is int


@pytest.mark.parametrize("n, k, error", [
    (2.5, 1, ValueError), (5, 2.5, ValueError), (math.nan, 1, ValueError),
    (5, math.inf, ValueError), ("a", 1, TypeError), (5, None, TypeError), (5, 1j, TypeError),
])
def test_bi_coefficient_refuses_what_is_not_whole(pv, n, k, error):
    with pytest.raises(error):
        pv.bi_coefficient(n, k)


def test_bi_coefficient_matches_scipy(pv):
    # oracle: scipy.special.comb(exact=True); benchmarks/bench.py times the large ones
    for n in range(0, 25):
        for k in range(-2, n + 3):
            assert pv.bi_coefficient(n, k) == scipy.special.comb(n, k, exact=True)
    assert pv.bi_coefficient(1000, 500) == scipy.special.comb(1000, 500, exact=True)
    assert pv.bi_coefficient(float(10**6), 3) == 166666166667000000


def test_bi_coefficient_recurses_through_a_rebound_name(pv, monkeypatch):
    calls = []
    own = pv.bi_coefficient

    def traced(n, k):
        calls.append((n, k))
        return own(n, k)

    monkeypatch.setattr(pv, "bi_coefficient", traced)
    assert own(3, 1) == 3
    assert calls[:2] == [(2, 0), (2, 1)]   # Pascal's rule, left call first
    monkeypatch.setattr(pv, "bi_coefficient", lambda n, k: 7)
    assert own(5, 2) == 14


@pytest.mark.parametrize("fn, args, expected", [
    ("bi_pmf", (5, 0.5, 2), 0.3125),
    ("bi_pmf", (4, 0.5, 2), 0.375),
    ("bi_pmf", (3, 0.2, 1), 0.3840000000000001),     # (3 * 0.2) * 0.8 ** 2, left to right
    ("bi_pmf", (3, 0, 0), 1),
    ("bi_pmf", (3, 0.0, 0), 1.0),
    ("bi_pmf", (3, 0.5, 4), 0.0),                    # C(3, 4) = 0
    ("bi_mean", (10, 0.3), 3.0),
    ("bi_variance", (10, 0.3), 2.0999999999999996),  # (10 * 0.3) * 0.7
    ("po_pmf", (2, 3), 0.1804470443154836),          # exp(-2) * 8, then / 6
    ("po_pmf", (2, 0), math.exp(-2)),
    ("po_pmf", (0, 0), 1.0),
    ("po_pmf", (0, 2), 0.0),
    ("po_pmf", (np.float64(2), 3), 0.1804470443154836),
    ("po_bi_mean", (2, 3, 100.0), 100 * 0.1804470443154836),
    ("po_bi_mean", (2, 3, 100), 100 * 0.1804470443154836),
    ("po_bi_variance", (2, 3, 100), 100 * 0.1804470443154836 * (1 - 0.1804470443154836)),
])
def test_binomial_and_poisson_values(pv, fn, args, expected):
    result = getattr(pv, fn)(*args)
    assert result == expected and type(result) is type(expected)


@pytest.mark.parametrize("fn, args, error", [
    ("po_pmf", (2, 2.5), TypeError),           # what math.factorial(2.5) raises
    ("po_pmf", (2, 2.0), TypeError),           # and math.factorial(2.0)
    ("po_pmf", (2, -1), ValueError),
    ("po_bi_mean", (2, 1.5, 10), TypeError),
    ("bi_pmf", (5, 0.5, 2.5), ValueError),
    ("bi_mean", ("a", 0.5), TypeError),
])
def test_binomial_and_poisson_errors(pv, fn, args, error):
    with pytest.raises(error):
        getattr(pv, fn)(*args)


def test_a_whole_float_is_a_size(pv):
    # oracle: scipy.stats.binom.mean(12, 0.3) = 3.6 and binom.var(12, 0.3) = 2.52
    assert pv.bi_mean(12.0, 0.3) == pytest.approx(scipy.stats.binom.mean(12, 0.3))
    assert pv.bi_variance(12.0, 0.3) == pytest.approx(scipy.stats.binom.var(12, 0.3))
    assert pv.nor_bi_ap(10.0, 0.5, 5) == 0.5                 # in_x = 0
    # any point x: 5 + 0.5, the continuity correction; scipy.stats.norm.cdf(0.5 / sqrt(2.5))
    assert pv.nor_bi_ap(10, 0.5, 5.5) == pytest.approx(
        scipy.stats.norm.cdf(0.5 / math.sqrt(2.5)), rel=1e-14)


# A float within 1e-9 of a whole number, as a percentage times n makes one
# (0.14 * 50 is 7.000000000000001, 0.29 * 100 is 28.999999999999996), is
# that whole number for Pascal's rule: the very result of the int.
@pytest.mark.parametrize("fn, near, whole, oracle", [
    # scipy.stats.binom.pmf(7, 50, 0.3) = 0.004770480981935479
    ("bi_pmf", (50, 0.3, 0.14 * 50), (50, 0.3, 7), scipy.stats.binom.pmf(7, 50, 0.3)),
    # scipy.stats.binom.pmf(2, 29, 0.5)
    ("bi_pmf", (0.29 * 100, 0.5, 2), (29, 0.5, 2), scipy.stats.binom.pmf(2, 29, 0.5)),
    ("bi_coefficient", (0.29 * 100, 2), (29, 2), 406),            # 29 * 28 / 2
    ("bi_coefficient", (0.07 * 100, 0.14 * 50), (7, 7), 1),
])
def test_a_count_made_from_a_percentage_is_whole(pv, fn, near, whole, oracle):
    result = getattr(pv, fn)(*near)
    assert result == getattr(pv, fn)(*whole) == pytest.approx(oracle, rel=1e-13)
    assert type(result) is type(getattr(pv, fn)(*whole))


@pytest.mark.parametrize("k", [2.5, 0.3, 7.01])
def test_a_binomial_count_that_is_not_whole_is_still_refused(pv, k):
    with pytest.raises(ValueError, match="argument 'k' must be a whole number, not %r" % k):
        pv.bi_pmf(50, 0.3, k)


# A count that is not whole, or negative, is refused naming it, before
# anything: the k of the Poisson functions with math.factorial's TypeError.
@pytest.mark.parametrize("call, error, words", [
    (lambda pv: pv.po_pmf(2.5, 3.5), TypeError,
     ["po_pmf(): k = 3.5 is not a whole number: k is the number of occurrences"]),
    (lambda pv: pv.po_bi_mean(2.5, np.float64(1.5), 10), TypeError, ["po_bi_mean(): k = 1.5"]),
    (lambda pv: pv.po_pmf(2, -1), ValueError, ["po_pmf(): k = -1 is negative"]),
    # any float k is math.factorial's TypeError, a whole one too (1e308 was
    # computed until interrupted)
    (lambda pv: pv.po_pmf(2.5, 3.0), TypeError,
     ["po_pmf(): k = 3.0 is not an int: k is the number of occurrences", "pass int(k)"]),
    (lambda pv: pv.po_pmf(2, 1e308), TypeError, ["k = 1e+308 is not an int"]),
    (lambda pv: pv.po_pmf(2, -1.0), TypeError, ["k = -1.0 is not an int"]),
    (lambda pv: pv.po_bi_mean(2, 3.0, 100.0), TypeError, ["po_bi_mean(): k = 3.0", "int(k)"]),
    (lambda pv: pv.po_bi_variance(2.5, np.float64(3), 10), TypeError,
     ["po_bi_variance(): k = 3.0 is not an int"]),
    (lambda pv: pv.po_pmf(2, Fraction(3)), TypeError, ["k = 3 is not an int"]),
    (lambda pv: pv.po_bi_variance(2, 3, -10), ValueError,
     ["n = -10 is negative: n is the number of observations"]),
    (lambda pv: pv.bi_variance(-3, 0.3), ValueError,                # gave -0.63
     ["bi_variance(): n = -3 is negative: n is the number of trials"]),
    (lambda pv: pv.nor_bi_ap(-10, 0.3, 3), ValueError, ["n = -10 is negative"]),  # a domain error
])
def test_counts_that_are_not_whole_are_refused(pv, capsys, call, error, words):
    with pytest.raises(error) as info:
        call(pv)
    for word in words:
        assert word in str(info.value)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("n, p", [(10, 0.3), (25, 0.5), (7, 0.05)])
def test_distributions_match_scipy(pv, n, p):
    # oracle: scipy.stats.binom and scipy.stats.poisson
    for k in range(n + 1):
        assert pv.bi_pmf(n, p, k) == pytest.approx(scipy.stats.binom.pmf(k, n, p), rel=1e-12)
    assert pv.bi_mean(n, p) == pytest.approx(scipy.stats.binom.mean(n, p))
    assert pv.bi_variance(n, p) == pytest.approx(scipy.stats.binom.var(n, p))
    lambd = n * p
    for k in range(3 * n):
        q = scipy.stats.poisson.pmf(k, lambd)
        assert pv.po_pmf(lambd, k) == pytest.approx(q, rel=1e-12)
        assert pv.po_bi_variance(lambd, k, 50) == pytest.approx(50 * q * (1 - q), rel=1e-12)


def test_poisson_counts_use_the_module_po_pmf(pv, monkeypatch):
    monkeypatch.setattr(pv, "po_pmf", lambda lambd, k: 0.5)
    assert pv.po_bi_mean(2, 3, 10) == 5.0 and pv.po_bi_variance(2, 3, 10) == 2.5


# Where the product overflows a float although the probability is ordinary,
# it is formed from logarithms. Oracles: scipy.stats.binom.pmf and
# scipy.stats.poisson.pmf.
@pytest.mark.parametrize("fn, args, oracle", [
    ("bi_pmf", (2000, 0.5, 1000), scipy.stats.binom.pmf(1000, 2000, 0.5)),      # 0.0178
    ("bi_pmf", (2000.0, 0.5, 1000.0), scipy.stats.binom.pmf(1000, 2000, 0.5)),
    ("bi_pmf", (5000, 0.3, 1480), scipy.stats.binom.pmf(1480, 5000, 0.3)),
    ("bi_pmf", (3000, 0.999, 2990), scipy.stats.binom.pmf(2990, 3000, 0.999)),
    ("po_pmf", (200, 200), scipy.stats.poisson.pmf(200, 200)),                  # 0.0282
    ("po_pmf", (200.0, 200), scipy.stats.poisson.pmf(200, 200)),                # 200.0 ** 200 overflows
    ("po_pmf", (1000.5, 990), scipy.stats.poisson.pmf(990, 1000.5)),
])
def test_overflowing_products_are_formed_from_logarithms(pv, fn, args, oracle):
    result = getattr(pv, fn)(*args)
    assert type(result) is float and result == pytest.approx(oracle, rel=1e-10)


@pytest.mark.parametrize("fn, args, expected", [
    ("bi_pmf", (2000, 0.0, 1000), 0.0),       # p ** k is 0.0, C(n, k) too large for a float
    ("bi_pmf", (2000, 1.0, 1000), 0.0),
    ("po_pmf", (0, 200), 0.0),                # 0.0 / 200!
    ("po_pmf", (2, 200), scipy.stats.poisson.pmf(200, 2)),   # 6.6e-316, below the normal range
])
def test_overflowing_products_at_the_ends(pv, fn, args, expected):
    assert getattr(pv, fn)(*args) == pytest.approx(expected, rel=1e-6, abs=0)


# A probability outside [0, 1] or a negative Poisson mean is refused.
@pytest.mark.parametrize("fn, args, message", [
    ("bi_pmf", (10, 30, 3), "p = 30 is not a probability"),      # gave -5.59e16
    ("bi_pmf", (2000, 1.5, 1000), "p = 1.5 is not a probability"),
    ("bi_pmf", (2000, -0.5, 1000), "p = -0.5 is not a probability"),
    ("bi_pmf", (5, math.nan, 2), "p = nan is not a probability"),
    ("bi_mean", (10, 30), "p = 30 is not a probability"),
    ("bi_variance", (10, 30), "p = 30 is not a probability"),  # gave -8700
    ("bi_variance", (10, np.float64(-0.1)), "p = -0.1 is not a probability"),
    ("po_pmf", (-1, 2), "lambd = -1: the mean of a Poisson distribution is 0 or more"),  # gave 1.36
    ("po_pmf", (math.nan, 1), "lambd = nan: "),
    ("po_bi_mean", (-2, 3, 100), "lambd = -2: "),
    ("po_bi_variance", (-2, 3, 100), "lambd = -2: "),
])
def test_parameters_outside_their_range_are_refused(pv, fn, args, message):
    with pytest.raises(ValueError, match=message):
        getattr(pv, fn)(*args)


@pytest.mark.parametrize("seed", range(3))
def test_valid_parameters_keep_their_values(pv, seed):
    # oracle: the formulas written out in Python, bit for bit
    rng = random.Random(seed)
    for _ in range(100):
        n, p = rng.randint(0, 60), rng.choice([0, 1, 0.0, 1.0, rng.random()])
        k = rng.randint(0, n)
        assert pv.bi_pmf(n, p, k) == math.comb(n, k) * p ** k * (1 - p) ** (n - k)
        assert pv.bi_mean(n, p) == n * p
        assert pv.bi_variance(n, p) == n * p * (1 - p)
        lambd, j = rng.choice([0, 0.0, rng.uniform(0, 30)]), rng.randint(0, 40)
        q = float(math.exp(-lambd) * lambd ** j / math.factorial(j))
        assert pv.po_pmf(lambd, j) == q
        assert pv.po_bi_mean(lambd, j, n) == n * q
        assert pv.po_bi_variance(lambd, j, n) == n * q * (1 - q)


@pytest.mark.parametrize("seed", range(3))
def test_products_that_fit_keep_their_bits(pv, seed):
    rng = random.Random(seed)
    for _ in range(200):
        n = rng.randint(0, 1020)
        k, p = rng.randint(0, n), rng.random()
        assert pv.bi_pmf(n, p, k).hex() == (math.comb(n, k) * p ** k * (1 - p) ** (n - k)).hex()
        lambd, j = rng.uniform(0, 50), rng.randint(0, 170)
        assert pv.po_pmf(lambd, j).hex() == float(math.exp(-lambd) * lambd ** j / math.factorial(j)).hex()


def test_logarithms_use_the_looked_up_coefficient(pv, monkeypatch):
    monkeypatch.setattr(pv, "bi_coefficient", lambda n, k: 2 * math.comb(n, k))
    assert pv.bi_pmf(2000, 0.5, 1000) == pytest.approx(2 * scipy.stats.binom.pmf(1000, 2000, 0.5),
                                                       rel=1e-10)
