#!/usr/bin/python3
"""brevant-view as a program: what each command line writes where, and its
exit status. BREVANT_VIEW names the binary."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from run_records import write_run_record

VIEW = os.environ["BREVANT_VIEW"]
REPORTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reports")
DEMO = os.path.join(REPORTS, "demo.json")
EARLIER = os.path.join(REPORTS, "earlier.json")
HISTORY = os.path.join(REPORTS, "history")
USAGE = ("usage: brevant-view [OPTIONS] REPORT.json [EARLIER.json]\n"
         "       brevant-view [OPTIONS] FOLDER\n"
         "       brevant-view [--text] [-o FILE] --history PATH...\n")


def members_of(report):
    return report[:-len(".json")] + ".members.csv"


def run(*args, stdout=subprocess.PIPE):
    return subprocess.run([VIEW, *args], stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=60)


class Outputs(unittest.TestCase):

    def test_commands_that_succeed(self):
        cases = [
            # args, start of standard output, text it holds
            ([DEMO], "<!DOCTYPE html>", 'id="coverage"'),
            ([DEMO, EARLIER], "<!DOCTYPE html>", 'id="trend"'),
            (["--text", DEMO], "Example Corp, Nov 15, 2026 to Dec 15, 2026\n", "  events            129,976\n"),
            (["--text", DEMO, EARLIER], "Example Corp, Nov 15, 2026 to Dec 15, 2026\n", "+11,772"),
            ([DEMO, "--text"], "Example Corp", "  notables          197\n"),
            (["--", DEMO], "<!DOCTYPE html>", "Example Corp"),
        ]
        for args, start, held in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertTrue(r.stdout.startswith(start), r.stdout[:200])
                self.assertIn(held, r.stdout)
        self.assertNotIn('id="trend"', run(DEMO).stdout)

    def test_help_on_standard_output(self):
        for flag in ("--help", "-h"):
            r = run(flag)
            self.assertEqual((r.returncode, r.stderr), (0, ""))
            self.assertTrue(r.stdout.startswith(USAGE), r.stdout)

    def test_version(self):
        r = run("--version")
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertRegex(r.stdout, r"^brevant-view \d+\.\d+\.\d+( \(commit [0-9a-f]+\))?\n$")

    def test_wrong_arguments_give_usage_on_standard_error(self):
        for args in ([], ["--text"], ["--history"], ["--text", "--history", "-o", "a.html"],
                     ["--history", "--members", members_of(DEMO), DEMO],
                     ["--history", "--threshold", "90", DEMO],
                     [DEMO, EARLIER, DEMO], ["--html", DEMO], ["-x"], [DEMO, "-o"],
                     ["-o", "a.html", "-o", "b.html", DEMO], [REPORTS, DEMO],
                     ["--json", "--text", DEMO], ["--json", "--history", DEMO]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertIn(USAGE, r.stderr)


class Refusals(unittest.TestCase):
    """A file that cannot be read or is not a report: nothing on standard
    output, one line naming the file and what is wrong, exit 2."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_refused_files(self):
        with open(DEMO, encoding="utf-8") as f:
            demo = json.load(f)
        demo["riskStatistics"][3]["coverage"] = "67%"
        wrong_kind = self.write("wrong-kind.json", json.dumps(demo))
        missing = os.path.join(self.dir.name, "missing.json")
        not_json = self.write("notes.txt", "coverage was fine\n")
        not_report = self.write("package.json", '{"name": "something else", "version": "1.0.0"}')
        cases = [
            ([missing], missing + ": cannot read: No such file or directory"),
            ([self.dir.name], "no report in " + self.dir.name),
            ([not_json], not_json + ": not JSON: parse error at line 1, column 1"),
            ([not_report], not_report + ": not a report: generalStatistics: missing"),
            ([wrong_kind], wrong_kind + ": not a report: riskStatistics[3].coverage: expected a number"),
            ([DEMO, missing], missing + ": cannot read"),
            (["--text", DEMO, wrong_kind], wrong_kind + ": not a report: riskStatistics[3].coverage"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertTrue(r.stderr.startswith("brevant-view: " + error), r.stderr)
                self.assertEqual(r.stderr.count("\n"), 1, r.stderr)

    def test_a_page_that_cannot_be_written_is_a_failure(self):
        with open("/dev/full", "w") as full:
            r = run(DEMO, stdout=full)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr, "brevant-view: cannot write standard output\n")


class Members(unittest.TestCase):
    """A report's members file, beside it or named with --members: the names
    of who is not monitored and who went silent; one that does not match its
    report is refused, a missing one is no error."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def alone(self, source, name):
        """A copy of the report without its members file."""
        path = os.path.join(self.dir.name, name)
        shutil.copyfile(source, path)
        return path

    def test_beside_named_or_missing(self):
        with_members = run("--text", DEMO)
        self.assertEqual(with_members.returncode, 0, with_members.stderr)
        self.assertIn("  users             288 (267 monitored)\n      21 not monitored\n", with_members.stdout)
        bare = self.alone(DEMO, "demo.json")
        without = run("--text", bare)
        self.assertEqual((without.returncode, without.stderr), (0, ""))
        self.assertNotIn("not monitored\n", without.stdout)
        named = run("--text", "--members", members_of(DEMO), bare)
        self.assertEqual((named.returncode, named.stdout), (0, with_members.stdout))
        silent = run(DEMO, EARLIER)
        self.assertIn("<h3>Went silent since Oct 16, 2026 – Nov 15, 2026</h3>", silent.stdout)
        self.assertIn('<span class="tag silent">jonas.fischer <small>went silent</small></span>', silent.stdout)
        # Without the earlier members file no one went silent.
        self.assertNotIn("went silent", run("--text", DEMO, self.alone(EARLIER, "earlier.json")).stdout)

    def test_one_beside_that_cannot_be_read_is_taken_as_missing(self):
        """As after a run by hand as root left a 0600 members file that the
        service's account cannot read (a folder stands in for it: root reads
        any file): the page is made without those members, and says so."""
        now, earlier = self.alone(DEMO, "demo.json"), self.alone(EARLIER, "earlier.json")
        bare = {args: run(*args).stdout for args in
                ((now, earlier), ("--text", now, earlier), ("--json", now, earlier))}
        for unread in (now, earlier):
            with self.subTest(unread=os.path.basename(unread)):
                for report, source in ((now, DEMO), (earlier, EARLIER)):
                    if os.path.isdir(members_of(report)):
                        os.rmdir(members_of(report))
                    shutil.copyfile(members_of(source), members_of(report))
                os.remove(members_of(unread))
                os.mkdir(members_of(unread))
                line = "%s: cannot read: Is a directory" % members_of(unread)
                for args in bare:
                    r = run(*args)
                    self.assertEqual((r.returncode, r.stderr),
                                     (0, "brevant-view: members file taken as missing: %s\n" % line))
                page, summary, fix = (run(*args).stdout for args in bare)
                self.assertIn('<b>Members file not read</b>' + line + ". It is taken as missing", page)
                # After the line that says what is compared, fitted to the summary's width.
                customer, compared, rest = summary.split("\n", 2)
                warning, rest = rest.split("Fix first", 1)
                self.assertEqual(" ".join(l.strip() for l in warning.splitlines()),
                                 "WARNING: members file not read, taken as missing: " + line)
                # No one went silent without both files; the rest is as without them.
                self.assertNotIn("went silent", summary)
                if unread == now:
                    self.assertEqual("\n".join([customer, compared, "Fix first" + rest]),
                                     bare[("--text", now, earlier)])
                    self.assertEqual(fix, bare[("--json", now, earlier)])

    def test_threshold(self):
        low = run("--text", "--threshold", "40", DEMO)
        self.assertEqual(low.returncode, 0, low.stderr)
        self.assertIn("Fix first (threshold 40% monitored):\n", low.stdout)
        self.assertNotIn("Domain Controllers (entities): 1 of 2", low.stdout)
        self.assertIn("crown jewels (entities): 1 of 3 monitored (33%), below the 33.4% threshold",
                      run("--text", "--threshold", "33.4", DEMO).stdout)
        for wrong in ("101", "-1", "x", "80%", ""):
            with self.subTest(threshold=wrong):
                r = run("--threshold", wrong, DEMO)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertTrue(r.stderr.startswith(
                    "brevant-view: --threshold takes a percentage from 0 to 100, not %s\n" % wrong), r.stderr)

    def test_a_members_file_of_another_report_is_refused(self):
        beside = self.alone(DEMO, "demo.json")
        shutil.copyfile(members_of(EARLIER), members_of(beside))
        earlier = self.alone(EARLIER, "earlier.json")
        shutil.copyfile(members_of(DEMO), members_of(earlier))
        missing = os.path.join(self.dir.name, "none.members.csv")
        users = ": does not match the report: the deployment's users: 281 members, the report counts 288"
        cases = [
            (["--members", members_of(EARLIER), DEMO], members_of(EARLIER) + users),
            ([beside], members_of(beside) + users),
            (["--text", DEMO, earlier], members_of(earlier)
             + ": does not match the report: the deployment's users: 261 monitored, the report counts 249"),
            (["--members", missing, DEMO], missing + ": cannot read: No such file or directory"),
            (["--members", EARLIER, DEMO], EARLIER + ": not a members file: line 1: expected the header "
             "population,category,member,monitored"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (2, "", "brevant-view: " + error + "\n"))


class Folders(unittest.TestCase):
    """A folder gives its newest report with the change since the one before;
    the files it leaves out are named on standard error, and -o writes the
    output whole or not at all."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.folder = self.dir.name

    def copy(self, source, name, age_hours=0):
        """The report and its members file, named `name` and its stem."""
        path = os.path.join(self.folder, name)
        shutil.copyfile(source, path)
        shutil.copyfile(members_of(source), members_of(path))
        t = os.stat(path).st_mtime - age_hours * 3600
        os.utime(path, (t, t))
        return path

    def test_newest_and_the_one_before(self):
        # Named so that the name order is not the window order.
        self.copy(DEMO, "brevant-a.json")
        self.copy(EARLIER, "brevant-b.json")
        with open(os.path.join(self.folder, "notes.txt"), "w") as f:
            f.write("not looked at")
        broken = os.path.join(self.folder, "brevant-broken.json")
        with open(broken, "w") as f:
            f.write("{")
        r = run("--text", self.folder)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, run("--text", DEMO, EARLIER).stdout)
        self.assertEqual(r.stderr, "brevant-view: left out " + broken + ": not JSON: parse error at line 1, "
                         "column 2: syntax error while parsing object key - unexpected end of input; "
                         "expected string literal\n")
        os.remove(os.path.join(self.folder, "brevant-a.json"))
        os.remove(broken)
        self.assertEqual(run(self.folder).stdout, run(EARLIER).stdout)

    def test_output_file(self):
        self.copy(DEMO, "brevant-a.json")
        self.copy(EARLIER, "brevant-b.json")
        page = os.path.join(self.folder, "report.html")
        with open(page, "w") as f:
            f.write("last week's page")
        old = os.umask(0o027)
        try:
            r = run("-o", page, self.folder)
        finally:
            os.umask(old)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))
        with open(page, encoding="utf-8") as f:
            self.assertEqual(f.read(), run(DEMO, EARLIER).stdout)
        self.assertEqual(os.stat(page).st_mode & 0o7777, 0o640)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["brevant-a.json", "brevant-a.members.csv", "brevant-b.json",
                          "brevant-b.members.csv", "report.html"])

        # A failed write leaves the page as it was.
        r = run("-o", os.path.join(self.folder, "missing", "report.html"), DEMO)
        self.assertEqual((r.returncode, r.stdout), (2, ""))
        self.assertEqual(r.stderr, "brevant-view: " + os.path.join(self.folder, "missing", "report.html")
                         + ": cannot write: No such file or directory\n")


RLO = "\u202e"  # right-to-left override: "ada.\u202ekavon" displays as "ada.novak"


class HostileNames(unittest.TestCase):
    """Names from reports and members files stay text: a right-to-left
    override in a member's and in a population's name is shown as an escape
    in every output, never passed on to the terminal or the page."""

    MEMBER = "ada." + RLO + "kavon"
    POPULATION = "contr" + RLO + "srotca"

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        # The member went silent between the two reports.
        self.earlier = self.hostile(EARLIER, "brevant-a.json")
        self.now = self.hostile(DEMO, "brevant-b.json")

    def hostile(self, source, name):
        path = os.path.join(self.dir.name, name)
        with open(source, encoding="utf-8") as f:
            report = json.load(f)
        for p in report["populationsOfInterest"]:
            if p["name"] == "contractors":
                p["name"] = self.POPULATION
        with open(path, "w", encoding="utf-8") as f:
            json.dump(report, f)
        with open(members_of(source), encoding="utf-8", newline="") as f:
            members = f.read()
        members = members.replace(",ada.novak,", "," + self.MEMBER + ",")
        members = members.replace("\ncontractors,", "\n" + self.POPULATION + ",")
        with open(members_of(path), "w", encoding="utf-8", newline="") as f:
            f.write(members)
        return path

    def test_every_output_shows_the_override_as_an_escape(self):
        member, population = (n.replace(RLO, "\\u202e") for n in (self.MEMBER, self.POPULATION))
        outputs = {
            "--text": (["--text", self.now, self.earlier], [member, population]),
            "page": ([self.now, self.earlier], [member, population]),
            "folder": ([self.dir.name], [member, population]),
            "history text": (["--text", "--history", self.dir.name], [member, population]),
            "history page": (["--history", self.dir.name], [member, population]),
        }
        for name, (args, shown) in outputs.items():
            with self.subTest(output=name):
                r = run(*args)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertFalse(RLO in r.stdout, "the override itself in " + name)
                for text in shown:
                    self.assertIn(text, r.stdout)
        # --json: the escape of JSON, which a script reads back as the name.
        r = run("--json", self.now, self.earlier)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertFalse(RLO in r.stdout, "the override itself in --json")
        self.assertIn("\\u202e", r.stdout)
        lines = [json.loads(line) for line in r.stdout.splitlines()]
        self.assertIn(self.MEMBER, [m for line in lines for m in line.get("members", [])])
        self.assertIn(self.POPULATION + " (users)", [line["subject"] for line in lines])

    def test_a_refusal_on_standard_error_shows_the_name_escaped(self):
        with open(members_of(self.now), "a", encoding="utf-8", newline="") as f:
            f.write("evil" + RLO + "\x1b[2J,users,ann,yes\r\n")
        r = run("--text", self.now)
        self.assertEqual((r.returncode, r.stdout), (2, ""))
        self.assertEqual(r.stderr, "brevant-view: %s: does not match the report: population "
                         "\"evil\\u202e\\x1b[2J\" (users) is not in the report\n" % members_of(self.now))


class LogSources(unittest.TestCase):
    """The run record beside a report: the log sources first in what to fix
    (--json), on the page and in the summary; none, or one that cannot be
    read, is no failure."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.now = os.path.join(self.dir.name, "brevant-now.json")
        self.earlier = os.path.join(self.dir.name, "brevant-earlier.json")
        shutil.copyfile(DEMO, self.now)
        shutil.copyfile(EARLIER, self.earlier)

    def json_lines(self, *args):
        r = run("--json", *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        return [json.loads(line) for line in r.stdout.splitlines()], r.stderr

    def test_a_silent_proxy_comes_first(self):
        write_run_record(self.now, "2026-11-15", "2026-12-15", proxy_stops="2026-12-06")
        lines, err = self.json_lines(self.now)
        self.assertEqual(err, "")
        first = lines[0]
        self.assertEqual((first["kind"], first["subject"], first["state"], first["since"], first["lastSeen"]),
                         ("source silent", "Parser proxy-a", "silent", "2026-12-06", "2026-12-05"))
        self.assertEqual(first["usualPerDay"], 1240)
        self.assertEqual(first["nowPerDay"], 0)
        self.assertEqual(first["useCasesNoInput"], ["Web Threats"])
        self.assertEqual(first["rulesCannotFire"], 2)
        self.assertIn("Web Threats left with no input", first["why"])
        # The event type's parser is known: it is no item of its own.
        self.assertEqual([l["subject"] for l in lines if l["kind"].startswith("source")], ["Parser proxy-a"])
        self.assertEqual(lines[1]["kind"], "below threshold")
        self.assertEqual(set(l["kind"] for l in lines),
                         {"source silent", "below threshold", "use case", "no member"})

        page = run(self.now).stdout
        self.assertLess(page.index('<section id="fix">'), page.index('<section id="sources">'))
        self.assertLess(page.index('<section id="sources">'), page.index('<section id="figures">'))
        self.assertIn("Web Threats left with no input", page)
        text = run("--text", self.now).stdout
        self.assertIn("\nLog sources: 2026-11-15 to 2026-12-15\n  Parser proxy-a: silent", text)
        self.assertIn("  healthy: vpn-d\n", text)

    def test_a_silence_that_began_in_the_earlier_window(self):
        write_run_record(self.earlier, "2026-10-16", "2026-11-15", proxy_stops="2026-11-10")
        write_run_record(self.now, "2026-11-15", "2026-12-15", proxy_stops="2026-11-10")
        # Alone, the newest record never saw the proxy; with the earlier one
        # (named, or in the folder) the silence is dated from its first day.
        alone, _ = self.json_lines(self.now)
        self.assertEqual((alone[0]["kind"], alone[0]["lastSeen"]), ("source never seen", None))
        for args in ([self.now, self.earlier], [self.dir.name]):
            with self.subTest(args=args):
                lines, err = self.json_lines(*args)
                self.assertEqual(err, "")
                self.assertEqual((lines[0]["kind"], lines[0]["since"], lines[0]["lastSeen"]),
                                 ("source silent", "2026-11-10", "2026-11-09"))

    def test_without_or_with_a_broken_run_record(self):
        lines, err = self.json_lines(self.now)
        self.assertEqual(err, "")
        self.assertEqual(lines[0]["subject"], "data center (entities)")
        self.assertIn("No run record: log sources not evaluated.", run(self.now).stdout)
        self.assertIn("Log sources:\n  no run record: log sources not evaluated\n", run("--text", self.now).stdout)

        record = self.now[:-len(".json")] + ".run.jsonl"
        cases = [
            ("not a record", "[1]\n", "line 1: not a JSON object"),
            ("newer", None, "line 1: schema 2 is newer than the 1 this program reads"),
            ("unreadable", "", ""),
        ]
        for name, text, error in cases:
            with self.subTest(record=name):
                if text is None:
                    write_run_record(self.now, "2026-11-15", "2026-12-15", schema=2)
                elif name == "unreadable":
                    os.remove(record)
                    os.mkdir(record)
                else:
                    with open(record, "w") as f:
                        f.write(text)
                for args in (["--json"], [], ["--text"]):
                    r = run(*args, self.now)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertRegex(r.stderr, "^brevant-view: run record taken as missing: " + record
                                     + ": .*" + error + ".*\n$")
                    if not args:
                        self.assertIn('<b>Run record not read</b>' + record, r.stdout)
                        self.assertIn("No run record: log sources not evaluated.", r.stdout)
                self.assertEqual(json.loads(run("--json", self.now).stdout.splitlines()[0])["subject"],
                                 "data center (entities)")

    def test_history_reads_every_run_record(self):
        write_run_record(self.earlier, "2026-10-16", "2026-11-15", proxy_stops="2026-11-10")
        write_run_record(self.now, "2026-11-15", "2026-12-15", proxy_stops="2026-11-10")
        r = run("--text", "--history", self.dir.name)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertIn("Log sources: 2026-10-16 to 2026-12-15\n  Parser proxy-a: silent", r.stdout)
        self.assertIn('<section id="sources">', run("--history", self.dir.name).stdout)


def copy_history(folder):
    """The year of tests/view/reports/history in FOLDER, the rerun of the
    window ending Aug 01, 2026 modified last; gives its left-out lines."""
    t = os.stat(HISTORY).st_mtime - 86400
    for name in os.listdir(HISTORY):
        path = os.path.join(folder, name)
        with open(os.path.join(HISTORY, name), encoding="utf-8") as f, \
                open(path, "w", encoding="utf-8") as out:
            out.write(f.read())
        later = 3600 if name.endswith("-0b7c2.json") else 0
        os.utime(path, (t + later, t + later))
    return ["left out %s/brevant-20261107-20261114-c0ffe.json: not JSON: parse error at line 91, "
            "column 2: syntax error while parsing object key - unexpected end of input; expected "
            "string literal" % folder,
            "left out %s/brevant-20260725-20260801-e9d41.json: the same window as "
            "%s/brevant-20260725-20260801-0b7c2.json, modified later" % (folder, folder),
            "left out %s/brevant-20260404-20260411-7a7a7.json: another customer "
            "(\"Other <Corp> & Co\")" % folder,
            "left out %s/brevant-20261121-20261128-39de9.members.csv: does not match the report: "
            "population \"Finance Team\" (users): 54 members, the report counts 55" % folder]


class History(unittest.TestCase):
    """--history: the reports of the paths over time; the files a folder
    leaves out are named on standard error and on the page, a file named
    that is not a report is refused."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.folder = os.path.join(self.dir.name, "reports")
        os.mkdir(self.folder)
        self.left = copy_history(self.folder)

    def test_page_and_text_of_a_folder(self):
        r = run("--history", self.folder)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.splitlines(), ["brevant-view: " + line for line in self.left])
        self.assertTrue(r.stdout.startswith("<!DOCTYPE html>"))
        for held in ('<section id="trends">', '<section id="silent">',
                     "51 reports · Dec 27, 2025 – Dec 26, 2026",
                     "1 report of another deployment, left out: &quot;Other &lt;Corp&gt; &amp; Co&quot; (1).",
                     "brevant-20260725-20260801-e9d41.json <small>(the same window as "):
            self.assertIn(held, r.stdout)

        t = run("--text", "--history", self.folder)
        self.assertEqual((t.returncode, t.stderr), (0, r.stderr))
        self.assertTrue(t.stdout.startswith("Example Corp, 51 reports from Dec 27, 2025 to Dec 26, 2026"),
                        t.stdout[:200])

        page = os.path.join(self.dir.name, "history.html")
        o = run("--history", "-o", page, self.folder)
        self.assertEqual((o.returncode, o.stdout), (0, ""))
        with open(page, encoding="utf-8") as f:
            self.assertEqual(f.read(), r.stdout)

    def test_files_and_folders_together(self):
        # Two folders of half a year each and a report named twice: one
        # history, each report once.
        second = os.path.join(self.dir.name, "second")
        os.mkdir(second)
        for name in sorted(os.listdir(self.folder)):
            if name >= "brevant-20260627":
                os.rename(os.path.join(self.folder, name), os.path.join(second, name))
        last = os.path.join(second, "brevant-20261219-20261226-2fa1d.json")
        r = run("--text", "--history", self.folder, last, second)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, run("--text", "--history", self.folder, second).stdout)
        self.assertIn("51 reports", r.stdout)

    def test_refusals(self):
        broken = os.path.join(self.folder, "brevant-20261107-20261114-c0ffe.json")
        empty = os.path.join(self.dir.name, "empty")
        os.mkdir(empty)
        missing = os.path.join(self.dir.name, "missing.json")
        cases = [
            # a file named that is not a report, even beside a folder of reports
            ([broken], broken + ": not JSON: parse error at line 91, column 2"),
            ([self.folder, broken], broken + ": not JSON: parse error at line 91"),
            ([missing], missing + ": cannot read: No such file or directory"),
            ([empty], "no report in " + empty),
            ([empty, os.path.join(empty)], "no report in %s, %s" % (empty, empty)),
        ]
        for args in cases:
            paths, error = args
            for text in ([], ["--text"]):
                with self.subTest(args=paths, text=text):
                    r = run(*text, "--history", *paths)
                    self.assertEqual((r.returncode, r.stdout), (2, ""))
                    self.assertTrue(r.stderr.startswith("brevant-view: " + error), r.stderr)
                    self.assertEqual(r.stderr.count("\n"), 1, r.stderr)


if __name__ == "__main__":
    unittest.main()
