"""Least squares on ill-conditioned designs: reference data, designs of years,
nearly collinear predictors, offsets and extreme scales, against oracles in
high precision; ordinary designs keep the explicit inverse's very bits; a
response whose spread is rounding has no R², F or t."""
import math
import re
import warnings

import matplotlib.pyplot as plt
import mpmath
import numpy as np
import pandas as pd
import pytest
import statsmodels.api as sm
from statsmodels.stats.outliers_influence import variance_inflation_factor

import nist

mpmath.mp.dps = 50


def oracle(x_list, y):
    """The least-squares coefficients (intercept first) and the residual sum
    of squares, by mpmath's Householder QR at 50 digits on the exact values."""
    n = len(y)
    A = mpmath.matrix([[1] + [mpmath.mpf(x[i]) for x in x_list] for i in range(n)])
    b = mpmath.matrix([mpmath.mpf(v) for v in y])
    beta, _ = mpmath.qr_solve(A, b)
    r = A * beta - b
    return [beta[j] for j in range(len(x_list) + 1)], sum(v * v for v in r)


def rss(x_list, y, beta):
    """The residual sum of squares of the given coefficients, in exact arithmetic."""
    total = mpmath.mpf(0)
    for i, v in enumerate(y):
        fitted = mpmath.mpf(float(beta[0])) + sum(
            mpmath.mpf(float(beta[j + 1])) * mpmath.mpf(x[i]) for j, x in enumerate(x_list))
        total += (mpmath.mpf(v) - fitted) ** 2
    return total


def r_squared(y, sse):
    mean = sum(mpmath.mpf(v) for v in y) / len(y)
    sst = sum((mpmath.mpf(v) - mean) ** 2 for v in y)
    return 1 - sse / sst


def powers(x, degree):
    return [[v ** p for v in x] for p in range(1, degree + 1)]


def statistic(out):
    return float(re.search(r"검정통계량 ?: ?(\S+)", out).group(1))


# --- NIST StRD linear regression --------------------------------------------------------

# Digits that a backward-stable solve reaches in double precision, per file:
# (design of the file, coefficient digits, R² digits)
NIST = {
    "Filip": (lambda ds: powers(ds.column(1), 10), 7.0, 7.0),
    "Wampler1": (lambda ds: powers(ds.column(1), 5), 7.0, 7.0),
    "Wampler2": (lambda ds: powers(ds.column(1), 5), 7.0, 7.0),
    "Wampler3": (lambda ds: powers(ds.column(1), 5), 7.0, 7.0),
    "Wampler4": (lambda ds: powers(ds.column(1), 5), 7.0, 7.0),
    "Wampler5": (lambda ds: powers(ds.column(1), 5), 5.5, 5.5),
    "Longley": (lambda ds: [ds.column(j) for j in range(1, 7)], 10.0, 10.0),
    "Pontius": (lambda ds: powers(ds.column(1), 2), 10.0, 10.0),
}


@pytest.fixture(scope="module", params=sorted(NIST))
def reference(request):
    ds = nist.read(nist.ROOT / "linregress" / f"{request.param}.dat")
    design, digits, r2_digits = NIST[request.param]
    return ds, design(ds), ds.column(0), digits, r2_digits


def test_nist_coefficients_and_r_squared(pv, capsys, reference):
    ds, x_list, y, digits, r2_digits = reference
    beta = pv.est_mul_Reg_equation(x_list, y)
    for j, b in enumerate(beta):
        certified = nist.certified_values(ds)[f"B{j}"][0]
        assert nist.lre(b, certified) >= digits, (ds.name, j, b, certified)
    r2 = pv.iCodeR2(x_list, y)
    capsys.readouterr()
    assert 0 <= r2 <= 1
    assert nist.lre(r2, nist.certified(ds, "R-Squared")[0]) >= r2_digits


@pytest.mark.parametrize("j", [0, 1, 5, 10])
def test_nist_filip_t_statistics(pv, capsys, j):
    ds = nist.read(nist.ROOT / "linregress" / "Filip.dat")
    estimate, sd = nist.certified_values(ds)[f"B{j}"]
    capsys.readouterr()
    verdict = pv.Beta_j_T_Tsp(0.05, j, powers(ds.column(1), 10), ds.column(0))
    out = capsys.readouterr().out
    assert statistic(out) == pytest.approx(estimate / sd, rel=1e-5)  # printed with %g
    assert verdict in ("[결과] : 귀무가설을 기각한다.", "[결과] : 귀무가설을 기각하지 못한다.")


# --- designs of years ----------------------------------------------------------------------

Y = [3.1, 3.9, 5.2, 6.8, 8.1, 10.2, 12.9, 15.1, 18.2, 21.9]


def equation_line(beta, printed):
    """The equation of beta, each coefficient to as many decimals as the
    printed line gives it (at least three: more where three would not
    reproduce the fit)."""
    terms = printed.split("Y = ", 1)[1].strip().split(" + ")
    decimals = [len(t.split("*X^")[0].split(".")[1]) for t in terms]
    assert min(decimals) >= 3
    return "다항회귀 추정식: Y = " + " + ".join(
        "%.*f*X^%d" % (d, float(b), p) for p, (b, d) in enumerate(zip(beta, decimals)))


@pytest.mark.parametrize("start, degree", [
    (2015, 2), (2015, 3),     # 2: 638558.976 against 638511.495; 3: RSS 1088.85 for 0.241879
    (1967, 3), (1980, 3),     # were refused as singular
])
def test_polynomials_of_years(pv, capsys, figures, start, degree):
    years = list(range(start, start + 10))
    expected, expected_rss = oracle(powers(years, degree), Y)
    capsys.readouterr()
    beta = pv.nonlinear_Reg_equation(years, Y, degree)
    out = capsys.readouterr().out
    # every printed digit: the intercept of a cubic (4.5e7, three decimals)
    # needs 11, which powers of years less their middle keep
    assert out == equation_line(expected, out) + "\n"
    np.testing.assert_allclose(beta, [float(b) for b in expected], rtol=1e-12)
    got_rss = rss(powers(years, degree), Y, beta)
    assert float(got_rss) == pytest.approx(float(expected_rss), rel=1e-6)
    # the drawn curve is the oracle's polynomial
    pv.nonlinear_Reg_model(years, Y, degree)
    capsys.readouterr()
    line = plt.figure(figures[-1][-1]).axes[0].lines[0]
    want = [float(sum(b * mpmath.mpf(float(t)) ** p for p, b in enumerate(expected)))
            for t in line.get_xdata()]
    np.testing.assert_allclose(line.get_ydata(), want, rtol=1e-7)


def test_degree_five_in_years_fits(pv, capsys):
    # raw x^5 of years pass 2^53 and are dependent to within rounding as
    # doubles; the exact powers of years less their middle fit them
    years = list(range(2015, 2025))
    expected, _ = oracle(powers(years, 5), Y)
    beta = pv.nonlinear_Reg_equation(years, Y, 5)
    capsys.readouterr()
    np.testing.assert_allclose(beta, [float(b) for b in expected], rtol=1e-9)


def test_r_squared_of_a_cubic_in_years(pv, capsys):
    years = list(range(2015, 2025))
    x_list = powers(years, 3)
    _, expected_rss = oracle(x_list, Y)
    capsys.readouterr()
    r2 = pv.iCodeR2(x_list, Y)  # was 4.0
    assert r2 == pytest.approx(float(r_squared(Y, expected_rss)), rel=1e-8)
    assert capsys.readouterr().out.startswith("R^2이 1에 가까우므로")


def test_raw_powers_of_years_at_degree_four(pv, capsys):
    # the scaled condition is near 1e13: about 4 digits of the residual sum of
    # squares survive in raw-power coefficients; R² keeps about 6 (the
    # oracle's own coefficients, rounded to doubles, give it to 9.2e-7 through
    # the same sums of raw powers)
    years = list(range(2015, 2025))
    x_list = powers(years, 4)
    expected, expected_rss = oracle(x_list, Y)
    beta = pv.nonlinear_Reg_equation(years, Y, 4)
    # the coefficients themselves are right to the last few bits (fitted in
    # powers of years less their middle); their residual sum of squares
    # through raw powers keeps about 4 digits
    np.testing.assert_allclose(beta, [float(b) for b in expected], rtol=1e-12)
    assert float(rss(x_list, Y, beta)) == pytest.approx(float(expected_rss), rel=1e-4)
    r2 = pv.iCodeR2(x_list, Y)
    capsys.readouterr()
    assert r2 == pytest.approx(float(r_squared(Y, expected_rss)), rel=2e-6)


def test_degree_ten_on_twenty_points(pv, capsys):
    x = list(range(1, 21))
    y = [math.sin(v / 3) + v / 10 for v in x]
    _, expected_rss = oracle(powers(x, 10), y)
    beta = pv.nonlinear_Reg_equation(x, y, 10)  # left 12.46 for a minimum of 0.002
    capsys.readouterr()
    assert float(rss(powers(x, 10), y, beta)) == pytest.approx(float(expected_rss), rel=1e-3)


# --- nearly collinear predictors --------------------------------------------------------------

A = [.1, .2, .3, .4, .5, .6, .7, .8]
C = [2, 1, 4, 3, 6, 5, 8, 7]
YC = [1, 3, 2, 5, 4, 6, 8, 7]
E = [1, -1, 0, 1, 0, -1, 1, 0]


def near(noise):
    return [2 * u + .1 + noise * e for u, e in zip(A, E)]


def test_nearly_collinear_r_squared_and_t(pv, capsys):
    x_list = [A, near(1e-8), C]
    expected, expected_rss = oracle(x_list, YC)
    capsys.readouterr()
    r2 = pv.iCodeR2(x_list, YC)  # was 186.1; statsmodels 0.9004
    assert r2 == pytest.approx(float(r_squared(YC, expected_rss)), rel=1e-7)
    assert r2 == pytest.approx(sm.OLS(YC, sm.add_constant(np.column_stack(x_list))).fit().rsquared,
                               rel=1e-6)
    capsys.readouterr()
    pv.Beta_j_T_Tsp(0.05, 1, x_list, YC)  # raised "math domain error"
    out = capsys.readouterr().out
    # t = b1 / sqrt(MSE [(X^T X)^-1]_11), the diagonal by mpmath
    X = mpmath.matrix([[1, A[i], x_list[1][i], C[i]] for i in range(8)])
    d11 = ((X.T * X) ** -1)[1, 1]
    t = expected[1] / mpmath.sqrt(expected_rss / (8 - 3 - 1) * d11)
    assert out.splitlines()[0] == "1.검정통계량 : %g" % float(t)


def test_nearly_collinear_vif(pv, capsys):
    df = pd.DataFrame({"a": A, "b": near(1e-9), "c": C})
    factors = pv.calculate_vif(df)  # was -9.2e13, 1.0e14 and -4.832
    out = capsys.readouterr().out.splitlines()
    exog = sm.add_constant(df).to_numpy()
    with warnings.catch_warnings():
        # statsmodels divides by 1 - R² = 0 for a and b
        warnings.simplefilter("ignore", RuntimeWarning)
        # newer statsmodels also warns that this design is poorly conditioned,
        # which is the point of the case
        warnings.filterwarnings("ignore", "The design matrix is poorly conditioned", UserWarning)
        theirs = [variance_inflation_factor(exog, i) for i in (1, 2, 3)]
    # statsmodels 0.14 gives inf for a and b; 0.15 standardizes the columns
    # first and gives about 1e15, the same collinearity left at rounding level
    assert all(v > 1e14 for v in theirs[:2])
    # each column on the other two by mpmath: noise of 1e-9 on values near 1
    # is far above rounding (2e-16), so a and b have their (huge) finite
    # factors, about 4.5e17
    for i, (column, others) in enumerate([(A, [near(1e-9), C]), (near(1e-9), [A, C]),
                                          (C, [A, near(1e-9)])]):
        _, sse = oracle(others, column)
        expected = float(1 / (1 - r_squared(column, sse)))
        assert factors[i] == pytest.approx(expected, rel=1e-5)
    assert factors[2] == pytest.approx(theirs[2], rel=1e-6)
    assert out[4] == "Variable 2: VIF = %.3f" % expected
    # noise of 1e-14 (a few dozen units in the last place) is rounding: a and b
    # reproduce each other (noise 1e-12 raised "Singular matrix" once)
    factors = pv.calculate_vif(pd.DataFrame({"a": A, "b": near(1e-14), "c": C}))
    capsys.readouterr()
    assert factors[:2] == [math.inf, math.inf] and 1 <= factors[2] < math.inf


def relation(kind, rng):
    """Columns with a relation at rounding level, built as a user would."""
    if kind == "integer":  # c = a + b exactly
        a, b = rng.integers(0, 30, 8), rng.integers(0, 30, 8)
        return {"a": a, "b": b, "c": a + b}
    a = np.round(rng.uniform(0, 10, 8), 2)
    if kind == "float line":  # in floats, b is a line of a to within rounding
        return {"a": a, "b": 3.5 * a - 1.25}
    b = np.round(rng.uniform(0, 10, 8), 2)
    return {"a": a, "b": b, "c": 1.25 + 1.25 * a + 0.25 * b}


@pytest.mark.parametrize("kind", ["integer", "float line", "float plane"])
def test_relations_at_rounding_level_are_dependent(pv, capsys, kind):
    # statsmodels gives inf for such columns; the explicit inverse's R² landed
    # on 1 or a few units below it, by the BLAS kernel's rounding
    rng = np.random.default_rng(7)
    for _ in range(40):
        columns = relation(kind, rng)
        factors = pv.calculate_vif(pd.DataFrame(columns))
        assert factors == [math.inf] * len(columns)
        # the same decision refuses the design that holds them
        with pytest.raises(np.linalg.LinAlgError, match="^Singular matrix$"):
            pv.est_mul_Reg_equation([list(v) for v in columns.values()], list(rng.normal(size=8)))
    capsys.readouterr()


@pytest.mark.parametrize("kind", ["integer", "float line", "float plane"])
@pytest.mark.parametrize("noise", [1e-4, 1e-2])
def test_real_near_dependence_has_its_exact_factor(pv, capsys, kind, noise):
    rng = np.random.default_rng(11)
    columns = relation(kind, rng)
    last = list(columns)[-1]
    values = np.asarray(columns[last], dtype=float)
    columns[last] = values + noise * np.std(values) * rng.standard_normal(8)
    factors = pv.calculate_vif(pd.DataFrame(columns))
    capsys.readouterr()
    lists = [[float(v) for v in c] for c in columns.values()]
    for i, column in enumerate(lists):
        # 1 / (1 - R²) of the column on the others, by mpmath at 50 digits
        _, sse = oracle(lists[:i] + lists[i + 1:], column)
        expected = 1 / (1 - r_squared(column, sse))
        assert 1 < expected < 1e9
        assert factors[i] == pytest.approx(float(expected), rel=1e-5)
    # such a design fits
    pv.est_mul_Reg_equation(lists, list(rng.normal(size=8)))


ENROL = [12.1, 13.0, 14.2, 15.1, 16.3, 16.9, 17.6, 18.0, 18.1, 18.4, 17.2, 16.8, 17.0, 17.9, 18.6]


@pytest.mark.parametrize("start, n, degree", [
    (2010, 15, 4),   # R² 0.9848166 for 0.9848138; SSR + SSE was SST + 1.2e-4
    (1950, 12, 4), (2021, 20, 4), (1950, 20, 4), (1987, 16, 3), (2029, 12, 2),
])
def test_raw_powers_of_years_through_the_multiple_regression(pv, capsys, start, n, degree):
    years = list(range(start, start + n))
    y = ENROL if n == 15 else [round(12 + 4 * math.sin(i / 3) + 0.2 * i, 1) for i in range(n)]
    x_list = powers(years, degree)
    # exact least squares: mpmath at 50 digits on the exact integer powers
    beta, sse = oracle(x_list, y)
    mean = sum(mpmath.mpf(v) for v in y) / n
    sst = sum((mpmath.mpf(v) - mean) ** 2 for v in y)
    ssr = sst - sse
    F = (ssr / degree) / (sse / (n - degree - 1))
    X = mpmath.matrix([[1] + [mpmath.mpf(x[i]) for x in x_list] for i in range(n)])
    dkk = ((X.T * X) ** -1)[degree, degree]
    t = beta[degree] / mpmath.sqrt(sse / (n - degree - 1) * dkk)

    r2 = pv.iCodeR2(x_list, y)
    assert abs(r2 - float(ssr / sst)) <= 3e-7
    got_ssr, got_sse, got_sst = pv.Y_i_SSR(x_list, y), pv.Y_i_SSE(x_list, y), pv.Y_i_SST(y)
    assert got_ssr == pytest.approx(float(ssr), rel=2e-6)
    assert got_sse == pytest.approx(float(sse), rel=2e-6)
    assert got_ssr + got_sse == pytest.approx(got_sst, rel=1e-12)
    assert pv.multiple_linear_F(x_list, y) == pytest.approx(float(F), rel=2e-6)
    table = pv.multiple_linear_AOVtbl(x_list, y)
    assert table["제곱합(SS)"].tolist()[:2] == [got_ssr, got_sse]
    capsys.readouterr()
    pv.Beta_i_F_Rp(0.05, x_list, y)
    assert statistic(capsys.readouterr().out) == pytest.approx(float(F), rel=1e-5)  # %g
    pv.Beta_j_T_Tsp(0.05, degree, x_list, y)
    assert statistic(capsys.readouterr().out) == pytest.approx(float(t), rel=2e-4)


# --- offsets and extreme scales -----------------------------------------------------------------


@pytest.mark.parametrize("offset", [1e8, 1e9])
def test_offset_predictor(pv, capsys, offset):
    x_list = [[v + offset for v in range(1, 9)], [2, 1, 4, 3, 6, 5, 8, 9]]
    y = [3, 4, 7, 8, 12, 11, 15, 18]
    expected, expected_rss = oracle(x_list, y)
    r2 = pv.iCodeR2(x_list, y)  # gave 1.386 and 41.3 for 0.9905
    capsys.readouterr()
    assert r2 == pytest.approx(float(r_squared(y, expected_rss)), rel=1e-6)
    beta = pv.est_mul_Reg_equation(x_list, y)
    np.testing.assert_allclose(beta, [float(b) for b in expected], rtol=1e-6)


@pytest.mark.parametrize("scale", [1e300, 1e-300])
def test_extreme_scales(pv, capsys, scale):
    x_list = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
    y = [3, 4, 7, 8, 12, 11, 15, 18]
    scaled = [[v * scale for v in x] for x in x_list]
    expected, _ = oracle(x_list, y)
    beta = pv.est_mul_Reg_equation(scaled, y)  # NaN
    want = [float(expected[0])] + [float(b) / scale for b in expected[1:]]
    np.testing.assert_allclose(beta, want, rtol=1e-9)
    reports = {}
    for name, before in [("Beta_j_T_Tsp", (0.05, 1)), ("Beta_j_T_Tsp", (0.05, 0)),
                         ("Beta_i_F_Rp", (0.05,))]:
        capsys.readouterr()
        for design in (x_list, scaled):
            getattr(pv, name)(*before, design, y)
            reports.setdefault((name, before), []).append(capsys.readouterr().out)
    for plain, extreme in reports.values():
        assert "nan" not in extreme and "inf" not in extreme
        assert statistic(extreme) == pytest.approx(statistic(plain), rel=1e-5)
        assert extreme.splitlines()[-1] == plain.splitlines()[-1]


def test_r_squared_of_a_response_near_1e_minus_300(pv, capsys):
    # the squares of its deviations underflow: was ZeroDivisionError
    x_list = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
    y = [3, 4, 7, 8, 12, 11, 15, 18]
    _, sse = oracle(x_list, y)
    expected = float(r_squared(y, sse))
    r2 = pv.iCodeR2(x_list, [v * 1e-300 for v in y])
    assert r2 == pytest.approx(expected, rel=1e-12)
    assert capsys.readouterr().out.startswith("R^2이 1에 가까우므로")


@pytest.mark.parametrize("scale", [1e-160, 1e-300])
@pytest.mark.parametrize("name, before", [
    ("Beta_j_T_Tsp", (0.05, 1)), ("Beta_i_F_Rp", (0.05,)), ("multiple_linear_AOVtbl", ()),
])
def test_a_response_whose_squares_vanish_is_refused(pv, capsys, name, before, scale):
    # t and F came out infinite (a verdict on them) or off in their leading
    # digits: the squares of y's deviations are subnormal or 0
    x_list = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
    y = [v * scale for v in [3, 4, 7, 8, 12, 11, 15, 18]]
    with pytest.raises(ZeroDivisionError, match=r"^y holds values so close together .* rescale y"):
        getattr(pv, name)(*before, x_list, y)
    assert capsys.readouterr().out == ""


def test_a_small_response_whose_squares_keep_their_digits_computes(pv, capsys):
    x_list = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
    y = [3, 4, 7, 8, 12, 11, 15, 18]
    for before in ((0.05, 1), (0.05, 0)):
        outs = []
        for scale in (1, 1e-149):
            pv.Beta_j_T_Tsp(*before, x_list, [v * scale for v in y])
            outs.append(capsys.readouterr().out)
        assert statistic(outs[1]) == pytest.approx(statistic(outs[0]), rel=1e-9)


# --- ordinary designs keep the explicit inverse --------------------------------------------------


def explicit(x_list, y):
    X = np.array([[1] + [x[i] for x in x_list] for i in range(len(y))], dtype=float)
    Xt = X.T
    return np.dot(np.dot(np.linalg.inv(np.dot(Xt, X)), Xt), np.array(y, dtype=float))


@pytest.mark.parametrize("seed", range(20))
def test_well_conditioned_integer_designs_keep_their_bits(pv, seed):
    rng = np.random.default_rng(seed)
    n = int(rng.integers(6, 40))
    k = int(rng.integers(1, 5))
    x_list = [[int(v) for v in rng.integers(0, 30, n)] for _ in range(k)]
    y = [int(v) for v in rng.integers(-50, 50, n)]
    assert pv.est_mul_Reg_equation(x_list, y).tolist() == explicit(x_list, y).tolist()
    # the polynomial fit of the first predictor, degree 1 to 3
    x = x_list[0]
    if len(set(x)) > 3:
        for degree in (1, 2, 3):
            rows = np.array([[float(v) ** p for p in range(degree + 1)] for v in x])
            want = np.linalg.inv(rows.T @ rows) @ rows.T @ np.array(y)
            got = pv.nonlinear_Reg_equation(x, y, degree)
            assert got.tolist() == want.tolist()


@pytest.mark.parametrize("x_list, y", [
    ([[1, 2, 3, 4]], [1, 3, 2, 4]),
    ([[1, 2, 3, 4, 5], [2, 1, 4, 3, 6]], [3, 4, 8, 9, 13]),
    ([], [2, 4, 9]),
])
def test_worked_examples_keep_their_bits(pv, x_list, y):
    assert pv.est_mul_Reg_equation(x_list, y).tolist() == explicit(x_list, y).tolist()


def test_polynomial_examples_keep_their_bits(pv, capsys):
    for x, y, degree in [
        ([0, 1, 2, 3], [2, 0, -4, -10], 2), ([1, 2, 3], [2, 4, 9], 0),
        # the textbook answer agrees with the exact one to about 1e-11; a bound
        # on the coefficients' combined difference used to refuse it
        ([1.6000000000000014, 3.6999999999999993, 1.5, 4.600000000000001, 3.0999999999999996,
          3.5999999999999996], [42, 44, 38, 27, 55, 45], 3),
        (list(range(1, 11)), [15, 37, 34, 8, 23, 38, 30, 40, 37, 4], 4),
    ]:
        rows = np.array([[float(v) ** p for p in range(degree + 1)] for v in x])
        want = np.linalg.inv(rows.T @ rows) @ rows.T @ np.array(y)
        assert pv.nonlinear_Reg_equation(x, y, degree).tolist() == want.tolist()
    capsys.readouterr()


# --- a response whose spread is rounding ----------------------------------------------------------


@pytest.mark.parametrize("name, args", [
    ("iCodeR2", ([[1, 2, 3, 4, 5]], [0.1 + 0.2, .3, .3, .3, .3])),      # was 290.0
    ("CodeR2", ([1, 2, 3, 4, 5], [0.1 + 0.2, .3, .3, .3, .3])),         # was 2.0
    ("Beta_i_F_Rp", (0.05, [[1, 2, 3, 4, 5, 6], [0, 2, 4, 1, 3, 0]], [0.7] * 6)),  # F = 0.75
    ("Beta_i_F_Rcr", (0.05, [[1, 2, 3, 4, 5, 6], [0, 2, 4, 1, 3, 0]], [0.7] * 6)),
    ("Beta_j_T_Tsp", (0.05, 1, [[1, 2, 3, 4, 5, 6]], [0.7] * 6)),
    ("Beta_j_T_Tscr", (0.05, 2, [[1, 2, 3, 4, 5, 6], [0, 2, 4, 1, 3, 0]], [0.3] * 5 + [0.1 + 0.2])),
    ("multiple_linear_F", ([[1, 2, 3, 4, 5, 6]], [0.7] * 6)),
    ("multiple_linear_AOVtbl", ([[1, 2, 3, 4, 5, 6]], [0.1 + 0.2] + [.3] * 5)),
    ("simple_linear_F", ([1, 2, 3, 4, 5], [0.1 + 0.2, .3, .3, .3, .3])),
    ("Beta_F_Rp", (0.05, [1, 2, 3, 4, 5], [0.1 + 0.2, .3, .3, .3, .3])),
    ("Beta_T_Tsp", (0.05, [1, 2, 3, 4, 5], [0.1 + 0.2, .3, .3, .3, .3])),
    ("Beta_T_Tscr", (0.05, [1, 2, 3, 4, 5], [1e9 + 2 ** -23, 1e9, 1e9, 1e9, 1e9])),
    # a few hundred units in the last place: still rounding, with a margin
    ("iCodeR2", ([[1, 2, 3, 4, 5]], [0.3, 0.3 + 2 ** -45, 0.3, 0.3 - 2 ** -46, 0.3])),
    ("CodeR2", ([1, 2, 3, 4, 5], [0.3, 0.3 + 2 ** -45, 0.3, 0.3 - 2 ** -46, 0.3])),
])
def test_rounding_noise_response_has_no_statistic(pv, capsys, name, args):
    capsys.readouterr()
    # a response of equal values is named; rounding noise has no such name
    equal = len(set(args[-1])) == 1
    with pytest.raises(ZeroDivisionError,
                       match=r"\(\): y has no spread \(all" if equal else "^float division by zero$"):
        getattr(pv, name)(*args)
    assert capsys.readouterr().out == ""


def test_small_spread_beyond_rounding_is_a_response(pv, capsys):
    # 1e-9 apart at 0.3: far above rounding (about 1e-16), a fit like any other
    y = [0.3, 0.3 + 1e-9, 0.3 + 3e-9, 0.3 + 2e-9, 0.3 + 5e-9]
    x = [1, 2, 3, 4, 5]
    r2 = pv.CodeR2(x, y)
    capsys.readouterr()
    assert r2 == pytest.approx(sm.OLS(y, sm.add_constant(x)).fit().rsquared, rel=1e-6)


def test_r_squared_never_above_one(pv, capsys, monkeypatch):
    # rounding of a perfect fit: SSR one unit in the last place above SST
    monkeypatch.setattr(pv, "Y_i_SSR", lambda x_list, y: np.float64(5.000000000000001))
    monkeypatch.setattr(pv, "Y_i_SST", lambda y: 5.0)
    r2 = pv.iCodeR2([[1, 2, 3, 4]], [1, 3, 2, 4])
    assert r2 == 1 and capsys.readouterr().out.startswith("R^2이 1이므로")
