#!/usr/bin/python3
"""End to end on the deployment of deployment.py without the optional files:
no parsed rule file (the use cases are the configured ones) and no customer
event-builder file (the default builders alone size the events)."""

import os
import unittest

import deployment as dep
import full_test
import harness

# Without custom rules Account Manipulation keeps its empty event list, and
# Ransomware and Physical do not exist.
RISK = dict(full_test.RISK)
RISK["account-manipulation"] = ("Account Manipulation", 1, [])
del RISK["ransomware"], RISK["physical"]

# The same populations; fewer use cases, and Ransomware no longer counts.
POPULATIONS = dict(full_test.POPULATIONS)
for name, part in [("execs", 2), ("named few", 3), ("privileged", 2), ("r&d", 2),
                   ("servers", 2), ("Admins WL", 2), ("PCI Assets", 1), ("Asset Items WL", 2)]:
    POPULATIONS[name] = POPULATIONS[name][:4] + (part,)

# web-denied takes the default builder's parser p-web (100) instead of the
# customer's p-app and p-web (400): 2 x 300 bytes less.
VOLUME = (81967 - 600) / 4


class MissingOptionalFiles(harness.LayoutChecks, full_test.ReportChecks, harness.OneRun):
    fixture = dep.FULL
    risk = RISK
    populations = POPULATIONS
    volume = VOLUME

    @classmethod
    def files(cls, url):
        return {"brevant_conf": dep.brevant_conf(url), "rules": None,
                "event_builder_default": dep.EVENT_BUILDER_DEFAULT_CONF,
                "event_builder": None, "parser_sizes": dep.PARSER_SIZES_CONF}

    def test_each_missing_file_gives_one_warning(self):
        warn = [m for lv, m in harness.log_entries(self.out.log) if lv == "WARN"]
        parsed = os.path.join(self.home, "config", ".parsed-conf")
        for prefix in [
                "Warning: risk.addCustomRulesToUseCases - There was an issue loading the custom "
                "rules configuration file so it will not be used: Error: "
                "config.RemoveIncludesFromConfig - Could not open file %s: "
                % os.path.join(parsed, "rules.conf"),
                "Warning: parsers.load - There was an issue loading the custom event builder "
                "configuration file: Error: config.RemoveIncludesFromConfig - Could not open "
                "file %s: " % os.path.join(parsed, "event_builder.conf")]:
            self.assertEqual(len([m for m in warn if m.startswith(prefix)]), 1, (prefix, warn))
        # No rule file, so no model is looked up.
        self.assertFalse([m for m in warn if "risk.getEventTypes" in m])


if __name__ == "__main__":
    unittest.main()
