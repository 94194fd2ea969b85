"""Mean, MVar, Var, MStd and Std."""
import math
import random
import statistics

import numpy as np
import pandas as pd
import pytest


@pytest.mark.parametrize("fn, data, expected", [
    ("Mean", [1, 2, 3, 4], 2.5),
    ("Mean", [2, 4], 3.0),                       # a float, not the int 3
    ("MVar", [2, 4, 4, 4, 5, 5, 7, 9], 4.0),
    ("MStd", [2, 4, 4, 4, 5, 5, 7, 9], 2.0),
    ("Var", [1, 2, 3, 4], 5 / 3),                # nearest float to 5/3
    ("MVar", [1, 2, 3, 4], 1.25),
    ("Std", [2, 4], math.sqrt(2.0)),
    ("Var", [5], ZeroDivisionError),             # 0.0 / 0
    ("Std", [5], ZeroDivisionError),
    ("MVar", [5], 0.0),
    ("MStd", [5], 0.0),
    ("Mean", [], ZeroDivisionError),
    ("MVar", [], ZeroDivisionError),
    ("MStd", [], ZeroDivisionError),
    ("Var", [], ZeroDivisionError),              # an empty sample has no variance
    ("Std", [], ZeroDivisionError),
    ("Mean", ["a"], TypeError),
    ("Var", ["a", "b"], TypeError),
    ("Mean", [1j], TypeError),                   # float() of a complex mean
    ("MVar", [1j, 2], TypeError),
    ("Mean", (v for v in [1, 2]), 1.5),          # a generator is read once, at the call
    ("Std", iter([1, 2, 3]), 1.0),               # statistics.stdev([1, 2, 3])
])
def test_values_and_errors(pv, fn, data, expected):
    if isinstance(expected, type):
        with pytest.raises(expected):
            getattr(pv, fn)(data)
    else:
        result = getattr(pv, fn)(data)
        assert type(result) is float and result == expected


def test_arrays_give_the_lists_floats(pv):
    arr = np.array([1, 2, 3, 4])
    for name in ("Mean", "MStd", "Std", "MVar", "Var"):
        assert type(getattr(pv, name)(arr)) is float
    assert pv.Var(arr) == 5 / 3


def reference_var(x, divisor_offset):
    """The per-element definition: the mean recomputed for every term."""
    mean = lambda s: float(sum(s) / len(s))
    return sum(map(lambda a: (a - mean(x)) ** 2, x)) / (len(x) - divisor_offset)


@pytest.mark.parametrize("seed", range(5))
def test_variance_is_bit_identical_to_the_per_element_definition(pv, seed):
    rng = random.Random(seed)
    x = [rng.uniform(-1e6, 1e6) * rng.choice([1, 1e-9, 1e9]) for _ in range(rng.randint(2, 400))]
    assert pv.MVar(x).hex() == reference_var(x, 0).hex()
    assert pv.Var(x).hex() == reference_var(x, 1).hex()
    assert pv.Std(x) == math.sqrt(reference_var(x, 1))
    # and it is the sample variance (oracle: the statistics module)
    assert pv.Var(x) == pytest.approx(statistics.variance(x), rel=1e-9)
    assert pv.MStd(x) == pytest.approx(statistics.pstdev(x), rel=1e-9)


def test_caller_data_is_untouched(pv):
    x = [3, 1, 2]
    pv.Std(x), pv.MStd(x), pv.Mean(x)
    assert x == [3, 1, 2]


# --- lists of floats: the interpreter's own arithmetic, bit for bit -----------------

def python_moments(x):
    """Mean, MVar and Var as the interpreter computes them (the mean is the
    same value at every term, so it is taken once here)."""
    mean = float(sum(x) / len(x))
    total = sum(map(lambda a: (a - mean) ** 2, x))
    return mean, total / len(x), total / (len(x) - 1)


def odd_27_bits(rng):
    """A float whose significand has 27 bits: its square lies exactly halfway
    between two doubles, where the platform pow and d * d may disagree."""
    return math.ldexp(rng.randrange(1 << 26, 1 << 27) | 1, rng.randint(-60, 30))


def sample(rng, kind):
    n = rng.randint(2, 3000)
    if kind == "scales":
        return [rng.uniform(-1, 1) * 10.0 ** rng.randint(-30, 30) for _ in range(n)]
    if kind == "cancelling":     # large values that cancel, beside small ones
        big = [rng.uniform(1e15, 1e17) for _ in range(n // 2)]
        return big + [-v for v in big] + [rng.uniform(-1, 1) for _ in range(n % 7)]
    if kind == "halfway":        # deviations of 27 bits, squares on a midpoint
        return [odd_27_bits(rng) for _ in range(n)] + [0.0]
    if kind == "near_halfway":   # squares within a hair of a midpoint
        return [odd_27_bits(rng) * (1 + rng.choice([-1, 1]) * 2.0 ** -rng.randint(40, 52))
                for _ in range(n)]
    if kind == "specials":
        x = [rng.gauss(0, 1) for _ in range(n)]
        for v in rng.sample([math.inf, -math.inf, math.nan, -0.0, 0.0, 1e-170], rng.randint(1, 3)):
            x.insert(rng.randrange(len(x) + 1), v)
        return x
    raise ValueError(kind)


@pytest.mark.parametrize("kind", ["scales", "cancelling", "halfway", "near_halfway", "specials"])
def test_list_of_floats_matches_the_interpreter_bit_for_bit(pv, kind):
    rng = random.Random(kind)
    for _ in range(40):
        x = sample(rng, kind)
        mean, mvar, var = python_moments(x)
        assert pv.Mean(x).hex() == mean.hex()
        assert pv.MVar(x).hex() == mvar.hex()
        assert pv.Var(x).hex() == var.hex()
        assert pv.MStd(x).hex() == math.sqrt(mvar).hex()
        assert pv.Std(x).hex() == math.sqrt(var).hex()


def outcome(f, *args):
    try:
        return f(*args).hex()
    except ZeroDivisionError:
        return ZeroDivisionError  # ours names the sample that is the cause
    except Exception as e:
        return type(e), str(e)


def python_mean(x):
    return float(sum(x) / len(x))


def python_mvar(x):
    return sum(map(lambda a: (a - python_mean(x)) ** 2, x)) / len(x)


def python_var(x):
    return sum(map(lambda a: (a - python_mean(x)) ** 2, x)) / (len(x) - 1)


@pytest.mark.parametrize("x", [
    [-0.0],                       # 0 + -0.0 is 0.0
    [-0.0, -0.0],
    [1.5],                        # Var: float division by zero
    [1e308, 1e308, -1e308],       # the running sum overflows: inf, not nan
    [1e-170, 0.0],                # squares below the normal range
    [1e-320, -1e-320, 5e-324],
    [2.0 ** 512, 0.0, 1.0],
    [1e200, -1e200],              # a square too large: OverflowError
    [1e300, 0.0, 1.0],
])
def test_list_of_floats_edges(pv, x):
    for ours, theirs in [(pv.Mean, python_mean), (pv.MVar, python_mvar), (pv.Var, python_var)]:
        assert outcome(ours, x) == outcome(theirs, x)


@pytest.mark.parametrize("x", [
    [1.0, 2, 3.0],                        # an int among the floats
    [1.0, True, 3.0],
    [1.0, np.float64(2.0), 3.0],          # a float subclass
    (1.0, 2.0, 4.0),                      # not a list
])
def test_other_samples_take_the_object_path(pv, x):
    mean, mvar, var = python_moments(list(x))
    assert (pv.Mean(x), pv.MVar(x), pv.Var(x)) == (mean, mvar, var)


def test_a_rebound_mean_is_called_for_every_float(pv, monkeypatch):
    calls = []

    def mean(x):
        calls.append(1)
        return 1.0

    monkeypatch.setattr(pv, "Mean", mean)
    assert pv.Var([1.0, 2.0, 3.0]) == (0.0 + 1.0 + 4.0) / 2
    assert len(calls) == 3


# --- arrays and Series: the list's numbers ----------------------------------------------

def compensation_cases():
    rng = random.Random(7)
    yield [0.1] * 10                                   # sum(...) is 1.0, numpy's 0.9999999999999999
    yield [1e16] + [1.0] * 9                           # the ones survive only compensated
    yield [1e16, 1.0, -1e16, 3.0] * 5
    yield [rng.uniform(-1, 1) * 10 ** rng.randint(-8, 16) for _ in range(2000)]
    yield [rng.gauss(1e6, 1e-3) for _ in range(1000)]


@pytest.mark.parametrize("values", list(compensation_cases()), ids=range(5))
@pytest.mark.parametrize("make", [np.array, pd.Series], ids=["ndarray", "Series"])
def test_float64_data_sums_as_the_builtin_sum(pv, values, make):
    # The oracle is Python itself: sum() over the floats (compensated from
    # CPython 3.12 on) and the per-element definition of the variance.
    data = make(values)
    assert pv.Mean(data).hex() == (sum(values) / len(values)).hex()
    assert pv.Var(data).hex() == reference_var(values, 1).hex()
    assert pv.MVar(data).hex() == reference_var(values, 0).hex()
    assert pv.Std(data) == math.sqrt(reference_var(values, 1))
    assert pv.Mean(np.array([0.1] * 10)) == 0.1


@pytest.mark.parametrize("values", [
    [3, -7, 2**53, 5],                       # the largest exact int
    [2**62, 2**62, 1],                       # beyond: read as the Python ints
    list(range(-500, 1500, 7)),
])
def test_int64_data_sums_exactly(pv, values):
    data = np.array(values, dtype=np.int64)
    expected_mean = sum(values) / len(values)  # int / int, correctly rounded
    assert pv.Mean(data).hex() == expected_mean.hex()
    assert pv.Mean(pd.Series(values)).hex() == expected_mean.hex()
    assert pv.Var(data).hex() == pv.Var(values).hex() == reference_var(values, 1).hex()


@pytest.mark.parametrize("values", [
    [0.0, 2.0, 4.0],                     # deviations 0 and powers of two
    [1.0] * 5 + [3.0],
    [0.1 * k for k in range(9000)],      # several runs of terms
    [1e-160, 3e-160, -2e-160],           # squares below the normal range
])
def test_squares_at_the_edges_are_the_interpreters(pv, values):
    for data in (values, np.array(values)):
        assert pv.MVar(data).hex() == reference_var(values, 0).hex()


def test_square_overflow_is_the_interpreters_error(pv):
    for data in ([1e300, -1e300], np.array([1e300, -1e300])):
        with pytest.raises(OverflowError):
            pv.Var(data)
