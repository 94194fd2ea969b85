// The arguments of a call as it reads them, taken once when it starts.
#include "arguments_at_entry.hpp"

#include "data_arguments.hpp"
#include "data_checks.hpp"
#include "data_table.hpp"
#include "function.hpp"
#include "levels.hpp"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pel {

namespace {

// The types a call's arguments are told apart by at its start, taken once
// from the packages the module imported when it loaded.
struct EntryTypes {
  PyObject* ndarray = held_attr("numpy", "ndarray");
  PyObject* series = held_attr("pandas", "Series");
  PyObject* frame = held_attr("pandas", "DataFrame");
  bool is(PyObject* v, PyObject* type) const {
    return PyObject_TypeCheck(v, reinterpret_cast<PyTypeObject*>(type));
  }
};

const EntryTypes& entry_types() {
  static const EntryTypes types;
  return types;
}

// A 0-d numpy array as the scalar it holds: what .item() gives (a Python
// float, int, bool, complex, text or the object held), except for dates and
// durations, which stay numpy's scalars (.item() would give nanoseconds as an
// int). An empty object for anything else.
py::object scalar_of(PyObject* v, const EntryTypes& t) {
  if (!t.is(v, t.ndarray)) return py::object();
  py::handle array(v);
  if (py::cast<long>(array.attr(PEL_ID("ndim"))) != 0) return py::object();
  py::object kind = array.attr(PEL_ID("dtype")).attr(PEL_ID("kind"));
  const std::string k = py::cast<std::string>(kind);
  if (k == "M" || k == "m") return steal(PyObject_GetItem(v, py::tuple().ptr()));
  return array.attr(PEL_ID("item"))();
}

// A list as a new list of its items: a list of the built-in type copied as
// it is, a list of a class of its own read through its iteration, as every
// reading of it by the body would go (its __iter__ may give other values
// than its items, or fail: then the call fails here, before anything is
// printed).
py::object list_copy(PyObject* v) {
  if (PyList_CheckExact(v)) return steal(PyList_GetSlice(v, 0, PyList_GET_SIZE(v)));
  return steal(PySequence_List(v));
}

// A view of a dict's keys or values, which keeps the order of the dict, as
// the list of its values in that order; a set or a frozenset too where the
// order of the values does not matter (`sets`), in the order it iterates.
// An empty object for anything else. A view of the items, (key, value)
// pairs, is no sample of numbers and is left to the checks.
py::object values_in_order(PyObject* v, bool sets) {
  if (is_keys_or_values_view(v) || (sets && PyAnySet_Check(v)))
    return steal(PySequence_List(v));
  return py::object();
}

// One sample as the call reads it: a copy of a list, an array or a Series,
// the values of an iterator read once, the values of a dict view (and of a
// set, with `sets`) in their order; an empty object where the caller's own
// object serves (a tuple, a text, a number, a range, ...).
py::object snapshot(PyObject* v, const EntryTypes& m, bool copies, bool sets) {
  if (py::object values = values_in_order(v, sets)) return values;
  if (!copies) {
    const bool iterator = PyIter_Check(v) && !m.is(v, m.ndarray) && !m.is(v, m.series) &&
                          !m.is(v, m.frame);
    return iterator ? steal(PySequence_List(v)) : py::object();
  }
  if (PyList_Check(v)) return list_copy(v);
  if (PyTuple_Check(v) || PyUnicode_Check(v) || PyBytes_Check(v)) return py::object();
  if (m.is(v, m.ndarray)) {
    py::handle array(v);
    if (py::cast<long>(array.attr(PEL_ID("ndim"))) == 0) return py::object();
    // in the order of its own memory, which numpy's sums follow
    return array.attr(PEL_ID("copy"))(py::handle(PEL_ID("K")));
  }
  if (m.is(v, m.series)) return py::handle(v).attr(PEL_ID("copy"))();
  // A DataFrame is read as given: a copy would lay its columns out anew,
  // and pandas' sums along them would add in another order.
  if (m.is(v, m.frame)) return py::object();
  if (PyIter_Check(v)) return steal(PySequence_List(v));
  return py::object();
}

// Whether v is an iterator that a sample given as one is read from: not an
// array, a Series or a frame, whatever they define.
bool sample_iterator(PyObject* v, const EntryTypes& m) {
  return PyIter_Check(v) && !m.is(v, m.ndarray) && !m.is(v, m.series) && !m.is(v, m.frame);
}

// Whether a sample of a sequence of samples is read anew where the caller's
// own lists otherwise serve: an iterator (read once), a view of a dict's
// keys or values, and a set where the order does not matter (`sets`).
bool read_anew(PyObject* sample, const EntryTypes& m, bool sets) {
  return sample_iterator(sample, m) || is_keys_or_values_view(sample) ||
         (sets && PyAnySet_Check(sample));
}

// A sequence of samples as the call reads it: a new list or tuple of their
// snapshots (an iterator of samples, or a view of a dict's values, read
// once into a list); a table given whole as a 2-D array copied, as a
// DataFrame read as given. Where the caller's own lists serve (`copies`
// false), only what is read anew (read_anew) is: then a new list or tuple
// holds it beside the caller's other samples, made before the first
// iterator is read (reading one runs code that may change the caller's
// list).
py::object snapshot_of_samples(PyObject* v, const EntryTypes& m, bool copies, bool sets) {
  py::object outer;
  if (py::object values = values_in_order(v, false)) {
    outer = std::move(values);
  } else if (!copies) {
    outer = snapshot(v, m, false, false);
    PyObject* samples = outer ? outer.ptr() : v;
    if (!PyList_Check(samples) && !PyTuple_Check(samples)) return outer;
    bool any = false;
    // the items as they are held: no code of the caller's runs here
    for (Py_ssize_t j = 0; j < PySequence_Fast_GET_SIZE(samples) && !any; ++j)
      any = read_anew(PySequence_Fast_GET_ITEM(samples, j), m, sets);
    if (!any) return outer;
    if (!outer) outer = PyList_Check(v) ? list_copy(v) : steal(PySequence_List(v));
  } else if (PyList_Check(v)) {
    outer = list_copy(v);
  } else if (PyTuple_Check(v)) {
    outer = steal(PySequence_List(v));
  } else if (PyIter_Check(v) && !m.is(v, m.ndarray) && !m.is(v, m.series) &&
             !m.is(v, m.frame)) {
    outer = steal(PySequence_List(v));
  } else {
    return snapshot(v, m, true, false);
  }
  for (Py_ssize_t j = 0; j < PyList_GET_SIZE(outer.ptr()); ++j) {
    py::object sample = item(outer, j);
    py::object copy;
    if (copies)
      copy = snapshot(sample.ptr(), m, true, sets);
    else if (read_anew(sample.ptr(), m, sets))
      copy = steal(PySequence_List(sample.ptr()));
    if (copy) PyList_SetItem(outer.ptr(), j, copy.release().ptr());
  }
  if (PyTuple_Check(v)) return steal(PyList_AsTuple(outer.ptr()));
  return outer;
}

// Whether the function keeps the count of a list of the built-in type to one
// list itself (Mode, Mode_dup): most lists are counted where they are, in one
// pass that runs no other code, which a copy taken here would make twice as
// long.
bool counts_list_itself(const Row& row) {
  return std::strcmp(row.name, "Mode") == 0 || std::strcmp(row.name, "Mode_dup") == 0;
}

// Whether `row` is a row of the module body (a function made elsewhere under
// one of its names has a body of its own, which reads what it is given).
bool own_row(const Row& row) {
  static auto* own = new std::unordered_map<const Row*, bool>();
  auto found = own->find(&row);
  if (found != own->end()) return found->second;
  bool is_own = false;
  for (const Row& r : module_body())
    is_own = is_own || (r.kind == Row::Kind::Function && r.body == row.body &&
                        std::strcmp(r.name, row.name) == 0);
  return own->emplace(&row, is_own).first->second;
}

}  // namespace

ArgumentsAtEntry::ArgumentsAtEntry(const Row& row, PyObject* const* slots, std::size_t count,
                                   PyObject* star)
    : given_(slots), count_(count), given_star_(star) {
  const EntryTypes& m = entry_types();
  if (!own_row(row)) return;
  const Plan& plan = plan_of(row);
  // The tests, estimates and fits read copies of their samples, and so does
  // a function that prints before it reads them; the building blocks (sums,
  // moments, order statistics) read each sample once already, and hand the
  // caller's own list on to the functions they look up. Iterators are read
  // once everywhere.
  const bool copies = plan.check == Check::decide || plan.prints_first;
  for (std::size_t i = 0; i < count; ++i) {
    if (!slots[i]) continue;
    py::object read = scalar_of(slots[i], m);
    // An iterator where one number goes is refused unread (it may never
    // end): the parameter checks name it.
    if (!read && PyIter_Check(slots[i]) && !one_number_parameter(row.name, i))
      read = steal(PySequence_List(slots[i]));
    if (read) set(i, std::move(read));
  }
  // The extra positional arguments: each 0-d array as its scalar, and each
  // sample, where they are the samples, as the call reads it.
  bool star_samples = false;
  for (const DataParam& p : plan.params)
    star_samples = star_samples ||
                   (p.shape == Shape::star && !p.shape_only && !p.containers_only);
  if (star && PyTuple_GET_SIZE(star) > 0) {
    py::list items;
    bool changed = false;
    for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(star); ++j) {
      py::object v = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(star, j));
      py::object read = scalar_of(v.ptr(), m);
      if (!read && star_samples) read = snapshot(v.ptr(), m, copies, plan.any_order);
      if (!read) read = values_in_order(v.ptr(), false);
      if (!read && PyIter_Check(v.ptr())) read = steal(PySequence_List(v.ptr()));
      if (read) {
        changed = true;
        v = std::move(read);
      }
      items.append(v);
    }
    if (changed) star_ = steal(PyList_AsTuple(items.ptr()));
  }
  for (const DataParam& p : plan.params) {
    if (p.shape == Shape::star || p.index >= count) continue;
    PyObject* v = (own_.empty() ? given_ : own_.data())[p.index];
    if (!v) continue;
    if (p.shape == Shape::sample) {
      // A dict view is read as the list of its values wherever a sample
      // goes, and a set where the order of the values does not matter.
      if (py::object values = values_in_order(v, plan.any_order)) {
        set(p.index, std::move(values));
        continue;
      }
    }
    if (p.shape_only) continue;
    if (p.containers_only) {
      // Values counted as given are counted in a list of their own, which a
      // signal handler rewriting the caller's list cannot change halfway
      // through the count: a shallow copy, the caller's own elements. The
      // modes count a list of the built-in type themselves, where it is or
      // from a copy of their own (descriptive.cpp).
      if (PyList_CheckExact(v) && counts_list_itself(row)) continue;
      if (PyList_Check(v)) set(p.index, list_copy(v));
      continue;
    }
    py::object read = p.shape == Shape::samples
                          ? snapshot_of_samples(v, m, copies, plan.any_order)
                          : snapshot(v, m, copies, plan.any_order);
    if (read) set(p.index, std::move(read));
  }
}

void ArgumentsAtEntry::set(std::size_t i, py::object value) {
  if (own_.empty()) own_.assign(given_, given_ + count_);
  own_[i] = value.ptr();
  made_.push_back(std::move(value));
}

}  // namespace pel
