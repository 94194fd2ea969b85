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

// The sum of every cell of every frame, divided by n * c * J: the grand mean
// of the DataFrame form, the counts taken from the first frame.
py::object frame_grand_mean(const py::tuple& B, py::handle n, py::handle c) {
  py::object total_sum = py_sum(map_list(B, [](py::handle b) { return np_sum(values_of(b)); }));
  py::object nc = mul(n, c);
  return true_div(total_sum, mul(nc, len_of(B)));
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

// SSTR2(*B): the factor-2 sum of squares.
py::object SSTR2(const Args& args) {
  py::tuple B = args.star();
  py::object first = item(B, 0);
  if (!is_frame(first)) return between_groups(B);
  py::object n = len_of(first);
  py::object c = columns_of(first);
  py::object x = frame_grand_mean(B, n, c);
  // each frame's mean over its own shape
  py::list means = map_list(B, [](py::handle b) {
    py::object total = np_sum(values_of(b));
    py::object rows = len_of(b);
    return true_div(total, mul(rows, columns_of(b)));
  });
  py::object spread = py_sum(map_list(means, [&](py::handle m) { return squared(sub(m, x)); }));
  return mul(mul(spread, c), n);
}

// SSINT(*B): the interaction sum of squares, n times the sum over the cells of
// (cell mean - factor-1 level mean - factor-2 level mean + grand mean) ** 2.
py::object SSINT(const Args& args) {
  py::tuple B = args.star();
  py::object first = item(B, 0);
  py::object J = len_of(B);
  py::object n = len_of(first);
  if (is_frame(first)) {
    py::object x = frame_grand_mean(B, n, columns_of(first));
    // column means: the frames' column sums added element by element
    py::object column_sums =
        py_sum(map_list(B, [](py::handle b) { return np_column_sums(values_of(b)); }));
    py::object y = true_div(column_sums, mul(J, n));
    // frame means: the mean of the frame's column means
    py::list z = map_list(B, [](py::handle b) {
      py::object column_means = attr(b, PEL_ID("mean"))();
      return attr(column_means, PEL_ID("mean"))();
    });
    py::object ssint = py_int(0);
    Py_ssize_t frames = PyList_GET_SIZE(z.ptr());
    for (Py_ssize_t i = 0; i < frames; ++i) {
      py::object b = item(B, i);
      // cell means: the rows of the frame added, divided by its number of rows
      py::object row_sums = py_sum(values_of(b));
      py::object w = true_div(row_sums, len_of(b));
      py::object zi = z[i];
      py::list terms = zip_list(y, w, [&](py::handle y_val, py::handle w_val) {
        return squared(add(sub(sub(w_val, y_val), zi), x));
      });
      ssint = add(ssint, py_sum(terms));
    }
    return mul(n, ssint);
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

// SSE2(A, B) = SST(*A) - SSTR1(*A) - SSTR2(*B) - SSINT(*B), left to right.
py::object SSE2(const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_same_two_way_observations(A, B);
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

// MSE2(A, B) = SSE2(A, B) / the error degrees of freedom.
py::object MSE2(const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_same_two_way_observations(A, B);
  py::object first = subscript(B, py_int(0));
  require_replication(first, "MSE2");
  bool frames = is_frame(first);
  py::object ss = PEL_GLOBAL("SSE2")(A, B);
  return true_div(ss, error_dof(A, B, frames));
}

// Fstt1, Fstt2, Fint: the effect's mean square over MSE2(A, B). Data without
// replication are refused under the function's own name once the mean square
// is taken, where MSE2 would read B[0].
py::object effect_over_error(const char* function, PyObject* ms_name, py::handle groups,
                             const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_same_two_way_observations(A, B);
  return anova::effect_f(ms_name, groups, PEL_ID("MSE2"), A, B,
                         [&] { require_replication(item(B, 0), function); });
}
py::object Fstt1(const Args& args) {
  return effect_over_error("Fstt1", PEL_ID("MSTR1"), args[0], args);
}
py::object Fstt2(const Args& args) {
  return effect_over_error("Fstt2", PEL_ID("MSTR2"), args[1], args);
}
py::object Fint(const Args& args) {
  return effect_over_error("Fint", PEL_ID("MSINT"), args[1], args);
}

// --- the table ------------------------------------------------------------------------

// "%g  " % v: the interaction row's cells are texts
py::object g_two_blanks(py::handle v) { return mod(py::str("%g  "), v); }

// AOVtbl2(A, B): factor 1, factor 2, interaction, error and total; every cell
// computed by a fresh call of its building block, column by column.
py::object AOVtbl2(const Args& args) {
  py::handle A = args[0], B = args[1];
  anova::require_same_two_way_observations(A, B);
  py::object first = subscript(B, py_int(0));
  require_replication(first, "AOVtbl2");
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
  py::object ss1 = PEL_GLOBAL("SSTR1")(*A);
  py::object ss2 = PEL_GLOBAL("SSTR2")(*B);
  py::object ssint = g_two_blanks(PEL_GLOBAL("SSINT")(*B));
  py::object sse = PEL_GLOBAL("SSE2")(A, B);
  py::object sst = PEL_GLOBAL("SST")(*A);
  py::list ss = list_of({ss1, ss2, ssint, sse, sst});
  py::object ms1 = PEL_GLOBAL("MSTR1")(*A);
  py::object ms2 = PEL_GLOBAL("MSTR2")(*B);
  py::object msint = g_two_blanks(PEL_GLOBAL("MSINT")(*B));
  py::object mse = PEL_GLOBAL("MSE2")(A, B);
  py::list ms = list_of({ms1, ms2, msint, mse, empty});
  py::object f1 = PEL_GLOBAL("Fstt1")(A, B);
  py::object f2 = PEL_GLOBAL("Fstt2")(A, B);
  py::object fint = g_two_blanks(PEL_GLOBAL("Fint")(A, B));
  py::list F = list_of({f1, f2, fint, empty, empty});

  return anova::sources_table(names, anova::kFactorTableLabels, dof, ss, ms, F);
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

// Tw_AOV(a, A, B): assumptions, hypotheses, the table, the interaction test
// and, when the interaction is not significant, the tests of both factors;
// every decision by the unrounded p-value that is printed. Prints its verdict and
// returns None.
py::object Tw_AOV(const Args& args) {
  py::handle a = args[0], A = args[1], B = args[2];
  anova::require_same_two_way_observations(A, B);
  pel::print(py::str("가정사항: (1) 독립적인 표본  (2) 모집단의 정규성  (3) 모집단의 등분산성"));
  pel::print(py::str("\n1.[귀무가설1] 요인1과 요인2의 상호작용은 없다."),
        py::str("\n  [대립가설1] 요인1과 요인2의 상호작용은 있다."),
        py::str("\n\n  [귀무가설2] 요인1의 처리 집단별 평균차이는 없다."),
        py::str("\n  [대립가설2] 요인1의 처리 집단별 평균차이는 있다."),
        py::str("\n\n  [귀무가설3] 요인2의 처리 집단별 평균차이는 없다."),
        py::str("\n  [대립가설3] 요인2의 처리 집단별 평균차이는 있다."));
  require_replication(subscript(B, py_int(0)), "Tw_AOV");

  py::object table = PEL_GLOBAL("AOVtbl2")(A, B);
  pel::print(py::str("\n2.이원분산분석표 :\n\n"), table);
  py::object df = load_stat_table(percent(Fa_csv, a), Encoding::default_);

  py::object df_a = minus_one(len_of(A));
  py::object dfint = mul(df_a, minus_one(len_of(B)));
  py::object dferr = error_dof(A, B, is_frame(subscript(B, py_int(0))));
  py::object F = round_to(PEL_GLOBAL("Fint")(A, B), 17);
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
  py::object F1 = round_to(PEL_GLOBAL("Fstt1")(A, B), 17);
  py::object F2 = round_to(PEL_GLOBAL("Fstt2")(A, B), 17);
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
