"""brevant with an argument: usage, version, wrong arguments and --check."""

import os
import re
import shutil
import subprocess
import unittest

from harness import (EVENT_BUILDER_CONF, EVENT_BUILDER_DEFAULT_CONF, PARSER_SIZES_CONF, PYTHON,
                     RULES_CONF, SOURCE_DIR, UNREACHABLE, BrevantTestCase, run_conf)

CHECKED = "checked: "
SUMMARY = re.compile(r"^(\d+) stop, (\d+) warn, (\d+) not checked: the run would (stop|go through)$")
# A reader's message stands in parentheses where a path inside the file would.
FINDING = re.compile(r"^(?P<file>\S+): (?P<where>-|[^\s(]\S*|\(.*?\)): (?P<what>.*) "
                     r"\[(?P<verdict>stop|warn|not checked)\]$")


def checked(run):
    """The lines that say what a check checked, without their "checked: "."""
    return [l[len(CHECKED):] for l in run.stdout.splitlines() if l.startswith(CHECKED)]


def findings(run):
    """The finding lines of a check as dicts, and the counts of its last line."""
    lines = run.stdout.splitlines()
    summary = SUMMARY.match(lines[-1]) if lines else None
    assert summary, run.describe()
    out = []
    for line in lines[:-1]:
        if line.startswith(CHECKED):
            continue
        m = FINDING.match(line)
        assert m, "not a finding: %r" % line
        out.append(m.groupdict())
    return out, summary.groups()


class Arguments(BrevantTestCase):
    """Exactly one argument is taken; nothing but no argument starts a run."""

    def test_argument_table(self):
        # The database is unreachable: an argument that started a run would
        # leave a log file behind and end with status 1.
        home = self.make_home(url=UNREACHABLE)
        cases = [
            # args, exit, what standard output starts with, standard error's first line
            (["--help"], 0, "Usage: brevant [--help | --version | --check]", None),
            (["--version"], 0, "brevant ", None),
            (["--bogus"], 2, "", "unknown argument: --bogus"),
            (["-h"], 2, "", "unknown argument: -h"),
            ([""], 2, "", "unknown argument: "),
            (["--help", "--version"], 2, "", "too many arguments"),
            (["--check", "extra"], 2, "", "too many arguments"),
        ]
        for args, code, stdout, complaint in cases:
            with self.subTest(args=args):
                run = self.run_brevant(home, args=args)
                self.assertExit(run, code)
                self.assertTrue(run.stdout.startswith(stdout), run.describe())
                if complaint is None:
                    self.assertEqual(run.stderr, "")
                else:
                    self.assertEqual(run.stdout, "")
                    first, blank, usage = run.stderr.split("\n", 2)
                    self.assertEqual((first, blank), (complaint, ""))
                    self.assertTrue(usage.startswith("Usage: brevant"), run.stderr)
                self.assertFalse(os.path.exists(os.path.join(home, "brevant.log")))
                self.assertEqual(run.reports, [])

    def test_help_names_files_outputs_and_statuses(self):
        home = self.make_home(url=UNREACHABLE)
        text = self.run_brevant(home, args=["--help"]).stdout
        for piece in ["--version", "--check", "BREVANT_HOME", "now " + home + ")",
                      "config/brevant.conf", "config/.parsed-conf/rules.conf",
                      "config/.parsed-conf/event_builder_default.conf",
                      "config/.parsed-conf/event_builder.conf",
                      "config/brevant-parser-sizes.conf", "brevant.log",
                      "MongoUrl = ${BREVANT_MONGO_URL}", "  0  ", "  1  ", "  2  "]:
            self.assertIn(piece, text)

    def test_version_is_the_project_version_and_commit(self):
        run = self.run_brevant(self.make_home(url=UNREACHABLE), args=["--version"])
        self.assertRegex(run.stdout, r"^brevant \d+\.\d+\.\d+( \(commit [0-9a-f]{7,}\))?\n$")
        git = shutil.which("git")
        if git and subprocess.run([git, "-C", SOURCE_DIR, "rev-parse", "HEAD"],
                                  capture_output=True).returncode == 0:
            self.assertIn("(commit ", run.stdout)


class Check(BrevantTestCase):
    """--check reads what the run reads, with the run's messages, and writes
    neither a report nor a log line."""

    def assertNothingWritten(self, run, home):
        self.assertEqual(run.reports, [])
        self.assertFalse(os.path.exists(os.path.join(home, "brevant.log")))
        self.assertEqual(run.stderr, "")

    def test_demo_configuration_passes(self):
        fixture = subprocess.run([PYTHON, os.path.join(SOURCE_DIR, "examples", "generate.py")],
                                 check=True, capture_output=True, text=True, timeout=120).stdout
        db = self.start_db(fixture)
        home = self.make_home(db)
        shutil.rmtree(os.path.join(home, "config"))
        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "config"), os.path.join(home, "config"))
        conf = os.path.join(home, "config", "brevant.conf")
        with open(conf, encoding="utf-8") as f:
            text = re.sub(r'(?m)^( *MongoUrl = ).*$', lambda m: '%s"%s"' % (m.group(1), db.url),
                          f.read())
        with open(conf, "w", encoding="utf-8") as f:
            f.write(text)
        run = self.run_brevant(home, args=["--check"])
        self.assertExit(run, 0)
        lines = run.stdout.splitlines()
        self.assertEqual([l.startswith(CHECKED) for l in lines], [True, True, True, False], run.stdout)
        self.assertEqual(lines[-1], "0 stop, 0 warn, 0 not checked: the run would go through")
        self.assertEqual(checked(run)[:2], [
            "the home folder %s, as root, started in %s" % (home, home),
            # Both MongoUrl lines were given the test database's URL: the later counts.
            "the server %s, its URL from line 96 of %s/config/brevant.conf"
            % (db.url[len("mongodb://"):].rstrip("/"), home)])
        self.assertRegex(checked(run)[2], r"^the window from \d{4}-\d\d-\d\d .* to \d{4}-")
        self.assertNothingWritten(run, home)
        if not db.real:
            # The model definitions the rule file names were read, the
            # collections of the three kinds of day-named data listed (the
            # oldest day kept), a row looked for in each one without a date,
            # and no data.
            self.assertEqual(db.count("listDatabases"), 1)
            self.assertEqual(db.count("find", "modeldef_collection"), 2)
            self.assertEqual(db.count("listCollections"), 3)
            for coll in ("container_collection", "asset_sequence_collection",
                         "triggered_rule_collection"):
                self.assertEqual(db.count("find", coll), 1, coll)
            self.assertEqual(db.count("find"), 5)
            for command in ("aggregate", "count", "distinct"):
                self.assertEqual(db.count(command), 0, command)

    def test_mistakes_people_make(self):
        """The sample configuration broken the ways people break it: each
        mistake gets its finding, pointing at the path and saying what to do."""
        fixture = subprocess.run([PYTHON, os.path.join(SOURCE_DIR, "examples", "generate.py")],
                                 check=True, capture_output=True, text=True, timeout=120).stdout
        db = self.start_db(fixture)
        with open(os.path.join(SOURCE_DIR, "examples", "config", "brevant.conf"),
                  encoding="utf-8") as f:
            sample = re.sub(r'(?m)^( *MongoUrl = )"mongodb://127.0.0.1:27017"$',
                            lambda m: '%s"%s"' % (m.group(1), db.url), f.read())
        url = db.url.replace('"', "")
        cases = [
            # what is replaced, by what; the finding's path, verdict and a piece of its text
            ("SearchEvents = true", "SearchEvent = true",
             "Environment.SearchEvent", "warn", "did you mean SearchEvents?"),
            ('"Brute Force" = ["failed-logon"', '"Brute Force" = ["failed-logn"',
             '(UseCases.Events."Brute Force")', "warn",
             "failed-logn of use case Brute Force is in no activity"),
            ('Events = ["share-access"]', 'Events = ["file-share"]',
             '(UseCases.Events."Lateral Movement")', "warn",
             "share-access of use case Lateral Movement is in no activity"),
            ('From = "30"', 'From = "2099-01-01"', "Scope.From", "warn",
             "lies after now, and the days after today hold no data"),
            ('From = "30"', 'From = "60"', "Scope.From", "warn",
             "the oldest day the database keeps is"),
            ('MongoUrl = "%s"' % url, "MongoUrl = %s" % url, "Environment.MongoUrl", "warn",
             'Quote the value: MongoUrl = "%s"' % url),
            ('  To = "NOW"\n}', '  To = "NOW"\n', "Scope", "warn",
             "The file ends inside Scope, opened on line "),
            ('Type = "userlabel"', 'Type = "userlabels"', "Customer.PopulationsOfInterest[3]",
             "warn", 'so skipping it (population 4 of 9, "Privileged Accounts")'),
        ]
        for old, new, where, verdict, what in cases:
            with self.subTest(mistake=new):
                self.assertEqual(sample.count(old), 1, old)
                home = self.make_home(db)
                shutil.rmtree(os.path.join(home, "config"))
                shutil.copytree(os.path.join(SOURCE_DIR, "examples", "config"),
                                os.path.join(home, "config"))
                with open(os.path.join(home, "config", "brevant.conf"), "w",
                          encoding="utf-8") as f:
                    f.write(sample.replace(old, new))
                run = self.run_brevant(home, args=["--check"])
                got, _ = findings(run)
                found = [f for f in got if f["where"] == where and what in f["what"]]
                self.assertEqual([f["verdict"] for f in found], [verdict], run.stdout)
                self.assertNothingWritten(run, home)

    def test_one_fault_per_file(self):
        db = self.start_db({})
        home = self.make_home(
            db,
            brevant_conf=run_conf(db.url, customer="C", scope_from="x",
                                  debug=False).replace('From = "x"\n', ""),
            rules=RULES_CONF.replace("Rules {", 'Rules {\n  RW-1 { RuleCategory = "Ransomware", '
                                               'Model = "no-such-model" }'),
            event_builder_default=EVENT_BUILDER_DEFAULT_CONF.replace(
                "events {", 'events {\n    no-expression { output-type = "door-open" }'),
            event_builder=EVENT_BUILDER_CONF.replace("events {", "events {\n    bad = 3"),
            parser_sizes=PARSER_SIZES_CONF.replace("1180", "many"))
        run = self.run_brevant(home, args=["--check"])
        self.assertExit(run, 1)
        self.assertNothingWritten(run, home)
        got, counts = findings(run)
        conf = os.path.join(home, "config")
        self.assertEqual([(f["file"], f["where"], f["verdict"]) for f in got], [
            (conf + "/brevant.conf", "Scope.From", "warn"),
            (conf + "/.parsed-conf/rules.conf", "Rules.RW-1.Model", "warn"),
            (conf + "/.parsed-conf/event_builder_default.conf", "event-builder.events", "warn"),
            (conf + "/.parsed-conf/event_builder.conf", "event-builder.events.bad", "warn"),
            (conf + "/brevant-parser-sizes.conf", "ParserSize.windows-4740", "stop"),
        ], run.stdout)
        self.assertEqual(counts, ("1", "4", "0", "stop"))
        # The run's own texts.
        self.assertEqual([f["what"] for f in got[:4]], [
            "Warning: config.loadConfig - Scope missing From value. Defaulting to 30 days ago.",
            "Warning: risk.getEventTypesForModel - Model no-such-model for rule RW-1 was not "
            "found in db",
            "Warning: parsers.getEventToParserMap - Expression was nil for event door-open",
            "Warning: parsers.getEventToParserMap - Event definition bad is not an object, so "
            "skipping it",
        ])
        self.assertTrue(got[4]["what"].startswith("Error: parsers.load - The size of parser "
                                                  "windows-4740 in "), got[4])

    def test_population_the_run_would_leave_out(self):
        db = self.start_db({})
        conf = run_conf(db.url, customer="C", debug=False)
        conf = conf.replace("PopulationsOfInterest = []", 'PopulationsOfInterest = [\n'
                            '    { Type = "Printers", DisplayName = "Printers", SearchTerm = "p" }\n'
                            '    { Type = "zone", DisplayName = "DMZ" }\n  ]')
        run = self.run_brevant(self.make_home(db, brevant_conf=conf), args=["--check"])
        self.assertExit(run, 0)
        got, counts = findings(run)
        self.assertEqual([(f["where"], f["verdict"]) for f in got],
                         [("Customer.PopulationsOfInterest[0]", "warn"),
                          ("Customer.PopulationsOfInterest[1]", "warn")], run.stdout)
        # The stage's own texts, and which population they are about.
        self.assertEqual([f["what"] for f in got], [
            "Error: poi.getItems - Unsupported population of interest type, Printers, so "
            'skipping it (population 1 of 2, "Printers")',
            'Warning: poi.hasSearchTerms - Population of Interest DMZ did not have a "SearchTerm" '
            'property,  which is required for a type of zone, so skipping it (population 2 of 2, '
            '"DMZ")',
        ])
        self.assertEqual(counts, ("0", "2", "0", "go through"))

    def test_file_the_reader_cannot_parse(self):
        db = self.start_db({})
        home = self.make_home(db, rules="Rules { a = ${NO_SUCH_SETTING_ANYWHERE} }\n")
        run = self.run_brevant(home, args=["--check"])
        self.assertExit(run, 1)
        got, counts = findings(run)
        self.assertEqual(len(got), 1, run.stdout)
        self.assertEqual(got[0]["file"], os.path.join(home, "config/.parsed-conf/rules.conf"))
        self.assertRegex(got[0]["where"], r"^\(.*NO_SUCH_SETTING_ANYWHERE.*\)$")
        self.assertEqual(got[0]["verdict"], "stop")
        # The run itself aborts on it, with the same text.
        aborted = self.run_brevant(home)
        self.assertExit(aborted, 2)
        self.assertEqual(aborted.stderr.splitlines()[-1], got[0]["what"])

    def test_database_unreachable_with_a_password_in_a_readable_file(self):
        secret = "Zq7xSecr3t"
        home = self.make_home(url=UNREACHABLE.replace("//", "//bob:%s@" % secret))
        conf = os.path.join(home, "config", "brevant.conf")
        os.chmod(conf, 0o644)
        run = self.run_brevant(home, args=["--check"])
        self.assertExit(run, 1)
        self.assertNotIn(secret, run.stdout + run.stderr)
        got, counts = findings(run)
        self.assertEqual([(f["where"], f["verdict"]) for f in got], [
            ("Environment.MongoUrl", "warn"),
            ("Environment.MongoUrl", "stop"),
            ("-", "not checked"),
        ], run.stdout)
        self.assertIn("MongoUrl = ${BREVANT_MONGO_URL}", got[0]["what"])
        self.assertTrue(got[1]["what"].startswith(
            "Error: ds.loadAvailableDBs - Could not load available databases: "), got[1])
        self.assertEqual(got[2]["file"], os.path.join(home, "config/.parsed-conf/rules.conf"))
        # Kept from others, or read from the environment: no warning.
        os.chmod(conf, 0o600)
        got, _ = findings(self.run_brevant(home, args=["--check"]))
        self.assertEqual([f["verdict"] for f in got], ["stop", "not checked"])
        with open(conf, encoding="utf-8") as f:
            text = f.read()
        with open(conf, "w", encoding="utf-8") as f:
            f.write(re.sub(r'(?m)^( *MongoUrl = ).*$', r"\1${BREVANT_MONGO_URL}", text))
        os.chmod(conf, 0o644)
        run = self.run_brevant(home, args=["--check"],
                               env={"BREVANT_MONGO_URL": UNREACHABLE.replace("//", "//bob:%s@" % secret)})
        got, _ = findings(run)
        self.assertEqual([(f["where"], f["verdict"]) for f in got],
                         [("Environment.MongoUrl", "stop"), ("-", "not checked")], run.stdout)
        self.assertNotIn(secret, run.stdout)

    def test_findings_that_cannot_be_written(self):
        home = self.make_home(url=UNREACHABLE)
        with open("/dev/full", "w") as full:
            proc = subprocess.run([self.binary, "--check"], env=dict(os.environ, BREVANT_HOME=home),
                                  stdout=full, stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(proc.returncode, 2, proc.stderr)
        self.assertIn("brevant --check could not", proc.stderr)

    def test_home_without_run_configuration(self):
        home = self.make_home(url=UNREACHABLE)
        os.remove(os.path.join(home, "config", "brevant.conf"))
        run = self.run_brevant(home, args=["--check"])
        self.assertExit(run, 1)
        self.assertNothingWritten(run, home)
        got, counts = findings(run)
        conf = os.path.join(home, "config")
        self.assertEqual([(f["file"], f["verdict"]) for f in got], [
            (conf + "/brevant.conf", "stop"),
            (conf + "/brevant.conf", "not checked"),
            (conf + "/.parsed-conf/rules.conf", "not checked"),
        ], run.stdout)
        self.assertEqual(got[0]["what"], "Error: config.loadConfig - Could not load a "
                         "configuration file named brevant.conf. Please make sure this file exists.")
        self.assertRegex(got[0]["where"], r"^\(.*brevant\.conf.*\)$")
        self.assertEqual(counts, ("1", "0", "2", "stop"))
        # The other files are still checked, with the defaults.
        with open(os.path.join(conf, "brevant-parser-sizes.conf"), "w", encoding="utf-8") as f:
            f.write("ParserSize {}\n")
        got, counts = findings(self.run_brevant(home, args=["--check"]))
        self.assertEqual(got[-1]["file"], conf + "/brevant-parser-sizes.conf")
        self.assertEqual((got[-1]["where"], got[-1]["verdict"]), ("ParserSize", "stop"))


class StartedByHand(BrevantTestCase):
    """What a check by hand must tell apart from the service's run: where it
    was started (the service starts brevant in the configuration folder),
    where the database URL came from, and whose the home folder is."""

    def test_a_relative_include_checked_from_the_root_and_from_the_configuration_folder(self):
        db = self.start_db({})
        conf = run_conf(db.url, customer="Included Corp")
        customer, rest = conf.split("Scope {", 1)
        home = self.make_home(db, brevant_conf='include "customer.conf"\nScope {' + rest)
        config = os.path.join(home, "config")
        with open(os.path.join(config, "customer.conf"), "w", encoding="utf-8") as f:
            f.write(customer)
        main = os.path.join(config, "brevant.conf")
        beside = os.path.join(config, "customer.conf")
        for started, code, verdicts in [
                ("/", 1, [("-", "warn"), ("(open customer.conf: No such file or directory)", "warn"),
                          ("(open customer.conf: No such file or directory)", "stop"),
                          ("-", "not checked"), ("-", "not checked")]),
                (config, 0, [])]:
            with self.subTest(started=started):
                run = self.run_brevant(home, args=["--check"], cwd=started)
                self.assertExit(run, code)
                got, _ = findings(run)
                self.assertEqual([(f["where"], f["verdict"]) for f in got], verdicts, run.stdout)
                self.assertEqual(checked(run)[0], "the home folder %s, as root, started in %s"
                                 % (home, started))
                if got:
                    self.assertEqual((got[0]["file"], got[0]["what"]), (main, (
                        'Warning: cli.checkIncludes - include "customer.conf" (line 1) is read from '
                        'the working directory, /, where brevant was started, and there is no such '
                        'file there: the run stops on it. The file beside %s is %s: write include '
                        '"%s", which reads the same wherever brevant is started' % (main, beside, beside))))
        # The service's run, started in the configuration folder, reads it.
        run = self.run_brevant(home, cwd=config)
        self.assertExit(run, 0)
        self.assertEqual(run.report["metadata"]["customerName"], "Included Corp")

    def test_the_server_and_where_its_url_came_from(self):
        elsewhere = UNREACHABLE.replace("127.0.0.1", "127.0.0.2")
        two_lines = ('MongoUrl = "%s"\n  MongoUrl = ${?BREVANT_MONGO_URL}' % UNREACHABLE)
        cases = [
            # MongoUrl as written; the environment; the origin named.
            ('MongoUrl = "%s"' % UNREACHABLE, None, "127.0.0.1:1", "line 10 of {conf}"),
            (two_lines, elsewhere, "127.0.0.2:1",
             "the environment variable BREVANT_MONGO_URL, read on line 11 of {conf}"),
            (two_lines, None, "127.0.0.1:1", "line 10 of {conf}; line 11 reads the environment "
             "variable BREVANT_MONGO_URL, which is not set here"),
        ]
        for written, variable, server, origin in cases:
            with self.subTest(written=written, variable=variable):
                home = self.make_home(brevant_conf=run_conf(UNREACHABLE).replace(
                    'MongoUrl = "%s"' % UNREACHABLE, written))
                conf = os.path.join(home, "config", "brevant.conf")
                env = {"BREVANT_MONGO_URL": variable} if variable else {}
                saved = os.environ.pop("BREVANT_MONGO_URL", None)
                try:
                    run = self.run_brevant(home, args=["--check"], env=env)
                finally:
                    if saved is not None:
                        os.environ["BREVANT_MONGO_URL"] = saved
                self.assertExit(run, 1)
                origin = origin.format(conf=conf)
                self.assertEqual(checked(run)[1:], [
                    "the server %s, its URL from %s" % (server, origin),
                    "the window from 2024-02-04 00:00:00 +0000 UTC to 2024-03-05 00:00:00 +0000 UTC"])
                got, _ = findings(run)
                stop = [f for f in got if f["verdict"] == "stop"]
                self.assertEqual([f["where"] for f in stop], ["Environment.MongoUrl"], run.stdout)
                self.assertTrue(stop[0]["what"].endswith("(its URL: %s)" % origin), stop[0]["what"])
                self.assertIn("'%s'" % server, stop[0]["what"])

    def test_a_check_as_another_account_than_the_home_folders(self):
        if os.geteuid() != 0:
            self.skipTest("a check as root")
        db = self.start_db({})
        home = self.make_home(db)
        os.chown(home, 4321, 4322)
        run = self.run_brevant(home, args=["--check"])
        self.assertExit(run, 0)
        got, counts = findings(run)
        self.assertEqual([(f["file"], f["where"], f["verdict"]) for f in got],
                         [(home, "-", "warn")], run.stdout)
        self.assertEqual(got[0]["what"], (
            "Warning: cli.checkUser - the check runs as root, but %s belongs to 4321, the account "
            "the service runs as: the service's environment (its own file), working directory and "
            "rights are not this check's, so what was checked may not be what the service reads. "
            "Check as the service runs: sudo systemd-run --quiet --pipe --wait --uid=4321 "
            "--working-directory=%s/config -p EnvironmentFile=/etc/default/brevant "
            "-E BREVANT_HOME=%s %s --check" % (home, home, home, os.path.realpath(self.binary))))
        self.assertEqual(counts, ("0", "1", "0", "go through"))

if __name__ == "__main__":
    unittest.main()
