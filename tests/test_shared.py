"""The routines every test shares: table reading and lookups, report lines
and verdicts, exact tail areas (through the private test module)."""
import math

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

from reports import REJECT, RETAIN

testing = pytest.importorskip("Quenlor._pellavo_testing")


@pytest.fixture(scope="module")
def t(pv):
    testing.attach(pv)
    return testing


# --- tail areas -----------------------------------------------------------------

STATS = [0.0, 1e-8, 0.5, 1.0, 2.0, 3.5, 10.0, 40.0, 300.0, 1e6, 1e300]
DFS = [1, 2, 3, 7, 30, 255, 256, 343, 1000, 10**5]


def close(ours, ref):
    # relative 1e-12 where the reference is a normal double; exact zero/one otherwise
    if ref < 1e-290:
        return ours < 1e-280
    return ours == pytest.approx(ref, rel=1e-12, abs=0)


def check(areas, lower, upper):
    lo, up, two = areas
    assert all(0.0 <= v <= 1.0 for v in areas)
    assert close(lo, lower) and close(up, upper)
    assert close(two, min(1.0, 2 * min(lower, upper)))


@pytest.mark.parametrize("x", STATS + [-s for s in STATS])
def test_normal_tails(t, x):
    check(t.tails("normal", x), st.norm.cdf(x), st.norm.sf(x))


@pytest.mark.parametrize("df", DFS)
def test_t_tails(t, df):
    for x in STATS + [-s for s in STATS]:
        check(t.tails("t", x, df), st.t.cdf(x, df), st.t.sf(x, df))


@pytest.mark.parametrize("df", DFS)
def test_chi2_tails(t, df):
    for x in STATS:
        check(t.tails("chi2", x, df), st.chi2.cdf(x, df), st.chi2.sf(x, df))
    assert t.tails("chi2", -1.0, df) == (0.0, 1.0, 0.0)


@pytest.mark.parametrize("dfn", [1, 2, 4, 9, 300, 10**5])
def test_f_tails(t, dfn):
    for dfd in DFS:
        for x in STATS:
            check(t.tails("F", x, dfn, dfd), st.f.cdf(x, dfn, dfd), st.f.sf(x, dfn, dfd))


@pytest.mark.parametrize("which, args, area, printed", [
    # the printed p-values of the reports ("%g")
    ("normal", (2.0,), 2, "0.0455003"),
    ("normal", (2.0,), 1, "0.0227501"),
    ("normal", (2.0,), 0, "0.97725"),
    ("normal", (0.0,), 2, "1"),
    ("normal", (0.0,), 1, "0.5"),
    ("t", (4.330127018922193, 2), 2, "0.0494136"),
    ("F", (0.25, 4, 4), 2, "0.208"),
])
def test_printed_p_values(t, which, args, area, printed):
    assert "%g" % t.tails(which, *args)[area] == printed


def test_nan_statistic_gives_nan(t):
    assert all(math.isnan(v) for v in t.tails("t", math.nan, 3))


# --- tables -----------------------------------------------------------------------


@pytest.mark.parametrize("which, level, euc_kr, shape", [
    ("normal", None, True, (40, 10)),
    ("t", None, True, (1000, 12)),
    ("chi", None, True, (1000, 10)),
    ("F", 0.05, False, (1000, 100)),
    ("F", 0.025, False, (1000, 100)),
    ("q", 0.05, True, None),
    ("q", 0.01, True, None),
])
def test_tables_load_from_the_package(t, which, level, euc_kr, shape):
    table = t.load_stat_table(t.table_path(which, level), euc_kr)
    assert isinstance(table, pd.DataFrame)
    if shape:
        assert table.shape == shape
    assert table.index.is_monotonic_increasing


@pytest.mark.parametrize("which, path_level, column, row, expected", [
    ("t", None, 0.025, 2, 4.303),        # st.t.isf(0.025, 2) = 4.3027
    ("t", None, 0.05 / 2, 9.7, 2.262),   # int(9.7) = 9; st.t.isf(0.025, 9) = 2.2622
    ("chi", None, 0.05, 1, 3.841),       # st.chi2.isf(0.05, 1) = 3.8415
    ("chi", None, 0.975, 4, 0.484),      # st.chi2.isf(0.975, 4) = 0.4844
    ("F", 0.05, 2, 6, 5.14),             # st.f.isf(0.05, 2, 6) = 5.1433
    ("q", 0.05, 3, 6, 4.339),            # st.studentized_range.isf(0.05, 3, 6) = 4.3392
])
def test_lookups(t, which, path_level, column, row, expected):
    table = t.load_stat_table(t.table_path(which, path_level), which != "F")
    value = t.lookup(which, table, column, row)
    assert type(value) is np.float64 and value == expected


@pytest.mark.parametrize("which, path_level, column, row, message", [
    # a level without a column: pandas' own KeyError
    ("t", None, 0.03 / 2, 5, "0.015"),
    ("chi", None, 0.2, 3, "0.2"),
    # a count beyond the table: the file, the label asked for and the range
    ("t", None, 0.05, 1001, "t분포표.csv has no row 1001: its rows cover 1 to 1000 degrees of freedom"),
    ("t", None, 0.05, 0, "t분포표.csv has no row 0: its rows cover 1 to 1000 degrees of freedom"),
    ("chi", None, 0.05, 3253, "chi.csv has no row 3253: its rows cover 1 to 1000 degrees of freedom"),
    ("F", 0.05, 101, 6, "F분포표(0.05).csv has no column '101': its columns cover 1 to 100 "
                        "numerator degrees of freedom"),
    ("F", 0.01, 3, 1927, "F분포표(0.01).csv has no row 1927: its rows cover 1 to 1000 "
                         "denominator degrees of freedom"),
    ("q", 0.05, 21, 6, "Studentized Range q Table(0.05).csv has no column '21': its columns "
                       "cover 2 to 20 groups"),
    ("q", 0.05, 4, 1927, "Studentized Range q Table(0.05).csv has no row 1927: its rows "
                         "cover 1 to 1000 error degrees of freedom"),
])
def test_missing_labels_raise_key_error(t, which, path_level, column, row, message):
    table = t.load_stat_table(t.table_path(which, path_level), which != "F")
    with pytest.raises(KeyError) as error:
        t.lookup(which, table, column, row)
    assert error.value.args == (message,)


def test_a_frame_from_elsewhere_is_named_the_table(t):
    table = pd.DataFrame({"0.05": [6.314, 2.92]}, index=[1, 2])
    with pytest.raises(KeyError) as error:
        t.lookup("t", table, 0.05, 3)
    assert error.value.args == ("the table has no row 3: its rows cover 1 to 2 degrees of freedom",)


def test_a_level_without_file_raises_file_not_found(t):
    with pytest.raises(FileNotFoundError):
        t.load_stat_table(t.table_path("F", 0.2), False)


def test_tables_are_read_afresh_through_module_globals(t, pv, monkeypatch):
    calls = []

    class FakePandas:
        @staticmethod
        def read_csv(*args, **kwargs):
            calls.append((args, kwargs))
            return "table"

    monkeypatch.setattr(pv, "pd", FakePandas)
    for path, euc_kr in [(t.table_path("normal"), True), (t.table_path("F", 0.1), False)] * 2:
        assert t.load_stat_table(path, euc_kr) == "table"
    assert len(calls) == 4
    (normal_args, normal_kw), (f_args, f_kw) = calls[:2]
    assert normal_args[0].endswith("data/표준정규분포표.csv")
    assert normal_kw == {"encoding": "euc-kr", "index_col": 0}
    assert f_args[0].endswith("data/F분포표(0.1).csv") and f_kw == {"index_col": 0}


# --- report lines and verdicts ------------------------------------------------------


def test_report_lines(t, capsys):
    import sympy as sp

    t.report_percent("1.검정통계량 : %g", 2.0)
    t.report_format("\n2.임계값 : {0}, {1}", -sp.Float(1.96, 4).round(3), 1.96)
    t.report_format("\n3.기각역 : (-oo, {0}) or ({1}, oo)", -1.96, 2.3 + 0.03)
    t.report_percent("\n4.p값 : %f", 0.0455003)
    t.report_percent("\n5.유의수준 : %g", 0.00001)
    assert capsys.readouterr().out == (
        "1.검정통계량 : 2\n"
        "\n2.임계값 : -1.960, 1.96\n"
        "\n3.기각역 : (-oo, -1.96) or (2.3299999999999996, oo)\n"
        "\n4.p값 : 0.045500\n"
        "\n5.유의수준 : 1e-05\n"
    )


@pytest.mark.parametrize("a, b, expected", [
    (1.96, 2.0, REJECT),
    (1.96, 1.96, RETAIN),   # a tie never rejects
    (2.0, 1.96, RETAIN),
])
def test_verdicts(t, a, b, expected, capsys):
    assert t.verdict(a, b) == expected
    assert capsys.readouterr().out == ""


def test_report_field_errors_propagate(t):
    with pytest.raises(TypeError):
        t.report_percent("%g", "text")


# --- tables printed whole -------------------------------------------------------------


def cells_frame(widths, rows=1):
    """A frame whose column j holds distinct numbers of widths[j] digits."""
    return pd.DataFrame([[int(str(r + 1) * w) + j for j, w in enumerate(widths)]
                         for r in range(rows)])


def widths_for(line):
    """Column widths that make a one-row frame print lines of `line` characters:
    the index takes 1 and every column its digits and one blank."""
    widths = [5] * ((line - 1) // 6 - 1)
    widths.append(line - 1 - 6 * len(widths) - 1)
    return widths


OPTIONS = ["display.max_columns", "display.max_rows", "display.max_colwidth", "display.width",
           "display.large_repr"]


def whole(text, table):
    """No cut in the text, and every cell of the table in it."""
    return "..." not in text and all(str(v) in text.split() for v in np.ravel(table.values))


# the caller's options: pandas sized to an 80- or 120-column terminal (its
# default in a terminal), or at most 20 columns wrapped at 80 (in a notebook)
CALLERS = [("terminal", 80), ("terminal", 120), ("notebook", 80)]


@pytest.fixture(params=CALLERS, ids=["terminal-80", "terminal-120", "notebook"])
def caller(request, monkeypatch):
    mode, width = request.param
    monkeypatch.setenv("COLUMNS", str(width))
    options = ("display.max_columns", 0 if mode == "terminal" else 20, "display.width", 80)
    with pd.option_context(*options):
        yield width


@pytest.mark.parametrize("table", [
    *(cells_frame(widths_for(line)) for line in (78, 79, 80, 81, 119, 120, 200)),
    cells_frame([3] * 25),                    # more columns than a notebook shows
    cells_frame([2, 3], rows=60), cells_frame([2, 3], rows=61),
    pd.DataFrame({"label": ["x" * 60, "y"]}),  # a cell longer than pandas shows
    pd.Series(range(100, 170)),
])
def test_tables_print_whole_and_as_pandas_prints_those_that_fit(t, capsys, caller, table):
    before = [pd.get_option(o) for o in OPTIONS]
    pandas_text = str(table)  # what print(table) shows under the caller's options
    t.print("표 :", table)
    out = capsys.readouterr().out
    assert out.startswith("표 : ") and out.endswith("\n")
    text = out[len("표 : "):-1]
    if whole(pandas_text, table):
        assert text == pandas_text
    assert whole(text, table)
    # wider tables wrap at the terminal's width, or at display.width
    assert max(map(len, text.splitlines())) <= caller
    assert [pd.get_option(o) for o in OPTIONS] == before


class Unprintable:
    def __str__(self):
        raise RuntimeError("no text")

    __repr__ = __str__


def test_the_callers_options_are_restored(t, capsys):
    # a table beyond these limits would print as a summary ("info")
    options = dict(zip(OPTIONS, (3, 4, 10, 50, "info")))
    with pd.option_context(*(v for item in options.items() for v in item)):
        t.print(cells_frame([4] * 8, rows=9))
        assert [pd.get_option(o) for o in OPTIONS] == list(options.values())
        assert whole(capsys.readouterr().out, cells_frame([4] * 8, rows=9))
        with pytest.raises(RuntimeError, match="no text"):
            t.print("표 :", pd.DataFrame({"a": [Unprintable()]}))
        assert [pd.get_option(o) for o in OPTIONS] == list(options.values())
    assert capsys.readouterr().out == ""


# --- sorting ----------------------------------------------------------------------


def sort_cases():
    from decimal import Decimal
    from fractions import Fraction
    import random

    rng = random.Random(5)
    floats = [rng.choice([0.5, 1.0, -2.25]) if rng.random() < 0.3 else rng.uniform(-1e3, 1e3)
              for _ in range(5000)]
    # equal values of different types and signs keep their order
    ties = [1.0, 0, True, -0.0, 1, 0.0, False, 2, 2.0, -1, -1.0, math.inf, -math.inf, 10**15]
    return {
        "floats with repeats": floats,
        "ints": [rng.randrange(-50, 50) for _ in range(3000)],
        "equal floats, distinct objects": [float(t) for t in "3 1 2 1 3 2 1 0 -0".split()],
        "equal values of several types": ties * 50,
        "ints at the edge of a double": [2**53, float(2**53), -2**53, 3, -(2**53) * 1.0] * 3,
        # list.sort itself, whose order a NaN or an inexact int decides
        "nan": [3.0, math.nan, 1.0, -math.nan, 2.0, 0.5] * 5,
        "int beyond a double": [2**53 + 1, float(2**53), 2**53, 1.5] * 3,
        "other numbers": [Fraction(1, 3), Decimal("0.2"), 0.3, 1, Fraction(1, 5)] * 4,
        "texts": ["b", "a", "c", "a"],
        "empty": [],
        # runs in order or in reverse order, taken in linear time
        "in order, with ties": sorted(floats) + [1e3, 1e3, 1001],
        "in reverse order": sorted(floats, reverse=True),
        "in reverse order, equal values of several types": sorted(ties * 50, reverse=True),
        "in order but for the last": list(range(1000)) + [-1],
        "one value": [2.5],
        "long": [rng.random() for _ in range(200_000)],
    }


@pytest.mark.parametrize("case", list(sort_cases()))
def test_sort_list_gives_the_order_of_list_sort(case):
    values = sort_cases()[case]
    ours = list(values)
    testing.sort_list(ours)
    # the very objects, in the order list.sort puts them
    assert [id(v) for v in ours] == [id(v) for v in sorted(values)]


def test_sort_list_raises_what_list_sort_raises():
    with pytest.raises(TypeError, match="'<' not supported"):
        testing.sort_list([1, "a", 2.0])
