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


@pytest.fixture
def figures(monkeypatch):
    """Figures drawn on Agg: records each plt.show() call (the figure numbers
    open at that moment) and closes every figure after the test; the library
    itself never closes one."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    shown = []
    monkeypatch.setattr(plt, "show", lambda *a, **k: shown.append(list(plt.get_fignums())))
    plt.close("all")
    yield shown
    plt.close("all")


@pytest.fixture
def stdin(monkeypatch):
    """Feed text to the module's input(): it reads sys.stdin as it is at the
    call (the module resolved the builtin when it loaded, so patching
    builtins.input would not reach it)."""
    import io

    def feed(text):
        monkeypatch.setattr(sys, "stdin", io.StringIO(text))

    return feed


@pytest.fixture
def missing_table(pv, monkeypatch):
    """Make every table file look missing: the module's pkg_resources answers
    a path that does not exist, so reading a table raises FileNotFoundError."""

    class Missing:
        @staticmethod
        def resource_filename(package, path):
            return os.path.join(os.sep, "nonexistent", "Quenlor", path)

    monkeypatch.setattr(pv, "pkg_resources", Missing)


@pytest.fixture(autouse=True)
def _close_figures():
    """Tests that draw without the figures fixture leave no figure open either
    (more than 20 open figures warn, and warnings are errors here)."""
    yield
    plt = sys.modules.get("matplotlib.pyplot")
    if plt is not None:
        plt.close("all")
