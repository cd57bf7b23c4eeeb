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

VIEW = os.environ["BREVANT_VIEW"]
SHOTS = os.environ.get("SCREENSHOT_DIR") or tempfile.gettempdir()
REPORTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reports")

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update",
         "--host-resolver-rules=MAP * ~NOTFOUND"]

SECTIONS = ["figures", "coverage", "populations", "applications", "activities"]

# name, reports given to brevant-view, window height for the screenshot,
# whether their members files are beside them
PAGES = [
    ("demo", ["demo.json"], 3200, False),
    ("members", ["demo.json"], 3400, True),
    ("empty", ["empty.json"], 1400, False),
    ("markup", ["markup.json"], 1700, True),
    ("trend", ["demo.json", "earlier.json"], 5200, False),
    ("silent", ["demo.json", "earlier.json"], 6400, True),
    ("other", ["demo.json", "other.json"], 5200, False),
]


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
        cls.pages = {}
        for name, reports, _, members in PAGES:
            path = os.path.join(cls.dir.name, name + ".html")
            with open(path, "w") as out:
                subprocess.run([VIEW, *[os.path.join(REPORTS if members else bare, r) for r in reports]],
                               stdout=out, check=True, timeout=60)
            cls.pages[name] = pathlib.Path(path).as_uri()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_dom_has_every_section_and_no_console_message(self):
        for name, reports, _, members in PAGES:
            with self.subTest(page=name):
                run = browse(self.pages[name], "--enable-logging=stderr", "--v=0", "--dump-dom")
                self.assertEqual(run.returncode, 0, run.stderr[-2000:])
                self.assertEqual(console_lines(run.stderr), [])
                dom = run.stdout
                for section in SECTIONS:
                    self.assertIn('<section id="%s">' % section, dom)
                self.assertEqual('<section id="trend">' in dom, len(reports) == 2)
                # Nothing became an element of its own.
                for tag in ("<script", "<iframe", "<img", "<svg onload", "<b>Use &", "<b>bold"):
                    self.assertNotIn(tag, dom)
                # Members are named only from a members file.
                self.assertEqual('<details class="who"' in dom, members and name != "empty")
                self.assertEqual("Went silent since" in dom, name == "silent")
                self.assertEqual('class="warning"' in dom, name == "other")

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
