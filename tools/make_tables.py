"""Generate the statistical tables shipped in src/Quenlor/data/ from scipy.

Tables written (all plain ASCII CSV, "\\n" line ends, index in the first
column, looked up by the library through their row/column labels only):

  표준정규분포표.csv                 Phi(z) - 0.5, z = 0.00 .. 3.99, 4 decimals
  t분포표.csv                        t.isf(p, df), 12 upper-tail p, df 1..1000
  chi.csv                            chi2.isf(p, df), 10 upper-tail p, df 1..1000
  F분포표(<level>).csv               f.isf(level, v, w), v 1..100, w 1..1000
  Studentized Range q Table(<level>).csv
                                     studentized_range.isf(level, k, df),
                                     k 2..20, df 1..1000

Every cell is the double from scipy formatted with "%.Nf" (no hand-rounded
book values).  The studentized range tables are slow (roughly 10 minutes on
8 cores) and are computed with a process pool.

Usage:
  python tools/make_tables.py                 write every table
  python tools/make_tables.py t chi           write only the named groups
                                              (normal, t, chi, f, q)
  python tools/make_tables.py --check [...]   regenerate in memory and report
                                              files that differ from disk
  -j N                                        worker processes for q tables
"""

from __future__ import annotations

import argparse
import math
import multiprocessing
import sys
import time
import warnings
from decimal import Decimal
from pathlib import Path

import numpy as np
from scipy import stats

DATA_DIR = Path(__file__).resolve().parents[1] / "src" / "Quenlor" / "data"

MAX_DF = 1000

T_LEVELS = (0.25, 0.2, 0.15, 0.1, 0.05, 0.025, 0.02, 0.01, 0.005, 0.0025, 0.001, 0.0005)
CHI_LEVELS = (0.995, 0.99, 0.975, 0.95, 0.9, 0.1, 0.05, 0.025, 0.01, 0.005)
F_LEVELS = (0.1, 0.05, 0.025, 0.01, 0.005)
F_MAX_NUM_DF = 100
Q_LEVELS = (0.05, 0.01)
Q_GROUPS = range(2, 21)

NORMAL_NAME = "표준정규분포표.csv"
T_NAME = "t분포표.csv"
CHI_NAME = "chi.csv"


def f_name(level: float) -> str:
    return "F분포표(%g).csv" % level


def q_name(level: float) -> str:
    return "Studentized Range q Table(%g).csv" % level


# ---------------------------------------------------------------- formatting

def fixed(decimals: int):
    fmt = "%%.%df" % decimals

    def format_cell(value: float) -> str:
        if not math.isfinite(value):
            raise ValueError("non-finite table value %r" % value)
        return fmt % value

    return format_cell


def chi_cell(value: float) -> str:
    """Three decimals, but keep three significant digits below 0.1.

    The lower-tail points for small df are tiny (0.0000393 for df=1), so a
    fixed "%.3f" would print them as 0.000.  They are written as plain
    decimals, never in exponent notation.
    """
    if not math.isfinite(value):
        raise ValueError("non-finite table value %r" % value)
    if value >= 0.1:
        return "%.3f" % value
    text = "%#.3g" % value  # '#' keeps trailing zeros: 0.0999 -> 0.100
    return format(Decimal(text), "f")


def render(row_labels, col_labels, rows, format_cell) -> str:
    lines = ["," + ",".join(col_labels)]
    for label, values in zip(row_labels, rows):
        lines.append(label + "," + ",".join(format_cell(float(v)) for v in values))
    return "\n".join(lines) + "\n"


def checked(values: np.ndarray, what: str) -> np.ndarray:
    values = np.asarray(values, dtype=float)
    if not np.all(np.isfinite(values)):
        raise RuntimeError("%s: scipy returned non-finite values" % what)
    return values


# ---------------------------------------------------------------- tables

DFS = np.arange(1, MAX_DF + 1)
DF_LABELS = [str(d) for d in DFS]


def make_normal() -> dict[str, str]:
    # z = (10 * row + col) / 100 built from integers, so 0.87 is exactly the
    # double nearest 0.87 and not 0.8 + 0.07.
    tenths = range(40)
    hundredths = range(10)
    col_labels = ["0.00"] + [str(c / 100) for c in hundredths[1:]]
    row_labels = [str(r / 10) for r in tenths]
    z = np.array([[(10 * r + c) / 100 for c in hundredths] for r in tenths])
    cells = checked(stats.norm.cdf(z) - 0.5, NORMAL_NAME)
    return {NORMAL_NAME: render(row_labels, col_labels, cells, fixed(4))}


def make_t() -> dict[str, str]:
    p = np.array(T_LEVELS)
    cells = checked(stats.t.isf(p[None, :], DFS[:, None]), T_NAME)
    col_labels = ["%g" % x for x in T_LEVELS]
    return {T_NAME: render(DF_LABELS, col_labels, cells, fixed(3))}


def make_chi() -> dict[str, str]:
    p = np.array(CHI_LEVELS)
    cells = checked(stats.chi2.isf(p[None, :], DFS[:, None]), CHI_NAME)
    col_labels = ["%g" % x for x in CHI_LEVELS]
    return {CHI_NAME: render(DF_LABELS, col_labels, cells, chi_cell)}


def make_f() -> dict[str, str]:
    num = np.arange(1, F_MAX_NUM_DF + 1)
    col_labels = [str(v) for v in num]
    out = {}
    for level in F_LEVELS:
        name = f_name(level)
        cells = checked(stats.f.isf(level, num[None, :], DFS[:, None]), name)
        out[name] = render(DF_LABELS, col_labels, cells, fixed(2))
    return out


def _q_row(task):
    """One row (all k) of a studentized range table; runs in a worker."""
    level, df = task
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        row = [float(stats.studentized_range.isf(level, k, df)) for k in Q_GROUPS]
    notes = sorted({"%s: %s" % (w.category.__name__, w.message) for w in caught})
    return level, df, row, notes


def make_q(jobs: int) -> dict[str, str]:
    tasks = [(level, int(df)) for level in Q_LEVELS for df in DFS]
    # Large df rows are the slowest; hand them out first for better balance.
    tasks.sort(key=lambda t: -t[1])
    results: dict[tuple[float, int], list[float]] = {}
    problems = []
    with multiprocessing.Pool(jobs) as pool:
        for n, (level, df, row, notes) in enumerate(
            pool.imap_unordered(_q_row, tasks, chunksize=4), 1
        ):
            results[level, df] = row
            if notes:
                problems.append("q(%g) df=%d: %s" % (level, df, "; ".join(notes)))
            if n % 200 == 0:
                print("  q rows %d/%d" % (n, len(tasks)), file=sys.stderr, flush=True)
    for p in problems:
        print("warning: " + p, file=sys.stderr)

    col_labels = [str(k) for k in Q_GROUPS]
    out = {}
    tables = {}
    for level in Q_LEVELS:
        name = q_name(level)
        cells = checked([results[level, int(df)] for df in DFS], name)
        tables[level] = cells
        # Critical values grow with the number of groups and shrink as the
        # error df grows; anything else means the root finder went astray.
        if not (np.all(np.diff(cells, axis=1) > 0) and np.all(np.diff(cells, axis=0) < 0)):
            raise RuntimeError("%s: values are not monotone" % name)
        out[name] = render(DF_LABELS, col_labels, cells, fixed(3))
    if not np.all(tables[0.01] > tables[0.05]):
        raise RuntimeError("q tables: 0.01 values not above 0.05 values")
    return out


GROUPS = ("normal", "t", "chi", "f", "q")


def build(groups, jobs: int) -> dict[str, str]:
    makers = {
        "normal": make_normal,
        "t": make_t,
        "chi": make_chi,
        "f": make_f,
        "q": lambda: make_q(jobs),
    }
    out = {}
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # any scipy warning aborts generation
        for group in groups:
            start = time.perf_counter()
            out.update(makers[group]())
            print("%-6s %.1f s" % (group, time.perf_counter() - start), file=sys.stderr)
    return out


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("groups", nargs="*", metavar="group",
                        help="subset of: %s (default: all)" % ", ".join(GROUPS))
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing")
    parser.add_argument("-j", "--jobs", type=int, default=multiprocessing.cpu_count())
    args = parser.parse_args(argv)
    unknown = set(args.groups) - set(GROUPS)
    if unknown:
        parser.error("unknown group(s): %s" % ", ".join(sorted(unknown)))
    groups = [g for g in GROUPS if g in args.groups] or list(GROUPS)

    tables = build(groups, args.jobs)
    stale = []
    for name, text in sorted(tables.items()):
        data = text.encode("ascii")
        path = DATA_DIR / name
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
        else:
            DATA_DIR.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            print("wrote %s (%d bytes)" % (path.relative_to(DATA_DIR.parents[2]), len(data)))
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
