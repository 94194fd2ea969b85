// The pandas steps the goodness-of-fit and contingency tests build their
// printed working tables with: columns and rows set by label, totals added
// under "합계", and the chi-square report every one of them closes with.
#pragma once

#include "shared.hpp"

namespace pel {
namespace tables {

// container[key] = value, Python's item assignment. The container is held
// once more for the call, as the interpreter's stack holds it in
// `frame[key] = value`: pandas judges by the reference count whether a frame
// is a temporary of a chained assignment, and would warn about a frame that
// a C caller holds only once.
inline void set_item(py::handle container, py::handle key, py::handle value) {
  py::object held = py::reinterpret_borrow<py::object>(container);
  if (PyObject_SetItem(held.ptr(), key.ptr(), value.ptr()) < 0) rethrow();
}
inline void set_item(py::handle container, const char* key, py::handle value) {
  set_item(container, py::str(key), value);
}

// list.append(value)
inline void append(py::list& list, py::handle value) {
  if (PyList_Append(list.ptr(), value.ptr()) < 0) rethrow();
}

inline py::object column(py::handle frame, const char* label) {
  return subscript(frame, py::str(label));
}

// frame.loc[label] = values: a new row appended (or an existing one replaced).
inline void set_row(py::handle frame, py::handle label, py::handle values) {
  set_item(frame.attr(PEL_ID("loc")), label, values);
}

// frame.loc["합계"] = frame.sum(): the column sums as the last row.
inline void add_totals_row(py::handle frame) {
  set_row(frame, py::str("합계"), frame.attr(PEL_ID("sum"))());
}

// frame["합계"] = frame.sum(axis=1): the row sums as the last column.
inline void add_totals_column(py::handle frame) {
  set_item(frame, "합계", frame.attr(PEL_ID("sum"))(py::arg("axis") = 1));
}

inline py::object copy_of(py::handle frame) { return frame.attr(PEL_ID("copy"))(); }

// pd.DataFrame(data, **kwargs), pandas looked up now.
template <typename... A>
py::object data_frame(A&&... args) {
  return PEL_GLOBAL_ATTR("pd", "DataFrame")(std::forward<A>(args)...);
}

// pd.DataFrame(data), then set_index("구간", inplace=True): the rows named by
// the interval column.
inline py::object frame_by_interval(py::handle data) {
  py::object frame = data_frame(data);
  frame.attr(PEL_ID("set_index"))("구간", py::arg("inplace") = true);
  return frame;
}

// The numbered lines of every goodness-of-fit and contingency report: the
// statistic (line 1), the degrees of freedom as a second print argument, then
// the critical value of the chi-square table at the level 0.05 and the upper
// rejection region. `table` is the chi-square table when the test has read it
// already; without it the table is read after line 2. Returns the critical
// value.
inline py::object chi_square_report(Report& report, py::handle chi, py::handle dof,
                                    py::handle table = py::handle()) {
  report.percent("검정통계량 : %g", chi);
  report.args("자유도 :", dof);
  py::object df = table ? py::reinterpret_borrow<py::object>(table) : load_stat_table(chi_csv);
  py::object cr = chi_table_lookup(df, py_float(0.05), dof);
  report_region(report, Tail::upper, py::handle(), cr,
                RegionStyle{Origin::zero, Fill::format, Fill::format});
  return cr;
}

// The decision of every such test: the statistic above the critical value,
// strictly (a tie retains).
inline py::str chi_square_verdict(py::handle chi, py::handle cr) {
  return verdict(in_region(Tail::upper, chi, py::handle(), cr));
}

}  // namespace tables
}  // namespace pel
