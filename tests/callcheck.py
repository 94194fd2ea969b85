"""Calls every function of Quenlor.Pellavo with many argument shapes.

Run as a script in its own interpreter (a crash must not take the test run
with it):

    python callcheck.py crash NAME...   every call returns or raises a Python exception
    python callcheck.py leak NAME...    repeated calls do not grow the heap
    python callcheck.py hostile NAME... calls whose containers change under them
                                        (HOSTILE_CASES: nested data and flat
                                        samples) return or raise
    python callcheck.py emptied NAME... fits whose predictors a signal handler
                                        empties return or raise
    python callcheck.py interrupted NAME...  fits cut by Ctrl-C hold no memory
    python callcheck.py cut NAME...     calls cut by Ctrl-C leave no memory behind
    python callcheck.py clear NAME...   calls whose samples a signal handler
    python callcheck.py halve NAME...   clears, or halves, every few ms, return
                                        or raise
    python callcheck.py shortened NAME...  statistics of lists a signal handler
                                        cuts once answer for the list before
                                        or after the cut, never a mix
    python callcheck.py rewritten NAME...  counts of lists a signal handler
                                        rewrites once answer likewise

The last line printed is a summary; a crash shows as a non-zero exit status.
"""
import gc
import inspect
import io
import math
import signal
import sys
import time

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
        "set": {1.0, 2.0, 4.0},
        "dict_values": {"a": 1.0, "b": 2.0, "c": 4.0}.values(),
        "dict_items": {"a": 1.0, "b": 2.0}.items(),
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


# --- containers that change while a function reads them ---------------------------------

class Trigger:
    """Counts the dunder calls of the hostile objects of one call; on the
    k-th it empties or grows its target list, once."""

    fired = 0  # calls in which a trigger acted

    def __init__(self, k, action):
        self.k, self.action, self.calls, self.target = k, action, 0, None

    def tick(self):
        self.calls += 1
        if self.calls != self.k or self.target is None:
            return
        Trigger.fired += 1
        if self.action == "empty":
            self.target.clear()
        else:  # grow: another item like the first, or a number
            self.target.append(list(self.target[0]) if self.target and
                               isinstance(self.target[0], list) else 1.0)


class Column(list):
    """A column (an inner list) whose length, iteration and indexing tick."""

    trigger = None

    def __len__(self):
        self.trigger.tick()
        return list.__len__(self)

    def __iter__(self):
        self.trigger.tick()
        return list.__iter__(self)

    def __getitem__(self, i):
        self.trigger.tick()
        return list.__getitem__(self, i)


def _ticking(name):
    base = getattr(float, name)

    def method(self, *args):
        self.trigger.tick()
        return base(self, *args)

    method.__name__ = name
    return method


class Number(float):
    """A number whose conversion, comparisons, hash and arithmetic tick."""

    trigger = None
    vars().update({name: _ticking(name) for name in (
        "__float__", "__eq__", "__ne__", "__lt__", "__le__", "__gt__", "__ge__", "__hash__",
        "__add__", "__radd__", "__sub__", "__rsub__", "__mul__", "__rmul__", "__truediv__",
        "__rtruediv__", "__pow__", "__int__", "__abs__", "__neg__")})


# The nested data of each kind: the outer list of inner lists of numbers.
TABLE = [[10, 20, 30], [30, 60, 25], [15, 25, 35]]
PREDICTORS = [[1, 2, 3, 4, 5, 6, 7, 8], [2, 1, 4, 3, 6, 5, 8, 9]]
RESPONSE = [3.0, 4.0, 6.0, 7.0, 10.0, 11.0, 14.0, 16.0]
GROUPS = [[5, 6, 7, 8], [6, 8, 9, 10], [4, 5, 5, 7]]
CELLS = [[5, 6, 7], [8, 9, 7], [4, 6, 5]]  # A; B is its transpose
AGES = [28, 55, 26, 35, 43, 47, 47, 10, 35, 26, 65, 57, 34, 28, 43, 20, 30, 53, 27, 32, 34,
        43, 18, 38, 29, 44, 67, 48, 45, 43]


def _outer(rows, trigger, hostile):
    """The outer list; with `hostile` = "column", its first inner list is a
    Column whose dunders act on the outer list; with "number", the numbers of
    the first inner list act on that inner list; with "outer number", on the
    outer list. (With "response", the numbers of y act on y.)"""
    Column.trigger = Number.trigger = trigger
    inner = [list(map(float, r)) for r in rows]
    if hostile == "column":
        inner[0] = Column(inner[0])
    else:
        inner[0] = [Number(v) for v in inner[0]]
    outer = list(inner)
    trigger.target = inner[0] if hostile == "number" else outer
    return outer


def _flat(values, trigger, hostile):
    """A flat list of numbers that act on the list itself."""
    Number.trigger = trigger
    out = [Number(v) for v in values]
    trigger.target = out
    return out


def _nested(kind):
    def make(trigger, hostile):
        if kind == "table":
            return (_outer(TABLE, trigger, hostile),)
        if kind == "x_list" and hostile == "response":
            return [list(map(float, r)) for r in PREDICTORS], _flat(RESPONSE, trigger, hostile)
        if kind == "x_list":
            return _outer(PREDICTORS, trigger, hostile), list(RESPONSE)
        if kind == "groups":
            return tuple(_outer(GROUPS, trigger, hostile))
        A = _outer(CELLS, trigger, hostile)
        B = [[float(A_i[j]) for A_i in CELLS] for j in range(len(CELLS[0]))]
        return A, B
    return make


def _goodness(kind):
    def make(trigger, hostile):
        if kind == "counts and probabilities":
            return _flat([10, 20, 30], trigger, hostile), [0.2, 0.3, 0.5]
        if kind == "values and frequencies":
            return _flat([0, 1, 2, 3, 4], trigger, hostile), [10.0, 18.0, 12.0, 6.0, 4.0]
        return (_flat(AGES, trigger, hostile),)
    return make


# family: {name: (arguments before the nested data, maker of the nested data, after)}
HOSTILE_CASES = {family: {} for family in (
    "contingency tables", "predictor lists", "groups", "A and B", "goodness of fit")}
_cases = HOSTILE_CASES["contingency tables"]
for _name in ("chi_ind_Ts", "bi_equal_Ht"):
    _cases[_name] = ((), _nested("table"), ())
_cases = HOSTILE_CASES["predictor lists"]
for _name in ("est_mul_Reg_equation", "Y_i_SSR", "Y_i_MSR", "Y_i_SSE", "Y_i_MSE",
              "multiple_linear_F", "multiple_linear_AOVtbl", "iCodeR2", "cal_residuals"):
    _cases[_name] = ((), _nested("x_list"), ())
_cases["m_plot_residuals"] = ((), _nested("x_list"), ("x",))
_cases["multiple_linear_Reg_model"] = ((), _nested("x_list"), ([1.0, 2.0, 3.0],))
_cases["multiple_linear_Reg_equation"] = ((), _nested("x_list"), ([1.0, 2.0, 3.0],))
_cases["create_row"] = ((3,), lambda t, h: (_nested("x_list")(t, h)[0],), ())
for _name in ("Beta_i_F_Rcr", "Beta_i_F_Rp"):
    _cases[_name] = ((0.05,), _nested("x_list"), ())
for _name in ("Beta_j_T_Tscr", "Beta_j_T_Tsp"):
    _cases[_name] = ((0.05, 1), _nested("x_list"), ())
for _name in ("dummy_sel", "dummy_sel0", "dummy_sel1", "dummy_multiple_linear_AOVtbl"):
    _cases[_name] = ((1, 4), _nested("x_list"), ())
_cases = HOSTILE_CASES["groups"]
for _name in ("SSTR", "MSTR", "SSE", "MSE", "Fstt", "SST", "SST2", "AOVtbl", "q", "q_ci",
              "SSTR1", "SSTR2", "SSINT", "MSTR1", "MSTR2", "MSINT", "SSB", "MSB", "PearsonCor",
              "Corcoeff_Test", "scatter_plots"):
    _cases[_name] = ((), _nested("groups"), ())
for _name in ("FAOVp", "FAOVcr", "FAOV", "Ow_AOVp", "Ow_AOVcr", "Ow_AOV", "Tukey"):
    _cases[_name] = ((0.05,), _nested("groups"), ())
_cases = HOSTILE_CASES["A and B"]
for _name in ("SSE2", "MSE2", "Fstt1", "Fstt2", "Fint", "AOVtbl2", "SSEB", "MSEB", "Fsttrd",
              "Fsttb", "BAOVtbl"):
    _cases[_name] = ((), _nested("A and B"), ())
for _name in ("Tw_AOV", "B_AOV", "Fsttrd_testp", "Fsttrd_testcr", "Fsttrd_test",
              "Fsttb_testp", "Fsttb_testcr", "Fsttb_test"):
    _cases[_name] = ((0.05,), _nested("A and B"), ())
_cases = HOSTILE_CASES["goodness of fit"]
for _name in ("fit_chi", "pea_res"):
    _cases[_name] = ((), _goodness("counts and probabilities"), ())
_cases["fit_expected_value"] = ((), _goodness("counts and probabilities"), (1,))
for _name in ("Po1_Ts", "Po1_Ts2"):
    _cases[_name] = ((), _goodness("values and frequencies"), ())
for _name in ("Z1_fit_Ts", "classify_age", "classify_age2"):
    _cases[_name] = ((), _goodness("ages"), ())

# Flat samples: a function's lists of numbers, one of which holds numbers that
# act on that list. numpy converts a list through its items and crashes when
# one of them empties the list under it; matplotlib converts through numpy.
SAMPLES = ([12, 15, 11, 18, 14, 16, 13, 17, 19, 10], [14, 18, 13, 21, 15, 19, 17, 20, 24, 12],
           [3, 7, 2, 9, 5, 4, 8, 6, 1, 0])


class _Sample:
    """The place of a sample among a call's arguments."""

    def __init__(self, values):
        self.values = values


SX, SY, SZ = map(_Sample, SAMPLES)


def _samples(*arguments):
    """The maker of a call's arguments: its first sample (with "second
    number" its second) holds numbers that act on it, the others plain floats."""
    places = [a for a in arguments if isinstance(a, _Sample)]

    def make(trigger, hostile):
        target = places[1 if hostile == "second number" else 0]
        return tuple((_flat(a.values, trigger, hostile) if a is target
                      else [float(v) for v in a.values]) if isinstance(a, _Sample) else a
                     for a in arguments)

    make.samples = len(places)
    return make


HOSTILE_CASES["flat samples"] = {name: ((), _samples(*arguments), ()) for name, *arguments in (
    ("Mean", SX), ("Var", SX), ("Median", SX), ("Q1", SX), ("Mode", SX), ("P_per", SX, 30),
    ("skewness", SX), ("kurtosis", SX), ("Cal_covariance", SX, SY),
    ("dis_variance_frequency", SX, SY), ("est_mean", SX),
    ("con_interval_t", SX, 0.05), ("con_interval_z", 2.0, SX, 0.05),
    ("Z1_Ts", 0.05, SX, 14, 2.5), ("Z2_Ts", 0.05, SX, SY, 2.5, 3.5), ("T1_Ts", 0.05, SX, 13),
    ("T2_Ts", 0.05, SX, SY), ("T2_TsEqv", 0.05, SX, SY), ("Paired_Ts", 0.05, SX, SY),
    ("ChiVar_Ts", 0.05, SX, 5), ("FVar2_Ts", 0.05, SX, SZ),
    ("est_sl_Reg_equation", SX, SY), ("residuals", SX, SY), ("residuals_i", SX, SY, 3),
    ("Y_SST", SY), ("simple_linear_AOVtbl", SX, SY), ("Beta_T_Tsp", 0.05, SX, SY),
    ("CodeR2", SX, SY), ("E_pre_interval", 0.05, SX, SY, 14),
    ("simple_linear_Reg_model", SX, SY, 0.5, 1.0), ("plot_residuals", SX, SY, "x"),
    ("residual_independence_check", SX, SY, "x"), ("normality_test", SX),
    ("nonlinear_Reg_equation", SX, SY, 2), ("nonlinear_Reg_model", SX, SY, 2),
    ("scatter_relation", None, SX, SY))}
del _cases, _name

HOSTILE_KS = (1, 2, 3, 5, 8, 13)
# What the functions that prompt read: the names of the lists, the level.
HOSTILE_STDIN = {"PearsonCor": "a,b,c\n", "Corcoeff_Test": "a,b,c\n", "q": "0.05\n",
                 "q_ci": "0.05\n"}


def hostile_calls(name):
    """(label, thunk) for every hostile call of one function."""
    family = next(f for f, cases in HOSTILE_CASES.items() if name in cases)
    before, make, after = HOSTILE_CASES[family][name]
    if family == "goodness of fit":  # lists of numbers, no inner lists
        kinds = ("number",)
    elif family == "flat samples":  # each sample in turn
        kinds = ("number", "second number")[:make.samples]
    elif family == "predictor lists" and name != "create_row":  # y, a list of numbers, too
        kinds = ("column", "number", "outer number", "response")
    else:
        kinds = ("column", "number", "outer number")
    for hostile in kinds:
        for action in ("empty", "grow"):
            for k in HOSTILE_KS:
                def thunk(hostile=hostile, action=action, k=k):
                    trigger = Trigger(k, action)
                    return before + tuple(make(trigger, hostile)) + after
                yield f"{name}: {hostile} {action}s on call {k}", thunk


def hostile(pv, names):
    import matplotlib.pyplot as plt

    real_stdout = sys.stdout
    count = 0
    for name in names:
        f = getattr(pv, name)
        for label, arguments in hostile_calls(name):
            quiet()
            sys.stdin = io.StringIO(HOSTILE_STDIN.get(name, ""))
            print(label, file=sys.stderr, flush=True)  # the last one names a crash
            call(f, arguments(), {})
            count += 1
            if count % 50 == 0:
                plt.close("all")
    sys.stdout = real_stdout
    print(f"hostile check: {count} calls returned or raised, {Trigger.fired} of them changed "
          "their data")


# --- fits whose predictors change, or that are cut, while the design is filled ---------

FITS = ("est_mul_Reg_equation", "iCodeR2", "Y_i_SSE")


def fit_data(n, k=5):
    """k predictor lists and a response of n floats, independent of one another."""
    values = np.random.default_rng(7).integers(0, 1000, size=(k + 1, n)).astype(float)
    *X, Y = values.tolist()
    return X, Y


def _timed(f, args, delay, handler):
    """f(*args) with `handler` run by a timer after `delay` seconds, only while
    the call runs; the call's outcome and whether the handler ran in it."""
    state = {"armed": False, "ran": False}

    def on_timer(signum, frame):
        if state["armed"]:
            state["ran"] = True
            handler()

    signal.signal(signal.SIGALRM, on_timer)
    outcome = "ok"
    try:
        state["armed"] = True
        signal.setitimer(signal.ITIMER_REAL, delay)
        try:
            f(*args)
        finally:
            state["armed"] = False
            signal.setitimer(signal.ITIMER_REAL, 0)
    except (Exception, KeyboardInterrupt) as exc:
        outcome = type(exc).__name__
    finally:
        signal.signal(signal.SIGALRM, _alarm)
    return outcome, state["ran"]


def emptied(pv, names):
    """A signal handler empties the first predictor list during a fit of
    10**6 rows: each fit returns or raises."""
    X, Y = fit_data(10**6)
    first = X[0]
    count = ran = 0
    for name in names:
        for delay in (0.005, 0.03, 0.1):
            X[0] = list(first)
            quiet()
            outcome, hit = _timed(getattr(pv, name), (X, Y), delay, X[0].clear)
            sys.stdout = sys.__stdout__
            print(f"{name}, emptied after {delay} s: {outcome}", file=sys.stderr, flush=True)
            count += 1
            ran += hit
    print(f"emptied check: {count} fits returned or raised, {ran} emptied in the call")


INTERRUPTED_FITS = 40   # fits cut, each at another moment
INTERRUPTED_TRIES = 5   # fits at most per moment: one that returned is tried again


def interrupted(pv, names):
    """Forty fits of 2 * 10**5 rows, each cut by a KeyboardInterrupt at
    another moment, hold no memory afterwards: none traced by tracemalloc,
    none of numpy's arrays (traced in numpy's own domain). The moments are
    fractions of the length of the function's last fit that returned, so that
    they fall inside the fits however busy the machine is, or was while the
    lengths were first measured; a fit that returned before its timer fired
    gives the next length and is tried again, up to INTERRUPTED_TRIES times."""
    import tracemalloc

    X, Y = fit_data(2 * 10**5)
    functions = [getattr(pv, name) for name in names]
    quiet()
    length = []
    for f in functions:
        f(X, Y)  # numpy's and the module's first-use state, before the count
        start = time.perf_counter()
        f(X, Y)
        length.append(time.perf_counter() - start)

    tracemalloc.start()
    gc.collect()
    before = tracemalloc.take_snapshot()
    cut = calls = 0
    for i in range(INTERRUPTED_FITS):
        j = i % len(functions)
        for _ in range(INTERRUPTED_TRIES):
            # the moments crowd the start of a fit, where the design is filled
            delay = max(1e-4, length[j] * ((i + 0.5) / INTERRUPTED_FITS) ** 2)
            quiet()  # what the fit printed goes with its buffer
            was_cut, seconds = _interrupted(functions[j], (X, Y), delay)
            calls += 1
            if was_cut:
                cut += 1
                break
            length[j] = seconds
    quiet()
    gc.collect()
    after = tracemalloc.take_snapshot()
    tracemalloc.stop()
    sys.stdout = sys.__stdout__

    def held(domain=None):
        filters = [tracemalloc.DomainFilter(True, domain)] if domain is not None else []
        old = before.filter_traces(filters) if filters else before
        new = after.filter_traces(filters) if filters else after
        return (sum(s.size for s in new.statistics("filename")) -
                sum(s.size for s in old.statistics("filename")))

    numpy_domain = np.lib.tracemalloc_domain
    print(f"interrupted check: {INTERRUPTED_FITS} fits, {cut} cut, {held()} bytes held, "
          f"{held(numpy_domain)} of them by numpy, in {calls} calls")



# Calls cut by Ctrl-C at many moments, each case with the number of calls to
# cut after the warm-up: the arguments are made by the function given.
def _fit_arrays(rng):
    return [rng.random(2 * 10**5) for _ in range(5)], rng.random(2 * 10**5)


CUT_CASES = {
    "Median": (150, lambda rng: (rng.random(10**6),)),
    "Var": (150, lambda rng: (rng.random(10**6),)),
    "est_mul_Reg_equation": (60, _fit_arrays),
}
CUT_MOMENTS = 40     # the moments of a call, as fractions of its length
CUT_ATTEMPTS = 4     # calls at most per call to cut


def _cut_call(f, args):
    return f(*args)


def _interrupted(f, args, delay):
    """f(*args) with a KeyboardInterrupt raised by a timer after `delay`
    seconds, only while the call runs: whether the interrupt cut the call (it
    left through _cut_call: a call that returned is not cut, whenever its
    timer fired), and how long the call ran."""
    armed = [False]

    def on_timer(signum, frame):
        if armed[0]:
            raise KeyboardInterrupt

    signal.signal(signal.SIGALRM, on_timer)
    start = time.perf_counter()
    cut = False
    try:
        try:
            armed[0] = True
            signal.setitimer(signal.ITIMER_REAL, delay)
            _cut_call(f, args)
        finally:
            armed[0] = False
            signal.setitimer(signal.ITIMER_REAL, 0)
    except KeyboardInterrupt as exc:
        tb = exc.__traceback__
        while tb is not None and not cut:
            cut = tb.tb_frame.f_code is _cut_call.__code__
            tb = tb.tb_next
        del exc, tb
    except Exception:
        pass
    finally:
        signal.signal(signal.SIGALRM, _alarm)
    return cut, time.perf_counter() - start


def cut(pv, names):
    """Each function called again and again, each call cut by a KeyboardInterrupt
    at another moment, until the case's number of calls are cut: the blocks
    traced by tracemalloc that each cut call left are counted, none may be
    left. The moments are fractions of the length of the last call that
    returned, so that they fall inside the calls however busy the machine is.
    A call that returns (its timer came too late) is not counted; the kinds of
    block such calls leave too (a block of one size, allocated at one place:
    caches of numpy, pandas and the interpreter that fill slowly) are the
    calls' own and not charged to the cut."""
    import collections
    import tracemalloc

    # What the calls allocated: the traces through _cut_call. numpy's errstate
    # keeps its context variable as a Ctrl-C inside it leaves it: numpy's
    # state, the same after one such cut as after many.
    filters = [tracemalloc.Filter(True, __file__, _cut_call.__code__.co_firstlineno + 1,
                                  all_frames=True),
               tracemalloc.Filter(False, "*/numpy/_core/_ufunc_config.py", all_frames=True)]

    def blocks():
        quiet()  # what the call printed goes with its buffer
        gc.collect()
        # The interpreter's cache of type attributes keeps the last name
        # looked up in each of its slots, a string an attribute lookup from C
        # may have made: the interpreter's, however the call ended.
        sys._clear_type_cache()
        snapshot = tracemalloc.take_snapshot().filter_traces(filters)
        return collections.Counter((t.traceback, t.size) for t in snapshot.traces)

    for name in names:
        f = getattr(pv, name)
        calls, make = CUT_CASES[name]
        args = make(np.random.default_rng(5))
        quiet()
        start = time.perf_counter()
        f(*args)
        length = [time.perf_counter() - start]
        moment = [0]

        def attempt():
            """One call, its timer at the next moment: whether it was cut."""
            i = moment[0] % CUT_MOMENTS
            moment[0] += 1
            delay = max(1e-4, length[0] * (i + 0.5) / CUT_MOMENTS)
            quiet()
            was_cut, seconds = _interrupted(f, args, delay)
            if not was_cut:
                length[0] = seconds
            return was_cut

        for _ in range(CUT_MOMENTS):  # warm-up: first-use state, untraced
            attempt()
        tracemalloc.start(40)
        before = blocks()
        returned = set()  # the kinds of block calls that return leave
        for _ in range(CUT_MOMENTS // 2):
            _cut_call(f, args)
            after = blocks()
            returned.update(after - before)
            before = after
        count = tries = 0
        left = collections.Counter()
        while count < calls and tries < CUT_ATTEMPTS * calls:
            tries += 1
            was_cut = attempt()
            after = blocks()
            if was_cut:
                count += 1
                left.update(after - before)  # blocks freed make up for none left
            else:
                returned.update(after - before)
            before = after
        tracemalloc.stop()
        held = {key: n for key, n in left.items() if key not in returned}
        # numpy keeps up to 7 freed shape-and-strides blocks of each size
        # (16 B per dimension) for its next arrays: the copies a call makes
        # of its arrays may leave that cache fuller than they found it.
        held = {(traceback, size): n for (traceback, size), n in held.items()
                if not (size % 16 == 0 and size <= 16 * 15 and n <= 7)}
        for (traceback, size), n in list(held.items())[:3]:
            print(f"{name}: {n} blocks of {size} B left at\n" + "\n".join(traceback.format()[-6:]),
                  file=sys.stderr)
        print(f"{name}: {count} of {tries} calls cut, {sum(held.values())} blocks held "
              f"({sum(left.values()) - sum(held.values())} of kinds returned calls leave too)",
              file=sys.stderr, flush=True)
        print(f"{name} {count} {sum(held.values())}", file=sys.__stdout__)
    sys.stdout = sys.__stdout__
    print(f"cut check: {len(names)} functions")

# --- lists a signal handler clears or halves while a function reads them ----------------

SHRINK_EVERY = 0.003  # seconds between two runs of the handler
SHRINK_N = 10**6      # values per sample: every call lasts many periods


def _big(seed, n=SHRINK_N):
    """n integers below 1000 (many repeats, for the mode) as a list of floats."""
    return np.random.default_rng(seed).integers(0, 1000, size=n).astype(float).tolist()


# name: the arguments with the places of the samples marked (SX, SY, SZ), or a
# function of the three samples giving the arguments (nested data)
SHRINK_CASES = {name: arguments for name, *arguments in (
    ("Mean", SX), ("MVar", SX), ("Var", SX), ("Std", SX), ("Median", SX), ("Q1", SX),
    ("Q3", SX), ("P_per", SX, 30), ("Mode", SX), ("Mode_dup", SX), ("skewness", SX),
    ("kurtosis", SX), ("Cal_covariance", SX, SY), ("Cal_sample_covariance", SX, SY),
    ("est_mean", SX), ("est_std", SX), ("con_interval_t", SX, 0.05),
    ("T1_Ts", 0.05, SX, 13), ("T2_Ts", 0.05, SX, SY), ("Paired_Ts", 0.05, SX, SY),
    ("FVar2_Ts", 0.05, SX, SZ), ("ChiVar_Ts", 0.05, SX, 5),
    ("est_sl_Reg_equation", SX, SY), ("residuals", SX, SY), ("CodeR2", SX, SY),
    ("Y_SSE", SX, SY), ("Beta_T_Tsp", 0.05, SX, SY), ("E_pre_interval", 0.05, SX, SY, 14),
    ("simple_linear_AOVtbl", SX, SY),
    ("dis_variance_frequency", SX, SY),
    ("Ow_AOVp", lambda x, y, z: (0.05, x, y, z)), ("AOVtbl", lambda x, y, z: (x, y, z)),
    ("Tukey", lambda x, y, z: (0.05, x, y, z)),
    ("est_mul_Reg_equation", lambda x, y, z: ([x, z], y)),
    ("Y_i_SSE", lambda x, y, z: ([x, z], y)), ("iCodeR2", lambda x, y, z: ([x, z], y)),
    ("PearsonCor", lambda x, y, z: (x, y, z)))}


def shrink(pv, names, action):
    """Each function on samples of SHRINK_N values, while a handler clears or
    halves every one of them every SHRINK_EVERY seconds: a result or an
    exception each time."""
    def fresh_samples():
        return [_big(seed) for seed in (1, 2, 3)]

    samples = fresh_samples()

    def on_timer(signum, frame):
        for s in samples:
            if action == "clear":
                s.clear()
            else:
                del s[len(s) // 2:]

    count = shrunk = 0
    for name in names:
        arguments = SHRINK_CASES[name]
        samples[:] = fresh_samples()
        if callable(arguments[0]):
            args = arguments[0](*samples)
        else:
            places = {id(p): s for p, s in zip((SX, SY, SZ), samples)}
            args = tuple(places.get(id(a), a) for a in arguments)
        quiet()
        sys.stdin = io.StringIO(HOSTILE_STDIN.get(name, ""))
        print(f"{name}: {action}", file=sys.stderr, flush=True)  # the last one names a crash
        signal.signal(signal.SIGALRM, on_timer)
        signal.setitimer(signal.ITIMER_REAL, SHRINK_EVERY, SHRINK_EVERY)
        try:
            getattr(pv, name)(*args)
        except Exception:  # every outcome but a crash is fine
            pass
        finally:
            signal.setitimer(signal.ITIMER_REAL, 0)
            signal.signal(signal.SIGALRM, _alarm)
        count += 1
        shrunk += len(samples[0]) < SHRINK_N
    sys.stdout = sys.__stdout__
    print(f"{action} check: {count} calls returned or raised, {shrunk} of them shrunk "
          "their samples")


# --- statistics of a list a signal handler shortens once while they read it -----------

# name: the number of samples the statistic takes, then the arguments after them
SHORTENED_CASES = {
    "Mean": (1,), "MVar": (1,), "Var": (1,), "MStd": (1,), "Std": (1,),
    "skewness": (1,), "kurtosis": (1,), "Median": (1,), "Q1": (1,), "Q2": (1,),
    "Q3": (1,), "Q4": (1,), "P_per": (1, 30), "Mode": (1,), "Mode_dup": (1,),
    "Cal_covariance": (2,), "Cal_sample_covariance": (2,),
}
# The forms of the samples, with their sizes: floats only (read into doubles),
# and an int ahead of the floats (the path of Python objects).
SHORTENED_FORMS = {"floats": 10**6, "objects": 2 * 10**5}
SHORTENED_MOMENTS = 8  # cuts per function and form, at fractions of a call


def _shortened_samples(form, count):
    samples = [_big(seed, SHORTENED_FORMS[form]) for seed in (11, 12)[:count]]
    if form == "objects":
        for s in samples:
            s[0] = int(s[0])
    return samples


def shortened(pv, names):
    """Each statistic on samples that a signal handler cuts to their first
    third once, at another moment of each call: the answer is the statistic
    of the samples before the cut or after it, or an exception; never one
    that mixes the two. Prints the calls that mix."""
    quiet()
    calls = during = refused = mixed = 0
    for name in names:
        f = getattr(pv, name)
        count, *rest = SHORTENED_CASES[name]
        for form in SHORTENED_FORMS:
            whole = _shortened_samples(form, count)
            third = [s[:len(s) // 3] for s in whole]
            start = time.perf_counter()
            before = f(*whole, *rest)
            full = time.perf_counter() - start
            after = f(*third, *rest)
            for i in range(SHORTENED_MOMENTS):
                samples = [list(s) for s in whole]

                def cut():
                    for s in samples:
                        del s[len(s) // 3:]

                delay = max(1e-4, full * (i + 0.5) / SHORTENED_MOMENTS)
                result = []
                outcome, ran = _timed(lambda: result.append(f(*samples, *rest)), (), delay, cut)
                calls += 1
                during += ran
                if not result:
                    refused += 1
                elif result[0] != before and result[0] != after:
                    mixed += 1
                    print(f"MIXED {name} ({form}, cut after {delay:.4f} s): {result[0]!r:.80} "
                          f"is neither {before!r:.80} nor {after!r:.80}", file=sys.__stdout__)
    sys.stdout = sys.__stdout__
    print(f"shortened check: {calls} calls, {during} cut while running, {refused} refused, "
          f"{mixed} mixed")


# --- values counted in a list a signal handler rewrites once while they count it ---------

REWRITTEN_CASES = ("Mode", "Mode_dup")


def rewritten(pv, names):
    """Each count of a list that a signal handler rewrites in place once (the
    same length, every value moved on by 1), at one of eight moments of the
    call: the answer is the count of the list as the call was given it, or
    as it is after the rewrite, or an exception; never a count that mixes the
    two. Prints the calls that mix."""
    quiet()
    calls = during = refused = mixed = 0
    for name in names:
        f = getattr(pv, name)
        for form in SHORTENED_FORMS:
            (whole,) = _shortened_samples(form, 1)
            moved = [v + 1 for v in whole]
            start = time.perf_counter()
            before = f(whole)
            full = time.perf_counter() - start
            after = f(moved)
            for i in range(SHORTENED_MOMENTS):
                sample = list(whole)

                def rewrite():
                    sample[:] = moved

                delay = max(1e-4, full * (i + 0.5) / SHORTENED_MOMENTS)
                result = []
                outcome, ran = _timed(lambda: result.append(f(sample)), (), delay, rewrite)
                calls += 1
                during += ran
                if not result:
                    refused += 1
                elif result[0] != before and result[0] != after:
                    mixed += 1
                    print(f"MIXED {name} ({form}, rewritten after {delay:.4f} s): "
                          f"{result[0]!r:.80} is neither {before!r:.80} nor {after!r:.80}",
                          file=sys.__stdout__)
    sys.stdout = sys.__stdout__
    print(f"rewritten check: {calls} calls, {during} rewritten while running, {refused} "
          f"refused, {mixed} mixed")


def main():
    signal.signal(signal.SIGALRM, _alarm)
    import Quenlor.Pellavo as pv

    mode, names = sys.argv[1], sys.argv[2:]
    modes = {"crash": crash, "leak": leak, "hostile": hostile, "emptied": emptied,
             "interrupted": interrupted, "cut": cut, "shortened": shortened,
             "rewritten": rewritten,
             "clear": lambda pv, names: shrink(pv, names, "clear"),
             "halve": lambda pv, names: shrink(pv, names, "halve")}
    modes[mode](pv, names)


if __name__ == "__main__":
    main()
