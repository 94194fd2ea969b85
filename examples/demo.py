"""A short tour of Quenlor.Pellavo: one call of each family. Tests print a
numbered report and return their verdict; table builders return a pandas
DataFrame; plotting functions draw with matplotlib (here on Agg, without a
display: the figure is saved as a PNG file instead of shown)."""
import io
import os
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

print("Loading Quenlor.Pellavo (it prints two age-grouping reports as it loads):")
import Quenlor.Pellavo as pv  # noqa: E402


def section(title):
    print("\n" + "=" * 8, title, "=" * 8)


def verdict(value):
    print("-> returned:", value)


section("Descriptive statistics")
sample = [2, 4, 4, 4, 5, 5, 7, 9]
print("sample:", sample)
print("Mean  =", pv.Mean(sample))
print("MVar  =", pv.MVar(sample), "  (population variance, divisor n)")
print("Var   =", pv.Var(sample), "  (sample variance, divisor n - 1)")
print("Std   =", pv.Std(sample))
# Functions check their arguments like Python functions do.
try:
    pv.Mean(sample, sample)
except TypeError as error:
    print("Mean(sample, sample) ->", type(error).__name__ + ":", error)

section("Z test: Z1_Ts(0.05, sample, 4, 1.5)")
verdict(pv.Z1_Ts(0.05, sample, 4, 1.5))

section("t test: T1_Ts(0.05, [5, 7, 9], 2)")
verdict(pv.T1_Ts(0.05, [5, 7, 9], 2))

section("Proportion test: P1_Ts(0.05, 100, 62, 0.5)")
verdict(pv.P1_Ts(0.05, 100, 62, 0.5))

section("Variance test: ChiVar_Ts(0.05, sample, 2)")
verdict(pv.ChiVar_Ts(0.05, sample, 2))

section("Test of independence: chi_ind_Ts([[20, 30], [25, 25], [30, 20]])")
verdict(pv.chi_ind_Ts([[20, 30], [25, 25], [30, 20]]))

section("One-way analysis of variance: Ow_AOV(0.05, g1, g2, g3)")
verdict(pv.Ow_AOV(0.05, [18, 21, 20, 19], [23, 25, 24, 26], [19, 20, 22, 18]))

section("Randomized block design: B_AOV(0.05, treatments, blocks)")
treatments = [[8, 9, 7, 10], [10, 11, 9, 12], [6, 7, 6, 8]]
blocks = [list(column) for column in zip(*treatments)]
verdict(pv.B_AOV(0.05, treatments, blocks))

section("Simple regression table: simple_linear_AOVtbl(x, y)")
x = [1, 2, 3, 4, 5, 6, 7, 8]
y = [2.6, 3.1, 7.4, 6.5, 11.8, 10.2, 15.9, 13.7]
print(pv.simple_linear_AOVtbl(x, y))

section("Multiple regression F test: Beta_i_F_Rp(0.05, [x1, x2], y)")
x2 = [3, 1, 4, 1, 5, 9, 2, 6]
verdict(pv.Beta_i_F_Rp(0.05, [x, x2], y))

section("Correlation test: Corcoeff_Test(x, y, x2), names typed as x,y,x2")
stdin = sys.stdin
sys.stdin = io.StringIO("x,y,x2\n")  # what a user would type at the prompt
try:
    table = pv.Corcoeff_Test(x, y, x2)
finally:
    sys.stdin = stdin
print()
print(table)

section("Polynomial regression figure: nonlinear_Reg_model(x, y, 2)")
pv.nonlinear_Reg_model([0, 1, 2, 3, 4, 5], [2.2, 0.8, -2.1, -8.0, -15.9, -28.1], 2)
path = os.path.join(tempfile.gettempdir(), "pellavo_demo_regression.png")
plt.gcf().savefig(path)
print("saved the figure to", path)
