// Dummy coding: one predictor of a multiple regression recoded as 0/1 against
// a threshold and the model refitted (the equation written three ways, and
// the regression table of the recoded model), and one-hot coding of a list
// or of every list in a list of lists.
#include "families.hpp"
#include "data_checks.hpp"
#include "regression.hpp"

#include <cmath>
#include <vector>

namespace pel {

namespace {

// x_list[i] = [1 if v >= t else 0 for v in x_list[i]]. The new list replaces
// the predictor in the caller's x_list and stays there: the refit that follows
// and the caller both see the recoded values (when the call reads a copy of
// the caller's list, both get it). A value that cannot be compared with t
// fails before anything is replaced, and so does an x_list that cannot have
// an item replaced (a tuple): a TypeError naming it, before anything is
// printed.
void recode_predictor(const Args& a, const char* function) {
  py::handle i = a[0], t = a[1], x_list = a[2], given = a.given(2);
  PyTypeObject* type = Py_TYPE(given.ptr());
  const bool assignable = (type->tp_as_mapping && type->tp_as_mapping->mp_ass_subscript) ||
                          (type->tp_as_sequence && type->tp_as_sequence->sq_ass_item);
  if (!assignable)
    raise_format(PyExc_TypeError,
                 "%s(): x_list is a %s, whose items cannot be replaced: %s replaces x_list[i] "
                 "with its 0/1 coding, so x_list is a list (pass list(x_list))",
                 function, type->tp_name, function);
  py::object values = subscript(x_list, i);
  py::object one = py_int(1), zero = py_int(0);
  py::list coded = map_list(values, [&](py::handle v) -> py::object {
    return compare_bool(v, t, Py_GE) ? one : zero;
  });
  if (PyObject_SetItem(x_list.ptr(), i.ptr(), coded.ptr()) < 0) rethrow();
  if (!given.is(x_list) && PyObject_SetItem(given.ptr(), i.ptr(), coded.ptr()) < 0) rethrow();
}

// What the three equation writers share: recode, then refit by name.
py::object recode_and_refit(const Args& a, const char* function) {
  recode_predictor(a, function);
  return PEL_GLOBAL("est_mul_Reg_equation")(a[2], a[3]);
}

// The position of the recoded predictor's coefficient in the refitted vector:
// i + 1, the intercept coming first; a negative i counts from the end of
// x_list, as x_list[i] does, so its coefficient sits at len(x_list) + i + 1.
py::object coefficient_position(py::handle i, py::handle x_list) {
  py::object position = add(i, py_int(1));
  if (compare_bool(i, py_int(0), Py_LT)) position = add(len_of(x_list), position);
  return position;
}

// "Y = b0 + b1(X_1) + ... + bk(X_k)", every coefficient in its str() form
// (a float64 prints 2.0, as a Python float would), the separator " + "
// whatever the sign. With `DummyTerm::zero_text`, the term at the dummy's
// position is the single character "0".
enum class DummyTerm { as_coefficient, zero_text };
py::str equation(py::handle b, py::handle dummy_position, DummyTerm dummy) {
  std::string text = "Y = ";
  text += py::cast<std::string>(py::str(item(b, 0)));
  Py_ssize_t terms = py_len(b);
  for (Py_ssize_t j = 1; j < terms; ++j) {
    text += " + ";
    py::object position = py_int(j);
    if (dummy == DummyTerm::zero_text && compare_bool(position, dummy_position, Py_EQ)) {
      text += "0";
      continue;
    }
    text += py::cast<std::string>(py::str(item(b, j)));
    text += "(X_" + std::to_string(j) + ")";
  }
  return py::str(text);
}

py::object set_item(py::handle container, py::handle key, py::handle value) {
  if (PyObject_SetItem(container.ptr(), key.ptr(), value.ptr()) < 0) rethrow();
  return py::none();
}

// The refitted equation, returned without printing.
py::object dummy_sel(const Args& a) {
  py::object b = recode_and_refit(a, "dummy_sel");
  return equation(b, py::handle(), DummyTerm::as_coefficient);
}

// The dummy's coefficient multiplied by 0 in place (a negative one becomes
// -0.0); the equation printed, the changed vector returned.
py::object dummy_sel0(const Args& a) {
  py::object b = recode_and_refit(a, "dummy_sel0");
  py::object position = coefficient_position(a[0], a[2]);
  set_item(b, position, mul(subscript(b, position), py_int(0)));
  pel::print(equation(b, position, DummyTerm::as_coefficient));
  return b;
}

// The dummy's coefficient moved into the intercept and blanked (NaN): the
// equation of the group coded 1, with "0" in the dummy's place.
py::object dummy_sel1(const Args& a) {
  py::object b = recode_and_refit(a, "dummy_sel1");
  py::object position = coefficient_position(a[0], a[2]);
  py::object zero = py_int(0);
  py::object first = subscript(b, zero);
  set_item(b, zero, add(first, subscript(b, position)));
  set_item(b, position, PEL_GLOBAL_ATTR("np", "nan"));
  pel::print(equation(b, position, DummyTerm::zero_text));
  return b;
}

// The regression table of the recoded model: the multiple regression's table
// of the recoded predictors.
py::object dummy_multiple_linear_AOVtbl(const Args& a) {
  py::handle x_list = a[2], y = a[3];
  recode_predictor(a, "dummy_multiple_linear_AOVtbl");
  return multiple_regression_table(x_list, y);
}

// The missing values: None, pd.NA, pd.NaT, or a real number that is NaN.
struct Missing {
  py::object na = PEL_GLOBAL_ATTR("pd", "NA");
  py::object nat = PEL_GLOBAL_ATTR("pd", "NaT");
  bool operator()(py::handle v) const {
    if (v.is_none() || v.is(na) || v.is(nat)) return true;
    double d;
    return real_number(v, d) && std::isnan(d);
  }
};

// A DataFrame of one column is coded as that column, by position; one of
// several columns is for the caller to pick.
py::object data_of(py::handle data) {
  int is = PyObject_IsInstance(data.ptr(), PEL_GLOBAL_ATTR("pd", "DataFrame").ptr());
  if (is < 0) rethrow();
  if (!is) return py::reinterpret_borrow<py::object>(data);
  py::object columns = data.attr(PEL_ID("columns"));
  if (py_len(columns) != 1) refuse_frame("my_get_dummies", "data", data);
  return column_at(data.attr(PEL_ID("iloc")), 0).attr(PEL_ID("tolist"))();
}

// One-hot rows. A list whose first element is a list is coded list by list
// (through the module's own name, so each inner list gets its own columns);
// otherwise the columns are the distinct values other than the missing ones,
// sorted, plus, with `dummy_na`, a last column for the missing category.
// None, pd.NA, pd.NaT and NaN are that one category, never sorted among the
// values: with `dummy_na` their rows hold 1 in the last column, without it
// their rows are all zeros, as pandas.get_dummies codes them. Cells compare
// with ==, so 1, 1.0 and True share a column. A frame of one column is coded
// as that column.
py::object my_get_dummies(const Args& a) {
  py::object data = data_of(a[0]);
  py::handle dummy_na = a[1];
  const Missing is_missing;
  py::object first = item(data, 0);
  if (PyList_Check(first.ptr())) {
    py::object self = PEL_GLOBAL("my_get_dummies");
    return map_list(data, [&](py::handle element) { return self(element, dummy_na); });
  }
  py::list present;
  std::vector<bool> missing;
  py::object it = steal(PyObject_GetIter(data.ptr()));
  while (PyObject* raw = PyIter_Next(it.ptr())) {
    py::object v = py::reinterpret_steal<py::object>(raw);
    poll_signals();
    missing.push_back(is_missing(v));
    if (!missing.back()) present.append(v);
  }
  if (PyErr_Occurred()) rethrow();
  py::object distinct = steal(PySet_New(present.ptr()));
  py::list columns = steal(PySequence_List(distinct.ptr()));
  sort_list(columns);
  const bool na_column = truth(dummy_na);
  py::object one = py_int(1), zero = py_int(0);
  std::size_t k = 0;
  return map_list(data, [&](py::handle v) -> py::object {
    py::list row;
    const bool absent = k < missing.size() ? missing[k] : is_missing(v);
    ++k;
    for (py::handle u : columns)
      row.append(!absent && truth(compare(v, u, Py_EQ)) ? one : zero);
    if (na_column) row.append(absent ? one : zero);
    return row;
  });
}

constexpr const char* kGetDummiesDoc =
    "\n"
    "    Args:\n"
    "        data (list or list of lists): 변환할 데이터. 단일 리스트 또는 리스트의 리스트.\n"
    "        dummy_na (bool): NaN 값을 포함하여 더미 변수를 생성할지 여부.\n"
    "        \n"
    "    Returns:\n"
    "        list of lists: 더미 변수로 변환된 데이터.\n"
    "    ";

}  // namespace

Rows dummy_coding_rows() {
  return {
      def("dummy_sel", "i, t, x_list, y", dummy_sel),
      def("dummy_sel0", "i, t, x_list, y", dummy_sel0),
      def("dummy_sel1", "i, t, x_list, y", dummy_sel1),
      def("my_get_dummies", "data, dummy_na=True", my_get_dummies, kGetDummiesDoc),
      def("dummy_multiple_linear_AOVtbl", "i, t, x_list, y", dummy_multiple_linear_AOVtbl),
  };
}

}  // namespace pel
