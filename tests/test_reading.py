"""Each call reads its arguments once, when it begins: an iterator becomes the
list of its values, a 0-d array the number it holds, and the tests and
intervals compute from copies of their samples, so that a list changed during
the call changes nothing of its result."""
import io
import random

import numpy as np
import pandas as pd
import pytest

L = [1.0, 2.0, 4.0, 7.0, 3.0, 5.0]
Y = [2.0, 3.5, 4.1, 8.0, 3.3, 6.2]
GROUPS = ([1, 2, 3, 4], [2, 3, 5, 6], [4, 6, 7, 9])


def report(capsys, call):
    result = call()
    return result, capsys.readouterr().out


@pytest.mark.parametrize("call", [
    lambda pv, s: pv.Mean(s),
    lambda pv, s: pv.Var(s),
    lambda pv, s: pv.Median(s),
    lambda pv, s: pv.T1_Ts(0.05, s, 3),
    lambda pv, s: pv.Z1_Ts(0.05, s, 3, 1),
    lambda pv, s: pv.con_interval_t(s, 0.05),
    lambda pv, s: pv.Ow_AOVp(0.05, GROUPS[0], s, GROUPS[2]),
    lambda pv, s: pv.Paired_Tsp(0.05, s, Y),
], ids=["Mean", "Var", "Median", "T1_Ts", "Z1_Ts", "con_interval_t", "Ow_AOVp group",
        "Paired_Tsp"])
def test_a_generator_is_read_once_as_its_list(pv, capsys, call):
    data = GROUPS[1] if "Ow_AOV" in repr(call.__code__.co_names) else L
    expected = report(capsys, lambda: call(pv, list(data)))
    assert report(capsys, lambda: call(pv, (v for v in data))) == expected


def test_0d_arrays_are_the_numbers_they_hold(pv, capsys):
    expected = report(capsys, lambda: pv.T1_Ts(0.05, L, 3.0))
    assert report(capsys, lambda: pv.T1_Ts(np.array(0.05), L, np.array(3.0))) == expected
    # an int array's number is the int: the report prints it as the int would be
    expected = report(capsys, lambda: pv.P1_Ts(0.05, 100, 40, 0.5))
    assert report(capsys, lambda: pv.P1_Ts(0.05, np.array(100), np.array(40),
                                           np.array(0.5, dtype=np.float32))) == expected
    assert pv.nor_pdf(np.array(1.0), 0.0, 1.0) == pv.nor_pdf(1.0, 0.0, 1.0)


def changing_on_lookup(monkeypatch, x, position):
    """pd.read_csv, which the t table is read through, rebound to put a NaN
    into the caller's list before it reads the table."""
    real = pd.read_csv

    def read_csv(*args, **kwargs):
        x[position] = float("nan")
        return real(*args, **kwargs)

    monkeypatch.setattr(pd, "read_csv", read_csv)


def test_an_interval_is_of_the_values_it_was_given(pv, monkeypatch):
    r = random.Random(7)
    x = [r.uniform(0, 100) for _ in range(1001)]
    expected = pv.con_interval_t(list(x), 0.05)
    changing_on_lookup(monkeypatch, x, 3)
    assert pv.con_interval_t(x, 0.05) == expected
    assert x[3] != x[3]  # the caller's list did change


@pytest.mark.parametrize("name", ["T1_Ts", "T1_Tscr", "T2_Ts", "T2_TsEqv", "Paired_Ts"])
def test_a_t_test_is_of_the_values_it_was_given(pv, capsys, monkeypatch, name):
    f = getattr(pv, name)
    second = 3 if name.startswith("T1") else Y
    expected = report(capsys, lambda: f(0.05, list(L), second))
    x = list(L)
    changing_on_lookup(monkeypatch, x, 2)
    assert report(capsys, lambda: f(0.05, x, second)) == expected
    assert x[2] != x[2]


def test_a_series_and_an_array_are_copied_too(pv, monkeypatch):
    for make in (np.array, pd.Series):
        x = make(L)
        expected = pv.con_interval_t(make(L), 0.05)
        changing_on_lookup(monkeypatch, x, 1)
        assert pv.con_interval_t(x, 0.05) == expected
        monkeypatch.undo()

