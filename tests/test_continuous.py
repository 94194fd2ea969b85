"""Continuous distributions: densities integrated with sympy, and the uniform,
normal and exponential closed forms."""
import math
import types

import pytest
import sympy as sp
from scipy import stats

X = sp.Symbol("x")


# --- densities integrated in the module's symbol --------------------------------------


def test_probability_of_a_density_stays_a_sympy_number(pv):
    p = pv.con_cdf(2 * X, 0, 1)
    assert isinstance(p, sp.Integer) and p == 1
    assert pv.con_mean(2 * X, 0, 1) == 0.6666666666666666


@pytest.mark.parametrize("f, l, u, dist", [
    (2 * X, 0, 1, stats.triang(1)),                       # density 2x on [0, 1]
    (sp.Rational(1, 4), 0, 4, stats.uniform(0, 4)),
    (sp.exp(-X), 0, sp.oo, stats.expon()),
    (3 * sp.exp(-3 * X), 0, sp.oo, stats.expon(scale=1 / 3)),
    (sp.exp(-X**2 / 2) / sp.sqrt(2 * sp.pi), -sp.oo, sp.oo, stats.norm()),
])
def test_mass_mean_and_variance_agree_with_scipy(pv, f, l, u, dist):
    assert pv.con_cdf(f, l, u) == 1
    mean, var = pv.con_mean(f, l, u), pv.con_variance(f, l, u)
    assert type(mean) is float and type(var) is float
    assert mean == pytest.approx(dist.mean(), rel=1e-12, abs=1e-15)
    assert var == pytest.approx(dist.var(), rel=1e-12)


def test_integrates_in_its_own_symbol_whatever_x_holds(pv, monkeypatch):
    monkeypatch.setattr(pv, "x", [28, 55, 26])
    assert pv.con_cdf(3 * X**2, 0, 1) == 1
    monkeypatch.setattr(pv, "x", sp.Symbol("y"))
    assert pv.con_mean(3 * X**2, 0, 1) == 0.75


def test_integral_is_oriented_and_takes_symbolic_limits(pv):
    assert pv.con_cdf(2 * X, 1, 0) == -1
    assert pv.con_cdf(2 * X, 0, X) == X**2                # the distribution function
    assert pv.con_cdf(2, 0, 3) == 6                      # a plain number as the density


@pytest.mark.parametrize("other", [sp.Symbol("y"), sp.Symbol("x", positive=True)])
def test_density_in_another_symbol_is_a_constant(pv, other):
    assert pv.con_cdf(other, 0, 2) == 2 * other
    with pytest.raises(TypeError):
        pv.con_mean(other, 0, 2)
    with pytest.raises(TypeError):
        pv.con_variance(other, 0, 2)


def test_integral_sympy_cannot_do_is_returned_unevaluated(pv):
    g = sp.Function("g")
    result = pv.con_cdf(g(X), 0, 1)
    assert result == sp.Integral(g(X), (X, 0, 1))
    with pytest.raises(TypeError):
        pv.con_mean(g(X), 0, 1)


def test_each_integrand_is_integrated_once(pv, monkeypatch):
    seen = []

    def integrate(f, limits):
        seen.append(f)
        return sp.integrate(f, limits)

    monkeypatch.setattr(pv, "sp", types.SimpleNamespace(integrate=integrate))
    assert pv.con_variance(2 * X, 0, 1) == pytest.approx(1 / 18, rel=1e-12)
    m = 2 / 3
    assert seen == [X * (2 * X), (X - m) ** 2 * (2 * X)]


# --- closed forms against scipy.stats ---------------------------------------------------

GRID = [-3.5, -1, -0.25, 0, 0.3, 1, 2.75, 6]


@pytest.mark.parametrize("a, b", [(0, 1), (-2, 3), (1.5, 2.25), (-7, -4)])
def test_uniform(pv, a, b):
    dist = stats.uniform(a, b - a)
    for x in GRID + [a, b]:
        assert pv.uni_cdf(x, a, b) == pytest.approx(dist.cdf(x), rel=1e-14, abs=1e-15)
    assert pv.uni_mean(a, b) == pytest.approx(dist.mean(), rel=1e-14)
    assert pv.uni_variance(a, b) == pytest.approx(dist.var(), rel=1e-14)


@pytest.mark.parametrize("m, s", [(0, 1), (2, 0.5), (-1.5, 3), (10, 2.5)])
def test_normal(pv, m, s):
    for x in GRID:
        assert pv.nor_pdf(x, m, s) == pytest.approx(stats.norm.pdf(x, m, s), rel=1e-13)
        assert pv.sta_nor_pdf(x) == pytest.approx(stats.norm.pdf(x), rel=1e-13)
        assert pv.sta_nor_cdf(x) == pytest.approx(stats.norm.cdf(x), rel=1e-13)
        lo, hi = min(x, m), max(x, m)
        assert pv.sta_nor_cdf_ab(lo, hi) == pytest.approx(
            stats.norm.cdf(hi) - stats.norm.cdf(lo), rel=1e-12, abs=1e-15)


@pytest.mark.parametrize("n, p", [(10, 0.3), (50, 0.5), (200, 0.05), (7, 0.9)])
def test_normal_approximation_of_the_binomial(pv, n, p):
    sd = math.sqrt(n * p * (1 - p))
    for x in range(0, n + 1, max(1, n // 7)):
        # no continuity correction: the normal cdf at x itself
        assert pv.nor_bi_ap(n, p, x) == pytest.approx(stats.norm.cdf(x, n * p, sd), rel=1e-12)
    assert pv.nor_bi_ap(n, p, n * p) == 0.5


@pytest.mark.parametrize("lambd", [0.5, 1, 2, 3.75])
def test_exponential(pv, lambd):
    dist = stats.expon(scale=1 / lambd)
    for x in GRID:
        if x < 0:
            assert pv.exp_pdf(lambd, x) == 0 and type(pv.exp_pdf(lambd, x)) is int
            assert pv.exp_cdf(lambd, x) == 0 and type(pv.exp_cdf(lambd, x)) is int
        else:
            assert pv.exp_pdf(lambd, x) == pytest.approx(dist.pdf(x), rel=1e-14)
            assert pv.exp_cdf(lambd, x) == pytest.approx(dist.cdf(x), rel=1e-14, abs=1e-16)
    assert pv.exp_mean(lambd) == pytest.approx(dist.mean(), rel=1e-15)
    assert pv.exp_variance(lambd) == pytest.approx(dist.var(), rel=1e-15)


@pytest.mark.parametrize("call, expected", [
    (("exp_pdf", 2, -0.5), 0),        # int 0 below the support
    (("exp_pdf", 2, 0), 2.0),
    (("exp_cdf", 2, 0), 0.0),
    (("exp_mean", 2), 0.5),
    (("exp_variance", 2), 0.25),
    (("uni_cdf", 1, 1, 2), 0.0),      # at a: the quotient, a float
    (("uni_cdf", 2, 1, 2), 1),        # at b: int 1
    (("uni_cdf", 0, 1, 2), 0),        # below a: int 0
    (("uni_cdf", 3, 2, 2), 1),        # a == b never divides
    (("uni_mean", 1, 2), 1.5),
    (("uni_mean", 2, 4), 3.0),        # a float, not the int 3
    (("uni_variance", 0, 6), 3.0),
    (("sta_nor_cdf", 0), 0.5),
    (("sta_nor_cdf_ab", 1.5, 1.5), 0.0),                   # an empty interval holds nothing
    (("uni_mean", 3, 3), 3.0),                             # a = b: one point
    (("uni_variance", 3, 3), 0.0),
    (("uni_mean", 2, 1), 1.5),                             # the ends either way round
    (("uni_variance", 6, 0), 3.0),
])
def test_boundary_values_and_types(pv, call, expected):
    name, *args = call
    result = getattr(pv, name)(*args)
    assert result == expected and type(result) is type(expected)


def test_order_of_operations_fixes_the_last_bits(pv):
    # the formulas written out with the operations in the module's order
    def nor_pdf(x, m, s):
        k = 1 / (math.sqrt(2 * math.pi) * s)
        return float(k * math.exp(-((x - m) ** 2) / (2 * s ** 2)))

    def nor_bi_ap(n, p, x):
        return float((1 + math.erf((x - n * p) / math.sqrt(n * p * (1 - p)) / math.sqrt(2))) / 2)

    for x in GRID:
        for m, s in [(0.1, 0.7), (-2.3, 1.9)]:
            assert pv.nor_pdf(x, m, s).hex() == nor_pdf(x, m, s).hex()
        assert pv.sta_nor_pdf(x).hex() == float(
            1 / math.sqrt(2 * math.pi) * math.exp(-0.5 * x ** 2)).hex()
        assert pv.nor_bi_ap(13, 0.37, x + 5).hex() == nor_bi_ap(13, 0.37, x + 5).hex()
        assert pv.exp_pdf(1.3, abs(x)).hex() == (1.3 * math.exp(-1.3 * abs(x))).hex()


def test_probability_between_two_limits(pv):
    # stats.norm.cdf(1) - stats.norm.cdf(-1)
    assert pv.sta_nor_cdf_ab(-1, 1) == pytest.approx(0.6826894921370859, rel=1e-15)


@pytest.mark.parametrize("call, error", [
    (("nor_bi_ap", 10, 0, 3), ZeroDivisionError),     # n * p * (1 - p) == 0
    (("nor_bi_ap", 0, 0.5, 3), ZeroDivisionError),
    (("exp_mean", 0), ZeroDivisionError),
    (("exp_variance", 0), ZeroDivisionError),
    (("sta_nor_cdf", "1"), TypeError),
    (("sta_nor_pdf", 1j), TypeError),
    (("exp_pdf", 2, X), TypeError),                   # a sympy symbol in a numeric formula
    (("uni_cdf", 1, "a", 2), TypeError),
])
def test_errors(pv, call, error):
    name, *args = call
    with pytest.raises(error):
        getattr(pv, name)(*args)


# A negative rate or a probability outside [0, 1] is refused.
@pytest.mark.parametrize("call, message", [
    (("exp_cdf", -0.5, 2), "lambd = -0.5: the rate of an exponential distribution is 0 or more"),
    (("exp_cdf", -0.5, -1), "lambd = -0.5: "),      # refused below the support too
    (("exp_pdf", -2, 1), "lambd = -2: "),
    (("exp_pdf", math.nan, 1), "lambd = nan: "),
    (("exp_mean", -2), "lambd = -2: "),
    (("exp_variance", -0.25), "lambd = -0.25: "),
    (("nor_bi_ap", 10, 1.5, 3), "p = 1.5 is not a probability: a probability lies between 0 and 1"),
    (("nor_bi_ap", 10, -0.2, 3), "p = -0.2 is not a probability"),
    # a negative s gave a negative density
    (("nor_pdf", 115, 100, -15), r"^nor_pdf\(\): s = -15 is not a standard deviation: "),
    (("nor_pdf", 1, 0, math.nan), r"s = nan is not a standard deviation"),
    # reversed limits gave a negative probability (-0.8186 for (2, -1)); a
    # reversed uniform interval gave a probability of 0 for every x
    (("sta_nor_cdf_ab", 2, -1), r"^a = 2 and b = -1 are not an interval: a is its lower end "),
    (("sta_nor_cdf_ab", math.nan, 1), r"^a = nan and b = 1 are not an interval"),
    (("uni_cdf", 7, 20, 0), r"^a = 20 and b = 0 are not an interval"),
    (("uni_cdf", -5, 20, 0), r"^a = 20 and b = 0 "),      # refused below the support too
    (("uni_mean", math.nan, 2), r"^a = nan and b = 2 are not the ends of an interval: "),
    (("uni_variance", 6, math.nan), r"^a = 6 and b = nan are not the ends of an interval"),
])
def test_parameters_outside_their_range_are_refused(pv, call, message):
    name, *args = call
    with pytest.raises(ValueError, match=message):
        getattr(pv, name)(*args)


def test_valid_parameters_keep_their_values(pv):
    # oracle: the formulas written out in Python, bit for bit
    import random
    rng = random.Random(7)
    for _ in range(300):
        lambd, x = rng.choice([0, 0.0, rng.uniform(0, 20)]), rng.uniform(-1, 5)
        assert pv.exp_pdf(lambd, x) == (0 if x < 0 else lambd * math.exp(-lambd * x))
        assert pv.exp_cdf(lambd, x) == (0 if x < 0 else 1 - math.exp(-lambd * x))
        if lambd:
            assert pv.exp_mean(lambd) == 1 / lambd and pv.exp_variance(lambd) == 1 / lambd ** 2
        n, p = rng.randint(1, 200), rng.uniform(1e-9, 1 - 1e-9)
        k = rng.randint(0, n)
        expected = (1 + math.erf((k - n * p) / math.sqrt(n * p * (1 - p)) / math.sqrt(2))) / 2
        assert pv.nor_bi_ap(n, p, k) == expected


def test_operands_are_formed_in_the_formulas_order(pv):
    # x - m fails before s ** 2 could overflow
    with pytest.raises(TypeError, match=r"for -: 'object' and 'int'"):
        pv.nor_pdf(object(), 0, 1e200)


def test_a_missing_global_is_a_name_error(pv, monkeypatch):
    # rebound globals: tests/test_lookup.py
    monkeypatch.delattr(pv, "math")
    with pytest.raises(NameError, match=r"^name 'math' is not defined$"):
        pv.nor_pdf(0, 0, 1)

