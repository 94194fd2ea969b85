// The sums of squares that the one-way analysis, the two-way analysis and the
// randomized block design bind under the same names: one body each, so a
// name bound again keeps its behaviour.
#pragma once

#include "prelude.hpp"
#include "samples.hpp"

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

namespace pel::anova {

// SST(*A): float() of the sum over the groups of the sum over their values of
// (v - m) ** 2, m the grand mean.
py::object SST(const Args& args);
// SSTR(*A): the sum over the groups a of len(a) * (Mean(a) - m) ** 2.
py::object SSTR(const Args& args);
// MSTR(*A): SSTR(*A) / (len(A) - 1), SSTR looked up by name.
py::object MSTR(const Args& args);

// A mean square between groups: sum_name(*groups) / (len(groups) - 1), the sum
// of squares looked up by name and computed first (MSTR, MSTR1, MSTR2, MSB).
py::object between_mean_square(PyObject* sum_name, const py::tuple& groups);
#define PEL_BETWEEN_MEAN_SQUARE(name, groups) \
  ::pel::anova::between_mean_square(PEL_ID(name), groups)
// ss / (len(groups) - 1): the division of a mean square between groups.
py::object over_groups_less_one(py::handle ss, py::handle groups);

// kept, computed by f() at the first call: a sum a call forms once.
template <typename F>
py::object once(py::object& kept, F&& f) {
  if (!kept) kept = f();
  return kept;
}
// kept, or the module function `name` called by name with the items of the
// tuple `groups` at the first call: a sum a call asks for once.
inline py::object once_by_name(py::object& kept, PyObject* name, py::handle groups) {
  return once(kept, [&] { return call_star(global(name), groups); });
}

// An effect's F statistic: ms_name(*groups) / error_name(A, B), both looked
// up by name, the effect's mean square first (Fstt1, Fstt2, Fint, Fsttrd,
// Fsttb). `check`, when given, runs between the two: it raises for data the
// error mean square cannot serve.
py::object effect_f(PyObject* ms_name, py::handle groups, PyObject* error_name, py::handle A,
                    py::handle B, const std::function<void()>& check = {});
#define PEL_EFFECT_F(ms_name, groups, error_name, A, B) \
  ::pel::anova::effect_f(PEL_ID(ms_name), groups, PEL_ID(error_name), A, B)

// isinstance(obj, pd.DataFrame), pd looked up now: the test that tells the
// two forms of two-way data apart.
bool is_frame(py::handle obj);

// Two-way data: `A` holds one group per level of factor 1, `B` one item per
// level of factor 2, either DataFrames of one shape (a row per replicate, a
// column per level of factor 1) or sequences of one value per level of
// factor 1. ValueError naming A or B unless group k of A holds the values of
// column k (position k) of every item of B, as often each; 1 and 1.0 are one
// value, and a NaN matches a NaN. With A or B empty nothing is compared.
void require_same_two_way_observations(py::handle A, py::handle B);

// Randomized block data: `A` holds one sample per treatment, `B` one per
// block. ValueError naming A or B unless every treatment sample has one
// value per block, every block sample one value per treatment, and B[j][i] is
// A[i][j] (a NaN matching a NaN). With A or B empty nothing is compared.
void require_same_block_observations(py::handle A, py::handle B);

// The error term of a design whose observations leave it no spread: the
// randomized block design where every observation is, up to rounding, its
// treatment's effect plus its block's, or the two-way design whose replicates
// are equal within every cell. SST - SSTR - SSB (SST - SSTR1 - SSTR2 - SSINT)
// is then rounding noise of either sign, and the F statistics would be
// printed negative, infinite or as a bare division by zero.
// ZeroDivisionError naming `function` and the error term and saying why,
// where the error sum of squares (formed from the residuals themselves) is no
// more than a margin over the rounding error of that difference. Data that
// cannot be read as finite numbers are left to the body. `A` (the treatment
// samples) and `B` (the frames of the two-way design; B in another form
// passes) must have passed the checks of their layout and observations.
void require_block_error(const char* function, py::handle A);
void require_two_way_error(const char* function, py::handle B);

// The layout of two-way data, before anything is computed or printed: `A`
// a list of groups (one per level of factor 1, numbers each), `B` a list of
// DataFrames (one per level of factor 2) or of Series. A DataFrame, a Series,
// a dict or a set where the list goes, a number where a group or a frame goes,
// a DataFrame among the groups of A, or rows of lists where a frame goes, is
// refused with a TypeError that names `function` and the argument and says
// what A and B hold.
void require_two_way_layout(const char* function, py::handle A, py::handle B);

// The items of a two-way design's B where its first item is a DataFrame or
// holds rows of values (a 2-D array, a list of lists), as the DataFrame
// form: the first of them that holds rows of values is the TypeError of
// require_two_way_layout, which says pd.DataFrame makes a frame of them. B
// of the list form (a first item of values) passes.
void refuse_rows_for_frames(const char* function, py::handle B);

// The same for the randomized block design: `A` one list per treatment, `B`
// one list per block.
void require_block_layout(const char* function, py::handle A, py::handle B);

// B[0], the first level of factor 2; IndexError naming `function` and B when
// B is empty.
py::object first_level(const char* function, py::handle B);

// What the sums of one call were formed from: the samples of the given
// sequences of samples (read as samples.hpp reads them) and the items of a
// list of DataFrames with the values each held. holds() tells whether they
// are all still the same, after code that may have changed them (a print);
// data that cannot be read so never holds.
class Unchanged {
 public:
  Unchanged(std::initializer_list<py::handle> sample_lists, py::handle frames = py::handle());
  bool holds(std::initializer_list<py::handle> sample_lists,
             py::handle frames = py::handle()) const;

 private:
  bool readable_ = true;
  std::vector<Sample> samples_;
  std::vector<Py_ssize_t> counts_;  // samples per sequence
  std::vector<py::object> frames_;  // the items of `frames`
  std::vector<py::object> prints_;  // (dtype, shape, bytes) of their values
};

// The hypotheses that the full one-way and block reports state first.
constexpr const char* kEqualMeansHypotheses =
    "[귀무가설] : 각 모집단의 평균들은 유의한 차이가 없다. \n"
    "[대립가설] : 각 모집단의 평균들 중 유의한 차이가 존재한다.";

// m = sum(map(sum, A)) / sum(map(len, A)): the group sums summed, then the
// group lengths summed, then the true quotient.
py::object grand_mean(py::handle groups);

// The table of sources of variation of the one-way, two-way and block designs:
// "변동요인" (the sources), then the degrees of freedom, sums of squares, mean
// squares and F statistics under `labels` (each design pads its labels to its
// own widths), with blank row labels.
py::object sources_table(py::handle names, const std::array<const char*, 4>& labels,
                         py::handle dof, py::handle ss, py::handle ms, py::handle F);
// The labels of the one-way and two-way tables (the block table pads its own).
constexpr std::array<const char*, 4> kFactorTableLabels = {
    "자유도     ", "제곱합        ", "평균제곱합             ", "F통계량                "};

}  // namespace pel::anova
