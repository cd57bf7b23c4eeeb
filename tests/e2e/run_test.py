"""A whole run of brevant: configuration tree in, report and log out."""

import os
import re
import unittest

import harness
from harness import BrevantTestCase

LINE = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[(FATA|WARN|INFO|DEBU)\] ")
REPORT_NAME = re.compile(r"^brevant-20240204-20240305-[0-9a-f]{5}\.json$")

REPORT_KEYS = ["generalStatistics", "metadata", "populationsOfInterest",
               "applicationUserCounts", "activityUseCaseMetrics", "riskStatistics"]
ZERO_STATS = {
    "totalEvents": 0, "totalUsers": 0, "monitoredUsers": 0, "timelineCount": 0,
    "notables": 0, "totalEntities": 0, "monitoredEntities": 0,
    "totalVolume": {"unit": "MB", "value": 0},
}


class EmptyDeployment(BrevantTestCase):
    """A valid configuration against a database that holds nothing."""

    def test_report_has_metadata_and_zero_statistics(self):
        db = self.start_db({})
        run = self.run_brevant(self.make_home(db, customer="Empty Corp"))
        self.assertExit(run, 0)
        self.assertEqual(len(run.reports), 1, run.describe())
        self.assertRegex(os.path.basename(run.reports[0]), REPORT_NAME)
        r = run.report
        self.assertEqual(list(r), REPORT_KEYS)
        self.assertEqual(r["metadata"], {"timeRange": ["Feb 04, 2024", "Mar 05, 2024"],
                                         "customerName": "Empty Corp"})
        self.assertEqual(r["generalStatistics"], ZERO_STATS)
        self.assertEqual(list(r["generalStatistics"]), list(ZERO_STATS))
        for key in ("populationsOfInterest", "applicationUserCounts", "activityUseCaseMetrics"):
            self.assertEqual(r[key], [], key)
        # The configured use case is measured, and nothing of it was seen.
        for row in r["riskStatistics"]:
            self.assertEqual((row["count"], row["coverage"]), (0, 0), row)
            self.assertFalse(any(e["checked"] for e in row["events"]), row)

    def test_report_file_layout(self):
        db = self.start_db({})
        run = self.run_brevant(self.make_home(db))
        self.assertExit(run, 0)
        text = run.report_text
        self.assertTrue(text.startswith('{\n"generalStatistics": {\n"totalEvents": 0,\n'), text[:80])
        self.assertIn('"timeRange": [\n"Feb 04, 2024",\n"Mar 05, 2024"\n],\n', text)
        self.assertIn('"populationsOfInterest": [],\n', text)
        self.assertTrue(text.endswith("}") and not text.endswith("\n}\n"), repr(text[-20:]))
        self.assertFalse(any(line.startswith((" ", "\t")) for line in text.split("\n")))

    def test_lines_go_to_stdout_and_log_file(self):
        db = self.start_db({})
        home = self.make_home(db)
        run = self.run_brevant(home)
        self.assertExit(run, 0)
        self.assertEqual(run.log, run.stdout)
        # A complete configuration: no loader warnings before the set-up.
        self.assertEqual(run.stderr, "")
        lines = run.stdout.splitlines()
        for line in lines:
            self.assertRegex(line, LINE)
        texts = [LINE.sub("", line) for line in lines]
        self.assertEqual(texts[:2], ["Starting Brevant...",
                                     "Logging to file: " + os.path.join(home, "brevant.log")])
        self.assertIn("Using In limit of 1000", texts)
        self.assertIn("Processing data from 2024-02-04 00:00:00 +0000 UTC "
                      "to 2024-03-05 00:00:00 +0000 UTC", texts)
        self.assertEqual(texts.count("Generating report"), 1)
        self.assertFalse(any(t.startswith("Error") for t in texts), run.stdout)

    def test_second_run_appends_to_log_and_writes_a_new_report(self):
        db = self.start_db({})
        home = self.make_home(db)
        first = self.run_brevant(home)
        second = self.run_brevant(home)
        self.assertExit(first, 0)
        self.assertExit(second, 0)
        self.assertEqual(second.log, first.stdout + second.stdout)
        self.assertEqual(len(second.reports), 2, second.reports)

    def test_without_log_file_lines_go_to_stderr(self):
        db = self.start_db({})
        run = self.run_brevant(self.make_home(db, save_log=False, debug=False))
        self.assertExit(run, 0)
        self.assertIsNone(run.log)
        self.assertEqual(run.stdout, "")
        self.assertIn("[INFO] Starting Brevant...", run.stderr)
        self.assertNotIn("Logging to file", run.stderr)
        # Debug off: no debug lines.
        self.assertNotIn("[DEBU]", run.stderr)
        self.assertEqual(len(run.reports), 1)


FROM_MS = 1707004800000  # 2024-02-04 00:00 UTC
TO_MS = 1709596800000    # 2024-03-05 00:00 UTC


def ms(n):
    return {"$numberLong": str(n)}


SMALL = {
    "container_db": {
        # The window's first day has its collection, so the collection without
        # a date is not read.
        "container_20240204_collection": [
            {"sequence_type": "session", "login_time": ms(FROM_MS)},
            {"sequence_type": "session", "login_time": ms(TO_MS - 1)},
            {"sequence_type": "session", "login_time": ms(TO_MS)},
            {"sequence_type": "asset", "login_time": ms(FROM_MS + 1)},
        ],
        "container_collection": [
            {"sequence_type": "session", "login_time": ms(FROM_MS + 5)},
        ],
    },
    "entity_sequence_db": {
        "asset_sequence_20240210_collection": [{"n": 1}, {"n": 2}],
        # The first day has no collection: the one without a date counts whole.
        "asset_sequence_collection": [{"n": 3}, {"n": 4}, {"n": 5}],
        # The window's end day is outside it.
        "asset_sequence_20240305_collection": [{"n": 6}],
    },
}


class SmallDeployment(BrevantTestCase):
    """Sessions and asset sequences on both sides of the window's edges."""

    def test_timeline_counts_what_lies_in_the_window(self):
        db = self.start_db(SMALL)
        run = self.run_brevant(self.make_home(db))
        self.assertExit(run, 0)
        # Two sessions (From inclusive, To exclusive) and five asset sequences.
        self.assertEqual(run.report["generalStatistics"]["timelineCount"], 7)
        self.assertEqual(run.log, run.stdout)
        self.assertLessEqual(run.stdout.count("Detected version >= 48.6"), 1)

    def test_collections_outside_the_window_are_never_read(self):
        db = self.start_db(SMALL)
        self.require_testdb(db, "the command record")
        run = self.run_brevant(self.make_home(db))
        self.assertExit(run, 0)
        read = {c["collection"] for c in db.commands() if c["collection"]}
        self.assertIn("container_20240204_collection", read)
        self.assertIn("asset_sequence_collection", read)
        self.assertNotIn("asset_sequence_20240305_collection", read)
        self.assertNotIn("container_collection", read)


class DatabaseFailures(BrevantTestCase):
    """The database stage ends the run with status 1, a fatal line and no report."""

    def assertFatal(self, run, text):
        self.assertExit(run, 1)
        self.assertEqual(run.reports, [])
        fatal = [l for l in run.stdout.splitlines() if "[FATA]" in l]
        self.assertEqual(len(fatal), 1, run.describe())
        self.assertIn(text, fatal[0])
        self.assertNotIn("Generating report", run.stdout)

    def test_unreachable_server(self):
        # Nothing listens on port 1; the URL's own option keeps the wait short.
        home = self.make_home(url="mongodb://127.0.0.1:1/?serverSelectionTimeoutMS=300")
        run = self.run_brevant(home)
        self.assertFatal(run, "Error: ds.loadAvailableDBs - Could not load available databases: ")

    def test_listing_databases_fails(self):
        db = self.start_db({"asset_db": {"a": []}})
        self.require_testdb(db, "a fail point")
        db.fail_point("alwaysOn", ["listDatabases"], error_code=13, errmsg="not allowed here")
        run = self.run_brevant(self.make_home(db))
        self.assertFatal(run, "Error: ds.loadAvailableDBs - Could not load available databases: ")
        self.assertIn("not allowed here", run.stdout)
        self.assertEqual(db.count("listDatabases"), 1)


class CommandRecord(BrevantTestCase):

    def test_one_run_lists_databases_once(self):
        db = self.start_db({})
        self.require_testdb(db, "the command record")
        run = self.run_brevant(self.make_home(db))
        self.assertExit(run, 0)
        self.assertEqual(db.count("listDatabases"), 1)
        listed = [c for c in db.commands() if c["command"] == "listDatabases"][0]
        self.assertEqual(listed["db"], "admin")


FORGED = "2099-01-01 00:00:00 [FATA] forged line"


class HostileTexts(BrevantTestCase):
    """Texts from the database reach log lines: none may forge a line."""

    def test_a_watchlist_title_cannot_forge_log_lines(self):
        title = "Admins\n" + FORGED + "\r\n" + FORGED
        db = self.start_db({"watchlist_db": {"watchlist_collection": [
            {"title": title, "category": "Users", "criteria": ["x\n" + FORGED],
             "items": [{"item_id": "alice\n" + FORGED}], "access_control": "public"},
        ]}})
        conf = harness.BREVANT_CONF.replace(
            "PopulationsOfInterest = []",
            'PopulationsOfInterest = [{ Type = "watchlist", DisplayName = "public" }]')
        home = self.make_home(db, brevant_conf=conf % {
            "customer": "Hostile", "from": "2024-02-04", "to": "2024-03-05", "url": db.url,
            "save_log": "true", "debug": "true"})
        run = self.run_brevant(home)
        self.assertExit(run, 0)
        self.assertEqual(run.log, run.stdout)
        self.assertIn("Processing watchlist Admins\\n" + FORGED + "\\r\\n" + FORGED,
                      run.stdout)
        for line in run.stdout.splitlines():
            self.assertRegex(line, LINE)
            self.assertNotRegex(line, "^2099-")
        # The report keeps the title as it is.
        names = [p["name"] for p in run.report["populationsOfInterest"]]
        self.assertIn(title, names)


if __name__ == "__main__":
    unittest.main()
