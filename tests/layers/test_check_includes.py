#!/usr/bin/env python3
"""The include check on small made-up source trees: each fault it is there
to catch is reported, and a tree without one passes."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_includes  # noqa: E402


def write_tree(root, files):
    for name, includes in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("".join(f'#include "{i}"\n' for i in includes) + "int unused;\n")


# A tree that keeps every rule: each layer includes its own and lower ones,
# a source its own header, the top folder a sub-folder found through an
# include directory, and a standard header in angle brackets.
CLEAN = {
    "portable/bits.h": [],
    "properties/mixture.h": ["portable/bits.h"],
    "properties/mixture.cpp": ["properties/mixture.h"],
    "model/flow.h": ["properties/mixture.h"],
    "model/flow.cpp": ["model/flow.h", "portable/bits.h"],
    "runs/run.h": ["model/flow.h"],
    "results/files.h": ["runs/run.h", "figures/plot.h", "workbook/book.h"],
    "figures/plot.h": ["runs/run.h"],
    "workbook/book.h": [],
    "texts/captions.h": ["runs/run.h"],
    "session/pipeline.h": ["runs/run.h", "texts/captions.h"],
    "studies/grid.h": ["session/pipeline.h", "figures/plot.h"],
    "ui/page.h": ["session/pipeline.h", "results/files.h", "texts/captions.h", "studies/grid.h"],
    "ui/page.cpp": ["ui/page.h", "ui/panel.h"],
    "ui/panel.h": ["ui/page.h"],
    "app/batch/options.h": ["runs/run.h"],
    "app/main.cpp": ["batch/options.h", "ui/page.h", "studies/grid.h"],
}


def tree_with(changes):
    """The clean tree with some files' includes changed, or files added."""
    return {**CLEAN, **changes}


# (what the tree holds, its files, a part of the finding it must give)
FAULTS = [
    ("two folders of one layer including each other",
     tree_with({"workbook/book.h": ["session/pipeline.h"], "session/pipeline.h": ["runs/run.h", "workbook/book.h"]}),
     "folders include each other in a loop: session, workbook"),
    ("two headers including each other",
     tree_with({"model/flow.h": ["properties/mixture.h", "model/guess.h"], "model/guess.h": ["model/flow.h"]}),
     "headers and sources include each other in a loop: model/flow, model/guess"),
    ("a header included by the source of a header it includes",
     tree_with({"model/guess.h": ["model/flow.h"], "model/flow.cpp": ["model/flow.h", "model/guess.h"]}),
     "headers and sources include each other in a loop: model/flow, model/guess"),
    ("a loop of three concepts",
     tree_with({"runs/a.h": ["runs/b.h"], "runs/b.h": ["runs/c.h"], "runs/c.h": [], "runs/c.cpp": ["runs/c.h", "runs/a.h"]}),
     "headers and sources include each other in a loop: runs/a, runs/b, runs/c"),
    ("the model including a run",
     tree_with({"model/flow.cpp": ["model/flow.h", "runs/run.h"]}),
     "model/flow.cpp includes runs/run.h: model is below runs"),
    ("the run pipeline including a widget",
     tree_with({"session/pipeline.cpp": ["ui/page.h"]}),
     "session/pipeline.cpp includes ui/page.h: session is below ui"),
    ("the run pipeline including a study",
     tree_with({"session/pipeline.cpp": ["studies/grid.h"]}),
     "session/pipeline.cpp includes studies/grid.h: session is below studies"),
    ("a study including the batch program",
     tree_with({"studies/grid.cpp": ["studies/grid.h", "batch/options.h"]}),
     "studies/grid.cpp includes app/batch/options.h: studies is below app"),
    ("a run including the texts the front ends show",
     tree_with({"runs/run.h": ["model/flow.h", "texts/captions.h"]}),
     "runs/run.h includes texts/captions.h: runs is below texts"),
    ("the portable header including the properties",
     tree_with({"portable/bits.h": ["properties/mixture.h"]}),
     "portable/bits.h includes properties/mixture.h: portable is below properties"),
    ("a folder without a layer",
     tree_with({"extra/tool.h": ["runs/run.h"]}),
     "extra/tool.h: the folder extra has no place in the layers"),
    ("an include found nowhere",
     tree_with({"runs/run.cpp": ["runs/run.h", "runs/missing.h"]}),
     'runs/run.cpp:2: "runs/missing.h" is found nowhere'),
]

KNOWN_PAGE_LOOP = [{"ui/page", "ui/panel"}]


class IncludeCheck(unittest.TestCase):
    def check(self, files, expected=()):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            write_tree(root, files)
            return check_includes.check(root, [root / "app"], list(expected))

    def test_a_tree_that_keeps_the_rules_passes_with_its_known_loop(self):
        self.assertEqual(self.check(CLEAN, KNOWN_PAGE_LOOP), [])

    def test_each_fault_is_reported(self):
        for what, files, finding in FAULTS:
            with self.subTest(what):
                problems = self.check(files, KNOWN_PAGE_LOOP)
                self.assertTrue(any(finding in p for p in problems), problems)

    def test_a_known_loop_fails_when_it_is_not_expected_and_when_it_is_gone(self):
        self.assertEqual(self.check(CLEAN),
                         ["headers and sources include each other in a loop: ui/page, ui/panel"])
        without_loop = tree_with({"ui/panel.h": []})
        problems = self.check(without_loop, KNOWN_PAGE_LOOP)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("the known include loop of ui/page, ui/panel is gone", problems[0])

    def test_the_program_prints_a_finding_and_exits_1(self):
        # (It exits 0 without a finding: that is the check of src/ itself.)
        script = Path(check_includes.__file__)
        with tempfile.TemporaryDirectory() as folder:
            write_tree(Path(folder), tree_with({"model/flow.cpp": ["runs/run.h"]}))
            ran = subprocess.run([sys.executable, str(script), folder, str(Path(folder) / "app")],
                                 capture_output=True, text=True)
        self.assertEqual(ran.returncode, 1, ran.stdout + ran.stderr)
        self.assertIn("model/flow.cpp includes runs/run.h: model is below runs", ran.stdout)

if __name__ == "__main__":
    unittest.main()
