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

#include <initializer_list>
#include <memory>

namespace pel {

namespace {


// (len(A) - 1) * (len(B) - 1), the error degrees of freedom
py::object error_dof(py::handle A, py::handle B) {
  py::object df_a = minus_one(len_of(A));
  return mul(df_a, minus_one(len_of(B)));
}

// --- sums of squares, mean squares, F statistics ------------------------------
//
// The table asks for SSTR four times, SSB four times and SST three times,
// every mean square and F statistic recomputing its sums. When every function
// they reach is this module's own, each sum is formed once, by name, and the
// mean squares and F statistics from those, with the operations, in the
// order, of the functions below.

constexpr std::initializer_list<const char*> kBlockFunctions = {
    "SST", "SSTR", "SSB", "SSEB", "MSTR", "MSB", "MSEB", "Fsttrd", "Fsttb", "Mean"};

bool own_blocks() { return own_functions(kBlockFunctions); }

class SharedSums {
 public:
  SharedSums(py::handle A, py::handle B)
      : A_(A), B_(B), treatments_(items_of(A)), blocks_(items_of(B)) {}

  py::object sst() { return anova::once_by_name(sst_, PEL_ID("SST"), treatments_); }
  py::object sstr() { return anova::once_by_name(sstr_, PEL_ID("SSTR"), treatments_); }
  py::object ssb() { return anova::once_by_name(ssb_, PEL_ID("SSB"), blocks_); }
  // SSEB: (SST - SSTR) - SSB
  py::object sseb() {
    return anova::once(sseb_, [&] {
      py::object rest = sst();
      rest = sub(rest, sstr());
      return sub(rest, ssb());
    });
  }
  // MSTR, MSB: the sum over the number of its samples less one
  py::object mstr() {
    return anova::once(mstr_, [&] {
      py::object ss = sstr();
      return anova::over_groups_less_one(ss, treatments_);
    });
  }
  py::object msb() {
    return anova::once(msb_, [&] {
      py::object ss = ssb();
      return anova::over_groups_less_one(ss, blocks_);
    });
  }
  py::object mseb() {
    return anova::once(mseb_, [&] {
      py::object ss = sseb();
      return true_div(ss, error_dof(A_, B_));
    });
  }
  py::object ftr() { return anova::once(ftr_, [&] { return over_error(mstr()); }); }
  py::object fb() { return anova::once(fb_, [&] { return over_error(msb()); }); }

 private:
  py::object over_error(py::handle ms) {
    py::object error = mseb();
    return true_div(ms, error);
  }

  py::handle A_, B_;
  py::tuple treatments_, blocks_;
  py::object sst_, sstr_, ssb_, sseb_, mstr_, msb_, mseb_, ftr_, fb_;
};

// The layout and the agreement of A and B, before anything is computed.
void require_blocks(const char* function, py::handle A, py::handle B) {
  anova::require_block_layout(function, A, B);
  anova::require_same_block_observations(A, B);
}

// SSEB(A, B) = (SST(*A) - SSTR(*A)) - SSB(*B)
py::object SSEB(const Args& args) {
  py::handle A = args[0], B = args[1];
  require_blocks("SSEB", A, B);
  if (own_blocks()) return SharedSums(A, B).sseb();
  py::object rest = PEL_GLOBAL("SST")(*A);
  rest = sub(rest, PEL_GLOBAL("SSTR")(*A));
  return sub(rest, PEL_GLOBAL("SSB")(*B));
}

// MSB(*B) = SSB(*B) / (len(B) - 1)
py::object MSB(const Args& args) { return PEL_BETWEEN_MEAN_SQUARE("SSB", args.star()); }

// MSEB(A, B) = SSEB(A, B) / ((len(A) - 1) * (len(B) - 1))
py::object MSEB(const Args& args) {
  py::handle A = args[0], B = args[1];
  require_blocks("MSEB", A, B);
  if (own_blocks()) return SharedSums(A, B).mseb();
  py::object ss = PEL_GLOBAL("SSEB")(A, B);
  return true_div(ss, error_dof(A, B));
}

// Fsttrd(A, B) = MSTR(*A) / MSEB(A, B); Fsttb(A, B) = MSB(*B) / MSEB(A, B)
py::object Fsttrd(const Args& args) {
  require_blocks("Fsttrd", args[0], args[1]);
  if (own_blocks()) return SharedSums(args[0], args[1]).ftr();
  return PEL_EFFECT_F("MSTR", args[0], "MSEB", args[0], args[1]);
}
py::object Fsttb(const Args& args) {
  require_blocks("Fsttb", args[0], args[1]);
  if (own_blocks()) return SharedSums(args[0], args[1]).fb();
  return PEL_EFFECT_F("MSB", args[1], "MSEB", args[0], args[1]);
}

// --- the table ----------------------------------------------------------------------

// The block table: treatments, blocks, error and total. The cells come from
// `sums` where they were formed once, otherwise each from a fresh call by
// name, column by column.
py::object block_table(py::handle A, py::handle B, SharedSums* sums) {
  py::str empty("");
  py::list names = list_of({py::str("처리"), py::str("블록"), py::str("오차"), py::str("총계")});
  py::object k = len_of(A);
  py::object b = len_of(B);
  py::list dof = list_of({minus_one(k), minus_one(b), error_dof(A, B), minus_one(mul(k, b))});
  py::object sstr, ssb, sseb, sst, mstr, msb, mseb, ftr, fb;
  if (sums) {
    sstr = sums->sstr();
    ssb = sums->ssb();
    sseb = sums->sseb();
    sst = sums->sst();
    mstr = sums->mstr();
    msb = sums->msb();
    mseb = sums->mseb();
    ftr = sums->ftr();
    fb = sums->fb();
  } else {
    sstr = PEL_GLOBAL("SSTR")(*A);
    ssb = PEL_GLOBAL("SSB")(*B);
    sseb = PEL_GLOBAL("SSEB")(A, B);
    sst = PEL_GLOBAL("SST")(*A);
    mstr = PEL_GLOBAL("MSTR")(*A);
    msb = PEL_GLOBAL("MSB")(*B);
    mseb = PEL_GLOBAL("MSEB")(A, B);
    ftr = PEL_GLOBAL("Fsttrd")(A, B);
    fb = PEL_GLOBAL("Fsttb")(A, B);
  }
  py::list ss = list_of({sstr, ssb, sseb, sst});
  py::list ms = list_of({mstr, msb, mseb, empty});
  py::list F = list_of({ftr, fb, empty, empty});

  return anova::sources_table(
      names, {"자유도   ", "제곱합       ", "평균제곱합          ", "F통계량               "},
      dof, ss, ms, F);
}

// BAOVtbl(A, B)
py::object BAOVtbl(const Args& args) {
  py::handle A = args[0], B = args[1];
  require_blocks("BAOVtbl", A, B);
  if (!own_blocks()) return block_table(A, B, nullptr);
  anova::require_block_error("BAOVtbl", A);
  SharedSums sums(A, B);
  return block_table(A, B, &sums);
}

// What the full report needs before its first line: at least two treatments
// and two blocks (ZeroDivisionError, what the table would raise after the
// hypotheses).
void require_block_design(py::handle A, py::handle B) {
  const char* names[] = {"A", "B"};
  const char* what[] = {"treatment", "block"};
  py::handle sides[] = {A, B};
  for (int i = 0; i < 2; ++i) {
    Py_ssize_t n = py_len(sides[i]);
    if (n < 2)
      raise_format(PyExc_ZeroDivisionError,
                   "B_AOV(): %s holds %zd %s sample%s: the design needs at least two "
                   "treatments and two blocks; A holds one list per treatment with one "
                   "observation per block, and B the same observations as one list per block",
                   names[i], n, what[i], n == 1 ? "" : "s");
  }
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
  require_blocks(m.name, A, B);
  if (m.full_report) require_block_design(A, B);
  // the module's own statistic would divide by rounding noise
  if (own_blocks()) anova::require_block_error(m.name, A);
  const EffectModel& effect = m.effect == Effect::treatments ? kTreatments : kBlocks;
  Report report(m.full_report ? Opening::newline : Opening::plain);
  // The module's own table forms its sums once; they serve the statistic
  // too while the functions are still this module's own and A and B still
  // hold what they held (printing runs code that could change either).
  std::unique_ptr<SharedSums> sums;
  std::unique_ptr<anova::Unchanged> kept;
  if (m.full_report) {
    pel::print(py::str(anova::kEqualMeansHypotheses));
    py::object table;
    if (own_blocks() && own_functions({"BAOVtbl"})) {
      kept = std::make_unique<anova::Unchanged>(std::initializer_list<py::handle>{A, B});
      sums = std::make_unique<SharedSums>(A, B);
      table = block_table(A, B, sums.get());
    } else {
      table = PEL_GLOBAL("BAOVtbl")(A, B);
    }
    report.args("확률화블록설계 후 분산분석표 : \n\n", table);
  }
  py::object v = minus_one(len_of(m.effect == Effect::treatments ? A : B));
  py::object w = error_dof(A, B);
  const bool reuse = kept && m.effect == Effect::treatments && own_blocks() && kept->holds({A, B});
  py::object F = round_to(reuse ? sums->ftr() : effect.statistic()(A, B), 17);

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
