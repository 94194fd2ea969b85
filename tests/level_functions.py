"""The functions that take a significance level α, with the position of that
parameter, and those whose critical value comes from the standard normal
table."""


def _family(prefix, cores, suffix=""):
    return [prefix + core + suffix for core in cores]


_TAILS = [t + m for t in ("Ts", "Up", "Un") for m in ("cr", "p", "")]
_PAIRED = [t + m for t in ("Ts", "L", "R") for m in ("cr", "p", "")]
_VARIANCE = [t + m for t in ("Ts", "R", "L") for m in ("cr", "p", "")]
_NORMAL = [t + m for t in ("Ts", "Up", "Un") for m in ("", "cr")]

FIRST = (
    _family("Z1_", _NORMAL) + _family("Z2_", _NORMAL)
    + _family("T1_", _TAILS) + _family("T2_", _TAILS, "Eqv") + _family("T2_", _TAILS)
    + _family("Paired_", _PAIRED)
    + _family("P1_", _NORMAL) + _family("P2_", _NORMAL)
    + _family("ChiVar_", _VARIANCE) + _family("FVar2_", _VARIANCE)
    + ["FAOVp", "FAOVcr", "FAOV", "Ow_AOVp", "Ow_AOVcr", "Ow_AOV", "Tukey", "Tw_AOV",
       "Fsttrd_testp", "Fsttrd_testcr", "Fsttrd_test", "Fsttb_testp", "Fsttb_testcr",
       "Fsttb_test", "B_AOV",
       "Beta_T_Tscr", "Beta_T_Tsp", "Beta_F_Rcr", "Beta_F_Rp",
       "Beta_i_F_Rcr", "Beta_i_F_Rp", "Beta_j_T_Tscr", "Beta_j_T_Tsp",
       "two_tailed_pred_interval_p", "one_tailed_pred_interval_p",
       "E_con_interval", "E_pre_interval"]
)

# name -> position of the level among the positional parameters
LEVELS = dict.fromkeys(FIRST, 0)
LEVELS.update(con_interval_z=2, con_interval_t=1, con_interval_p=2)

# Parameters named like a level that are not one: the bounds of a uniform
# distribution or of an interval of the normal, a fitted intercept.
NOT_LEVELS = {"uni_cdf", "uni_mean", "uni_variance", "sta_nor_cdf_ab", "predict"}

# The critical value from the standard normal table.
NORMAL_TABLE = ({n for n in FIRST if n[:3] in ("Z1_", "Z2_", "P1_", "P2_") and n.endswith("cr")}
                | {"two_tailed_pred_interval_p", "one_tailed_pred_interval_p",
                   "con_interval_z", "con_interval_p"})
