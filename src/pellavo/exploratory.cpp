// A first look at a data frame: its missing values dropped or filled, the
// summary, histogram and box plot of one column, and a scatter plot of two.
#include "data_arguments.hpp"
#include "drawing.hpp"
#include "families.hpp"

#include <cmath>
#include <string>

namespace pel {

namespace {

// pandas 2.2 casts object columns back to a narrower type after fillna and
// warns that it will stop doing so. The frame it returns is wanted as it is:
// the option that opts into the coming behaviour leaves the object columns
// alone, and infer_objects then makes the very same cast that fillna made.
// Releases without the option never warned, and from pandas 3 on fillna no
// longer casts: there the call alone is the whole story.
bool fillna_casts_with_warning() {
  py::object pd = PEL_GLOBAL("pd");
  std::string version = py::cast<std::string>(pd.attr(PEL_ID("__version__")));
  if (version.rfind("2.", 0) != 0) return false;
  try {
    pd.attr(PEL_ID("get_option"))("future.no_silent_downcasting");
    return true;
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_KeyError)) throw;  // OptionError is a KeyError
    return false;
  }
}

py::object fillna(py::handle df, py::handle value) {
  py::object fill = df.attr(PEL_ID("fillna"));
  if (!fillna_casts_with_warning()) return fill(value);
  py::object context = PEL_GLOBAL_ATTR("pd", "option_context")("future.no_silent_downcasting", true);
  context.attr(PEL_ID("__enter__"))();
  py::object filled;
  try {
    filled = fill(value);
  } catch (...) {
    exit_on_error(context);
    throw;
  }
  context.attr(PEL_ID("__exit__"))(py::none(), py::none(), py::none());
  return filled.attr(PEL_ID("infer_objects"))();
}

bool equals(py::handle a, const char* text) { return truth(compare(a, py::str(text), Py_EQ)); }

// A column of pandas' own dtypes with a gap takes its mean where the gap is
// only if the dtype can hold it: nullable integers (Int64, ...) and booleans
// hold no fraction, and the frame's fill would raise pandas' TypeError
// ("Invalid value '2.5' for dtype Int64"), naming no column. The column is
// filled alone first: that TypeError is raised naming the column, with the
// conversion that makes room for the mean. numpy's dtypes take it as they
// are (a gap in numpy data is a float NaN, or None among objects).
void require_fill_holds(py::handle column, py::handle label, py::handle mean) {
  static PyObject* const numpy_dtype = held_attr("numpy", "dtype");
  py::object dtype = column.attr(PEL_ID("dtype"));
  if (PyObject_TypeCheck(dtype.ptr(), reinterpret_cast<PyTypeObject*>(numpy_dtype))) return;
  try {
    fillna(column, mean);
    return;
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_TypeError)) throw;
  }
  py::str shown_dtype(dtype);
  py::str name = PyUnicode_Check(label.ptr()) ? py::str("\"{!s}\"").format(label)
                                              : py::str(py::repr(label));
  raise_format(PyExc_TypeError,
               "missing_value(): column %R has a missing value, and its dtype %U cannot hold "
               "its mean %S in its place: convert the column to floats first, "
               "df.astype({%U: \"Float64\"}), or use \"drop\" or \"zero\"",
               label.ptr(), shown_dtype.ptr(), mean.ptr(), name.ptr());
}

// The mean of every column that has a gap, by label, for fillna: a column
// without a gap is left as it is, whatever it holds. A gap in a column that
// has no mean (text) is a TypeError naming the column, before anything is
// filled: the error such a frame has always met here, now with its cause.
py::dict gap_means(py::handle df) {
  py::dict means;
  // the labels as Python values: a column 1, not np.int64(1)
  py::object columns = df.attr(PEL_ID("columns")).attr(PEL_ID("tolist"))();
  py::object iloc = df.attr(PEL_ID("iloc"));
  const Py_ssize_t n = py_len(columns);
  for (Py_ssize_t c = 0; c < n; ++c) {
    py::object column = column_at(iloc, c);
    py::object gaps = column.attr(PEL_ID("isna"))();
    if (!truth(gaps.attr(PEL_ID("any"))())) continue;
    py::object label = item(columns, c);
    PyObject* mean = PyObject_CallMethodNoArgs(column.ptr(), PEL_ID("mean"));
    if (!mean) {
      if (!PyErr_ExceptionMatches(PyExc_TypeError)) rethrow();
      PyErr_Clear();
      py::object position = gaps.attr(PEL_ID("argmax"))();
      raise_format(PyExc_TypeError,
                   "missing_value(): column %R has a missing value at position %S (counting "
                   "from 0) and no mean, its values not being numbers; fill that column "
                   "yourself, or use \"drop\" or \"zero\"",
                   label.ptr(), position.ptr());
    }
    py::object value = steal(mean);
    require_fill_holds(column, label, value);
    means[label] = value;
  }
  return means;
}

// "drop": rows with any missing value removed; "mean": each gap filled with
// its column's mean, the columns without a gap left as they are; "zero":
// with 0. Any other method is a ValueError, so that no script goes on with
// its gaps in place.
py::object missing_value(const Args& a) {
  py::handle df = a[0], method = a[1];
  if (equals(method, "drop")) return df.attr(PEL_ID("dropna"))(py::arg("axis") = 0);
  if (equals(method, "mean")) {
    int is_frame = PyObject_IsInstance(df.ptr(), PEL_GLOBAL_ATTR("pd", "DataFrame").ptr());
    if (is_frame < 0) rethrow();
    if (!is_frame) return fillna(df, df.attr(PEL_ID("mean"))());  // a Series: its own mean
    return fillna(df, gap_means(df));
  }
  if (equals(method, "zero")) return fillna(df, py_int(0));
  raise_format(PyExc_ValueError,
               "missing_value() method must be \"drop\", \"mean\" or \"zero\", not %R",
               method.ptr());
}

// df[y] for target_EDA. y given as the values of a column (df["price"]
// itself, an array, a list) selects columns by those values, and pandas'
// KeyError lists them: a KeyError (the type pandas raises) saying that y is
// the name of the column, the Series' own name shown when df has a column of
// that name. Any other failure is pandas' own.
py::object column_named(py::handle df, py::handle y, py::handle given_y) {
  static PyObject* const series = held_attr("pandas", "Series");
  static PyObject* const index = held_attr("pandas", "Index");
  static PyObject* const ndarray = held_attr("numpy", "ndarray");
  PyObject* selected = PyObject_GetItem(df.ptr(), y.ptr());
  if (selected) return steal(selected);
  PyObject* g = given_y.ptr();
  const bool values = PyList_Check(g) ||
                      PyObject_TypeCheck(g, reinterpret_cast<PyTypeObject*>(series)) ||
                      PyObject_TypeCheck(g, reinterpret_cast<PyTypeObject*>(index)) ||
                      PyObject_TypeCheck(g, reinterpret_cast<PyTypeObject*>(ndarray));
  if (!values || !PyErr_ExceptionMatches(PyExc_KeyError)) rethrow();
  PyErr_Clear();
  py::object columns = df.attr(PEL_ID("columns"));
  // the label to suggest: the Series' name when it is a column of df, else
  // the first column's
  py::object label;
  if (PyObject_TypeCheck(g, reinterpret_cast<PyTypeObject*>(series))) {
    py::object name = given_y.attr(PEL_ID("name"));
    int found = name.is_none() ? 0 : PySequence_Contains(columns.ptr(), name.ptr());
    if (found < 0) {
      if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
      PyErr_Clear();
    } else if (found) {
      label = name;
    }
  }
  if (!label && py_len(columns) > 0) label = item(columns.attr(PEL_ID("tolist"))(), 0);
  const char* kind = PyList_Check(g) ? "a list"
                     : PyObject_TypeCheck(g, reinterpret_cast<PyTypeObject*>(series)) ? "a Series"
                     : PyObject_TypeCheck(g, reinterpret_cast<PyTypeObject*>(index)) ? "an Index"
                                                                                       : "an array";
  const Py_ssize_t n = PyObject_Size(g);
  if (n < 0) rethrow();
  // a text label in double quotes, as df["price"] is written
  py::str shown("target_EDA(df, \"price\")");
  if (label && PyUnicode_Check(label.ptr()))
    shown = py::str("target_EDA(df, \"{!s}\")").format(label);
  else if (label)
    shown = py::str("target_EDA(df, {!r})").format(label);
  raise_format(PyExc_KeyError,
               "target_EDA(): y is %s of %zd values, where the name of one column of df goes: "
               "pass its name instead, %U",
               kind, n, shown.ptr());
}

// The column df[y] that target_EDA describes and draws, checked before the
// summary is printed: the box plot draws only columns of numbers (pandas
// leaves every other column out of it), the histogram's range must be
// finite, and a nullable boolean column with a missing value does not go
// through numpy's histogram. A label that selects several columns (a list
// of labels) is no column. What is not a Series (a label missing from df)
// is left to the reading of the column, which fails as it always did.
void require_target(py::handle df, py::handle y, py::handle given_y) {
  static PyObject* const frame = held_attr("pandas", "DataFrame");
  static PyObject* const series = held_attr("pandas", "Series");
  py::object column = column_named(df, y, given_y);
  if (PyObject_TypeCheck(column.ptr(), reinterpret_cast<PyTypeObject*>(frame))) {
    raise_format(PyExc_TypeError,
                 "target_EDA(): y = %R selects a DataFrame of columns of df, where the name of "
                 "one column goes, such as \"price\"",
                 y.ptr());
  }
  if (!PyObject_TypeCheck(column.ptr(), reinterpret_cast<PyTypeObject*>(series))) return;
  const std::string where = py::cast<std::string>(py::str("df[{!r}]").format(y));
  py::object dtype = column.attr(PEL_ID("dtype"));
  py::object api_types = steal(PyImport_ImportModule("pandas.api.types"));
  if (!truth(api_types.attr(PEL_ID("is_numeric_dtype"))(dtype))) {
    // the value at fault where one can be named (a missing value is not one:
    // the column's type is), else the column's type
    require_drawable("target_EDA", column, where, Reader::seaborn, Axis::numbers);
    py::str shown(dtype);
    raise_format(PyExc_TypeError,
                 "target_EDA(): %s holds values of dtype %U, and its histogram and box plot "
                 "draw numbers: convert the column to numbers first, for example with "
                 "pd.to_numeric(%s)",
                 where.c_str(), shown.ptr(), where.c_str());
  }
  if (py::cast<std::string>(dtype.attr(PEL_ID("kind"))) == "c") return;  // describe refuses
  py::object missing = column.attr(PEL_ID("isna"))();
  if (py::cast<std::string>(py::str(dtype)) == "boolean" &&
      truth(missing.attr(PEL_ID("any"))())) {
    py::object at = missing.attr(PEL_ID("argmax"))();
    raise_format(PyExc_ValueError,
                 "target_EDA(): %s has a missing value (<NA>) at position %S (counting from 0), "
                 "which the histogram of a boolean column cannot take: drop or fill the missing "
                 "values first, for example with missing_value",
                 where.c_str(), at.ptr());
  }
  py::object nan = py_float(NAN);
  py::object values = column.attr(PEL_ID("to_numpy"))(py::arg("dtype") = "float64",
                                                      py::arg("na_value") = nan);
  py::object np = steal(PyImport_ImportModule("numpy"));
  py::object infinite = np.attr(PEL_ID("isinf"))(values);
  if (!truth(infinite.attr(PEL_ID("any"))())) return;
  py::object at = infinite.attr(PEL_ID("argmax"))();
  py::object value = subscript(values, at);
  raise_format(PyExc_ValueError,
               "target_EDA(): %s has an infinite value (%S) at position %S (counting from 0): "
               "a histogram's range must be finite; drop or replace the infinite values first",
               where.c_str(), value.ptr(), at.ptr());
}

// The summary of column y printed, then its histogram and box plot side by
// side in one figure.
py::object target_EDA(const Args& a) {
  py::handle df = a[0], y = a[1];
  // y names one column: a frame in its place would select cells, describe
  // them, and fail only at the box plot.
  static PyObject* const frame = held_attr("pandas", "DataFrame");
  if (PyObject_TypeCheck(y.ptr(), reinterpret_cast<PyTypeObject*>(frame)))
    raise(PyExc_TypeError,
          "target_EDA(): y is a DataFrame, where the name of one column of df goes, such as "
          "\"price\"");
  require_target(df, y, a.given(1));
  py::object y_desc = subscript(df, y).attr(PEL_ID("describe"))();
  pel::print(y_desc);
  py::object figure = PEL_GLOBAL_ATTR("plt", "subplots")(
      1, 2, py::arg("figsize") = py::make_tuple(12, 6));
  py::object axes = item(figure, 1);
  py::object left = item(axes, 0), right = item(axes, 1);
  subscript(df, y).attr(PEL_ID("hist"))(py::arg("bins") = 50, py::arg("ax") = left);
  left.attr(PEL_ID("set_title"))("Histogram of Target");
  py::list column;
  column.append(y);
  df.attr(PEL_ID("boxplot"))(py::arg("column") = column, py::arg("ax") = right);
  right.attr(PEL_ID("set_title"))("Boxplot of Target");
  PEL_GLOBAL_ATTR("plt", "tight_layout")();
  PEL_GLOBAL_ATTR("plt", "show")();
  return py::none();
}

// x_val or y_val that seaborn would take for one value to draw at every point
// and that no axis can place: not a column of df, not a sequence of values,
// and none of the numbers, texts, dates or durations an axis reads (a
// Fraction, an object of its own). seaborn would open the figure before it
// fails; it is refused before.
void require_placeable(py::handle df, py::handle v, const char* name) {
  PyObject* o = v.ptr();
  if (PyLong_Check(o)) {
    // an axis places a number as a float
    double d = PyLong_AsDouble(o);
    if (d == -1.0 && PyErr_Occurred()) {
      if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
      PyErr_Clear();
      raise_format(PyExc_ValueError,
                   "scatter_relation(): %s = %R is beyond a float's range, and an axis places "
                   "its values as floats",
                   name, o);
    }
    return;
  }
  if (o == Py_None || PyUnicode_Check(o) || PyBytes_Check(o) || PyFloat_Check(o) ||
      PyComplex_Check(o))
    return;
  static PyObject* const kinds[] = {
      held_attr("numpy", "generic"), held_attr("decimal", "Decimal"),
      held_attr("datetime", "date"), held_attr("datetime", "timedelta")};
  for (PyObject* kind : kinds)
    if (PyObject_TypeCheck(o, reinterpret_cast<PyTypeObject*>(kind))) return;
  if (PyObject_Size(o) >= 0) return;
  if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
  PyErr_Clear();
  PyObject* columns = PyObject_GetAttrString(df.ptr(), "columns");
  if (columns) {
    py::object held = steal(columns);
    int r = PySequence_Contains(columns, o);
    if (r == 1) return;
    if (r < 0) {
      if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
      PyErr_Clear();
    }
  } else {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
    PyErr_Clear();
  }
  raise_format(PyExc_ValueError,
               "scatter_relation(): %s = %R is neither a column of df nor a sequence of values "
               "to plot: name a column of df",
               name, o);
}

// What seaborn places on an axis for x_val or y_val, as it was checked: the
// column of df, the values given, or one number placed at every point; no
// values where seaborn is left to refuse them or they are texts.
struct DrawnVariable {
  py::object values;
  std::string where;
  bool one_value = false;
};

// The values seaborn draws for x_val or y_val, checked as seaborn reads them
// (drawing.hpp): the column of df it names, or the values given, as pandas
// makes a Series of them. A text that names no column is seaborn's to refuse,
// before any figure; values of another length than df are too, except a
// Series, which seaborn aligns with df by its index; and one value is drawn
// at every point (require_placeable).
DrawnVariable require_drawable_variable(py::handle df, py::handle v, const char* name) {
  static PyObject* const frame = held_attr("pandas", "DataFrame");
  static PyObject* const series = held_attr("pandas", "Series");
  PyObject* o = v.ptr();
  if (o == Py_None) return {};
  const bool is_frame = PyObject_TypeCheck(df.ptr(), reinterpret_cast<PyTypeObject*>(frame));
  if (is_frame) {
    py::object columns = df.attr(PEL_ID("columns"));
    int r = PySequence_Contains(columns.ptr(), o);
    if (r < 0) {
      if (!PyErr_ExceptionMatches(PyExc_TypeError)) rethrow();  // unhashable: no label
      PyErr_Clear();
    }
    if (r == 1) {
      py::object column = subscript(df, v);
      if (!PyObject_TypeCheck(column.ptr(), reinterpret_cast<PyTypeObject*>(series))) return {};
      std::string where = py::cast<std::string>(py::str("df[{!r}] ({})").format(v, name));
      require_drawable("scatter_relation", column, where, Reader::seaborn, Axis::as_given);
      return {column, where};
    }
  }
  if (PyUnicode_Check(o) || PyBytes_Check(o) || PyDict_Check(o) || PyAnySet_Check(o)) return {};
  Py_ssize_t n = PyObject_Size(o);
  if (n < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
    PyErr_Clear();
    return {py::reinterpret_borrow<py::object>(v), name, true};  // one value
  }
  const bool aligned = PyObject_TypeCheck(o, reinterpret_cast<PyTypeObject*>(series));
  if (is_frame && n != py_len(df) && !aligned) return {};
  // an array of two or more dimensions is seaborn's to refuse, as it does
  PyObject* ndim = PyObject_GetAttr(o, PEL_ID("ndim"));
  if (ndim) {
    const long dims = PyLong_AsLong(ndim);
    Py_DECREF(ndim);
    if (dims == -1 && PyErr_Occurred()) {
      if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
      PyErr_Clear();
    }
    if (dims != 1) return {};
  } else {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) rethrow();
    PyErr_Clear();
  }
  py::object values = py::reinterpret_borrow<py::object>(v);
  if (!PyObject_HasAttr(o, PEL_ID("to_numpy"))) {
    // a list or another sequence, as pandas infers its kind
    PyObject* made = PyObject_CallOneArg(series, held_list(v).ptr());
    if (!made) {
      if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
      PyErr_Clear();
    } else {
      values = steal(made);
    }
  }
  require_drawable("scatter_relation", values, name, Reader::seaborn, Axis::as_given);
  return {values, name};
}

// Semi-transparent green points of y_val against x_val, on the current figure.
// seaborn reads the data and any vector given for x_val or y_val through
// pandas, which copies a list's items before it converts them, so they go
// over as given: a tuple would be looked up as a column name first.
py::object scatter_relation(const Args& a) {
  require_placeable(a[0], a[1], "x_val");
  require_placeable(a[0], a[2], "y_val");
  DrawnVariable x = require_drawable_variable(a[0], a[1], "x_val");
  DrawnVariable y = require_drawable_variable(a[0], a[2], "y_val");
  // the numbers of each axis, which seaborn places on the current figure
  if (x.values)
    require_axis_room("scatter_relation", x.values, x.where, x.one_value, Direction::horizontal,
                      py::none());
  if (y.values)
    require_axis_room("scatter_relation", y.values, y.where, y.one_value, Direction::vertical,
                      py::none());
  PEL_GLOBAL_ATTR("sns", "scatterplot")(
      // as it is: read through pandas (above)
      py::arg("data") = a[0], py::arg("x") = a[1], py::arg("y") = a[2],
      py::arg("markers") = "o", py::arg("color") = "green", py::arg("alpha") = 0.5);
  PEL_GLOBAL_ATTR("plt", "title")("Scatter Plot");
  PEL_GLOBAL_ATTR("plt", "show")();
  return py::none();
}

}  // namespace

Rows exploratory_rows() {
  return {
      def("missing_value", "df, method", missing_value),
      def("target_EDA", "df, y", target_EDA),
      def("scatter_relation", "df, x_val, y_val", scatter_relation),
  };
}

}  // namespace pel
