"""Runs and sessions from Python against corvane-batch of the same build:
the same keys give the same summary, series and notes; the same refusals
give the same texts."""

import json
import os
import tempfile
import threading
import unittest

import numpy

import corvane
from batch_program import batch_refusal, batch_session, without_runtime


def batch_args(keys: dict) -> list[str]:
    return [arg for key, value in keys.items() for arg in (f"--{key}", str(value))]


class RunAsTheBatchProgram(unittest.TestCase):
    # Each case: the keys as a scenario dict writes them (and corvane-batch
    # takes them as options).
    CASES = {
        "start-up": {"reflux": 2, "time": 5},
        "other system in design mode": {"system": "methanol-isopropanol", "sim-mode": "design", "stages": 9,
                                        "feed-tray": 4, "reboiler-power": 30, "time": 4},
        "intervention": {"time": 6, "intervene-at": 120, "after-reflux": 3, "after-zf": 0.2},
        "values held to their bounds": {"reflux": 1000, "stages": 7, "time": 3},
        "drum, sump and a temperature loop": {"model": "closed-loop", "top": "distillate-flow",
                                              "temperature-loop": "on", "time": 3,
                                              "events": "60 feed-flow 50; 120 drum set-point 2"},
    }

    def test_summary_series_and_notes_equal_the_batch_programs(self):
        for case, keys in self.CASES.items():
            with self.subTest(case):
                runs, series, notes = batch_session(*batch_args(keys))
                result = corvane.run(keys)
                self.assertEqual(without_runtime(result.summary), without_runtime(runs[0]))
                self.assertEqual(result.series_csv, series)
                # The notes of held values and of an early end, as the program's lines.
                self.assertEqual(result.notes, [line.removeprefix("note: ") for line in notes])

    def test_keyword_arguments_the_scenario_dict_and_numpy_numbers_are_the_same_run(self):
        by_dict = corvane.run({"feed-flow": 40, "reboiler-eff": 60, "stages": 8, "time": 3})
        by_keywords = corvane.run(feed_flow=40, reboiler_eff=60, stages=8, time=3)
        by_numpy = corvane.run(feed_flow=numpy.float64(40), reboiler_eff=numpy.int64(60), stages=numpy.int32(8),
                               time=3)
        for other in (by_keywords, by_numpy):
            self.assertEqual(without_runtime(other.summary), without_runtime(by_dict.summary))
            self.assertEqual(other.series_csv, by_dict.series_csv)

    def test_arrays_hold_the_series_files_values_with_names_and_units(self):
        result = corvane.run(time=2, stages=8, feed_tray=4)
        frame = result.to_pandas()
        written = [line.split(",") for line in result.series_csv.splitlines()]
        self.assertEqual(list(frame.columns), written[0])
        numpy.testing.assert_array_equal(frame.to_numpy(), numpy.array(written[1:], dtype=float))
        self.assertEqual(result.series["x"].shape, (len(result.t), 8))
        self.assertEqual(result.series["hcl"].shape, (len(result.t), 7))
        self.assertEqual(result.series["D"].shape, (len(result.t),))
        self.assertEqual(result.series["D"][-1], result.D)
        self.assertEqual((result.units["T"], result.units["x"], frame.attrs["units"]["V"]), ("degC", "", "mol/s"))
        self.assertIn("T1 (degC)", frame.columns)
        self.assertEqual(result.closed_loop, {})

    def test_a_closed_loop_runs_drum_sump_and_loops_are_the_series_files_last_columns(self):
        result = corvane.run(model="closed-loop", temperature_loop="on", time=2)
        written = [line.split(",") for line in result.series_csv.splitlines()]
        names = list(result.closed_loop)
        self.assertTrue(names)
        self.assertEqual(written[0][-len(names):], names)
        frame = result.to_pandas()
        self.assertEqual(list(frame.columns), written[0])
        numpy.testing.assert_array_equal(frame.to_numpy(), numpy.array(written[1:], dtype=float))


class TransientSession(unittest.TestCase):
    def test_a_continuation_and_an_intervention_equal_a_batch_scenario(self):
        runs = [{"reflux": 2, "time": 4},
                {"mode": "transient", "reflux": 3, "time": 3},
                {"mode": "transient", "time": 4, "intervene-at": 60, "after-reboiler-power": 20}]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "scenario.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(runs, f)
            expected, series, _ = batch_session("--scenario", path)
            session = corvane.Session()
            results = [session.run(keys) for keys in runs]
            from_file = corvane.Session().run_scenario(path)
        self.assertEqual([without_runtime(r.summary) for r in results], [without_runtime(r) for r in expected])
        self.assertEqual([without_runtime(r.summary) for r in from_file], [without_runtime(r) for r in expected])
        self.assertEqual(results[-1].series_csv, series)
        self.assertEqual(session.completed_runs, 3)
        # The continuation starts where the first run ended.
        self.assertEqual(results[1].t[0], 0.0)
        numpy.testing.assert_array_equal(results[1].series["x"][0], results[0].series["x"][-1])


class Refusals(unittest.TestCase):
    # Each case: the keys, as corvane-batch's options take them.
    CASES = {
        "unknown key": {"refluxx": 2},
        "not a number": {"reflux": "abc"},
        "a fraction of a stage": {"stages": 7.5},
        "unknown system": {"system": "benzene-toluene"},
        "unknown mode": {"mode": "steady"},
        "after-value without an intervention": {"after-reflux": 2},
        "a name that may not name a folder": {"name": "a/b"},
        "a stage count no number holds": {"stages": 10 ** 400},
    }

    def test_bad_keys_and_values_raise_with_the_batch_programs_text(self):
        for case, keys in self.CASES.items():
            with self.subTest(case):
                expected = batch_refusal(*batch_args(keys))
                with self.assertRaises(corvane.SettingsError) as raised:
                    corvane.run(**{key.replace("-", "_"): value for key, value in keys.items()})
                self.assertEqual(str(raised.exception), expected)

    def test_a_key_given_twice_is_refused(self):
        with self.assertRaises(corvane.SettingsError):
            corvane.run({"feed-flow": 40}, feed_flow=30)

    def test_a_refused_run_leaves_the_session_as_it_was(self):
        session = corvane.Session()
        first = session.run(time=2)
        with self.assertRaises(corvane.SettingsError):
            session.run(reflux="abc")
        again = session.run(mode="transient", time=2)
        self.assertEqual(session.completed_runs, 2)
        self.assertEqual(again.run_number, first.run_number + 1)


class Progress(unittest.TestCase):
    def test_the_callback_sees_the_simulated_time_and_can_end_the_run(self):
        seen = []

        def stop_after_a_minute(t, t_end):
            seen.append((t, t_end))
            return t < 60

        result = corvane.run(time=20, progress=stop_after_a_minute)
        self.assertTrue(seen)
        self.assertEqual({end for _, end in seen}, {1200.0})
        self.assertEqual([t for t, _ in seen], sorted(t for t, _ in seen))
        self.assertEqual(result.stop_reason, "stopped by the user")
        self.assertLess(result.t_last, 1200)

    def test_an_exception_in_the_callback_is_raised_and_the_run_not_booked(self):
        session = corvane.Session()

        def fails(t, t_end):
            raise KeyError("from the callback")

        with self.assertRaises(KeyError):
            session.run(time=30, progress=fails)
        self.assertEqual(session.completed_runs, 0)

    def test_a_session_makes_one_run_at_a_time(self):
        session = corvane.Session()
        started, release = threading.Event(), threading.Event()

        def hold(t, t_end):
            started.set()
            release.wait(30)

        worker = threading.Thread(target=lambda: session.run(time=5, progress=hold))
        worker.start()
        try:
            self.assertTrue(started.wait(30))
            with self.assertRaisesRegex(RuntimeError, "making a run already"):
                session.run(time=1)
        finally:
            release.set()
            worker.join()
        self.assertEqual(session.completed_runs, 1)


if __name__ == "__main__":
    unittest.main()
