#!/usr/bin/python3
"""End to end on an empty database: every figure 0, every list empty, and the
steps that have nothing to measure skip their queries and progress lines. Two
runs in one home make two reports."""

import os
import unittest

import deployment as dep
import full_test
import harness

CONF = """\
Customer {
  CustomerName = "Empty Deployment"
  PopulationsOfInterest = []
}
Scope {
  From = "%(from)s"
  To = "%(to)s"
}
Environment {
  MongoUrl = "%(url)s"
  Log {
    SaveLogToFile = true
    Debug = true
  }
}
UseCases {
  Events {
  }
  Rules {
  }
}
Activities {
  Map = []
  Filter = []
}
"""

# A rule without a category adds nothing.
RULES = """\
Rules {
  R-1 {
    RuleCategory = ""
    Model = "FACT"
    RuleEventTypes = ["x"]
  }
}
"""

REPORT = """\
{
"generalStatistics": {
"totalEvents": 0,
"totalUsers": 0,
"monitoredUsers": 0,
"timelineCount": 0,
"notables": 0,
"totalEntities": 0,
"monitoredEntities": 0,
"totalVolume": {
"unit": "MB",
"value": 0
}
},
"metadata": {
"timeRange": [
"Mar 01, 2024",
"Mar 04, 2024"
],
"customerName": "Empty Deployment"
},
"populationsOfInterest": [],
"applicationUserCounts": [],
"activityUseCaseMetrics": [],
"riskStatistics": []
}"""


class EmptyDatabase(harness.LayoutChecks, harness.OneRun):
    fixture = {}
    runs = 2
    file_dates = ("20240301", "20240304")

    @classmethod
    def files(cls, url):
        return {"brevant_conf": dep.brevant_conf(url, CONF), "rules": RULES,
                "event_builder_default": dep.EVENT_BUILDER_DEFAULT_CONF,
                "event_builder": dep.EVENT_BUILDER_CONF, "parser_sizes": dep.PARSER_SIZES_CONF}

    def test_report_text(self):
        self.assertEqual(self.out.report_text, REPORT)

    def test_second_run_writes_a_second_report(self):
        second = self.all_runs[1]
        self.assertEqual(second.exit_code, 0, second.describe())
        self.assertEqual(len(second.reports), 2)
        names = [os.path.basename(p) for p in second.reports]
        self.assertNotEqual(names[0][-10:-5], names[1][-10:-5])
        for path in second.reports:
            with open(path, encoding="utf-8") as f:
                self.assertEqual(f.read(), REPORT)

    def test_nothing_to_measure_means_no_query_and_no_progress_line(self):
        entries = harness.log_entries(self.out.log)
        messages = [m for _, m in entries]
        for absent in ["Getting monitored users", "Getting monitored assets",
                       "Detected version >= 48.6"]:
            self.assertNotIn(absent, messages)
        self.assertFalse([m for m in messages if m.startswith("Getting application user counts")])
        for present in ["Getting active users", "Loading known IPs", "Loading known host names",
                        "Loading active assets by IP", "Generating report"]:
            self.assertIn(("INFO", present), entries)
        # The window's first day has no dated collection: the non-dated ones
        # are read instead.
        for coll in ["container_collection", "asset_sequence_collection",
                     "triggered_rule_collection"]:
            self.assertIn(("DEBU", "Including %s in collections to search" % coll), entries)
        self.assertNotIn("FATA", [lv for lv, _ in entries])


class EmptyDatabaseFullConfiguration(harness.LayoutChecks, harness.OneRun):
    """The deployment's configuration over an empty database: use cases and
    configured populations still make rows, each measuring nothing."""

    fixture = {}
    file_dates = ("20240301", "20240304")

    @classmethod
    def files(cls, url):
        return full_test.FullDeployment.files(url)

    def test_figures(self):
        r = self.out.report
        self.assertEqual(r["generalStatistics"], {
            "totalEvents": 0, "totalUsers": 0, "monitoredUsers": 0, "timelineCount": 0,
            "notables": 0, "totalEntities": 0, "monitoredEntities": 0,
            "totalVolume": {"unit": "MB", "value": 0}})
        self.assertEqual(r["applicationUserCounts"], [])
        self.assertEqual(r["activityUseCaseMetrics"], [])

    def test_use_cases_without_data(self):
        # No model definitions: the model-based rules add nothing, so there is
        # no Ransomware; the fact-based ones still shape their use cases.
        risk = {rid: (display, 0, [(name, False) for name, _ in events])
                for rid, (display, _, events) in full_test.RISK.items() if rid != "ransomware"}
        self.assertEqual(harness.as_set(self.out.report["riskStatistics"], "id"),
                         full_test.risk_rows(risk))

    def test_configured_populations_without_data(self):
        # Only the configured lists have members; no watchlist, so the public
        # expansion adds no row.
        configured = ["execs", "named few", "finance", "privileged", "r&d", "dmz", "web zones",
                      "servers"]
        want = {name: (full_test.POPULATIONS[name][0], 0, 0, 0, 0) for name in configured}
        want["execs"] = ("users", 3, 0, 0, 0)
        want["named few"] = ("users", 2, 0, 0, 0)
        self.assertEqual(harness.as_set(self.out.report["populationsOfInterest"], "name"),
                         full_test.population_rows(want, 7))


if __name__ == "__main__":
    unittest.main()
