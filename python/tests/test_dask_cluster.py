"""A study on a Dask cluster: a scheduler and two worker processes started
here on 127.0.0.1 (Debian's python3-distributed), the module's study sent to
them through a distributed.Client, its table compared with corvane-batch
--study's. Every process started is stopped by its id."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

import corvane
from batch_program import batch_study_table, without_runtimes

# Forty points: eight reflux ratios by five reboiler powers.
STUDY = {"base": {"time": 5, "name": "cluster"},
         "sweep": {"reflux": {"from": 1, "to": 4.5, "steps": 8},
                   "reboiler-power": [20, 22.5, 25, 27.5, 30]}}


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class DaskCluster(unittest.TestCase):
    def setUp(self):
        try:
            import distributed  # noqa: F401
        except ImportError:
            self.skipTest("distributed (python3-distributed) is not installed")
        self.dask = shutil.which("dask")
        if not self.dask:
            self.skipTest("the dask command (python3-distributed) is not there")
        self.folder = tempfile.mkdtemp()
        self.processes = []

    def tearDown(self):
        # The cluster's own shutdown has ended them; any left (a failed
        # start) is stopped by its id. A worker stopped so takes seconds.
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, *args: str) -> None:
        log = open(os.path.join(self.folder, f"process-{len(self.processes)}.log"), "w")
        # The workers import the module from where this test imported it.
        env = dict(os.environ, PYTHONPATH=os.pathsep.join(
            [os.path.dirname(os.path.dirname(os.path.abspath(corvane.__file__))), os.environ.get("PYTHONPATH", "")]))
        self.processes.append(subprocess.Popen([self.dask, *args], stdout=log, stderr=subprocess.STDOUT,
                                               cwd=self.folder, env=env))
        log.close()

    def logs(self) -> str:
        texts = []
        for name in sorted(os.listdir(self.folder)):
            if name.endswith(".log"):
                with open(os.path.join(self.folder, name), encoding="utf-8", errors="replace") as f:
                    texts.append(f"--- {name}\n{f.read()}")
        return "\n".join(texts)

    def test_a_forty_point_study_equals_the_batch_programs_table(self):
        from distributed import Client, get_task_stream

        address = f"tcp://127.0.0.1:{free_port()}"
        self.start("scheduler", "--host", "127.0.0.1", "--port", address.rsplit(":", 1)[1], "--no-dashboard")
        for _ in range(2):
            self.start("worker", address, "--host", "127.0.0.1", "--nthreads", "1", "--nworkers", "1",
                       "--no-dashboard", "--local-directory", self.folder)
        try:
            with Client(address, timeout=30) as client:
                client.wait_for_workers(2, timeout=60)
                with get_task_stream(client) as stream:
                    table = corvane.study_csv(STUDY, executor=client)
                client.shutdown()  # the scheduler and its workers end
        except Exception:
            print(self.logs(), file=sys.stderr)
            raise
        # A task per point, shared out between both workers.
        self.assertEqual(len(stream.data), 40)
        self.assertEqual(len({task["worker"] for task in stream.data}), 2)
        expected = without_runtimes(batch_study_table(STUDY))
        self.assertEqual(len(expected), 41)
        self.assertEqual(without_runtimes(table), expected)


if __name__ == "__main__":
    unittest.main()
