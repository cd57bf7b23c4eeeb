"""What the end-to-end tests share: one brevant run per test class on the
integration harness, the report's text layout, and readers of the log."""

import decimal
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("BREVANT_SOURCE_DIR") or os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "integration"))

import harness  # noqa: E402  (the integration harness: testdb, BREVANT_HOME, the run)

# Report and log modes below assume this mask.
UMASK = 0o022


class _Runner(harness.BrevantTestCase):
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
        _Runner.setUpClass()
        runner = _Runner()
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
