// Sums of squares shared by the analysis-of-variance families.
#include "anova.hpp"
#include "samples.hpp"

namespace pel::anova {

// sum(g) of one group: read into doubles where it can be, as a list of its
// values otherwise.
py::object group_sum(py::handle g) {
  Sample sample;
  if (read_sample(g, sample)) return sample_sum(sample);
  return py_sum(as_list(g));
}

py::object grand_mean(py::handle groups) {
  // The grand mean pools every observation, not the group means: groups [1, 2] and [6] give sums 3
  // and 6 and counts 2 and 1, so 9 / 3 = 3.
  py::object total = py_sum(map_list(groups, [](py::handle g) { return group_sum(g); }));
  py::object count = py_sum(map_list(groups, [](py::handle g) { return len_of(g); }));
  return true_div(total, count);
}

py::object SST(const Args& args) {
  py::tuple A = args.star();
  py::object m = grand_mean(A);
  py::object two = py_int(2);
  py::list per_group = map_list(A, [&](py::handle a) {
    // A float grand mean and a group read into doubles: the terms on the doubles.
    Sample sample;
    double t;
    // The double path is taken only when the grand mean is an exact Python float, the group reads
    // into doubles and the squared deviations succeed; otherwise each (value - m) ** 2 is formed
    // with the values' own arithmetic.
    if (PyFloat_CheckExact(m.ptr()) && read_sample(a, sample) &&
        squared_deviations_about(sample, PyFloat_AS_DOUBLE(m.ptr()), t))
      return py_float(t);
    py::object values = as_list(a);
    return py_sum(map_list(values, [&](py::handle a1) { return pow(sub(a1, m), two); }));
  });
  return to_float(py_sum(per_group));
}

py::object SSTR(const Args& args) {
  py::tuple A = args.star();
  py::object m = grand_mean(A);
  py::object two = py_int(2);
  // Each group weighs in by its size: with groups [1, 2] and [6] (m = 3, means 1.5 and 6), 2 *
  // 2.25 + 1 * 9 = 13.5.
  py::list terms = map_list(A, [&](py::handle a) {
    py::object n = len_of(a);
    py::object mean = PEL_GLOBAL("Mean")(a);
    return mul(n, pow(sub(mean, m), two));
  });
  return py_sum(terms);
}

py::object over_groups_less_one(py::handle ss, py::handle groups) {
  // The degrees of freedom are the number of groups less one, so three groups divide the sum by 2.
  return true_div(ss, minus_one(len_of(groups)));
}

py::object between_mean_square(PyObject* sum_name, const py::tuple& groups) {
  py::object ss = global(sum_name)(*groups);
  return over_groups_less_one(ss, groups);
}

py::object MSTR(const Args& args) { return PEL_BETWEEN_MEAN_SQUARE("SSTR", args.star()); }

py::object effect_f(PyObject* ms_name, py::handle groups, PyObject* error_name, py::handle A,
                    py::handle B, const std::function<void()>& check) {
  py::object ms = global(ms_name)(*groups);
  // The check runs after the mean square is formed and before the error function is called, so its
  // exception comes before any the error function would raise.
  if (check) check();
  return true_div(ms, global(error_name)(A, B));
}

py::object sources_table(py::handle names, const std::array<const char*, 4>& labels,
                         py::handle dof, py::handle ss, py::handle ms, py::handle F) {
  // One blank label per source row keeps the frame's index empty.
  py::object index = blank_labels(py_len(names));
  return make_frame({{py::str("변동요인"), py::reinterpret_borrow<py::object>(names)},
                     {py::str(labels[0]), py::reinterpret_borrow<py::object>(dof)},
                     {py::str(labels[1]), py::reinterpret_borrow<py::object>(ss)},
                     {py::str(labels[2]), py::reinterpret_borrow<py::object>(ms)},
                     {py::str(labels[3]), py::reinterpret_borrow<py::object>(F)}},
                    index);
}

}  // namespace pel::anova
