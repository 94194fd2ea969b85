// The numbered report lines and the verdict texts of the tests.
#include "shared.hpp"

namespace pel {

void report_percent(const char* literal, py::handle value) { pel::print(percent(literal, value)); }

py::str verdict_reject() { return py::str("[결과] : 귀무가설을 기각한다."); }
py::str verdict_retain() { return py::str("[결과] : 귀무가설을 기각하지 못한다."); }

bool less_than(py::handle a, py::handle b) {
  int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_LT);
  if (r < 0) rethrow();
  return r == 1;
}

}  // namespace pel
