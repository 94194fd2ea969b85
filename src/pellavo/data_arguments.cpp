// The arguments of a call as the bodies read them (see data_arguments.hpp).
#include "data_arguments.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace pel {

namespace {

// The numpy and pandas types the arguments are told apart by, taken once from
// the packages the module imported when it loaded (never from its globals,
// which a user may rebind). They live as long as the process.
struct DataTypes {
  PyObject* ndarray;
  PyObject* dtype;     // numpy.dtype: pandas' own dtypes are not one
  PyObject* integer;   // numpy.integer, every numpy integer scalar type
  PyObject* boolean;   // numpy.bool_
  PyObject* int64;     // numpy.int64, the width integer data is widened to
  PyObject* float64;
  PyObject* series;
  PyObject* frame;
  PyObject* range_index;
};

PyObject* type_of(const char* module, const char* name) {
  py::object m = py::module_::import(module);
  py::object type = m.attr(name);
  return type.release().ptr();
}

const DataTypes& data_types() {
  static const DataTypes types = [] {
    DataTypes t;
    t.ndarray = type_of("numpy", "ndarray");
    t.dtype = type_of("numpy", "dtype");
    t.integer = type_of("numpy", "integer");
    t.boolean = type_of("numpy", "bool_");
    t.int64 = type_of("numpy", "int64");
    t.float64 = type_of("numpy", "float64");
    t.series = type_of("pandas", "Series");
    t.frame = type_of("pandas", "DataFrame");
    t.range_index = type_of("pandas", "RangeIndex");
    return t;
  }();
  return types;
}

inline bool is_a(py::handle value, PyObject* type) {
  return PyObject_TypeCheck(value.ptr(), reinterpret_cast<PyTypeObject*>(type));
}

// What numpy data of a dtype needs: nothing, int64, or Python ints (uint64
// values past the largest int64).
// A float narrower than float64 is computed in float64, as the same values
// in a list are.
enum class Widen { none, to_int64, to_objects, to_float64 };

Widen widening(py::handle dtype, py::handle values) {
  std::string kind = py::cast<std::string>(dtype.attr(PEL_ID("kind")));
  if (kind == "b") return Widen::to_int64;
  if (kind != "i" && kind != "u" && kind != "f") return Widen::none;
  long size = py::cast<long>(dtype.attr(PEL_ID("itemsize")));
  if (kind == "f") return size < 8 ? Widen::to_float64 : Widen::none;
  if (kind == "i") return size < 8 ? Widen::to_int64 : Widen::none;
  if (size < 8) return Widen::to_int64;
  if (py_len(values) == 0) return Widen::to_int64;
  py::object largest = values.attr(PEL_ID("max"))();
  py::object limit = steal(PyLong_FromLongLong(INT64_MAX));
  return compare_bool(largest, limit, Py_LE) ? Widen::to_int64 : Widen::to_objects;
}

// values.astype(int64), values.astype(float64), or values.astype(object),
// which holds Python ints.
py::object widened(py::handle values, Widen how) {
  py::object as_type = values.attr(PEL_ID("astype"));
  if (how == Widen::to_int64) return as_type(py::handle(data_types().int64));
  if (how == Widen::to_float64) return as_type(py::handle(data_types().float64));
  return as_type(py::handle(reinterpret_cast<PyObject*>(&PyBaseObject_Type)));
}

py::object array_as_read(py::handle array) {
  py::object dtype = array.attr(PEL_ID("dtype"));
  Widen how = widening(dtype, array);
  if (how == Widen::none) return py::object();
  return widened(array, how);
}

// The default index of a Series: 0, 1, 2, ... as a RangeIndex.
bool has_default_index(py::handle series) {
  py::object index = series.attr(PEL_ID("index"));
  if (!is_a(index, data_types().range_index)) return false;
  py::object start = index.attr(PEL_ID("start"));
  if (!compare_bool(start, py_int(0), Py_EQ)) return false;
  py::object step = index.attr(PEL_ID("step"));
  return compare_bool(step, py_int(1), Py_EQ);
}

py::object series_as_read(py::handle series) {
  py::object out;
  if (!has_default_index(series)) out = series.attr(PEL_ID("reset_index"))(py::arg("drop") = true);
  py::handle current = out ? py::handle(out) : series;
  py::object dtype = current.attr(PEL_ID("dtype"));
  // pandas' own dtypes (nullable integers, categories) are left to pandas.
  if (!is_a(dtype, data_types().dtype)) return out;
  Widen how = widening(dtype, current);
  if (how == Widen::none) return out;
  return widened(current, how);
}

// A numpy integer or boolean scalar: np.int64 of its value, or a Python int
// for a uint64 past the largest int64; an empty object for a signed scalar
// of 64 bits.
py::object scalar_as_read(py::handle value) {
  const DataTypes& t = data_types();
  if (!is_a(value, t.boolean)) {
    py::object dtype = value.attr(PEL_ID("dtype"));
    std::string kind = py::cast<std::string>(dtype.attr(PEL_ID("kind")));
    long size = py::cast<long>(dtype.attr(PEL_ID("itemsize")));
    if (kind == "i" && size >= 8) return py::object();
  }
  py::object exact = int_of(value);
  long long v = PyLong_AsLongLong(exact.ptr());
  if (v == -1 && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
    PyErr_Clear();
    return exact;
  }
  py::object int64 = py::reinterpret_borrow<py::object>(t.int64);
  return int64(exact);
}

// A new list or tuple (the container's own exact type) when an element has
// to be read otherwise, else an empty object. With `inside`, the elements'
// own elements are not looked into.
py::object container_as_read(py::handle container, bool inside, bool as_lists) {
  const bool is_list = PyList_CheckExact(container.ptr());
  Py_ssize_t n = is_list ? PyList_GET_SIZE(container.ptr()) : PyTuple_GET_SIZE(container.ptr());
  // A list that starts with a Python number is taken for a list of numbers
  // and passed on without a look at every element.
  if (n > 0) {
    PyObject* first = is_list ? PyList_GET_ITEM(container.ptr(), 0)
                              : PyTuple_GET_ITEM(container.ptr(), 0);
    if (PyFloat_CheckExact(first) || PyLong_CheckExact(first) || PyBool_Check(first))
      return py::object();
  }
  py::object out;
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    // A list may change under the element's own attribute reads: its size
    // and items are read afresh.
    if (is_list && i >= PyList_GET_SIZE(container.ptr())) break;
    py::handle element = is_list ? PyList_GET_ITEM(container.ptr(), i)
                                 : PyTuple_GET_ITEM(container.ptr(), i);
    py::object keep = py::reinterpret_borrow<py::object>(element);
    py::object read = data_as_read(keep, inside, as_lists);
    if (!read) continue;
    if (!out) out = is_list ? steal(PyList_GetSlice(container.ptr(), 0, n))
                            : steal(PyTuple_GetSlice(container.ptr(), 0, n));
    if (is_list) {
      if (PyList_SetItem(out.ptr(), i, read.release().ptr()) < 0) rethrow();
    } else {
      // A tuple fresh from GetSlice is ours alone until it is returned.
      PyObject* old = PyTuple_GET_ITEM(out.ptr(), i);
      PyTuple_SET_ITEM(out.ptr(), i, read.release().ptr());
      Py_DECREF(old);
    }
  }
  return out;
}

// The parameters that hold a list of predictors: `x_list`, and `x` of the two
// functions that write the fitted equation.
bool holds_predictors(const char* function, PyObject* param) {
  if (PyUnicode_CompareWithASCIIString(param, "x_list") == 0) return true;
  return PyUnicode_CompareWithASCIIString(param, "x") == 0 &&
         (std::strcmp(function, "multiple_linear_Reg_model") == 0 ||
          std::strcmp(function, "multiple_linear_Reg_equation") == 0);
}

void refuse_frame_as_predictors(const char* function, PyObject* param) {
  raise_format(PyExc_TypeError,
               "%s() expects %U as a list of predictors, one sequence of values "
               "each, not a DataFrame; for the columns of a DataFrame df pass "
               "[df[c] for c in df]",
               function, param);
}

// A one-dimensional array or Series of numbers (numpy kinds b, i, u, f, or
// objects) as the list of its values (.tolist(): Python floats and ints),
// else an empty object.
py::object numbers_as_list(py::handle value) {
  const DataTypes& t = data_types();
  py::object dtype = value.attr(PEL_ID("dtype"));
  if (!is_a(dtype, t.dtype)) return py::object();
  std::string kind = py::cast<std::string>(dtype.attr(PEL_ID("kind")));
  if (kind.size() != 1 || std::strchr("biufO", kind[0]) == nullptr) return py::object();
  py::object ndim = value.attr(PEL_ID("ndim"));
  if (!compare_bool(ndim, py_int(1), Py_EQ)) return py::object();
  return value.attr(PEL_ID("tolist"))();
}

}  // namespace

py::object data_as_read(py::handle value, bool inside, bool as_lists) {
  PyObject* v = value.ptr();
  // The common case first: plain Python numbers and texts.
  if (PyFloat_CheckExact(v) || PyLong_CheckExact(v) || PyUnicode_CheckExact(v) || v == Py_None ||
      PyBool_Check(v))
    return py::object();
  if (PyList_CheckExact(v) || PyTuple_CheckExact(v))
    return inside ? py::object() : container_as_read(value, true, as_lists);
  const DataTypes& t = data_types();
  if (is_a(value, t.ndarray) || is_a(value, t.series)) {
    py::object read = is_a(value, t.ndarray) ? array_as_read(value) : series_as_read(value);
    if (!as_lists) return read;
    py::object listed = numbers_as_list(read ? py::handle(read) : value);
    return listed ? listed : read;
  }
  // A list of numpy scalars is the caller's to keep: `Median` sorts it in
  // place and `Mode_dup` counts its own elements.
  if (inside) return py::object();
  if (is_a(value, t.integer) || is_a(value, t.boolean)) return scalar_as_read(value);
  return py::object();
}

DataArguments::DataArguments(const char* name, PyObject* params, PyObject* const* slots,
                             std::size_t count, PyObject* star, bool as_lists)
    : slots_(slots), given_star_(star) {
  PyObject** own = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    py::handle value = slots[i];
    PyObject* param = PyTuple_GET_ITEM(params, static_cast<Py_ssize_t>(i));
    if (is_a(value, data_types().frame) && holds_predictors(name, param))
      refuse_frame_as_predictors(name, param);
    py::object read = data_as_read(value, false, as_lists);
    if (!read) continue;
    if (!own) {
      if (count > small_.size()) {
        large_.assign(slots, slots + count);
        own = large_.data();
      } else {
        std::copy(slots, slots + count, small_.begin());
        own = small_.data();
      }
      slots_ = own;
    }
    own[i] = read.ptr();
    made_.push_back(std::move(read));
  }
  // The extra positional arguments are arguments: a list among them is
  // looked into as a list argument is.
  if (star) star_ = container_as_read(star, false, as_lists);
}

}  // namespace pel
