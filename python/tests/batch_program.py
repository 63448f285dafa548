"""corvane-batch of the same build, run as a user runs it, for the module's
tests to compare with."""

import json
import os
import subprocess
import tempfile

BATCH = os.environ.get("CORVANE_BATCH", "corvane-batch")
PREFIX = "corvane-batch: "


def run_batch(*args: str) -> subprocess.CompletedProcess:
    return subprocess.run([BATCH, *args], capture_output=True, text=True, timeout=120)


def batch_session(*args: str) -> tuple[list[dict], str, list[str]]:
    """The JSON summary's runs, the last run's series and the note lines of a
    session without files."""
    with tempfile.TemporaryDirectory() as folder:
        summary, series = os.path.join(folder, "summary.json"), os.path.join(folder, "series.csv")
        done = run_batch("--no-files", "--quiet", "--json", summary, "--series", series, *args)
        if done.returncode != 0:
            raise AssertionError(f"corvane-batch {' '.join(args)} failed: {done.stderr}")
        with open(summary, encoding="utf-8") as f:
            runs = json.load(f)["runs"]
        with open(series, encoding="utf-8", newline="") as f:
            csv = f.read()
    return runs, csv, batch_errors(done.stderr)


def batch_errors(stderr: str) -> list[str]:
    """The program's lines on standard error without its name."""
    return [line[len(PREFIX):] for line in stderr.splitlines() if line.startswith(PREFIX)]


def batch_refusal(*args: str) -> str:
    """The one line corvane-batch refuses these options with."""
    done = run_batch("--no-files", "--quiet", *args)
    if done.returncode == 0:
        raise AssertionError(f"corvane-batch {' '.join(args)} was not refused")
    return batch_errors(done.stderr)[-1]


def batch_study_table(spec: dict) -> str:
    """corvane-batch --study's table of the study."""
    with tempfile.TemporaryDirectory() as folder:
        study, table = os.path.join(folder, "study.json"), os.path.join(folder, "table.csv")
        with open(study, "w", encoding="utf-8") as f:
            json.dump(spec, f)
        done = run_batch("--study", study, "--table", table, "--no-files", "--quiet")
        if done.returncode != 0:
            raise AssertionError(f"corvane-batch --study failed: {done.stderr}")
        with open(table, encoding="utf-8", newline="") as f:
            return f.read()


def without_runtimes(table: str) -> list[list[str]]:
    """A study table's cells, the runtime column left out (the one column
    that differs between two runs of a study)."""
    import csv
    import io

    rows = list(csv.reader(io.StringIO(table)))
    drop = rows[0].index("runtime_s")
    return [row[:drop] + row[drop + 1:] for row in rows]


def without_runtime(summary: dict) -> dict:
    return {key: value for key, value in summary.items() if key != "runtime_s"}
