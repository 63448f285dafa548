"""Parameter studies: corvane-batch --study's grid and table from Python.

The points are independent runs. Without an executor they run on threads of
this process (each run releases the interpreter's lock, so they run side by
side, as corvane-batch --jobs runs them); with one, on whatever runs the
executor's tasks: a concurrent.futures.ProcessPoolExecutor, a Dask
distributed.Client, or anything with ``submit(fn, *args)`` returning a
future with ``result()``.
"""

from __future__ import annotations

import io
import json
import os
import sys
from concurrent.futures import ThreadPoolExecutor
from typing import Any, Callable, Mapping

from . import _corvane

# Called after every finished task with the points done and the points in all.
StudyProgress = Callable[[int, int], Any]


def _study_text(spec: Mapping[str, Any] | str | os.PathLike) -> tuple[_corvane.Study, str]:
    """The study and its JSON text: a dict as a study file holds it, or a
    study file's path."""
    if isinstance(spec, Mapping):
        text = json.dumps(spec, default=_plain)
        return _corvane.Study.from_text(text), text
    study = _corvane.Study.from_file(os.fspath(spec))
    with open(spec, encoding="utf-8") as f:
        return study, f.read()


def _plain(value: Any) -> Any:
    """A numpy number or array in a study dict as JSON writes a number or a
    list (a sweep given as numpy.linspace(...), say)."""
    if hasattr(value, "tolist"):
        return value.tolist()
    raise TypeError(f"{type(value).__name__} is neither a number nor a text")


def run_study_part(text: str, points: list[int]) -> list[tuple[int, str]]:
    """A task for another process or machine: the table rows of `points`
    (grid indices) of the study in `text`."""
    study = _corvane.Study.from_text(text)
    return [(index, study.run_row(index)) for index in points]


def _reporter(progress: StudyProgress | bool | None, total: int) -> Callable[[int], None]:
    """Turns the progress option into a callback of points done: a callable
    as it is, True a tqdm bar where tqdm is installed (else a line on
    standard error now and then)."""
    if callable(progress):
        return lambda done: progress(done, total)
    if not progress:
        return lambda done: None
    try:
        from tqdm.auto import tqdm
    except ImportError:
        step = max(1, total // 10)
        return lambda done: (done % step == 0 or done == total) and print(
            f"corvane: study: {done}/{total} points done", file=sys.stderr)
    bar = tqdm(total=total, unit="point")

    def advance(done: int) -> None:
        bar.update(done - bar.n)
        if done == total:
            bar.close()
    return advance


def _tasks(points: int, parts: int | None) -> list[list[int]]:
    """The grid's points split into interleaved parts, as --shard splits it:
    every part gets its share of every region of the grid."""
    count = min(points, parts) if parts else points
    return [list(range(k, points, count)) for k in range(count)]


def study_csv(spec: Mapping[str, Any] | str | os.PathLike, jobs: int | None = None, executor: Any = None,
              progress: StudyProgress | bool | None = None) -> str:
    """The study's table as CSV text, as corvane-batch --study writes it.

    `jobs`: without an executor, the points run at once (default: one per
    core); with one, the number of tasks the grid is split into (default:
    one per point). Raises SettingsError with corvane-batch's message for a
    study it refuses; every point is checked before any runs.
    """
    study, text = _study_text(spec)
    study.check()
    total = study.size
    report = _reporter(progress, total)
    rows: dict[int, str] = {}
    if executor is None:
        with ThreadPoolExecutor(max_workers=jobs or os.cpu_count() or 1) as threads:
            futures = [threads.submit(study.run_row, index) for index in range(total)]
            for index, future in enumerate(futures):
                rows[index] = future.result()
                report(len(rows))
    else:
        futures = [executor.submit(run_study_part, text, points) for points in _tasks(total, jobs)]
        for future in futures:
            rows.update(future.result())
            report(len(rows))
    return study.header + "\n" + "".join(rows[index] for index in range(total))


def study(spec: Mapping[str, Any] | str | os.PathLike, jobs: int | None = None, executor: Any = None,
          progress: StudyProgress | bool | None = None):
    """The study's table as a pandas DataFrame: a column per swept key, then
    t_last, xD, D, xB, B, warning, stop_reason, stop_detail, the loop scores
    (scored_loop, IAE, ISE, overshoot_percent, rise_time_s, settling_time_s;
    NaN where they do not apply), runtime_s; a row per point in grid order.
    See study_csv for the options."""
    import pandas

    table = study_csv(spec, jobs=jobs, executor=executor, progress=progress)
    numbers = ["t_last", "xD", "D", "xB", "B", "IAE", "ISE", "overshoot_percent", "rise_time_s", "settling_time_s"]
    frame = pandas.read_csv(io.StringIO(table),
                            dtype={"warning": str, "stop_reason": str, "stop_detail": str, "scored_loop": str},
                            keep_default_na=False, na_values={name: [""] for name in numbers})
    frame.attrs["csv"] = table
    return frame
