#!/usr/bin/python3
"""The sample of examples/ as the demo runs it: the generated deployment (dated
up to now, for the default window) with the sample configuration files. It must
run cleanly and fill every part of the report, so the configuration a user
copies stays valid and the demo shows something."""

import os
import re
import datetime
import subprocess
import unittest

import harness

EXAMPLES = os.path.join(harness.SOURCE_DIR, "examples")


def generate(*args):
    """The sample deployment examples/generate.py writes with ARGS."""
    return subprocess.run(["/usr/bin/python3", os.path.join(EXAMPLES, "generate.py"), *args],
                          check=True, capture_output=True, text=True, timeout=120).stdout


def silent_sources(log):
    """The log's warnings and fatal lines: each log-source warning as
    "PARSER STATE", any other line as it is (so that a test shows it)."""
    out = []
    for level, text in harness.log_entries(log):
        if level not in ("WARN", "FATA"):
            continue
        m = re.match(r"Warning: main - Log source Parser (\S+) \(builds [^)]*\): (never seen|silent)", text)
        out.append("%s %s" % m.groups() if level == "WARN" and m else text)
    return out


def example(rel):
    with open(os.path.join(EXAMPLES, "config", rel), encoding="utf-8") as f:
        return f.read()


class Sample(harness.LayoutChecks, harness.OneRun):

    @classmethod
    def setUpClass(cls):
        cls.fixture = generate()
        super().setUpClass()

    @classmethod
    def files(cls, url):
        conf = re.sub(r'(?m)^( *MongoUrl = ).*$', lambda m: '%s"%s"' % (m.group(1), url),
                      example("brevant.conf"))
        return {"brevant_conf": conf,
                "rules": example(".parsed-conf/rules.conf"),
                "event_builder_default": example(".parsed-conf/event_builder_default.conf"),
                "event_builder": example(".parsed-conf/event_builder.conf"),
                "parser_sizes": example("brevant-parser-sizes.conf")}

    @property
    def file_dates(self):
        # The default window: 30 days up to today, local time.
        m = re.match(r"brevant-(\d{8})-(\d{8})-", os.path.basename(self.out.reports[0]))
        return m.groups()

    def test_default_window_is_the_last_30_days_up_to_now(self):
        # Local dates; a run across midnight would see two different days.
        today = datetime.date.today()
        start = today - datetime.timedelta(days=30)
        self.assertEqual(self.file_dates, (start.strftime("%Y%m%d"), today.strftime("%Y%m%d")))
        self.assertEqual(self.out.report["metadata"]["timeRange"],
                         [start.strftime("%b %d, %Y"), today.strftime("%b %d, %Y")])

    def test_warns_only_of_the_sources_that_never_send(self):
        # The sample's activities name two event types no parser of it ever
        # sends (its known gaps in coverage): the log says so, and nothing else.
        self.assertEqual(silent_sources(self.out.log),
                         ["exchange-tracking never seen", "windows-307 never seen"])
        self.assertEqual(self.out.stderr, "")

    def test_every_part_of_the_report_is_filled(self):
        r = self.out.report
        for key, value in r["generalStatistics"].items():
            if key != "totalVolume":
                self.assertGreater(value, 0, key)
        g = r["generalStatistics"]
        self.assertLess(g["monitoredUsers"], g["totalUsers"])
        self.assertLess(g["monitoredEntities"], g["totalEntities"])
        self.assertGreater(g["totalVolume"]["value"], 0)
        self.assertEqual(r["metadata"]["customerName"], "Example Corp")
        # Eight configured populations (the "all" watchlist entry expands) and
        # six watchlists.
        self.assertEqual(len(r["populationsOfInterest"]), 14)
        self.assertEqual({p["popType"] for p in r["populationsOfInterest"]}, {"users", "entities"})
        # Eleven applications and the folding row.
        self.assertEqual(len(r["applicationUserCounts"]), 12)
        self.assertRegex(r["applicationUserCounts"][-1]["name"], r"^\d+ Other Applications$")
        # Twelve configured use cases and two made by custom rules; the
        # sample sends no e-mail and prints nothing, so some are partly covered.
        risk = r["riskStatistics"]
        self.assertEqual(len(risk), 14)
        self.assertTrue(any(0 < s["coverage"] < 1 for s in risk))
        self.assertEqual(len(r["activityUseCaseMetrics"]), 12)


class DemoWeek(harness.OneRun):
    """The newest week of the demo: a fixture of eight days up to today's
    midnight UTC in which the web proxy's feed stopped ten days ago and the
    Departing Employees watchlist holds 16 users, read with the window of
    the week ("From" 7 days before "To", a date)."""

    @classmethod
    def setUpClass(cls):
        cls.to = datetime.datetime.now(datetime.timezone.utc).date()
        stops = cls.to - datetime.timedelta(days=10)
        cls.fixture = generate("--now", cls.to.isoformat() + "T00:00:00+00:00", "--days", "8",
                               "--feed-stops", stops.isoformat() + "T00:00:00+00:00",
                               "--departing", "16")
        super().setUpClass()

    @classmethod
    def files(cls, url):
        conf = Sample.files(url)
        conf["brevant_conf"] = re.sub(r'(?m)^( *From = ).*$', r'\1"7"', conf["brevant_conf"])
        conf["brevant_conf"] = re.sub(r'(?m)^( *To = ).*$', r'\1"%s"' % cls.to.isoformat(),
                                      conf["brevant_conf"])
        return conf

    def test_the_week_and_what_changed_in_it(self):
        r = self.out.report
        start = self.to - datetime.timedelta(days=7)
        self.assertEqual(r["metadata"]["timeRange"],
                         [start.strftime("%b %d, %Y"), self.to.strftime("%b %d, %Y")])
        # The stopped feed's parsers are named in the log, with what they
        # blind; nothing else warns.
        self.assertEqual(silent_sources(self.out.log),
                         ["bluecoat-proxy never seen", "squid-proxy never seen", "zscaler-web never seen",
                          "exchange-tracking never seen", "windows-307 never seen"])
        self.assertIn("Web Threats left with no input", self.out.log)
        self.assertEqual(self.out.stderr, "")
        # The stopped feed: no web browsing, so web threats are not covered;
        # everything else still reports.
        coverage = {u["display"]: u["coverage"] for u in r["riskStatistics"]}
        self.assertEqual(coverage["Web Threats"], 0)
        self.assertNotIn("Web Browsing", [a["name"] for a in r["activityUseCaseMetrics"]])
        self.assertGreater(r["generalStatistics"]["monitoredUsers"], 0)
        departing = [p for p in r["populationsOfInterest"] if p["name"] == "Departing Employees"]
        self.assertEqual([p["active"] for p in departing], [16])


if __name__ == "__main__":
    unittest.main()
