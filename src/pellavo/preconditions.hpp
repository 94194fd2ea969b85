// What a test, interval or analysis can know about its arguments before its
// first line: refused then, so that a report never starts that cannot finish.
#pragma once

#include "prelude.hpp"

#include <string>

namespace pel {

// Before the body of `row` runs (after the level's range, the missing values
// and the parameters' ranges have been checked), for the functions that test,
// estimate or fit:
// - TypeError for a level that is not a number (a text, a list: the level
//   left out), a number where a sample goes and a sample where a number goes,
//   dicts, groupby objects and 2-D arrays where the groups go, a dict or
//   a groupby object where a sample goes, and a calculate_vif argument that is
//   not a DataFrame;
// - ZeroDivisionError, as the statistic's division would raise it, naming the
//   sample, for an empty sample or group and for a sample of one value where
//   a standard deviation is taken, and for too few groups or observations;
// - ValueError for a contingency table of fewer than two rows or columns and
//   a sample larger than its population; IndexError for a coefficient index
//   outside the model;
// - FileNotFoundError for a level that no table file serves, naming the
//   levels there are (never a path); KeyError for a level that no column
//   serves and for degrees of freedom beyond the rows or columns of the table
//   the call reads, naming the columns or the range the table covers; both
//   name the p-value form of the test where there is one.
// Anything it cannot tell for sure (an iterator, a table that cannot be
// located) is left to the body, which fails where it always did.
void require_preconditions(const Row& row, const Args& args);

// The part of those checks that concerns the kinds of the arguments (the
// TypeErrors above), made first, before the data's values are looked into.
void require_argument_kinds(const Row& row, const Args& args);

// A level typed at the console, for a table with one file per level
// (file_template "data/...(%g).csv"): KeyError naming the levels whose files
// there are when the data folder holds none for this one. Anything else
// (a table that cannot be located, a level that is not a real number) is left
// to the reading of the table.
void require_level_table(const char* function, const char* file_template, const char* what,
                         py::handle level);

// The last row (degrees of freedom) of the chi-square table, or -1 when the
// table cannot be located or read.
long long chi_table_last_row();

// Degrees of freedom (`dof`, from `source`, as "len(x) - 1") beyond the last
// row of the chi-square table, which a test computes from its data before its
// first line: KeyError naming them and the rows the table covers. Nothing
// when the table cannot be located or read.
void require_chi_square_row(const char* function, long long dof, const std::string& source);

// The body of `row` raised ZeroDivisionError (set as the current exception):
// when a data argument explains it (a sample with no spread, "x has no
// spread (all 4 values are 5)", an empty sample, no groups, a line through
// two points or through every point, a pooled proportion of 0 or 1,
// frequencies adding up to 0), the exception is replaced by a
// ZeroDivisionError that says so; otherwise, and when the function raised it
// with its own explanation, it is left as it is.
void explain_zero_division(const Row& row, const Args& args);

}  // namespace pel
