"""Data as numpy and pandas hand it out: integer and boolean arrays of any
width, numpy integer scalars, and Series with any index give the numbers of
the same values in a list."""
import io
import math
import sys
import tempfile

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

from reports import REJECT, RETAIN, fields, run

X = [12, 15, 11, 18, 14, 16, 13, 17, 19, 10]
Y = [14, 18, 13, 21, 15, 19, 17, 20, 24, 12]
Z = [3, 7, 2, 9, 5, 4, 8, 6, 1, 0]


class D:
    """A data argument in a case: the list `values`, given in the form under test."""

    def __init__(self, values):
        self.values = values


x, y, z = D(X), D(Y), D(Z)

# One or more members of each family, with data small enough for every width.
CASES = [
    ("Mean", x), ("Var", x), ("Std", x), ("MVar", x), ("MStd", x),
    ("Median", x), ("Q1", x), ("Q3", x), ("P_per", x, 30),
    ("skewness", x), ("kurtosis", x),
    ("Cal_covariance", x, y), ("Cal_sample_covariance", x, y),
    ("con_interval_t", x, 0.05), ("con_interval_z", 2.0, x, 0.05),
    ("Z1_Ts", 0.05, x, 14, 2.5), ("Z2_Ts", 0.05, x, y, 2.5, 3.5),
    ("T1_Ts", 0.05, x, 13), ("T1_Upp", 0.05, x, 13),
    ("T2_Ts", 0.05, x, y), ("T2_Tsp", 0.05, x, y), ("T2_TsEqv", 0.05, x, y),
    ("Paired_Ts", 0.05, x, y), ("Paired_Lp", 0.05, x, y),
    ("ChiVar_Ts", 0.05, x, 5), ("FVar2_Ts", 0.05, x, z), ("FVar2_Rp", 0.05, x, z),
    ("Ow_AOV", 0.05, x, y, z), ("AOVtbl", x, y, z), ("Tukey", 0.05, x, y, z),
    ("est_sl_Reg_equation", x, y), ("simple_linear_AOVtbl", x, y),
    ("Beta_T_Tsp", 0.05, x, y), ("CodeR2", x, y), ("residuals", x, y),
    ("E_con_interval", 0.05, x, y, 14), ("E_pre_interval", 0.05, x, y, 14),
    ("est_mul_Reg_equation", [x, z], y), ("multiple_linear_AOVtbl", [x, z], y),
    ("Beta_j_T_Tscr", 0.05, 1, [x, z], y), ("Beta_i_F_Rp", 0.05, [x, z], y),
    ("cal_residuals", [x, z], y),
    ("PearsonCor", x, y, z), ("Corcoeff_Test", x, y, z),
]

ARRAY_TYPES = [np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32, np.int64, np.uint64,
               np.float16, np.float32, np.float64]


def shuffled(values):
    return pd.Series(values, index=np.random.default_rng(5).permutation(len(values)))


SERIES_FORMS = {
    "default index": pd.Series,
    "shuffled index": shuffled,
    "filtered index": lambda v: pd.Series(v, index=range(10, 10 + 2 * len(v), 2)),
    "string index": lambda v: pd.Series(v, index=[chr(ord("a") + i) for i in range(len(v))]),
}
FORMS = {np.dtype(t).name + " array": (lambda v, t=t: np.array(v, dtype=t)) for t in ARRAY_TYPES}
FORMS.update({"Series, " + k: f for k, f in SERIES_FORMS.items()})
# Lists of numpy scalars are read as their arrays, tuples as lists, pandas'
# nullable numbers without a missing value as their numpy values, and Series
# that share a name by position.
FORMS.update({"list of " + np.dtype(t).name + " scalars": (lambda v, t=t: list(np.array(v, t)))
              for t in ARRAY_TYPES})
FORMS.update({
    "tuple": tuple,
    "Series, Int8": lambda v: pd.Series(v, dtype="Int8"),
    "Series, UInt16": lambda v: pd.Series(v, dtype="UInt16"),
    "Series, Float32": lambda v: pd.Series(v, dtype="Float32"),
    "Series, shared name": lambda v: pd.Series(v, name="value"),
})


class Subclass(np.ndarray):
    """A user's subclass of ndarray, with nothing of its own."""


def memmap(values):
    """The values in an array of their own dtype mapped from an anonymous file."""
    with tempfile.TemporaryFile() as file:  # the mapping outlives the file object
        mapped = np.memmap(file, np.asarray(values).dtype, "w+", shape=(len(values),))
    mapped[:] = values
    return mapped


# The views of a dict's values and keys keep the dict's order: read as the
# list of the values in that order (the samples of the cases hold distinct
# values, so that they can be a dict's keys).
FORMS.update({
    "dict values view": lambda v: dict(enumerate(v)).values(),
    "dict keys view": lambda v: dict.fromkeys(v).keys(),
})

# Subclasses of ndarray are read as the arrays they hold.
FORMS.update({
    "memmap": memmap,
    "masked array, no mask": lambda v: np.ma.masked_array(v, dtype=np.float64),
    "masked array, nothing masked": lambda v: np.ma.masked_array(v, mask=[False] * len(v)),
    "ndarray subclass": lambda v: np.array(v).view(Subclass),
})


def given(arg, form):
    if isinstance(arg, D):
        return form(arg.values)
    if isinstance(arg, list):
        return [given(a, form) for a in arg]
    return arg


def call(capsys, pv, stdin, case, form):
    name, *args = case
    if name in ("PearsonCor", "Corcoeff_Test"):
        stdin("a,b,c\n")
    return run(capsys, pv, name, *[given(a, form) for a in args])


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("case", CASES, ids=lambda c: c[0])
def test_every_form_reads_as_the_list(pv, capsys, stdin, figures, case, form):
    # The oracle: the same call with the values as Python lists. The same
    # printed text, and results of the same types and bits.
    text, value = call(capsys, pv, stdin, case, lambda v: list(v))
    out, result = call(capsys, pv, stdin, case, FORMS[form])
    assert out == text
    assert strict(result) == strict(value), (result, value)


# The cases whose results do not depend on the order of the values within a
# sample: descriptive statistics, one-sample and two independent samples,
# variances, the groups of the one-way designs.
TAKE_SETS = {"Mean", "Var", "Std", "MVar", "MStd", "Median", "Q1", "Q3", "P_per", "skewness",
             "kurtosis", "con_interval_t", "con_interval_z", "Z1_Ts", "Z2_Ts", "T1_Ts",
             "T1_Upp", "T2_Ts", "T2_Tsp", "T2_TsEqv", "ChiVar_Ts", "FVar2_Ts", "FVar2_Rp",
             "Ow_AOV", "AOVtbl", "Tukey"}


@pytest.mark.parametrize("kind", [set, frozenset])
@pytest.mark.parametrize("case", CASES, ids=lambda c: c[0])
def test_sets_are_samples_where_the_order_does_not_matter(pv, capsys, stdin, figures, case,
                                                          kind):
    if case[0] in TAKE_SETS:
        # read in the order the set iterates, as sum() adds it
        text, value = call(capsys, pv, stdin, case, lambda v: list(kind(v)))
        out, result = call(capsys, pv, stdin, case, kind)
        assert out == text
        assert strict(result) == strict(value), (result, value)
    else:
        # paired, fitted or correlated by position: no order to pair by
        with pytest.raises(TypeError, match=rf"is a {kind.__name__}, which has no order, and "
                                            "here the values are paired by position"):
            call(capsys, pv, stdin, case, kind)
        assert capsys.readouterr().out == ""


BOOLS = [True, False, True, True, False, True]


@pytest.mark.parametrize("name", ["Mean", "Var", "Median", "Q1", "P_per"])
def test_boolean_array_adds_as_ones(pv, capsys, name):
    args = (50,) if name == "P_per" else ()
    expected = run(capsys, pv, name, BOOLS, *args)
    assert run(capsys, pv, name, np.array(BOOLS), *args) == expected
    assert run(capsys, pv, name, pd.Series(BOOLS), *args) == expected


# Values each narrow type holds but whose sums and squares it does not.
@pytest.mark.parametrize("values, dtype, mean", [
    ([200, 200], np.uint8, 200.0),
    ([10**9] * 3, np.int32, 1e9),
    ([1959 + i // 4 for i in range(203)], np.int16, 1983.8768472906404),  # sum(...) / 203
    ([True, False, True, True], np.bool_, 0.75),
    ([2**63 + 10, 2**63 + 20], np.uint64, 9223372036854775823.0),  # (2*2**63 + 30) / 2
])
def test_narrow_integers_never_wrap(pv, values, dtype, mean):
    assert pv.Mean(np.array(values, dtype=dtype)) == mean
    assert pv.Median(np.array(values, dtype=dtype)) == pv.Median(list(values))
    # the list of the array's numpy scalars, as the array
    assert pv.Mean(list(np.array(values, dtype=dtype))) == mean
    assert pv.Var(list(np.array(values, dtype=dtype))) == pv.Var(list(values))


def test_var_of_int32_array(pv):
    data = [40000, 40002, 40004, 40006]
    # statistics.variance of the Python ints: 6.666666666666667
    assert pv.Var(np.array(data, np.int32)) == pytest.approx(20 / 3, rel=1e-12)


@pytest.mark.parametrize("dtype", [np.uint8, np.int16, np.int32, np.uint32])
@pytest.mark.parametrize("name", ["P2_Ts", "P2_Upcr", "P1_Ts"])
def test_numpy_integer_scalars_as_counts(pv, capsys, name, dtype):
    # P2_*(a, nx, x, ny, y) and P1_*(a, n, x, p0): the numpy scalars read as the ints.
    counts = [200, 20, 100, 18] if name.startswith("P2") else [200, 120]
    tail = [] if name.startswith("P2") else [0.5]
    expected = run(capsys, pv, name, 0.05, *counts, *tail)
    assert run(capsys, pv, name, 0.05, *np.array(counts, dtype=dtype), *tail) == expected


@pytest.mark.parametrize("dtype", [np.float16, np.float32])
def test_numpy_float_scalars_as_parameters(pv, capsys, dtype):
    # A narrow float parameter is the Python float of its value, as its
    # array's values are: the statistic scipy gives for that float.
    x = [29.1, 30.2, 28.7, 29.9, 28.4, 29.0, 27.8]
    m = dtype(29.13)
    out, verdict = run(capsys, pv, "T1_Tsp", 0.05, x, m)
    assert (out, verdict) == run(capsys, pv, "T1_Tsp", 0.05, x, float(m))
    assert statistic(out) == pytest.approx(st.ttest_1samp(x, float(m)).statistic, abs=1e-6)
    low, high = pv.con_interval_z(dtype(1.5), x, 0.05)
    assert (type(low), type(high)) == (float, float)
    assert (low, high) == pv.con_interval_z(float(dtype(1.5)), x, 0.05)


def test_p2_ts_on_uint8_counts(pv, capsys):
    out, _ = run(capsys, pv, "P2_Ts", 0.05, *np.uint8([200, 20, 100, 18]))
    # Pooled z by hand: p = 38/300; (0.1 - 0.18) / sqrt(p(1-p)(1/200 + 1/100)) = -1.963917
    assert statistic(out) == pytest.approx(-1.96392, abs=1e-5)


# y values past 2^53 whose spread is at the rounding level of their size:
# no variation, in every form of the same values.
FLAT = [2**60 + k * 1000 for k in (0, 3, 1, 7)]


@pytest.mark.parametrize("form", [list, tuple, np.array, pd.Series, memmap])
@pytest.mark.parametrize("name, level", [("simple_linear_F", ()), ("CodeR2", ()),
                                         ("simple_linear_AOVtbl", ()), ("Beta_T_Tsp", (0.05,)),
                                         ("Beta_F_Rcr", (0.05,))])
def test_no_variation_is_decided_alike_for_every_form(pv, capsys, name, level, form):
    with pytest.raises(ZeroDivisionError):
        getattr(pv, name)(*level, [1.0, 2.0, 3.0, 5.0], form(FLAT))
    assert capsys.readouterr().out == ""


def test_relabelled_series_pair_by_position(pv, capsys):
    s = pd.Series([1, 2, 3, 4, 5], index=[4, 3, 2, 1, 0])
    b0, b1 = pv.est_sl_Reg_equation(s, [2, 4, 5, 4, 5])
    # np.polyfit([1, 2, 3, 4, 5], [2, 4, 5, 4, 5], 1) -> [0.6, 2.2]
    assert (b0, b1) == pytest.approx((2.2, 0.6)) or (b1, b0) == pytest.approx((2.2, 0.6))
    cov = pv.Cal_sample_covariance(pd.Series([1, 2, 3, 4, 10], index=[4, 3, 2, 1, 0]),
                                   pd.Series([2, 4, 5, 4, 9]))
    # np.cov([1, 2, 3, 4, 10], [2, 4, 5, 4, 9])[0, 1] -> 8.75
    assert cov == pytest.approx(8.75)


def test_series_argument_is_not_changed(pv):
    s = pd.Series([3, 1, 2], index=[7, 8, 9], dtype=np.uint8, name="v")
    before = s.copy()
    assert pv.Median(s) == 2.0
    pd.testing.assert_series_equal(s, before)


# Every data form the README names, numpy scalars among them: each is read as
# its values in a list, and none may be changed or replaced in the caller's
# list or tuple that holds it.
HELD_FORMS = dict(FORMS)
HELD_FORMS["bool array"] = lambda v: np.array(v, dtype=np.bool_)
HELD_FORMS["int8 Series, text index"] = lambda v: pd.Series(
    np.array(v, np.int8), index=[chr(ord("a") + i) for i in range(len(v))], name="v")
HELD_FORMS["uint8 scalars"] = lambda v: [np.uint8(e) for e in v]


def fingerprint(container):
    """What must stay as it was: the container's items, and of each its dtype,
    index, name and values."""
    items = []
    for e in container:
        items.append((id(e), type(e), getattr(e, "dtype", None),
                      list(e.index) if isinstance(e, pd.Series) else None,
                      getattr(e, "name", None), np.atleast_1d(np.asarray(e)).tolist()))
    return type(container), len(container), items


HELD_CASES = [
    ("est_mul_Reg_equation", lambda c: (c([x, z]), Y)),
    ("Y_i_SSR", lambda c: (c([x, z]), Y)),
    ("Beta_j_T_Tscr", lambda c: (0.05, 1, c([x, z]), Y)),
    ("chi_ind_Ts", lambda c: (c([x, y, z]),)),
    ("SSEB", lambda c: (c([x, y, z]), c([D([X[i], Y[i], Z[i]]) for i in range(len(X))]))),
    ("Tw_AOV", lambda c: (0.05, c([x, y, z]), c([D([X[i], Y[i], Z[i]]) for i in range(len(X))]))),
]


@pytest.mark.parametrize("container", [list, tuple])
@pytest.mark.parametrize("case", HELD_CASES, ids=lambda c: c[0])
def test_containers_of_every_form_are_never_changed(pv, capsys, case, container):
    name, arguments = case
    for form_name, form in HELD_FORMS.items():
        args = arguments(lambda items: container(form(d.values) for d in items))
        held = [(a, fingerprint(a)) for a in args if isinstance(a, (list, tuple))]
        try:
            getattr(pv, name)(*args)
        except Exception:  # some forms are no data for the function: still unchanged
            pass
        for a, before in held:
            assert fingerprint(a) == before, form_name
    capsys.readouterr()


def test_data_frame_as_predictor_list_is_refused(pv, capsys):
    df = pd.DataFrame({"a": X, "b": Z})
    for name, args in [("est_mul_Reg_equation", (df, Y)), ("Beta_j_T_Tscr", (0.05, 1, df, Y)),
                       ("multiple_linear_Reg_equation", (df, Y, [1, 2, 3]))]:
        with pytest.raises(TypeError, match=r"x(_list)? .*DataFrame.*\[df\[c\] for c in df\]"):
            getattr(pv, name)(*args)
        assert capsys.readouterr().out == ""
    # The spelling the message gives works.
    assert np.allclose(pv.est_mul_Reg_equation([df[c] for c in df], Y),
                       pv.est_mul_Reg_equation([X, Z], Y))


def test_coefficients_come_back_as_given(pv, capsys):
    B = pd.Series([1.0, 2.0, -3.0], index=[2, 1, 0])
    assert pv.multiple_linear_Reg_model([X, Z], Y, B) is B
    assert "y = 1.00 + 2.00x1 + -3.00x2" in capsys.readouterr().out


def test_dummy_recoding_reaches_the_callers_list(pv):
    x_list = [pd.Series(X, index=range(10, 20)), pd.Series(Z, index=range(10, 20))]
    first = x_list[0]
    pv.dummy_sel(1, 5, x_list, Y)
    assert x_list[0] is first
    assert x_list[1] == [1 if v >= 5 else 0 for v in Z]


# --- analyses of the data sets bundled with statsmodels ---------------------------------

def statistic(out):
    return float(fields(out)["검정통계량"])


@pytest.fixture(scope="module")
def fair():
    sm_data = pytest.importorskip("statsmodels.datasets")
    return sm_data.fair.load_pandas().data


def test_welch_test_on_uint8_ratings(pv, capsys, fair):
    rating = fair["rate_marriage"].astype(np.uint8)
    had = rating[fair["affairs"] > 0]
    had_not = rating[fair["affairs"] == 0]
    out, verdict = run(capsys, pv, "T2_Tsp", 0.05, had, had_not)
    oracle = st.ttest_ind(had.astype(float), had_not.astype(float), equal_var=False)
    assert statistic(out) == pytest.approx(oracle.statistic, rel=1e-5)
    assert verdict == (REJECT if oracle.pvalue < 0.05 else RETAIN)
    assert (out, verdict) == run(capsys, pv, "T2_Tsp", 0.05, list(had.astype(float)),
                                 list(had_not.astype(float)))


def test_paired_test_on_uint8_ratings(pv, capsys, fair):
    rows = fair.iloc[200:241]
    first = rows["rate_marriage"].astype(np.uint8)
    second = rows["religious"].astype(np.uint8)
    out, verdict = run(capsys, pv, "Paired_Tsp", 0.05, first, second)
    oracle = st.ttest_rel(first.astype(float), second.astype(float))
    assert statistic(out) == pytest.approx(oracle.statistic, rel=1e-5)
    assert verdict == (REJECT if oracle.pvalue < 0.05 else RETAIN)


def test_regression_on_longley_sorted_by_unemployment(pv, capsys):
    sm = pytest.importorskip("statsmodels.api")
    df = sm.datasets.longley.load_pandas().data.sort_values("UNEMP")
    fit = sm.OLS(df["TOTEMP"], sm.add_constant(df["GNP"])).fit()
    b = pv.est_sl_Reg_equation(df["GNP"], df["TOTEMP"])
    assert sorted(b) == pytest.approx(sorted(fit.params), rel=1e-9)
    out, _ = run(capsys, pv, "Beta_T_Tsp", 0.05, df["GNP"], df["TOTEMP"])
    assert statistic(out) == pytest.approx(fit.tvalues["GNP"], rel=1e-5)
    assert pv.CodeR2(df["GNP"], df["TOTEMP"]) == pytest.approx(fit.rsquared, rel=1e-9)
    cols = ["GNP", "UNEMP", "POP"]
    beta = pv.est_mul_Reg_equation([df[c] for c in cols], df["TOTEMP"])
    multi = sm.OLS(df["TOTEMP"], sm.add_constant(df[cols])).fit()
    assert list(beta) == pytest.approx(list(multi.params), rel=1e-6)


def test_regression_per_firm_of_grunfeld(pv):
    sm = pytest.importorskip("statsmodels.api")
    df = sm.datasets.grunfeld.load_pandas().data
    firms = 0
    for _, group in df.groupby("firm"):
        beta = pv.est_mul_Reg_equation([group["value"], group["capital"]], group["invest"])
        fit = sm.OLS(group["invest"], sm.add_constant(group[["value", "capital"]])).fit()
        assert list(beta) == pytest.approx(list(fit.params), rel=1e-6)
        firms += 1
    assert firms == df["firm"].nunique() == 11


# --- one reading of data ---------------------------------------------------------------------

def test_list_of_uint8_scalars_is_read_as_its_array(pv, capsys):
    values = list(np.array([200, 100, 250, 180], np.uint8))
    # statistics.variance([200, 100, 250, 180]) == 3891.6666666666665
    assert pv.Var(values) == pytest.approx(3891.6666666666665, rel=1e-15)
    # the numbers and type of the array's list of values
    assert type(pv.Var(values)) is float and pv.Var(values) == pv.Var(np.array(values))
    assert type(pv.Mean(list(np.array([0.5, 1.5], np.float32)))) is float
    x = list(np.array([200, 180, 250, 220, 190, 240], np.uint8))
    y = list(np.array([150, 170, 240, 160, 200, 185], np.uint8))
    out, verdict = run(capsys, pv, "T2_TspEqv", 0.05, x, y)
    oracle = st.ttest_ind(np.array(x, float), np.array(y, float))  # pooled variance
    assert statistic(out) == pytest.approx(oracle.statistic, abs=1e-4)
    assert verdict == (REJECT if oracle.pvalue < 0.05 else RETAIN)
    assert type(x[0]) is np.uint8  # the caller's list is left as it was


def test_nullable_boolean_series_adds_as_ones(pv):
    flags = [True, False, True, True, False]
    for name in ["Q1", "Q3", "Median", "Mean", "Var"]:
        assert getattr(pv, name)(pd.Series(flags, dtype="boolean")) == \
            getattr(pv, name)([int(v) for v in flags]), name


ROWS = [[10, 20, 30], [30, 60, 25]]


def test_table_rows_that_share_a_name_are_read_by_position(pv, capsys):
    named = [pd.Series(row, name="count") for row in ROWS]
    out, verdict = run(capsys, pv, "chi_ind_Ts", named)
    oracle = st.chi2_contingency(np.array(ROWS).T)  # 14.612154150197629
    assert statistic(out) == pytest.approx(oracle.statistic, abs=1e-4)
    assert (out, verdict) == run(capsys, pv, "chi_ind_Ts", ROWS)
    assert run(capsys, pv, "bi_equal_Ht", named) == run(capsys, pv, "bi_equal_Ht", ROWS)
    assert [s.name for s in named] == ["count", "count"]
    # rows with names of their own keep them as the labels of the table
    out, own_verdict = run(capsys, pv, "chi_ind_Ts", [pd.Series(ROWS[0], name="male"),
                                                      pd.Series(ROWS[1], name="female")])
    assert statistic(out) == statistic(run(capsys, pv, "chi_ind_Ts", ROWS)[0])
    assert "female" in out and own_verdict == verdict


def test_poisson_values_from_a_float_column(pv, capsys):
    frequencies = [12, 25, 22, 14, 6, 3]
    expected = run(capsys, pv, "Po1_Ts", [0, 1, 2, 3, 4, 5], frequencies)
    values = pd.Series([0.0, 1.0, 2.0, 3.0, 4.0, 5.0])
    for form in [values, values.to_numpy(), tuple(values), list(values)]:
        assert run(capsys, pv, "Po1_Ts", form, frequencies) == expected


@pytest.mark.parametrize("dtype", [np.float32, np.float16, np.int16, np.uint8, "Float32",
                                   "Int16"])
def test_vif_reads_narrow_columns_as_float64(pv, capsys, dtype):
    rng = np.random.default_rng(8)
    a = rng.integers(1000, 5000, 60)
    df = pd.DataFrame({"a": a, "b": a + rng.integers(0, 30, 60), "c": rng.integers(0, 100, 60)})
    narrow = df.astype(dtype)
    sm = pytest.importorskip("statsmodels.api")
    from statsmodels.stats.outliers_influence import variance_inflation_factor
    # statsmodels on the same values in float64
    exog = sm.add_constant(narrow.astype(np.float64)).to_numpy()
    expected = [variance_inflation_factor(exog, i) for i in range(1, 4)]
    np.testing.assert_allclose(pv.calculate_vif(narrow), expected, rtol=1e-9)
    assert (narrow.dtypes == narrow.astype(dtype).dtypes).all()  # the caller's frame as it was
    capsys.readouterr()


def test_lists_of_numpy_scalars_inside_a_list_argument(pv, capsys):
    # the same values as Python ints are the oracle: every report unchanged
    groups = [[200, 180, 250, 220], [150, 170, 240, 160], [90, 110, 100, 130]]
    as_uint8 = [list(np.array(g, np.uint8)) for g in groups]
    assert run(capsys, pv, "Ow_AOV", 0.05, *as_uint8) == run(capsys, pv, "Ow_AOV", 0.05, *groups)
    assert run(capsys, pv, "B_AOV", 0.05, as_uint8, [list(r) for r in zip(*as_uint8)]) == \
        run(capsys, pv, "B_AOV", 0.05, groups, [list(r) for r in zip(*groups)])
    assert run(capsys, pv, "chi_ind_Ts", as_uint8) == run(capsys, pv, "chi_ind_Ts", groups)
    assert type(as_uint8[0][0]) is np.uint8


# --- random data: the list's very numbers -----------------------------------------------

def strict(v):
    """A returned value as comparable data that keeps every type and every bit:
    floats by their hex form, containers element by element."""
    if isinstance(v, pd.DataFrame):
        return ("frame", v.to_string(), [strict(c) for c in v.to_numpy().tolist()])
    if isinstance(v, np.ndarray):
        return ("array", v.dtype.str, strict(v.tolist()))
    if isinstance(v, float):
        return ("float" if type(v) is float else type(v).__name__, v.hex())
    if isinstance(v, (list, tuple)):
        return (type(v).__name__, [strict(e) for e in v])
    if isinstance(v, dict):
        return ("dict", [(strict(k), strict(e)) for k, e in v.items()])
    return (type(v).__name__, v)


RANDOM_FORMS = {
    "ndarray": np.array,
    "Series": pd.Series,
    "Series, shuffled index": shuffled,
    "memmap": memmap,
    "masked array, no mask": np.ma.masked_array,
    "ndarray subclass": lambda v: np.array(v).view(Subclass),
}
EXTRA_CASES = [("Mode_dup", x), ("Mode", x), ("Q2", x), ("Q4", x), ("T1_Tsp", 0.05, x, 50),
               ("T2_Tsp", 0.05, x, y), ("Paired_Tsp", 0.05, x, y), ("Ow_AOVp", 0.05, x, y, z),
               ("Beta_T_Tsp", 0.05, x, y),
               # every function of the multiple regression that reads x_list and y
               ("Y_i_SST", y), ("Y_i_SSR", [x, z], y), ("Y_i_SSE", [x, z], y),
               ("Y_i_MSR", [x, z], y), ("Y_i_MSE", [x, z], y), ("multiple_linear_F", [x, z], y),
               ("iCodeR2", [x, z], y), ("Beta_j_T_Tsp", 0.05, 1, [x, z], y),
               ("Beta_i_F_Rcr", 0.05, [x, z], y), ("Beta_j_T_Tsp", 0.05, 0, [x], y),
               ("cal_residuals", [x, y, z], y)]


@pytest.mark.parametrize("kind", ["float64", "int64"])
@pytest.mark.parametrize("form", RANDOM_FORMS)
@pytest.mark.parametrize("case", CASES + EXTRA_CASES, ids=lambda c: c[0])
def test_random_data_gives_the_lists_results_bit_for_bit(pv, capsys, stdin, figures, case,
                                                          form, kind):
    rng = np.random.default_rng(sum(map(ord, case[0])))
    if kind == "float64":
        data = {id(d): rng.normal(50, 10, 40).tolist() for d in (x, y, z)}
    else:
        data = {id(d): rng.integers(0, 100, 40).tolist() for d in (x, y, z)}

    def with_data(arg, make):
        if isinstance(arg, D):
            return make(data[id(arg)])
        if isinstance(arg, list):
            return [with_data(a, make) for a in arg]
        return arg

    def call_with(make):
        name, *args = case
        if name in ("PearsonCor", "Corcoeff_Test"):
            stdin("a,b,c\n")
        out, result = run(capsys, pv, name, *[with_data(a, make) for a in args])
        return out, strict(result)

    text, value = call_with(list)
    out, result = call_with(RANDOM_FORMS[form])
    assert out == text
    assert result == value


# --- the passes on doubles replay the Python definitions -------------------------------

def py_mean(s):
    return float(sum(s) / len(s))


def py_fit(x, y):
    mx, my = py_mean(x), py_mean(y)  # the same value at every use
    num = den = 0
    for i in range(len(x)):
        dx, dy = x[i] - mx, y[i] - my
        num += dx * dy
        den += (x[i] - mx) ** 2
    b = num / den
    return my - b * mx, b


def py_sse(x, y):
    a, b = py_fit(x, y)
    return sum((yi - (a + b * xi)) ** 2 for xi, yi in zip(x, y))


def py_ssr(x, y):
    a, b = py_fit(x, y)
    my = py_mean(y)
    return sum((a + b * xi - my) ** 2 for xi in x)


def py_cov(x, y):
    mx, my = py_mean(x), py_mean(y)
    return sum((x[i] - mx) * (y[i] - my) for i in range(len(x))) / (len(x) - 1)


def py_sst_y(x, y):
    my = py_mean(y)
    return sum((v - my) ** 2 for v in y)


def py_sst(*groups):
    m = sum(map(sum, groups)) / sum(map(len, groups))
    return float(sum(sum((v - m) ** 2 for v in g) for g in groups))


DEFINITIONS = [
    # (function, arguments from samples x and y, the definition in Python)
    ("Cal_sample_covariance", lambda x, y: (x, y), py_cov),
    ("skewness", lambda x, y: (x,), None),
    ("est_sl_Reg_equation", lambda x, y: (x, y), py_fit),
    ("Y_SSE", lambda x, y: (x, y), py_sse),
    ("Y_SSR", lambda x, y: (x, y), py_ssr),
    ("Y_SST", lambda x, y: (y,), py_sst_y),
    ("SST", lambda x, y: (x, y), py_sst),
]


@pytest.mark.parametrize("kind", ["float64", "int64"])
@pytest.mark.parametrize("name, args, definition", DEFINITIONS, ids=[d[0] for d in DEFINITIONS])
def test_doubles_replay_the_python_definitions(pv, name, args, definition, kind):
    # The oracle is the definition run by the interpreter on Python numbers.
    rng = np.random.default_rng(11)
    for n, scale in [(7, 1.0), (500, 1e6), (9000, 1e-3)]:
        if kind == "float64":
            x, y = rng.normal(3, scale, n), rng.normal(-2, scale, n) + rng.normal(0, 1, n)
        else:
            x, y = rng.integers(-1000, 1000, n), rng.integers(0, 50, n)
        if definition is None:  # skewness: its spread is MStd, math.sqrt of MVar
            xs = x.tolist()
            mx = py_mean(xs)
            spread = math.sqrt(sum((v - mx) ** 2 for v in xs) / len(xs))
            expected = sum((v - mx) ** 3 for v in xs) / (len(xs) * spread ** 3)
        else:
            expected = definition(x.tolist(), y.tolist())
        for make in (lambda v: v.tolist(), lambda v: v, pd.Series):
            got = getattr(pv, name)(*args(make(x), make(y)))
            assert strict(got) == strict(expected), (name, n, make)


def py_std(g):
    m = py_mean(g)
    return math.sqrt(sum((v - m) ** 2 for v in g) / (len(g) - 1))


def py_one_way(*groups):
    """The one-way sums, mean squares and F as the definitions form them."""
    m = sum(map(sum, groups)) / sum(map(len, groups))
    sstr = sum(len(a) * (py_mean(a) - m) ** 2 for a in groups)
    sse = sum(0.0 if len(a) == 1 else (len(a) - 1) * py_std(a) ** 2 for a in groups)
    k, N = len(groups), sum(map(len, groups))
    mstr, mse = sstr / (k - 1), sse / (N - k)
    return [sstr, sse, py_sst(*groups)], [mstr, mse], mstr / mse


def py_slope_t(x, y):
    a, b = py_fit(x, y)
    mx = py_mean(x)
    sxx = sum((v - mx) ** 2 for v in x)
    return b / (math.sqrt(py_sse(x, y) / (len(x) - 2)) / math.sqrt(sxx))


@pytest.mark.parametrize("kind", ["float64", "int64"])
def test_one_way_sums_and_slope_t_replay_the_python_definitions(pv, capsys, kind):
    # The table, F and the slope's t formed from one read of the data; the
    # oracle is the definitions run by the interpreter on Python numbers.
    rng = np.random.default_rng(12)
    for sizes, scale in [((7, 1, 5), 1.0), ((500, 800), 1e6), ((9000, 3000, 2), 1e-3)]:
        if kind == "float64":
            groups = [rng.normal(i, scale, n) for i, n in enumerate(sizes)]
        else:
            groups = [rng.integers(-1000, 1000, n) for n in sizes]
        lists = [g.tolist() for g in groups]
        sums, squares, F = py_one_way(*lists)
        x, y = np.concatenate(groups), rng.normal(0, scale, sum(sizes))
        t = py_slope_t(x.tolist(), y.tolist())
        for make in (lambda v: v.tolist(), lambda v: v, pd.Series):
            given = [make(g) for g in groups]
            table = pv.AOVtbl(*given)
            assert strict(table.iloc[:, 2].tolist()) == strict(sums), (sizes, make)
            assert strict(table.iloc[:2, 3].tolist()) == strict(squares), (sizes, make)
            assert strict(table.iloc[0, 4]) == strict(F)
            assert strict(pv.Fstt(*given)) == strict(F)
            assert fields(run(capsys, pv, "Ow_AOVp", 0.05, *given)[0])["F 통계량"] == \
                "%g" % round(F, 17)
            printed = fields(run(capsys, pv, "Beta_T_Tsp", 0.05, make(x), make(y))[0])
            assert printed["검정통계량"] == "%g" % t


def test_one_way_statistic_is_of_the_groups_as_the_call_began(pv, monkeypatch):
    # The report prints the table, then asks Fstt: groups that printing
    # changed in the caller's lists are read as they were when the call
    # began, the values that were checked.
    groups = ([1.0, 2.0, 4.0], [2.0, 3.0, 7.0], [5.0, 8.0, 9.0])
    changed = ([1.0, 2.0, 4.0], [2.0, 3.0, 7.0], [5.0, 8.0, 9.5])
    assert pv.Fstt(*changed) != pv.Fstt(*groups)

    class Console(io.StringIO):
        def write(self, text):
            if "처리" in text:  # the table's first row
                groups[2][2] = 9.5
            return super().write(text)

    console = Console()
    monkeypatch.setattr(sys, "stdout", console)
    pv.Ow_AOVp(0.05, *groups)
    monkeypatch.undo()
    assert groups == changed
    original = ([1.0, 2.0, 4.0], [2.0, 3.0, 7.0], [5.0, 8.0, 9.0])
    assert fields(console.getvalue())["F 통계량"] == "%g" % round(pv.Fstt(*original), 17)
