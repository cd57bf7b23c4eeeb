#!/usr/bin/python3
"""brevant-view's pages in a real browser: Debian's chromium, headless and
kept off the network. One run dumps the DOM (no console message, every
section there, report texts parsed as text); a second writes a screenshot
into SCREENSHOT_DIR to look at. Skipped only where chromium cannot start."""

import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

from run_records import write_run_record

VIEW = os.environ["BREVANT_VIEW"]
SHOTS = os.environ.get("SCREENSHOT_DIR") or tempfile.gettempdir()
REPORTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reports")

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update",
         "--host-resolver-rules=MAP * ~NOTFOUND"]

SECTIONS = ["fix", "sources", "figures", "coverage", "populations", "applications", "activities"]
HISTORY_SECTIONS = ["sources", "trends", "use-cases", "populations", "windows"]

# name, arguments of brevant-view (reports and folders, options), window
# height for the screenshot, whether their members files are beside them
PAGES = [
    ("demo", ["demo.json"], 3200, False),
    ("members", ["demo.json"], 3400, True),
    ("empty", ["empty.json"], 1400, False),
    ("markup", ["markup.json"], 1700, True),
    ("trend", ["demo.json", "earlier.json"], 5200, False),
    ("silent", ["demo.json", "earlier.json"], 6400, True),
    ("other", ["demo.json", "other.json"], 5200, False),
    ("history", ["--history", "history"], 5200, True),
    ("history-one", ["--history", "demo.json"], 2000, False),
    ("sources", ["demo.json"], 3800, False),
]
# Pages of reports with a run record beside them: the web proxy silent from
# Dec 06 on.
WITH_RUN_RECORDS = {"sources"}


def sections(args, members):
    """The sections a page must have, and those it must not."""
    if "--history" not in args:
        trend = ["trend"] if len(args) == 2 else []
        return SECTIONS + trend, ([] if trend else ["trend"])
    optional = [("left-out", "history" in args), ("silent", members)]
    return (HISTORY_SECTIONS + [s for s, there in optional if there],
            [s for s, there in optional if not there])


def chromium():
    return shutil.which("chromium") or shutil.which("chromium-browser")


def browse(url, *extra):
    """Runs chromium once on url with a fresh profile; gives the process."""
    with tempfile.TemporaryDirectory(prefix="brevant-view-profile.") as profile:
        return subprocess.run([chromium(), *FLAGS, "--user-data-dir=" + profile, *extra, url],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=180)


def console_lines(stderr):
    return [line for line in stderr.splitlines() if ":CONSOLE" in line]


class Browser(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if not chromium():
            raise unittest.SkipTest("chromium cannot start: not installed (scripts/setup installs it)")
        try:
            probe = browse("about:blank", "--dump-dom")
        except (OSError, subprocess.TimeoutExpired) as e:
            raise unittest.SkipTest("chromium cannot start: %s" % e)
        if probe.returncode != 0 or "<html" not in probe.stdout:
            raise unittest.SkipTest("chromium cannot start: exit %d: %s"
                                    % (probe.returncode, probe.stderr.strip()[-500:]))
        cls.dir = tempfile.TemporaryDirectory(prefix="brevant-view-pages.")
        # The reports alone, and one of another deployment.
        bare = os.path.join(cls.dir.name, "bare")
        os.mkdir(bare)
        for report in ("demo.json", "earlier.json", "empty.json"):
            shutil.copyfile(os.path.join(REPORTS, report), os.path.join(bare, report))
        with open(os.path.join(REPORTS, "earlier.json"), encoding="utf-8") as f:
            other = json.load(f)
        other["metadata"]["customerName"] = "Other Corp"
        with open(os.path.join(bare, "other.json"), "w", encoding="utf-8") as f:
            json.dump(other, f)
        logs = os.path.join(cls.dir.name, "logs")
        os.mkdir(logs)
        shutil.copyfile(os.path.join(REPORTS, "demo.json"), os.path.join(logs, "demo.json"))
        write_run_record(os.path.join(logs, "demo.json"), "2026-11-15", "2026-12-15", proxy_stops="2026-12-06")
        cls.pages = {}
        for name, args, _, members in PAGES:
            path = os.path.join(cls.dir.name, name + ".html")
            folder = logs if name in WITH_RUN_RECORDS else REPORTS if members else bare
            with open(path, "w") as out:
                subprocess.run([VIEW, *[a if a.startswith("--") else os.path.join(folder, a) for a in args]],
                               stdout=out, stderr=subprocess.DEVNULL, check=True, timeout=60)
            cls.pages[name] = pathlib.Path(path).as_uri()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_dom_has_every_section_and_no_console_message(self):
        for name, args, _, members in PAGES:
            with self.subTest(page=name):
                run = browse(self.pages[name], "--enable-logging=stderr", "--v=0", "--dump-dom")
                self.assertEqual(run.returncode, 0, run.stderr[-2000:])
                self.assertEqual(console_lines(run.stderr), [])
                dom = run.stdout
                present, absent = sections(args, members)
                for section in present:
                    self.assertIn('<section id="%s">' % section, dom)
                for section in absent:
                    self.assertNotIn('<section id="%s">' % section, dom)
                # Nothing became an element of its own.
                for tag in ("<script", "<iframe", "<img", "<svg onload", "<b>Use &", "<b>bold"):
                    self.assertNotIn(tag, dom)
                # Members are named only from a members file.
                self.assertEqual('<details class="who"' in dom,
                                 members and name != "empty" and "--history" not in args)
                self.assertEqual("Went silent since" in dom, name == "silent")
                self.assertEqual('class="warning"' in dom, name == "other")
                # The log sources: judged only from a run record.
                self.assertEqual("No run record: log sources not evaluated." in dom,
                                 name not in WITH_RUN_RECORDS)
                self.assertEqual('<table class="sources">' in dom, name in WITH_RUN_RECORDS)

    def test_report_texts_are_text_in_the_dom(self):
        run = browse(self.pages["markup"], "--dump-dom")
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        self.assertIn("<h1>&lt;script&gt;alert(\"customer\")&lt;/script&gt; &amp; Sons' {{customer}}</h1>",
                      run.stdout)
        self.assertIn('<td class="name">&lt;/td&gt;&lt;/tr&gt;&lt;script&gt;alert(\'pop\')&lt;/script&gt;</td>',
                      run.stdout)
        # Members' names too, the file's guard against formulas undone.
        self.assertIn('<span class="tag">&lt;b&gt;bold&lt;/b&gt; &amp; co</span>', run.stdout)
        self.assertIn('<span class="tag">=HYPERLINK("http://x")</span>', run.stdout)
        run = browse(self.pages["history"], "--dump-dom")
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        self.assertIn('<h3>&lt;script&gt;alert("uc")&lt;/script&gt; &amp; "Co"</h3>', run.stdout)
        self.assertIn('<h3>&lt;b&gt;crown &amp; jewels&lt;/b&gt; <small>(entities)</small></h3>', run.stdout)
        # Every chart drew its lines and a point per report.
        self.assertEqual(run.stdout.count('<polyline class="line a"'), 6)
        self.assertEqual(run.stdout.count('<circle class="pt a'), 6 * 51)

    def test_screenshots(self):
        os.makedirs(SHOTS, exist_ok=True)
        for name, _, height, _ in PAGES:
            with self.subTest(page=name):
                shot = os.path.join(SHOTS, "brevant-view-%s.png" % name)
                if os.path.exists(shot):
                    os.remove(shot)
                run = browse(self.pages[name], "--window-size=1280,%d" % height, "--screenshot=" + shot)
                self.assertEqual(run.returncode, 0, run.stderr[-2000:])
                with open(shot, "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                self.assertGreater(os.path.getsize(shot), 10000)


if __name__ == "__main__":
    unittest.main()
