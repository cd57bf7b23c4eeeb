#!/usr/bin/python3
"""End to end on the deployment of deployment.py with every configuration file:
the whole report against figures worked out by hand from the data, its layout,
its file, and the log lines the program promises."""

import collections
import os
import unittest

import deployment as dep
import harness

# Use cases after the custom rules: the configured six, Account Manipulation
# filled by AM-1 and AM-2, and Ransomware and Physical created by custom rules.
# Each use case's activities in catalogue order, with whether each was found.
RISK = {
    "account-takeover": ("Account Takeover", 3,
                         [("Logons", True), ("Failed_Logons", True), ("File Activity", True)]),
    "data-exfiltration": ("Data Exfiltration", 3,
                          [("File Activity", True), ("Removable Media", False)]),
    "malware": ("Malware", 1,
                [("Removable Media", False), ("Process Execution", True), ("Alerts", False)]),
    "web-threats": ("Web Threats", 0, [("Web", True)]),
    "account-manipulation": ("Account Manipulation", 1, [("Account Management", True)]),
    "orphan-case": ("Orphan Case", 0, []),
    "ransomware": ("Ransomware", 0, [("File Activity", True), ("Process Execution", True)]),
    "physical": ("Physical", 0, []),
}

ACTIVITY_IDS = {
    "Logons": "logons", "Failed_Logons": "failed-logons", "File Activity": "file-activity",
    "Removable Media": "removable-media", "Process Execution": "process-execution",
    "Web": "web", "Account Management": "account-management", "App Use": "app-use",
    "Alerts": "alerts",
}

# Per activity: sessions + asset sequences + events outside sequences, in the
# window. Removable Media is observed with count 0 (a zero counter) and has no row.
ACTIVITIES = {
    "Logons": 7 + 2,
    "Failed_Logons": 6,
    "File Activity": 13 + 9,
    "Process Execution": 1 + 4,
    "Web": 20 + 2,
    "Account Management": 2,
    "App Use": 14 + 23,
}

# name -> (category, distinct members, monitored, notables, use cases touched).
# A user population is measured over its distinct names, so alice, listed
# twice in execs, has her notable s1 counted once (with InLimit 2 her two
# places fall into two chunks). Entity members that are addresses count the
# notables from those addresses as they are; host names count through their
# mapped addresses: dmz has s3 (10.1.0.10), servers s3 and s6 (10.1.0.20),
# Asset Items WL s6 through db-01 and s3 through 10.1.0.10.
POPULATIONS = {
    "execs": ("users", 3, 3, 3, 3),
    "named few": ("users", 2, 2, 2, 4),
    "finance": ("users", 2, 1, 1, 1),
    "privileged": ("users", 2, 1, 0, 3),
    "r&d": ("users", 2, 2, 0, 4),
    "dmz": ("entities", 4, 1, 1, 1),
    "web zones": ("entities", 3, 0, 0, 0),
    "servers": ("entities", 4, 1, 2, 3),
    "Admins WL": ("users", 2, 1, 0, 3),
    "Peers WL": ("users", 1, 1, 1, 1),
    "Named WL": ("users", 2, 1, 2, 2),
    "PCI Assets": ("entities", 2, 2, 1, 2),
    "Asset Items WL": ("entities", 2, 1, 2, 3),
    "Other Cat WL": ("users", 0, 0, 0, 0),
}

# Parser sizes per event type (default 766 where no parser is known) times the
# window's counts: 81967 bytes, divided by the compression ratio 4.
VOLUME = 81967 / 4


def coverage(part, whole):
    return part / whole if whole else 0


def risk_rows(risk):
    rows = {}
    for rid, (display, count, events) in risk.items():
        found = sum(1 for _, checked in events if checked)
        rows[rid] = {
            "id": rid, "display": display, "coverage": coverage(found, len(events)),
            "count": count,
            "events": [{"id": ACTIVITY_IDS[n], "display": n, "checked": c} for n, c in events],
        }
    return rows


def population_rows(populations, use_cases):
    return {name: {"popType": cat, "name": name, "active": active, "monitored": mon,
                   "count": count, "coverage": coverage(part, use_cases)}
            for name, (cat, active, mon, count, part) in populations.items()}


class ReportChecks:
    """The report of a run on the deployment; the class sets the figures that
    depend on the configuration files: `risk`, `populations`, `volume`."""

    file_dates = ("20240301", "20240304")

    def test_general_statistics(self):
        self.assertEqual(self.out.report["generalStatistics"], {
            "totalEvents": sum(ACTIVITIES.values()),  # 103; "Other" is left out
            "totalUsers": 7,         # alice bob carol dave erin frank jsmith
            "monitoredUsers": 5,     # alice bob carol dave jsmith
            "timelineCount": 7 + 8,  # asset sequences read + sessions in the window
            "notables": 5 + 2,       # s10 twice, s9, s1, s4; a1, a4
            "totalEntities": 2,      # web-01 db-01
            "monitoredEntities": 3,  # web-01 db-01 ws-01
            "totalVolume": {"unit": "MB", "value": self.volume * (1 / 10 ** 6)},
        })

    def test_metadata(self):
        self.assertEqual(self.out.report["metadata"], {
            "timeRange": ["Mar 01, 2024", "Mar 04, 2024"],
            "customerName": "Soci\u00e9t\u00e9 <G\u00e9n\u00e9rale> & Co",
        })
        self.assertIn('"customerName": "Soci\u00e9t\u00e9 \\u003cG\u00e9n\u00e9rale\\u003e '
                      '\\u0026 Co"', self.out.report_text)

    def test_activity_metrics_leave_out_zero_counts(self):
        got = harness.as_set(self.out.report["activityUseCaseMetrics"], "id")
        want = {ACTIVITY_IDS[n]: {"id": ACTIVITY_IDS[n], "count": c, "name": n}
                for n, c in ACTIVITIES.items()}
        self.assertEqual(got, want)

    def test_risk_statistics(self):
        got = harness.as_set(self.out.report["riskStatistics"], "id")
        self.assertEqual(got, risk_rows(self.risk))

    def test_populations_of_interest(self):
        got = harness.as_set(self.out.report["populationsOfInterest"], "name")
        self.assertEqual(got, population_rows(self.populations, len(self.risk)))
        self.assertIn('"name": "r\\u0026d"', self.out.report_text)

    def test_application_users_keep_eleven_rows_and_fold_the_rest(self):
        rows = self.out.report["applicationUserCounts"]
        self.assertEqual(len(rows), 12, rows)
        # Mail: alice bob carol dave erin frank; CRM: carol grace nobody JSmith
        # jsmith; ten applications of two users; Wiki of one. Legacy is only in
        # the fifth collection, and zed is no directory user.
        self.assertEqual(rows[:2], [{"name": "Mail", "count": 6}, {"name": "CRM", "count": 5}])
        middle = rows[2:11]
        self.assertEqual([r["count"] for r in middle], [2] * 9)
        self.assertEqual(len({r["name"] for r in middle}), 9)
        self.assertLessEqual({r["name"] for r in middle}, set(dep.PAIR_APPS))
        self.assertEqual(rows[11], {"name": "2 Other Applications", "count": 3})


class LogChecks:
    """The log lines of a run on the deployment with every file."""

    def entries(self):
        return harness.log_entries(self.out.log)

    def messages(self, level=None):
        return [m for lv, m in self.entries() if level is None or lv == level]

    def test_file_and_standard_output_carry_the_same_lines(self):
        self.assertEqual(self.out.stdout, self.out.log)
        self.assertEqual(os.stat(os.path.join(self.home, "brevant.log")).st_mode & 0o777,
                         0o666 & ~harness.UMASK)
        self.assertNotIn("FATA", [lv for lv, _ in self.entries()])

    def test_start_window_and_end(self):
        e = self.entries()
        self.assertEqual(e[:3], [
            ("INFO", "Starting Brevant..."),
            ("INFO", "Logging to file: " + os.path.join(self.home, "brevant.log")),
            ("DEBU", "Using In limit of 2"),
        ])
        self.assertIn(("INFO", "Processing data from 2024-03-01 00:00:00 +0000 UTC to "
                               "2024-03-04 00:00:00 +0000 UTC"), e)
        self.assertEqual(self.messages().count("Detected version >= 48.6"), 1)
        # The volume is estimated before the report is made; the report shows
        # it in its unit.
        order = [e.index(x) for x in [
            ("DEBU", "Total volume after compression ratio applied: 20491.750000"),
            ("INFO", "Generating report"),
            ("DEBU", "Calculated the display volume for 20491.750000: 0.020492 MB")]]
        self.assertEqual(order, sorted(order))
        # Where the report went, once it is there.
        self.assertEqual(e[-1], ("INFO", "Report written to " + self.out.reports[0]))

    def test_progress_lines(self):
        info = self.messages("INFO")
        for line in ["Getting active users", "Getting monitored users", "Loading known IPs",
                     "Loading known host names", "Loading active assets by IP",
                     "Getting monitored assets", "Processing Population of Interest: 2, Execs",
                     "Processing Population of Interest: 14, ",
                     "Processing watchlist Admins WL, category: UserLabels, criteria: [admin fin]",
                     "Processing watchlist Other Cat WL, category: Misc, criteria: []"]:
            self.assertIn(line, info)
        self.assertEqual([m for m in info if m.startswith("Getting application user counts")],
                         ["Getting application user counts - %s%% Complete" % p
                          for p in ("0.000000", "25.000000", "50.000000", "75.000000")])

    def test_populations_that_cannot_be_formed(self):
        info = self.messages("INFO")
        for line in [
                "Error: poi.getItems - POI type IPList is not supported",
                "Error: poi.getItems - POI type IPRange is not supported",
                "Error: poi.getItems - Unsupported population of interest type, bogus, "
                "so skipping it",
                "Error: poi.getItems - poiTypeList has no items",
                "Error: assets.GetAssetsFromWatchlistItems - POI based on asset watchlist of ip "
                "address items is not supported"]:
            self.assertIn(line, info)
        warn = self.messages("WARN")
        for line in [
                'Warning: poi.hasItems - Population of Interest No Items did not have a "Items" '
                'property,  which is required for a type of list, so skipping it',
                'Warning: poi.validateConfigPopulation - Population of Interest 14 did not have '
                'a "DisplayName" property, so cannot process it',
                "Warning: poi.validateConfigPopulation - Population of Interest watchlists "
                "already processed, so skipping it"]:
            self.assertIn(line, warn)
        # Written before the log was set up: standard error only.
        self.assertIn("Population of interest was missing a DisplayName field", self.out.stderr)
        self.assertNotIn("Population of interest was missing a DisplayName field", self.out.log)

    def test_custom_rules(self):
        warn = self.messages("WARN")
        for line in [
                "Warning: risk.addCustomRulesToUseCases - RuleCategory for rule NO-CAT was nil",
                "Warning: risk.getEventTypesForRule - Model for rule NO-MODEL was nil",
                "Warning: risk.getEventTypesForModel - Model mdl-missing for rule RW-3 was not "
                "found in db",
                # Only "FACT" itself makes a fact-based rule.
                "Warning: risk.getEventTypesForModel - Model fact for rule LOWER-FACT was not "
                "found in db"]:
            self.assertIn(line, warn)
        # Orphan Case and Physical have no activities.
        self.assertGreaterEqual(warn.count("Warning: coverage.Calculate - The whole value was 0, "
                                           "so returning 0 for coverage."), 2)
        debug = self.messages("DEBU")
        for line in [
                "Events found for custom rule 'AM-1' with category 'Account Manipulation' are: "
                "[password-reset]",
                "Events found for custom rule 'AM-2' with category 'Account Manipulation' are: "
                "[account-created]",
                "Events found for custom rule 'RW-1' with category 'Ransomware' are: "
                "[file-write,process-created]",
                "Events found for custom rule 'RW-2' with category 'Ransomware' are: [file-read]",
                "Events found for custom rule 'PH-1' with category 'Physical' are: [badge]",
                "Getting events for FACT based rule AM-2",
                "Getting events for Model based rule LOWER-FACT"]:
            self.assertIn(line, debug)
        self.assertFalse([m for m in debug if "'AT-1'" in m or "'EMPTY-CAT'" in m])

    def test_events_outside_sequences(self):
        debug = self.messages("DEBU")
        for line in ["Activity detected from non-sequenced events: App Use",
                     "app-login - 14 events", "app-activity - 23 events",
                     "Activity detected from non-sequenced events: Other"]:
            self.assertIn(line, debug)

    def test_volume(self):
        debug = self.messages("DEBU")
        for line in ["Default parser size calculated at 766.000000",
                     "Adding to total event file-write - count: 11, parser size: 1150.000000, "
                     "product: 12650.000000",
                     "Adding to total event web-denied - count: 2, parser size: 400.000000, "
                     "product: 800.000000",
                     "Adding to total event local-logon - count: 3, parser size: 883.000000, "
                     "product: 2649.000000",
                     "Total volume calculated as: 81967.000000",
                     "Total volume after compression ratio applied: 20491.750000"]:
            self.assertIn(line, debug)
        warn = self.messages("WARN")
        self.assertIn("Warning: parsers.getEventToParserMap - Expression was nil for event "
                      "app-activity", warn)
        zero = ("Warning: parsers.load - Parser size was 0 after trying to find a parser avg "
                "size for event %s, so using default parser size of 766.000000")
        self.assertEqual(sorted(m for m in warn if m.startswith(zero[:40])),
                         sorted(zero % t for t in ["app-activity", "password-reset",
                                                   "web-allowed"]))


class FullDeployment(harness.LayoutChecks, ReportChecks, LogChecks, harness.OneRun):
    fixture = dep.FULL
    risk = RISK
    populations = POPULATIONS
    volume = VOLUME

    @classmethod
    def files(cls, url):
        return {"brevant_conf": dep.brevant_conf(url), "rules": dep.RULES_CONF,
                "event_builder_default": dep.EVENT_BUILDER_DEFAULT_CONF,
                "event_builder": dep.EVENT_BUILDER_CONF,
                "parser_sizes": dep.PARSER_SIZES_CONF}

    def test_databases_and_their_collections_are_listed_at_most_once(self):
        if self.db.real:
            self.skipTest("needs testdb's command record")
        listed_dbs = [c for c in self.db.commands() if c["command"] == "listDatabases"]
        self.assertEqual([c["db"] for c in listed_dbs], ["admin"])
        # Many stages and tables ask of the window's collections: they are
        # listed once per database for the run, and each is read once, by the
        # pass over its database (the triggered rules once per chunk of
        # notable ids, one here).
        per_day = ("container_db", "entity_sequence_db", "event_db", "triggered_rule_db")
        reads = collections.Counter((c["db"], c["collection"]) for c in self.db.commands()
                                    if c["command"] in ("aggregate", "find", "count", "distinct")
                                    and c["db"] in per_day)
        self.assertEqual({place: n for place, n in reads.items() if n != 1}, {})
        self.assertEqual({db for db, _ in reads}, set(per_day))
        listed = collections.Counter(c["db"] for c in self.db.commands()
                                     if c["command"] == "listCollections")
        self.assertEqual(sorted(listed), ["container_db", "entity_sequence_db", "event_db",
                                          "triggered_rule_db"])
        self.assertEqual({db: n for db, n in listed.items() if n > 1}, {})


if __name__ == "__main__":
    unittest.main()
