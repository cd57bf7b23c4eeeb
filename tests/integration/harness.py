"""The integration harness: runs the real brevant binary against testdb.

Each test starts testdb with a fixture, writes a configuration tree into a
temporary BREVANT_HOME, runs the binary named by BREVANT_BIN, and reads back its
exit status, output, report and log. Servers and directories are always cleaned
up, also when the test fails. With BREVANT_TEST_MONGO_URL set, the fixture is
loaded into that (disposable!) server instead, and the checks that need testdb's
fail points or command record are skipped.
"""

import glob
import json
import os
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
        self.dir = tempfile.mkdtemp(prefix="brevant-itest-db-")
        self.proc = None
        self.record = os.path.join(self.dir, "record.jsonl")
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
                [PYTHON, TESTDB, "--fixture", fixture_path, "--record", self.record],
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


class Run:
    """What one run of brevant left behind."""

    def __init__(self, home, proc):
        self.home = home
        self.exit_code = proc.returncode
        self.stdout = proc.stdout
        self.stderr = proc.stderr
        self.reports = sorted(glob.glob(os.path.join(home, "brevant-*.json")))
        self.report_text = None
        self.report = None
        if len(self.reports) == 1:
            with open(self.reports[0], encoding="utf-8") as f:
                self.report_text = f.read()
            self.report = json.loads(self.report_text)
        log_path = os.path.join(home, "brevant.log")
        self.log = None
        if os.path.exists(log_path):
            with open(log_path, encoding="utf-8", errors="replace") as f:
                self.log = f.read()

    def describe(self):
        return "exit %s\n--- stdout\n%s--- stderr\n%s" % (self.exit_code, self.stdout, self.stderr)


class BrevantTestCase(unittest.TestCase):
    """Base class of the integration tests."""

    maxDiff = None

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
        home = tempfile.mkdtemp(prefix="brevant-itest-home-")
        self.addCleanup(shutil.rmtree, home, True)
        if url is None:
            url = db.url if db is not None else "mongodb://127.0.0.1:1/"
        if brevant_conf is None:
            brevant_conf = BREVANT_CONF % {
                "customer": customer, "from": scope_from, "to": scope_to, "url": url,
                "save_log": "true" if save_log else "false",
                "debug": "true" if debug else "false"}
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

    def run_brevant(self, home, env=None, args=()):
        """Runs the binary with BREVANT_HOME=home and the arguments; a sanitizer
        report fails the test at once."""
        e = dict(os.environ)
        e["BREVANT_HOME"] = home
        e["ASAN_OPTIONS"] = ":".join(filter(None, [e.get("ASAN_OPTIONS"),
                                                    "exitcode=%d" % ASAN_EXIT]))
        e["UBSAN_OPTIONS"] = ":".join(filter(None, [e.get("UBSAN_OPTIONS"),
                                                     "halt_on_error=1", "exitcode=%d" % UBSAN_EXIT]))
        e.update(env or {})
        proc = subprocess.run([self.binary, *args], cwd=home, env=e, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, errors="replace",
                              timeout=RUN_TIMEOUT)
        run = Run(home, proc)
        if run.exit_code in (ASAN_EXIT, UBSAN_EXIT) or "runtime error:" in run.stderr:
            self.fail("sanitizer report:\n" + run.describe())
        return run

    def assertExit(self, run, code):
        self.assertEqual(run.exit_code, code, run.describe())

