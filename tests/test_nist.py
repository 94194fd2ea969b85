"""Mean, Var and Std against the certified values of the NIST univariate
reference data, as log relative errors (about the number of correct digits)."""
import math

import pytest

import nist

FILES = ["Lew", "Lottery", "Mavro", "Michelso", "NumAcc1", "NumAcc2", "NumAcc3", "NumAcc4",
         "PiDigits"]

MEAN_DIGITS = 15.0   # Python's sum is compensated: every mean is exact to a double
SD_DIGITS = 13.0
# 1001 values of 1000000.x and 10000000.x that differ in the last place: the
# deviations from the mean lose the leading digits (measured 9.5 and 8.3)
HARD_SD_DIGITS = {"NumAcc3": 9.0, "NumAcc4": 8.0}
# the relative error of a variance is twice that of its square root
VAR_LOSS = math.log10(2)


@pytest.fixture(scope="module", params=FILES)
def dataset(request):
    return (request.param, *nist.univariate(request.param))


def test_reader_finds_every_value(dataset):
    name, x, mean, sd = dataset
    ds = nist.read(nist.ROOT / "univariate" / f"{name}.dat")
    assert len(x) == nist.certified(ds, "Number of Observations")[0]


def test_mean(pv, dataset):
    name, x, mean, sd = dataset
    assert nist.lre(pv.Mean(x), mean) >= MEAN_DIGITS


def test_std_and_var(pv, dataset):
    name, x, mean, sd = dataset
    digits = HARD_SD_DIGITS.get(name, SD_DIGITS)
    assert nist.lre(pv.Std(x), sd) >= digits
    assert nist.lre(pv.Var(x), sd * sd) >= digits - VAR_LOSS


@pytest.mark.parametrize("value, certified, digits", [
    (1.0, 1.0, 15.0),
    (1.001, 1.0, 3.0),
    (-177.43, -177.435, -math.log10(0.005 / 177.435)),
    (1e-10, 0.0, 10.0),         # the absolute error against 0
])
def test_log_relative_error(value, certified, digits):
    assert nist.lre(value, certified) == pytest.approx(digits)


def test_certified_block_of_other_families():
    # the anova and regression files carry their values in tables
    anova = nist.certified_values(nist.read(nist.ROOT / "anova" / "SmLs01.dat"))
    assert anova["Between Treatment"] == [8, 1.68, 0.21, 21.0]
    assert anova["Certified R-Squared"] == [0.482758620689655]
    norris = nist.read(nist.ROOT / "linregress" / "Norris.dat")
    assert norris.columns == ["y", "x"] and len(norris.rows) == 36
    assert nist.certified(norris, "B1") == [1.00211681802045, 0.429796848199937e-03]
