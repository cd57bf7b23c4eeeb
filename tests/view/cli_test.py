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
USAGE = ("usage: brevant-view [--text] [-o FILE] REPORT.json [EARLIER.json]\n"
         "       brevant-view [--text] [-o FILE] FOLDER\n")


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
            self.assertTrue(r.stdout.startswith(USAGE), r.stdout)

    def test_version(self):
        r = run("--version")
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertRegex(r.stdout, r"^brevant-view \d+\.\d+\.\d+( \(commit [0-9a-f]+\))?\n$")

    def test_wrong_arguments_give_usage_on_standard_error(self):
        for args in ([], ["--text"], [DEMO, EARLIER, DEMO], ["--html", DEMO], ["-x"], [DEMO, "-o"],
                     ["-o", "a.html", "-o", "b.html", DEMO], [REPORTS, DEMO]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertIn(USAGE, r.stderr)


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
            ([self.dir.name], "no report in " + self.dir.name),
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


class Folders(unittest.TestCase):
    """A folder gives its newest report with the change since the one before;
    the files it leaves out are named on standard error, and -o writes the
    output whole or not at all."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.folder = self.dir.name

    def copy(self, source, name, age_hours=0):
        path = os.path.join(self.folder, name)
        with open(source, encoding="utf-8") as f, open(path, "w", encoding="utf-8") as out:
            out.write(f.read())
        t = os.stat(path).st_mtime - age_hours * 3600
        os.utime(path, (t, t))
        return path

    def test_newest_and_the_one_before(self):
        # Named so that the name order is not the window order.
        self.copy(DEMO, "brevant-a.json")
        self.copy(EARLIER, "brevant-b.json")
        with open(os.path.join(self.folder, "notes.txt"), "w") as f:
            f.write("not looked at")
        broken = os.path.join(self.folder, "brevant-broken.json")
        with open(broken, "w") as f:
            f.write("{")
        r = run("--text", self.folder)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, run("--text", DEMO, EARLIER).stdout)
        self.assertEqual(r.stderr, "brevant-view: left out " + broken + ": not JSON: parse error at line 1, "
                         "column 2: syntax error while parsing object key - unexpected end of input; "
                         "expected string literal\n")
        os.remove(os.path.join(self.folder, "brevant-a.json"))
        os.remove(broken)
        self.assertEqual(run(self.folder).stdout, run(EARLIER).stdout)

    def test_output_file(self):
        self.copy(DEMO, "brevant-a.json")
        self.copy(EARLIER, "brevant-b.json")
        page = os.path.join(self.folder, "report.html")
        with open(page, "w") as f:
            f.write("last week's page")
        old = os.umask(0o027)
        try:
            r = run("-o", page, self.folder)
        finally:
            os.umask(old)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))
        with open(page, encoding="utf-8") as f:
            self.assertEqual(f.read(), run(DEMO, EARLIER).stdout)
        self.assertEqual(os.stat(page).st_mode & 0o7777, 0o640)
        self.assertEqual(sorted(os.listdir(self.folder)), ["brevant-a.json", "brevant-b.json", "report.html"])

        # A failed write leaves the page as it was.
        r = run("-o", os.path.join(self.folder, "missing", "report.html"), DEMO)
        self.assertEqual((r.returncode, r.stdout), (2, ""))
        self.assertEqual(r.stderr, "brevant-view: " + os.path.join(self.folder, "missing", "report.html")
                         + ": cannot write: No such file or directory\n")


if __name__ == "__main__":
    unittest.main()
