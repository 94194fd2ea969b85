"""Writes polynomial.txt, the golden equation lines of nonlinear_Reg_equation,
from an independent oracle: the least-squares coefficients from numpy.polyfit
(highest power first, turned round), each printed with ".3f" in the layout of
the equation line, and returned to 6 significant digits. Where that equation,
read exactly, moves a fitted value by more than a tenth of the range of the
fitted values, every coefficient is printed with the fewest significant digits
d (at least three decimals) that keep every move within 0.1 % of that range.
Run it once by hand (.venv/bin/python tests/golden/make_polynomial.py); the
test suite only reads the file.
"""
import math
import sys
from fractions import Fraction
from pathlib import Path

import numpy as np

HERE = Path(__file__).parent
sys.path.insert(0, str(HERE.parent))
from reports import write_golden  # noqa: E402

CASES = [
    # (x, y, degree)
    ([0, 1, 2, 3], [2, 0, -4, -10], 2),
    ([1, 2, 3], [2, 4, 9], 0),
    ([1.0, 2.0, 3.0, 4.0, 5.0], [2.1, 3.9, 6.2, 7.8, 10.1], 1),
    ([3, 1, 4, 1.5, 5, 9, 2, 6], [7.1, 2.2, 9.4, 3.0, 12.9, 40.7, 5.3, 19.8], 2),
    ([-2, -1, 0, 1, 2, 3, 4], [-7.9, 0.2, 1.1, 2.0, 8.8, 28.1, 65.3], 3),
    # three decimals miss a fitted value by a little, well within a tenth
    ([3, 1, 2, 5, 4], [9, 1, 4, 25, 16.5], 3),
    ([0, 1, 2, 3, 4, 5], [1, 0.5, 2, 8, 20, 41], 3),
    # integer data whose powers pass 2**63 in int64 arithmetic
    (list(range(0, 60001, 10000)), [1 + 1e-8 * v * v + 0.5 * (v % 20000 == 0)
                                    for v in range(0, 60001, 10000)], 2),
]


def largest_move(x, beta, texts):
    """The largest change of a fitted value, in exact arithmetic, when the
    coefficients beta are replaced by the decimals texts."""
    return max(abs(sum((Fraction(t) - Fraction(float(b))) * Fraction(v) ** p
                       for p, (b, t) in enumerate(zip(beta, texts)))) for v in x)


def coefficient_texts(x, beta):
    plain = [format(float(b), ".3f") for b in beta]
    fitted = [sum(Fraction(float(b)) * Fraction(v) ** p for p, b in enumerate(beta)) for v in x]
    spread = max(fitted) - min(fitted)
    if spread == 0 or largest_move(x, beta, plain) <= spread / 10:
        return plain
    tolerance = spread / 1000
    for d in range(1, 18):
        texts = [format(float(b), ".%df" % max(3, d - 1 - math.floor(math.log10(abs(b))))
                        if b else ".3f") for b in beta]
        if largest_move(x, beta, texts) <= tolerance or d == 17:
            return texts


def main():
    cases = []
    for x, y, degree in CASES:
        beta = np.polyfit(np.asarray(x, dtype=float), np.asarray(y, dtype=float), degree)[::-1]
        line = "다항회귀 추정식: Y = " + " + ".join(
            "%s*X^%d" % (text, p) for p, text in enumerate(coefficient_texts(x, beta)))
        call = '["%%.6g" %% b for b in nonlinear_Reg_equation(%r, %r, %d)]' % (x, y, degree)
        result = ["%.6g" % b for b in beta]
        cases.append((call, line + "\n", str(result)))
    write_golden(HERE / "polynomial.txt", cases)


if __name__ == "__main__":
    main()
