"""A short tour of Quenlor.Pellavo."""
import Quenlor.Pellavo as pv

sample = [2, 4, 4, 4, 5, 5, 7, 9]
print("sample:", sample)
print("Mean  =", pv.Mean(sample))
print("MVar  =", pv.MVar(sample), "  (population variance, divisor n)")
print("Var   =", pv.Var(sample), "  (sample variance, divisor n - 1)")
print("MStd  =", pv.MStd(sample))
print("Std   =", pv.Std(sample))

# Functions check their arguments like Python functions do.
try:
    pv.Mean(sample, sample)
except TypeError as error:
    print("Mean(sample, sample) ->", type(error).__name__ + ":", error)

# A hypothesis test prints its numbered report and returns its verdict.
print()
print("T1_Ts(0.05, [5, 7, 9], 2):")
print(pv.T1_Ts(0.05, [5, 7, 9], 2))
