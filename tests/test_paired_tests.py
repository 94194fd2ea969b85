"""Paired t tests (Paired_*); their golden reports are in golden/t_tests.txt."""
import random

import pytest
import scipy.stats as st

PAIRED = ("Paired_Tscr Paired_Tsp Paired_Ts Paired_Lcr Paired_Lp Paired_L "
          "Paired_Rcr Paired_Rp Paired_R").split()
TABLE_MEMBERS = [n for n in PAIRED if not n.endswith("p")]
P_MEMBERS = [n for n in PAIRED if not n.endswith("cr")]
ALTERNATIVE = {"T": "two-sided", "L": "less", "R": "greater"}


def fields(text):
    out = {}
    for line in filter(None, text.split("\n")):
        label, value = line.split(".", 1)[1].split(":", 1)
        out[label.strip()] = value.strip()
    return out


@pytest.mark.parametrize("name", P_MEMBERS)
def test_random_samples_agree_with_ttest_rel(pv, capsys, name):
    rng = random.Random(name)
    for _ in range(5):
        n = rng.randint(3, 60)
        x1 = [rng.gauss(10, 3) for _ in range(n)]
        x2 = [v + rng.gauss(0.5, 2) for v in x1]
        getattr(pv, name)(0.05, x1, x2)
        out = fields(capsys.readouterr().out)
        r = st.ttest_rel(x1, x2, alternative=ALTERNATIVE[name[7]])
        assert out["검정통계량"] == "%g" % r.statistic
        assert out["자유도"] == str(n - 1)
        assert out["p값"] == "%f" % r.pvalue


@pytest.mark.parametrize("name", P_MEMBERS)
def test_large_samples_work(pv, capsys, name):
    # 2000 pairs: beyond what a density built from math.gamma could handle
    rng = random.Random(7)
    x1 = [rng.random() for _ in range(2000)]
    x2 = [rng.random() for _ in range(2000)]
    if name.endswith("p"):
        getattr(pv, name)(0.05, x1, x2)
        r = st.ttest_rel(x1, x2, alternative=ALTERNATIVE[name[7]])
        assert fields(capsys.readouterr().out)["p값"] == "%f" % r.pvalue
    else:
        with pytest.raises(KeyError):   # the t table stops at 1000 degrees of freedom
            getattr(pv, name)(0.05, x1, x2)
        assert capsys.readouterr().out.count("\n\n") == 1   # lines 1 and 2 only


@pytest.mark.parametrize("name", PAIRED)
@pytest.mark.parametrize("x1, x2", [
    ([1, 2], [1, 2]),      # all differences equal: Std is 0.0
    ([5], [3]),            # one pair
    ([], []),              # no pairs
    ([1, 2, 3], []),
], ids=["equal", "one pair", "empty", "no partner"])
def test_degenerate_samples_raise_before_any_line(pv, capsys, name, x1, x2):
    with pytest.raises(ZeroDivisionError):
        getattr(pv, name)(0.05, x1, x2)
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("name", PAIRED)
def test_level_missing_from_the_table(pv, capsys, name):
    args = (0.03, [5, 7, 9, 6], [4, 4, 5, 6])
    if name.endswith("p"):
        getattr(pv, name)(*args)       # reads no table: any level
        return
    with pytest.raises(KeyError):
        getattr(pv, name)(*args)
    assert capsys.readouterr().out == "1.검정통계량 : 2.19089\n\n2.자유도 : 3\n"


@pytest.mark.parametrize("name", TABLE_MEMBERS)
def test_table_is_read_before_the_samples(pv, monkeypatch, name):
    def missing(*args, **kwargs):
        raise FileNotFoundError("no table")

    monkeypatch.setattr(pv.pd, "read_csv", missing)
    with pytest.raises(FileNotFoundError):
        getattr(pv, name)(0.05, [1], ["not a number"])
