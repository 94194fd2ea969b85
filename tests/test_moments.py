"""Mean, MVar, Var, MStd and Std."""
import math
import random
import statistics

import numpy as np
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
    ("Mean", (v for v in [1, 2]), TypeError),    # no len() after sum() consumed it
    ("Std", iter([1, 2, 3]), TypeError),
])
def test_values_and_errors(pv, fn, data, expected):
    if isinstance(expected, type):
        with pytest.raises(expected):
            getattr(pv, fn)(data)
    else:
        result = getattr(pv, fn)(data)
        assert type(result) is float and result == expected


def test_result_types_follow_the_elements(pv):
    arr = np.array([1, 2, 3, 4])
    assert type(pv.Mean(arr)) is float
    assert type(pv.MStd(arr)) is float and type(pv.Std(arr)) is float
    assert type(pv.MVar(arr)) is np.float64 and type(pv.Var(arr)) is np.float64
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
