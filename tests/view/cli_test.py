#!/usr/bin/python3
"""brevant-view as a program: what each command line writes where, and its
exit status. BREVANT_VIEW names the binary."""

import json
import os
import subprocess
import tempfile
import unittest

VIEW = os.environ["BREVANT_VIEW"]
REPORTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reports")
DEMO = os.path.join(REPORTS, "demo.json")
EARLIER = os.path.join(REPORTS, "earlier.json")


def run(*args, stdout=subprocess.PIPE):
    return subprocess.run([VIEW, *args], stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=60)


class Outputs(unittest.TestCase):

    def test_commands_that_succeed(self):
        cases = [
            # args, start of standard output, text it holds
            ([DEMO], "<!DOCTYPE html>", 'id="coverage"'),
            ([DEMO, EARLIER], "<!DOCTYPE html>", 'id="trend"'),
            (["--text", DEMO], "Example Corp, Nov 15, 2026 to Dec 15, 2026\n", "  events            129,976\n"),
            (["--text", DEMO, EARLIER], "Example Corp, Nov 15, 2026 to Dec 15, 2026\n", "+11,772"),
            ([DEMO, "--text"], "Example Corp", "  notables          197\n"),
            (["--", DEMO], "<!DOCTYPE html>", "Example Corp"),
        ]
        for args, start, held in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertTrue(r.stdout.startswith(start), r.stdout[:200])
                self.assertIn(held, r.stdout)
        self.assertNotIn('id="trend"', run(DEMO).stdout)

    def test_help_on_standard_output(self):
        for flag in ("--help", "-h"):
            r = run(flag)
            self.assertEqual((r.returncode, r.stderr), (0, ""))
            self.assertTrue(r.stdout.startswith("usage: brevant-view [--text] REPORT.json [EARLIER.json]\n"))

    def test_wrong_arguments_give_usage_on_standard_error(self):
        for args in ([], ["--text"], [DEMO, EARLIER, DEMO], ["--html", DEMO], ["-x"]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertIn("usage: brevant-view [--text] REPORT.json [EARLIER.json]\n", r.stderr)


class Refusals(unittest.TestCase):
    """A file that cannot be read or is not a report: nothing on standard
    output, one line naming the file and what is wrong, exit 2."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_refused_files(self):
        with open(DEMO, encoding="utf-8") as f:
            demo = json.load(f)
        demo["riskStatistics"][3]["coverage"] = "67%"
        wrong_kind = self.write("wrong-kind.json", json.dumps(demo))
        missing = os.path.join(self.dir.name, "missing.json")
        not_json = self.write("notes.txt", "coverage was fine\n")
        not_report = self.write("package.json", '{"name": "something else", "version": "1.0.0"}')
        cases = [
            ([missing], missing + ": cannot read: No such file or directory"),
            ([self.dir.name], self.dir.name + ": cannot read: Is a directory"),
            ([not_json], not_json + ": not JSON: parse error at line 1, column 1"),
            ([not_report], not_report + ": not a report: generalStatistics: missing"),
            ([wrong_kind], wrong_kind + ": not a report: riskStatistics[3].coverage: expected a number"),
            ([DEMO, missing], missing + ": cannot read"),
            (["--text", DEMO, wrong_kind], wrong_kind + ": not a report: riskStatistics[3].coverage"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertTrue(r.stderr.startswith("brevant-view: " + error), r.stderr)
                self.assertEqual(r.stderr.count("\n"), 1, r.stderr)

    def test_a_page_that_cannot_be_written_is_a_failure(self):
        with open("/dev/full", "w") as full:
            r = run(DEMO, stdout=full)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr, "brevant-view: cannot write standard output\n")


if __name__ == "__main__":
    unittest.main()
