// Two-way analysis of variance with interaction: the sums of squares, mean
// squares and F statistics of the two factors, their interaction and the
// error, the table, and the report that tests them.
//
// The same observations come in twice: `A` grouped by factor 1 (one sequence
// per level), `B` grouped by factor 2. The first item of `B` alone decides its
// form: a pandas DataFrame per level of factor 2 (rows = replicates, one column
// per level of factor 1), or a Series per level of factor 2 holding one value
// per level of factor 1. The first frame (or Series) supplies the counts to
// every formula. Every function reaches the others by name at call time.
#include "anova.hpp"
#include "families.hpp"
#include "shared.hpp"

#include <initializer_list>
#include <memory>
#include <string>

namespace pel {

namespace {

// --- Python helpers ------------------------------------------------------------

py::object attr(py::handle obj, PyObject* name) {
  return steal(PyObject_GetAttr(obj.ptr(), name));
}
py::object values_of(py::handle obj) { return attr(obj, PEL_ID("values")); }
// obj.shape[1]: the number of columns of a frame
py::object columns_of(py::handle obj) { return item(attr(obj, PEL_ID("shape")), 1); }

using anova::is_frame;

// np.sum(v) and np.sum(v, axis=0)
py::object np_sum(py::handle v) { return PEL_GLOBAL_ATTR("np", "sum")(v); }
py::object np_column_sums(py::handle v) {
  return PEL_GLOBAL_ATTR("np", "sum")(v, py::arg("axis") = 0);
}

// --- the frames of B -------------------------------------------------------------------

// The items of B in the DataFrame form, each read once, at the first use:
// its `values` array and numpy's sum of it, in item order. Every sum formed
// from the frames takes their values from here.
class Frames {
 public:
  explicit Frames(py::tuple B) : B_(std::move(B)) {}
  const py::tuple& items() const { return B_; }
  const py::list& values() {
    read();
    return values_;
  }
  const py::list& sums() {
    read();
    return sums_;
  }

 private:
  void read() {
    if (read_) return;
    py::list values, sums;
    for (py::handle b : B_) {
      poll_signals();
      py::object v = values_of(b);
      py::object total = np_sum(v);
      values.append(v);
      sums.append(total);
    }
    values_ = values;
    sums_ = sums;
    read_ = true;
  }
  py::tuple B_;
  py::list values_, sums_;
  bool read_ = false;
};

// The sum of every cell of every frame, divided by n * c * J: the grand mean
// of the DataFrame form, the counts taken from the first frame.
py::object frame_grand_mean(Frames& f, py::handle n, py::handle c) {
  py::object total_sum = py_sum(f.sums());
  py::object nc = mul(n, c);
  return true_div(total_sum, mul(nc, len_of(f.items())));
}

// sum over the groups g of len(g) * (Mean(g) - m) ** 2, m the grand mean of
// the groups: the between-groups sum of squares.
py::object between_groups(const py::tuple& groups) {
  py::object m = anova::grand_mean(groups);
  return py_sum(map_list(groups, [&](py::handle g) {
    py::object n = len_of(g);
    return mul(n, squared(sub(PEL_GLOBAL("Mean")(g), m)));
  }));
}

// --- sums of squares -------------------------------------------------------------

// The factor-2 sum of squares of frames: c * n times the sum over the frames
// of (frame mean - grand mean) ** 2, each frame's mean over its own shape.
py::object factor2_of_frames(Frames& f) {
  const py::tuple& B = f.items();
  py::object first = item(B, 0);
  py::object n = len_of(first);
  py::object c = columns_of(first);
  py::object x = frame_grand_mean(f, n, c);
  py::list means;
  const py::list& sums = f.sums();
  const Py_ssize_t J = PyTuple_GET_SIZE(B.ptr());
  for (Py_ssize_t i = 0; i < J; ++i) {
    poll_signals();
    py::handle b = PyTuple_GET_ITEM(B.ptr(), i);
    py::object total = sums[i];
    py::object rows = len_of(b);
    means.append(true_div(total, mul(rows, columns_of(b))));
  }
  py::object spread = py_sum(map_list(means, [&](py::handle m) { return squared(sub(m, x)); }));
  return mul(mul(spread, c), n);
}

// The interaction sum of squares of frames: n times the sum over the cells
// of (cell mean - factor-1 level mean - factor-2 level mean + grand mean) ** 2.
py::object interaction_of_frames(Frames& f) {
  const py::tuple& B = f.items();
  py::object first = item(B, 0);
  py::object J = len_of(B);
  py::object n = len_of(first);
  py::object x = frame_grand_mean(f, n, columns_of(first));
  // column means: the frames' column sums added element by element
  py::object column_sums =
      py_sum(map_list(f.values(), [](py::handle v) { return np_column_sums(v); }));
  py::object y = true_div(column_sums, mul(J, n));
  // frame means: the mean of the frame's column means
  py::list z = map_list(B, [](py::handle b) {
    py::object column_means = attr(b, PEL_ID("mean"))();
    return attr(column_means, PEL_ID("mean"))();
  });
  py::object ssint = py_int(0);
  Py_ssize_t frames = PyList_GET_SIZE(z.ptr());
  const py::list& values = f.values();
  for (Py_ssize_t i = 0; i < frames; ++i) {
    py::object b = item(B, i);
    // cell means: the rows of the frame added, divided by its number of rows
    py::object row_sums = py_sum(values[i]);
    py::object w = true_div(row_sums, len_of(b));
    py::object zi = z[i];
    py::list terms = zip_list(y, w, [&](py::handle y_val, py::handle w_val) {
      return squared(add(sub(sub(w_val, y_val), zi), x));
    });
    ssint = add(ssint, py_sum(terms));
  }
  return mul(n, ssint);
}

// SSTR2(*B): the factor-2 sum of squares.
py::object SSTR2(const Args& args) {
  py::tuple B = args.star();
  py::object first = item(B, 0);
  if (!is_frame(first)) return between_groups(B);
  Frames f(B);
  return factor2_of_frames(f);
}

// SSINT(*B): the interaction sum of squares.
py::object SSINT(const Args& args) {
  py::tuple B = args.star();
  py::object first = item(B, 0);
  py::object J = len_of(B);
  py::object n = len_of(first);
  if (is_frame(first)) {
    Frames f(B);
    return interaction_of_frames(f);
  }
  // one value per cell
  py::object sum_of_sums = py_sum(map_list(B, [](py::handle b) { return py_sum(b); }));
  py::object x = true_div(sum_of_sums, mul(n, J));
  py::list y = map_list(B, [](py::handle b) {
    py::object sum_b = py_sum(b);
    return true_div(sum_b, len_of(b));
  });
  py::object z = true_div(py_sum(map_list(B, [](py::handle b) { return values_of(b); })), J);
  py::object total = py_int(0);
  Py_ssize_t j = 0;
  for (py::handle b : B) {
    py::object yj = y[j++];
    zip_each(b, z, [&](py::handle value, py::handle zk) {
      total = add(total, squared(add(sub(sub(value, yj), zk), x)));
    });
  }
  return total;
}

// The error degrees of freedom: len(A) * J * (n - 1) for frames with n
// replicates (as J * (n - 1) * len(A)), len(A) * J with one value per cell.
py::object error_dof(py::handle A, py::handle B, bool frames) {
  if (frames) {
    py::object replicates = minus_one(len_of(subscript(B, py_int(0))));
    py::object cells = mul(len_of(B), replicates);
    return mul(cells, len_of(A));
  }
  py::object a_levels = len_of(A);
  return mul(a_levels, len_of(B));
}

// --- the sums of one call ------------------------------------------------------------
//
// The table asks for SSTR1, SSTR2 and SSINT eight times each and SST six
// times, every mean square and F statistic recomputing its sums, and each of
// those calls reads the frames of B again. When every function they reach is
// this module's own, every one of them depends on A and B alone and no
// Python code of anyone else runs between them: each sum is then formed once
// (SST and SSTR1 by name, SSTR2 and SSINT from the frames read once) and
// every mean square and F statistic from those, with the operations, in the
// order, of the functions below.

constexpr std::initializer_list<const char*> kBlocks = {
    "SST", "SSTR1", "SSTR2", "SSINT", "SSE2", "MSTR1", "MSTR2", "MSINT", "MSE2",
    "Fstt1", "Fstt2", "Fint", "Mean"};

bool own_blocks() { return own_functions(kBlocks); }

class SharedSums {
 public:
  SharedSums(py::handle A, py::handle B)
      : A_(A), B_(B), groups_(items_of(A)), frames_(items_of(B)) {}

  py::object sst() { return anova::once_by_name(sst_, PEL_ID("SST"), groups_); }
  py::object ss1() { return anova::once_by_name(ss1_, PEL_ID("SSTR1"), groups_); }
  py::object ss2() {
    return anova::once(ss2_, [&] {
      const py::tuple& B = frames_.items();
      if (!frame_form()) return call_star(PEL_GLOBAL("SSTR2"), B);
      return factor2_of_frames(frames_);
    });
  }
  py::object ssint() {
    return anova::once(ssint_, [&] {
      const py::tuple& B = frames_.items();
      if (!frame_form()) return call_star(PEL_GLOBAL("SSINT"), B);
      return interaction_of_frames(frames_);
    });
  }
  // SSE2: SST - SSTR1 - SSTR2 - SSINT, left to right
  py::object sse() {
    return anova::once(sse_, [&] {
      py::object rest = sst();
      rest = sub(rest, ss1());
      rest = sub(rest, ss2());
      return sub(rest, ssint());
    });
  }
  // MSTR1, MSTR2: the sum over the number of its groups less one
  py::object ms1() {
    return anova::once(ms1_, [&] {
      py::object ss = ss1();
      return anova::over_groups_less_one(ss, groups_);
    });
  }
  py::object ms2() {
    return anova::once(ms2_, [&] {
      py::object ss = ss2();
      return anova::over_groups_less_one(ss, frames_.items());
    });
  }
  // MSINT, as MSINT divides
  py::object msint() {
    return anova::once(msint_, [&] {
      const py::tuple& B = frames_.items();
      py::object first = item(B, 0);
      py::object J = len_of(B);
      py::object ss = ssint();
      if (frame_form()) {
        py::object c1 = minus_one(columns_of(first));
        return true_div(ss, mul(c1, minus_one(J)));
      }
      py::object J1 = minus_one(J);
      return true_div(ss, mul(J1, minus_one(len_of(first))));
    });
  }
  // MSE2: SSE2 over the error degrees of freedom
  py::object mse() {
    return anova::once(mse_, [&] {
      bool frames = frame_form();
      py::object ss = sse();
      return true_div(ss, error_dof(A_, B_, frames));
    });
  }
  py::object f1() { return anova::once(f1_, [&] { return over_error(ms1()); }); }
  py::object f2() { return anova::once(f2_, [&] { return over_error(ms2()); }); }
  py::object fint() { return anova::once(fint_, [&] { return over_error(msint()); }); }

 private:
  py::object over_error(py::handle ms) {
    py::object error = mse();
    return true_div(ms, error);
  }
  bool frame_form() {
    if (form_ < 0) form_ = is_frame(item(frames_.items(), 0)) ? 1 : 0;
    return form_ == 1;
  }

  py::handle A_, B_;
  py::tuple groups_;
  Frames frames_;
  int form_ = -1;
  py::object sst_, ss1_, ss2_, ssint_, sse_, ms1_, ms2_, msint_, mse_, f1_, f2_, fint_;
};

// SSE2(A, B) = SST(*A) - SSTR1(*A) - SSTR2(*B) - SSINT(*B), left to right.
py::object SSE2(const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_two_way_layout("SSE2", A, B);
  anova::require_same_two_way_observations(A, B);
  if (own_blocks()) return SharedSums(A, B).sse();
  py::object rest = PEL_GLOBAL("SST")(*A);
  rest = sub(rest, PEL_GLOBAL("SSTR1")(*A));
  rest = sub(rest, PEL_GLOBAL("SSTR2")(*B));
  return sub(rest, PEL_GLOBAL("SSINT")(*B));
}

// --- mean squares and F statistics ---------------------------------------------------

// MSTR1(*A) = SSTR1(*A) / (len(A) - 1); MSTR2(*B) = SSTR2(*B) / (len(B) - 1)
py::object MSTR1(const Args& args) { return PEL_BETWEEN_MEAN_SQUARE("SSTR1", args.star()); }
py::object MSTR2(const Args& args) { return PEL_BETWEEN_MEAN_SQUARE("SSTR2", args.star()); }

// MSINT(*B) = SSINT(*B) / ((c - 1) * (J - 1)) for frames, c the first frame's
// number of columns; SSINT(*B) / ((J - 1) * (n - 1)) with one value per cell.
py::object MSINT(const Args& args) {
  py::tuple B = args.star();
  py::object first = item(B, 0);
  py::object J = len_of(B);
  if (is_frame(first)) {
    py::object ss = PEL_GLOBAL("SSINT")(*B);
    py::object c1 = minus_one(columns_of(first));
    return true_div(ss, mul(c1, minus_one(J)));
  }
  py::object ss = PEL_GLOBAL("SSINT")(*B);
  py::object J1 = minus_one(J);
  return true_div(ss, mul(J1, minus_one(len_of(first))));
}

// With one observation per cell (one value per level in the Series form, or
// frames of one row) the error sum of squares is nothing but rounding noise:
// the interaction takes up all the variation left, so the error mean square,
// the F statistics, the table and the report would all rest on noise.
// `function` names the caller in the message. `first` is B[0].
void require_replication(py::handle first, const char* function) {
  bool single = is_frame(first) ? py_len(first) == 1 : true;
  if (single)
    raise_format(PyExc_ValueError,
                 "%s needs more than one observation per cell: without replication the "
                 "interaction cannot be separated from the error; the randomized block design "
                 "(B_AOV) is the analysis for data with one observation per cell",
                 function);
}

// The checks of the functions that form the error mean square: the layout,
// the same observations in A and B, B not empty and replicated. Returns B[0].
py::object checked_first(const char* function, py::handle A, py::handle B) {
  anova::require_two_way_layout(function, A, B);
  anova::require_same_two_way_observations(A, B);
  py::object first = anova::first_level(function, B);
  require_replication(first, function);
  return first;
}

// MSE2(A, B) = SSE2(A, B) / the error degrees of freedom.
py::object MSE2(const Args& args) {
  py::handle A = args[0], B = args[1];
  py::object first = checked_first("MSE2", A, B);
  if (own_blocks()) return SharedSums(A, B).mse();
  bool frames = is_frame(first);
  py::object ss = PEL_GLOBAL("SSE2")(A, B);
  return true_div(ss, error_dof(A, B, frames));
}

// Fstt1, Fstt2, Fint: the effect's mean square over MSE2(A, B). Data without
// replication are refused under the function's own name once the mean square
// is taken, where MSE2 would read B[0].
enum class Effect { factor1, factor2, interaction };

py::object effect_over_error(const char* function, Effect effect, const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_two_way_layout(function, A, B);
  anova::require_same_two_way_observations(A, B);
  auto check = [&] { require_replication(anova::first_level(function, B), function); };
  if (own_blocks()) {
    SharedSums sums(A, B);
    py::object ms = effect == Effect::factor1   ? sums.ms1()
                    : effect == Effect::factor2 ? sums.ms2()
                                                : sums.msint();
    check();
    py::object error = sums.mse();
    return true_div(ms, error);
  }
  PyObject* ms_name = effect == Effect::factor1   ? PEL_ID("MSTR1")
                      : effect == Effect::factor2 ? PEL_ID("MSTR2")
                                                  : PEL_ID("MSINT");
  py::handle groups = effect == Effect::factor1 ? A : B;
  return anova::effect_f(ms_name, groups, PEL_ID("MSE2"), A, B, check);
}
py::object Fstt1(const Args& args) { return effect_over_error("Fstt1", Effect::factor1, args); }
py::object Fstt2(const Args& args) { return effect_over_error("Fstt2", Effect::factor2, args); }
py::object Fint(const Args& args) { return effect_over_error("Fint", Effect::interaction, args); }

// --- the table ------------------------------------------------------------------------

// "%g  " % v: the interaction row's cells are texts
py::object g_two_blanks(py::handle v) { return mod(py::str("%g  "), v); }

// The two-way table: factor 1, factor 2, interaction, error and total. The
// cells come from `sums` where they were formed once, otherwise each from a
// fresh call of its building block by name, column by column.
py::object two_way_table(py::handle A, py::handle B, py::handle first, SharedSums* sums) {
  bool frames = is_frame(first);
  py::object a_levels = len_of(A);
  py::object b_levels = len_of(B);
  py::object cells = mul(a_levels, b_levels);
  py::object total_dof =
      frames ? minus_one(mul(cells, len_of(subscript(B, py_int(0))))) : minus_one(cells);
  py::str empty("");

  py::list names = list_of({py::str("요인1"), py::str("요인2"), py::str("상호작용"), py::str("오차"),
                          py::str("총계")});
  py::object df_a = minus_one(a_levels);
  py::object df_b = minus_one(b_levels);
  py::list dof = list_of({df_a, df_b, g_two_blanks(mul(df_a, df_b)), error_dof(A, B, frames),
                          total_dof});
  py::object ss1, ss2, ssint, sse, sst, ms1, ms2, msint, mse, f1, f2, fint;
  if (sums) {
    ss1 = sums->ss1();
    ss2 = sums->ss2();
    ssint = g_two_blanks(sums->ssint());
    sse = sums->sse();
    sst = sums->sst();
    ms1 = sums->ms1();
    ms2 = sums->ms2();
    msint = g_two_blanks(sums->msint());
    mse = sums->mse();
    f1 = sums->f1();
    f2 = sums->f2();
    fint = g_two_blanks(sums->fint());
  } else {
    ss1 = PEL_GLOBAL("SSTR1")(*A);
    ss2 = PEL_GLOBAL("SSTR2")(*B);
    ssint = g_two_blanks(PEL_GLOBAL("SSINT")(*B));
    sse = PEL_GLOBAL("SSE2")(A, B);
    sst = PEL_GLOBAL("SST")(*A);
    ms1 = PEL_GLOBAL("MSTR1")(*A);
    ms2 = PEL_GLOBAL("MSTR2")(*B);
    msint = g_two_blanks(PEL_GLOBAL("MSINT")(*B));
    mse = PEL_GLOBAL("MSE2")(A, B);
    f1 = PEL_GLOBAL("Fstt1")(A, B);
    f2 = PEL_GLOBAL("Fstt2")(A, B);
    fint = g_two_blanks(PEL_GLOBAL("Fint")(A, B));
  }
  py::list ss = list_of({ss1, ss2, ssint, sse, sst});
  py::list ms = list_of({ms1, ms2, msint, mse, empty});
  py::list F = list_of({f1, f2, fint, empty, empty});
  return anova::sources_table(names, anova::kFactorTableLabels, dof, ss, ms, F);
}

// AOVtbl2(A, B): factor 1, factor 2, interaction, error and total.
py::object AOVtbl2(const Args& args) {
  py::handle A = args[0], B = args[1];
  py::object first = checked_first("AOVtbl2", A, B);
  if (!own_blocks()) return two_way_table(A, B, first, nullptr);
  anova::require_two_way_error("AOVtbl2", B);
  SharedSums sums(A, B);
  return two_way_table(A, B, first, &sums);
}

// --- the report ------------------------------------------------------------------------

// The upper tail area of F with v and w degrees of freedom beyond the
// statistic, unrounded, as a Python float: the p-value that is printed and
// decided on.
py::object upper_area(py::handle v, py::handle w, py::handle F) {
  return py_float(f_areas(F, v, w).upper);
}

// print("%-<width>s" % label, value): a label padded on the right, then the
// value after one blank
void padded(const char* width, const char* label, py::handle value) {
  py::str format(width);
  pel::print(mod(format, py::str(label)), value);
}
// print(("%-<width>s" % template) % value): padded first, filled afterwards
void padded_template(const char* width, const char* templ, py::handle value) {
  py::str format(width);
  pel::print(mod(mod(format, py::str(templ)), value));
}

// The five lines of one effect's test: statistic, level, p-value, critical
// value, rejection region.
struct EffectLines {
  const char* width;
  const char* statistic;
  const char* level_format;  // "  %g" for the interaction, "%g" for the factors
  const char* p_value;
};

void print_effect(const EffectLines& e, py::handle F, py::handle a, py::handle p, py::handle cr) {
  padded(e.width, e.statistic, mod(py::str("%g"), F));
  padded(e.width, "  유의수준 : ", mod(py::str(e.level_format), a));
  padded(e.width, e.p_value, percent_g(p));
  padded_template("%-15s", "  임계값 : %g", cr);
  padded_template("%-15s", "  기각역: (%g, oo)", cr);
}

constexpr EffectLines kInteraction{"%-15s", "\n3.상호작용 F통계량 : ", "  %g", "  상호작용의 p값 : "};
constexpr EffectLines kFactor1{"%-17s", "\n4.요인1 F통계량 : ", "%g", "  요인1의 p값 : "};
constexpr EffectLines kFactor2{"%-17s", "\n  요인2 F통계량 : ", "%g", "  요인2의 p값 : "};

// What the report needs before its first line: at least two levels of each
// factor and replicates in the cells (the exception of each the one the
// report would have met after its first lines).
void require_two_way_design(py::handle A, py::handle B) {
  py::object first = anova::first_level("Tw_AOV", B);
  const Py_ssize_t groups = py_len(A);
  if (groups == 0)
    raise_format(PyExc_ZeroDivisionError,
                 "Tw_AOV(): A is empty: A holds one list of observations per level of factor 1");
  if (groups == 1)
    raise_format(PyExc_ZeroDivisionError,
                 "Tw_AOV(): A holds 1 group: the analysis compares at least two levels of "
                 "factor 1, one list each");
  if (py_len(B) == 1)
    raise_format(PyExc_ValueError,
                 "Tw_AOV(): B holds 1 level of factor 2: the analysis compares at least two "
                 "levels of factor 2, one DataFrame each");
  if (is_frame(first) && py_len(first) == 0)
    raise_format(PyExc_ZeroDivisionError,
                 "Tw_AOV(): the DataFrames of B have no rows: each holds a row per replicate");
}

// Tw_AOV(a, A, B): assumptions, hypotheses, the table, the interaction test
// and, when the interaction is not significant, the tests of both factors;
// every decision by the unrounded p-value that is printed. Prints its verdict and
// returns None.
py::object Tw_AOV(const Args& args) {
  py::handle a = args[0], A = args[1], B = args[2];
  anova::require_two_way_layout("Tw_AOV", A, B);
  require_two_way_design(A, B);
  anova::require_same_two_way_observations(A, B);
  require_replication(anova::first_level("Tw_AOV", B), "Tw_AOV");
  // the module's own statistics would divide by rounding noise
  if (own_blocks()) anova::require_two_way_error("Tw_AOV", B);
  pel::print(py::str("가정사항: (1) 독립적인 표본  (2) 모집단의 정규성  (3) 모집단의 등분산성"));
  pel::print(py::str("\n1.[귀무가설1] 요인1과 요인2의 상호작용은 없다."),
        py::str("\n  [대립가설1] 요인1과 요인2의 상호작용은 있다."),
        py::str("\n\n  [귀무가설2] 요인1의 처리 집단별 평균차이는 없다."),
        py::str("\n  [대립가설2] 요인1의 처리 집단별 평균차이는 있다."),
        py::str("\n\n  [귀무가설3] 요인2의 처리 집단별 평균차이는 없다."),
        py::str("\n  [대립가설3] 요인2의 처리 집단별 평균차이는 있다."));

  // The module's own table forms its sums once; they serve the F statistics
  // too while the functions are still this module's own and A and B still
  // hold what they held (printing runs code that could change either).
  std::unique_ptr<SharedSums> sums;
  std::unique_ptr<anova::Unchanged> kept;
  py::object table;
  if (own_blocks() && own_functions({"AOVtbl2"})) {
    py::object first = subscript(B, py_int(0));
    if (is_frame(first))
      kept = std::make_unique<anova::Unchanged>(std::initializer_list<py::handle>{A}, B);
    sums = std::make_unique<SharedSums>(A, B);
    table = two_way_table(A, B, first, sums.get());
  } else {
    table = PEL_GLOBAL("AOVtbl2")(A, B);
  }
  pel::print(py::str("\n2.이원분산분석표 :\n\n"), table);
  auto shared = [&] { return kept && own_blocks() && kept->holds({A}, B); };
  py::object df = load_stat_table(percent(Fa_csv, a), Encoding::default_);

  py::object df_a = minus_one(len_of(A));
  py::object dfint = mul(df_a, minus_one(len_of(B)));
  py::object dferr = error_dof(A, B, is_frame(subscript(B, py_int(0))));
  py::object F = round_to(shared() ? sums->fint() : PEL_GLOBAL("Fint")(A, B), 17);
  py::object iint = upper_area(dfint, dferr, F);
  py::object cr = f_table_lookup(df, dfint, dferr);
  print_effect(kInteraction, F, a, iint, cr);

  if (less_than(iint, a)) {
    pel::print(py::str("\n[결과] : [상호작용에 대한 귀무가설1]을 기각한다. 따라서 두 요인의 상호작용이 있다."));
    return py::none();
  }
  py::str ans("\n[결과] : [상호작용에 대한 귀무가설1]을 기각하지 못한다. 따라서 두 요인의 상호작용이 없다. ");

  py::object df1 = minus_one(len_of(A));
  py::object df2 = minus_one(len_of(B));
  const bool reuse = shared();
  py::object F1 = round_to(reuse ? sums->f1() : PEL_GLOBAL("Fstt1")(A, B), 17);
  py::object F2 = round_to(reuse ? sums->f2() : PEL_GLOBAL("Fstt2")(A, B), 17);
  py::object cr_a = f_table_lookup(df, df1, dferr);
  py::object cr_b = f_table_lookup(df, df2, dferr);

  py::object i1 = upper_area(df1, dferr, F1);
  print_effect(kFactor1, F1, a, i1, cr_a);
  py::object i2 = upper_area(df2, dferr, F2);
  print_effect(kFactor2, F2, a, i2, cr_b);

  std::string verdict_text = ans;
  verdict_text += less_than(i1, a) ? "\n         [요인1에 대한 귀무가설2]를 기각한다. "
                                   : "\n         [요인1에 대한 귀무가설2]를 기각하지 못한다. ";
  verdict_text += less_than(i2, a) ? "\n         [요인2에 대한 귀무가설3]을 기각한다. "
                                   : "\n         [요인2에 대한 귀무가설3]을 기각하지 못한다. ";
  pel::print(py::str(verdict_text));
  return py::none();
}

}  // namespace

Rows anova_twoway_rows() {
  return {
      reading_arrays(def("SST", "*A", anova::SST)),
      reading_arrays(def("SSTR1", "*A", anova::SSTR)),
      reading_arrays(def("SSTR2", "*B", SSTR2)),
      reading_arrays(def("SSINT", "*B", SSINT)),
      reading_arrays(def("SSE2", "A=[], B=[]", SSE2)),
      reading_arrays(def("MSTR1", "*A", MSTR1)),
      reading_arrays(def("MSTR2", "*B", MSTR2)),
      reading_arrays(def("MSINT", "*B", MSINT)),
      reading_arrays(def("MSE2", "A=[], B=[]", MSE2)),
      reading_arrays(def("Fstt1", "A=[], B=[]", Fstt1)),
      reading_arrays(def("Fstt2", "A=[], B=[]", Fstt2)),
      reading_arrays(def("Fint", "A=[], B=[]", Fint)),
      reading_arrays(def("AOVtbl2", "A=[], B=[]", AOVtbl2)),
      reading_arrays(def("Tw_AOV", "a, A=[], B=[]", Tw_AOV)),
  };
}

}  // namespace pel
