"""The members file beside the report: on the end-to-end deployment every row
against the members the run counted (user lists with a repeated name, a zone
and a host list whose members are addresses, an empty population, the
deployment's users and entities); on a small deployment, names that need the
file's quoting and its guard against spreadsheet formulas, and a watchlist
without a title; the setting that turns the file off. (Every run of the suite
that writes a report also checks its members file against the report's
counts: harness.members_problems.)"""

import os
import unittest

import deployment as dep
import full_test
import harness

# The deployment's users and entities, then each population in the report's
# order (names in byte order), with whether each is monitored.
FULL_ROWS = [
    ("", "users", "alice", True), ("", "users", "bob", True), ("", "users", "carol", True),
    ("", "users", "dave", True), ("", "users", "erin", False), ("", "users", "frank", False),
    ("", "users", "jsmith", True),
    # Active assets; ws-01 is monitored but not active, so 2 "yes" to the
    # report's 3 monitored entities.
    ("", "entities", "db-01", True), ("", "entities", "web-01", True),
    ("Admins WL", "users", "dave", True), ("Admins WL", "users", "frank", False),
    ("Asset Items WL", "entities", "10.1.0.10", False),
    ("Asset Items WL", "entities", "db-01", True),
    ("Named WL", "users", "carol", True), ("Named WL", "users", "erin", False),
    ("PCI Assets", "entities", "web-01", True), ("PCI Assets", "entities", "ws-01", True),
    ("Peers WL", "users", "bob", True),
    # Two overlapping blocks: each address once.
    ("dmz", "entities", "10.1.0.10", False), ("dmz", "entities", "10.1.0.11", False),
    ("dmz", "entities", "10.1.0.8", False), ("dmz", "entities", "10.1.0.9", True),
    # "Execs" replaced "execs"; alice listed twice; zed is no directory user.
    ("execs", "users", "alice", True), ("execs", "users", "bob", True),
    ("execs", "users", "zed", True),
    ("finance", "users", "alice", True), ("finance", "users", "erin", False),
    ("named few", "users", "carol", True), ("named few", "users", "dave", True),
    ("privileged", "users", "dave", True), ("privileged", "users", "frank", False),
    ("r&d", "users", "grace", True), ("r&d", "users", "jsmith", True),
    # The hosts' addresses.
    ("servers", "entities", "10.1.0.10", False), ("servers", "entities", "10.1.0.20", True),
    ("servers", "entities", "10.1.0.21", False), ("servers", "entities", "10.2.0.2", False),
    ("web zones", "entities", "10.3.0.0", False), ("web zones", "entities", "10.3.0.1", False),
    ("web zones", "entities", "10.3.0.4", False),
    # Other Cat WL has no member: no row.
]


class FullDeploymentMembers(harness.OneRun):
    fixture = dep.FULL

    @classmethod
    def files(cls, url):
        return full_test.FullDeployment.files(url)

    def test_rows_are_the_members_the_run_counted(self):
        self.assertEqual(harness.members_rows(self.out.members_text), FULL_ROWS)
        self.assertEqual(harness.members_problems(self.out.report, self.out.members_text), [])

    def test_file_beside_the_report_mode_0600_and_no_temporary_file_left(self):
        report = self.out.reports[0]
        members = harness.members_path(report)
        record = harness.run_record_path(report)
        self.assertEqual(os.stat(members).st_mode & 0o777, 0o600)
        # The run record names no person: readable by all.
        self.assertEqual(os.stat(record).st_mode & 0o777, 0o644)
        self.assertEqual(sorted(os.listdir(self.home)),
                         sorted(["config", "brevant.log", os.path.basename(report),
                                 os.path.basename(members), os.path.basename(record)]))
        with open(members, "rb") as f:
            raw = f.read()
        self.assertTrue(raw.startswith(b"population,category,member,monitored\r\n,users,alice,yes\r\n"))
        self.assertTrue(raw.endswith(b"web zones,entities,10.3.0.4,no\r\n"))

    def test_log_names_both_files_once_both_are_written(self):
        entries = harness.log_entries(self.out.log)
        self.assertEqual(entries[-3:], [
            ("INFO", "Run record written to " + harness.run_record_path(self.out.reports[0])),
            ("INFO", "Members file written to " + harness.members_path(self.out.reports[0])),
            ("INFO", "Report written to " + self.out.reports[0])])


# Names a spreadsheet or a naive CSV reader would misread.
ODD_NAMES = ["a,b", 'say "hi"', "line\nfeed", "=1+2", "+x", "-y", "@z", "'q", "\tt",
             "\rr", "plain"]

ODD = {
    "context_db": {
        "is_ad_user_ctx_collection": [{"key": n, "value": "true"} for n in ODD_NAMES],
        "user_access_status_ctx_collection": [
            {"key": n, "value": "Account is active", "stamp": 1} for n in ODD_NAMES],
    },
    "container_db": {
        "container_20240301_collection": [
            dep.session("s1", "=1+2", "session", dep.D1 + 10, 10, {}),
            dep.session("s2", "a,b", "session", dep.D1 + 20, 10, {}),
        ],
    },
    "watchlist_db": {
        "watchlist_collection": [
            {"title": "", "category": "Users", "criteria": [],
             "items": [{"item_id": "plain"}, {"item_id": "=1+2"}], "access_control": "public"},
        ],
    },
}

# The configuration reader trims a list element's leading blanks, so the
# names that begin with a tab or a carriage return come from the database only.
LISTED = [n for n in ODD_NAMES if n[0] not in "\t\r"]

ODD_POPULATIONS = """
  PopulationsOfInterest = [
    { Type = "list", DisplayName = "=Odd, \\"names\\"", Items = %s }
    { Type = "watchlist", DisplayName = "all" }
  ]
""" % ("[" + ", ".join('"%s"' % n.replace('"', '\\"').replace("\n", "\\n")
                       for n in LISTED) + "]")


def odd_conf(url, members_file=None):
    conf = harness.run_conf(url, scope_from=dep.FROM, scope_to=dep.TO)
    conf = conf.replace("  PopulationsOfInterest = []\n", ODD_POPULATIONS)
    if members_file is not None:
        conf = conf.replace("Environment {", "Environment {\n  MembersFile = %s" % members_file)
    return conf


class OddNames(harness.BrevantTestCase):

    def run_odd(self, members_file=None):
        db = self.start_db(ODD)
        out = self.run_brevant(self.make_home(db=db, brevant_conf=odd_conf(db.url, members_file)))
        self.assertExit(out, 0)
        return out

    def test_names_are_quoted_guarded_and_read_back_as_they_are(self):
        out = self.run_odd()
        self.assertEqual([p["name"] for p in out.report["populationsOfInterest"]],
                         ["", '=odd, "names"'])
        rows = harness.members_rows(out.members_text)
        monitored = {"=1+2", "a,b"}
        users = sorted(ODD_NAMES, key=lambda n: n.encode())
        self.assertEqual(rows[:len(users)], [("", "users", n, n in monitored) for n in users])
        # The empty-titled watchlist sorts first among the populations: its
        # rows follow the deployment's, told apart by the report's counts.
        pops = rows[len(users):]
        self.assertEqual(pops[:2], [("", "users", "=1+2", True), ("", "users", "plain", False)])
        self.assertEqual(pops[2:], [('=odd, "names"', "users", n, n in monitored)
                                    for n in users if n in LISTED])
        for text in ['"a,b"', '"say ""hi"""', '"line\nfeed"', "'=1+2", "'+x", "'-y", "'@z",
                     "''q", "'\tt", "\"'\rr\""]:
            self.assertIn(",users," + text + ",", out.members_text)
        self.assertIn('\r\n"\'=odd, ""names""",users,', out.members_text)

    def test_members_file_false_writes_none_and_logs_nothing_of_it(self):
        out = self.run_odd("false")
        self.assertEqual(out.members_files, [])
        self.assertEqual(len(out.reports), 1)
        self.assertEqual(out.run_records, [harness.run_record_path(out.reports[0])])
        self.assertNotIn("Members file", out.log)
        self.assertNotIn("MembersFile", out.log)


if __name__ == "__main__":
    unittest.main()
