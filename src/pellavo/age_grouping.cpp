// The age-grouping goodness-of-fit test: ages sorted into decades, each
// decade's probability under the normal distribution with the sample's mean
// and standard deviation read from the standard normal table, small decades
// joined with a neighbour, and Pearson's statistic against the chi-square
// table. The module shows it on a list of 30 ages when it loads.
#include "families.hpp"
#include "function.hpp"
#include "preconditions.hpp"
#include "working_tables.hpp"

namespace pel {

namespace {

using tables::append;

py::object concat(py::handle a, py::handle b) {
  return steal(PyUnicode_Concat(a.ptr(), b.ptr()));
}
py::object concat(py::handle a, const char* b) { return concat(a, py::str(b)); }

// The decade of an age: age // 10 * 10.
py::object calc_age_group(py::handle age) {
  py::object ten = py_int(10);
  return mul(floor_div(age, ten), ten);
}

// The standard normal table's area between 0 and z for z >= 0 given to two
// places: row z to one place, column the hundredths digit ("0.00" for 0).
// The table ends at 3.9, where the area is 0.5 to its four places, so a z of
// 4 or more takes the area 0.5.
py::object table_area(py::handle df, py::handle z) {
  if (compare_bool(z, py_float(4.0), Py_GE)) return py_float(0.5);
  py::object h = round_of(mul(z, py_int(100)));
  py::object d = mod(h, py_int(10));
  py::object row = true_div(floor_div(h, py_int(10)), py_int(10));
  py::object col = truth(d) ? py::str(true_div(d, py_int(100))) : py::str("0.00");
  return item2(df.attr(PEL_ID("loc")), row, col);
}

// The boundaries between neighbouring decades, each with the area between
// the mean and it and whether it lies below the mean.
struct Boundary {
  py::object area;
  bool below;
};

// The test has classes - 3 degrees of freedom (the mean and the standard
// deviation are estimated from the ages): refused with fewer than 4 classes
// (ValueError) and with more than the chi-square table's last row (KeyError),
// saying how many classes remain of the `decades`.
void refuse_classes(const char* function, Py_ssize_t decades, Py_ssize_t classes) {
  const Py_ssize_t dof = classes - 3;
  if (dof < 1)
    raise_format(PyExc_ValueError,
                 "%s(): the ages fall into %zd decade%s, and %zd class%s remain%s once the "
                 "classes expecting 5 ages or fewer are joined with a neighbour, leaving %zd "
                 "degrees of freedom (classes - 3): the test needs at least 4 classes, so more "
                 "ages, spread over more decades",
                 function, decades, decades == 1 ? "" : "s", classes, classes == 1 ? "" : "es",
                 classes == 1 ? "s" : "", dof);
  const long long last = chi_table_last_row();
  if (last > 0 && dof > last)
    raise_format(PyExc_KeyError,
                 "%s(): the ages fall into %zd decades, and %zd classes remain once the "
                 "classes expecting 5 ages or fewer are joined with a neighbour, leaving %zd "
                 "degrees of freedom (classes - 3): the chi-square table's rows cover 1 to %lld",
                 function, decades, classes, dof, last);
}

py::object run(const Args& args, const char* function) {
  py::handle x = args[0];
  py::object df = load_stat_table(normal_csv);
  require_non_negative(x, "x", "ages");

  // The ages of each decade, in input order, and the decades in ascending order.
  py::dict age_ranges;
  {
    py::object it = steal(PyObject_GetIter(x.ptr()));
    while (PyObject* raw = PyIter_Next(it.ptr())) {
      py::object age = py::reinterpret_steal<py::object>(raw);
      poll_signals();
      py::object group = calc_age_group(age);
      PyObject* ages = PyDict_GetItemWithError(age_ranges.ptr(), group.ptr());
      if (ages) {
        if (PyList_Append(ages, age.ptr()) < 0) rethrow();
      } else {
        if (PyErr_Occurred()) rethrow();
        py::list fresh;
        fresh.append(age);
        tables::set_item(age_ranges, group, fresh);
      }
    }
    if (PyErr_Occurred()) rethrow();
  }
  py::list groups = py::reinterpret_steal<py::list>(PyDict_Keys(age_ranges.ptr()));
  if (!groups) rethrow();
  sort_list(groups);
  const Py_ssize_t k = py_len(groups);

  py::object mean_x = round_to(PEL_GLOBAL("Mean")(x), 3);
  py::object std_x = round_to(PEL_GLOBAL("Std")(x), 3);
  // Ages without spread (one decade): every decade but 10 is a boundary,
  // whose z divides by the standard deviation of 0. A lone decade 10 has no
  // boundary: one class, and no test at all.
  if (k == 1 && !truth(std_x) && !compare_bool(groups[0], py_int(10), Py_EQ))
    raise_format(PyExc_ZeroDivisionError,
                 "%s(): x has no spread (its standard deviation to 3 places is 0): the z of "
                 "each boundary divides by it; the ages fall into 1 decade, and 1 class "
                 "remains, where the test needs at least 4",
                 function);
  // One decade is one class, and no test at all.
  if (k < 2) refuse_classes(function, k, k);

  // Every decade but the youngest starts at a boundary; its z is taken
  // without sign, its side kept apart.
  std::vector<Boundary> boundaries;
  for (Py_ssize_t i = 1; i < k; ++i) {
    poll_signals();
    py::object q = true_div(sub(groups[i], mean_x), std_x);
    boundaries.push_back({py::object(), less_than(q, py_int(0))});
    boundaries.back().area = round_to(abs_of(q), 2);
  }
  for (Boundary& b : boundaries) b.area = table_area(df, b.area);

  // Each decade's probability is the normal probability between its two
  // boundaries: from the areas between the mean and each boundary, their
  // difference for two boundaries on the same side of the mean, their sum
  // for boundaries on opposite sides; the youngest and the oldest decades
  // take the rest of their half (or that half and more) out to infinity.
  py::object half = py_float(0.5);
  auto area_at = [&](Py_ssize_t j) -> const Boundary& {
    if (j < 0 || j >= static_cast<Py_ssize_t>(boundaries.size()))
      raise(PyExc_IndexError, "list index out of range");
    return boundaries[static_cast<std::size_t>(j)];
  };
  py::object n = len_of(x);
  py::list age_groupings, count_ages, expected_freqs, expected_probs;
  for (Py_ssize_t i = 0; i < k; ++i) {
    poll_signals();
    py::handle g = groups[i];
    py::object p, label;
    if (i == 0) {
      const Boundary& b = area_at(0);
      p = b.below ? abs_of(sub(half, b.area)) : add(half, b.area);
      label = concat(py::str(add(g, py_int(10))), "세 미만");
    } else if (i == k - 1) {
      const Boundary& b = area_at(i - 1);
      p = b.below ? add(half, b.area) : abs_of(sub(half, b.area));
      label = concat(py::str(g), "세 이상");
    } else {
      const Boundary& lower = area_at(i - 1);
      const Boundary& upper = area_at(i);
      p = lower.below == upper.below ? abs_of(sub(lower.area, upper.area))
                                     : add(lower.area, upper.area);
      py::object from = concat(py::str(g), "세 이상 ~ ");
      label = concat(concat(from, py::str(add(g, py_int(10)))), "세 미만");
    }
    append(age_groupings, label);
    append(count_ages, len_of(age_ranges[g]));
    append(expected_freqs, mul(p, n));
    append(expected_probs, p);
  }

  py::dict a_data;
  a_data[py::str("구간")] = age_groupings;
  a_data[py::str("관찰도수")] = count_ages;
  a_data[py::str("기대빈도")] = expected_freqs;
  a_data[py::str("기대확률")] = expected_probs;
  py::object A = tables::frame_by_interval(a_data);

  // Join each decade expecting 5 or fewer with the next one (the last with
  // the entry before it); a joined entry is not tested again.
  py::list merged_groups, merged_observed_freqs, merged_expected_probs, merged_expected_freqs;
  py::object five = py_int(5);
  py::str joint(" ~ ");
  auto append_row = [&](py::handle label, py::handle observed, py::handle prob,
                        py::handle freq) {
    append(merged_groups, label);
    append(merged_observed_freqs, observed);
    append(merged_expected_probs, prob);
    append(merged_expected_freqs, freq);
  };
  auto join = [&](Py_ssize_t i) {
    py::object next = item(age_groupings, i + 1);
    py::object label = concat(concat(age_groupings[i], joint), next);
    py::object observed = add(count_ages[i], item(count_ages, i + 1));
    py::object prob = add(expected_probs[i], item(expected_probs, i + 1));
    py::object freq = add(expected_freqs[i], item(expected_freqs, i + 1));
    append_row(label, observed, prob, freq);
  };
  auto fold_into_last = [&](py::list& list, py::object value) {
    Py_ssize_t last = py_len(list) - 1;
    tables::set_item(list, py_int(last), value);
  };
  for (Py_ssize_t i = 0; i < k;) {
    poll_signals();
    if (compare_bool(expected_freqs[i], five, Py_LE)) {
      if (i == 0 || i != k - 1) {
        join(i);
        i += 2;
      } else {
        fold_into_last(merged_groups,
                       concat(concat(item(merged_groups, -1), joint), age_groupings[i]));
        fold_into_last(merged_observed_freqs, add(item(merged_observed_freqs, -1), count_ages[i]));
        fold_into_last(merged_expected_probs,
                       add(item(merged_expected_probs, -1), expected_probs[i]));
        fold_into_last(merged_expected_freqs,
                       add(item(merged_expected_freqs, -1), expected_freqs[i]));
        i += 1;
      }
    } else {
      append_row(age_groupings[i], count_ages[i], expected_probs[i], expected_freqs[i]);
      i += 1;
    }
  }

  // The classes left decide the degrees of freedom, classes - 3, which the
  // chi-square table must hold: known before the first table is printed.
  refuse_classes(function, k, py_len(merged_groups));
  pel::print("\n[N(m,a**2)]에서 각 구간별 기대확률과 기대도수]");
  pel::print(A);

  py::dict b_data;
  b_data[py::str("구간")] = merged_groups;
  b_data[py::str("관찰도수")] = merged_observed_freqs;
  b_data[py::str("기대확률")] = merged_expected_probs;
  b_data[py::str("기대도수")] = merged_expected_freqs;
  py::object B = tables::frame_by_interval(b_data);
  pel::print("\n[기대도수가 작은 구간을 인접구간과 합친 표]");
  pel::print(B);
  pel::print("\n[카이제곱통계량의 계산표]");

  py::object observed = tables::column(B, "관찰도수");
  py::object expected = tables::column(B, "기대도수");
  py::object chi = py_sum(true_div(pow(sub(observed, expected), py_int(2)), expected));
  py::object dof = py_int(py_len(B) - 3);
  Report report;
  py::object cr = tables::chi_square_report(report, chi, dof);
  return tables::chi_square_verdict(chi, cr);
}

py::object classify_age(const Args& args) { return run(args, "classify_age"); }
py::object classify_age2(const Args& args) { return run(args, "classify_age2"); }

// The demonstration run while the module loads: `x` bound to a new list of
// 30 ages, then the test called on it by name; its verdict is dropped.
void demonstrate(const char* test) {
  static const long kAges[] = {28, 55, 26, 35, 43, 47, 47, 10, 35, 26, 65, 57, 34, 28, 43,
                               20, 30, 53, 27, 32, 34, 43, 18, 38, 29, 44, 67, 48, 45, 43};
  py::list ages;
  for (long age : kAges) ages.append(py_int(age));
  bind_global("x", ages);
  py::object f = global(py::str(test).ptr());
  py::object arg = PEL_GLOBAL("x");
  f(arg);
}

void demonstrate_classify_age() { demonstrate("classify_age"); }
void demonstrate_classify_age2() { demonstrate("classify_age2"); }

}  // namespace

Rows age_grouping_rows() {
  return {
      def("classify_age", "x", classify_age),
      statement("x = [...]; classify_age(x)", demonstrate_classify_age),
      def("classify_age2", "x", classify_age2),
      statement("x = [...]; classify_age2(x)", demonstrate_classify_age2),
  };
}

}  // namespace pel
