"""Writes correlation.txt, the golden tables of PearsonCor and Corcoeff_Test,
from an independent oracle: every r and two-sided p-value from
scipy.stats.pearsonr, the tables laid out directly with pandas (one frame of
object cells: the correlation rows with the integer 1 on the diagonal, a
blank row, a row naming the columns under "[유의성검정 p값]", the p-value rows
with the integer 0 on the diagonal). Each call carries the line typed at the
prompt in a trailing comment ("# stdin: A,B"); the report is the prompt
itself. Run it once by hand
(.venv/bin/python tests/golden/make_correlation.py); the test suite only reads
the file.
"""
import sys
from pathlib import Path

import pandas as pd
import scipy.stats as st

HERE = Path(__file__).parent
sys.path.insert(0, str(HERE.parent))
from reports import write_golden  # noqa: E402

PROMPT = "\n설명변수(X1,X2,...) : "

CASES = [
    # (function, typed line, samples)
    ("PearsonCor", "A,B", [[1, 2, 3, 4, 5], [2, 1, 4, 3, 5]]),
    ("Corcoeff_Test", "A,B", [[1, 2, 3, 4, 5], [2, 1, 4, 3, 5]]),
    ("PearsonCor", "height, weight, age",
     [[172, 165, 180, 158, 169, 175, 162, 177],
      [68.5, 59.0, 80.2, 52.3, 66.1, 70.4, 58.8, 77.0],
      [34, 29, 41, 52, 38, 27, 45, 31]]),
    ("Corcoeff_Test", "height, weight, age",
     [[172, 165, 180, 158, 169, 175, 162, 177],
      [68.5, 59.0, 80.2, 52.3, 66.1, 70.4, 58.8, 77.0],
      [34, 29, 41, 52, 38, 27, 45, 31]]),
    ("Corcoeff_Test", "x,y", [[1.5, 2.5, 2.0, 4.0, 3.5, 6.0], [9.0, 7.5, 8.0, 4.0, 6.5, 1.0]]),
    ("Corcoeff_Test", "only", [[3, 1, 2]]),
]


def pearson_table(names, samples):
    rows = []
    for i in range(len(names)):
        rows.append([1 if i == j else float(st.pearsonr(samples[i], samples[j])[0])
                     for j in range(len(names))])
    return rows


def p_table(names, samples):
    rows = []
    for i in range(len(names)):
        rows.append([0 if i == j else float(st.pearsonr(samples[i], samples[j])[1])
                     for j in range(len(names))])
    return rows


def main():
    cases = []
    for name, typed, samples in CASES:
        names = typed.split(",")
        call = "%s(%s)  # stdin: %s" % (name, ", ".join(map(repr, samples)), typed)
        if name == "PearsonCor":
            frame = pd.DataFrame(pearson_table(names, samples), index=names, columns=names,
                                 dtype=object)
        else:
            rows = (pearson_table(names, samples) + [[""] * len(names)] + [list(names)]
                    + p_table(names, samples))
            frame = pd.DataFrame(rows, index=names + ["", "[유의성검정 p값]"] + names,
                                 columns=names, dtype=object)
        cases.append((call, PROMPT, str(frame)))
    write_golden(HERE / "correlation.txt", cases)


if __name__ == "__main__":
    main()
