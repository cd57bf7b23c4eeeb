"""Where a run's lines go: standard output and the log file, appended to by
every run, or standard error alone; what a log file that cannot be opened or a
closed standard output do; and texts from the database that try to forge a
line."""

import os
import re
import unittest

from harness import LOG_LINE, UNREACHABLE, BrevantTestCase, run_conf

# The run's dates are local ones: the messages below are UTC's.
UTC = {"TZ": "UTC0"}

STAMP = r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} "

# Loader warnings: they come before the log is set up.
NO_FROM = "[WARN] Warning: config.loadConfig - Scope missing From value."
DEFAULTS = ["Environment missing a CompressionRatio section. Defaulting to compression ratio "
            "of 10.",
            "Environment missing an AllowDiskUse parameter. Defaulting to false"]


def without(conf, *settings):
    """The configuration without the lines that set these settings."""
    for name in settings:
        conf, n = re.subn(r"(?m)^ *%s = .*\n" % name, "", conf)
        assert n == 1, name
    return conf


class WhereLinesGo(BrevantTestCase):

    def test_standard_output_and_the_file_appended_to_by_each_run(self):
        # A run that ends at the database, with a window of 30 days up to To.
        home = self.make_home(brevant_conf=without(run_conf(UNREACHABLE), "From",
                                                   "CompressionRatio", "AllowDiskUse"))
        log_path = os.path.join(home, "brevant.log")
        failed = self.run_brevant(home, env=UTC)
        self.assertExit(failed, 1)
        for line in failed.stdout.splitlines():
            self.assertRegex(line, "^" + STAMP + r"\[(INFO|DEBU|FATA)\] .*$")
        for want in ["[INFO] Starting Brevant...\n", "[INFO] Logging to file: ",
                     "[DEBU] Using In limit of 1000\n",
                     "[INFO] Processing data from 2024-02-04 00:00:00 +0000 UTC to "
                     "2024-03-05 00:00:00 +0000 UTC\n",
                     "[FATA] Error: ds.loadAvailableDBs - "]:
            self.assertIn(want, failed.stdout)
        for warning in [NO_FROM] + DEFAULTS:
            self.assertIn(warning, failed.stderr)
            self.assertNotIn(warning, failed.stdout)
        self.assertNotIn("[WARN]", failed.stdout)
        self.assertEqual(failed.log, failed.stdout)
        self.assertEqual(failed.reports, [])

        # A run that goes through, in the same home, with nothing to warn of.
        db = self.start_db({})
        with open(os.path.join(home, "config", "brevant.conf"), "w", encoding="utf-8") as f:
            f.write(run_conf(db.url))
        done = self.run_brevant(home, env=UTC)
        self.assertExit(done, 0)
        self.assertEqual(done.stderr, "")
        texts = []
        for line in done.stdout.splitlines():
            self.assertRegex(line, LOG_LINE)
            texts.append(LOG_LINE.match(line).group(2))
        self.assertEqual(texts[:2], ["Starting Brevant...", "Logging to file: " + log_path])
        self.assertIn("Using In limit of 1000", texts)
        self.assertIn("Processing data from 2024-02-04 00:00:00 +0000 UTC "
                      "to 2024-03-05 00:00:00 +0000 UTC", texts)
        self.assertEqual(texts.count("Generating report"), 1)
        self.assertFalse(any(t.startswith("Error") for t in texts), done.stdout)
        self.assertEqual(len(done.reports), 1)

        self.assertEqual(done.log, failed.stdout + done.stdout)
        self.assertEqual(done.log.count("[INFO] Starting Brevant...\n"), 2)

    def test_without_the_file_lines_go_to_standard_error_only(self):
        db = self.start_db({})
        cases = [
            # the database, the exit status, the last line on standard error, reports
            ("unreachable", UNREACHABLE, 1, "[FATA] Error: ds.loadAvailableDBs - ", 0),
            ("empty", db.url, 0, "[INFO] Report written to ", 1),
        ]
        for name, url, status, last, reports in cases:
            with self.subTest(database=name):
                home = self.make_home(url=url, save_log=False, debug=False)
                run = self.run_brevant(home, env=UTC)
                self.assertExit(run, status)
                self.assertEqual(run.stdout, "")
                self.assertIn("[INFO] Starting Brevant...\n", run.stderr)
                self.assertIn("[INFO] Processing data from ", run.stderr)
                self.assertIn(last, run.stderr.splitlines()[-1])
                self.assertNotIn("Logging to file", run.stderr)
                # Debug off: no debug lines.
                self.assertNotIn("[DEBU]", run.stderr)
                self.assertFalse(os.path.exists(os.path.join(home, "brevant.log")))
                self.assertEqual(len(run.reports), reports)

    def test_a_log_file_that_cannot_be_opened_is_fatal(self):
        home = self.make_home(brevant_conf=run_conf(UNREACHABLE, scope_from="30",
                                                    scope_to="NOW"))
        log_path = os.path.join(home, "brevant.log")
        os.mkdir(log_path)
        run = self.run_brevant(home, env=UTC)
        self.assertExit(run, 1)
        self.assertIn("[FATA] error opening log file: open %s: Is a directory\n" % log_path,
                      run.stderr)
        self.assertNotIn("Starting Brevant", run.stderr)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.reports, [])

    def test_a_closed_standard_output_does_not_end_the_run(self):
        home = self.make_home(brevant_conf=run_conf(UNREACHABLE, scope_from="7",
                                                    scope_to="NOW"))
        run = self.run_brevant(home, env=UTC, closed_stdout=True)
        self.assertExit(run, 1)
        self.assertIn("[INFO] Processing data from ", run.log)
        self.assertIn("[FATA] Error: ds.loadAvailableDBs - ", run.log)
        self.assertIn("Failed to write to log", run.stderr)


FORGED = "2099-01-01 00:00:00 [FATA] forged line"


class HostileTexts(BrevantTestCase):
    """Texts from the database reach log lines: none may forge a line."""

    def test_a_watchlist_title_cannot_forge_log_lines(self):
        # Nor turn a line around: a right-to-left override is escaped too.
        title = "Admins\n" + FORGED + "\r\n" + FORGED + "\u202e"
        db = self.start_db({"watchlist_db": {"watchlist_collection": [
            {"title": title, "category": "Users", "criteria": ["x\n" + FORGED],
             "items": [{"item_id": "alice\n" + FORGED}], "access_control": "public"},
        ]}})
        conf = run_conf(db.url, customer="Hostile").replace(
            "PopulationsOfInterest = []",
            'PopulationsOfInterest = [{ Type = "watchlist", DisplayName = "public" }]')
        run = self.run_brevant(self.make_home(db, brevant_conf=conf))
        self.assertExit(run, 0)
        self.assertEqual(run.log, run.stdout)
        self.assertIn("Processing watchlist Admins\\n" + FORGED + "\\r\\n" + FORGED + "\\u202e",
                      run.stdout)
        self.assertNotIn("\u202e", run.stdout)
        for line in run.stdout.splitlines():
            self.assertRegex(line, LOG_LINE)
            self.assertNotRegex(line, "^2099-")
        # The report keeps the title as it is.
        names = [p["name"] for p in run.report["populationsOfInterest"]]
        self.assertIn(title, names)


if __name__ == "__main__":
    unittest.main()
