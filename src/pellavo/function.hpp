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

}  // namespace pel
