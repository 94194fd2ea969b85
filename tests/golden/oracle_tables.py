"""What the golden-report generators share: the statistical tables read
straight from the CSV files with pandas (not through the library), and the
verdict texts."""
import sys
from pathlib import Path

import pandas as pd

HERE = Path(__file__).parent
DATA = HERE.parent.parent / "src/Quenlor/data"

sys.path.insert(0, str(HERE.parent))
from reports import REJECT, RETAIN  # noqa: E402,F401


def t_table():
    return pd.read_csv(DATA / "t분포표.csv", encoding="euc-kr", index_col=0)


def chi_table():
    return pd.read_csv(DATA / "chi.csv", encoding="euc-kr", index_col=0)


def normal_table():
    return pd.read_csv(DATA / "표준정규분포표.csv", encoding="euc-kr", index_col=0)


def f_table(a):
    return pd.read_csv(DATA / ("F분포표(%g).csv" % a), index_col=0)


def q_table(a):
    return pd.read_csv(DATA / ("Studentized Range q Table(%g).csv" % a), encoding="euc-kr",
                       index_col=0)
