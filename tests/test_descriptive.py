"""Modes, median, quartiles and percentiles; covariance, skewness and kurtosis."""
import collections
import decimal
import math
import random
import statistics
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest
import scipy.stats

NO_MODE = "최빈값은 없다."


def reference_mode_dup(xx):
    """The per-element definition: list.count for every element."""
    return dict(map(lambda elem: (elem, xx.count(elem)), xx))


# --- modes -------------------------------------------------------------------------


@pytest.mark.parametrize("data, table, modes", [
    ([3, 1, 3, 2], {3: 2, 1: 1, 2: 1}, [3]),
    ([1, 2, 2, 3, 3], {1: 1, 2: 2, 3: 2}, [2, 3]),
    ([5, 1, 5], {5: 2, 1: 1}, [5]),
    ([1, 1, 2, 2], {1: 2, 2: 2}, NO_MODE),     # every value equally often
    ([4, 7, 9], {4: 1, 7: 1, 9: 1}, NO_MODE),
    ([7], {7: 1}, NO_MODE),
    (["b", "a", "b"], {"b": 2, "a": 1}, ["b"]),
])
def test_modes(pv, data, table, modes):
    assert pv.Mode_dup(data) == table and list(pv.Mode_dup(data)) == list(table)
    assert pv.Mode(data) == modes
    if modes != NO_MODE:  # oracle: statistics.multimode keeps first-occurrence order too
        assert modes == statistics.multimode(data)


def test_empty_sample_has_an_empty_table_and_no_mode(pv):
    assert pv.Mode_dup([]) == {}
    with pytest.raises(ValueError):  # max() of no counts
        pv.Mode([])


def test_equal_values_share_the_first_key(pv):
    table = pv.Mode_dup([1.0, 2, 1, True, 0.0, -0.0, 0])
    assert table == {1.0: 3, 2: 1, 0.0: 3}
    assert [type(k) for k in table] == [float, int, float]
    assert math.copysign(1, list(table)[2]) == 1.0  # 0.0 met before -0.0


@pytest.mark.parametrize("seed", range(4))
def test_counts_match_the_per_element_definition(pv, seed):
    rng = random.Random(seed)
    nan = float("nan")
    pool = [0, 1, 2, 1.0, 2.5, True, False, -0.0, "a", "b", None, 1j, b"x", nan, float("nan"),
            10**30, float(10**30)]
    data = [rng.choice(pool) for _ in range(rng.randint(0, 300))]
    expected = reference_mode_dup(data)
    got = pv.Mode_dup(data)
    assert list(got.items()) == list(expected.items())
    assert all(a is b for a, b in zip(got, expected))  # the same first-met key objects


class Agreeable:
    """Equal to everything: equality that dict hashing cannot reproduce."""

    def __eq__(self, other):
        return True

    __hash__ = object.__hash__


def test_other_elements_are_counted_with_list_count(pv):
    a, b = Agreeable(), Agreeable()
    data = [a, b, 5, 5]
    table = pv.Mode_dup(data)
    assert list(table.items()) == [(a, 4), (b, 4), (5, 4)]
    assert list(table.items()) == list(reference_mode_dup(data).items())


def outcome(f, data):
    try:
        table = f(data)
        return list(table.items()), [type(k) for k in table]
    except Exception as e:
        return type(e)


# Numbers of other types are counted in one pass where a dict groups them as
# list.count does, and by list.count where it would not: either way the table
# is the per-element definition's.
@pytest.mark.parametrize("pool", [
    [np.int64(v) for v in (0, 1, 2, 3, -5, 2**62)],
    [np.float64(v) for v in (0.5, -0.0, 0.0, 2.5, np.nan, np.inf)],
    [np.float32(v) for v in (0.1, 0.5, -0.0, 0.0)],
    [np.uint8(v) for v in (0, 1, 255)],
    [np.True_, np.False_],
    [Fraction(1, 3), Fraction(2, 6), Fraction(1, 2), 0.5, 1, Fraction(1), True, 1j, "a"],
    [Decimal("0.5"), Decimal("0.50"), Decimal(1), 1, Decimal("NaN"), Decimal("-0"), 0, Fraction(1, 2)],
    # mixtures whose equality disagrees with their hashes, or that signal
    [np.float32(0.1), 0.1, np.float32(0.5), 0.5],              # np.float32(0.1) == 0.1
    [np.int64(2**53 + 1), float(2**53), np.int64(1)],          # equal as float64 only
    [np.int64(1), np.int32(1), np.int16(2), 2],
    [Decimal("0.5"), 0.5, Decimal("0.25"), 0.25],
    [Decimal("1"), Decimal("sNaN"), Decimal("2")],
    [Decimal("sNaN")],
])
def test_numbers_of_other_types_count_as_the_definition(pv, pool):
    rng = random.Random(len(pool))
    for _ in range(30):
        data = [rng.choice(pool) for _ in range(rng.randint(0, 60))]
        with decimal.localcontext():
            expected = outcome(reference_mode_dup, data)
        with decimal.localcontext():
            assert outcome(pv.Mode_dup, data) == expected


class ShiftingHash(np.int64):
    """A numpy integer whose hash changes at every call."""
    calls = 0

    def __hash__(self):
        ShiftingHash.calls += 1
        return ShiftingHash.calls


class ParityHash(np.float64):
    """A numpy float hashed by its parity only: equal values, one bucket."""

    def __hash__(self):
        return int(self) % 2


# A subclass of a numpy scalar type hashes as its class says: it is counted by
# the definition (list.count), never by a dict of its hashes, and a hash that
# changes from call to call cannot make the count grow.
@pytest.mark.parametrize("data", [
    [ShiftingHash(1), ShiftingHash(2)],
    [ShiftingHash(1), ShiftingHash(2), ShiftingHash(1), ShiftingHash(1)],
    [np.int64(1), ShiftingHash(1), np.int64(2)],
    [ParityHash(1), ParityHash(3), ParityHash(1), ParityHash(2)],
])
def test_numpy_subclasses_count_as_the_definition(pv, data):
    expected = reference_mode_dup(data)
    table = pv.Mode_dup(data)
    assert [(float(k), c) for k, c in table.items()] == [
        (float(k), c) for k, c in expected.items()]
    assert all(a is b for a, b in zip(table, expected))


class OwnInt(np.int64):
    """A numpy integer of one's own: numpy's hash and equality, inherited."""


class OwnIntChild(OwnInt):
    pass


class OwnFloat(np.float64):
    pass


class OwnHalf(np.float16):
    pass


class OwnBool(np.bool_):
    pass


class ParityEquality(np.int64):
    """numpy's hash kept, an equality of its own: 1 == 3, hashed apart."""
    __hash__ = np.int64.__hash__

    def __eq__(self, other):
        return int(self) % 2 == int(other) % 2


# Values of a numpy subclass that keeps numpy's hash and equality are counted
# as numpy's own are (in one pass); one that changes either, or a mixture of
# types, by list.count. Either way the table is the per-element definition's.
@pytest.mark.parametrize("pool", [
    [OwnInt(v) for v in (0, 1, 2, -5, 2**62)],
    [OwnIntChild(v) for v in (0, 1, 2)],
    [OwnFloat(v) for v in (0.5, -0.0, 0.0, np.nan, np.nan, np.inf)],  # two NaN objects
    [OwnHalf(v) for v in (0.1, 0.5, -0.0, 0.0)],
    [OwnBool(True), OwnBool(False)],
    [OwnInt(1), np.int64(1), OwnInt(2), 1, OwnIntChild(2)],
    [ParityEquality(v) for v in (1, 2, 3, 4)],
])
def test_values_of_numpy_subclasses_count_as_the_definition(pv, pool):
    rng = random.Random(len(pool))
    for _ in range(30):
        data = [rng.choice(pool) for _ in range(rng.randint(0, 60))]
        expected = reference_mode_dup(data)
        table = pv.Mode_dup(data)
        assert list(table.items()) == list(expected.items())
        assert all(a is b for a, b in zip(table, expected))  # the first-met key objects


@pytest.mark.parametrize("kind", [np.int64, OwnInt])
def test_mode_of_many_numpy_values(pv, kind):
    # A subclass that keeps numpy's hash and equality is counted in one pass:
    # 20000 values counted by list.count would take seconds.
    data = [kind(v) for v in np.random.default_rng(5).integers(0, 50, 20000)]
    counts = collections.Counter(int(v) for v in data)   # oracle: collections.Counter
    table = pv.Mode_dup(data)
    assert {int(k): c for k, c in table.items()} == counts
    top = max(counts.values())
    assert [int(k) for k in pv.Mode(data)] == [k for k in counts if counts[k] == top]


def test_counts_of_a_long_list(pv):
    # beyond two million values the list is counted from a copy: the same counts
    rng = random.Random(6)
    data = [rng.randrange(100) for _ in range(2**21 + 3)] + [0.5, Fraction(1, 2)]
    counts = collections.Counter(data)   # oracle: collections.Counter
    table = pv.Mode_dup(data)
    assert list(table.items()) == list(counts.items())
    top = max(counts.values())
    assert pv.Mode(data) == [k for k in counts if counts[k] == top]


def test_a_stand_in_for_mode_dup_counts_a_copy(pv, monkeypatch):
    data = [1, 2, 2]
    given = []

    def stand_in(xx):
        given.append(xx is data)
        xx.append(1)  # what it changes is its own list, not the caller's
        return {1: 1, 2: 2}

    monkeypatch.setattr(pv, "Mode_dup", stand_in)
    assert pv.Mode(data) == [2] and data == [1, 2, 2] and given == [False]


class Box:
    """A value counted through list.count: equality and hash of its own."""

    def __init__(self, v):
        self.v = v

    def __eq__(self, other):
        return isinstance(other, Box) and other.v == self.v

    def __hash__(self):
        return hash(self.v)


@pytest.mark.parametrize("data, with_none", [
    (pd.Series([1, 2, 2, None], dtype="Int64"), [1, 2, 2, None]),
    ([1, pd.NA, pd.NA, 2], [1, None, None, 2]),
    (pd.Series(["a", None, "a", None, None], dtype="string"), ["a", None, "a", None, None]),
    ([pd.NA, pd.NA], [None, None]),
    ([BOX := Box(1), pd.NA, Box(1), pd.NA, pd.NA], [BOX, None, Box(1), None, None]),
    ([OWN := OwnInt(1), pd.NA, OwnInt(1), OwnInt(2)], [OWN, None, OwnInt(1), OwnInt(2)]),
])
def test_na_is_counted_as_none_is(pv, data, with_none):
    # oracle: the same values in a list with None for NA, NA then put back
    def back(key):
        return pd.NA if key is None else key

    table = {back(k): c for k, c in pv.Mode_dup(with_none).items()}
    modes = pv.Mode(with_none)
    modes = modes if isinstance(modes, str) else [back(k) for k in modes]
    assert list(pv.Mode_dup(data).items()) == list(table.items())
    assert pv.Mode(data) == modes

def test_mode_intake(pv):
    assert pv.Mode(pd.Series([1, 2, 2])) == [2]      # not a list: its to_list()
    assert pv.Mode_dup(pd.Series([1.5, 1.5])) == {1.5: 2}

    class Sub(list):
        pass

    # tuples, arrays and list subclasses are read as lists are
    for arg in [(1, 2, 2), np.array([1, 2, 2]), Sub([1, 2, 2]), range(3)]:
        assert pv.Mode_dup(arg) == ({1: 1, 2: 2} if arg[1] == 2 else {0: 1, 1: 1, 2: 1})
    assert pv.Mode((1, 2, 2)) == [2] and pv.Mode(np.array([1, 2, 2])) == [2]
    assert pv.Mode(Sub([1, 2, 2])) == [2]
    assert type(pv.Mode_dup(np.array([3, 3], np.uint8)).popitem()[0]) is int
    # a list of numpy scalars is counted as given: the modes are the caller's elements
    values = [np.uint8(200), np.uint8(200), np.uint8(7)]
    assert next(iter(pv.Mode_dup(values))) is values[0]
    with pytest.raises(TypeError, match="unhashable"):
        pv.Mode_dup([[1], [1]])


# --- median and quantiles ------------------------------------------------------------

ONE_TO_TEN = [7, 3, 10, 1, 9, 2, 8, 5, 4, 6]


@pytest.mark.parametrize("call, expected", [
    (lambda pv: pv.Median([3, 1, 2]), 2.0),
    (lambda pv: pv.Median((3, 1, 2)), 2.0),
    (lambda pv: pv.Median([4, 1, 3, 2]), 2.5),
    (lambda pv: pv.Median([4]), 4.0),
    (lambda pv: pv.Q1(ONE_TO_TEN), 2.75),
    (lambda pv: pv.Q2(ONE_TO_TEN), 5.5),
    (lambda pv: pv.Q3(ONE_TO_TEN), 8.25),
    (lambda pv: pv.Q4(ONE_TO_TEN), 10),
    (lambda pv: pv.P_per(ONE_TO_TEN, 10), 1.1),
    (lambda pv: pv.P_per(ONE_TO_TEN, 25), 2.75),
    (lambda pv: pv.P_per(ONE_TO_TEN, 50), 5.5),
    (lambda pv: pv.P_per(ONE_TO_TEN, 90), 9.9),
    (lambda pv: pv.P_per(ONE_TO_TEN, 70), 7.700000000000001),  # 11 * (70 * 0.01) = 7.700000000000001
    (lambda pv: pv.Q1([1, 2, 3]), 1.0),
    (lambda pv: pv.Q3([1, 2, 3, 4]), 3.75),
    # positions outside the sample give the first or last value, as a float
    (lambda pv: pv.Q3([1, 2, 3]), 3.0),           # M = 3.0 = n
    (lambda pv: pv.Q3([2, 1]), 2.0),              # M = 2.25
    (lambda pv: pv.Q3([5]), 5.0),
    (lambda pv: pv.Q1([5]), 5.0),                 # M = 0.5
    (lambda pv: pv.Q1([2, 1]), 1.0),              # M = 0.75
    (lambda pv: pv.P_per(ONE_TO_TEN, 100), 10.0),
    (lambda pv: pv.P_per(ONE_TO_TEN, 95), 10.0),  # M = 10.45
    (lambda pv: pv.P_per(ONE_TO_TEN, 0), 1.0),
    (lambda pv: pv.P_per(ONE_TO_TEN, 5), 1.0),    # M = 0.55
])
def test_median_and_quantiles(pv, call, expected):
    result = call(pv)
    assert result == expected and type(result) is type(expected)


@pytest.mark.parametrize("seed", range(6))
def test_quantiles_match_the_weibull_plotting_position(pv, seed):
    # oracle: numpy's "weibull" method is the (n + 1)p rule, held at the ends
    rng = random.Random(seed)
    x = [rng.uniform(-100, 100) for _ in range(rng.randint(1, 30))]
    for p in [0, 1, 5, 10, 25, 33.3, 50, 70, 75, 90, 99, 100]:
        assert pv.P_per(x, p) == pytest.approx(np.percentile(x, p, method="weibull"), abs=1e-9)
    assert pv.Q1(x) == pytest.approx(np.percentile(x, 25, method="weibull"), abs=1e-9)
    assert pv.Q3(x) == pytest.approx(np.percentile(x, 75, method="weibull"), abs=1e-9)
    assert pv.Median(x) == pytest.approx(statistics.median(x), abs=1e-12)
    assert pv.Q2(x) == pv.Median(x) and pv.Q4(x) == max(x)


@pytest.mark.parametrize("fn", ["Median", "Q1", "Q2", "Q3", "Q4", "P_per"])
def test_caller_list_keeps_its_order(pv, fn):
    x = [3, 1, 2, 5, 4]
    y = ["c", "a", "b", "e", "d"]  # paired with x
    args = (x, 40) if fn == "P_per" else (x,)
    getattr(pv, fn)(*args)
    assert x == [3, 1, 2, 5, 4]
    assert list(zip(x, y))[0] == (3, "c")


def test_result_types(pv):
    arr = np.array([4, 1, 3, 2])
    assert type(pv.Median(arr)) is float and pv.Median(arr) == 2.5
    assert type(pv.Q1(arr)) is float and pv.Q1(arr) == 1.25
    assert type(pv.Q3(np.array([1, 2, 3]))) is float                     # the held last value
    assert type(pv.P_per(arr, np.float64(50))) is float
    assert pv.Q4([1, 3.0, 3]) == 3.0 and type(pv.Q4([1, 3.0, 3])) is float  # the first largest
    assert pv.Median(pd.Series([3.0, 1.0, 2.0])) == 2.0
    assert pv.Median(v for v in [3, 1, 2]) == 2.0


@pytest.mark.parametrize("fn, args, error", [
    ("Median", ([],), IndexError),
    ("Q1", ([],), IndexError),
    ("Q2", ([],), IndexError),
    ("Q3", ([],), IndexError),
    ("P_per", ([], 50), IndexError),
    ("P_per", ([], 100), IndexError),
    ("Q4", ([],), ValueError),
    ("Median", ([1, "a"],), TypeError),       # unorderable
    ("Q1", (["a", "b", "c", "d"],), TypeError),
    ("Q1", (["a"],), TypeError),              # a held end value must be a number too
    ("P_per", ([1, 2], "50"), TypeError),
    ("P_per", ([1, 2], None), TypeError),
    ("Median", (5,), TypeError),
])
def test_errors(pv, fn, args, error):
    with pytest.raises(error):
        getattr(pv, fn)(*args)


# A percentage outside [0, 100] read the smallest or the largest value and
# passed it off as a percentile (-5 gave the minimum, 150 the maximum); NaN
# failed converting to an integer. Refused before the caller's list is sorted.
@pytest.mark.parametrize("p", [150, -5, 100.5, -1e-9, math.nan, math.inf, np.float64(-20)])
def test_percentage_outside_0_to_100_is_refused(pv, p):
    x = [3, 1, 2]
    with pytest.raises(ValueError, match=r"^p = \S+ is not a percentage: "):
        pv.P_per(x, p)
    assert x == [3, 1, 2]


def test_q2_passes_the_list_itself_to_median(pv, monkeypatch):
    # the other looked-up helpers: tests/test_lookup.py
    monkeypatch.setattr(pv, "Median", lambda xx: ("median of", xx))
    data = [3, 1, 2]
    assert pv.Q2(data)[1] is data


# --- covariance, skewness and kurtosis -------------------------------------------------


@pytest.mark.parametrize("fn, args, expected", [
    ("Cal_covariance", ([1, 2, 3], [2, 4, 6]), 4 / 3),
    ("Cal_sample_covariance", ([1, 2, 3], [2, 4, 6]), 2.0),
    ("Cal_covariance", ([1, 2, 3, 4], [2, 1, 4, 3]), 0.75),
    ("Cal_sample_covariance", ([1, 2, 3, 4], [2, 1, 4, 3]), 1.0),
    ("kurtosis", ([2, 4, 4, 4, 5, 5, 7, 9],), -0.21875),
    ("skewness", ([2, 4, 4, 4, 5, 5, 7, 9],), 0.65625),
    ("kurtosis", ([1, 2, 3, 4],), -1.36),               # 10.25 / 6.25 - 3
    ("skewness", ([1, 2, 3, 4],), 0.0),
    ("kurtosis", ([1, 1, 4],), -1.5),
    ("skewness", ([1, 1, 4],), 6.0 / (3 * math.sqrt(2.0) ** 3)),
    ("Cal_covariance", ([1, 2, 3], [1, 2]), ValueError),   # pairs of different lengths
    ("Cal_sample_covariance", ([1, 2], [1, 2, 30]), ValueError),
    ("Cal_sample_covariance", ([5], [3]), ZeroDivisionError),
    ("Cal_covariance", ([], []), ZeroDivisionError),
    ("Cal_covariance", ([1, 2], []), ValueError),
    ("kurtosis", ([2, 2, 2],), ZeroDivisionError),
    ("skewness", ([2, 2, 2],), ZeroDivisionError),
    ("kurtosis", ([],), ZeroDivisionError),
    ("skewness", (["a"],), TypeError),
])
def test_moment_values_and_errors(pv, fn, args, expected):
    if isinstance(expected, type):
        with pytest.raises(expected):
            getattr(pv, fn)(*args)
    else:
        result = getattr(pv, fn)(*args)
        assert type(result) is float and result == expected


@pytest.mark.parametrize("seed", range(4))
def test_moments_match_numpy_and_scipy(pv, seed):
    rng = random.Random(seed)
    n = rng.randint(3, 200)
    x = [rng.gauss(0, 3) for _ in range(n)]
    y = [rng.expovariate(1) for _ in range(n)]
    assert pv.Cal_covariance(x, y) == pytest.approx(np.cov(x, y, bias=True)[0, 1], rel=1e-9, abs=1e-12)
    assert pv.Cal_sample_covariance(x, y) == pytest.approx(np.cov(x, y)[0, 1], rel=1e-9, abs=1e-12)
    assert pv.skewness(y) == pytest.approx(scipy.stats.skew(y, bias=True), rel=1e-9)
    assert pv.kurtosis(y) == pytest.approx(scipy.stats.kurtosis(y, fisher=True, bias=True), rel=1e-9)
    # tuples and arrays are read by position as well
    assert pv.Cal_covariance(tuple(x), np.array(y)) == pytest.approx(pv.Cal_covariance(x, y))


# --- order statistics of arrays and Series: selected, as the stable sort places them -----

def python_order_statistics(x, p):
    """Median, Q1, Q3 and P_per(p) computed in Python on sorted(x), the stable
    sort, by the (n + 1)p rule."""
    xx = sorted(x)
    n = len(xx)

    def at(M, whole):
        k = math.floor(M)
        if k < 1:
            return float(xx[0])
        if k >= n:
            return float(xx[n - 1])
        return float(xx[k - 1] + (xx[math.floor(M)] - xx[math.floor(M) - 1]) * (M - whole(M)))

    median = (xx[math.ceil(n / 2) - 1] + xx[math.floor(n / 2)]) / 2
    return [median, at((n + 1) * 0.25, int), at((n + 1) * 0.75, int),
            at((n + 1) * (p * 0.01), math.floor)]


@pytest.mark.parametrize("seed", range(6))
def test_selection_gives_the_sorted_order_statistics(pv, seed):
    rng = random.Random(seed)
    n = rng.randint(1, 60)
    if seed % 2:
        values = [rng.choice([0.0, -0.0, 1.5, -2.25, rng.random()]) for _ in range(n)]
    else:
        values = [rng.randint(-5, 5) for _ in range(n)]
    p = rng.choice([10, 33.3, 50, 90])
    expected = [(type(v), math.copysign(1, v), v) for v in python_order_statistics(values, p)]
    for form in (list, np.array, pd.Series):
        data = form(values)
        got = [pv.Median(data), pv.Q1(data), pv.Q3(data), pv.P_per(data, p)]
        assert [(type(v), math.copysign(1, v), v) for v in got] == expected
