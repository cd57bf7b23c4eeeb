"""Start-up: the run configuration and the window are read before the database
is asked anything. A fault in either ends the run with status 1 and one fatal
line, and leaves no report."""

import os
import unittest

from harness import UNREACHABLE, BrevantTestCase, run_conf

# The run's dates are local ones: the messages below are UTC's.
UTC = {"TZ": "UTC0"}


class ConfigurationFaults(BrevantTestCase):
    """The log is not set up yet: the fatal line goes to standard error, and
    no log file is made."""

    def bare_home(self, conf):
        """A home whose configuration directory holds brevant.conf only, or
        nothing when conf is None."""
        home = self.make_home(brevant_conf=conf or "", rules=None, event_builder_default=None,
                              event_builder=None, parser_sizes=None)
        if conf is None:
            os.remove(os.path.join(home, "config", "brevant.conf"))
        return home

    def test_fatal_before_logging_starts(self):
        cases = [
            # brevant.conf (None: no file), what standard error holds
            (None, " [FATA] Error: config.loadConfig - Could not load a configuration file "
                   "named brevant.conf. Please make sure this file exists.\n"),
            ("Customer = [1]\n", "[FATA] Error: config.loadConfig - Customer in "),
            ("Environment { InLimit = lots }\n",
             "[FATA] Error: config.loadConfig - Could not read Environment.InLimit in "),
            ("Customer { PopulationsOfInterest = [ { DisplayName = x } ] }\n",
             "[FATA] Error: config.loadConfig - Population of interest was missing a Type "
             "field\n"),
            # A substitution that resolves to nothing: the file cannot be loaded.
            ("a = ${nope}\n",
             "[FATA] Error: config.loadConfig - Could not load a configuration file"),
        ]
        for conf, fatal in cases:
            with self.subTest(conf=conf):
                home = self.bare_home(conf)
                run = self.run_brevant(home, env=UTC)
                self.assertExit(run, 1)
                self.assertIn(fatal, run.stderr)
                self.assertEqual(run.stdout, "")
                self.assertFalse(os.path.exists(os.path.join(home, "brevant.log")))
                self.assertEqual(run.reports, [])


class ScopeFaults(BrevantTestCase):
    """The log is set up: the fatal line goes to standard output and the file."""

    def test_fatal_before_the_database(self):
        cases = [
            # From, To, the fatal line
            ("-1", "NOW", "[FATA] Error: scope.init - From date is not a positive integer\n"),
            ("2024-3-05", "NOW", "[FATA] Error: scope.init - Could not parse from date: "),
            ("30", "tomorrow", "[FATA] Error: scope.init - Could not parse to date: "),
        ]
        for scope_from, scope_to, fatal in cases:
            with self.subTest(scope_from=scope_from, scope_to=scope_to):
                home = self.make_home(brevant_conf=run_conf(
                    UNREACHABLE, scope_from=scope_from, scope_to=scope_to))
                run = self.run_brevant(home, env=UTC)
                self.assertExit(run, 1)
                self.assertIn(fatal, run.stdout)
                self.assertIn(fatal, run.log)
                self.assertNotIn("ds.", run.stdout)
                self.assertEqual(run.reports, [])


if __name__ == "__main__":
    unittest.main()
