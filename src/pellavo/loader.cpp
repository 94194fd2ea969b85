// Loading of Quenlor.Pellavo: the module definition, its create and exec
// steps, and the run-time services every family uses (global lookup, the
// builtins resolved at load, the integration symbol). The module body itself,
// in binding order, is in body.cpp.
#include "function.hpp"

#include <array>

namespace pel {

namespace {

PyObject* g_module = nullptr;   // the loaded (or loading) module, held for the process
PyObject* g_dict = nullptr;     // its dictionary
PyObject* g_symbol = nullptr;   // the integration symbol
std::array<PyObject*, static_cast<std::size_t>(Builtin::count_)> g_builtins{};

constexpr const char* kBuiltinNames[] = {"sum",   "map",   "max",       "filter",
                                         "range", "enumerate", "print", "zip",
                                         "round", "min",   "input"};

// --- load steps -------------------------------------------------------------

void check_version() {
  const int major = static_cast<int>((Py_Version >> 24) & 0xff);
  const int minor = static_cast<int>((Py_Version >> 16) & 0xff);
  if (major == PY_MAJOR_VERSION && minor == PY_MINOR_VERSION) return;
  char message[200];
  PyOS_snprintf(message, sizeof message,
                "compile time Python version %d.%d of module '%.100s' %s runtime version %d.%d",
                PY_MAJOR_VERSION, PY_MINOR_VERSION, "Quenlor.Pellavo", "does not match",
                major, minor);
  if (PyErr_WarnEx(PyExc_RuntimeWarning, message, 1) < 0) rethrow();
}

void register_in_sys_modules(PyObject* module) {
  PyObject* modules = PyImport_GetModuleDict();
  int has = PyDict_Contains(modules, PEL_ID("Quenlor.Pellavo"));
  if (has < 0) rethrow();
  if (!has && PyDict_SetItem(modules, PEL_ID("Quenlor.Pellavo"), module) < 0) rethrow();
}

void resolve_builtins() {
  py::object builtins = py::module_::import("builtins");
  for (std::size_t i = 0; i < g_builtins.size(); ++i) {
    PyObject* name = PyUnicode_InternFromString(kBuiltinNames[i]);
    if (!name) rethrow();
    py::object owned = py::reinterpret_steal<py::object>(name);
    PyObject* value = PyObject_GetAttr(builtins.ptr(), name);
    if (!value) {
      if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
        PyErr_Clear();
        PyErr_Format(PyExc_NameError, "name '%U' is not defined", name);
      }
      rethrow();
    }
    Py_XSETREF(g_builtins[i], value);
  }
}

void run_body() {
  for (const Row& row : module_body()) {
    if (row.kind == Row::Kind::Statement) {
      row.statement();
    } else {
      py::object f = steal(make_function(row, g_dict));
      bind_global(row.name, f);
    }
  }
}

int exec_module(PyObject* module) {
  if (g_module) {
    if (g_module == module) return 0;
    PyErr_SetString(PyExc_RuntimeError,
                    "Module 'Pellavo' has already been imported. Re-initialisation is not "
                    "supported.");
    return -1;
  }
  g_module = Py_NewRef(module);
  PyObject* dict = PyModule_GetDict(module);
  Py_XSETREF(g_dict, Py_XNewRef(dict));
  try {
    if (!dict) rethrow();
    if (function_type_ready() < 0) rethrow();
    // pybind11 sets up its shared state the first time its GIL guard is
    // taken, as the disposal of every error_already_set does. Set up now, while
    // memory is plentiful: a Python error met when memory runs out is then not
    // lost to pybind11's own failure to set up.
    { py::gil_scoped_acquire ready; }
    bind_global("__builtins__", py::module_::import("builtins"));
    check_version();
    register_in_sys_modules(module);
    resolve_builtins();
    run_body();
    return 0;
  } catch (...) {
    translate_current_exception();
  }
  add_traceback("init Quenlor.Pellavo", g_dict);
  Py_CLEAR(g_module);
  return -1;
}

// Copy one attribute of the import spec into the module dictionary.
int copy_spec_attribute(PyObject* spec, PyObject* dict, const char* from, const char* to,
                        bool allow_none) {
  PyObject* value = PyObject_GetAttrString(spec, from);
  if (!value) {
    if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
      PyErr_Clear();
      return 0;
    }
    return -1;
  }
  int rc = 0;
  if (allow_none || value != Py_None) rc = PyDict_SetItemString(dict, to, value);
  Py_DECREF(value);
  return rc;
}

// The module is held for the whole process, so only the main interpreter,
// which lives as long as the process, loads it; any other interpreter is
// refused before anything is kept, so the main interpreter can still load it.
PyObject* create_module(PyObject* spec, PyModuleDef*) {
  static bool created_in_main = false;
  if (PyInterpreterState_Get() != PyInterpreterState_Main()) {
    PyErr_SetString(PyExc_ImportError,
                    created_in_main
                        ? "Interpreter change detected - this module can only be loaded into "
                          "one interpreter per process."
                        : "Quenlor.Pellavo can only be loaded into the main interpreter.");
    return nullptr;
  }
  created_in_main = true;
  if (g_module) return Py_NewRef(g_module);

  PyObject* name = PyObject_GetAttrString(spec, "name");
  if (!name) return nullptr;
  PyObject* module = PyModule_NewObject(name);
  Py_DECREF(name);
  if (!module) return nullptr;
  PyObject* dict = PyModule_GetDict(module);
  if (!dict || copy_spec_attribute(spec, dict, "loader", "__loader__", true) < 0 ||
      copy_spec_attribute(spec, dict, "origin", "__file__", true) < 0 ||
      copy_spec_attribute(spec, dict, "parent", "__package__", true) < 0 ||
      copy_spec_attribute(spec, dict, "submodule_search_locations", "__path__", false) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_create, reinterpret_cast<void*>(create_module)},
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
    {0, nullptr}};

PyModuleDef module_def = {PyModuleDef_HEAD_INIT,
                          "Pellavo",
                          nullptr,
                          0,
                          nullptr,
                          module_slots,
                          nullptr,
                          nullptr,
                          nullptr};

}  // namespace

// --- services for the module body ---------------------------------------------

void bind_global(const char* name, py::handle value) {
  if (PyDict_SetItemString(g_dict, name, value.ptr()) < 0) rethrow();
}

py::object import_module(const char* name, py::handle fromlist) {
  return steal(PyImport_ImportModuleLevel(name, g_dict, nullptr, fromlist.ptr(), 0));
}

py::object import_from(const char* package, const char* name) {
  py::str attr(name);
  py::object module = import_module(package, py::make_tuple(attr));
  PyObject* value = PyObject_GetAttr(module.ptr(), attr.ptr());
  if (!value) {
    if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
      PyErr_Clear();
      PyErr_Format(PyExc_ImportError, "cannot import name %S", attr.ptr());
    }
    rethrow();
  }
  return py::reinterpret_steal<py::object>(value);
}

void set_integration_symbol(py::handle symbol) { Py_XSETREF(g_symbol, Py_NewRef(symbol.ptr())); }

void attach_to_module(PyObject* dict) {
  Py_XSETREF(g_dict, Py_NewRef(dict));
  resolve_builtins();
}

// --- services for the families ---------------------------------------------------

py::object global_attr(PyObject* global_name, PyObject* attr_name) {
  py::object owner = global(global_name);
  return steal(PyObject_GetAttr(owner.ptr(), attr_name));
}

py::object global(PyObject* name) {
  if (g_dict) {
    PyObject* value = PyDict_GetItemWithError(g_dict, name);
    if (value) return py::reinterpret_borrow<py::object>(value);
    if (PyErr_Occurred()) rethrow();
  }
  PyObject* builtins = PyEval_GetBuiltins();
  if (builtins) {
    PyObject* value = PyDict_GetItemWithError(builtins, name);
    if (value) return py::reinterpret_borrow<py::object>(value);
    if (PyErr_Occurred()) rethrow();
  }
  raise_format(PyExc_NameError, "name '%U' is not defined", name);
}

py::handle builtin(Builtin which) {
  PyObject* b = g_builtins[static_cast<std::size_t>(which)];
  if (!b) raise(PyExc_SystemError, "Quenlor.Pellavo is not loaded");
  return b;
}

py::handle integration_symbol() {
  if (!g_symbol) raise(PyExc_SystemError, "Quenlor.Pellavo is not loaded");
  return g_symbol;
}

}  // namespace pel

PyMODINIT_FUNC PyInit_Pellavo(void) { return PyModuleDef_Init(&pel::module_def); }
