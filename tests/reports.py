"""What the tests of every family share: the verdict texts, the report parser
and the golden report format.

Golden files hold one case after another:

    >>> T1_Ts(0.05, [5, 7, 9], 2)
    1.검정통계량 : 4.33013
    ...
    <<< [결과] : 귀무가설을 기각한다.

the call (evaluated in the module's namespace), the exact printed text, and
the returned value's str() (a verdict, or None). Generator scripts next to the
golden files write them from an independent oracle with `write_golden`.
"""
from pathlib import Path

import pytest

REJECT = "[결과] : 귀무가설을 기각한다."
RETAIN = "[결과] : 귀무가설을 기각하지 못한다."

GOLDEN = Path(__file__).parent / "golden"


def run(capsys, pv, name, *args, **kwargs):
    """(printed text, returned value) of pv.name(*args, **kwargs)."""
    capsys.readouterr()
    result = getattr(pv, name)(*args, **kwargs)
    return capsys.readouterr().out, result


def fields(text):
    """{label: value text} of a numbered report ("3.p값 : 0.0123" -> {"p값": "0.0123"});
    lines without a number and a colon are skipped."""
    out = {}
    for line in filter(None, text.split("\n")):
        number, dot, rest = line.partition(".")
        if not dot or not number.strip().isdigit() or ":" not in rest:
            continue
        label, value = rest.split(":", 1)
        out[label.strip()] = value.strip()
    return out


def read_golden(name):
    """The cases of tests/golden/<name> as pytest params (call, report, result)."""
    text = (GOLDEN / name).read_text(encoding="utf-8")
    cases = []
    for chunk in text.split(">>> ")[1:]:
        call, rest = chunk.split("\n", 1)
        report, result = rest.rsplit("<<< ", 1)
        cases.append(pytest.param(call, report, result.rstrip("\n"), id=call))
    return cases


def write_golden(path, cases):
    """Write (call, report, result) cases in the golden format."""
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for call, report, result in cases:
            f.write(">>> %s\n%s<<< %s\n" % (call, report, result))


def lines(text):
    """The numbered lines of a report, without the empty lines between them."""
    return [line for line in text.split("\n") if line]


def check_golden(pv, capsys, call, report, result):
    """Evaluate the call in the module's namespace; compare the printed text
    and the returned value's str() with the golden case."""
    capsys.readouterr()
    value = eval(call, vars(pv))
    assert capsys.readouterr().out == report
    assert str(value) == result


def count_calls(monkeypatch, pv, name):
    """Rebind pv.<name> to a wrapper of it that counts its calls; the count is
    the one item of the list returned."""
    real, count = getattr(pv, name), [0]

    def counted(*args):
        count[0] += 1
        return real(*args)

    monkeypatch.setattr(pv, name, counted)
    return count
