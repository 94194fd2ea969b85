"""What the test families share about printed reports: the two verdicts, the
report parser, a call that captures its report, and the golden files.

A golden file holds one block per call:

    >>> T1_Ts(0.05, [5, 7, 9], 2)
    1.검정통계량 : 4.33013
    <BLANKLINE>
    ...
    6.유의수준 : 0.05
    <<< [결과] : 귀무가설을 기각한다.

the call as Python source evaluated in the module's namespace, the printed
report exactly as printed (it ends with a newline), and the returned verdict.
Generator scripts (tests/golden/make_*.py) write them with `golden_block`
and `write_golden`, from an oracle; the tests only read them.
"""
from pathlib import Path

import pytest

REJECT = "[결과] : 귀무가설을 기각한다."
RETAIN = "[결과] : 귀무가설을 기각하지 못한다."

GOLDEN = Path(__file__).with_name("golden")


def fields(text):
    """{label: value text} of a report ("3.p값 : 0.0123" -> {"p값": "0.0123"})."""
    out = {}
    for line in filter(None, text.split("\n")):
        number, rest = line.split(".", 1)
        label, value = rest.split(":", 1)
        out[label.strip()] = value.strip()
    return out


def lines(text):
    """The numbered lines of a report, without the empty lines between them."""
    return [line for line in text.split("\n") if line]


def run(capsys, pv, name, *args):
    """(printed text, returned value) of pv.<name>(*args)."""
    capsys.readouterr()
    result = getattr(pv, name)(*args)
    return capsys.readouterr().out, result


def read_golden(filename):
    """[(call, report, verdict)] of a golden file in tests/golden."""
    text = (GOLDEN / filename).read_text(encoding="utf-8")
    cases = []
    for chunk in text.split(">>> ")[1:]:
        call, rest = chunk.split("\n", 1)
        report, verdict = rest.rsplit("<<< ", 1)
        cases.append((call, report, verdict.strip()))
    return cases


def golden_params(filename):
    """The cases of a golden file as pytest parameters, each named by its call."""
    return [pytest.param(*case, id=case[0]) for case in read_golden(filename)]


def check_golden(pv, capsys, call, report, verdict):
    """Evaluate the call in the module's namespace; compare report and verdict."""
    capsys.readouterr()
    result = eval(call, vars(pv))
    assert capsys.readouterr().out == report
    assert result == verdict


def golden_block(call, report_lines, reject):
    """One block for a golden file: report_lines are the printed lines (a
    line after the first starts with the "\\n" of the empty line before it)."""
    return "\n".join([">>> " + call, *report_lines, "<<< " + (REJECT if reject else RETAIN)])


def write_golden(filename, blocks):
    """Write the blocks to tests/golden/<filename>."""
    (GOLDEN / filename).write_text("\n".join(blocks) + "\n", encoding="utf-8")
