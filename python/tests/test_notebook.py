"""The example notebook runs from top to bottom in a fresh kernel (nbclient
and ipykernel from Debian) without an error, and draws its two figures."""

import os
import unittest

import corvane

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "examples", "reflux-study.ipynb")


class ExampleNotebook(unittest.TestCase):
    def test_the_reflux_study_notebook_runs_and_draws_its_figures(self):
        try:
            import nbclient
            import nbformat
        except ImportError:
            self.skipTest("nbclient or nbformat (python3-nbclient) is not installed")
        notebook = nbformat.read(EXAMPLE, as_version=4)
        # The kernel imports the module from where this test imported it.
        module_path = os.path.dirname(os.path.dirname(os.path.abspath(corvane.__file__)))
        os.environ["PYTHONPATH"] = os.pathsep.join([module_path, os.environ.get("PYTHONPATH", "")])
        client = nbclient.NotebookClient(notebook, timeout=120, kernel_name="python3",
                                         resources={"metadata": {"path": os.path.dirname(EXAMPLE)}})
        client.execute()  # raises CellExecutionError at the first cell that fails
        images = [output for cell in notebook.cells if cell.cell_type == "code" for output in cell.outputs
                  if "image/png" in output.get("data", {})]
        self.assertEqual(len(images), 2)
        if os.environ.get("CORVANE_NOTEBOOK_OUT"):
            nbformat.write(notebook, os.environ["CORVANE_NOTEBOOK_OUT"])


if __name__ == "__main__":
    unittest.main()
