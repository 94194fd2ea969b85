"""No input crashes the interpreter, and calls do not leak.

Each check runs every bound function in fresh interpreters (callcheck.py),
split across workers; new functions are covered as they are bound."""
import concurrent.futures
import os
import subprocess
import sys
from pathlib import Path

import pytest

DRIVER = Path(__file__).with_name("callcheck.py")
WORKERS = max(2, min(8, os.cpu_count() or 2))


def bound_functions():
    import Quenlor.Pellavo as pv

    kind = type(pv.Mean)
    return [k for k, v in vars(pv).items() if type(v) is kind]


def run_driver(mode, names):
    env = dict(os.environ, MPLBACKEND="Agg", PYTHONIOENCODING="utf-8",
               PYTHONFAULTHANDLER="1")
    return subprocess.run([sys.executable, str(DRIVER), mode, *names], capture_output=True,
                          text=True, encoding="utf-8", env=env, stdin=subprocess.DEVNULL,
                          timeout=3000)


@pytest.mark.parametrize("mode", ["crash", "leak"])
def test_every_function(mode):
    names = bound_functions()
    chunks = [names[i::WORKERS] for i in range(WORKERS) if names[i::WORKERS]]
    with concurrent.futures.ThreadPoolExecutor(len(chunks)) as pool:
        results = list(pool.map(lambda chunk: run_driver(mode, chunk), chunks))
    for chunk, proc in zip(chunks, results):
        assert proc.returncode == 0, f"{chunk}: exit {proc.returncode}\n{proc.stderr[-4000:]}"
        assert "LEAK" not in proc.stdout, proc.stdout
        assert proc.stdout.strip().splitlines()[-1].startswith(f"{mode} check:")
