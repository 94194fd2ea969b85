// The search of the standard normal table: from an area between 0 and z to z.
#include "shared.hpp"

namespace pel {

namespace {

// The positions (row-major, as numpy counts them) where a flat mask is true.
py::object true_positions(py::handle flat_mask) {
  return item(flat_mask.attr(PEL_ID("nonzero"))(), 0);
}

// float(row label) + float(column label) of the cell at row-major position k.
py::object z_of_cell(py::handle table, py::handle k) {
  py::object columns = table.attr(PEL_ID("columns"));
  py::object width = len_of(columns);
  py::object index = table.attr(PEL_ID("index"));
  py::object row = subscript(index, floor_div(k, width));
  py::object column = subscript(columns, mod(k, width));
  double r = as_double(to_float(row));
  double c = as_double(to_float(column));
  return py_float(r + c);
}

// round(Mean(zs), 3), Mean looked up now.
py::object mean_z(py::handle zs) { return round_to(PEL_GLOBAL("Mean")(zs), 3); }

// The widest spread of z that still names one critical value: a run of cells
// holding one area over at most 0.05 in z (0.4995 from 3.27 to 3.32) gives a
// value good to its third decimal; 0.4999 from 3.62 to 3.89 does not.
constexpr double kWidestRun = 0.05 + 1e-9;

// Refuse the level when the cells at `positions` (the cells the search takes)
// spread over more than kWidestRun in z.
void require_resolved(py::handle table, py::handle positions, const NormalLevel& level) {
  if (!level.value) return;
  double low = 0.0, high = 0.0;
  bool first = true;
  for (py::handle k : positions) {
    double z = as_double(z_of_cell(table, k));
    if (first || z < low) low = z;
    if (first || z > high) high = z;
    first = false;
  }
  if (high - low <= kWidestRun) return;
  py::object from = round_to(py_float(low), 2);
  py::object to = round_to(py_float(high), 2);
  raise_format(PyExc_ValueError,
               "%s = %S is beyond the resolution of the normal table: its areas, to four "
               "decimals, put the critical value anywhere from z = %S to %S",
               level.name, level.value.ptr(), from.ptr(), to.ptr());
}

}  // namespace

py::object normal_table_search(py::handle table, const std::function<py::object()>& target,
                               NormalSearch form, const NormalLevel& level) {
  // Exact step: the cells, rows from the top and each row from the left,
  // whose value equals the target, each naming the z of its own row and
  // column. One such cell gives its z as it is. A four-decimal table holds
  // the areas of its tail in runs of cells (0.4990 at z = 3.08, 3.09 and
  // 3.10): there the z of the run is their mean, rounded as the nearest step
  // rounds, rather than the z at the start of the run.
  py::object mask = table.attr(PEL_ID("eq"))(target());
  py::object hits = true_positions(mask.attr(PEL_ID("to_numpy"))().attr(PEL_ID("ravel"))());
  const Py_ssize_t held = py_len(hits);
  if (held > 1) require_resolved(table, hits, level);
  if (held == 1) return z_of_cell(table, item(hits, 0));
  if (held > 1) return mean_z(map_list(hits, [&](py::handle k) { return z_of_cell(table, k); }));
  if (form == NormalSearch::exact)
    raise(PyExc_IndexError, "no cell of the normal table holds the target area");

  // Nearest step: every cell at the smallest distance counts once; each
  // cell's value is mapped to the first cell that holds that value.
  py::object values = table.attr(PEL_ID("values")).attr(PEL_ID("flatten"))();
  py::object differences = abs_of(sub(values, target()));
  py::object min_difference = differences.attr(PEL_ID("min"))();
  py::object nearest = true_positions(compare(differences, min_difference, Py_EQ));
  require_resolved(table, nearest, level);
  py::list cr_list = map_list(nearest, [&](py::handle position) {
    py::object v = subscript(values, position);
    py::object same = compare(values, v, Py_EQ);
    return z_of_cell(table, item(true_positions(same), 0));
  });
  return mean_z(cr_list);
}

}  // namespace pel
