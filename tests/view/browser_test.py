#!/usr/bin/python3
"""brevant-view's pages in a real browser: Debian's chromium, headless and
kept off the network. One run dumps the DOM (no console message, every
section there, report texts parsed as text); a second writes a screenshot
into SCREENSHOT_DIR to look at. Skipped only where chromium cannot start."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

VIEW = os.environ["BREVANT_VIEW"]
SHOTS = os.environ.get("SCREENSHOT_DIR") or tempfile.gettempdir()
REPORTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reports")

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update",
         "--host-resolver-rules=MAP * ~NOTFOUND"]

SECTIONS = ["figures", "coverage", "populations", "applications", "activities"]
HISTORY_SECTIONS = ["trends", "use-cases", "populations", "windows", "left-out"]

# name, arguments of brevant-view (paths under reports/), window height for
# the screenshot
PAGES = [
    ("demo", ["demo.json"], 3000),
    ("empty", ["empty.json"], 1100),
    ("markup", ["markup.json"], 1400),
    ("trend", ["demo.json", "earlier.json"], 5000),
    ("history", ["--history", "history"], 4400),
    ("history-one", ["--history", "demo.json"], 2000),
]


def sections(args):
    """The sections a page must have, and those it must not."""
    if "--history" not in args:
        trend = ["trend"] if len(args) == 2 else []
        return SECTIONS + trend, ([] if trend else ["trend"])
    if "history" in args:
        return HISTORY_SECTIONS, []
    return HISTORY_SECTIONS[:-1], ["left-out"]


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
        cls.pages = {}
        for name, args, _ in PAGES:
            path = os.path.join(cls.dir.name, name + ".html")
            with open(path, "w") as out:
                subprocess.run([VIEW, *[a if a.startswith("--") else os.path.join(REPORTS, a)
                                        for a in args]],
                               stdout=out, stderr=subprocess.DEVNULL, check=True, timeout=60)
            cls.pages[name] = pathlib.Path(path).as_uri()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_dom_has_every_section_and_no_console_message(self):
        for name, args, _ in PAGES:
            with self.subTest(page=name):
                run = browse(self.pages[name], "--enable-logging=stderr", "--v=0", "--dump-dom")
                self.assertEqual(run.returncode, 0, run.stderr[-2000:])
                self.assertEqual(console_lines(run.stderr), [])
                dom = run.stdout
                present, absent = sections(args)
                for section in present:
                    self.assertIn('<section id="%s">' % section, dom)
                for section in absent:
                    self.assertNotIn('<section id="%s">' % section, dom)
                # Nothing became an element of its own.
                for tag in ("<script", "<iframe", "<img", "<svg onload", "<b>Use"):
                    self.assertNotIn(tag, dom)

    def test_report_texts_are_text_in_the_dom(self):
        run = browse(self.pages["markup"], "--dump-dom")
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        self.assertIn("<h1>&lt;script&gt;alert(\"customer\")&lt;/script&gt; &amp; Sons' {{customer}}</h1>",
                      run.stdout)
        self.assertIn('<td class="name">&lt;/td&gt;&lt;/tr&gt;&lt;script&gt;alert(\'pop\')&lt;/script&gt;</td>',
                      run.stdout)
        run = browse(self.pages["history"], "--dump-dom")
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        self.assertIn('<h3>&lt;script&gt;alert("uc")&lt;/script&gt; &amp; "Co"</h3>', run.stdout)
        self.assertIn('<h3>&lt;b&gt;crown &amp; jewels&lt;/b&gt; <small>(entities)</small></h3>', run.stdout)
        # Every chart drew its lines and a point per report.
        self.assertEqual(run.stdout.count('<polyline class="line a"'), 6)
        self.assertEqual(run.stdout.count('<circle class="pt a'), 6 * 51)

    def test_screenshots(self):
        os.makedirs(SHOTS, exist_ok=True)
        for name, _, height in PAGES:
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
