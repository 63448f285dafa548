"""Runs and sessions: the column simulated with corvane-batch's run keys.

A key is given as a keyword argument (``feed_flow=40``: underscores stand for
the dashes of ``--feed-flow``) or in a scenario dict as a scenario file's run
object writes it (``{"feed-flow": 40}``). A number is taken as the number it
is; a text as corvane-batch reads the text of an option.
"""

from __future__ import annotations

import json
import numbers
import os
from typing import Any, Callable, Iterable, Mapping

from . import _corvane

SettingsError = _corvane.SettingsError
RunFailed = _corvane.RunFailed

# Called now and then during a run with the simulated time reached and the
# run's end, in seconds; returning False ends the run there (its stop_reason
# is "stopped by the user").
Progress = Callable[[float, float], Any]


def run_keys() -> list[str]:
    """Every run key, as corvane-batch's options name them without dashes."""
    return list(_corvane.run_key_names())


def _key(name: str) -> str:
    return name.replace("_", "-")


def _fits_a_double(value: numbers.Real) -> bool:
    """A number a double holds (a huge whole number is read as its text,
    which the key's check then refuses)."""
    try:
        float(value)
    except OverflowError:
        return False
    return True


def _split_keys(keys: Mapping[str, Any]) -> tuple[dict[str, str], dict[str, float]]:
    """The keys as corvane-batch's reader takes them: texts, and numbers kept
    as numbers. A value of a scenario file's other kinds becomes the text the
    file's reader keeps for it (true, false, null)."""
    texts: dict[str, str] = {}
    numeric: dict[str, float] = {}
    for name, value in keys.items():
        key = _key(name)
        if key in texts or key in numeric:
            raise SettingsError(f'the key "{key}" is given twice')
        if isinstance(value, bool) or value is None:
            texts[key] = json.dumps(value)
        elif isinstance(value, numbers.Real) and not _corvane.takes_text(key) and _fits_a_double(value):
            numeric[key] = float(value)
        elif isinstance(value, (str, numbers.Real)):
            texts[key] = str(value)
        else:
            raise SettingsError(f'--{key}: {type(value).__name__} is neither a number nor a text')
    return texts, numeric


class Result:
    """One run: its report, its series and the texts the batch program
    prints of it.

    ``summary`` is the run's entry of corvane-batch's JSON summary (numbers
    to 10 significant digits); the end values below are the run's own, whole.
    """

    def __init__(self, report: _corvane.Report):
        self._report = report
        self.summary: dict = json.loads(report.summary_json)
        ends = report.end_values
        self.t_last: float = ends["t_last"]
        self.xD: float = ends["xD"]
        self.D: float = ends["D"]
        self.xB: float = ends["xB"]
        self.B: float = ends["B"]
        self.warning: bool = ends["warning"]
        self.stop_reason: str = ends["stop_reason"]
        self.stop_detail: str = ends["stop_detail"]
        self.runtime_s: float = ends["runtime_s"]
        self.run_number: int = report.run_number
        self.stages: int = report.stages
        self.warnings: list[str] = list(report.warnings)
        self.notes: list[str] = list(report.notes)
        self.tables: list[str] = list(report.lines)
        self.info: str = report.info
        self._fields = [(name, unit, extent) for name, unit, extent in report.fields()]
        self.t = report.times()
        self.series: dict = {name: report.values(name) for name, _, _ in self._fields}
        self.units: dict[str, str] = {"t": "s", **{name: unit for name, unit, _ in self._fields}}
        self.extents: dict[str, str] = {name: extent for name, _, extent in self._fields}
        # A run of the column with drum, sump and controllers: their columns
        # of the series file ("MDrum (mol)", ...), empty for another run.
        vessels = report.closed_loop_values()
        self.closed_loop: dict = {name: vessels[:, k] for k, name in enumerate(report.closed_loop_names())}

    @property
    def series_csv(self) -> str:
        """The series as the core writes its series file (and --series)."""
        return self._report.series_csv()

    def columns(self) -> list[str]:
        """The series' column names as the series file's header gives them,
        "t (s)", "x1", ..., "V3 (mol/s)", ..."""
        return self.series_csv.split("\n", 1)[0].split(",")

    def to_pandas(self):
        """The series as a pandas DataFrame, a row per kept output time and
        the series file's columns; each quantity's unit in ``attrs["units"]``."""
        import numpy
        import pandas

        blocks = [self.t.reshape(-1, 1)]
        for name, _, _ in self._fields:
            values = self.series[name]
            blocks.append(values.reshape(-1, 1) if values.ndim == 1 else values)
        blocks.extend(values.reshape(-1, 1) for values in self.closed_loop.values())
        frame = pandas.DataFrame(numpy.hstack(blocks), columns=self.columns())
        frame.attrs["units"] = dict(self.units)
        return frame

    def __repr__(self) -> str:
        return (f"<corvane.Result run {self.run_number}: t_last={self.t_last:g} s, xD={self.xD:.6g}, "
                f"xB={self.xB:.6g}, stop={self.stop_reason}>")


class Session:
    """Runs one after the other, as on the simulation page or in one
    corvane-batch session: a ``mode="transient"`` run continues the last
    run, ``intervene_at=…`` with ``after_…`` values changes the operating
    values part way. Writes no files."""

    def __init__(self):
        self._session = _corvane.Session()

    @property
    def completed_runs(self) -> int:
        return self._session.completed_runs

    def run(self, scenario: Mapping[str, Any] | None = None, /, *, progress: Progress | None = None,
            **keys: Any) -> Result:
        """Makes the run of the scenario dict's keys and the keyword
        arguments (a key in both is refused). Raises SettingsError for keys
        and values the batch program refuses, RunFailed for a run with
        nothing to show; the messages are the core's."""
        given = dict(scenario or {})
        for name, value in keys.items():
            if _key(name) in {_key(k) for k in given}:
                raise SettingsError(f'the key "{_key(name)}" is given twice')
            given[name] = value
        texts, numbers = _split_keys(given)
        return Result(self._session.run(texts, numbers, progress))

    def run_scenario(self, runs: Iterable[Mapping[str, Any]] | str | os.PathLike,
                     progress: Progress | None = None) -> list[Result]:
        """Makes every run of a scenario (a list of run dicts, or a scenario
        file's path) in this session, in order."""
        if isinstance(runs, (str, os.PathLike)):
            # The file as corvane-batch reads it: every value kept as its text.
            runs = _corvane.read_scenario_file(os.fspath(runs))
        return [self.run(keys, progress=progress) for keys in runs]


def run(scenario: Mapping[str, Any] | None = None, /, *, progress: Progress | None = None, **keys: Any) -> Result:
    """One run in a session of its own; see Session.run."""
    return Session().run(scenario, progress=progress, **keys)
