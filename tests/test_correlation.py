"""Pearson correlation tables: PearsonCor (the correlation matrix) and
Corcoeff_Test (the matrix with the p-values of the t test of zero correlation
stacked under it), both labelled by the names typed at the prompt."""
import math
import sys

import numpy as np
import pandas as pd
import pytest
import scipy.stats as st

from reports import check_golden, read_golden

PROMPT = "\n설명변수(X1,X2,...) : "
BOTH = ["PearsonCor", "Corcoeff_Test"]


@pytest.mark.parametrize("call, report, result", read_golden("correlation.txt"))
def test_golden_table(pv, capsys, stdin, call, report, result):
    stdin(call.rsplit("# stdin: ", 1)[1] + "\n")
    check_golden(pv, capsys, call, report, result)


def blocks(table, k):
    """(correlation rows, blank row, header row, p-value rows) of a Corcoeff_Test table."""
    return table.iloc[:k], table.iloc[k], table.iloc[k + 1], table.iloc[k + 2:]


# --- agreement with scipy --------------------------------------------------------------


@pytest.mark.parametrize("size, count", [(5, 2), (30, 4), (500, 3)])
def test_agrees_with_scipy_pearsonr(pv, stdin, size, count):
    rng = np.random.default_rng(size)
    base = rng.normal(size=size)
    samples = [list(base * rng.uniform(-1, 1) + rng.normal(size=size)) for _ in range(count)]
    names = ",".join("X%d" % i for i in range(count))
    stdin(names + "\n")
    cor = pv.PearsonCor(*samples)
    stdin(names + "\n")
    table = pv.Corcoeff_Test(*samples)
    r_rows, _, _, p_rows = blocks(table, count)
    for i in range(count):
        for j in range(count):
            if i == j:
                continue
            r, p = st.pearsonr(samples[i], samples[j])  # oracle
            assert cor.iat[i, j] == pytest.approx(r, rel=1e-12)
            assert r_rows.iat[i, j] == cor.iat[i, j]
            assert p_rows.iat[i, j] == pytest.approx(p, rel=1e-9, abs=1e-300)


def test_cells_labels_and_types(pv, stdin):
    # A blank after a comma stays in the name; diagonals hold the ints 1 and 0.
    x, y, z = [1, 2, 3, 4, 5], [2, 1, 4, 3, 5], [5, 3, 4, 1, 2]
    stdin("A, B,C\n")
    cor = pv.PearsonCor(x, y, z)
    assert list(cor.index) == list(cor.columns) == ["A", " B", "C"]
    assert all(dtype == object for dtype in cor.dtypes)
    assert [type(cor.iat[i, i]) for i in range(3)] == [int] * 3
    assert cor.iat[0, 1] == cor.iat[1, 0] == 0.7999999999999998  # 8 / (sqrt(10) * sqrt(10))
    assert type(cor.iat[0, 1]) is float
    stdin("A, B,C\n")
    table = pv.Corcoeff_Test(x, y, z)
    assert list(table.index) == ["A", " B", "C", "", "[유의성검정 p값]", "A", " B", "C"]
    r_rows, blank, header, p_rows = blocks(table, 3)
    assert r_rows.equals(cor.set_axis(r_rows.index))
    assert list(blank) == ["", "", ""] and list(header) == ["A", " B", "C"]
    assert [p_rows.iat[i, i] for i in range(3)] == [0, 0, 0]
    assert [type(p_rows.iat[i, i]) for i in range(3)] == [int] * 3
    # t = 0.8 * sqrt(3 / 0.36) = 2.3094 on 3 degrees of freedom
    assert p_rows.iat[0, 1] == pytest.approx(2 * st.t.sf(0.8 * math.sqrt(3 / 0.36), 3), rel=1e-9)
    assert "%f" % p_rows.iat[0, 1] == "0.104088"


def test_empty_line_names_one_column(pv, stdin):
    stdin("\n")
    cor = pv.PearsonCor([1, 2, 3])
    assert cor.shape == (1, 1) and list(cor.index) == list(cor.columns) == [""]
    assert cor.iat[0, 0] == 1 and type(cor.iat[0, 0]) is int


def test_names_typed_twice_label_columns_by_position(pv, stdin):
    x, y = [1, 2, 3, 4, 5], [2, 1, 4, 3, 5]
    stdin("A,B\n")
    distinct = pv.Corcoeff_Test(x, y)
    stdin("A,A\n")
    repeated = pv.Corcoeff_Test(x, y)
    assert list(repeated.columns) == ["A", "A"]
    assert repeated.values.tolist() == [
        [1, 0.7999999999999998], [0.7999999999999998, 1], ["", ""], ["A", "A"],
        [0, distinct.iat[4, 1]], [distinct.iat[4, 1], 0]]


@pytest.mark.parametrize("name", ["PearsonCor", "Corcoeff_Test"])
@pytest.mark.parametrize("samples, message", [
    # gave r = 0.447 for three pairs that lie on a line
    (([1, 2, 3, 4, 5], [1, 2, 3]), "sample 1 and sample 2 .* 5 and 3 values"),
    (([1, 2, 3], [2, 1, 4], [5, 4, 3, 2]), "sample 1 and sample 3 .* 3 and 4 values"),
])
def test_samples_of_different_lengths_are_refused_before_the_prompt(
        pv, capsys, stdin, name, samples, message):
    stdin("x,y,z\n")
    capsys.readouterr()
    with pytest.raises(ValueError, match=message):
        getattr(pv, name)(*samples)
    assert capsys.readouterr().out == ""
    assert sys.stdin.read() == "x,y,z\n"  # the names were never asked for


def test_mean_is_looked_up_by_name(pv, stdin, monkeypatch):
    calls = []

    def mean_zero(sample):
        calls.append(len(sample))
        return 0.0

    monkeypatch.setattr(pv, "Mean", mean_zero)
    stdin("a,b\n")
    r = pv.PearsonCor([1.0, 2.0], [2.0, 2.0]).iat[0, 1]
    # with a mean of 0: (2 + 4) / (sqrt(5) * sqrt(8))
    assert r == pytest.approx(6 / (math.sqrt(5) * math.sqrt(8)))
    assert len(calls) == 8  # once per element of every sum


# --- perfect correlation ----------------------------------------------------------------


@pytest.mark.parametrize("x, y, r", [
    ([0, 0, 2, 2], [0, 0, 2, 2], 1.0),
    ([0, 0, 1], [0, 0, 1], 1.0),       # the quotient rounds to 1.0000000000000002
    ([0, 0, 1], [0, 0, -1], -1.0),
])
def test_perfect_correlation_has_p_value_zero(pv, stdin, x, y, r):
    stdin("x,y\n")
    assert pv.PearsonCor(x, y).iat[0, 1] == r
    stdin("x,y\n")
    r_rows, _, _, p_rows = blocks(pv.Corcoeff_Test(x, y), 2)
    assert r_rows.iat[0, 1] == r and p_rows.iat[0, 1] == 0.0


def test_near_perfect_correlation_keeps_its_tiny_p_value(pv, stdin):
    x, y = [1, 2, 3, 4, 5], [5, 4, 3, 2, 1]
    stdin("x,y\n")
    r_rows, _, _, p_rows = blocks(pv.Corcoeff_Test(x, y), 2)
    r = r_rows.iat[0, 1]
    assert -1 < r < -1 + 1e-15
    t = r * math.sqrt(3 / (1 - r**2))
    assert p_rows.iat[0, 1] == pytest.approx(2 * st.t.sf(abs(t), 3), rel=1e-6)  # about 4e-24
    assert 0 < p_rows.iat[0, 1] < 1e-20


# --- failures ---------------------------------------------------------------------------------


@pytest.mark.parametrize("name, typed, samples, error", [
    ("PearsonCor", "", [[1, 2, 3]], EOFError),
    ("Corcoeff_Test", "", [[1, 2, 3]], EOFError),
])  # a constant sample is refused before the prompt (test_refusals)
def test_failures_after_the_prompt(pv, capsys, stdin, name, typed, samples, error):
    stdin(typed)
    capsys.readouterr()
    with pytest.raises(error):
        getattr(pv, name)(*samples)
    assert capsys.readouterr().out == PROMPT


@pytest.mark.parametrize("samples, count", [([[1, 2], [3, 1]], "2 values"), ([[], []], "0 values")])
def test_too_few_values_for_the_test_are_refused_before_the_prompt(pv, capsys, stdin, samples,
                                                                   count):
    stdin("A,B\n")
    capsys.readouterr()
    # no degrees of freedom (n - 2) for the t test of the correlation
    with pytest.raises(ValueError, match=r"^Corcoeff_Test\(\): each sample holds %s: " % count):
        pv.Corcoeff_Test(*samples)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", BOTH)
@pytest.mark.parametrize("typed, samples, message", [
    # "a,b" for three variables dropped the third one without a word
    ("a,b\n", [[1, 2, 3, 4], [2, 1, 4, 3], [4, 4, 1, 2]], "2 names were typed for 3 variables"),
    ("A,B,C\n", [[1, 2, 3], [3, 1, 2]], "3 names were typed for 2 variables"),
    ("A\n", [[1, 2, 3], [3, 1, 2]], "1 name was typed for 2 variables"),
    ("A,B\n", [[1, 2, 3]], "2 names were typed for 1 variable:"),
    ("\n", [], "1 name was typed for 0 variables"),  # an empty line is one empty name
])
def test_names_must_match_the_variables(pv, capsys, stdin, name, typed, samples, message):
    stdin(typed)
    capsys.readouterr()
    with pytest.raises(ValueError, match="^" + message):
        getattr(pv, name)(*samples)
    assert capsys.readouterr().out == PROMPT  # the prompt alone


def test_one_name_and_one_sample(pv, stdin):
    stdin("A\n")
    table = pv.Corcoeff_Test([3, 1, 2])
    assert table.values.tolist() == [[1], [""], ["A"], [0]]


@pytest.mark.parametrize("name", BOTH)
def test_keywords_are_refused(pv, name):
    with pytest.raises(TypeError, match=r"^%s\(\) got an unexpected keyword argument 'x'$" % name):
        getattr(pv, name)(x=[1, 2, 3])
