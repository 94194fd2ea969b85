"""No input crashes the interpreter, and calls do not leak.

Each check runs every bound function in fresh interpreters (callcheck.py),
split across workers; new functions are covered as they are bound. This file
takes most of the suite's time: the leak check alone runs for minutes on a
few CPUs, and reports one chunk of functions at a time as they finish."""
import concurrent.futures
import os
import re
import subprocess
import sys
import threading
from pathlib import Path

import pytest

import callcheck

DRIVER = Path(__file__).with_name("callcheck.py")


def available_cpus():
    """The CPUs this process may run on (its affinity, or a limit set for
    Python), not all those of the machine."""
    if hasattr(os, "process_cpu_count"):  # Python 3.13
        return os.process_cpu_count() or 1
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1  # macOS and Windows: no affinity to read


WORKERS = max(2, min(8, available_cpus()))
# Every function is checked in one of CHUNKS interpreters, WORKERS of them at
# a time; each test takes the next chunk to finish, so that the run shows its
# progress chunk by chunk rather than waiting silently for the slowest one.
CHUNKS = 16


def bound_functions():
    import Quenlor.Pellavo as pv

    kind = type(pv.Mean)
    return [k for k, v in vars(pv).items() if type(v) is kind]


def driver_command(mode, names):
    return [sys.executable, str(DRIVER), mode, *names]


def driver_env():
    return dict(os.environ, MPLBACKEND="Agg", PYTHONIOENCODING="utf-8", PYTHONFAULTHANDLER="1")


def run_driver(mode, names):
    return subprocess.run(driver_command(mode, names), capture_output=True, text=True,
                          encoding="utf-8", env=driver_env(), stdin=subprocess.DEVNULL,
                          timeout=3000)


@pytest.fixture(scope="module", params=["crash", "leak"])
def every_function(request):
    """(mode, the chunks' results as they finish): each a (names, process)."""
    mode = request.param
    names = bound_functions()
    assert len(names) >= CHUNKS
    chunks = [names[i::CHUNKS] for i in range(CHUNKS)]
    lock, running, stopped = threading.Lock(), set(), False

    def run(chunk):
        with lock:
            if stopped:
                return chunk, None
            proc = subprocess.Popen(driver_command(mode, chunk), stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True,
                                    encoding="utf-8", env=driver_env())
            running.add(proc)
        try:
            out, err = proc.communicate(timeout=3000)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            raise
        finally:
            with lock:
                running.discard(proc)
        return chunk, subprocess.CompletedProcess(proc.args, proc.returncode, out, err)

    pool = concurrent.futures.ThreadPoolExecutor(WORKERS)
    futures = [pool.submit(run, chunk) for chunk in chunks]
    yield mode, concurrent.futures.as_completed(futures)
    # A run stopped early (-x, a selection of tests) leaves no driver behind.
    with lock:
        stopped = True
        for proc in running:
            proc.kill()
    pool.shutdown(cancel_futures=True)


@pytest.mark.parametrize("finished", range(CHUNKS))
def test_every_function(every_function, finished):
    # the next chunk to finish, whichever it is: a failure names its functions
    mode, done = every_function
    chunk, proc = next(done).result()
    assert proc.returncode == 0, f"{chunk}: exit {proc.returncode}\n{proc.stderr[-4000:]}"
    assert "LEAK" not in proc.stdout, proc.stdout
    assert proc.stdout.strip().splitlines()[-1].startswith(f"{mode} check:")


# --- the caller's objects change while a call reads them ---------------------------------

def summary(proc, mode):
    assert proc.returncode == 0, f"exit {proc.returncode}\n{proc.stderr[-4000:]}"
    last = proc.stdout.strip().splitlines()[-1]
    assert last.startswith(f"{mode} check:"), proc.stdout[-2000:]
    return [int(number) for number in re.findall(r"-?\d+", last)]


@pytest.mark.parametrize("family", list(callcheck.HOSTILE_CASES))
def test_containers_changed_during_a_call(family):
    # Every function that takes nested data, called with an inner list, or a
    # number, that empties or grows its list or the outer one on the k-th
    # call of its dunders, for several k: a result or an exception each time.
    # Functions of flat samples likewise, with numbers that act on their own
    # sample, one sample at a time (numpy crashes converting such a list).
    proc = run_driver("hostile", list(callcheck.HOSTILE_CASES[family]))
    calls, changed = summary(proc, "hostile")
    if family != "contingency tables":  # most calls did meet a change
        assert changed * 5 >= calls, proc.stdout[-500:]
    # The tables of counts are copied when the call begins (a plain list of
    # plain lists, made without their dunders) and read by pandas, which
    # takes the numbers' values without their own arithmetic: no change
    # reaches them, and each call answers on the table it was given.


@pytest.mark.slow
@pytest.mark.parametrize("action", ["clear", "halve"])
def test_samples_shrunk_by_a_signal_handler(action):
    # A handler clears, or halves, every sample of the call every 3 ms, while
    # the function reads them (10**6 values each): a result or an exception.
    proc = run_driver(action, list(callcheck.SHRINK_CASES))
    calls, shrunk = summary(proc, action)
    # most calls did meet a shrunk sample: the handler fired while they ran
    assert calls == len(callcheck.SHRINK_CASES) and shrunk * 2 >= calls, proc.stdout[-500:]

@pytest.mark.slow
def test_statistics_of_a_list_shortened_by_a_signal_handler():
    # A handler cuts the samples (10**6 floats, or 2 * 10**5 values with an
    # int among the floats) to their first third, once, at one of eight
    # moments of the call: the answer is the statistic of the samples as they
    # were, or as they are after the cut (both computed by the same function
    # on plain copies), or an exception; a sum over all the values divided by
    # the new count is neither.
    names = list(callcheck.SHORTENED_CASES)
    chunks = [names[i::WORKERS] for i in range(WORKERS) if names[i::WORKERS]]
    with concurrent.futures.ThreadPoolExecutor(len(chunks)) as pool:
        results = list(pool.map(lambda chunk: run_driver("shortened", chunk), chunks))
    calls = during = 0
    mixed = []
    for proc in results:
        c, d, _, _ = summary(proc, "shortened")
        calls, during = calls + c, during + d
        mixed += [line for line in proc.stdout.splitlines() if line.startswith("MIXED")]
    assert not mixed, "\n".join(mixed)
    assert calls == len(names) * 2 * callcheck.SHORTENED_MOMENTS
    assert during * 4 >= calls  # the handler did run inside many of the calls


@pytest.mark.slow
def test_counts_of_a_list_rewritten_by_a_signal_handler():
    # Mode and Mode_dup count one list: the caller's in one pass that lets no
    # handler run, or a copy of their own: a handler that rewrites the list
    # in place (every value moved on by 1) at one of eight moments leaves the
    # answer that of the list as given (or as rewritten, when the handler ran
    # first), never counts of both mixed.
    proc = run_driver("rewritten", list(callcheck.REWRITTEN_CASES))
    calls, during, _, _ = summary(proc, "rewritten")
    mixed = [line for line in proc.stdout.splitlines() if line.startswith("MIXED")]
    assert not mixed, "\n".join(mixed)
    assert calls == len(callcheck.REWRITTEN_CASES) * 2 * callcheck.SHORTENED_MOMENTS
    assert during * 4 >= calls  # the handler did run inside many of the calls


def test_predictors_emptied_by_a_signal_handler():
    # A handler empties x_list[0] of a fit of 10**6 rows at three moments,
    # the first while the design matrix is filled.
    proc = run_driver("emptied", list(callcheck.FITS))
    fits, emptied = summary(proc, "emptied")
    assert fits == 9 and emptied >= 6, proc.stderr[-2000:]


def test_fits_cut_by_ctrl_c_hold_no_memory():
    # A fit left through a KeyboardInterrupt while its design is filled used
    # to keep the whole design (n * (k + 1) * 8 bytes, 9.6 MB here) alive.
    # The timers follow the length of the fits just run, and a fit that
    # returned first is run again: most fits are cut however busy the machine.
    proc = run_driver("interrupted", list(callcheck.FITS))
    fits, cut, held, by_numpy = summary(proc, "interrupted")[:4]
    assert fits == 40 and cut >= 20
    assert held < 1_000_000 and by_numpy < 100_000, proc.stdout[-500:]


@pytest.mark.slow
def test_calls_cut_by_ctrl_c_leave_no_block():
    # Median and Var of 10**6 values, and a fit of 2 * 10**5 rows on five
    # predictors, each called over and over with a KeyboardInterrupt at
    # another moment of the call, until enough calls are cut (the moments
    # follow the length of the calls, however busy the machine): nothing a
    # cut call allocated is left traced.
    proc = run_driver("cut", list(callcheck.CUT_CASES))
    summary(proc, "cut")
    counts = {name: (int(count), int(held)) for name, count, held in
              (line.split() for line in proc.stdout.splitlines()
               if line.split()[:1] and line.split()[0] in callcheck.CUT_CASES)}
    assert counts.keys() == callcheck.CUT_CASES.keys(), proc.stdout[-2000:]
    for name, (count, held) in counts.items():
        assert count * 2 >= callcheck.CUT_CASES[name][0] and held == 0, (name, count, held)
