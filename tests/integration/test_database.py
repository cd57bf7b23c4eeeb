"""The database layer through the whole program: aborts, the timeline's own
fatal line, and credentials that never show."""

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
    The timeline stage is the last to read the database, so its listing of
    the asset sequences is the last one on entity_sequence_db."""
    seen = [c for c in db.commands() if c["command"] == name]
    return max(i for i, c in enumerate(seen) if c["db"] == collection_db)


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
        db = self.start_db(FIXTURE)
        self.require_testdb(db, "fail points")
        home = self.baseline(db)
        skip = commands_before_last(db, "listCollections", "entity_sequence_db")
        db.fail_point({"skip": skip}, ["listCollections"], errmsg="boom")
        run = self.run_brevant(home)
        self.assertExit(run, 2)
        self.assertEqual(run.stderr, "panic: failed to get dated asset sequence collections in scope\n")
        self.assertEqual(len(run.reports), 1, "only the baseline's report")

    def test_count_failure_is_a_plain_stderr_line(self):
        db = self.start_db(FIXTURE)
        self.require_testdb(db, "fail points")
        home = self.baseline(db)
        log_before = read(home + "/brevant.log")
        # Counting documents reaches the server as an aggregation; the
        # timeline's first comes right after its listing of the asset sequences.
        listed = [c for c in db.commands() if c["command"] in ("listCollections", "aggregate")]
        last_listing = max(i for i, c in enumerate(listed)
                           if c["command"] == "listCollections" and c["db"] == "entity_sequence_db")
        skip = sum(1 for c in listed[:last_listing] if c["command"] == "aggregate")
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
