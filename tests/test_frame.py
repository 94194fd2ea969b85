"""Loading of Quenlor.Pellavo, its namespace, its function objects and the
calling convention they share."""
import gc
import inspect
import io
import os
import sys
import traceback

import pytest

from module_layout import (
    A_THEN_STAR,
    FUNCTION_ORDER,
    IMPORTS,
    LIST_DEFAULTS_A_AB,
    LIST_DEFAULTS_AB,
    OTHER_DEFAULTS,
    STAR_ONLY,
)

testing = pytest.importorskip("Quenlor._pellavo_testing")


def functions(pv):
    kind = type(pv.Mean)
    return {k: v for k, v in vars(pv).items() if type(v) is kind}


# --- namespace ----------------------------------------------------------------


def test_namespace_holds_only_the_allowed_names(pv):
    names = set(vars(pv))
    allowed = {"__name__", "__loader__", "__file__", "__package__", "__builtins__",
               "__doc__", "__spec__", "__test__", "x", "random", *IMPORTS, *FUNCTION_ORDER}
    assert names <= allowed, names - allowed
    assert set(functions(pv)) == names & set(FUNCTION_ORDER)


def test_functions_are_bound_in_order(pv):
    bound = [k for k in vars(pv) if k in set(FUNCTION_ORDER)]
    expected = [k for k in dict.fromkeys(FUNCTION_ORDER) if k in set(bound)]
    assert bound == expected


def test_module_values(pv):
    import matplotlib.pyplot
    import numpy.linalg
    import pkg_resources
    import random
    import scipy.integrate
    import seaborn
    import sympy

    assert pv.__name__ == "Quenlor.Pellavo"
    assert pv.__package__ == "Quenlor"
    assert pv.__doc__ is None
    assert pv.__file__ == pv.__spec__.origin
    assert pv.__loader__ is pv.__spec__.loader
    assert pv.__builtins__ is __import__("builtins")
    assert pv.__test__ == {}
    assert pv.plt is matplotlib.pyplot
    assert pv.inv is numpy.linalg.inv
    assert pv.spi is scipy.integrate
    assert pv.sns is seaborn and pv.sp is sympy and pv.random is random
    assert pv.pkg_resources is pkg_resources
    if "classify_age2" in vars(pv):
        assert isinstance(pv.x, list) and len(pv.x) == 30
    else:
        assert pv.x == sympy.Symbol("x") and pv.x.assumptions0 == {"commutative": True}
    assert sys.modules["Quenlor.Pellavo"] is pv


def test_function_attributes(pv):
    defaults = {**{n: 2 for n in LIST_DEFAULTS_AB + LIST_DEFAULTS_A_AB}, **OTHER_DEFAULTS}
    for name, f in functions(pv).items():
        assert f.__name__ == f.__qualname__ == name
        assert f.__module__ == "Quenlor.Pellavo"
        assert f.__globals__ is vars(pv)
        assert f.__kwdefaults__ is None
        if name != "my_get_dummies":
            assert f.__doc__ is None
        if name in OTHER_DEFAULTS:
            assert f.__defaults__ == OTHER_DEFAULTS[name]
        elif name in defaults:
            d = f.__defaults__
            assert d == ([], []) and d[0] is not d[1] and f.__defaults__[0] is d[0]
        else:
            assert f.__defaults__ is None
        sig = inspect.signature(f)
        star = STAR_ONLY.get(name) or A_THEN_STAR.get(name)
        kinds = [p.kind for p in sig.parameters.values()]
        assert (kinds[-1] == inspect.Parameter.VAR_POSITIONAL) == bool(star), name


def test_signature_shows_parameters_and_defaults():
    f = testing.make_function("residual_independence_check",
                              "residuals, variable=None, variable_name='Variable'")
    assert str(inspect.signature(f)) == "(residuals, variable=None, variable_name='Variable')"
    assert str(inspect.signature(testing.make_function("FAOVp", "a, *A"))) == "(a, *A)"


# --- calling convention -----------------------------------------------------------

DECLS = {
    "Mean": "x",
    "Cal_covariance": "x, y",
    "Tw_AOV": "a, A=[], B=[]",
    "SSE2": "A=[], B=[]",
    "FAOVp": "a, *A",
    "MSTR1": "*A",
}

TYPE_ERRORS = [
    # (function, positional, keywords, message) -- the examples of the calling convention
    ("Mean", (1, 2), {}, "Mean() takes exactly 1 positional argument (2 given)"),
    ("Mean", (), {"y": [1]}, "Mean() takes exactly 1 positional argument (0 given)"),
    ("Mean", (), {}, "Mean() takes exactly 1 positional argument (0 given)"),
    ("Cal_covariance", (), {"x": [1]}, "Cal_covariance() takes exactly 2 positional arguments (1 given)"),
    ("Tw_AOV", (), {}, "Tw_AOV() takes at least 1 positional argument (0 given)"),
    ("SSE2", (1, 2, 3), {}, "SSE2() takes at most 2 positional arguments (3 given)"),
    ("FAOVp", (), {}, "FAOVp() takes at least 1 positional argument (0 given)"),
    ("Tw_AOV", (0.05, [1], [2], [3]), {}, "Tw_AOV() takes at most 3 positional arguments (4 given)"),
    ("Mean", ([1],), {"x": [2]}, "Mean() got multiple values for keyword argument 'x'"),
    ("Mean", (), {"x": [1], "z": 2}, "Mean() got an unexpected keyword argument 'z'"),
    ("MSTR1", (), {"A": [1]}, "MSTR1() got an unexpected keyword argument 'A'"),
    ("MSTR1", (1,), {"B": 1, "A": 2}, "MSTR1() got an unexpected keyword argument 'A'"),
    ("FAOVp", (0.05, [1]), {"a": 1}, "FAOVp() got multiple values for keyword argument 'a'"),
    # the count is checked before the keywords
    ("Cal_covariance", ([1],), {"q": 1}, "Cal_covariance() takes exactly 2 positional arguments (1 given)"),
    ("Tw_AOV", (1, 2, 3), {"a": 1}, "Tw_AOV() got multiple values for keyword argument 'a'"),
]


@pytest.mark.parametrize("name, args, kwargs, message", TYPE_ERRORS)
def test_argument_errors(name, args, kwargs, message):
    f = testing.make_function(name, DECLS[name])
    with pytest.raises(TypeError) as info:
        f(*args, **kwargs)
    assert str(info.value) == message


@pytest.mark.parametrize("name", ["Mean", "MSTR1"])
def test_keyword_names_must_be_strings(name):
    # Python's call syntax refuses such keywords itself; C callers can pass them.
    _testcapi = pytest.importorskip("_testcapi")
    f = testing.make_function(name, DECLS[name])
    with pytest.raises(TypeError, match=rf"^{name}\(\) keywords must be strings$"):
        _testcapi.pyobject_vectorcall(f, ([1], 2), ("x", 1))


@pytest.mark.parametrize("name, args, kwargs, bound", [
    ("MSTR1", (1, 2, 3), {}, ((), (1, 2, 3))),
    ("MSTR1", (), {}, ((), ())),
    ("FAOVp", (0.05, [1, 2], [3, 4]), {}, ((0.05,), ([1, 2], [3, 4]))),
    ("FAOVp", (), {"a": 0.05}, ((0.05,), ())),
    ("Cal_covariance", (), {"y": [2], "x": [1]}, (([1], [2]), ())),
    ("Tw_AOV", (0.05,), {"B": 7}, None),
])
def test_arguments_bind(name, args, kwargs, bound):
    f = testing.make_function(name, DECLS[name])
    result = f(*args, **kwargs)
    if bound is None:  # Tw_AOV: A from its default, B by keyword
        assert result[0][0] == 0.05 and result[0][1] is f.__defaults__[0] and result[0][2] == 7
    else:
        assert result == bound


def test_list_defaults_are_made_once_per_function():
    sse2 = testing.make_function("SSE2", "A=[], B=[]")
    mse2 = testing.make_function("MSE2", "A=[], B=[]")
    (a, b), _ = sse2()
    a.append(1)
    assert sse2.__defaults__[0] == [1] and sse2()[0][0] is a
    assert mse2.__defaults__[0] == [] and mse2.__defaults__[0] is not a


def test_a_missing_global_is_a_name_error(pv, monkeypatch):
    # rebound globals: tests/test_lookup.py
    data = [1.0, 2.0, 4.0]
    monkeypatch.delattr(pv, "math")
    with pytest.raises(NameError, match=r"^name 'math' is not defined$"):
        pv.Std(data)


class NoSum:
    """A value float() reads and that adds to a float, which the checks take
    for a number, but not to the int 0 that sum() starts from: sum() fails
    on it."""

    def __float__(self):
        return 1.0

    def __radd__(self, other):
        return other + 1.0 if isinstance(other, float) else NotImplemented


def test_failing_function_has_named_traceback_entries(pv):
    with pytest.raises(TypeError) as info:
        pv.Std([NoSum()])      # Mean's sum fails
    names = [frame.name for frame in traceback.extract_tb(info.value.__traceback__)]
    assert names[-3:] == ["Quenlor.Pellavo.Std", "Quenlor.Pellavo.Var", "Quenlor.Pellavo.Mean"]


def test_runaway_recursion_is_an_exception(pv, monkeypatch):
    monkeypatch.setattr(pv, "Mean", pv.MVar)
    with pytest.raises(RecursionError):
        pv.MVar([1, 2])


def test_functions_take_part_in_garbage_collection():
    f = testing.make_function("Mean", "x")
    assert gc.is_tracked(f)
    assert f.__globals__ in gc.get_referents(f)


# --- loading (each in a fresh interpreter) ----------------------------------------


# The first import prints the two age-grouping demonstrations
# (test_goodness_of_fit.py checks their text); these tests set them aside.


def test_second_import_is_the_same_module_and_silent(fresh):
    proc = fresh("""
        import sys, contextlib, io
        with contextlib.redirect_stdout(io.StringIO()):
            import Quenlor.Pellavo as first
        print("loaded")
        del sys.modules["Quenlor.Pellavo"]
        import importlib
        second = importlib.import_module("Quenlor.Pellavo")
        print(second is first)
    """)
    assert proc.stdout == "loaded\nTrue\n"
    assert proc.stderr == ""


@pytest.mark.parametrize("block, error", [
    # a package that cannot be imported
    ("sys.modules['seaborn'] = None", "ModuleNotFoundError: import of seaborn halted"),
    # a from-import whose name the package lacks
    ("import scipy.integrate, sympy, pandas, matplotlib.pyplot, seaborn, numpy.linalg; "
     "saved = numpy.linalg.inv; del numpy.linalg.inv",
     "ImportError: cannot import name inv"),
])
def test_failed_load_is_retried(fresh, block, error):
    proc = fresh(f"""
        import sys, traceback
        {block}
        try:
            import Quenlor.Pellavo
        except ImportError:
            traceback.print_exc()
            print("failed", "Quenlor.Pellavo" in sys.modules)
        sys.modules.pop('seaborn', None)
        import numpy.linalg
        if 'saved' in globals():
            numpy.linalg.inv = saved
        import contextlib, io
        with contextlib.redirect_stdout(io.StringIO()):
            import Quenlor.Pellavo as pv
        print(pv.Mean([1, 2]), type(pv.random).__name__)
    """)
    assert proc.stdout == "failed False\n1.5 module\n"
    assert error in proc.stderr and "in init Quenlor.Pellavo" in proc.stderr


def test_second_interpreter_is_refused(fresh):
    pytest.importorskip("_testcapi")
    proc = fresh("""
        import sys, _testcapi, contextlib, io
        with contextlib.redirect_stdout(io.StringIO()):
            import Quenlor.Pellavo
        code = (
            "try:\\n"
            "    import Quenlor.Pellavo\\n"
            "except ImportError as e:\\n"
            "    print('refused:', e)\\n")
        print("result", _testcapi.run_in_subinterp(code))
    """)
    assert proc.stdout == (
        "refused: Interpreter change detected - this module can only be loaded into one "
        "interpreter per process.\nresult 0\n")


@pytest.mark.parametrize("isolated", [False, True])
def test_only_the_main_interpreter_loads_the_module(fresh, isolated):
    # A sub-interpreter that tries first is refused and leaves nothing behind:
    # the main interpreter loads the module afterwards. 3.12 names the module
    # _xxsubinterpreters, 3.13 _interpreters; "legacy" is the old-style
    # sub-interpreter of embedding applications.
    proc = fresh(f"""
        import contextlib, io
        try:
            import _interpreters as si
            create = lambda isolated: si.create("isolated" if isolated else "legacy")
        except ImportError:
            import _xxsubinterpreters as si
            create = lambda isolated: si.create(isolated=isolated)
        code = (
            "try:\\n"
            "    import Quenlor.Pellavo\\n"
            "    print('imported', flush=True)\\n"
            "except ImportError as e:\\n"
            "    print('refused:', e, flush=True)\\n")

        def run_in_sub():
            interp = create({isolated})
            si.run_string(interp, code)
            si.destroy(interp)

        run_in_sub()
        with contextlib.redirect_stdout(io.StringIO()):
            import Quenlor.Pellavo as pv
        print("main", pv.Mean([1, 2]), flush=True)
        run_in_sub()
    """)
    first, main, second = proc.stdout.splitlines()
    if isolated:  # refused by the interpreter itself, before the module is asked
        assert first == second == (
            "refused: module Quenlor.Pellavo does not support loading in subinterpreters")
    else:
        assert first == "refused: Quenlor.Pellavo can only be loaded into the main interpreter."
        assert second == ("refused: Interpreter change detected - this module can only be "
                          "loaded into one interpreter per process.")
    assert main == "main 1.5"


# --- C++ exceptions -----------------------------------------------------------------


@pytest.mark.parametrize("kind, pending, error, message", [
    # a Python error set before the C++ exception is what reaches the caller
    ("runtime_error", MemoryError, MemoryError, "set before the throw"),
    ("runtime_error", ValueError, ValueError, "set before the throw"),
    ("bad_alloc", KeyError, KeyError, "'set before the throw'"),
    ("int", OverflowError, OverflowError, "set before the throw"),
    # none set: bad_alloc is a MemoryError, anything else an internal fault
    ("bad_alloc", None, MemoryError, ""),
    ("runtime_error", None, SystemError, "Could not allocate tuple object!"),
    ("int", None, SystemError, "unexpected C++ exception"),
])
def test_cpp_exceptions_become_python_errors(kind, pending, error, message):
    with pytest.raises(BaseException) as info:
        testing.throw_cpp(kind, pending)
    assert type(info.value) is error and str(info.value) == message


@pytest.mark.slow
def test_allocation_failure_in_a_call_is_a_memory_error(fresh):
    # An address-space limit a little above what the loaded module uses: the
    # pair list (5e7 pairs, some 4.6 GB: within the memory guard of any
    # machine that runs the suite) outgrows it, wherever the allocation fails
    # (a pybind11 tuple reports its failure as a C++ runtime_error with
    # MemoryError set).
    proc = fresh("""
        import contextlib, io, re, resource
        with contextlib.redirect_stdout(io.StringIO()):
            import Quenlor.Pellavo as pv
        with open("/proc/self/status") as status:
            size = int(re.search(r"VmSize:\\s+(\\d+) kB", status.read()).group(1)) * 1024
        limit = size + (256 << 20)
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        for _ in range(3):
            try:
                pv.recursive_combinations(0, 1, 10000)
            except BaseException as e:
                print(type(e).__name__)
    """, timeout=300)
    assert proc.stdout == "MemoryError\n" * 3


# --- Ctrl-C during long calls -------------------------------------------------------

SIGINT_CHILD = """
import contextlib, io, random, signal, sys, traceback
# Ctrl-C raises KeyboardInterrupt even where the test runs with SIGINT
# ignored (a background job), which the child would inherit.
signal.signal(signal.SIGINT, signal.default_int_handler)
with contextlib.redirect_stdout(io.StringIO()):
    import Quenlor.Pellavo as pv
rng = random.Random(1)
name, _, form = sys.argv[1].partition(":")
if form == "array":  # read once into doubles, then selected or summed in C++
    import numpy as np
    args = (np.random.default_rng(1).random(2 * 10**7),)
elif name in ("Median", "Q1"):
    args = ([rng.random() for _ in range(10**7)],)
elif name == "Mode_dup":
    args = ([rng.randrange(10**9) for _ in range(10**7)],)
else:
    args = ([rng.random() for _ in range(2 * 10**6)], [rng.random() for _ in range(2 * 10**6)])
function = getattr(pv, name)
print("ready", flush=True)
try:
    while True:  # the call again, should a fast machine finish it before the signal
        function(*args)
except KeyboardInterrupt as e:
    frames = [f.name for f in traceback.extract_tb(e.__traceback__)]
    print("interrupted in", "Quenlor.Pellavo." + name in frames, flush=True)
"""


@pytest.mark.slow
def test_ctrl_c_stops_long_calls(tmp_path):
    # Each call in its own process, SIGINT one second into it; the call must
    # raise KeyboardInterrupt from inside itself, well before it would end
    # (3 to 5 seconds after the signal when nothing looks for signals).
    import signal
    import subprocess
    import threading
    import time

    script = tmp_path / "child.py"
    script.write_text(SIGINT_CHILD, encoding="utf-8")
    env = dict(os.environ, PYTHONIOENCODING="utf-8", MPLBACKEND="Agg")
    outcome = {}

    def drive(name):
        with subprocess.Popen([sys.executable, str(script), name], stdout=subprocess.PIPE,
                              text=True, env=env) as child:
            watchdog = threading.Timer(300, child.kill)  # a child that never stops
            watchdog.start()
            try:
                if child.stdout.readline() == "ready\n":
                    time.sleep(1)
                    child.send_signal(signal.SIGINT)
                    sent = time.monotonic()
                    line = child.stdout.readline().strip()
                    outcome[name] = (line, time.monotonic() - sent < 3)
            finally:
                watchdog.cancel()
                child.kill()

    names = ["Median", "Q1", "Mode_dup", "simple_linear_AOVtbl", "Median:array", "Var:array"]
    threads = [threading.Thread(target=drive, args=(name,)) for name in names]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=600)
    assert outcome == {name: ("interrupted in True", True) for name in names}


# --- functions as attributes of a class ---------------------------------------------


def test_functions_bind_like_python_functions():
    def python(self, x):
        pass

    f = testing.make_function("f", "self, x")

    class Holder:
        own = f
        plain = python

    h = Holder()
    assert Holder.own is f and f.__get__(None, Holder) is f
    assert h.own(1) == ((h, 1), ())
    for name in ("own", "plain"):
        bound = getattr(h, name)
        assert inspect.ismethod(bound) and bound.__self__ is h
        assert bound.__func__ is vars(Holder)[name]


# --- pickling by reference ----------------------------------------------------------


def test_functions_pickle_by_module_and_name(pv):
    import copy
    import pickle

    for name, f in functions(pv).items():
        assert pickle.loads(pickle.dumps(f)) is f, name
        assert copy.copy(f) is f and copy.deepcopy(f) is f
    data = pickle.dumps(pv.Mean, protocol=0)
    assert b"Quenlor.Pellavo" in data and b"Mean" in data
    # inside a container, as a Python function
    assert copy.deepcopy({"f": [pv.Var]})["f"][0] is pv.Var


def test_a_function_not_found_under_its_name_does_not_pickle(pv, monkeypatch):
    import pickle

    own = pv.Mean
    monkeypatch.setattr(pv, "Mean", lambda x: 0)
    with pytest.raises(pickle.PicklingError):
        pickle.dumps(own)
    with pytest.raises(pickle.PicklingError):
        pickle.dumps(testing.make_function("no_such_name", "x"))


@pytest.mark.slow
def test_a_function_is_a_target_of_multiprocessing(pv):
    import multiprocessing

    with multiprocessing.get_context("spawn").Pool(1) as pool:
        assert pool.map(pv.Mean, [[1, 2], [3, 4, 8]]) == [1.5, 5.0]


def test_help_shows_the_parameters(pv):
    import pydoc

    assert inspect.isroutine(pv.T1_Ts)
    out = io.StringIO()
    pydoc.Helper(output=out).help(pv.T1_Ts)
    assert "T1_Ts(a, x, m)" in out.getvalue()
    assert "T1_Ts(a, x, m)" in pydoc.plain(pydoc.render_doc(pv.T1_Ts))
    assert pv.T1_Ts.__doc__ is None
