"""Python's order of evaluation: the sources hold no C++ call or operator
whose operands both call into Python (tools/call_order.py), and bad input
gets the error of the first step that fails in Python's order, after the
lines printed before it.

Each bad-input case below gives errors that tell the two orders apart: with
the operands of the site run right to left (as GCC runs C++ call arguments)
another step fails first. The expected error is that of the first failing
step run in plain Python; the module looks its helpers up by name at every
call, so a rebound helper can hand back values that make both operands of a
site fail."""
import importlib.util
from decimal import Decimal
from pathlib import Path

import pandas as pd
import pytest
import sympy as sp

ROOT = Path(__file__).resolve().parent.parent
LEVEL_PROMPT = "유의수준은 0.05 또는 0.01 만 가능합니다. \n유의수준 : "


class LateDecimal(Decimal):
    """A Decimal whose reciprocal fails on its own terms."""

    def __rtruediv__(self, other):
        raise ArithmeticError("1 / ny")


def load_checker():
    spec = importlib.util.spec_from_file_location("call_order", ROOT / "tools" / "call_order.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


call_order = load_checker()


def findings(source, tmp_path):
    path = tmp_path / "snippet.cpp"
    path.write_text(source, encoding="utf-8")
    return call_order.check_file(path)


# --- the check ------------------------------------------------------------------------

def test_sources_keep_python_order():
    found = []
    for path in call_order.default_files(ROOT):
        found += call_order.check_file(path)
    assert found == []


@pytest.mark.parametrize("source, count", [
    # two calls as two arguments, or as two operands: flagged
    ("py::object d = sub(mean(a), mean(b));", 1),
    ("return true_div(sub(x, lo), sub(hi, lo));", 1),
    ("double d = as_double(a) - as_double(b);", 1),
    ("if (less_than(f(x), g(y))) return;", 1),
    ("py::object o(f(a), g(b));", 1),
    ("py::str s = py::str(label) + py::str(other);", 1),
    ("auto f = [&](py::handle v) { return add(g(v), h(v)); };", 1),
    # the first named, a braced list, pure helpers, a lambda not yet run: not flagged
    ("py::object m = mean(a);\npy::object d = sub(m, mean(b));", 0),
    ("py::list l = list_of({f(x), g(y)});", 0),
    ("py::object v = sub(len_of(x), py_int(1));", 0),
    ("py::object t = py::make_tuple(py::str(\"a\"), h(x));", 0),
    ("py::list l = map_list(A, [&](py::handle g) { return Mean(g); });", 0),
    ("py::object r = PEL_GLOBAL(\"Mean\")(f(x));", 0),
    ("Rows r = member_rows<kTests, run_test>();", 0),
    ("py::object f(py::handle a) { return g(a); }\npy::object h(py::handle b) { return k(b); }", 0),
    # a reviewed exception
    ("// any order: both lookups fail alike\npy::object t = py::make_tuple(f(x), g(y));", 0),
])
def test_check_flags_unsequenced_calls(tmp_path, source, count):
    assert len(findings(source, tmp_path)) == count


def test_check_reports_the_line_and_exits_nonzero(tmp_path, capsys):
    path = tmp_path / "snippet.cpp"
    path.write_text("void f() {\n  report(mean(a),\n         mean(b));\n}\n", encoding="utf-8")
    assert call_order.main([str(path)]) == 1
    assert capsys.readouterr().out.startswith("%s:2: 2 arguments of report(...)" % path)


@pytest.mark.parametrize("source, count", [
    # a view or memory given back by a guard, on every way out: not flagged
    ("void f(py::handle o) {\n  Py_buffer view;\n"
     "  if (PyObject_GetBuffer(o.ptr(), &view, PyBUF_SIMPLE) < 0) rethrow();\n"
     "  Release release([&] { PyBuffer_Release(&view); });\n  check_signals();\n}", 0),
    ("void f() {\n  char* t = make();\n  Release release([&] { PyMem_Free(t); });\n}", 0),
    # given back by hand, where a signal check before it skips it: flagged
    ("void f(py::handle o) {\n  Py_buffer view;\n"
     "  if (PyObject_GetBuffer(o.ptr(), &view, PyBUF_SIMPLE) < 0) rethrow();\n"
     "  check_signals();\n  PyBuffer_Release(&view);\n}", 2),
    ("void f() {\n  char* t = make();\n  use(t);\n  PyMem_Free(t);\n}", 1),
    # a view never given back
    ("void f(py::handle o) {\n  Py_buffer view;\n  PyObject_GetBuffer(o.ptr(), &view, 0);\n}", 1),
    # the caller's list or tuple itself where a copy was meant
    ("py::object f(py::handle x) { return steal(PySequence_Fast(x.ptr(), \"x\")); }", 1),
    ("py::object f(py::handle t) { return steal(PyTuple_GetSlice(t.ptr(), 0, 3)); }", 1),
])
def test_check_flags_lifetimes(tmp_path, source, count):
    assert len(findings(source, tmp_path)) == count


@pytest.mark.parametrize("source, count", [
    # an item read after a signal check, the size read before it: flagged
    ("void f(py::handle x) {\n  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(x.ptr()); ++i) {\n"
     "    poll_signals();\n    use(PyList_GET_ITEM(x.ptr(), i));\n  }\n}", 1),
    # the check at the end of the previous pass, the bound read once
    ("void f(PyObject* x) {\n  const Py_ssize_t n = PyList_GET_SIZE(x);\n"
     "  for (Py_ssize_t i = 0; i < n; ++i) {\n    use(PyList_GET_ITEM(x, i));\n"
     "    check_signals();\n  }\n}", 1),
    ("void f(PyObject* x) {\n  Py_ssize_t i = 0;\n  while (i < PyList_GET_SIZE(x))\n"
     "    for (int j = 0; j < 2; ++j) {\n      check_signals();\n"
     "      use(PyList_GET_ITEM(x, i++));\n    }\n}", 1),
    # the size read after the check, a snapshot, or a list of the body's own: not flagged
    ("void f(py::handle x) {\n  for (Py_ssize_t i = 0;; ++i) {\n    poll_signals();\n"
     "    if (i >= PyList_GET_SIZE(x.ptr())) break;\n    use(PyList_GET_ITEM(x.ptr(), i));\n"
     "  }\n}", 0),
    ("void f(py::handle x) {\n  py::tuple items = items_of(x);\n"
     "  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(items.ptr()); ++i) {\n"
     "    poll_signals();\n    use(PyTuple_GET_ITEM(items.ptr(), i));\n  }\n}", 0),
    ("void f(py::list own) {\n  for (Py_ssize_t i = 0; i < n; ++i) {\n    poll_signals();\n"
     "    // own list: made by the caller for this loop\n    use(PyList_GET_ITEM(own.ptr(), i));\n"
     "  }\n}", 0),
])
def test_check_flags_bounds_read_before_a_signal_check(tmp_path, source, count):
    assert len(findings(source, tmp_path)) == count

@pytest.mark.parametrize("source, count", [
    # an argument, or a name bound to one, handed to numpy or matplotlib: flagged
    ("py::object f(const Args& a) { return PEL_GLOBAL_ATTR(\"np\", \"array\")(a[1]); }", 1),
    ("py::object f(const Args& args) {\n  py::handle x = args[0], y = args[1];\n"
     "  PEL_GLOBAL_ATTR(\"plt\", \"scatter\")(x, y, py::arg(\"s\") = 10);\n}", 2),
    ("void f(const Args& a) {\n  if (t) {\n"
     "    PEL_GLOBAL_ATTR(\"sns\", \"scatterplot\")(py::arg(\"x\") = a[0]);\n  }\n}", 1),
    # a snapshot, values of our own, or a label marked as such: not flagged
    ("void f(const Args& a) {\n  py::object x = held_items(a[0]);\n"
     "  PEL_GLOBAL_ATTR(\"plt\", \"scatter\")(x, np_array(a[1]));\n}", 0),
    ("void f(const Args& a) {\n  py::handle x = a[0];\n"
     "  PEL_GLOBAL_ATTR(\"np\", \"array\")(rows);\n  PEL_GLOBAL_ATTR(\"np\", \"sum\")(x[0]);\n}",
     0),
    ("void f(const Args& a) {\n  py::handle label = a[2];\n  // as it is: text\n"
     "  PEL_GLOBAL_ATTR(\"plt\", \"xlabel\")(label);\n}", 0),
])
def test_check_flags_samples_handed_to_numpy(tmp_path, source, count):
    assert len(findings(source, tmp_path)) == count


# --- bad input, first failing step -----------------------------------------------------

def q_table(a):
    return pd.read_csv(ROOT / "src/Quenlor/data" / ("Studentized Range q Table(%g).csv" % a),
                       encoding="euc-kr", index_col=0)


def q_column(a, groups):
    """The q table's column for a number of groups; a number the table lacks is
    a KeyError naming the file, the label and the groups the table covers."""
    table = q_table(a)
    if groups not in table.columns:
        raise KeyError("Studentized Range q Table(%g).csv has no column %r: its columns cover "
                       "%s to %s groups" % (a, groups, table.columns[0], table.columns[-1]))
    return table[groups]


TWO_LISTS = ([1, 2], [3, 4])


def mean_called(*args):
    raise ArithmeticError("Mean called")


class Sizeless:
    """A sample without a length: its values can be iterated over, again and
    again, but not counted (a number, or an object that holds no values, is
    refused where a sample goes)."""

    def __iter__(self):
        return iter([1.0, 2.0])


SIZELESS = Sizeless()


class Named(float):
    """A float whose additions and subtractions fail naming their operands, so
    that the error says which of two sums was formed first (a number that
    will not mix, a Decimal or a text, is refused naming the parameter
    before anything is computed)."""

    def __new__(cls, value, name):
        number = super().__new__(cls, value)
        number.name = name
        return number

    def _fail(self, left, sign, right):
        raise ArithmeticError("%s %s %s" % (getattr(left, "name", left), sign,
                                            getattr(right, "name", right)))

    def __add__(self, other):
        self._fail(self, "+", other)

    def __radd__(self, other):
        self._fail(other, "+", self)

    def __sub__(self, other):
        self._fail(self, "-", other)

    def __rsub__(self, other):
        self._fail(other, "-", self)


UNI_A, UNI_B = Named(0.0, "a"), Named(1.0, "b")
P2_NX, P2_Y, P2_NY = Named(10.0, "nx"), Named(4.0, "y"), Named(10.0, "ny")
NO_POWER = object()

# function, arguments, console answers, helpers rebound, what is printed before the
# error, the first failing step in Python's order
CASES = [
    # the mean of group i (of 2 values) before the mean of group j (of 3), through a
    # Mean that fails on each with its length (an empty group is refused before the
    # questions)
    pytest.param("q_ci", ([1, 2], [1, 2, 3], [4, 5]), "1\n2\n0.05\n",
                 {"Mean": lambda x: {}[len(x)]}, "i ==> j ==> " + LEVEL_PROMPT,
                 lambda: {}[2], id="q_ci difference of means"),
    # df[str(len(A))] before sum(map(len, A)): no column "1"
    pytest.param("q", (SIZELESS,), "0.05\n", {}, LEVEL_PROMPT, lambda: q_column(0.05, str(1)),
                 id="q column before row"),
    # (x - a) before (b - a)
    pytest.param("uni_cdf", (0.5, UNI_A, UNI_B), "", {}, "",
                 lambda: 0.5 - UNI_A, id="uni_cdf numerator"),
    # p = (x + y) / (nx + ny): the counts are added first
    pytest.param("P2_Ts", (0.05, P2_NX, 3.0, P2_NY, P2_Y), "", {}, "",
                 lambda: 3.0 + P2_Y, id="P2 pooled proportion"),
    # p * (1 - p) * (1/nx + 1/ny): 1/nx before 1/ny; sympy's 0/0 is nan, not an error.
    # Sample sizes that are real numbers are refused below 1: Decimal is not one.
    pytest.param("P2_Ts", (0.05, Decimal(0), sp.Integer(0), LateDecimal(0), sp.Integer(0)), "",
                 {}, "", lambda: 1 / Decimal(0), id="P2 radicand"),
    # plt.scatter(args[a], args[b]): list a first
    pytest.param("scatter_plots", TWO_LISTS, "",
                 {"recursive_combinations": lambda i, j, n: [(5.0, 9)]}, "",
                 lambda: TWO_LISTS[5.0], id="scatter_plots lists"),
    # SSEB(A, B) / ((len(A) - 1) * (len(B) - 1)): len(A) first
    pytest.param("MSEB", (5, None), "", {"SSEB": lambda A, B: 1.0}, "",
                 lambda: len(5), id="MSEB degrees of freedom"),
    # xs ** 2 / len(x) + ...: xs ** 2 before len(x)
    pytest.param("Z2_Ts", (0.05, SIZELESS, [1], NO_POWER, 1), "", {"Mean": lambda x: 1.0}, "",
                 lambda: NO_POWER ** 2, id="Z2 variance term"),
    # z * Std(x) + Mean(x): the product before Mean; calculate_cpr(0.1) == -1.282
    pytest.param("Z1_fit_Ts", (list(range(1, 51)),), "",
                 {"Std": lambda x: "s", "Mean": mean_called}, "",
                 lambda: -1.282 * "s", id="Z1_fit_Ts limits"),
    # beta[j] * X[i][j]: beta[j] first
    pytest.param("Y_i_SSE", ([[1, 2, 3, 4]], [2, 4, 5, 8]), "",
                 {"est_mul_Reg_equation": lambda x, y: {0: 0.0, 1: 1.0, "b": 0.0}}, "",
                 lambda: {0: 0.0, 1: 1.0, "b": 0.0}[2], id="multiple regression fit"),
    # b[0] = b[0] + b[i + 1]: b[0] first
    pytest.param("dummy_sel1", (0, 3, [[1, 2, 3, 4]], [1, 1, 3, 3]), "",
                 {"est_mul_Reg_equation": lambda x, y: {}}, "",
                 lambda: {}[0], id="dummy_sel1 intercept"),
]


@pytest.mark.parametrize("name, args, answers, rebound, printed, failing_step", CASES)
def test_first_failing_step_in_python_order(pv, capsys, stdin, monkeypatch, name, args, answers,
                                            rebound, printed, failing_step):
    with pytest.raises(Exception) as expected:
        failing_step()
    stdin(answers)
    for helper, stand_in in rebound.items():
        monkeypatch.setattr(pv, helper, stand_in)
    capsys.readouterr()
    with pytest.raises(Exception) as got:
        getattr(pv, name)(*args)
    assert (type(got.value), str(got.value)) == (type(expected.value), str(expected.value))
    assert capsys.readouterr().out == printed
