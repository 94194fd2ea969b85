"""Checks on the statistical tables shipped in src/Quenlor/data/.

The tables are read exactly as the library reads them and cells are looked
up by label only, so the tests cover the file layout, the label texts, a set
of well-known critical values, and agreement with scipy.
"""

from functools import lru_cache
from pathlib import Path

import numpy as np
import pandas as pd
import pytest
from scipy import stats

DATA = Path(__file__).resolve().parents[1] / "src" / "Quenlor" / "data"

NORMAL = "표준정규분포표.csv"
T = "t분포표.csv"
CHI = "chi.csv"
F_LEVELS = (0.1, 0.05, 0.025, 0.01, 0.005)
Q_LEVELS = (0.05, 0.01)
F_FILES = ["F분포표(%g).csv" % a for a in F_LEVELS]
Q_FILES = ["Studentized Range q Table(%g).csv" % a for a in Q_LEVELS]
ALL_FILES = [NORMAL, T, CHI] + F_FILES + Q_FILES

T_COLUMNS = ["0.25", "0.2", "0.15", "0.1", "0.05", "0.025", "0.02",
             "0.01", "0.005", "0.0025", "0.001", "0.0005"]
CHI_COLUMNS = ["0.995", "0.99", "0.975", "0.95", "0.9",
               "0.1", "0.05", "0.025", "0.01", "0.005"]
NORMAL_COLUMNS = ["0.00", "0.01", "0.02", "0.03", "0.04",
                  "0.05", "0.06", "0.07", "0.08", "0.09"]


@lru_cache(maxsize=None)
def load(name):
    """Read a table the way the library does (F tables: default encoding)."""
    path = DATA / name
    if name in F_FILES:
        return pd.read_csv(path, index_col=0)
    return pd.read_csv(path, index_col=0, encoding="euc-kr")


# ------------------------------------------------------------------ layout

@pytest.mark.parametrize("name", ALL_FILES)
def test_raw_layout(name):
    data = (DATA / name).read_bytes()
    assert data.isascii()
    assert not data.startswith(b"\xef\xbb\xbf")
    for forbidden in (b'"', b"'", b"\r", b" ", b"\t"):
        assert forbidden not in data
    # plain decimals only: no exponents, inf or nan anywhere
    assert not any(c.isalpha() for c in data.decode("ascii"))
    assert data.endswith(b"\n") and not data.endswith(b"\n\n")
    widths = {line.count(b",") for line in data.split(b"\n")[:-1]}
    assert len(widths) == 1


DF_ROWS = list(range(1, 1001))


@pytest.mark.parametrize(
    "name, columns, rows",
    [
        (NORMAL, NORMAL_COLUMNS, [k / 10 for k in range(40)]),
        (T, T_COLUMNS, DF_ROWS),
        (CHI, CHI_COLUMNS, DF_ROWS),
        *[(n, [str(v) for v in range(1, 101)], DF_ROWS) for n in F_FILES],
        *[(n, [str(k) for k in range(2, 21)], DF_ROWS) for n in Q_FILES],
    ],
)
def test_labels(name, columns, rows):
    table = load(name)
    assert list(table.columns) == columns
    assert list(table.index) == rows  # exact: 0.3 is the double k/10
    expected_kind = "f" if name == NORMAL else "i"
    assert table.index.dtype.kind == expected_kind
    assert all(dtype == np.float64 for dtype in table.dtypes)
    assert np.isfinite(table.to_numpy()).all()


# ------------------------------------------------------------------ pinned cells

@pytest.mark.parametrize(
    "z, expected",
    [
        (1.96, 0.4750),  # Phi(1.96) - 0.5 = 0.475002
        (1.64, 0.4495),  # 0.449497
        (1.65, 0.4505),  # 0.450529
        (2.32, 0.4898),  # 0.489830
        (2.33, 0.4901),  # 0.490097
        (2.57, 0.4949),  # 0.494915
        (2.58, 0.4951),  # 0.495060
        (1.36, 0.4131),  # 0.413085
        (0.62, 0.2324),  # 0.232371
        (0.12, 0.0478),  # 0.047758
        (0.87, 0.3078),  # 0.3078498 (books print 0.3079)
        (1.61, 0.4463),  # 0.446301
        (0.00, 0.0000),
    ],
)
def test_normal_cells(z, expected):
    row, col = divmod(round(z * 100), 10)
    assert load(NORMAL)["%.2f" % (col / 100)][row / 10] == expected


def test_normal_has_no_exact_halfway_cells():
    # the library's z lookups rely on none of these values being in the table
    cells = load(NORMAL).to_numpy()
    for value in (0.45, 0.495, 0.49):
        assert not (cells == value).any()


@pytest.mark.parametrize(
    "name, p, df, expected",
    [
        (T, 0.025, 2, 4.303),   # scipy.stats.t.isf(0.025, 2) = 4.3027
        (T, 0.05, 2, 2.920),    # t.isf(0.05, 2) = 2.9200
        (T, 0.025, 3, 3.182),   # t.isf(0.025, 3) = 3.1824
        (T, 0.05, 4, 2.132),    # t.isf(0.05, 4) = 2.1318
        (T, 0.025, 4, 2.776),   # t.isf(0.025, 4) = 2.7764
        (T, 0.025, 8, 2.306),   # t.isf(0.025, 8) = 2.3060
        (T, 0.025, 16, 2.120),  # t.isf(0.025, 16) = 2.1199
        (CHI, 0.05, 1, 3.841),    # chi2.isf(0.05, 1) = 3.8415
        (CHI, 0.05, 2, 5.991),    # chi2.isf(0.05, 2) = 5.9915
        (CHI, 0.05, 4, 9.488),    # chi2.isf(0.05, 4) = 9.4877
        (CHI, 0.025, 4, 11.143),  # chi2.isf(0.025, 4) = 11.1433
        (CHI, 0.975, 4, 0.484),   # chi2.isf(0.975, 4) = 0.48442
        (CHI, 0.95, 4, 0.711),    # chi2.isf(0.95, 4) = 0.71072
        (CHI, 0.995, 1, 0.0000393),  # chi2.isf(0.995, 1) = 3.927e-05, not 0.000
    ],
)
def test_t_and_chi_cells(name, p, df, expected):
    assert load(name)["%g" % p][df] == expected


@pytest.mark.parametrize(
    "name, col, df, expected",
    [
        ("F분포표(0.05).csv", 2, 6, 5.14),  # f.isf(0.05, 2, 6) = 5.1433
        ("Studentized Range q Table(0.05).csv", 3, 6, 4.339),
        # studentized_range.isf(0.05, 3, 6) = 4.33920
    ],
)
def test_f_and_q_cells(name, col, df, expected):
    assert load(name)[str(col)][df] == expected


def test_two_sided_003_t_level_is_absent():
    # alpha = 0.03 two-sided would need the 0.015 column, which is not tabulated
    with pytest.raises(KeyError):
        load(T)["%g" % 0.015][10]


# ------------------------------------------------------------------ agreement with scipy

def half_unit(exact, decimals):
    return 0.5 * 10.0**-decimals * (1 + 1e-9)


def chi_half_unit(exact, decimals):
    # below 0.1 the chi table keeps three significant digits instead
    small = 0.5 * 10.0 ** (np.floor(np.log10(exact)) - 2)
    return np.where(exact < 0.1, small, 0.5 * 10.0**-decimals) * (1 + 1e-9)


def _normal(table):
    z = (10 * np.arange(40)[:, None] + np.arange(10)[None, :]) / 100
    return stats.norm.cdf(z) - 0.5


def _upper(dist, levels):
    return lambda table: dist.isf(np.array(levels)[None, :], table.index.to_numpy()[:, None])


def _f(level):
    return lambda table: stats.f.isf(
        level, table.columns.astype(int).to_numpy()[None, :], table.index.to_numpy()[:, None]
    )


@pytest.mark.parametrize(
    "name, exact, decimals, tolerance",
    [
        (NORMAL, _normal, 4, half_unit),
        (T, _upper(stats.t, [float(c) for c in T_COLUMNS]), 3, half_unit),
        (CHI, _upper(stats.chi2, [float(c) for c in CHI_COLUMNS]), 3, chi_half_unit),
        *[(n, _f(a), 2, half_unit) for n, a in zip(F_FILES, F_LEVELS)],
    ],
    ids=[NORMAL, T, CHI, *F_FILES],
)
def test_whole_table_matches_scipy(name, exact, decimals, tolerance):
    table = load(name)
    want = exact(table)
    err = np.abs(table.to_numpy() - want)
    assert (err <= tolerance(want, decimals) + 1e-12).all()


@pytest.mark.parametrize(
    "level, k, df",
    [(0.05, 2, 1), (0.05, 20, 1000), (0.05, 7, 120), (0.01, 20, 1), (0.01, 10, 37), (0.01, 4, 600)],
)
def test_q_sample_matches_scipy(level, k, df):
    want = stats.studentized_range.isf(level, k, df)
    got = load("Studentized Range q Table(%g).csv" % level)[str(k)][df]
    assert abs(got - want) <= half_unit(want, 3)


def test_q_tables_monotone():
    q05, q01 = (load(n).to_numpy() for n in Q_FILES)
    for q in (q05, q01):
        assert (np.diff(q, axis=1) >= 0).all()  # more groups -> larger q
        assert (np.diff(q, axis=0) <= 0).all()  # more error df -> smaller q
    assert (q01 > q05).all()
