"""t tests: one-sample (T1_*), pooled two-sample (T2_*Eqv), Welch two-sample
(T2_*) and paired (Paired_*) members, by critical value, by p-value or both."""
import io
import math
import random
import re
import struct
import types

import numpy as np
import pytest
import scipy.stats as st

from reports import REJECT, RETAIN, check_golden, fields, read_golden, run

T1 = "T1_Tscr T1_Tsp T1_Ts T1_Upcr T1_Upp T1_Up T1_Uncr T1_Unp T1_Un".split()
POOLED = ("T2_TscrEqv T2_TspEqv T2_TsEqv T2_UpcrEqv T2_UppEqv T2_UpEqv "
          "T2_UncrEqv T2_UnpEqv T2_UnEqv").split()
WELCH = "T2_Tscr T2_Tsp T2_Ts T2_Upcr T2_Upp T2_Up T2_Uncr T2_Unp T2_Un".split()
PAIRED = ("Paired_Tscr Paired_Tsp Paired_Ts Paired_Lcr Paired_Lp Paired_L "
          "Paired_Rcr Paired_Rp Paired_R").split()
T_MEMBERS = T1 + POOLED + WELCH
ALL = T_MEMBERS + PAIRED


def model(name):
    return ("paired" if name in PAIRED else "one" if name in T1 else
            "pooled" if name in POOLED else "welch")


def tail(name):
    if name in PAIRED:
        return {"T": "two-sided", "R": "greater", "L": "less"}[name[7]]
    return {"Ts": "two-sided", "Up": "greater", "Un": "less"}[name[3:5]]


def method(name):
    if name in PAIRED:
        rest = name[9:] if name[7] == "T" else name[8:]
    else:
        rest = name[5:].removesuffix("Eqv")
    return {"cr": "cr", "p": "p", "": "both"}[rest]


# --- golden reports --------------------------------------------------------------------
# tests/golden/t_tests.txt: ">>> call", the report, "<<< verdict"; written from
# scipy.stats and the t table by tests/golden/make_t_tests.py.


@pytest.mark.parametrize("call, report, verdict", read_golden("t_tests.txt"))
def test_golden_report(pv, capsys, call, report, verdict):
    check_golden(pv, capsys, call, report, verdict)


def test_worked_example_of_T1_Ts(pv, capsys):
    out, verdict = run(capsys, pv, "T1_Ts", 0.05, [5, 7, 9], 2)
    assert out == ('1.검정통계량 : 4.33013\n\n2.자유도 : 2\n\n3.임계값 : -4.303, 4.303\n\n'
                   '4.기각역 : (-oo, -4.303) or (4.303, oo)\n\n5.p값 : 0.0494136\n\n'
                   '6.유의수준 : 0.05\n')
    assert verdict == REJECT


# --- agreement with scipy ----------------------------------------------------------------


def oracle(name, x, y):
    """(statistic, degrees of freedom, p-value) from scipy for the member's
    model and tail; the Welch degrees of freedom rounded half to even."""
    alt = tail(name)
    if name in T1:
        r = st.ttest_1samp(x, y, alternative=alt)
        return r.statistic, len(x) - 1, r.pvalue
    if name in POOLED:
        r = st.ttest_ind(x, y, equal_var=True, alternative=alt)
        return r.statistic, len(x) + len(y) - 2, r.pvalue
    if name in PAIRED:
        r = st.ttest_rel(x, y, alternative=alt)
        return r.statistic, len(x) - 1, r.pvalue
    r = st.ttest_ind(x, y, equal_var=False)
    df = round(float(r.df))
    p = {"two-sided": 2 * st.t.sf(abs(r.statistic), df), "greater": st.t.sf(r.statistic, df),
         "less": st.t.cdf(r.statistic, df)}[alt]
    return r.statistic, df, p


def check_against_scipy(pv, capsys, name, a, x, y):
    out, verdict = run(capsys, pv, name, a, x, y)
    f = fields(out)
    stat, df, p = oracle(name, x, y)
    assert float(f["검정통계량"]) == pytest.approx(stat, rel=1e-5, abs=1e-300)
    assert int(f["자유도"]) == df
    printed_p = float(f["p값"])
    assert printed_p == pytest.approx(p, rel=1e-5, abs=1e-6)
    if abs(p - a) > 1e-9:
        assert verdict == (REJECT if p < a else RETAIN)
    if name in POOLED:
        psv = ((len(x) - 1) * np.var(x, ddof=1) + (len(y) - 1) * np.var(y, ddof=1)) / df
        value = f.get("합동표본분산(합동추정치)", f.get("합동표본분산"))
        assert float(value) == pytest.approx(psv, rel=1e-5)
    if name in PAIRED:
        # the paired reports print the statistic with %g and the p-value with %f
        assert (f["검정통계량"], f["p값"]) == ("%g" % stat, "%f" % p)


def random_cases(name):
    """(level, x, y) cases for the member's model."""
    if name in PAIRED:
        rng = random.Random(name)
        for _ in range(5):
            n = rng.randint(3, 60)
            x1 = [rng.gauss(10, 3) for _ in range(n)]
            yield 0.05, x1, [v + rng.gauss(0.5, 2) for v in x1]
        return
    rng = np.random.default_rng(sum(map(ord, name)))
    for _ in range(6):
        nx, ny = rng.integers(2, 60, size=2)
        x = list(rng.normal(10, rng.uniform(0.5, 3), nx).round(3))
        if name in T1:
            y = float(np.mean(x) + rng.normal(0, 1))
        else:
            y = list(rng.normal(10 + rng.normal(0, 1), rng.uniform(0.5, 3), ny).round(3))
        yield float(rng.choice([0.01, 0.05, 0.1])), x, y


P_MEMBERS = [n for n in ALL if method(n) != "cr"]


@pytest.mark.parametrize("name", P_MEMBERS)
def test_random_samples_agree_with_scipy(pv, capsys, name):
    for a, x, y in random_cases(name):
        check_against_scipy(pv, capsys, name, a, x, y)


@pytest.mark.parametrize("name", [n for n in P_MEMBERS if method(n) == "p"])
@pytest.mark.parametrize("n", [343, 344, 2000])
def test_large_samples_in_p_value_members(pv, capsys, name, n):
    # the density with math.gamma gave p = 1 at 342 degrees of freedom and
    # OverflowError from 343; the exact tail has no such limit
    rng = np.random.default_rng(n)
    x = list(rng.normal(0.1, 1, n))
    y = 0.0 if name in T1 else list(rng.normal(0, 1, n if name in PAIRED else n + 5))
    check_against_scipy(pv, capsys, name, 0.05, x, y)


@pytest.mark.parametrize("name", ["T1_Ts", "T1_Up", "T1_Un", "Paired_Ts", "Paired_L", "Paired_R"])
def test_large_sample_in_the_table_members(pv, capsys, name):
    # the table holds rows up to 1000: a sample of 344 works in every method ...
    rng = np.random.default_rng(5)
    x = list(rng.normal(0.2, 1, 344))
    y = 0.0 if name in T1 else list(rng.normal(0, 1, 344))
    check_against_scipy(pv, capsys, name, 0.05, x, y)
    # ... and 2064 values are refused before the first line, with a message
    # that names the degrees of freedom, the table's range and the p-value form
    with pytest.raises(KeyError) as error:
        getattr(pv, name)(0.05, x * 6, y if name in T1 else y * 6)
    source = "len(x) - 1" if name in T1 else "len(x1) - 1"
    assert error.value.args == (
        f"{name}(): the t table has no row for {source} = 2063 degrees of freedom: its rows "
        f"cover 1 to 1000; use {name}p, which has no such limit",)
    assert capsys.readouterr().out == ""


def test_welch_beyond_the_table_names_it_and_the_p_value_form_answers(pv, capsys):
    rng = np.random.default_rng(30)
    x, y = list(rng.normal(0, 1, 3300)), list(rng.normal(0.05, 1.3, 3066))
    _, dof, _ = oracle("T2_Ts", x, y)  # scipy's Welch-Satterthwaite, rounded
    with pytest.raises(KeyError) as error:
        pv.T2_Ts(0.05, x, y)
    assert error.value.args == (
        "T2_Ts(): the t table has no row for the Welch degrees of freedom of x and y = %d "
        "degrees of freedom: its rows cover 1 to 1000; use T2_Tsp, which has no such limit"
        % dof,)
    assert capsys.readouterr().out == ""
    check_against_scipy(pv, capsys, "T2_Tsp", 0.05, x, y)


@pytest.mark.parametrize("name", [n for n in P_MEMBERS if n in T_MEMBERS])
def test_extreme_statistic_gives_an_exact_p_value(pv, capsys, name):
    # Std([0.1, 0.1, 0.1]) is about 1.7e-17, so the statistic is about 1e16;
    # the density integral took seconds (benchmarks/bench.py times it), printed
    # negative p-values and could retain
    x = [0.1, 0.1, 0.1]
    y = 0 if name in T1 else [-0.1, -0.1, -0.1]
    out, verdict = run(capsys, pv, name, 0.05, x, y)
    p = float(fields(out)["p값"])
    assert 0 <= p <= 1
    if tail(name) == "less":
        assert (p, verdict) == (1.0, RETAIN)
    else:
        assert p < 1e-12 and verdict == REJECT


# --- degrees of freedom and statistic details ---------------------------------------------


@pytest.mark.parametrize("x, y, nu, df", [
    ([3, 6], [5, 1, 4, 8, 7], 2.5, 2),
    ([1, 2], [9, 7, 1, 0, 8], 4.5, 4),
    ([1, 1, 3, 5], [5, 7, 2, 5, 9, 5], 7.5, 8),
])
def test_welch_degrees_of_freedom_round_half_to_even(pv, capsys, x, y, nu, df):
    # Welch values that come out exactly halfway (the same float operations)
    assert st.ttest_ind(x, y, equal_var=False).df == pytest.approx(nu)
    for name in ("T2_Tscr", "T2_Tsp", "T2_Un"):
        out, _ = run(capsys, pv, name, 0.05, x, y)
        assert out.split("\n")[2].endswith(f" {df}")


# (0 - 1e-18) / (1 / sqrt(3)) = -1.73205e-18 one-sample and Welch;
# pooled: -1e-18 / sqrt((1/3 + 1/2) * 2/3) = -1.34164e-18. round(.., 17) gives -0.0.
TINY = {"T1": ([-1, 0, 1], 1e-18, "-1.73205e-18"),
        "Eqv": ([-1, 0, 1], [0.0, 2e-18], "-1.34164e-18"),
        "T2": ([-1, 0, 1], [0.0, 2e-18], "-1.73205e-18")}
AS_COMPUTED = {"T1_Upcr", "T1_Uncr", "T2_TscrEqv", "T2_UpcrEqv", "T2_UncrEqv", "T2_Tscr",
               "T2_Upcr"}


@pytest.mark.parametrize("name", T_MEMBERS)
def test_statistic_rounded_to_17_places_or_left_as_computed(pv, capsys, name):
    x, y, tiny = TINY["T1" if name in T1 else "Eqv" if name in POOLED else "T2"]
    out, _ = run(capsys, pv, name, 0.05, x, y)
    line1 = out.split("\n")[0]
    tight = name in ("T1_Tscr", "T2_TscrEqv", "T2_Tscr")
    expected = tiny if name in AS_COMPUTED else "-0"
    assert line1 == ("1.검정통계량: " if tight else "1.검정통계량 : ") + expected


@pytest.mark.parametrize("name, mean, verdict", [
    ("T1_Tscr", 4.303, RETAIN), ("T1_Tscr", -4.303, RETAIN), ("T1_Tscr", 4.3031, REJECT),
    ("T1_Upcr", 2.92, RETAIN), ("T1_Upcr", 2.9201, REJECT),
    ("T1_Uncr", -2.92, RETAIN), ("T1_Uncr", -2.9201, REJECT),
])
def test_statistic_on_the_critical_value_retains(pv, monkeypatch, name, mean, verdict):
    # Mean and Std rebound so that the statistic is exactly `mean` (table, df 2:
    # 4.303 at 0.025, 2.92 at 0.05)
    monkeypatch.setattr(pv, "Mean", lambda x: mean)
    monkeypatch.setattr(pv, "Std", lambda x: math.sqrt(len(x)))
    assert getattr(pv, name)(0.05, [5, 7, 9], 0) == verdict


# --- failures ---------------------------------------------------------------------------------

def family_args(name, x, y):
    return (x, 2) if name in T1 else (x, y)


DEGENERATE = [([3], [4]), ([2, 2], [5, 5])]   # one value; constant (equal differences)
PAIRED_DEGENERATE = [([], [])]  # no pairs


@pytest.mark.parametrize("name, x, y", [
    pytest.param(name, x, y, id=f"{name}-{x}-{y}")
    for name in ALL for x, y in DEGENERATE + (PAIRED_DEGENERATE if name in PAIRED else [])])
def test_degenerate_samples_raise_before_any_line(pv, capsys, name, x, y):
    with pytest.raises(ZeroDivisionError):
        getattr(pv, name)(0.05, *family_args(name, x, y))
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", PAIRED)
@pytest.mark.parametrize("x1, x2, lengths", [
    ([1, 2, 3, 4], [2, 3, 5], "4 and 3"),   # the fourth value was dropped without a word
    ([1, 2, 3], [], "3 and 0"),
])
def test_paired_samples_of_different_lengths_are_refused(pv, capsys, name, x1, x2, lengths):
    with pytest.raises(ValueError,
                       match=f"^x1 and x2 are paired by position but have {lengths} values$"):
        getattr(pv, name)(0.05, x1, x2)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", PAIRED)
def test_paired_iterators_are_read_once_and_checked(pv, capsys, name):
    # an argument without len() used to skip the check: 3 pairs of 6 and 3 values
    with pytest.raises(ValueError, match="^x1 and x2 are paired by position but have 6 and 3 values$"):
        getattr(pv, name)(0.05, iter([1.0, 2.0, 4.0, 7.0, 3.0, 5.0]), [2.0, 3.5, 4.1])
    assert capsys.readouterr().out == ""
    x1, x2 = [5.1, 4.8, 6.0, 5.5, 4.9], [4.6, 4.9, 5.2, 5.0, 4.1]
    expected = getattr(pv, name)(0.05, x1, x2)
    report = capsys.readouterr().out
    assert getattr(pv, name)(0.05, iter(x1), (v for v in x2)) == expected
    assert capsys.readouterr().out == report


@pytest.mark.parametrize("name", ALL)
def test_level_missing_from_the_table(pv, capsys, name):
    # no column 0.015 or 0.03: KeyError before the first line, naming the level
    # and the p-value form; p-value members read no table and complete
    args = family_args(name, [5, 7, 9, 6], [1, 2, 4, 3])
    if method(name) == "p":
        assert getattr(pv, name)(0.03, *args) in (REJECT, RETAIN)
        return
    with pytest.raises(KeyError, match=r"a = 0\.03 has no column in the t table.*use "
                       + name.replace("cr", "") .replace("Eqv", "") + "p"):
        getattr(pv, name)(0.03, *args)
    assert capsys.readouterr().out == ""


def test_nonpositive_degrees_of_freedom_are_a_domain_error(pv, monkeypatch, capsys):
    # one value with a rebound Std: the t density has no zero degrees of freedom
    monkeypatch.setattr(pv, "Std", lambda x: 1.0)
    with pytest.raises(ValueError, match="math domain error"):
        pv.T1_Tsp(0.05, [5], 2)
    assert capsys.readouterr().out == "1.검정통계량 : 3\n\n2.자유도 : 0\n"


class Log(io.StringIO):
    """Standard output that records each printed line in a shared log."""

    def __init__(self, log):
        super().__init__()
        self.log = log

    def write(self, text):
        line = re.match(r"\n?(\d+)\.", text)
        if line:
            self.log.append("print " + line.group(1))
        return len(text)


@pytest.fixture
def call_log(pv, monkeypatch):
    """Rebinds Mean, Std, Var, the table locator and stdout to record the order
    of what a call does."""
    log = []
    names = {}
    depth = [0]  # calls made inside a recorded call (Std calls Var) are not recorded
    for fn in ("Mean", "Std", "Var"):
        own = getattr(pv, fn)

        def wrapped(s, own=own, fn=fn):
            if not depth[0]:
                log.append(f"{fn} {names[tuple(s)]}")
            depth[0] += 1
            try:
                return own(s)
            finally:
                depth[0] -= 1

        monkeypatch.setattr(pv, fn, wrapped)
    real = pv.pkg_resources

    class Locator:
        @staticmethod
        def resource_filename(*args):
            log.append("table")
            return real.resource_filename(*args)

    monkeypatch.setattr(pv, "pkg_resources", Locator)

    def call(name, x, y):
        # by their values: the call hands on its own copies of the samples
        names.update({tuple(x): "x"})
        if isinstance(y, list):
            names[tuple(y)] = "y"
        log.clear()
        monkeypatch.setattr("sys.stdout", Log(log))  # here: capture resets it between phases
        getattr(pv, name)(0.05, x, y)
        return log

    return call


HEAD2 = ["print 1", "print 2"]
# A member that reads the table locates it twice: once to check, before the
# first line, that it holds the level's column and the row of the degrees of
# freedom, and once to read it.
TABLE = ["table", "table"]


@pytest.mark.parametrize("name, expected", [
    ("T1_Ts", [*TABLE, "Mean x", "Std x", *HEAD2, "print 3", "print 4", "print 5", "print 6"]),
    ("T1_Unp", ["Mean x", "Std x", *HEAD2, "print 3", "print 4"]),
    ("T2_TsEqv", [*TABLE, "Std x", "Std y", "Mean x", "Mean y", *HEAD2,
                  *(f"print {i}" for i in range(3, 8))]),
    ("T2_UnpEqv", ["Var x", "Var y", "Mean x", "Mean y", *HEAD2, "print 3", "print 4",
                   "print 5"]),
    ("T2_UnEqv", [*TABLE, "Var x", "Var y", "Mean x", "Mean y", *HEAD2,
                  *(f"print {i}" for i in range(3, 8))]),
    # Welch: Std anew at each occurrence, four times in the degrees of freedom,
    # twice in the statistic
    ("T2_Ts", [*TABLE, "Std x", "Std y", "Std x", "Std y", "Mean x", "Mean y", "Std x", "Std y",
               *HEAD2, *(f"print {i}" for i in range(3, 7))]),
    ("T2_Upcr", [*TABLE, "Std x", "Std y", "Std x", "Std y", "Mean x", "Mean y", "Std x",
                 "Std y", *HEAD2, "print 3", "print 4"]),
])
def test_order_of_calls(call_log, name, expected):
    y = 2.0 if name in T1 else [1, 2, 4, 3]
    assert call_log(name, [5, 7, 9, 4], y) == expected


@pytest.mark.parametrize("name", ALL)
def test_table_is_read_first(pv, capsys, missing_table, name):
    args = family_args(name, [3], [4])  # a sample that would fail later
    if method(name) == "p":
        with pytest.raises(ZeroDivisionError):
            getattr(pv, name)(0.05, *args)
    else:
        with pytest.raises(FileNotFoundError):
            getattr(pv, name)(0.05, *args)
    assert capsys.readouterr().out == ""


# --- the samples read once where Mean, Std and Var are the module's own -------------------


def pass_through(pv, monkeypatch):
    """Rebinds Mean, Std and Var to functions of someone else's that call the
    module's own: the call then goes through them one by one, as written."""
    for fn in ("Mean", "Std", "Var"):
        own = getattr(pv, fn)
        monkeypatch.setattr(pv, fn, lambda s, own=own: own(s))


def report_of(pv, capsys, name, x, y):
    capsys.readouterr()
    try:
        verdict = getattr(pv, name)(0.05, x, y)
    except Exception as e:  # the same refusal both ways, before any line (its
        verdict = type(e)    # explanation tells which functions are not the module's)
    return capsys.readouterr().out, verdict


def two_samples(rng, kind):
    n, m = rng.randint(2, 400), rng.randint(2, 400)
    if kind == "floats":
        return [rng.gauss(10, 3) for _ in range(n)], [rng.gauss(11, 0.5) for _ in range(m)]
    if kind == "ints":
        return [rng.randint(-99, 99) for _ in range(n)], [rng.randint(-9, 9) for _ in range(m)]
    if kind == "ints and floats":
        return [rng.randint(0, 20) for _ in range(n)], [rng.uniform(0, 20) for _ in range(m)]
    if kind == "large ints":  # sums past 2^53; differences past it too
        return ([rng.choice([-1, 1]) * rng.randrange(2 ** 52, 2 ** 53) for _ in range(n)],
                [rng.choice([-1, 1]) * rng.randrange(2 ** 52, 2 ** 53) for _ in range(m)])
    if kind == "squares on a midpoint":  # where float_square asks the platform pow
        bits = [math.ldexp(rng.randrange(1 << 26, 1 << 27) | 1, -20) for _ in range(n + m)]
        return bits[:n] + [0.0], bits[n:] + [0.0]
    if kind == "scales":
        return ([rng.uniform(-1, 1) * 10.0 ** rng.randint(-30, 30) for _ in range(n)],
                [rng.uniform(-1, 1) * 10.0 ** rng.randint(-30, 30) for _ in range(m)])
    if kind == "near overflow":  # squares and sums at a float's limit: refused or computed
        return [rng.uniform(-1, 1) * 1e154 for _ in range(n)], [1e153 * rng.random() for _ in range(m)]
    raise ValueError(kind)


KINDS = ["floats", "ints", "ints and floats", "large ints", "squares on a midpoint", "scales",
         "near overflow"]


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("name", ["T2_Tscr", "T2_Tsp", "T2_Un", "Paired_Tscr", "Paired_Tsp",
                                  "Paired_R"])
def test_samples_read_once_give_the_report_of_the_functions_called(pv, capsys, monkeypatch,
                                                                   name, kind):
    rng = random.Random(f"{name} {kind}")
    cases = []
    for _ in range(8):
        x, y = two_samples(rng, kind)
        if name in PAIRED:
            y = (y * len(x))[:len(x)]
        cases += [(x, y), (np.array(x), np.array(y))]
    cases += [([3.0, 3.0, 3.0], [1.0, 1.0, 1.0]), ([1e308, -1e308], [-1e308, 1e308])]
    own = [report_of(pv, capsys, name, x, y) for x, y in cases]
    pass_through(pv, monkeypatch)
    assert [report_of(pv, capsys, name, x, y) for x, y in cases] == own


def p_value_bits(pv, name, x, y):
    """The least level at which the call rejects, as the bits of a float: the
    p-value it computed, to the last bit (by bisection over the floats between
    0 and 0.5, the levels a call takes)."""
    low, high = 0, struct.unpack("<q", struct.pack("<d", 0.5))[0]
    while high - low > 1:
        mid = (low + high) // 2
        level = struct.unpack("<d", struct.pack("<q", mid))[0]
        if getattr(pv, name)(level, x, y) == REJECT:
            high = mid
        else:
            low = mid
    return high


@pytest.mark.parametrize("kind", KINDS[:-1])
@pytest.mark.parametrize("name", ["T2_Tsp", "Paired_Tsp"])
def test_samples_read_once_give_the_p_value_bit_for_bit(pv, capsys, monkeypatch, name, kind):
    # the printed report shows six digits; the level at which the verdict
    # turns shows every bit of the p-value, and so of the statistic
    rng = random.Random(f"{name} {kind} bits")
    cases = []
    while len(cases) < 3:
        x, y = two_samples(rng, kind)
        if name in PAIRED:
            y = (y * len(x))[:len(x)]
        shift = 0.5 * (max(map(abs, x + y)) or 1) / len(x) ** 0.5
        x = [v + shift for v in x] if kind != "ints" else [v + 3 for v in x]
        p = (st.ttest_rel(x, y) if name in PAIRED else st.ttest_ind(x, y, equal_var=False)).pvalue
        if 1e-6 < p < 0.45:
            cases.append((x, y))
    own = [p_value_bits(pv, name, x, y) for x, y in cases]
    pass_through(pv, monkeypatch)
    assert [p_value_bits(pv, name, x, y) for x, y in cases] == own
    capsys.readouterr()


@pytest.mark.parametrize("name", ["T2_Tsp", "Paired_Tsp"])
@pytest.mark.parametrize("fn", ["Mean", "Std", "Var", "math.sqrt"])
def test_a_function_rebound_by_the_caller_is_called(pv, monkeypatch, capsys, name, fn):
    calls = []
    if fn == "math.sqrt":
        def sqrt(v):
            calls.append(v)
            return math.sqrt(v)
        monkeypatch.setattr(pv, "math", types.SimpleNamespace(sqrt=sqrt))
    else:
        own = getattr(pv, fn)
        monkeypatch.setattr(pv, fn, lambda s: calls.append(s) or own(s))
    x, y = [5.0, 7.5, 9.0, 4.0], [1.0, 2.5, 4.0, 3.0]
    getattr(pv, name)(0.05, x, y)
    if fn == "math.sqrt":  # Std's root of Var, besides the statistic's own
        variance = pv.Var([a - b for a, b in zip(x, y)] if name in PAIRED else x)
        assert variance in calls
    else:
        assert calls
