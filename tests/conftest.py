import io
import os
import subprocess
import sys
import textwrap

import pytest


@pytest.fixture(scope="session")
def pv():
    import Quenlor.Pellavo as module

    return module


def run_python(code, *, input_text=None, timeout=600):
    """Run code in a fresh interpreter; return the CompletedProcess."""
    env = dict(os.environ, PYTHONIOENCODING="utf-8", MPLBACKEND="Agg")
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)],
        input=input_text,
        capture_output=True,
        text=True,
        encoding="utf-8",
        env=env,
        timeout=timeout,
    )


@pytest.fixture
def fresh():
    """Run code in a fresh interpreter and require it to succeed."""

    def run(code, **kw):
        proc = run_python(code, **kw)
        assert proc.returncode == 0, proc.stderr
        return proc

    return run


# --- figures, prompts and table files ---------------------------------------------------


class Figures:
    """What the code under test showed: `shown` holds, for every call of
    plt.show, the figure that was current then (None when none was open)."""

    def __init__(self):
        self.shown = []

    def __len__(self):
        return len(self.shown)


@pytest.fixture
def figures(monkeypatch):
    """Records every matplotlib.pyplot.show call (the module calls show on its
    global `plt`, the pyplot module itself, so the attribute is replaced there)."""
    import matplotlib.pyplot as plt

    assert plt.get_backend().lower() == "agg"
    recorder = Figures()

    # a plain function: pyplot sets __signature__ on its show when it
    # resolves the backend, which a bound method would refuse
    def show(*args, **kwargs):
        recorder.shown.append(plt.gcf() if plt.get_fignums() else None)

    monkeypatch.setattr(plt, "show", show)
    return recorder


@pytest.fixture(autouse=True)
def _close_figures():
    """The library never closes a figure: close all of them after every test
    (more than 20 open figures warn, and warnings are errors here)."""
    yield
    plt = sys.modules.get("matplotlib.pyplot")
    if plt is not None:
        plt.close("all")


@pytest.fixture
def stdin(monkeypatch):
    """feed(text): what the module's prompts read next. The module resolved
    the builtin `input` when it was loaded, so builtins.input cannot be
    replaced; the builtin reads sys.stdin, which can."""

    def feed(text):
        monkeypatch.setattr(sys, "stdin", io.StringIO(text))

    return feed


@pytest.fixture
def missing_table(pv, monkeypatch, tmp_path):
    """Every table file looks missing: the module locates them through its
    global `pkg_resources`, replaced by a locator that answers with paths that
    do not exist, so reading a table raises FileNotFoundError."""

    class Missing:
        @staticmethod
        def resource_filename(package, path):
            return str(tmp_path / "absent" / path)

    monkeypatch.setattr(pv, "pkg_resources", Missing)
