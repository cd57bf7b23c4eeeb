"""The database layer through the whole program: aborts, the timeline's own
fatal line, and credentials that never show."""

import glob
import os
import re
import unittest

from harness import BrevantTestCase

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

PLAIN_LINE = re.compile(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d (.*)$")


def commands_before_last(db, name, collection_db):
    """How many `name` commands came before the last one on `collection_db`.
    The timeline stage is the last to read the database, so the last count
    of asset sequences (an aggregation) on entity_sequence_db is its first."""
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


class TimelineFailures(BrevantTestCase):

    def baseline(self, db):
        home = self.make_home(db)
        run = self.run_brevant(home)
        self.assertExit(run, 0)
        self.assertEqual(run.report["generalStatistics"]["timelineCount"], 2)
        return home

    def test_listing_failure_aborts(self):
        # Each database is listed once, by the first stage that needs it, so a
        # failed listing ends the run there, as that stage ends. (The
        # timeline's own aborts are covered by its stage tests.)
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

    def test_count_failure_is_a_plain_stderr_line(self):
        db = self.start_db(FIXTURE)
        self.require_testdb(db, "fail points")
        home = self.baseline(db)
        log_before = read(home + "/brevant.log")
        # Counting documents reaches the server as an aggregation; the
        # timeline's first is the last aggregation on entity_sequence_db.
        skip = commands_before_last(db, "aggregate", "entity_sequence_db")
        # The server's text, line feed and all, stays on the one line.
        db.fail_point({"skip": skip}, ["aggregate"],
                      errmsg="boom\n2099/01/01 00:00:00 forged line")
        run = self.run_brevant(home)
        self.assertExit(run, 1)
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), 1, run.describe())
        m = PLAIN_LINE.match(lines[0])
        self.assertIsNotNone(m, lines[0])
        self.assertEqual(m.group(1), "Error: timeline.loadCount - Database query failed: "
                                     "boom\\n2099/01/01 00:00:00 forged line")
        log_after = read(home + "/brevant.log")
        self.assertNotIn("boom", log_after[len(log_before):])
        self.assertNotIn("[FATA]", run.stdout)
        self.assertEqual(len(run.reports), 1, "only the baseline's report")


class Credentials(BrevantTestCase):
    """The password of MongoUrl shows in no output, log or message."""

    SECRET = "Zq7xSecr3t"

    def assertHidden(self, run):
        for name, text in (("stdout", run.stdout), ("stderr", run.stderr), ("log", run.log or "")):
            self.assertNotIn(self.SECRET, text, name)
            self.assertNotIn("Secr3t", text, name)

    def test_unescaped_at_in_password_of_an_unreachable_server(self):
        url = "mongodb://bob:%s@x@127.0.0.1:1/?serverSelectionTimeoutMS=300" % self.SECRET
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
