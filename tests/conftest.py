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
