"""The harness of every whole-program test: runs the real brevant binary
against testdb.

Each test starts testdb with a fixture, writes a configuration tree into a
temporary BREVANT_HOME, runs the binary named by BREVANT_BIN, and reads back its
exit status, output, report and log. Servers and directories are always cleaned
up, also when the test fails. With BREVANT_TEST_MONGO_URL set, the fixture is
loaded into that (disposable!) server instead, and the checks that need testdb's
fail points or command record are skipped.

Besides the base class of a test (BrevantTestCase) it gives a class whose tests
all read one run (OneRun), the report's text layout (encode, LayoutChecks) and
a reader of the log (log_entries), and the readers of the members file
(members_rows, members_problems) and of the run record (run_record_lines,
run_record_problems), which every run that writes a report is checked with.
"""

import csv
import decimal
import glob
import io
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("BREVANT_SOURCE_DIR") or os.path.dirname(os.path.dirname(HERE))
TESTDB = os.path.join(SOURCE_DIR, "tools", "testdb", "testdb.py")
PYTHON = "/usr/bin/python3"  # the interpreter the Debian packages belong to

# Exit statuses the sanitizers use, so that a sanitizer report never passes for
# the program's own status 1.
ASAN_EXIT = 86
UBSAN_EXIT = 87
RUN_TIMEOUT = 180

# Nothing listens on port 1 of the loopback; the URL's own option keeps the
# wait short. A run with it ends at the database stage, after the start-up lines.
UNREACHABLE = "mongodb://127.0.0.1:1/?serverSelectionTimeoutMS=300"

# Report and log modes in the tests assume this mask.
UMASK = 0o022


def die_with_parent():
    """In the child before exec: a server outlives no harness killed by a
    timeout (PR_SET_PDEATHSIG)."""
    import ctypes
    ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)


def real_url():
    return os.environ.get("BREVANT_TEST_MONGO_URL", "")


class TestDb:
    """One testdb process (or the real server of BREVANT_TEST_MONGO_URL)."""

    def __init__(self, fixture):
        self.dir = tempfile.mkdtemp(prefix="brevant-e2e-db-")
        self.proc = None
        self.record = os.path.join(self.dir, "record.jsonl")
        self.replies_path = os.path.join(self.dir, "replies.jsonl")
        fixture_path = os.path.join(self.dir, "fixture.json")
        text = fixture if isinstance(fixture, str) else json.dumps(fixture)
        with open(fixture_path, "w", encoding="utf-8") as f:
            f.write(text)
        self.real = bool(real_url())
        try:
            if self.real:
                self.url = real_url()
                subprocess.run([PYTHON, TESTDB, "--load-into", self.url, "--fixture", fixture_path],
                               check=True, timeout=120)
                return
            self.proc = subprocess.Popen(
                [PYTHON, TESTDB, "--fixture", fixture_path, "--record", self.record,
                 "--replies", self.replies_path],
                stdout=subprocess.PIPE, preexec_fn=die_with_parent)
            line = self.proc.stdout.readline()
            if not line.strip().isdigit():
                raise RuntimeError("testdb did not start (bad fixture? see standard error)")
            self.url = "mongodb://127.0.0.1:%d/" % int(line)
        except BaseException:
            self.stop()
            raise

    def stop(self):
        if self.proc is not None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
            self.proc.stdout.close()
            self.proc = None
        shutil.rmtree(self.dir, ignore_errors=True)

    def commands(self):
        """The command record: one dict per command received."""
        with open(self.record, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def replies(self):
        """The reply record: one dict per reply sent, with its size in bytes."""
        with open(self.replies_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def count(self, name, collection=None):
        return sum(1 for c in self.commands()
                   if c["command"] == name and (collection is None or c["collection"] == collection))

    def fail_point(self, mode, fail_commands, error_code=2, errmsg=None, **data):
        import pymongo
        from bson.son import SON
        data = dict(data, failCommands=list(fail_commands), errorCode=error_code)
        if errmsg is not None:
            data["errmsg"] = errmsg
        client = pymongo.MongoClient(self.url, serverSelectionTimeoutMS=10000)
        try:
            client.admin.command(SON([("configureFailPoint", "failCommand"),
                                      ("mode", mode), ("data", data)]))
        finally:
            client.close()


# A small, complete configuration tree; tests replace files or fields of it.
BREVANT_CONF = """\
Customer {
  CustomerName = "%(customer)s"
  PopulationsOfInterest = []
}
Scope {
  From = "%(from)s"
  To = "%(to)s"
}
Environment {
  MongoUrl = "%(url)s"
  CompressionRatio = 10
  AllowDiskUse = false
  InLimit = 1000
  SearchEvents = false
  Log {
    SaveLogToFile = %(save_log)s
    Debug = %(debug)s
  }
}
UseCases {
  Events {
    "Brute Force" = ["failed-logon", "account-lockout"]
  }
  Rules {
    "Brute Force" = ["BF-MANY-FAILURES"]
  }
}
Activities {
  Map = [
    {
      Name = "Failed Logons"
      Events = ["failed-logon", "account-lockout"]
    }
  ]
  Filter = []
}
"""

RULES_CONF = """\
Rules {
  BF-MANY-FAILURES {
    RuleName = "Many failed logons"
    RuleCategory = "Brute Force"
    Model = "FACT"
    RuleEventTypes = ["failed-logon"]
    Score = 25
  }
}
"""

EVENT_BUILDER_DEFAULT_CONF = """\
event-builder {
  events {
    windows-failed-logon {
      output-type = "failed-logon"
      input-message {
        expression = "type = 'windows-4625'"
      }
    }
    windows-lockout {
      output-type = "account-lockout"
      input-message {
        expression = "type = 'windows-4740'"
      }
    }
  }
}
"""

EVENT_BUILDER_CONF = """\
event-builder {
  events {
  }
}
"""

PARSER_SIZES_CONF = """\
ParserSize {
  windows-4625 = 1380
  windows-4740 = 1180
}
"""


def run_conf(url, customer="Harness Customer", scope_from="2024-02-04",
             scope_to="2024-03-05", save_log=True, debug=True):
    """BREVANT_CONF with its blanks filled."""
    return BREVANT_CONF % {
        "customer": customer, "from": scope_from, "to": scope_to, "url": url,
        "save_log": "true" if save_log else "false", "debug": "true" if debug else "false"}


class Run:
    """What one run of brevant left behind."""

    def __init__(self, home, proc):
        self.home = home
        self.exit_code = proc.returncode
        self.stdout = proc.stdout or ""
        self.stderr = proc.stderr
        self.reports = sorted(glob.glob(os.path.join(home, "brevant-*.json")))
        self.members_files = sorted(glob.glob(os.path.join(home, "brevant-*.members.csv")))
        self.run_records = sorted(glob.glob(os.path.join(home, "brevant-*.run.jsonl")))
        self.report_text = None
        self.report = None
        self.members_text = None
        if len(self.reports) == 1:
            with open(self.reports[0], encoding="utf-8") as f:
                self.report_text = f.read()
            self.report = json.loads(self.report_text)
            members = members_path(self.reports[0])
            if os.path.exists(members):
                with open(members, encoding="utf-8", newline="") as f:
                    self.members_text = f.read()
        log_path = os.path.join(home, "brevant.log")
        self.log = None
        if os.path.isfile(log_path):
            with open(log_path, encoding="utf-8", errors="replace") as f:
                self.log = f.read()

    def describe(self):
        return "exit %s\n--- stdout\n%s--- stderr\n%s" % (self.exit_code, self.stdout, self.stderr)


class BrevantTestCase(unittest.TestCase):
    """Base class of the tests: one or more runs each, in homes of their own."""

    maxDiff = None
    # False in the tools that compare binaries: they run ones older than the
    # run record (a record that is there is still checked).
    every_report_has_a_run_record = True

    @classmethod
    def setUpClass(cls):
        cls.binary = os.environ.get("BREVANT_BIN", "")
        if not cls.binary or not os.access(cls.binary, os.X_OK):
            raise AssertionError("BREVANT_BIN must name the built brevant binary (got %r)"
                                 % cls.binary)

    def start_db(self, fixture=None):
        db = TestDb({} if fixture is None else fixture)
        self.addCleanup(db.stop)
        return db

    def require_testdb(self, db, what="this check"):
        if db.real:
            self.skipTest("%s needs testdb (running against BREVANT_TEST_MONGO_URL)" % what)

    def make_home(self, db=None, url=None, customer="Harness Customer",
                  scope_from="2024-02-04", scope_to="2024-03-05", save_log=True, debug=True,
                  brevant_conf=None, rules=RULES_CONF,
                  event_builder_default=EVENT_BUILDER_DEFAULT_CONF,
                  event_builder=EVENT_BUILDER_CONF, parser_sizes=PARSER_SIZES_CONF):
        """A temporary BREVANT_HOME with the configuration tree. A file given as
        None is left out; brevant_conf replaces the whole run configuration."""
        home = tempfile.mkdtemp(prefix="brevant-e2e-home-")
        self.addCleanup(shutil.rmtree, home, True)
        if url is None:
            url = db.url if db is not None else UNREACHABLE
        if brevant_conf is None:
            brevant_conf = run_conf(url, customer, scope_from, scope_to, save_log, debug)
        files = {
            "config/brevant.conf": brevant_conf,
            "config/.parsed-conf/rules.conf": rules,
            "config/.parsed-conf/event_builder_default.conf": event_builder_default,
            "config/.parsed-conf/event_builder.conf": event_builder,
            "config/brevant-parser-sizes.conf": parser_sizes,
        }
        for rel, text in files.items():
            if text is None:
                continue
            path = os.path.join(home, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return home

    def run_brevant(self, home, env=None, args=(), closed_stdout=False, cwd=None):
        """Runs the binary with BREVANT_HOME=home and the arguments, started in
        cwd (home unless given); a sanitizer report fails the test at once.
        With closed_stdout, standard output is a pipe whose reading end is
        already closed."""
        e = dict(os.environ)
        e["BREVANT_HOME"] = home
        e["ASAN_OPTIONS"] = ":".join(filter(None, [e.get("ASAN_OPTIONS"),
                                                    "exitcode=%d" % ASAN_EXIT]))
        e["UBSAN_OPTIONS"] = ":".join(filter(None, [e.get("UBSAN_OPTIONS"),
                                                     "halt_on_error=1", "exitcode=%d" % UBSAN_EXIT]))
        e.update(env or {})
        closed = None
        if closed_stdout:
            reader, closed = os.pipe()
            os.close(reader)
        try:
            proc = subprocess.run([self.binary, *args], cwd=cwd or home, env=e, stdin=subprocess.DEVNULL,
                                  stdout=closed if closed_stdout else subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True, errors="replace",
                                  timeout=RUN_TIMEOUT)
        finally:
            if closed is not None:
                os.close(closed)
        run = Run(home, proc)
        if run.exit_code in (ASAN_EXIT, UBSAN_EXIT) or "runtime error:" in run.stderr:
            self.fail("sanitizer report:\n" + run.describe())
        # Every report has its members file (unless the run configuration
        # turns it off), and it names exactly whom the report counts; no
        # members file is left without its report.
        self.assertEqual(run.members_files, [members_path(r) for r in run.reports
                                             if os.path.exists(members_path(r))])
        for report in run.reports:
            members = members_path(report)
            if not os.path.exists(members):
                continue
            with open(report, encoding="utf-8") as r, \
                    open(members, encoding="utf-8", newline="") as m:
                self.assertEqual(members_problems(json.load(r), m.read()), [], members)
        # Every report has its run record, whatever the configuration, and
        # its days count what the report's activities count; no run record
        # is left without its report.
        self.assertEqual(run.run_records, [run_record_path(r) for r in run.reports
                                           if self.every_report_has_a_run_record
                                           or os.path.exists(run_record_path(r))])
        for report in run.reports:
            if not os.path.exists(run_record_path(report)):
                continue
            with open(report, encoding="utf-8") as r, \
                    open(run_record_path(report), encoding="utf-8", newline="") as rec:
                self.assertEqual(run_record_problems(json.load(r), rec.read()), [],
                                 run_record_path(report))
        return run

    def assertExit(self, run, code):
        self.assertEqual(run.exit_code, code, run.describe())


class Runner(BrevantTestCase):
    """A harness test case used only for its helpers, outside any test."""

    def runTest(self):
        pass


class OneRun(unittest.TestCase):
    """A test class whose tests all read one brevant run, made in setUpClass:
    subclasses set `fixture` (the database, a dict) and override `files(url)`
    to give the configuration tree (make_home's keyword arguments)."""

    maxDiff = None
    fixture = {}
    runs = 1  # a second run in the same home shows what runs share

    @classmethod
    def files(cls, url):
        raise NotImplementedError

    @classmethod
    def setUpClass(cls):
        os.umask(UMASK)
        Runner.setUpClass()
        runner = Runner()
        cls.addClassCleanup(runner.doCleanups)
        cls.db = runner.start_db(cls.fixture)
        cls.home = runner.make_home(db=cls.db, **cls.files(cls.db.url))
        cls.all_runs = [runner.run_brevant(cls.home) for _ in range(cls.runs)]
        cls.out = cls.all_runs[0]

    def setUp(self):
        # Nothing else makes sense when the run itself failed.
        self.assertEqual(self.out.exit_code, 0, self.out.describe())


# --- the report's text ------------------------------------------------------

def _number(v):
    if isinstance(v, bool):
        raise TypeError("boolean where a number belongs")
    if isinstance(v, int):
        return str(v)
    if v != v or v in (float("inf"), float("-inf")):
        raise ValueError("not a finite number")
    if v == 0:
        return "0"
    a = abs(v)
    if a < 1e-6 or a >= 1e21:
        # repr writes these magnitudes with an exponent, digits already shortest.
        mantissa, exp = repr(v).split("e")
        mantissa = mantissa[:-2] if mantissa.endswith(".0") else mantissa
        return "%se%s%d" % (mantissa, "-" if int(exp) < 0 else "+", abs(int(exp)))
    text = format(decimal.Decimal(repr(v)), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


_ESCAPES = {'"': '\\"', "\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t",
            "<": "\\u003c", ">": "\\u003e", "&": "\\u0026",
            "\u2028": "\\u2028", "\u2029": "\\u2029"}


def _string(s):
    out = []
    for ch in s:
        if ch in _ESCAPES:
            out.append(_ESCAPES[ch])
        elif ord(ch) < 0x20:
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def encode(v):
    """The report's layout: a line break after every opening bracket of a
    non-empty object or list, after every separating comma and before every
    closing bracket; no indentation; ": " after keys; no final line break."""
    if isinstance(v, dict):
        if not v:
            return "{}"
        return "{\n" + ",\n".join("%s: %s" % (_string(k), encode(x)) for k, x in v.items()) + "\n}"
    if isinstance(v, list):
        if not v:
            return "[]"
        return "[\n" + ",\n".join(encode(x) for x in v) + "\n]"
    if isinstance(v, str):
        return _string(v)
    if v is True:
        return "true"
    if v is False:
        return "false"
    if v is None:
        raise ValueError("null in the report")
    return _number(v)


REPORT_KEYS = ["generalStatistics", "metadata", "populationsOfInterest",
               "applicationUserCounts", "activityUseCaseMetrics", "riskStatistics"]
STATS_KEYS = ["totalEvents", "totalUsers", "monitoredUsers", "timelineCount", "notables",
              "totalEntities", "monitoredEntities", "totalVolume"]
ROW_KEYS = {
    "populationsOfInterest": ["popType", "name", "active", "monitored", "count", "coverage"],
    "applicationUserCounts": ["name", "count"],
    "activityUseCaseMetrics": ["id", "count", "name"],
    "riskStatistics": ["id", "display", "coverage", "count", "events"],
}


class LayoutChecks:
    """Mixed into a OneRun class: the file's name, mode and exact layout."""

    def test_one_report_named_after_the_window_with_mode_0644(self):
        self.assertEqual(len(self.out.reports), 1, self.out.reports)
        name = os.path.basename(self.out.reports[0])
        self.assertRegex(name, r"^brevant-%s-%s-[0-9a-f]{5}\.json$" % self.file_dates)
        self.assertEqual(os.stat(self.out.reports[0]).st_mode & 0o777, 0o644 & ~UMASK)

    def test_layout_is_exactly_the_encoding_of_its_content(self):
        text = self.out.report_text
        self.assertEqual(text, encode(self.out.report))
        self.assertFalse(text.endswith("\n"))

    def test_keys_and_their_order(self):
        r = self.out.report
        self.assertEqual(list(r), REPORT_KEYS)
        self.assertEqual(list(r["generalStatistics"]), STATS_KEYS)
        self.assertEqual(list(r["generalStatistics"]["totalVolume"]), ["unit", "value"])
        self.assertEqual(list(r["metadata"]), ["timeRange", "customerName"])
        for key, fields in ROW_KEYS.items():
            for row in r[key]:
                self.assertEqual(list(row), fields, key)
        for row in r["riskStatistics"]:
            for ev in row["events"]:
                self.assertEqual(list(ev), ["id", "display", "checked"])


# --- comparing -------------------------------------------------------------

def as_set(rows, key):
    """Rows keyed by one of their fields, for lists without a fixed order."""
    out = {}
    for row in rows:
        if row[key] in out:
            raise AssertionError("two rows with %s %r" % (key, row[key]))
        out[row[key]] = row
    return out


# --- the members file --------------------------------------------------------

MEMBERS_HEADER = ["population", "category", "member", "monitored"]


def members_path(report_path):
    return report_path[:-len(".json")] + ".members.csv"


def members_rows(text):
    """(population, category, member, monitored) of every row, the guard
    against spreadsheet formulas (a leading "'") undone; monitored a bool."""
    records = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    if not records or records[0] != MEMBERS_HEADER:
        raise AssertionError("members file header: %r" % (records[:1],))
    out = []
    for rec in records[1:]:
        if len(rec) != 4 or rec[3] not in ("yes", "no"):
            raise AssertionError("members file row: %r" % rec)
        unguard = lambda f: f[1:] if f.startswith("'") else f
        out.append((unguard(rec[0]), rec[1], unguard(rec[2]), rec[3] == "yes"))
    return out


def members_problems(report, text):
    """What does not hold between a report and its members file: the
    deployment's users (totalUsers rows, monitoredUsers of them monitored),
    its entities (totalEntities rows, at most monitoredEntities monitored),
    then each population in the report's order (active rows, monitored of
    them monitored); each group sorted in byte order, a member once; CR LF
    line ends."""
    problems = []
    rows = members_rows(text)
    stats = report["generalStatistics"]
    groups = [("", "users", stats["totalUsers"], stats["monitoredUsers"], False),
              ("", "entities", stats["totalEntities"], stats["monitoredEntities"], True)]
    groups += [(p["name"], p["popType"], p["active"], p["monitored"], False)
               for p in report["populationsOfInterest"]]
    at = 0
    for name, category, active, monitored, at_most in groups:
        group = rows[at:at + active]
        at += active
        what = "%r (%s)" % (name, category)
        if [(r[0], r[1]) for r in group] != [(name, category)] * active:
            problems.append("%s: rows %r" % (what, group))
            continue
        members = [r[2].encode("utf-8") for r in group]
        if members != sorted(set(members)):
            problems.append("%s: members not sorted or repeated: %r" % (what, members))
        yes = sum(1 for r in group if r[3])
        if yes > monitored or (yes < monitored and not at_most):
            problems.append("%s: %d monitored, the report counts %d" % (what, yes, monitored))
    if rows[at:]:
        problems.append("rows the report does not count: %r" % rows[at:])
    quoted = False
    for i, c in enumerate(text):
        if c == '"':
            quoted = not quoted
        elif c == "\n" and not quoted and text[i - 1] != "\r":
            problems.append("a line end that is not CR LF")
            break
    return problems


# --- the run record ----------------------------------------------------------

SOURCES = ("sessions", "assetSequences", "events")


def run_record_path(report_path):
    return report_path[:-len(".json")] + ".run.jsonl"


def run_record_lines(text):
    """(head, days, event types by name, rules) of a run record's text;
    raises on a line that is not a JSON object."""
    if text and not text.endswith("\n"):
        raise AssertionError("the run record does not end with a line break")
    lines = [json.loads(line) for line in text.split("\n")[:-1]]
    for line in lines:
        if not isinstance(line, dict):
            raise AssertionError("run record line: %r" % line)
    if not lines:
        raise AssertionError("an empty run record")
    head, rest = lines[0], lines[1:]
    days = [l for l in rest if "day" in l]
    types = {l["eventType"]: l for l in rest if "eventType" in l}
    rules = [l for l in rest if "rule" in l]
    if len(days) + len(types) + len(rules) != len(rest):
        raise AssertionError("run record lines of no kind (or an event type twice)")
    return head, days, types, rules


def run_record_problems(report, text):
    """What does not hold in a run record, or between it and its report:
    its head; days oldest first, each once, each day's "eventTypes" the sum
    of the sources read, a source's state a count object, "missing" or "not
    read"; a line for every event type a day or a rule names; for every
    activity row of the report, the days' counts of the event types the
    record gives to that activity summing to its count."""
    problems = []
    head, days, types, rules = run_record_lines(text)
    if head.get("file") != "brevant run record" or head.get("schema") != 1:
        problems.append("head: %r" % head)
    stamp = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
    if not all(isinstance(head.get(k), str) and stamp.match(head[k]) for k in ("from", "to")) \
            or not isinstance(head.get("endsNow"), bool):
        problems.append("head's window: %r" % head)
    names = [d["day"] for d in days]
    if names != sorted(set(names)):
        problems.append("days not oldest first, or repeated: %r" % names)
    for d in days:
        total = {}
        for source in SOURCES:
            got = d.get(source)
            if got in ("missing", "not read"):
                continue
            if not isinstance(got, dict):
                problems.append("%s %s: %r" % (d["day"], source, got))
                continue
            for t, n in got.items():
                total[t] = total.get(t, 0) + n
        if d.get("eventTypes") != total:
            problems.append("%s: eventTypes %r, the sources sum to %r" % (d["day"], d.get("eventTypes"), total))
        for t in d.get("eventTypes", {}):
            if t not in types:
                problems.append("%s: %r has no line" % (d["day"], t))
    for r in rules:
        for t in r["eventTypes"] if isinstance(r.get("eventTypes"), list) else []:
            if t not in types:
                problems.append("rule %r: %r has no line" % (r["rule"], t))
    for row in report["activityUseCaseMetrics"]:
        mine = {t for t, line in types.items() if line.get("activity") == row["name"]}
        counted = sum(n for d in days for t, n in d["eventTypes"].items() if t in mine)
        if counted != row["count"]:
            problems.append("%r: the days count %d, the report %d" % (row["name"], counted, row["count"]))
    return problems


# --- the log ---------------------------------------------------------------

LOG_LINE = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[(FATA|WARN|INFO|DEBU)\] (.*)$")


def log_entries(text):
    """(level, message) of every line; a line in any other layout raises."""
    out = []
    for line in text.split("\n")[:-1]:
        m = LOG_LINE.match(line)
        if not m:
            raise AssertionError("log line out of layout: %r" % line)
        out.append((m.group(1), m.group(2)))
    if not text.endswith("\n") and text:
        raise AssertionError("the log does not end with a line break")
    return out
