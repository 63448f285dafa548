"""Corvane from Python: runs of the tray column, sessions and parameter
studies, with the batch program's keys, checks and texts.

    import corvane
    result = corvane.run(system="ethanol-water", reflux=2, time=20)
    result.to_pandas().plot(x="t (s)", y="x1")
    table = corvane.study({"base": {"time": 5}, "sweep": {"reflux": [1, 2, 3]}})
"""

from .runs import Result, RunFailed, Session, SettingsError, run, run_keys
from .studies import run_study_part, study, study_csv

__all__ = ["Result", "RunFailed", "Session", "SettingsError", "run", "run_keys", "run_study_part", "study",
           "study_csv"]
