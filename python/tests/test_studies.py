"""Studies from Python against corvane-batch --study of the same build: the
same table, but for the runtimes, whichever way the points are shared out."""

import concurrent.futures
import json
import os
import tempfile
import unittest

import numpy

import corvane
from batch_program import batch_refusal, batch_study_table, without_runtimes

# Six points across two systems' worth of settings: a reflux ratio and a
# feed flow swept, one of them in a range.
STUDY = {"base": {"time": 4, "name": "py"},
         "sweep": {"reflux": [1, 2.5, 4], "feed-flow": {"from": 35, "to": 50, "steps": 2}}}


class StudyAsTheBatchProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.expected = without_runtimes(batch_study_table(STUDY))

    def test_threads_processes_and_a_study_file_give_the_batch_programs_table(self):
        with concurrent.futures.ProcessPoolExecutor(2) as processes:
            ways = {"threads": lambda: corvane.study_csv(STUDY, jobs=3),
                    "processes, a task per point": lambda: corvane.study_csv(STUDY, executor=processes),
                    "processes, two parts": lambda: corvane.study_csv(STUDY, jobs=2, executor=processes)}
            for way, table in ways.items():
                with self.subTest(way):
                    self.assertEqual(without_runtimes(table()), self.expected)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "study.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(STUDY, f)
            self.assertEqual(without_runtimes(corvane.study_csv(path)), self.expected)
        # The swept values as a notebook makes them.
        with_numpy = {"base": STUDY["base"],
                      "sweep": {"reflux": numpy.array([1, 2.5, 4]), "feed-flow": STUDY["sweep"]["feed-flow"]}}
        self.assertEqual(without_runtimes(corvane.study_csv(with_numpy)), self.expected)

    def test_the_dataframe_holds_the_table(self):
        frame = corvane.study(STUDY, jobs=2)
        self.assertEqual(list(frame.columns), self.expected[0] + ["runtime_s"])
        self.assertEqual(frame["reflux"].tolist(), [1, 1, 2.5, 2.5, 4, 4])
        self.assertEqual(frame["feed-flow"].tolist(), [35, 50] * 3)
        reason = self.expected[0].index("stop_reason")
        self.assertEqual(frame["stop_reason"].tolist(), [row[reason] for row in self.expected[1:]])
        self.assertTrue(frame["IAE"].isna().all())  # no loop to score in the built-in column
        self.assertEqual(frame["xD"].tolist(), [float(row[3]) for row in self.expected[1:]])
        self.assertEqual(frame["stop_detail"].tolist(), [""] * 6)

    def test_progress_counts_every_point(self):
        seen = []
        corvane.study_csv(STUDY, jobs=2, progress=lambda done, total: seen.append((done, total)))
        self.assertEqual(seen, [(k, 6) for k in range(1, 7)])


class StudyRefusals(unittest.TestCase):
    CASES = {
        "a swept key that is no number": {"base": {}, "sweep": {"system": [1, 2]}},
        "an unknown key": {"base": {"refluxx": 2}, "sweep": {"reflux": [1]}},
        "a point outside its bounds": {"base": {}, "sweep": {"reflux": [1, 99]}},
        "an empty grid": {"base": {}, "sweep": {"reflux": []}},
    }

    def test_bad_studies_raise_with_the_batch_programs_text(self):
        for case, spec in self.CASES.items():
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "study.json")
                with open(path, "w", encoding="utf-8") as f:
                    json.dump(spec, f)
                expected = batch_refusal("--study", path)
                with self.assertRaises(corvane.SettingsError) as from_file:
                    corvane.study_csv(path)
                self.assertEqual(str(from_file.exception), expected)
                # A study given as a dict has no file to name.
                with self.assertRaises(corvane.SettingsError) as from_dict:
                    corvane.study_csv(spec)
                self.assertEqual(str(from_dict.exception), expected.replace(f'"{path}": ', ""))


if __name__ == "__main__":
    unittest.main()
