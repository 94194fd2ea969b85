// Quenlor._pellavo_testing: a private module built only for the test suite.
// It exposes internal routines of Pellavo that have no name of their own in
// the module: functions made from arbitrary declarations (to exercise the
// argument binding) and, through the same frame, the shared helpers.
#include "../pellavo/families.hpp"
#include "../pellavo/function.hpp"

#include <deque>
#include <string>

namespace {

// Declarations made by tests live as long as the process: functions keep a
// pointer to their row.
struct OwnedRow {
  std::string name;
  std::string signature;
  pel::Row row;
};
std::deque<OwnedRow> g_rows;

py::object echo(const pel::Args& a) {
  py::list bound;
  for (std::size_t i = 0; i < a.size(); ++i) bound.append(a[i]);
  return py::make_tuple(py::tuple(bound), a.star());
}

PyObject* make_function(PyObject*, PyObject* args) {
  const char* name;
  const char* signature;
  if (!PyArg_ParseTuple(args, "ss", &name, &signature)) return nullptr;
  if (pel::function_type_ready() < 0) return nullptr;
  g_rows.push_back(OwnedRow{name, signature, {}});
  OwnedRow& owned = g_rows.back();
  owned.row = pel::def(owned.name.c_str(), owned.signature.c_str(), echo);
  PyObject* globals = PyDict_New();
  if (!globals) return nullptr;
  PyObject* f = pel::make_function(owned.row, globals);
  Py_DECREF(globals);
  return f;
}

PyMethodDef methods[] = {
    {"make_function", make_function, METH_VARARGS,
     "make_function(name, signature): a function that returns (bound parameters, star tuple)"},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_pellavo_testing", nullptr, -1, methods,
                          nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__pellavo_testing(void) { return PyModule_Create(&module_def); }
