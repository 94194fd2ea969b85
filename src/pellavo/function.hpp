// The module's function object type and its argument binding.
#pragma once

#include "prelude.hpp"

namespace pel {

// Ready the function type; call once before making functions.
int function_type_ready();

// Make the function object for a row, with `globals` as its module
// dictionary. Defaults are made fresh here. Returns a new reference or NULL
// with an exception set.
PyObject* make_function(const Row& row, PyObject* globals);

// Add a traceback entry named `name` to the exception being raised.
void add_traceback(const char* name, PyObject* globals);

// Let a copy of the frame linked into another extension (the test module)
// look names up in the loaded module's dictionary.
void attach_to_module(PyObject* dict);

// --- the loader's services for the module body --------------------------------

// The module body, in binding order (body.cpp).
const Rows& module_body();

// globals()[name] = value in the loading module.
void bind_global(const char* name, py::handle value);
// import `name` with the module's dictionary as globals.
py::object import_module(const char* name, py::handle fromlist = py::none());
// from `package` import `name`
py::object import_from(const char* package, const char* name);
// The symbol every symbolic integration of the module runs in.
void set_integration_symbol(py::handle symbol);

}  // namespace pel
