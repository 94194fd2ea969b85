// The row tables of the families, in the order the module body binds them.
#pragma once

#include "prelude.hpp"

namespace pel {

Rows moments_rows();  // Mean, MVar, Var, MStd, Std
Rows descriptive_rows();  // Mode_dup ... P_per, Cal_covariance ... skewness
Rows probability_rows();  // bayes_theorem ... po_bi_variance
Rows continuous_rows();   // con_cdf ... exp_variance
Rows sampling_rows();     // sim_expected_value ... sam_pro_std_err_list, est_mean ...
                          // check_unbiasedness
Rows consistency_rows();  // check_consistency (after `import random`)
Rows intervals_rows();  // con_interval_z, _t, _p, two_/one_tailed_pred_interval_p
Rows z_tests_rows();  // Z1_Ts .. Z1_Uncr, Z2_Ts .. Z2_Uncr
Rows t_test_rows();  // T1_*, T2_*Eqv, T2_*, Paired_*: one-sample, pooled, Welch and paired t tests
Rows proportion_test_rows();  // P1_*, P2_*
Rows variance_test_rows();  // ChiVar_*, FVar2_*: one-sample chi-square and two-sample F tests
Rows goodness_of_fit_rows();  // fit_expected_value ... Z1_fit_Ts
Rows age_grouping_rows();  // classify_age, classify_age2 and their demonstrations at load
Rows contingency_rows();  // chi_ind_Ts, bi_equal_Ht
Rows anova_oneway_rows();  // SSTR MSTR SSE MSE Fstt SST SST2 FAOV* AOVtbl Ow_AOV* q q_ci Tukey
Rows anova_twoway_rows();  // SST (again), SSTR1 ... Fint, AOVtbl2, Tw_AOV
Rows blocks_rows();  // SST, SSTR, MSTR (bound last), SSB ... BAOVtbl, Fsttrd_test*, Fsttb_test*, B_AOV
Rows simple_regression_rows();  // simple_linear_Reg_model ... residuals_i
Rows multiple_regression_rows();  // multiple_linear_Reg_model ... cal_residuals
Rows regression_diagnostics_rows();  // m_plot_residuals, calculate_vif, recursive_combinations, scatter_plots
Rows dummy_coding_rows();  // dummy_sel, dummy_sel0, dummy_sel1, my_get_dummies, dummy_multiple_linear_AOVtbl
Rows correlation_rows();   // PearsonCor, Corcoeff_Test
Rows exploratory_rows();   // missing_value, target_EDA, scatter_relation
Rows polynomial_regression_rows();  // nonlinear_Reg_equation, nonlinear_Reg_model

}  // namespace pel
