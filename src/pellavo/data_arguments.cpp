// The arguments of a call as the bodies read them (see data_arguments.hpp).
#include "data_arguments.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace pel {

PyObject* held_attr(const char* module, const char* name) {
  py::object m = py::module_::import(module);
  py::object type = m.attr(name);
  return type.release().ptr();
}

namespace {

// The numpy and pandas types the arguments are told apart by, taken once from
// the packages the module imported when it loaded (never from its globals,
// which a user may rebind). They live as long as the process.
struct DataTypes {
  PyObject* ndarray;
  PyObject* dtype;     // numpy.dtype: pandas' own dtypes are not one
  PyObject* integer;   // numpy.integer, every numpy integer scalar type
  PyObject* floating;  // numpy.floating, every numpy float scalar type
  PyObject* boolean;   // numpy.bool_
  PyObject* int64;     // numpy.int64, the width integer data is widened to
  PyObject* float64;
  PyObject* series;
  PyObject* frame;
  PyObject* range_index;
  PyObject* masked;     // numpy.ma.MaskedArray
  PyObject* asarray;    // numpy.asarray: a subclass's values as a plain ndarray
  PyObject* is_masked;  // numpy.ma.is_masked: whether any value is masked
};


const DataTypes& data_types() {
  static const DataTypes types = [] {
    DataTypes t;
    t.ndarray = held_attr("numpy", "ndarray");
    t.dtype = held_attr("numpy", "dtype");
    t.integer = held_attr("numpy", "integer");
    t.floating = held_attr("numpy", "floating");
    t.boolean = held_attr("numpy", "bool_");
    t.int64 = held_attr("numpy", "int64");
    t.float64 = held_attr("numpy", "float64");
    t.series = held_attr("pandas", "Series");
    t.frame = held_attr("pandas", "DataFrame");
    t.range_index = held_attr("pandas", "RangeIndex");
    t.masked = held_attr("numpy.ma", "MaskedArray");
    t.asarray = held_attr("numpy", "asarray");
    t.is_masked = held_attr("numpy.ma", "is_masked");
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

// An array of a subclass of ndarray (np.memmap, a masked array, a user's
// subclass) as the plain ndarray of its values, which the readers of
// samples.hpp take; a masked array with a masked value as the list of its
// values, None where masked, as .tolist() gives it. An empty object for a
// plain ndarray.
py::object plain_array(py::handle array) {
  const DataTypes& t = data_types();
  if (Py_TYPE(array.ptr()) == reinterpret_cast<PyTypeObject*>(t.ndarray)) return py::object();
  if (is_a(array, t.masked)) {
    py::object is_masked = py::reinterpret_borrow<py::object>(t.is_masked);
    if (truth(is_masked(array))) return array.attr(PEL_ID("tolist"))();
  }
  py::object asarray = py::reinterpret_borrow<py::object>(t.asarray);
  return asarray(array);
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

// The numpy dtype of pandas' nullable numbers (Int8, ..., UInt64, Float32,
// Float64, boolean), or an empty object for any other dtype.
py::object nullable_numpy_dtype(py::handle dtype) {
  if (is_a(dtype, data_types().dtype)) return py::object();
  PyObject* numpy_dtype = PyObject_GetAttr(dtype.ptr(), PEL_ID("numpy_dtype"));
  if (!numpy_dtype) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) rethrow();
    PyErr_Clear();
    return py::object();
  }
  py::object out = steal(numpy_dtype);
  if (!is_a(out, data_types().dtype)) return py::object();
  std::string kind = py::cast<std::string>(out.attr(PEL_ID("kind")));
  if (kind != "b" && kind != "i" && kind != "u" && kind != "f") return py::object();
  return out;
}

// The values of a Series or a frame's column as numpy data read by value: a
// nullable dtype without missing values as its numpy dtype, then widened as
// an array is. An empty object when nothing changes.
py::object column_as_read(py::handle column) {
  py::object out;
  py::object dtype = column.attr(PEL_ID("dtype"));
  if (!is_a(dtype, data_types().dtype)) {
    // pandas' own dtypes (categories, texts, nullable numbers holding a
    // missing value) are left to pandas.
    py::object numpy_dtype = nullable_numpy_dtype(dtype);
    if (!numpy_dtype || truth(column.attr(PEL_ID("hasnans")))) return out;
    out = column.attr(PEL_ID("astype"))(numpy_dtype);
    dtype = numpy_dtype;
  }
  py::handle current = out ? py::handle(out) : column;
  Widen how = widening(dtype, current);
  if (how == Widen::none) return out;
  return widened(current, how);
}

py::object series_as_read(py::handle series) {
  py::object out;
  if (!has_default_index(series)) out = series.attr(PEL_ID("reset_index"))(py::arg("drop") = true);
  py::handle current = out ? py::handle(out) : series;
  py::object read = column_as_read(current);
  return read ? read : out;
}

// A DataFrame read column by column as a Series is, by position: a new frame
// when a column changes, its labels kept.
py::object frame_as_read(py::handle frame) {
  py::object out;
  py::object iloc = frame.attr(PEL_ID("iloc"));
  py::object columns = frame.attr(PEL_ID("columns"));
  Py_ssize_t n = py_len(columns);
  for (Py_ssize_t c = 0; c < n; ++c) {
    py::object column = column_at(iloc, c);
    py::object read = column_as_read(column);
    if (!read) continue;
    if (!out) out = frame.attr(PEL_ID("copy"))();
    out.attr(PEL_ID("isetitem"))(py_int(c), read);
  }
  return out;
}

// A numpy integer or boolean scalar: np.int64 of its value, or a Python int
// for a uint64 past the largest int64; an empty object for a signed scalar
// of 64 bits. A float16 or float32 scalar: np.float64 of its value.
py::object scalar_as_read(py::handle value) {
  const DataTypes& t = data_types();
  if (is_a(value, t.floating)) {
    if (is_a(value, t.float64)) return py::object();
    long size = py::cast<long>(value.attr(PEL_ID("dtype")).attr(PEL_ID("itemsize")));
    if (size >= 8) return py::object();  // a long double keeps its width
    py::object float64 = py::reinterpret_borrow<py::object>(t.float64);
    return float64(value);
  }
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

// A numpy scalar in a list, read as its array would be (see above) and then
// as the Python number of the same value, as the list of the array's values
// holds it: a list of numpy scalars gives the numbers and types of that list.
// A long double keeps its width.
py::object numpy_scalar_as_read(py::handle value, const Reading& how) {
  const DataTypes& t = data_types();
  if (!how.scalars || !(is_a(value, t.integer) || is_a(value, t.boolean) ||
                        is_a(value, t.floating)))
    return py::object();
  py::object read = scalar_as_read(value);
  // a uint64 past the largest int64 is read as the Python int already
  if (read && PyLong_CheckExact(read.ptr())) return read;
  py::handle wide = read ? py::handle(read) : value;
  if (is_a(wide, t.floating) && !is_a(wide, t.float64)) return read;
  return wide.attr(PEL_ID("item"))();
}

// A new list or tuple (the container's own exact type) when an element has
// to be read otherwise, else an empty object. With `inside`, the elements'
// own elements are not looked into; with `scalars_only`, only the numpy
// scalars among the elements are read. The caller's container is never
// written into, a tuple no more than a list.
py::object container_as_read(py::handle container, bool inside, const Reading& how,
                             bool scalars_only = false) {
  const bool is_list = PyList_CheckExact(container.ptr());
  // A list that starts with a Python number is taken for a list of numbers
  // and passed on without a look at every element.
  if (is_list ? PyList_GET_SIZE(container.ptr()) > 0 : PyTuple_GET_SIZE(container.ptr()) > 0) {
    PyObject* first = is_list ? PyList_GET_ITEM(container.ptr(), 0)
                              : PyTuple_GET_ITEM(container.ptr(), 0);
    if (PyFloat_CheckExact(first) || PyLong_CheckExact(first) || PyBool_Check(first))
      return py::object();
  }
  // The elements are read from a snapshot of our own: an element's attribute
  // reads run Python code, which may change the caller's list.
  py::tuple items = items_of(container);
  const Py_ssize_t n = PyTuple_GET_SIZE(items.ptr());
  py::object out;  // a new list of the elements, once one is read otherwise
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    py::handle element = PyTuple_GET_ITEM(items.ptr(), i);
    py::object read =
        scalars_only ? numpy_scalar_as_read(element, how) : data_as_read(element, inside, how);
    if (!read) continue;
    if (!out) out = steal(PySequence_List(items.ptr()));
    if (PyList_SetItem(out.ptr(), i, read.release().ptr()) < 0) rethrow();
  }
  if (out && !is_list) out = steal(PyList_AsTuple(out.ptr()));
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

// How the functions that count, code or hand back the caller's values read
// them; every other function reads as Reading's defaults say.
struct Kept {
  const char* function;
  Reading reading;
};

constexpr Kept kKept[] = {
    // Counted as given: no arithmetic can wrap, and the modes are the
    // caller's own elements.
    {"Mode", {false, true, false}},
    {"Mode_dup", {false, true, false}},
    // Handed back or coded: the frame keeps its own column types.
    {"missing_value", {true, false, false}},
    {"my_get_dummies", {true, false, false}},
    // Tables of counts: a row given as a Series is read by position, and
    // without its name when the names cannot tell the rows apart.
    {"chi_ind_Ts", {true, true, true}},
    {"bi_equal_Ht", {true, true, true}},
};

// Whether the rows of a table, given as Series, cannot be told apart by
// their names: some row is no Series or has no name, or two share one. Rows
// with names of their own keep them as the labels of the printed table.
bool names_collide(py::handle table) {
  if (!PyList_Check(table.ptr()) && !PyTuple_Check(table.ptr())) return false;
  py::object rows = steal(PySequence_List(table.ptr()));
  py::object names = steal(PySet_New(nullptr));
  bool any_series = false;
  const Py_ssize_t n = PyList_GET_SIZE(rows.ptr());
  for (Py_ssize_t i = 0; i < n; ++i) {
    py::object row = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(rows.ptr(), i));
    if (!is_a(row, data_types().series)) continue;
    any_series = true;
    py::object name = row.attr(PEL_ID("name"));
    if (name.is_none()) return true;
    if (PySet_Add(names.ptr(), name.ptr()) < 0) rethrow();
  }
  return any_series && PySet_GET_SIZE(names.ptr()) < n;
}

// Parameters read through the object's own interface, which the list of its
// values would not have: the probability table of dis_cpdf is any object
// whose items() gives (value, probability) pairs, a Series among them
// (value_counts(normalize=True)), whose index holds the values.
bool read_as_given(const char* function, PyObject* param) {
  return std::strcmp(function, "dis_cpdf") == 0 &&
         PyUnicode_CompareWithASCIIString(param, "pmf") == 0;
}

Reading reading_of(const char* function) {
  for (const Kept& k : kKept)
    if (std::strcmp(function, k.function) == 0) return k.reading;
  return Reading{};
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

py::object data_as_read(py::handle value, bool inside, const Reading& how) {
  PyObject* v = value.ptr();
  // The common case first: plain Python numbers and texts.
  if (PyFloat_CheckExact(v) || PyLong_CheckExact(v) || PyUnicode_CheckExact(v) || v == Py_None ||
      PyBool_Check(v))
    return py::object();
  // A list inside a list argument (a group of `A`, a column of a table, a
  // predictor) has its numpy scalars read, and nothing deeper.
  if (PyList_CheckExact(v) || PyTuple_CheckExact(v))
    return container_as_read(value, true, how, inside);
  const DataTypes& t = data_types();
  if (is_a(value, t.ndarray) || is_a(value, t.series)) {
    const bool series = is_a(value, t.series);
    py::object plain = series ? py::object() : plain_array(value);
    if (plain && !is_a(plain, t.ndarray)) return plain;  // a list, masked values as None
    if (plain) {
      py::object read = data_as_read(plain, inside, how);
      return read ? read : plain;
    }
    py::object read = series ? series_as_read(value) : array_as_read(value);
    if (how.as_lists) {
      py::object listed = numbers_as_list(read ? py::handle(read) : value);
      if (listed) return listed;
    }
    if (!series || !inside || !how.unnamed_series) return read;
    py::handle current = read ? py::handle(read) : value;
    if (current.attr(PEL_ID("name")).is_none()) return read;
    return current.attr(PEL_ID("rename"))(py::none());
  }
  if (is_a(value, t.frame)) return how.frames ? frame_as_read(value) : py::object();
  // A list of numpy scalars is read as the array of them would be.
  if (inside) return numpy_scalar_as_read(value, how);
  if (is_a(value, t.integer) || is_a(value, t.boolean)) return scalar_as_read(value);
  // A float16 or float32 parameter is the Python float of its value, as
  // its array's values are read.
  if (is_a(value, t.floating) && !is_a(value, t.float64)) {
    py::object read = scalar_as_read(value);
    if (read) return steal(PyNumber_Float(read.ptr()));
  }
  return py::object();
}

DataArguments::DataArguments(const char* name, PyObject* params, PyObject* const* slots,
                             std::size_t count, PyObject* star, bool as_lists)
    : slots_(slots), given_star_(star) {
  Reading how = reading_of(name);
  // The rows of a table of counts stay Series: their names may label the
  // printed table.
  how.as_lists = as_lists && !how.unnamed_series;
  PyObject** own = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    py::handle value = slots[i];
    PyObject* param = PyTuple_GET_ITEM(params, static_cast<Py_ssize_t>(i));
    if (is_a(value, data_types().frame) && holds_predictors(name, param))
      refuse_frame_as_predictors(name, param);
    if (read_as_given(name, param)) continue;
    Reading reading = how;
    if (how.unnamed_series) reading.unnamed_series = names_collide(value);
    py::object read = data_as_read(value, false, reading);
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
  if (star) star_ = container_as_read(star, false, how);
}

}  // namespace pel
