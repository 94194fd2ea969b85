"""The names the module binds, in binding order (a name bound again keeps the
place of its first binding), and the functions that carry defaults or a star
parameter. Tests check only the functions that are bound so far."""

IMPORTS = ["math", "np", "spi", "sp", "pd", "plt", "inv", "sns", "pkg_resources"]

FUNCTION_ORDER = """
Mean MVar Var MStd Std
Mode_dup Mode Median Q1 Q2 Q3 Q4 P_per
Cal_covariance Cal_sample_covariance kurtosis skewness
bayes_theorem generalized_bayes_theorem
dis_pmf dis_cpdf dis_expected_value dis_expected_value_frequency dis_variance
dis_variance_frequency dis_standard_deviation dis_standard_deviation_frequency
bi_coefficient bi_pmf bi_mean bi_variance po_pmf po_bi_mean po_bi_variance
con_cdf con_mean con_variance uni_cdf uni_mean uni_variance nor_pdf sta_nor_pdf
sta_nor_cdf sta_nor_cdf_ab nor_bi_ap exp_pdf exp_cdf exp_mean exp_variance
sim_expected_value sim_variance sim_std_err sim_re_expected_value sim_re_variance
sim_re_std_err sam_pro_mean sam_pro_mean_list sam_pro_variance sam_pro_variance_list
sam_pro_std_err sam_pro_std_err_list
est_mean est_std check_unbiasedness check_consistency
con_interval_z con_interval_t con_interval_p two_tailed_pred_interval_p one_tailed_pred_interval_p
Z1_Ts Z1_Tscr Z1_Up Z1_Upcr Z1_Un Z1_Uncr
Z2_Ts Z2_Tscr Z2_Up Z2_Upcr Z2_Un Z2_Uncr
T1_Tscr T1_Tsp T1_Ts T1_Upcr T1_Upp T1_Up T1_Uncr T1_Unp T1_Un
T2_TscrEqv T2_TspEqv T2_TsEqv T2_UpcrEqv T2_UppEqv T2_UpEqv T2_UncrEqv T2_UnpEqv T2_UnEqv
T2_Tscr T2_Tsp T2_Ts T2_Upcr T2_Upp T2_Up T2_Uncr T2_Unp T2_Un
Paired_Tscr Paired_Tsp Paired_Ts Paired_Lcr Paired_Lp Paired_L Paired_Rcr Paired_Rp Paired_R
P1_Ts P1_Tscr P1_Up P1_Upcr P1_Un P1_Uncr
P2_Ts P2_Tscr P2_Up P2_Upcr P2_Un P2_Uncr
ChiVar_Tscr ChiVar_Tsp ChiVar_Ts ChiVar_Rcr ChiVar_Rp ChiVar_R ChiVar_Lcr ChiVar_Lp ChiVar_L
FVar2_Tscr FVar2_Tsp FVar2_Ts FVar2_Rcr FVar2_Rp FVar2_R FVar2_Lcr FVar2_Lp FVar2_L
fit_expected_value fit_chi pea_res Po1_Ts Po1_Ts2 norm_cdf calculate_cpr Z1_fit_Ts classify_age
classify_age2 chi_ind_Ts bi_equal_Ht
SSTR MSTR SSE MSE Fstt SST SST2 FAOVp FAOVcr FAOV AOVtbl Ow_AOVp Ow_AOVcr Ow_AOV q q_ci Tukey
SSTR1 SSTR2 SSINT SSE2 MSTR1 MSTR2 MSINT MSE2 Fstt1 Fstt2 Fint AOVtbl2 Tw_AOV
SSB SSEB MSB MSEB Fsttrd Fsttb BAOVtbl Fsttrd_testp Fsttrd_testcr Fsttrd_test
Fsttb_testp Fsttb_testcr Fsttb_test B_AOV
simple_linear_Reg_model simple_linear_Reg_equation est_sl_Reg_equation predict
residuals plot_residuals residual_independence_check normality_test
Y_SST Y_MST Y_SSR Y_MSR Y_SSE Y_MSE simple_linear_F simple_linear_AOVtbl
Beta_T_Tscr Beta_T_Tsp Beta_F_Rcr Beta_F_Rp CodeR2 E_con_interval E_pre_interval residuals_i
multiple_linear_Reg_model multiple_linear_Reg_equation create_row est_mul_Reg_equation
Y_i_SST Y_i_SSR Y_i_MSR Y_i_SSE Y_i_MSE multiple_linear_F multiple_linear_AOVtbl
Beta_i_F_Rcr Beta_i_F_Rp Beta_j_T_Tscr Beta_j_T_Tsp iCodeR2 cal_residuals m_plot_residuals
calculate_vif recursive_combinations scatter_plots
dummy_sel dummy_sel0 dummy_sel1 my_get_dummies dummy_multiple_linear_AOVtbl
PearsonCor Corcoeff_Test missing_value target_EDA scatter_relation
nonlinear_Reg_equation nonlinear_Reg_model
""".split()

LIST_DEFAULTS_AB = "SSE2 MSE2 Fstt1 Fstt2 Fint AOVtbl2 SSEB MSEB Fsttrd Fsttb BAOVtbl".split()
LIST_DEFAULTS_A_AB = "Tw_AOV Fsttrd_testp Fsttrd_testcr Fsttrd_test Fsttb_testp Fsttb_testcr Fsttb_test B_AOV".split()
OTHER_DEFAULTS = {
    "residual_independence_check": (None, "Variable"),
    "my_get_dummies": (True,),
}
STAR_ONLY = {
    **{n: "A" for n in "SSTR MSTR SSE MSE Fstt SST SST2 AOVtbl q q_ci SSTR1 MSTR1".split()},
    **{n: "B" for n in "SSTR2 SSINT MSTR2 MSINT SSB MSB".split()},
    "scatter_plots": "args",
    "PearsonCor": "X",
    "Corcoeff_Test": "X",
}
A_THEN_STAR = {**{n: "A" for n in "FAOVp FAOVcr FAOV Ow_AOVp Ow_AOVcr Ow_AOV".split()}, "Tukey": "x"}
