// The randomized block design: k treatments observed once in each of b
// blocks. `A` holds the k treatment samples, `B` the b block samples (the same
// observations arranged the other way); treatment and total quantities come
// from `A`, block quantities from `B`, and the error sum of squares is what is
// left. Degrees of freedom count samples, never observations.
//
// The sums of squares, the table and the F tests of treatments and of blocks;
// the tests are members of one engine (effect x method), the full report
// `B_AOV` is the treatment test after the hypotheses and the table.
#include "anova.hpp"
#include "families.hpp"
#include "shared.hpp"

namespace pel {

namespace {


// (len(A) - 1) * (len(B) - 1), the error degrees of freedom
py::object error_dof(py::handle A, py::handle B) {
  py::object df_a = minus_one(len_of(A));
  return mul(df_a, minus_one(len_of(B)));
}

// --- sums of squares, mean squares, F statistics ------------------------------

// SSEB(A, B) = (SST(*A) - SSTR(*A)) - SSB(*B)
py::object SSEB(const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_same_block_observations(A, B);
  py::object rest = PEL_GLOBAL("SST")(*A);
  rest = sub(rest, PEL_GLOBAL("SSTR")(*A));
  return sub(rest, PEL_GLOBAL("SSB")(*B));
}

// MSB(*B) = SSB(*B) / (len(B) - 1)
py::object MSB(const Args& args) { return PEL_BETWEEN_MEAN_SQUARE("SSB", args.star()); }

// MSEB(A, B) = SSEB(A, B) / ((len(A) - 1) * (len(B) - 1))
py::object MSEB(const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_same_block_observations(A, B);
  py::object ss = PEL_GLOBAL("SSEB")(A, B);
  return true_div(ss, error_dof(A, B));
}

// Fsttrd(A, B) = MSTR(*A) / MSEB(A, B); Fsttb(A, B) = MSB(*B) / MSEB(A, B)
py::object Fsttrd(const Args& args) {
  anova::require_same_block_observations(args[0], args[1]);
  return PEL_EFFECT_F("MSTR", args[0], "MSEB", args[0], args[1]);
}
py::object Fsttb(const Args& args) {
  anova::require_same_block_observations(args[0], args[1]);
  return PEL_EFFECT_F("MSB", args[1], "MSEB", args[0], args[1]);
}

// --- the table ----------------------------------------------------------------------

// BAOVtbl(A, B): treatments, blocks, error and total; every cell computed by
// a fresh call, column by column.
py::object BAOVtbl(const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_same_block_observations(A, B);
  py::str empty("");
  py::list names = list_of({py::str("처리"), py::str("블록"), py::str("오차"), py::str("총계")});
  py::object k = len_of(A);
  py::object b = len_of(B);
  py::list dof = list_of({minus_one(k), minus_one(b), error_dof(A, B), minus_one(mul(k, b))});
  py::object sstr = PEL_GLOBAL("SSTR")(*A);
  py::object ssb = PEL_GLOBAL("SSB")(*B);
  py::object sseb = PEL_GLOBAL("SSEB")(A, B);
  py::object sst = PEL_GLOBAL("SST")(*A);
  py::list ss = list_of({sstr, ssb, sseb, sst});
  py::object mstr = PEL_GLOBAL("MSTR")(*A);
  py::object msb = PEL_GLOBAL("MSB")(*B);
  py::object mseb = PEL_GLOBAL("MSEB")(A, B);
  py::list ms = list_of({mstr, msb, mseb, empty});
  py::object ftr = PEL_GLOBAL("Fsttrd")(A, B);
  py::object fb = PEL_GLOBAL("Fsttb")(A, B);
  py::list F = list_of({ftr, fb, empty, empty});

  return anova::sources_table(
      names, {"자유도   ", "제곱합       ", "평균제곱합          ", "F통계량               "},
      dof, ss, ms, F);
}

// --- the F tests ------------------------------------------------------------------------

enum class Effect { treatments, blocks };

struct Member {
  const char* name;
  const char* signature;
  Effect effect;
  Method method;       // cr: by the table; p: by the p-value; both: printed, decided by the table
  bool full_report;    // hypotheses and the table first (B_AOV)
};

struct EffectModel {
  py::object (*statistic)();  // the module function called with (A, B), looked up now
  const char* stat_line;
  const char* dof_line;
};

py::object treatment_statistic() { return PEL_GLOBAL("Fsttrd"); }
py::object block_statistic() { return PEL_GLOBAL("Fsttb"); }

const EffectModel kTreatments{treatment_statistic, "확률화블록설계 처리 F통계량 : %g",
                              "처리자유도 : %g, 오차자유도 : %g"};
const EffectModel kBlocks{block_statistic, "확률화블록설계 블록 F통계량 : %g",
                          "블록자유도 : %g, 오차자유도 : %g"};

constexpr RegionStyle kUpperPercent{Origin::zero, Fill::percent_g, Fill::percent_g};

py::object run(const Member& m, const Args& args) {
  py::handle a = args[0], A = args[1], B = args[2];
  anova::require_same_block_observations(A, B);
  const EffectModel& effect = m.effect == Effect::treatments ? kTreatments : kBlocks;
  Report report(m.full_report ? Opening::newline : Opening::plain);
  if (m.full_report) {
    pel::print(py::str(anova::kEqualMeansHypotheses));
    py::object table = PEL_GLOBAL("BAOVtbl")(A, B);
    report.args("확률화블록설계 후 분산분석표 : \n\n", table);
  }
  py::object v = minus_one(len_of(m.effect == Effect::treatments ? A : B));
  py::object w = error_dof(A, B);
  py::object F = round_to(effect.statistic()(A, B), 17);

  if (m.method == Method::p) {
    // everything is known before the first line
    TailAreas areas = f_areas(F, v, w);
    report.percent(effect.stat_line, F);
    return verdict(report_p_decision(report, Tail::upper, areas, a));
  }
  report.percent(effect.stat_line, F);
  report.percent_tuple(effect.dof_line, py::make_tuple(v, w));
  py::object table = load_stat_table(percent(Fa_csv, a), Encoding::default_);
  py::object cr = f_table_lookup(table, v, w);
  report_region(report, Tail::upper, py::handle(), cr, kUpperPercent);
  if (m.method == Method::both) {
    // printed for information; the decision is the table's
    report_p_decision(report, Tail::upper, f_areas(F, v, w), a);
  }
  return verdict(in_region(Tail::upper, F, py::handle(), cr));
}

constexpr const char* kSig = "a, A=[], B=[]";
constexpr auto trt = Effect::treatments;
constexpr auto blk = Effect::blocks;

// In binding order; the full report is bound last.
constexpr Member kMembers[] = {
    {"Fsttrd_testp", kSig, trt, Method::p, false},
    {"Fsttrd_testcr", kSig, trt, Method::cr, false},
    {"Fsttrd_test", kSig, trt, Method::both, false},
    {"Fsttb_testp", kSig, blk, Method::p, false},
    {"Fsttb_testcr", kSig, blk, Method::cr, false},
    {"Fsttb_test", kSig, blk, Method::both, false},
    {"B_AOV", kSig, trt, Method::both, true},
};

}  // namespace

// The sums and mean squares between groups reach the groups through len,
// sum and Mean and SST's terms, which read arrays and Series as lists.
Rows blocks_rows() {
  Rows rows = {
      reading_arrays(def("SST", "*A", anova::SST)),
      reading_arrays(def("SSTR", "*A", anova::SSTR)),
      reading_arrays(def("SSB", "*B", anova::SSTR)),
      def("SSEB", "A=[], B=[]", SSEB),
      reading_arrays(def("MSTR", "*A", anova::MSTR)),
      reading_arrays(def("MSB", "*B", MSB)),
      def("MSEB", "A=[], B=[]", MSEB),
      def("Fsttrd", "A=[], B=[]", Fsttrd),
      def("Fsttb", "A=[], B=[]", Fsttb),
      def("BAOVtbl", "A=[], B=[]", BAOVtbl),
  };
  Rows tests = member_rows<kMembers, run>();
  rows.insert(rows.end(), tests.begin(), tests.end());
  return rows;
}

}  // namespace pel
