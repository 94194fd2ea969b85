// The function object type of the module: attributes, garbage-collector
// support, vectorcall, binding to an instance as a method, and binding of
// positional and keyword arguments to the parameters declared in a row's
// signature.
#include "function.hpp"

#include "data_arguments.hpp"
#include "levels.hpp"
#include "arguments_at_entry.hpp"
#include "data_checks.hpp"
#include "preconditions.hpp"

#include <frameobject.h>

#include <array>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <new>
#include <stdexcept>

namespace pel {

namespace {

struct Function {
  PyObject_HEAD
  vectorcallfunc vectorcall;
  const Row* row;
  PyObject* params;     // tuple of interned parameter names
  PyObject* star_name;  // name of the star parameter, or NULL
  PyObject* defaults;   // tuple of default objects, or NULL
  PyObject* name;
  PyObject* qualname;
  PyObject* module;
  PyObject* globals;
  PyObject* doc;
  PyObject* trace_name;  // "Quenlor.Pellavo.<name>", for traceback entries
};

PyTypeObject FunctionType = {PyVarObject_HEAD_INIT(nullptr, 0)};

// --- signature text ---------------------------------------------------------

struct ParsedParam {
  std::string name;
  std::string default_text;  // empty: no default
  bool star = false;
};

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Split "a, b=[], c='x, y'" at the commas that are outside brackets and quotes.
std::vector<ParsedParam> parse_signature(const char* text) {
  std::vector<std::string> pieces;
  std::string cur;
  int depth = 0;
  char quote = 0;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '[' || c == '(') {
      ++depth;
    } else if (c == ']' || c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      pieces.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (!trim(cur).empty()) pieces.push_back(cur);

  std::vector<ParsedParam> out;
  for (const std::string& raw : pieces) {
    std::string piece = trim(raw);
    ParsedParam param;
    if (!piece.empty() && piece[0] == '*') {
      param.star = true;
      param.name = trim(piece.substr(1));
    } else {
      std::size_t eq = piece.find('=');
      if (eq == std::string::npos) {
        param.name = piece;
      } else {
        param.name = trim(piece.substr(0, eq));
        param.default_text = trim(piece.substr(eq + 1));
      }
    }
    if (param.name.empty()) throw std::logic_error("empty parameter name");
    out.push_back(param);
  }
  return out;
}

// A fresh object for a default written in the signature.
py::object make_default(const std::string& text) {
  if (text == "[]") return py::list();
  if (text == "None") return py::none();
  if (text == "True") return py::bool_(true);
  if (text == "False") return py::bool_(false);
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
      text.back() == text.front())
    return py::str(text.substr(1, text.size() - 2));
  std::size_t used = 0;
  long long v = std::stoll(text, &used);
  if (used != text.size()) throw std::logic_error("unsupported default: " + text);
  return steal(PyLong_FromLongLong(v));
}

// --- argument errors ---------------------------------------------------------

void count_error(const char* name, const char* qualifier, Py_ssize_t number,
                 Py_ssize_t given) {
  PyErr_Format(PyExc_TypeError,
               "%.200s() takes %.8s %zd positional argument%.1s (%zd given)",
               name, qualifier, number, number == 1 ? "" : "s", given);
}

void keywords_must_be_strings(const char* name) {
  PyErr_Format(PyExc_TypeError, "%.200s() keywords must be strings", name);
}

void unexpected_keyword(const char* name, PyObject* key) {
  PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'",
               name, key);
}

void multiple_values(const char* name, PyObject* key) {
  PyErr_Format(PyExc_TypeError,
               "%s() got multiple values for keyword argument '%U'", name, key);
}

inline bool same_name(PyObject* key, PyObject* param) {
  return key == param || PyUnicode_Compare(key, param) == 0;
}

// Index of the named parameter called `key`, or -1.
Py_ssize_t param_index(Function* f, PyObject* key) {
  Py_ssize_t np = PyTuple_GET_SIZE(f->params);
  for (Py_ssize_t j = 0; j < np; ++j)
    if (same_name(key, PyTuple_GET_ITEM(f->params, j))) return j;
  return -1;
}

// Run the body with C++ exceptions turned into Python ones.
PyObject* run_body(Function* f, PyObject* const* slots, std::size_t count,
                   PyObject* star) {
  try {
    // Before the body: a level that is not a significance level, data
    // holding a missing or infinite value or a value that is not a number,
    // and a parameter no answer can come from (a p0 outside (0, 1), a
    // deviation not above 0, a count that is not whole) are refused as the
    // caller gave them (a Series with its own labels), and so is whatever
    // else can be known before the first line (preconditions.hpp); the body
    // then reads numpy and pandas data by value and position.
    // The arguments are read once, first (0-d arrays as their scalars, the
    // samples copied): what is checked is what the body computes with.
    ArgumentsAtEntry entry(*f->row, slots, count, star);
    Args given(entry.slots(), count, entry.star());
    require_level(*f->row, given);
    require_argument_kinds(*f->row, given);
    refuse_unusable_data(*f->row, given);
    require_parameters(*f->row, given);
    require_preconditions(*f->row, given);
    DataArguments data(f->row->name, f->params, entry.slots(), count, entry.star(),
                       !f->row->reads_arrays);
    py::object r;
    try {
      r = f->row->body(Args(data.slots(), count, data.star(), slots));
    } catch (py::error_already_set& e) {
      // A division by zero that a sample with no spread explains says so,
      // and the arithmetic's refusal of a Decimal names where it is: in the
      // data, or the one number that holds it.
      if (e.matches(PyExc_ZeroDivisionError)) {
        e.restore();
        explain_zero_division(*f->row, given);
      } else if (e.matches(PyExc_TypeError)) {
        e.restore();
        explain_decimal_arithmetic(*f->row, given);
        explain_decimal_parameter(*f->row, given);
      } else {
        throw;
      }
      rethrow();
    }
    // A Ctrl-C that came after the body last looked for signals stops the
    // call itself, not the caller's next line.
    check_signals();
    if (!r) return Py_NewRef(Py_None);
    return r.release().ptr();
  } catch (...) {
    translate_current_exception();
  }
  if (!PyErr_Occurred())
    PyErr_SetString(PyExc_SystemError, "error return without exception set");
  return nullptr;
}

// --- the call ------------------------------------------------------------------

PyObject* function_vectorcall(PyObject* self, PyObject* const* args,
                              size_t nargsf, PyObject* kwnames) {
  Function* f = reinterpret_cast<Function*>(self);
  const char* name = f->row->name;
  const Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
  const Py_ssize_t np = PyTuple_GET_SIZE(f->params);
  const Py_ssize_t nd = f->defaults ? PyTuple_GET_SIZE(f->defaults) : 0;
  const bool has_star = f->star_name != nullptr;
  const bool exact = nd == 0 && !has_star;
  const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;

  // 1. The count of positional arguments.
  if (nargs > np && !has_star) {
    count_error(name, exact ? "exactly" : "at most", np, nargs);
    return nullptr;
  }

  // 2. Each named parameter from the left.
  std::array<PyObject*, 8> small{};
  std::vector<PyObject*> large;
  PyObject** slots = small.data();
  if (np > static_cast<Py_ssize_t>(small.size())) {
    large.resize(static_cast<std::size_t>(np));
    slots = large.data();
  }
  for (Py_ssize_t i = 0; i < np; ++i) {
    if (i < nargs) {
      slots[i] = args[i];
      continue;
    }
    PyObject* param = PyTuple_GET_ITEM(f->params, i);
    PyObject* value = nullptr;
    for (Py_ssize_t k = 0; k < nkw; ++k) {
      PyObject* key = PyTuple_GET_ITEM(kwnames, k);
      if (PyUnicode_Check(key) && same_name(key, param)) {
        value = args[nargs + k];
        break;
      }
    }
    if (!value) {
      if (i >= np - nd) {
        value = PyTuple_GET_ITEM(f->defaults, i - (np - nd));
      } else {
        count_error(name, exact ? "exactly" : "at least", np - nd, i);
        return nullptr;
      }
    }
    slots[i] = value;
  }

  // 3. The remaining keywords, in the caller's order.
  if (nkw > 0) {
    if (np == 0) {
      for (Py_ssize_t k = 0; k < nkw; ++k) {
        if (!PyUnicode_Check(PyTuple_GET_ITEM(kwnames, k))) {
          keywords_must_be_strings(name);
          return nullptr;
        }
      }
      unexpected_keyword(name, PyTuple_GET_ITEM(kwnames, nkw - 1));
      return nullptr;
    }
    for (Py_ssize_t k = 0; k < nkw; ++k) {
      PyObject* key = PyTuple_GET_ITEM(kwnames, k);
      if (!PyUnicode_Check(key)) {
        keywords_must_be_strings(name);
        return nullptr;
      }
      Py_ssize_t j = param_index(f, key);
      if (j < 0) {
        unexpected_keyword(name, key);
        return nullptr;
      }
      if (j < nargs) {
        multiple_values(name, key);
        return nullptr;
      }
    }
  }

  PyObject* star = nullptr;
  if (has_star) {
    Py_ssize_t extra = nargs > np ? nargs - np : 0;
    star = PyTuple_New(extra);
    if (!star) return nullptr;
    for (Py_ssize_t i = 0; i < extra; ++i)
      PyTuple_SET_ITEM(star, i, Py_NewRef(args[np + i]));
  }

  // Calls of this module's functions nested in one thread are held to the
  // interpreter's recursion limit, as calls of Python functions are: the
  // interpreter's own count of C calls allows more levels than the C stack
  // of a thread holds at the depth of one of our calls (a function rebound
  // to one that calls it back would otherwise overflow the stack).
  thread_local int nested = 0;
  PyObject* result = nullptr;
  if (nested >= Py_GetRecursionLimit()) {
    PyErr_SetString(PyExc_RecursionError,
                    "maximum recursion depth exceeded while calling a Python object");
  } else if (Py_EnterRecursiveCall(" while calling a Python object") == 0) {
    ++nested;
    result = run_body(f, slots, static_cast<std::size_t>(np), star);
    --nested;
    Py_LeaveRecursiveCall();
  }
  Py_XDECREF(star);
  if (!result) add_traceback(PyUnicode_AsUTF8(f->trace_name), f->globals);
  return result;
}

// --- attributes --------------------------------------------------------------

PyObject* get_none(PyObject*, void*) { return Py_NewRef(Py_None); }

// An inspect.Signature built from the declared parameters and the function's
// own default objects.
PyObject* get_signature(PyObject* self, void*) {
  Function* f = reinterpret_cast<Function*>(self);
  try {
    py::module_ inspect = py::module_::import("inspect");
    py::object Parameter = inspect.attr("Parameter");
    py::object Signature = inspect.attr("Signature");
    py::list params;
    Py_ssize_t np = PyTuple_GET_SIZE(f->params);
    Py_ssize_t nd = f->defaults ? PyTuple_GET_SIZE(f->defaults) : 0;
    for (Py_ssize_t i = 0; i < np; ++i) {
      py::handle pname = PyTuple_GET_ITEM(f->params, i);
      if (i >= np - nd) {
        params.append(Parameter(pname, Parameter.attr("POSITIONAL_OR_KEYWORD"),
                                py::arg("default") =
                                    py::handle(PyTuple_GET_ITEM(f->defaults, i - (np - nd)))));
      } else {
        params.append(Parameter(pname, Parameter.attr("POSITIONAL_OR_KEYWORD")));
      }
    }
    if (f->star_name)
      params.append(Parameter(py::handle(f->star_name), Parameter.attr("VAR_POSITIONAL")));
    return Signature(params).release().ptr();
  } catch (...) {
    translate_current_exception();
    return nullptr;
  }
}

template <PyObject* Function::*field>
PyObject* get_field(PyObject* self, void*) {
  PyObject* v = reinterpret_cast<Function*>(self)->*field;
  return Py_NewRef(v ? v : Py_None);
}

PyGetSetDef function_getset[] = {
    {"__name__", get_field<&Function::name>, nullptr, nullptr, nullptr},
    {"__qualname__", get_field<&Function::qualname>, nullptr, nullptr, nullptr},
    {"__module__", get_field<&Function::module>, nullptr, nullptr, nullptr},
    {"__doc__", get_field<&Function::doc>, nullptr, nullptr, nullptr},
    {"__defaults__", get_field<&Function::defaults>, nullptr, nullptr, nullptr},
    {"__kwdefaults__", get_none, nullptr, nullptr, nullptr},
    {"__globals__", get_field<&Function::globals>, nullptr, nullptr, nullptr},
    {"__signature__", get_signature, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// A function pickles by reference, as a Python function does: the name it is
// found under in its module, which the unpickler looks up there and gets the
// very object back. copy.copy and copy.deepcopy return the function itself.
PyObject* function_reduce(PyObject* self, PyObject*) {
  return Py_NewRef(reinterpret_cast<Function*>(self)->qualname);
}

PyMethodDef function_methods[] = {
    {"__reduce__", function_reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyMemberDef function_members[] = {
    {"__vectorcalloffset__", Py_T_PYSSIZET, offsetof(Function, vectorcall), Py_READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

int function_traverse(PyObject* self, visitproc visit, void* arg) {
  Function* f = reinterpret_cast<Function*>(self);
  Py_VISIT(f->globals);
  Py_VISIT(f->defaults);
  Py_VISIT(f->doc);
  return 0;
}

// Only the references that can close a cycle are cleared; the object stays
// callable afterwards.
int function_clear(PyObject* self) {
  Function* f = reinterpret_cast<Function*>(self);
  Py_CLEAR(f->globals);
  Py_CLEAR(f->doc);
  return 0;
}

void function_dealloc(PyObject* self) {
  Function* f = reinterpret_cast<Function*>(self);
  PyObject_GC_UnTrack(self);
  Py_CLEAR(f->params);
  Py_CLEAR(f->star_name);
  Py_CLEAR(f->defaults);
  Py_CLEAR(f->name);
  Py_CLEAR(f->qualname);
  Py_CLEAR(f->module);
  Py_CLEAR(f->globals);
  Py_CLEAR(f->doc);
  Py_CLEAR(f->trace_name);
  PyObject_GC_Del(self);
}

// Read from an instance, a function stored on a class is bound to it, as a
// Python function is; read from the class itself it is the function.
PyObject* function_descr_get(PyObject* self, PyObject* obj, PyObject*) {
  if (obj == nullptr || obj == Py_None) return Py_NewRef(self);
  return PyMethod_New(self, obj);
}

PyObject* function_repr(PyObject* self) {
  Function* f = reinterpret_cast<Function*>(self);
  return PyUnicode_FromFormat("<function %U at %p>", f->qualname, self);
}

}  // namespace

int function_type_ready() {
  if (FunctionType.tp_flags & Py_TPFLAGS_READY) return 0;
  FunctionType.tp_name = "Quenlor.Pellavo.function";
  FunctionType.tp_basicsize = sizeof(Function);
  FunctionType.tp_flags =
      Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_HAVE_VECTORCALL;
  FunctionType.tp_vectorcall_offset = offsetof(Function, vectorcall);
  FunctionType.tp_call = PyVectorcall_Call;
  FunctionType.tp_dealloc = function_dealloc;
  FunctionType.tp_traverse = function_traverse;
  FunctionType.tp_clear = function_clear;
  FunctionType.tp_repr = function_repr;
  FunctionType.tp_descr_get = function_descr_get;
  FunctionType.tp_getset = function_getset;
  FunctionType.tp_members = function_members;
  FunctionType.tp_methods = function_methods;
  return PyType_Ready(&FunctionType);
}

PyObject* make_function(const Row& row, PyObject* globals) {
  Function* f = PyObject_GC_New(Function, &FunctionType);
  if (!f) return nullptr;
  f->vectorcall = function_vectorcall;
  f->row = &row;
  f->params = f->star_name = f->defaults = nullptr;
  f->name = f->qualname = f->module = f->globals = f->doc = f->trace_name = nullptr;
  PyObject* result = reinterpret_cast<PyObject*>(f);
  try {
    std::vector<ParsedParam> parsed = parse_signature(row.signature);
    py::list names;
    py::list defaults;
    for (const ParsedParam& p : parsed) {
      PyObject* interned = PyUnicode_InternFromString(p.name.c_str());
      if (!interned) rethrow();
      py::object n = py::reinterpret_steal<py::object>(interned);
      if (p.star) {
        f->star_name = n.release().ptr();
      } else {
        if (f->star_name) throw std::logic_error("parameter after the star parameter");
        names.append(n);
        if (!p.default_text.empty()) {
          defaults.append(make_default(p.default_text));
        } else if (!defaults.empty()) {
          throw std::logic_error("parameter without default after one with default");
        }
      }
    }
    f->params = steal(PyList_AsTuple(names.ptr())).release().ptr();
    if (!defaults.empty()) f->defaults = steal(PyList_AsTuple(defaults.ptr())).release().ptr();
    f->name = steal(PyUnicode_FromString(row.name)).release().ptr();
    f->qualname = Py_NewRef(f->name);
    f->module = steal(PyUnicode_FromString("Quenlor.Pellavo")).release().ptr();
    f->globals = Py_NewRef(globals);
    f->doc = row.doc ? steal(PyUnicode_FromString(row.doc)).release().ptr()
                     : Py_NewRef(Py_None);
    f->trace_name =
        steal(PyUnicode_FromFormat("Quenlor.Pellavo.%s", row.name)).release().ptr();
  } catch (std::logic_error& e) {
    PyErr_Format(PyExc_SystemError, "bad declaration of %s: %s", row.name, e.what());
    Py_DECREF(result);
    return nullptr;
  } catch (...) {
    translate_current_exception();
    Py_DECREF(result);
    return nullptr;
  }
  PyObject_GC_Track(result);
  return result;
}

bool is_own(py::handle obj, Body body) {
  return obj && Py_TYPE(obj.ptr()) == &FunctionType &&
         reinterpret_cast<Function*>(obj.ptr())->row->body == body;
}

bool is_own_named(py::handle obj, const char* name) {
  return obj && Py_TYPE(obj.ptr()) == &FunctionType &&
         std::strcmp(reinterpret_cast<Function*>(obj.ptr())->row->name, name) == 0;
}

void translate_current_exception() noexcept {
  try {
    throw;
  } catch (py::error_already_set& e) {
    e.restore();
    // pybind11 probed the exception for __notes__ with a name string made
    // afresh, which the interpreter's type cache keeps (one string per
    // failed call, up to the size of the cache): the cache is emptied, so
    // that no failed call, a Ctrl-C included, leaves memory behind.
    PyType_ClearCache();
  } catch (SignalRaised&) {
    // the handler's exception is set
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "signal check without exception");
  } catch (py::builtin_exception& e) {
    e.set_error();
  } catch (std::bad_alloc&) {
    // Any other C++ exception leaves a Python error already set as it is: that
    // error is what went wrong (a pybind11 helper that could not allocate
    // throws runtime_error with MemoryError set).
    if (!PyErr_Occurred()) PyErr_NoMemory();
  } catch (std::exception& e) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, e.what());
  } catch (...) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "unexpected C++ exception");
  }
}

void add_traceback(const char* name, PyObject* globals) {
  PyObject* exc = PyErr_GetRaisedException();
  PyObject* own_globals = nullptr;
  if (!globals) globals = own_globals = PyDict_New();
  PyFrameObject* frame = nullptr;
  if (globals) {
    PyCodeObject* code = PyCode_NewEmpty("Quenlor/Pellavo", name, 0);
    if (code) {
      frame = PyFrame_New(PyThreadState_Get(), code, globals, nullptr);
      Py_DECREF(code);
    }
  }
  Py_XDECREF(own_globals);
  PyErr_SetRaisedException(exc);
  if (frame) {
    PyTraceBack_Here(frame);
    Py_DECREF(frame);
  }
}

// --- Args and errors ------------------------------------------------------------

py::handle Args::operator[](std::size_t i) const {
  if (i >= count_) throw std::out_of_range("argument index out of range");
  return slots_[i];
}

py::handle Args::given(std::size_t i) const {
  if (i >= count_) throw std::out_of_range("argument index out of range");
  return given_[i];
}

py::tuple Args::star() const {
  if (star_) return py::reinterpret_borrow<py::tuple>(star_);
  return py::tuple();
}

void raise(PyObject* type, const char* message) {
  PyErr_SetString(type, message);
  throw py::error_already_set();
}

void raise_format(PyObject* type, const char* format, ...) {
  va_list va;
  va_start(va, format);
  PyErr_FormatV(type, format, va);
  va_end(va);
  throw py::error_already_set();
}

}  // namespace pel
