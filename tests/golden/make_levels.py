"""Writes levels.txt: every function that takes a significance level, called
at levels drawn at random from the columns of the shipped tables, with what it
printed and returned (or the exception it raised, after what it printed).

This file records behaviour to keep, not numbers to trust: it was written by
the module as built from commit 44578aa, before levels outside (0, 0.5] were
refused, and test_levels.py checks that every case still prints and returns
the same. The numbers of these reports are checked against scipy in the
tests of each family. Since then the p-value lines of Beta_T_Tsp and
Tw_AOV print the unrounded p-values; their six lines in levels.txt were
set by hand from the oracles: 0.124027 (statsmodels OLS, the slope of
[2, 4, 5, 4, 5] on 1..5) and 6.52387e-11 (statsmodels anova_lm, the
interaction of the crossed design). Later still, a level or degrees of
freedom that the tables lack came to be refused before the first line: the
cases that raise were then recorded again from the build, each with nothing
printed and the KeyError (a missing column or row) or FileNotFoundError (a
level with no table file) naming the level, the columns or tables there are
and the p-value member; the cases that answer did not change. Run it by hand (.venv/bin/python
tests/golden/make_levels.py) only to record such a build again.
"""
import ast
import contextlib
import io
import random
import re
import sys
from pathlib import Path

HERE = Path(__file__).parent
sys.path.insert(0, str(HERE.parent))
from reports import write_golden  # noqa: E402
from level_functions import LEVELS, NORMAL_TABLE  # noqa: E402

# Every column of the t, chi-square, F and studentized-range tables inside
# (0, 0.5], and twice each t column (the two-sided levels of a t test).
CANDIDATES = [0.5, 0.4, 0.3, 0.25, 0.2, 0.15, 0.1, 0.05, 0.04, 0.025, 0.02, 0.01,
              0.005, 0.0025, 0.002, 0.001, 0.0005]

# Calls for the functions the other golden files do not call.
EXTRA = [
    "Z1_Ts(0.05, [10.2, 9.7, 10.9, 11.3, 10.4, 9.9], 10, 0.8)",
    "Z1_Tscr(0.05, [10.2, 9.7, 10.9, 11.3, 10.4, 9.9], 10, 0.8)",
    "Z1_Up(0.05, [10.2, 9.7, 10.9, 11.3, 10.4, 9.9], 10, 0.8)",
    "Z1_Upcr(0.05, [10.2, 9.7, 10.9, 11.3, 10.4, 9.9], 10, 0.8)",
    "Z1_Un(0.05, [10.2, 9.7, 10.9, 11.3, 10.4, 9.9], 11, 0.8)",
    "Z1_Uncr(0.05, [10.2, 9.7, 10.9, 11.3, 10.4, 9.9], 11, 0.8)",
    "Z2_Ts(0.05, [5.1, 4.8, 5.6, 5.3], [4.2, 4.9, 4.4, 4.6, 4.1], 0.5, 0.6)",
    "Z2_Tscr(0.05, [5.1, 4.8, 5.6, 5.3], [4.2, 4.9, 4.4, 4.6, 4.1], 0.5, 0.6)",
    "Z2_Up(0.05, [5.1, 4.8, 5.6, 5.3], [4.2, 4.9, 4.4, 4.6, 4.1], 0.5, 0.6)",
    "Z2_Upcr(0.05, [5.1, 4.8, 5.6, 5.3], [4.2, 4.9, 4.4, 4.6, 4.1], 0.5, 0.6)",
    "Z2_Un(0.05, [5.1, 4.8, 5.6, 5.3], [4.2, 4.9, 4.4, 4.6, 4.1], 0.5, 0.6)",
    "Z2_Uncr(0.05, [5.1, 4.8, 5.6, 5.3], [4.2, 4.9, 4.4, 4.6, 4.1], 0.5, 0.6)",
    "P1_Ts(0.05, 200, 116, 0.5)",
    "P1_Tscr(0.05, 200, 116, 0.5)",
    "P1_Up(0.05, 200, 116, 0.5)",
    "P1_Upcr(0.05, 200, 116, 0.5)",
    "P1_Un(0.05, 200, 84, 0.5)",
    "P1_Uncr(0.05, 200, 84, 0.5)",
    "P2_Ts(0.05, 150, 84, 170, 75)",
    "P2_Tscr(0.05, 150, 84, 170, 75)",
    "P2_Up(0.05, 150, 84, 170, 75)",
    "P2_Upcr(0.05, 150, 84, 170, 75)",
    "P2_Un(0.05, 150, 66, 170, 95)",
    "P2_Uncr(0.05, 150, 66, 170, 95)",
    "con_interval_z(1.5, [12.1, 9.8, 11.4, 10.2, 10.9, 12.6, 9.5, 11.0, 10.4], 0.05)",
    "con_interval_t([12.1, 9.8, 11.4, 10.2, 10.9, 12.6, 9.5, 11.0, 10.4], 0.05)",
    "con_interval_p(400, 130, 0.05)",
    "two_tailed_pred_interval_p(0.05)",
    "one_tailed_pred_interval_p(0.05)",
    "E_con_interval(0.05, [1, 2, 3, 4, 5, 6, 7], [2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8], 4.5)",
    "E_pre_interval(0.05, [1, 2, 3, 4, 5, 6, 7], [2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8], 4.5)",
]


def golden_calls():
    """The first call of each level function in the other golden files."""
    calls = {}
    for path in sorted(HERE.glob("*.txt")):
        if path.name == "levels.txt":
            continue
        for line in path.read_text(encoding="utf-8").splitlines():
            m = re.match(r">>> ([A-Za-z0-9_]+)\(", line)
            if m and m.group(1) in LEVELS:
                calls.setdefault(m.group(1), line[4:])
    for call in EXTRA:
        calls.setdefault(call.split("(")[0], call)
    return calls


def at_level(call, level):
    """The call with its level argument replaced by `level`."""
    node = ast.parse(call, mode="eval").body
    name = node.func.id
    node.args[LEVELS[name]] = ast.Constant(level)
    return ast.unparse(node)


def outcome(pv, call):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        try:
            result = str(eval(call, vars(pv)))
        except Exception as error:  # recorded as the behaviour to keep
            result = "raises " + repr(error)
    return out.getvalue(), result


def main():
    with contextlib.redirect_stdout(io.StringIO()):
        import Quenlor.Pellavo as pv
    import matplotlib

    matplotlib.use("Agg")
    rng = random.Random(29)
    calls = golden_calls()
    missing = sorted(set(LEVELS) - set(calls))
    assert not missing, missing
    cases = []
    for name in sorted(calls):
        # a normal-table level must be one the table resolves
        levels = [a for a in CANDIDATES if a >= 0.001] if name in NORMAL_TABLE else CANDIDATES
        kept = {}
        for a in levels:
            call = at_level(calls[name], a)
            kept[call] = outcome(pv, call)
        answered = [c for c in kept if not kept[c][1].startswith("raises ")]
        refused = [c for c in kept if kept[c][1].startswith("raises ")]
        chosen = rng.sample(answered, min(3, len(answered))) + rng.sample(refused, min(1, len(refused)))
        cases += [(call, *kept[call]) for call in chosen]
    write_golden(HERE / "levels.txt", cases)


if __name__ == "__main__":
    main()
