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

    def test_a_file_there_that_cannot_be_read_says_why_first(self):
        """The fatal line names no cause: a file that is there but cannot be
        read gets one warning before it, on the same output, with the reader's
        reason and what to do. Permissions cannot be taken from root: a
        directory in the way stands in for a file that cannot be read."""
        fatal = ("[FATA] Error: config.loadConfig - Could not load a configuration file named "
                 "brevant.conf. Please make sure this file exists.")
        cases = [
            # brevant.conf ("dir": a directory), the warning's text after the path
            ("Environment {\n  MongoUrl = ${BREVANT_E2E_UNSET_URL}\n}\n",
             " could not be read: Unresolved substitution:BREVANT_E2E_UNSET_URL; set "
             "BREVANT_E2E_UNSET_URL in the scheduler's environment or in /etc/default/brevant, "
             "or define it in the file"),
            ("Scope {\n  From = 30\n  , To = NOW\n}\n",
             " could not be read: unknown token, offset: 22 (line 3); correct the file there"),
            ("dir", ": Is a directory; make it a file that the user running brevant can read"),
            (None, None),
        ]
        for conf, why in cases:
            with self.subTest(conf=conf):
                home = self.bare_home(None if conf == "dir" else conf)
                path = os.path.join(home, "config", "brevant.conf")
                if conf == "dir":
                    os.mkdir(path)
                run = self.run_brevant(home, env=UTC)
                self.assertExit(run, 1)
                self.assertEqual(run.stdout, "")
                lines = run.stderr.splitlines()
                self.assertTrue(lines[-1].endswith(fatal), run.stderr)
                if why is None:
                    self.assertEqual(len(lines), 1, run.stderr)
                    continue
                self.assertEqual(len(lines), 2, run.stderr)
                self.assertIn(" [WARN] Warning: config.loadConfig - %s" % path, lines[0])
                self.assertTrue(lines[0].endswith(why), lines[0])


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
