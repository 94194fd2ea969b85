"""Find C++ expressions whose operands run in an order C++ leaves open.

C++17 leaves unsequenced the arguments of one call, the operands of the
arithmetic and comparison operators and the two sides of a binary `+`, `<`,
...; GCC evaluates call arguments right to left. Python evaluates left to
right. Two operations that can call Python (run Python code, raise, print,
prompt) must therefore never be two arguments of one C++ call, nor two
operands of one such operator: each is named first, in order, or the two go
through a braced initializer list, whose elements C++17 evaluates in order.

It also checks the lifetime rules that can be read from the source (see
check_lifetimes below), and that no argument of a function reaches numpy,
pandas or matplotlib as it is (check_samples).

This script tokenizes C++ sources and reports every call with two or more
arguments, and every operator expression with two or more operands, that
each contain a call to something that can reach Python. A call reaches
Python unless its callee is on PURE below (constructors of plain values,
casts, accessors that only read a pointer). Lambda bodies in an argument do
not run when the argument is evaluated and do not count.

A reviewed exception carries the comment `// any order: <why the orders
agree>` on the line where the flagged expression starts or on the line
above it.

    python tools/call_order.py [files...]   (default: src/pellavo and src/testing)

Exit status 1 when something is reported.
"""
import re
import sys
from pathlib import Path

MARKER = "any order:"

# Callees that never run Python code: makers of plain values, casts, handles,
# pointer accessors, C++ library helpers on plain values.
PURE = {
    # Python values made from C++ values
    "py_int", "py_float", "PEL_ID", "py::none", "py::bool_", "py::handle", "py::object",
    "py::tuple", "py::list", "py::dict", "py::arg", "py::make_tuple", "list_of",
    "blank_labels", "verdict", "verdict_reject", "verdict_retain",
    "py::reinterpret_borrow", "py::reinterpret_steal", "steal", "builtin",
    "PyLong_FromSsize_t", "PyLong_FromLong", "PyFloat_FromDouble", "PySlice_New",
    "Py_NewRef", "Py_XNewRef",
    # accessors
    "ptr", "star", "size", "line", "number", "release",
    # C++ values
    "std::move", "std::forward", "std::string", "std::min", "std::max", "std::abs",
    "std::sqrt", "std::pow", "std::isnan", "std::isfinite", "std::floor", "std::size",
    "static_cast", "reinterpret_cast", "const_cast", "sizeof", "double", "begin", "end", "front",
    "back",
    "empty", "c_str", "data", "length",
    "PyFloat_AS_DOUBLE", "PyTuple_GET_ITEM", "PyList_GET_ITEM", "PyTuple_GET_SIZE",
    "PyList_GET_SIZE", "PyInterpreterState_Get", "PyInterpreterState_Main", "Py_TYPE",
    # the system
    "sysconf",
    # this module's helpers on C++ values
    "log_power", "two",
}
# Callees that are pure when every argument is a literal: py::str("text").
PURE_WITH_LITERALS = {"py::str", "py::float_", "py::int_"}

KEYWORDS = {
    "if", "while", "for", "switch", "return", "sizeof", "catch", "decltype", "alignof",
    "noexcept", "static_assert", "throw", "case", "else", "do", "new", "delete", "co_return",
    "alignas", "defined",
}
# Operators whose operands C++17 leaves unsequenced.
UNSEQUENCED_BINARY = {"+", "-", "*", "/", "%", "<", ">", "<=", ">=", "==", "!=", "&", "|", "^"}
# Separators that sequence what stands on their two sides (or end a statement).
SEQUENCING = {";", "&&", "||", "?", ":", "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=",
              "^=", "<<=", ">>=", "<<", ">>", "return", "else", "case", "throw", "do"}

TOKEN = re.compile(r"""
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<number>\.?\d(?:[\w.]|[eEpP][+-]|')*)
  | (?P<name>(?:::)?[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*)
  | (?P<op><<=|>>=|->\*|->|::|\.\.\.|&&|\|\||<<|>>|<=|>=|==|!=|\+\+|--|[-+*/%&|^!=]=|[][(){};,.<>?:~!+\-*/%&|^=\#])
""", re.S | re.X)


class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line

    def __repr__(self):
        return "%s@%d" % (self.text, self.line)


def tokenize(source):
    """Tokens of a C++ source without comments and preprocessor lines, and the
    set of lines that carry the marker comment."""
    tokens, marked = [], set()
    pos, line, at_line_start = 0, 1, True
    while pos < len(source):
        m = TOKEN.match(source, pos)
        if not m:
            raise SyntaxError("line %d: cannot read %r" % (line, source[pos:pos + 20]))
        kind, text = m.lastgroup, m.group()
        if kind == "delim":
            kind = "raw"
        if kind == "op" and text == "#" and at_line_start:
            # A preprocessor line, with its continuations.
            end = pos
            while True:
                nl = source.find("\n", end)
                if nl < 0:
                    nl = len(source)
                    break
                if source[nl - 1] != "\\":
                    break
                end = nl + 1
            text = source[pos:nl]
            kind = "ws"
            new_pos = nl
        else:
            new_pos = m.end()
        if kind == "comment" and MARKER in text:
            marked.add(line)
        if kind in ("string", "raw", "char"):
            tokens.append(Token("literal", text, line))
        elif kind == "number":
            tokens.append(Token("literal", text, line))
        elif kind == "name":
            tokens.append(Token("name", re.sub(r"\s+", "", text), line))
        elif kind == "op":
            tokens.append(Token("op", text, line))
        if kind != "ws" or "\n" in text:
            at_line_start = kind == "ws" and "\n" in text or kind == "comment" and text.startswith("//")
        line += text.count("\n")
        pos = new_pos
    return tokens, marked


class Group:
    """A bracketed group: its opening token, its items (tokens and groups)."""
    __slots__ = ("open", "items")

    def __init__(self, open_token):
        self.open, self.items = open_token, []

    @property
    def line(self):
        return self.open.line

    @property
    def kind(self):
        return self.open.text


CLOSE = {"(": ")", "[": "]", "{": "}"}


def skip_template(tokens, i):
    """Index after the `>` that closes the template argument list opening at
    tokens[i] == "<", or None when tokens[i] is a comparison."""
    depth, parens, j = 0, 0, i
    while j < len(tokens):
        t = tokens[j].text
        if t == "(":
            parens += 1
        elif t == ")":
            parens -= 1
            if parens < 0:
                return None
        elif t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
            if depth == 0:
                return j + 1
        elif t == ">>":
            depth -= 2
            if depth <= 0:
                return j + 1
        elif t in (";", "{", "}", "&&", "||", "?", "=", "==", "!=", "<=", ">=", "+", "-", "/",
                   "%", "!", "|", "^", "return"):
            return None
        elif tokens[j].kind == "literal" and tokens[j].text.startswith('"'):
            return None
        j += 1
    return None


def build(tokens):
    """The tokens as a tree of groups; a template argument list after a name
    is folded into the name (`member_rows<kTests, run_test>` is one name)."""
    root = Group(Token("op", "{", 0))
    stack = [root]
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t.text == "<" and stack[-1].items and isinstance(stack[-1].items[-1], Token) \
                and stack[-1].items[-1].kind == "name" and stack[-1].items[-1].text != "operator":
            end = skip_template(tokens, i)
            if end is not None:
                # std::numeric_limits<double>::infinity: one name
                name = stack[-1].items[-1]
                while end < len(tokens) and tokens[end].kind == "name" \
                        and tokens[end].text.startswith("::"):
                    name = Token("name", name.text + tokens[end].text, name.line)
                    end += 1
                stack[-1].items[-1] = name
                i = end
                continue
        if t.text in CLOSE:
            g = Group(t)
            stack[-1].items.append(g)
            stack.append(g)
        elif t.text in (")", "]", "}"):
            if len(stack) == 1 or CLOSE[stack[-1].kind] != t.text:
                raise SyntaxError("line %d: unbalanced %s" % (t.line, t.text))
            stack.pop()
        else:
            stack[-1].items.append(t)
        i += 1
    if len(stack) != 1:
        raise SyntaxError("line %d: unclosed %s" % (stack[-1].line, stack[-1].kind))
    return root


def is_token(item, *texts):
    return isinstance(item, Token) and (not texts or item.text in texts)


def callee_of(items, k):
    """The callee's name when items[k] is a `(` group that calls something,
    "?" for a call of a computed value (`f(x)(y)`), None otherwise."""
    g = items[k]
    if not isinstance(g, Group) or g.kind != "(" or k == 0:
        return None
    prev = items[k - 1]
    if isinstance(prev, Token):
        if prev.kind == "name" and prev.text not in KEYWORDS:
            return prev.text.lstrip(":")
        return None
    if prev.kind in ("(", "["):
        # f(x)(y), a[i](y): a call of what the group computes; a lambda's
        # parameter list `[&](...)` is followed by its body, not preceded by
        # a name.
        if prev.kind == "[" and is_lambda_intro(items, k - 1):
            return None
        return "?"
    if prev.kind == "{" and k >= 2 and is_lambda_body(items, k - 1):
        return "?"  # a lambda called where it stands
    return None


def is_lambda_intro(items, k):
    """items[k] is a `[` group that introduces a lambda (not a subscript)."""
    g = items[k]
    if not isinstance(g, Group) or g.kind != "[":
        return False
    if k == 0:
        return True
    prev = items[k - 1]
    if isinstance(prev, Group):
        return prev.kind == "{"
    return prev.kind == "op" and prev.text not in (")", "]")


def is_lambda_body(items, k):
    """items[k] is the `{` body of a lambda: `[...] (...) specifiers {`."""
    j = k - 1
    while j >= 0 and isinstance(items[j], Token) and items[j].text not in (",", ";", "=", "(", "return"):
        # specifiers and trailing return types: mutable, -> py::object, noexcept
        j -= 1
    if j >= 0 and isinstance(items[j], Group) and items[j].kind == "(":
        j -= 1
    return j >= 0 and is_lambda_intro(items, j)


def lambda_spans(items):
    """Indices of the items that belong to a lambda expression (capture,
    parameters, specifiers, body)."""
    inside = set()
    for k, item in enumerate(items):
        if isinstance(item, Group) and item.kind == "{" and is_lambda_body(items, k):
            j = k - 1
            while not (isinstance(items[j], Group) and items[j].kind == "[" and is_lambda_intro(items, j)):
                j -= 1
            inside.update(range(j, k + 1))
    return inside


def all_literals(g):
    return all(isinstance(i, Token) and (i.kind == "literal" or i.text == ",") for i in g.items)


def reaches_python(items):
    """True when evaluating these items may call something not on PURE."""
    lambdas = lambda_spans(items)
    for k, item in enumerate(items):
        if k in lambdas or not isinstance(item, Group):
            continue
        callee = callee_of(items, k)
        if callee is not None:
            pure = callee.split("::")[-1] if callee.startswith("pel::") else callee
            if pure in PURE or pure.startswith("std::"):
                pass
            elif pure in PURE_WITH_LITERALS and all_literals(item):
                continue
            else:
                return True
        if reaches_python(item.items):
            return True
    return False


def split(items, separators):
    """Pieces of items between the top-level tokens in separators (a set of
    texts, or a test of an item and the piece read so far)."""
    if not callable(separators):
        texts = separators
        separators = lambda item, piece: isinstance(item, Token) and item.text in texts
    pieces, current = [], []
    for item in items:
        if separators(item, current):
            pieces.append(current)
            current = []
        else:
            current.append(item)
    pieces.append(current)
    return pieces


def binary_operator(item, piece):
    """item is an unsequenced binary operator (a `-` or `*` after an operator
    or at the start of the piece is unary)."""
    return (isinstance(item, Token) and item.text in UNSEQUENCED_BINARY and bool(piece)
            and not (isinstance(piece[-1], Token) and piece[-1].kind == "op"))


BLOCK_OPENERS = {"namespace", "else", "try", "do", "const", "override", "noexcept", "mutable"}
END = Token("op", ";", 0)


def statements(items):
    """items with a `;` after every block (a `{` group after `)`, `else`,
    `namespace name`, ...; not a braced list), so that the declarations and
    statements around a block are read as separate statements."""
    out = []
    for k, item in enumerate(items):
        out.append(item)
        if isinstance(item, Group) and item.kind == "{" and k > 0:
            prev = items[k - 1]
            opens = (isinstance(prev, Group) and prev.kind == "(") or \
                (isinstance(prev, Token) and (prev.text in BLOCK_OPENERS or
                 k > 1 and is_token(items[k - 2], "namespace", "struct", "class", "enum", "union")))
            if opens:
                out.append(END)
    return out


def first_line(items, default):
    for item in items:
        return item.line
    return default


class Checker:
    def __init__(self, path, marked):
        self.path, self.marked, self.found = path, marked, []

    def report(self, line, what):
        if line in self.marked or line - 1 in self.marked:
            return
        self.found.append("%s:%d: %s" % (self.path, line, what))

    def block(self, g):
        """A block or a braced initializer list: statements and elements are
        sequenced."""
        for piece in split(g.items, {";", ","}):
            self.expression(piece, g.line)

    def call(self, callee, g):
        args = [a for a in split(g.items, {","}) if a]
        reaching = [a for a in args if reaches_python(a)]
        if len(reaching) >= 2:
            self.report(first_line(reaching[0], g.line),
                        "%d arguments of %s(...) call into Python; C++ evaluates them "
                        "in either order" % (len(reaching), callee))
        for a in args:
            self.expression(a, g.line)

    def expression(self, items, line):
        """An expression (or statement): its sequenced parts, the unsequenced
        operands of each part, then the groups inside."""
        for part in split(statements(items), SEQUENCING | {","}):
            operands = split(part, binary_operator)
            reaching = [o for o in operands if o and reaches_python(o)]
            if len(reaching) >= 2:
                self.report(first_line(reaching[0], line),
                            "%d operands of one operator expression call into Python; C++ "
                            "evaluates them in either order" % len(reaching))
        lambdas = lambda_spans(items)
        for k, item in enumerate(items):
            if not isinstance(item, Group):
                continue
            callee = callee_of(items, k)
            if callee is not None:
                self.call(callee, item)
            elif item.kind == "{":
                self.block(item)
            elif k in lambdas:
                continue  # capture list or parameter list
            else:
                self.expression(item.items, item.line)


# --- lifetimes ------------------------------------------------------------------------
#
# What is given back must be given back on every way out, an exception from a
# signal check included: a buffer view or memory from the C API is released
# only by a `Release` guard (prelude.hpp), and a block that takes a buffer
# view holds the guard that releases it. The C API calls that hand back the
# caller's own object instead of a copy are not used: PySequence_Fast returns
# a list argument itself, whose size and items change when Python code runs,
# and a slice of a whole tuple is the tuple itself.

GIVE_BACK = {"PyBuffer_Release", "PyMem_Free", "PyObject_Free", "PyMem_RawFree"}
TAKE = {"PyObject_GetBuffer": "PyBuffer_Release"}
SHARES = {
    "PySequence_Fast": "returns a list argument itself, whose size and items change when "
                       "Python code runs; hold the items with items_of",
    "PyTuple_GetSlice": "returns a whole tuple itself, not a copy",
}


def is_guard(items, k):
    """items[k] is the `(` or `{` group of a declaration `Release name(...)`."""
    return (isinstance(items[k], Group) and items[k].kind in ("(", "{") and k >= 2
            and is_token(items[k - 1]) and items[k - 1].kind == "name"
            and is_token(items[k - 2], "Release"))


def calls_below(g):
    """The callees called anywhere inside g."""
    found = set()
    for k, item in enumerate(g.items):
        if isinstance(item, Group):
            callee = callee_of(g.items, k)
            if callee:
                found.add(callee)
            found |= calls_below(item)
    return found


def check_lifetimes(root, checker):
    def walk(g, guarded):
        items = g.items
        taken = []   # (callee, line) taken in this block, not in a block inside it
        guards = set()
        def scan(items, guarded):
            for k, item in enumerate(items):
                if not isinstance(item, Group):
                    continue
                callee = callee_of(items, k)
                if callee in GIVE_BACK and not guarded:
                    checker.report(item.line, "%s outside a Release guard: an exception "
                                   "(a signal check) skips it" % callee)
                if callee in SHARES:
                    checker.report(item.line, "%s %s" % (callee, SHARES[callee]))
                if callee in TAKE:
                    taken.append((callee, item.line))
                inner_guarded = guarded or is_guard(items, k)
                if is_guard(items, k):
                    guards.update(calls_below(item))
                if item.kind == "{" and not is_lambda_body(items, k):
                    walk(item, inner_guarded)
                else:
                    scan(item.items, inner_guarded)
        scan(items, guarded)
        for callee, line in taken:
            if TAKE[callee] not in guards:
                checker.report(line, "%s without a Release guard in the same block calling "
                               "%s" % (callee, TAKE[callee]))
    walk(root, False)


# --- bounds read before a signal check ------------------------------------------------
#
# A signal check runs the handlers, which may shorten any list they can reach.
# In a loop over a list's items by index, the size that bounds the index is
# therefore read after the last check, not before it: every read of an item,
# PyList_GET_ITEM(list, i), has a PyList_GET_SIZE(list) between it and the
# signal check before it, going back through the loop (its condition, then
# the end of the previous pass). A tuple is its own snapshot (items_of): its
# items are read freely. A list the body made and hands to no other code
# cannot change either: such a read carries `// own list: <why>` on its line
# or the line above.

OWN_LIST_MARKER = "// own list:"
POLLS = {"poll_signals", "check_signals", "PyErr_CheckSignals"}
SIZES = {"PyList_GET_SIZE", "PyList_Size"}
ITEM_READS = {"PyList_GET_ITEM"}


def subject(g):
    """The first name of a call's first argument: `xx` in PyList_GET_ITEM(xx.ptr(), i)."""
    for item in split(g.items, {","})[0]:
        if is_token(item) and item.kind == "name":
            return item.text
    return None


def loop_events(items):
    """("poll" | "size" | "read", name, line) in the order the items run; a
    call's arguments before the call; lambda bodies left out."""
    out = []
    lambdas = lambda_spans(items)
    for k, item in enumerate(items):
        if not isinstance(item, Group) or k in lambdas:
            continue
        out += loop_events(item.items)
        callee = callee_of(items, k)
        if callee in POLLS:
            out.append(("poll", None, item.line))
        elif callee in SIZES:
            out.append(("size", subject(item), item.line))
        elif callee in ITEM_READS:
            out.append(("read", subject(item), item.line))
    return out


def loops(items):
    """(condition items, body items) of every for and while loop with an index
    (no range-for) among items and the groups inside them."""
    found = []
    for k, item in enumerate(items):
        if isinstance(item, Group):
            found += loops(item.items)
            continue
        if not is_token(item, "for", "while") or k + 1 >= len(items):
            continue
        header = items[k + 1]
        if not isinstance(header, Group) or header.kind != "(":
            continue
        parts = split(header.items, {";"})
        if item.text == "for":
            if len(parts) != 3:
                continue  # range-for
            condition = parts[1]
        else:
            condition = header.items
            if k >= 1 and isinstance(items[k - 1], Group) and items[k - 1].kind == "{" \
                    and k >= 2 and is_token(items[k - 2], "do"):
                continue  # the end of a do-while
        rest = items[k + 2:]
        if rest and isinstance(rest[0], Group) and rest[0].kind == "{":
            body = rest[0].items
        else:
            body = []
            for r in rest:
                body.append(r)
                if is_token(r, ";"):
                    break
        found.append((condition, body))
    return found


def check_stale_bounds(root, checker):
    reported = set()  # a read in nested loops is reported once
    for condition, body in loops(root.items):
        head, events = loop_events(condition), loop_events(body)
        for r, (kind, name, line) in enumerate(events):
            if kind != "read" or name is None:
                continue
            # back from the read: this pass, the condition, the previous pass
            for before_kind, before_name, _ in (events[:r][::-1] + head[::-1] +
                                                 events[r + 1:][::-1]):
                if before_kind == "size" and before_name == name:
                    break
                if before_kind == "poll":
                    if (line, name) in reported:
                        break
                    reported.add((line, name))
                    checker.report(line, "PyList_GET_ITEM(%s, ...) after a signal check with no "
                                   "PyList_GET_SIZE(%s) between: a handler may have shortened "
                                   "the list; read the size after the check, or the items of "
                                   "a snapshot (items_of)" % (name, name))
                    break

# --- samples handed to numpy ------------------------------------------------------------
#
# numpy reads a list through its items while it converts them, and an item's
# __float__ may empty or grow the list under it (numpy itself then crashes);
# matplotlib and seaborn convert through numpy. A function's argument (a[k],
# args[k], or a name bound to one in the same block or a block around it) is
# therefore never handed to them directly: it goes through held_items or
# np_array, which hand over a tuple of a list's items, or held_list, a new
# list of them. An argument that is no sample (a label, which matplotlib
# reads as its str) carries the comment `// as it is: <why>` on the line of
# the argument or the line above it.

SAMPLE_MARKER = "// as it is:"
THIRD_PARTY = {'"np"', '"plt"', '"sns"', '"pd"'}
ARGUMENTS = {"a", "args"}


def is_argument(items, k):
    """items[k:k + 2] is `a[...]` or `args[...]`."""
    return (is_token(items[k]) and items[k].kind == "name" and items[k].text in ARGUMENTS
            and k + 1 < len(items) and isinstance(items[k + 1], Group)
            and items[k + 1].kind == "[")


def third_party_call(items, k):
    """items[k] is the `(` group of PEL_GLOBAL_ATTR("np", ...)(...), of "plt", "sns" or "pd"."""
    if k < 2 or callee_of(items, k) != "?" or items[k - 1].kind != "(":
        return False
    if not is_token(items[k - 2], "PEL_GLOBAL_ATTR"):
        return False
    first = items[k - 1].items[:1]
    return bool(first) and is_token(first[0]) and first[0].text in THIRD_PARTY


def check_samples(root, checker):
    def walk(g, bound):
        bound = set(bound)
        items = g.items
        for k, item in enumerate(items):
            # NAME = a[k], in a declaration or an assignment
            if (is_token(item, "=") and k >= 1 and is_token(items[k - 1])
                    and items[k - 1].kind == "name" and k + 2 < len(items)
                    and is_argument(items, k + 1)
                    and (k + 3 == len(items) or is_token(items[k + 3], ";", ","))):
                bound.add(items[k - 1].text)
            if not isinstance(item, Group):
                continue
            if item.kind == "(" and third_party_call(items, k):
                for arg in split(item.items, {","}):
                    if (len(arg) >= 3 and is_token(arg[0], "py::arg")
                            and isinstance(arg[1], Group) and is_token(arg[2], "=")):
                        arg = arg[3:]  # a keyword argument: its value
                    direct = (len(arg) == 1 and is_token(arg[0]) and arg[0].text in bound
                              or len(arg) == 2 and is_argument(arg, 0))
                    if direct:
                        checker.report(first_line(arg, item.line),
                                       "an argument of the function handed to numpy, pandas "
                                       "or matplotlib as it is: a list of it can change while "
                                       "they convert it; hand over held_items(...) or held_list(...)")
            walk(item, bound)
    walk(root, set())


def check_file(path):
    source = Path(path).read_text(encoding="utf-8")
    tokens, marked = tokenize(source)
    root = build(tokens)
    checker = Checker(path, marked)
    checker.block(root)
    check_lifetimes(root, checker)
    own_lists = {n for n, text in enumerate(source.splitlines(), 1) if OWN_LIST_MARKER in text}
    bounds = Checker(path, own_lists)
    check_stale_bounds(root, bounds)
    # an argument that is no sample (a label) carries `// as it is: <why>`
    as_it_is = {n for n, text in enumerate(source.splitlines(), 1) if SAMPLE_MARKER in text}
    samples = Checker(path, as_it_is)
    check_samples(root, samples)
    return checker.found + bounds.found + samples.found


def default_files(root):
    """The extension's sources and those of the test module."""
    src = Path(root) / "src"
    return sorted(p for folder in ("pellavo", "testing") for pattern in ("*.cpp", "*.hpp")
                  for p in (src / folder).glob(pattern))


def main(argv):
    files = argv or [str(p) for p in default_files(Path(__file__).resolve().parent.parent)]
    found = []
    for path in files:
        found += check_file(path)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
