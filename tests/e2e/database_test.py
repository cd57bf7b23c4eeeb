"""The database through the whole program: what of the window is read, how a
failing or unreachable server ends the run (a fatal line, an abort, the
timeline's own plain line), and credentials that never show."""

import glob
import os
import re
import unittest

from harness import UNREACHABLE, BrevantTestCase

FROM_MS = 1707004800000  # 2024-02-04 00:00 UTC, the harness window's start
TO_MS = 1709596800000    # 2024-03-05 00:00 UTC, its end


def ms(n):
    return {"$numberLong": str(n)}


FIXTURE = {
    "container_db": {
        "container_20240204_collection": [
            {"sequence_type": "session", "login_time": ms(FROM_MS)},
        ],
    },
    "entity_sequence_db": {
        "asset_sequence_20240204_collection": [{"n": 1}],
    },
}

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

PLAIN_LINE = re.compile(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d (.*)$")


def commands_before_last(db, name, collection_db):
    """How many `name` commands came before the last one on `collection_db`:
    the pass over the asset sequences reads each collection once, so the
    last aggregation on entity_sequence_db is its read of the last one."""
    seen = [c for c in db.commands() if c["command"] == name]
    return max(i for i, c in enumerate(seen) if c["db"] == collection_db)


# How the first stage that needs each database's collections ends when they
# cannot be listed: an abort (status 2, standard error) or a fatal log line.
LISTING_FAILURES = {
    "container_db": (2, "panic: failed to get dated container collections in scope\n"),
    "entity_sequence_db": (2, "panic: failed to get dated asset sequence collections in scope\n"),
    "triggered_rule_db": (2, "panic: failed to get dated triggered rules collections in scope\n"),
    "event_db": (1, "[FATA] Error: users.loadApplicationUsers: Error: "
                    "ds.GetEventDBCollectionsInScope - Database query failed: boom\n"),
}


def glob_reports(home):
    return glob.glob(os.path.join(home, "brevant-*.json"))


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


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
        run = self.run_brevant(self.make_home(url=UNREACHABLE))
        self.assertFatal(run, "Error: ds.loadAvailableDBs - Could not load available databases: ")

    def test_listing_databases_fails(self):
        db = self.start_db({"asset_db": {"a": []}})
        self.require_testdb(db, "a fail point")
        db.fail_point("alwaysOn", ["listDatabases"], error_code=13, errmsg="not allowed here")
        run = self.run_brevant(self.make_home(db))
        self.assertFatal(run, "Error: ds.loadAvailableDBs - Could not load available databases: ")
        self.assertIn("not allowed here", run.stdout)
        self.assertEqual(db.count("listDatabases"), 1)


class ReadFailures(BrevantTestCase):

    def baseline(self, db):
        home = self.make_home(db)
        run = self.run_brevant(home)
        self.assertExit(run, 0)
        self.assertEqual(run.report["generalStatistics"]["timelineCount"], 2)
        return home

    def test_listing_failure_aborts(self):
        # Each database is listed once, by the first stage that needs it, so a
        # failed listing ends the run there, as that stage ends.
        db = self.start_db(FIXTURE)
        self.require_testdb(db, "fail points")
        home = self.baseline(db)
        listed = [c["db"] for c in db.commands() if c["command"] == "listCollections"]
        self.assertEqual(sorted(listed), sorted(LISTING_FAILURES))
        for skip, name in enumerate(listed):
            with self.subTest(database=name):
                db.fail_point({"skip": skip}, ["listCollections"], errmsg="boom")
                run = self.run_brevant(home)
                db.fail_point("off", [])
                status, text = LISTING_FAILURES[name]
                self.assertExit(run, status)
                if status == 2:
                    self.assertEqual(run.stderr, text)
                else:
                    self.assertTrue(run.stdout.endswith(text), run.describe())
        self.assertEqual(len(glob_reports(home)), 1, "only the baseline's report")

    def test_a_failed_read_is_one_fatal_line_with_the_servers_text(self):
        db = self.start_db(FIXTURE)
        self.require_testdb(db, "fail points")
        home = self.baseline(db)
        log_before = read(home + "/brevant.log")
        skip = commands_before_last(db, "aggregate", "entity_sequence_db")
        # The server's text, line feed and all, stays on the one line.
        db.fail_point({"skip": skip}, ["aggregate"],
                      errmsg="boom\n2099/01/01 00:00:00 forged line")
        run = self.run_brevant(home)
        self.assertExit(run, 1)
        fatal = [line for line in run.stdout.splitlines() if "[FATA]" in line]
        self.assertEqual(len(fatal), 1, run.describe())
        self.assertTrue(fatal[0].endswith(
            "[FATA] Error: activities.getObserved - Could not paginate: Error: ds.Paginate - "
            "Database query failed: boom\\n2099/01/01 00:00:00 forged line"), fatal[0])
        self.assertNotIn("\n2099/01/01", read(home + "/brevant.log")[len(log_before):])
        self.assertEqual(run.stderr, "")
        self.assertEqual(len(run.reports), 1, "only the baseline's report")


class Credentials(BrevantTestCase):
    """The password of MongoUrl shows in no output, log or message."""

    SECRET = "Zq7xSecr3t"

    def assertHidden(self, run):
        for name, text in (("stdout", run.stdout), ("stderr", run.stderr), ("log", run.log or "")):
            self.assertNotIn(self.SECRET, text, name)
            self.assertNotIn("Secr3t", text, name)

    def test_unescaped_at_in_password_of_an_unreachable_server(self):
        url = UNREACHABLE.replace("//", "//bob:%s@x@" % self.SECRET)
        run = self.run_brevant(self.make_home(url=url))
        self.assertExit(run, 1)
        self.assertIn("Error: ds.loadAvailableDBs - Could not load available databases: ", run.stdout)
        self.assertHidden(run)

    def test_url_the_driver_cannot_parse(self):
        url = "mongodb://bob:%s:x@127.0.0.1:1/" % self.SECRET
        run = self.run_brevant(self.make_home(url=url))
        self.assertExit(run, 1)
        self.assertIn("Error: ds.init - Could not create client: ", run.stdout)
        self.assertHidden(run)

    def test_refused_authentication(self):
        db = self.start_db(FIXTURE)
        self.require_testdb(db, "a server without users")
        url = db.url.replace("mongodb://", "mongodb://bob:%s@" % self.SECRET)
        run = self.run_brevant(self.make_home(url=url))
        self.assertExit(run, 1)
        self.assertHidden(run)


if __name__ == "__main__":
    unittest.main()
