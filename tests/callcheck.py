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


# The timer repeats until the call is over: code that catches broad
# exceptions (pandas does, in places) can swallow one CallTimeout, and the
# call would then run unbounded.
REPEAT_SECONDS = 0.25
_timing = False


def _alarm(signum, frame):
    if _timing:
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
    global _timing
    try:
        _timing = True
        signal.setitimer(signal.ITIMER_REAL, CALL_SECONDS, REPEAT_SECONDS)
        try:
            f(*args, **kwargs)
            return "ok"
        except Exception as exc:  # every outcome but a crash is fine
            return type(exc).__name__
        finally:
            _timing = False
            signal.setitimer(signal.ITIMER_REAL, 0)
    except CallTimeout:  # the timer ran out just as the call returned
        _timing = False
        signal.setitimer(signal.ITIMER_REAL, 0)
        return "CallTimeout"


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


def forget_caches():
    """Empty sympy's caches: its LRU caches fill over many calls, and its
    polynomial rings are kept in a dict without bound (sympy issue 24581).
    Neither is ours to free. Close the figures the plotting functions opened:
    the module hands every figure to pyplot and never closes one, so they
    are the caller's to close."""
    plt = sys.modules.get("matplotlib.pyplot")
    if plt is not None:
        plt.close("all")
    sympy = sys.modules.get("sympy")
    if sympy is not None:
        sympy.core.cache.clear_cache()
        sympy.polys.rings._ring_cache.clear()
        sympy.polys.fields._field_cache.clear()
    # seaborn's plotter keeps the axes it drew on from a cycle of its own: the
    # first pass frees the plotter, and only a second one the closed figure.
    gc.collect()
    gc.collect()


def memoize_third_party_growth():
    """Leak check only. pandas' CSV reader keeps a block or more on every read
    (pandas-dev/pandas#19941, #51667) and sympy keeps several hundred on every
    integrate or solve (its polynomial rings and domains are cached without
    bound): that growth is theirs, and it hides ours. Each distinct read or
    solve therefore runs once; a repeated read returns a fresh copy of the
    table, a repeated integrate or solve the same result."""
    import sympy

    real_read_csv = pd.read_csv
    tables = {}

    def read_csv(path, *args, **kwargs):
        key = (str(path), args, tuple(sorted(kwargs.items())))
        if key not in tables:
            tables[key] = real_read_csv(path, *args, **kwargs)
        t = tables[key]
        return pd.DataFrame(t.to_numpy(copy=True), index=t.index.copy(deep=True),
                            columns=t.columns.copy(deep=True))

    pd.read_csv = read_csv

    def memoized(real):
        results = {}

        def run(*args, **kwargs):
            try:
                key = sympy.srepr((args, sorted(kwargs.items())))
            except Exception:
                return real(*args, **kwargs)
            if key not in results:
                results[key] = real(*args, **kwargs)
            result = results[key]
            return list(result) if isinstance(result, list) else result

        return run

    sympy.integrate = memoized(sympy.integrate)
    sympy.solve = memoized(sympy.solve)


def window_growth(f, args, kwargs, calls=200):
    quiet()
    forget_caches()
    before = sys.getallocatedblocks()
    for _ in range(calls):
        call(f, args, kwargs)
    forget_caches()
    return sys.getallocatedblocks() - before


def leak(pv, names):
    real_stdout = sys.stdout
    memoize_third_party_growth()
    grown = {}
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
            # A leak grows by the same amount in every window of calls; a
            # cache filling up (sympy's printers, pandas' and numpy's lookup
            # tables) grows less and less. Judge the last of up to 8 windows.
            for _ in range(8):
                growth = window_growth(f, args, kwargs)
                if growth <= 100:
                    break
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
