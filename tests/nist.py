"""NIST Statistical Reference Datasets (tests/data/nist, see its README):
the data, the certified values of the header, and the log relative error.

Each file keeps its published text: a header with the certified values, then
the data after the last line that begins with "Data:" (that line names the
columns; a line of dashes may follow). Line numbers differ between files
(Lew and Lottery have a shortened header), so nothing here counts lines.
"""
import math
import re
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent / "data" / "nist"


@dataclass
class Dataset:
    name: str
    header: list     # the lines before the data
    columns: list    # the names on the "Data:" line
    rows: list       # one tuple of floats per data line

    def column(self, i=0):
        return [row[i] for row in self.rows]


def _number(token):
    try:
        return float(token)
    except ValueError:
        return None


def read(path):
    """The Dataset of a NIST .dat file."""
    path = Path(path)
    text = path.read_text(encoding="latin-1").splitlines()
    marker = max(i for i, line in enumerate(text) if line.startswith("Data:"))
    rows = []
    for line in text[marker + 1:]:
        values = [_number(t) for t in line.split()]
        if values and None not in values:
            rows.append(tuple(values))
    return Dataset(path.stem, text[:marker], text[marker].split()[1:], rows)


def certified_values(dataset):
    """{label: [numbers]} for every line of the certified-values block that
    holds numbers: the label is the line's other words ("Sample Mean ybar:",
    "Between Treatment", "B1", "R-Squared"), the numbers in the order
    printed. The block starts at its title, the first line that begins with
    "Certified" and holds no digit (the file-format lines of the longer
    headers, "Certified Values: lines 41 to 43", are not the block)."""
    start = next(i for i, line in enumerate(dataset.header)
                 if line.strip().startswith("Certified") and not re.search(r"\d", line))
    out = {}
    for line in dataset.header[start:]:
        tokens = line.split()
        numbers = [v for v in map(_number, tokens) if v is not None]
        if numbers:
            label = " ".join(t for t in tokens if _number(t) is None)
            out[label] = numbers
    return out


def certified(dataset, prefix):
    """The numbers of the one certified line whose label starts with prefix."""
    found = [v for k, v in certified_values(dataset).items() if k.startswith(prefix)]
    assert len(found) == 1, (dataset.name, prefix, found)
    return found[0]


def lre(value, certified_value, cap=15.0):
    """Log relative error: about the number of leading digits of value that
    agree with certified_value (the absolute error when that is 0), capped at
    what a double can hold."""
    value, certified_value = float(value), float(certified_value)
    error = abs(value - certified_value)
    if certified_value != 0:
        error /= abs(certified_value)
    return cap if error == 0 else min(cap, -math.log10(error))


def univariate(name):
    """(data, certified mean, certified standard deviation with divisor n - 1)
    of a univariate file."""
    ds = read(ROOT / "univariate" / f"{name}.dat")
    return ds.column(0), certified(ds, "Sample Mean")[0], certified(ds, "Sample Standard Deviation")[-1]
