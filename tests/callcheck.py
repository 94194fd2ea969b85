"""Calls every function of Quenlor.Pellavo with many argument shapes.

Run as a script in its own interpreter (a crash must not take the test run
with it):

    python callcheck.py crash NAME...   every call returns or raises a Python exception
    python callcheck.py leak NAME...    repeated calls do not grow the heap

The last line printed is a summary; a crash shows as a non-zero exit status.
"""
import gc
import inspect
import io
import math
import signal
import sys

import numpy as np
import pandas as pd

CALL_SECONDS = 2.0


class CallTimeout(Exception):  # a slow call is not a crash
    pass


def _alarm(signum, frame):
    raise CallTimeout()


def argument_pool():
    return {
        "int": 3,
        "zero": 0,
        "negative": -2,
        "level": 0.05,
        "float": 2.5,
        "nan": math.nan,
        "inf": math.inf,
        "-inf": -math.inf,
        "huge_int": 10**400,
        "bool": True,
        "str": "abc",
        "None": None,
        "empty": [],
        "one": [1.0],
        "list": [1.0, 2.0, 4.0, 7.0],
        "ints": [3, 1, 4, 1, 5, 9, 2, 6],
        "nan_list": [1.0, math.nan, 3.0],
        "inf_list": [1.0, math.inf, -math.inf],
        "strings": ["a", "b"],
        "nones": [None, 1],
        "nested": [[1, 2], [3, 4], [5, 6]],
        "ragged": [[1], [2, 3], []],
        "big": [float(i % 97) for i in range(100_000)],
        "tuple": (1, 2, 3),
        "dict": {"a": 1},
        "array": np.array([1.0, 2.0, 3.0]),
        "array2d": np.arange(6.0).reshape(3, 2),
        "series": pd.Series([1.0, 2.0, 3.0]),
        "frame": pd.DataFrame({"a": [1.0, 2.0, 3.0], "b": [2.0, 1.0, 0.0]}),
        "generator": (i for i in range(3)),
        "object": object(),
        "complex": 1 + 2j,
    }


def shapes(f):
    """(label, args, kwargs) for one function."""
    params = list(inspect.signature(f).parameters.values())
    named = [p.name for p in params if p.kind is inspect.Parameter.POSITIONAL_OR_KEYWORD]
    star = any(p.kind is inspect.Parameter.VAR_POSITIONAL for p in params)
    n = len(named)
    pool = argument_pool()
    yield "no arguments", (), {}
    yield "too many", tuple(range(n + 2)), {}
    yield "bad keyword", (), {"no_such_parameter": 1}
    if named:
        yield "keyword and positional", (1,) * n, {named[0]: 1}
    for base_label, base in (("lists", [1.0, 2.0, 3.0, 4.0]), ("scalars", 0.05)):
        for i in range(max(n, 1)):
            for label, value in pool.items():
                args = [base] * max(n, 1)
                args[i] = value
                yield f"{base_label}, #{i} = {label}", tuple(args), {}
    if star:
        for label, value in pool.items():
            yield f"star of {label}", (0.05, value, value), {}


def call(f, args, kwargs):
    """'ok' or the exception's type name; never lets an exception out."""
    signal.setitimer(signal.ITIMER_REAL, CALL_SECONDS)
    try:
        f(*args, **kwargs)
        return "ok"
    except Exception as exc:  # every outcome but a crash is fine
        return type(exc).__name__
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)


def quiet():
    sys.stdout = io.StringIO()
    sys.stdin = io.StringIO("")


def crash(pv, names):
    import matplotlib.pyplot as plt

    real_stdout = sys.stdout
    count = 0
    for name in names:
        f = getattr(pv, name)
        for label, args, kwargs in shapes(f):
            quiet()
            call(f, args, kwargs)
            count += 1
            if count % 50 == 0:
                plt.close("all")
    sys.stdout = real_stdout
    print(f"crash check: {count} calls returned or raised")


def memoise_read_csv():
    """Make pandas.read_csv return one data frame per file and arguments.

    The pinned pandas 2.2.3 keeps a few hundred bytes per read_csv call
    (pandas-dev/pandas#19941, fixed upstream), more during a process's first
    reads and unevenly, and every function that uses a statistical table
    reads it afresh on every call: the reader's own growth would hide or fake
    the growth of this module. The frames handed out are watched instead:
    a reference that a call keeps to one shows in its reference count."""
    import pandas

    real = pandas.read_csv
    tables = {}

    def read_csv(*args, **kwargs):
        key = (args, tuple(sorted(kwargs.items())))
        try:
            hash(key)
        except TypeError:
            return real(*args, **kwargs)
        if key not in tables:
            tables[key] = real(*args, **kwargs)
        return tables[key]

    pandas.read_csv = read_csv
    return tables


def growth_of_200_calls(f, args, kwargs, tables):
    """Blocks allocated and references to the tables taken by 200 calls."""
    gc.collect()
    refs = {key: sys.getrefcount(t) for key, t in tables.items()}
    before = sys.getallocatedblocks()
    for _ in range(200):
        call(f, args, kwargs)
    gc.collect()
    growth = sys.getallocatedblocks() - before
    return growth + sum(sys.getrefcount(tables[key]) - n for key, n in refs.items())


def leak(pv, names):
    real_stdout = sys.stdout
    grown = {}
    tables = memoise_read_csv()
    for name in names:
        f = getattr(pv, name)
        ok, failing = [], []
        for label, args, kwargs in shapes(f):
            if any(isinstance(a, list) and len(a) > 100 for a in args):
                continue
            if any(inspect.isgenerator(a) for a in args):
                continue
            quiet()
            outcome = call(f, args, kwargs)
            if outcome == "CallTimeout":
                continue
            (ok if outcome == "ok" else failing).append((args, kwargs))
        chosen = ok[:3] + failing[:3]
        for args, kwargs in chosen:
            quiet()
            for _ in range(20):
                call(f, args, kwargs)
            growth = growth_of_200_calls(f, args, kwargs, tables)
            if growth > 100:
                # a leak grows again after many more calls; the warm-up of the
                # first table lookups of a process (a few hundred small blocks
                # over its first few hundred calls) and a passing peak do not
                quiet()
                for _ in range(1000):
                    call(f, args, kwargs)
                growth = min(growth, growth_of_200_calls(f, args, kwargs, tables))
            if growth > 100:
                grown[f"{name}{args!r:.80}"] = growth
    sys.stdout = real_stdout
    for key, growth in grown.items():
        print(f"LEAK {key}: {growth} blocks after 200 calls")
    print(f"leak check: {len(names)} functions, {len(grown)} growing")


def main():
    signal.signal(signal.SIGALRM, _alarm)
    import Quenlor.Pellavo as pv

    mode, names = sys.argv[1], sys.argv[2:]
    {"crash": crash, "leak": leak}[mode](pv, names)


if __name__ == "__main__":
    main()
