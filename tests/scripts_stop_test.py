#!/usr/bin/env python3
"""The scripts' stop (scripts/lib.sh): a test run stopped by a signal ends at once as the signal
would, with nothing it started left running and nothing left in the temporary folder, whether it
runs its commands as steps (scripts/test.sh) or one after another (scripts/check.sh).

    scripts_stop_test.py PATH-TO-lib.sh
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

LIB = None

# What a test program does: a folder of its own in TMPDIR, as the tests' temporary folders are
# made, a child of its own, and a wait far longer than any test would take.
COMMAND = r'''
long() {
  mktemp -d "$TMPDIR/show-test-XXXXXX" >/dev/null
  sleep 300 &
  echo "$BASHPID $!" >> "$pids"
  wait
}
'''

# How each kind of script runs the command: scripts/test.sh's steps, scripts/check.sh's one
# command after another.
RUNNERS = {
    "steps": 'stopOnSignals\nprivateTemporaries\nstep "first" true\nstep "long" long\nstepSummary\n',
    "stoppable": 'set -e\nprivateTemporaries\nstoppable true\nstoppable long\necho "went on"\n',
}


class StopTest(unittest.TestCase):
    def run_case(self, runner, sig):
        with tempfile.TemporaryDirectory() as outside:
            pids = os.path.join(outside, "pids")
            temporaries = os.path.join(outside, "tmp")
            os.mkdir(temporaries)
            script = os.path.join(outside, "script.sh")
            with open(script, "w") as f:
                f.write(f'source "{LIB}"\npids="{pids}"\n{COMMAND}{RUNNERS[runner]}')
            env = dict(os.environ, TMPDIR=temporaries)
            started = time.monotonic()
            # In a session of its own, as from a terminal: the signal goes to the script alone.
            script_run = subprocess.Popen(["bash", script], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                          text=True, start_new_session=True)
            deadline = time.monotonic() + 30
            while not (os.path.exists(pids) and open(pids).read().count("\n") == 1):
                self.assertLess(time.monotonic(), deadline, "the long command never started")
                time.sleep(0.05)
            if runner == "steps":
                time.sleep(1.2)  # the stopped step has taken at least a second
            os.kill(script_run.pid, sig)
            try:
                output, _ = script_run.communicate(timeout=15)
            except subprocess.TimeoutExpired:
                script_run.kill()
                output, _ = script_run.communicate()
                self.fail("the script went on after the signal:\n" + output)
            self.assertLess(time.monotonic() - started, 15)
            self.assertEqual(script_run.returncode, -sig, output)
            self.assertNotIn("went on", output)
            for pid in open(pids).read().split():
                with self.assertRaises(ProcessLookupError, msg=f"process {pid} outlived the script"):
                    os.kill(int(pid), 0)
            self.assertEqual(os.listdir(temporaries), [], "temporary folders left behind")
            return output

    def test_each_signal_ends_each_kind_of_script_with_its_children_and_temporaries(self):
        for runner in RUNNERS:
            for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                with self.subTest(runner=runner, signal=sig.name):
                    output = self.run_case(runner, sig)
                    if runner == "steps":
                        # The stopped step is in the table, with the time it ran.
                        line = [l for l in output.splitlines() if l.startswith("long ")]
                        self.assertEqual(len(line), 1, output)
                        seconds = int(line[0].split()[1])
                        self.assertGreaterEqual(seconds, 1, line[0])
                        self.assertIn(f"stopped by SIG{sig.name[3:]}", line[0])


if __name__ == "__main__":
    LIB = os.path.abspath(sys.argv.pop(1))
    unittest.main()
