"""The shared fixtures do what the family tests rely on."""
import builtins
import sys
import warnings

import pytest

# the builtin, resolved once, as the module resolved it when it was loaded
INPUT = builtins.input


def test_stdin_feeds_the_builtin_input(stdin, capsys):
    stdin("12\n3 4\n")
    assert INPUT("n? ") == "12"
    assert INPUT() == "3 4"
    assert capsys.readouterr().out == "n? "
    with pytest.raises(EOFError):
        INPUT()


def test_figures_records_show_with_the_open_figures(pv, figures):
    plt = pv.plt
    assert plt is sys.modules["matplotlib.pyplot"]
    plt.show()                        # nothing open yet
    fig = plt.figure()
    plt.plot([1, 2], [3, 4])
    pv.plt.show()                     # through the module's global, as the library calls it
    assert figures == [[], [fig.number]]


def test_more_figures_than_pyplot_allows_warn(pv):
    # why every figure is closed after each test: the 21st open figure warns
    # (and this configuration turns warnings into errors)
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        for _ in range(21):
            pv.plt.figure()
    assert any("More than 20 figures" in str(w.message) for w in seen)


def test_figures_are_closed_after_the_previous_test(pv):
    assert pv.plt.get_fignums() == []
