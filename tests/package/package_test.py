#!/usr/bin/python3
"""The Debian package as an administrator gets it: its files, its control
fields, lintian's verdict, the programs and manual pages unpacked from it,
the systemd units verified offline against the unpacked tree, the
maintainer scripts run against a scratch root with the system commands they
call stubbed, and (as root) a run by hand followed by the service's own
steps, as its account, on the sample deployment. The package is not
installed on this machine.

    tests/package/package_test.py build/brevant_<version>_<arch>.deb
"""

import datetime
import glob
import os
import re
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
import harness  # noqa: E402  (the test database of the whole-program tests)

DEB = None
ROOT = None  # the package unpacked, with systemd's own targets beside its units
UNITS = "usr/lib/systemd/system"
PROGRAMS = ("brevant", "brevant-view", "brevant-hocon")
MAX_EXPOSURE = 2.0

# Every file of the package, with its mode.
FILES = {
    "etc/default/brevant": 0o600,
    "usr/bin/brevant": 0o755,
    "usr/bin/brevant-hocon": 0o755,
    "usr/bin/brevant-view": 0o755,
    "usr/lib/systemd/system/brevant.service": 0o644,
    "usr/lib/systemd/system/brevant.timer": 0o644,
    "usr/share/brevant/brevant.conf": 0o644,
    "usr/share/doc/brevant/README.md": 0o644,
    "usr/share/doc/brevant/changelog.gz": 0o644,
    "usr/share/doc/brevant/copyright": 0o644,
    "usr/share/doc/brevant/examples/config/.parsed-conf/event_builder.conf": 0o644,
    "usr/share/doc/brevant/examples/config/.parsed-conf/event_builder_default.conf": 0o644,
    "usr/share/doc/brevant/examples/config/.parsed-conf/rules.conf": 0o644,
    "usr/share/doc/brevant/examples/config/brevant-parser-sizes.conf": 0o644,
    "usr/share/doc/brevant/examples/config/brevant.conf": 0o644,
    "usr/share/man/man1/brevant-hocon.1.gz": 0o644,
    "usr/share/man/man1/brevant-view.1.gz": 0o644,
    "usr/share/man/man1/brevant.1.gz": 0o644,
}

# The lintian warnings kept, each for a reason:
KEPT_WARNINGS = {
    # It will hold the database password: readable by root only (systemd
    # reads it as root before the run starts).
    "W: brevant: non-standard-file-perm 0600 != 0644 [etc/default/brevant]",
}


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kw)


def setUpModule():
    global ROOT
    ROOT = tempfile.mkdtemp(prefix="brevant-package-test.")
    r = run("dpkg-deb", "-x", DEB, ROOT)
    assert r.returncode == 0, r.stderr
    # systemd-analyze verify needs systemd's own targets beside the units.
    for target in glob.glob("/lib/systemd/system/*.target"):
        shutil.copy(target, os.path.join(ROOT, UNITS))


def tearDownModule():
    shutil.rmtree(ROOT, ignore_errors=True)


def field(name):
    return run("dpkg-deb", "-f", DEB, name).stdout.strip()


class Contents(unittest.TestCase):

    def test_file_list_and_modes(self):
        listing = run("dpkg-deb", "-c", DEB).stdout.splitlines()
        files = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if mode.startswith("-"):
                files[path.removeprefix("./")] = stat.S_IMODE(
                    os.stat(os.path.join(ROOT, path)).st_mode)
        self.assertEqual(files, FILES)

    def test_control(self):
        self.assertEqual(os.path.basename(DEB),
                         f"brevant_{field('Version')}_{field('Architecture')}.deb")
        depends = [d.strip().split()[0] for d in field("Depends").split(",")]
        # From the binaries (dpkg-shlibdeps): the MongoDB driver and the rest.
        for package in ("libmongoc-1.0-0", "libbson-1.0-0", "libre2-9", "libicu72", "libfmt9",
                        "libstdc++6", "libc6"):
            self.assertIn(package, depends)
        # By hand: what the maintainer scripts and the units use.
        self.assertEqual(depends[:2], ["adduser", "systemd"])
        control = run("dpkg-deb", "-I", DEB, "conffiles")
        self.assertEqual(control.stdout, "/etc/default/brevant\n")

    def test_environment_file(self):
        with open(os.path.join(ROOT, "etc/default/brevant")) as f:
            lines = f.read().splitlines()
        self.assertIn("#BREVANT_MONGO_URL=", lines)
        self.assertEqual([l for l in lines if l and not l.startswith("#")], [])

    def test_lintian(self):
        r = run("lintian", "--allow-root", DEB)
        tags = {l for l in r.stdout.splitlines() if re.match(r"[EW]: ", l)}
        self.assertEqual([t for t in tags if t.startswith("E:")], [], r.stdout)
        self.assertEqual(tags - KEPT_WARNINGS, set(), "a new lintian warning: mend it or explain it")


class Programs(unittest.TestCase):

    def test_version_and_help(self):
        for program in PROGRAMS:
            path = os.path.join(ROOT, "usr/bin", program)
            for option, start in (("--version", program + " "), ("--help", "")):
                with self.subTest(program=program, option=option):
                    r = run(path, option)
                    self.assertEqual((r.returncode, r.stderr), (0, ""))
                    self.assertTrue(r.stdout.startswith(start), r.stdout)
                    self.assertGreater(len(r.stdout), len(start))


def rendered(page):
    r = run("man", "--warnings", "-l", page, env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    return r


def options(help_text):
    """The options a usage text names: --word and -x, not the dashes inside
    words (brevant-FROM-TO) or file names."""
    return set(re.findall(r"(?<![\w./-])(--?[A-Za-z][\w-]*)", help_text))


class ManualPages(unittest.TestCase):

    def test_render_without_warnings(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                r = rendered(os.path.join(ROOT, f"usr/share/man/man1/{program}.1.gz"))
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertIn(program.upper(), r.stdout.splitlines()[0])

    def test_every_option_of_help_is_in_the_page(self):
        for program in PROGRAMS:
            help_text = run(os.path.join(ROOT, "usr/bin", program), "--help").stdout
            page = rendered(os.path.join(ROOT, f"usr/share/man/man1/{program}.1.gz")).stdout
            # groff may render a hyphen as U+2010 and a minus as U+2212.
            page = page.replace("\u2010", "-").replace("\u2212", "-")
            named = options(help_text)
            self.assertIn("--help", named)
            for option in sorted(named):
                with self.subTest(program=program, option=option):
                    self.assertRegex(page, r"(?<![\w-])" + re.escape(option) + r"(?![\w-])")


class Units(unittest.TestCase):

    def unit(self, name):
        return os.path.join(ROOT, UNITS, name)

    def settings(self, name):
        return unit_settings(name)

    def test_verify(self):
        r = run("systemd-analyze", "verify", "--man=no", f"--root={ROOT}",
                self.unit("brevant.service"), self.unit("brevant.timer"))
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))
        # verify looks at the first word only: every program is in the
        # package, or the system's shell.
        commands = service_commands(self.unit("brevant.service"))
        self.assertEqual([c[0] for c in commands], ["/usr/bin/brevant", "/bin/sh"])
        self.assertTrue(os.access("/bin/sh", os.X_OK))
        programs = [commands[0][0]] + re.findall(r"/usr/bin/[\w-]+", commands[1][2])
        self.assertEqual(programs, ["/usr/bin/brevant", "/usr/bin/brevant-view", "/usr/bin/brevant-view"])
        for program in programs:
            self.assertTrue(os.access(ROOT + program, os.X_OK), program)

    def test_service(self):
        s = dict(self.settings("brevant.service"))
        self.assertEqual((s["Type"], s["User"], s["UMask"]), ("oneshot", "brevant", "0027"))
        self.assertEqual(s["Environment"], "BREVANT_HOME=/brevant")
        self.assertEqual(s["EnvironmentFile"], "-/etc/default/brevant")
        self.assertEqual(s["ReadWritePaths"], "/brevant")
        self.assertEqual(s["WorkingDirectory"], "-/brevant/config")
        # The page, then the history, which the page's failure does not stop
        # (the shell's end is that of ServiceSteps below).
        page_and_history = service_commands(self.unit("brevant.service"))[1]
        self.assertEqual(page_and_history[:2], ["/bin/sh", "-c"])
        self.assertRegex(page_and_history[2],
                         r"^/usr/bin/brevant-view -o /brevant/report\.html /brevant; .*"
                         r"/usr/bin/brevant-view -o /brevant/history\.html --history /brevant ")

    def test_timer_weekly_and_not_enabled(self):
        t = dict(self.settings("brevant.timer"))
        self.assertEqual((t["OnCalendar"], t["Persistent"]), ("weekly", "true"))
        self.assertTrue(t["RandomizedDelaySec"])
        self.assertEqual(glob.glob(os.path.join(ROOT, "etc/systemd/system/*")), [])

    def test_exposure(self):
        r = run("systemd-analyze", "security", "--offline=true", self.unit("brevant.service"))
        m = re.search(r"Overall exposure level for brevant\.service: (\d+\.\d+)", r.stdout)
        self.assertTrue(m, r.stdout + r.stderr)
        exposure = float(m.group(1))
        print(f"\nexposure of brevant.service: {exposure}", file=sys.stderr)
        self.assertLessEqual(exposure, MAX_EXPOSURE)


def unit_settings(name):
    """The (key, value) lines of a unit of the package, in order."""
    pairs = []
    with open(os.path.join(ROOT, UNITS, name)) as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                pairs.append((key, value))
    return pairs


def service_commands(unit):
    """The unit's ExecStart lines as argument lists, as systemd splits them
    (quotes; "$$" stands for "$")."""
    out = []
    with open(unit) as f:
        for line in f:
            if line.startswith("ExecStart="):
                out.append(shlex.split(line[len("ExecStart="):].replace("$$", "$")))
    return out


class ServiceSteps(unittest.TestCase):
    """A run by hand as root, as an administrator tries one, and then the
    service's own steps (its ExecStart lines, the package's programs) as its
    account (setpriv --reuid), under its UMask, in its working directory and
    with its environment, on the sample deployment: the hand run leaves
    nothing that stops the service from writing report.html and
    history.html. The package's paths stand under a scratch folder instead of
    /brevant and /usr/bin, and an account without a name stands for the
    service's: this machine has neither."""

    ACCOUNT = (4321, 4322)

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("a run by hand as root")
        self.work = tempfile.mkdtemp(prefix="brevant-service-test.")
        self.addCleanup(shutil.rmtree, self.work, True)
        # The account reaches the programs and its home through these.
        for folder in (self.work, ROOT):
            os.chmod(folder, 0o755)
        self.home = os.path.join(self.work, "brevant")
        os.mkdir(self.home, 0o750)
        os.chown(self.home, *self.ACCOUNT)
        # As the package's installation and the README leave the folders:
        # the configuration root's, readable by the service's group.
        config = os.path.join(self.home, "config")
        shutil.copytree(os.path.join(ROOT, "usr/share/doc/brevant/examples/config"), config)
        for folder, dirs, files in os.walk(config):
            os.chown(folder, 0, self.ACCOUNT[1])
            os.chmod(folder, 0o750)
            for name in files:
                os.chown(os.path.join(folder, name), 0, self.ACCOUNT[1])
                os.chmod(os.path.join(folder, name), 0o640)
        fixture = run(harness.PYTHON, os.path.join(SOURCE_DIR, "examples", "generate.py"))
        self.assertEqual(fixture.returncode, 0, fixture.stderr)
        db = harness.TestDb(fixture.stdout)
        self.addCleanup(db.stop)
        # What /etc/default/brevant gives the service.
        self.env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "BREVANT_MONGO_URL": db.url}

    def window_ends(self, to):
        """Scope.To of the sample configuration: "NOW", or a date."""
        conf = os.path.join(self.home, "config", "brevant.conf")
        with open(conf) as f:
            text = f.read()
        with open(conf, "w") as f:
            f.write(re.sub(r'(?m)^(  To = )".*"$', r'\1"%s"' % to, text))

    def yesterday(self):
        return (datetime.datetime.now(datetime.timezone.utc).date()
                - datetime.timedelta(days=1)).isoformat()

    def on_disk(self, path):
        """The package's path (/usr/bin/..., /brevant/...) on this machine."""
        path = path.replace("/usr/bin/", ROOT + "/usr/bin/")
        return re.sub(r"(?<![\w./-])/brevant(?![\w.-])", self.home, path)

    def by_hand(self):
        """brevant as root, started in root's home with sudo's mask."""
        old = os.umask(0o022)
        try:
            return subprocess.run([ROOT + "/usr/bin/brevant"], cwd="/", capture_output=True, text=True,
                                  timeout=300, env=dict(self.env, BREVANT_HOME=self.home))
        finally:
            os.umask(old)

    def service(self):
        """The unit's steps, as systemd runs them, stopping at the first that
        fails; their results."""
        unit = os.path.join(ROOT, UNITS, "brevant.service")
        settings = dict(unit_settings("brevant.service"))
        env = dict(self.env, BREVANT_HOME=self.on_disk(settings["Environment"].split("=", 1)[1]))
        cwd = self.on_disk(settings["WorkingDirectory"].lstrip("-"))
        uid, gid = self.ACCOUNT
        umask = int(settings["UMask"], 8)
        results = []
        for command in service_commands(unit):
            r = subprocess.run(
                ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups", "--"]
                + [self.on_disk(a) for a in command],
                cwd=cwd, env=env, capture_output=True, text=True, timeout=300,
                preexec_fn=lambda: os.umask(umask))
            results.append(r)
            if r.returncode != 0:
                break
        return results

    def owners(self, pattern):
        return {os.path.basename(p): (os.stat(p).st_uid, os.stat(p).st_gid, stat.S_IMODE(os.stat(p).st_mode))
                for p in glob.glob(os.path.join(self.home, pattern))}

    def test_a_hand_run_as_root_then_the_services_steps(self):
        # By hand for the window up to yesterday: its report is the one
        # before the service's, whose members file the page reads too.
        self.window_ends(self.yesterday())
        hand = self.by_hand()
        self.window_ends("NOW")
        self.assertEqual(hand.returncode, 0, hand.stdout + hand.stderr)
        made = self.owners("brevant*")
        self.assertEqual(sorted(m for _, _, m in made.values()), [0o600, 0o644, 0o644, 0o644])
        self.assertEqual({(u, g) for u, g, _ in made.values()}, {self.ACCOUNT}, made)

        steps = self.service()
        self.assertEqual([r.returncode for r in steps], [0, 0],
                         "\n".join(r.stdout + r.stderr for r in steps))
        self.assertEqual(steps[1].stderr, "")
        self.assertEqual(len(glob.glob(os.path.join(self.home, "brevant-*.json"))), 2)
        pages = self.owners("*.html")
        self.assertEqual(pages, {"report.html": self.ACCOUNT + (0o640,),
                                 "history.html": self.ACCOUNT + (0o640,)})

    def test_files_an_older_hand_run_left_and_a_page_that_cannot_be_written(self):
        self.window_ends(self.yesterday())
        steps = self.service()
        self.assertEqual([r.returncode for r in steps], [0, 0], "\n".join(r.stderr for r in steps))
        # As an older version's run by hand left it: the members file of the
        # report before the newest is root's, 0600. The page is made without
        # it, and says so.
        members = glob.glob(os.path.join(self.home, "brevant-*.members.csv"))
        self.assertEqual(len(members), 1)
        os.chown(members[0], 0, 0)
        os.remove(os.path.join(self.home, "report.html"))
        self.window_ends("NOW")
        steps = self.service()
        self.assertEqual([r.returncode for r in steps], [0, 0], "\n".join(r.stderr for r in steps))
        self.assertIn("brevant-view: members file taken as missing: %s: cannot read: Permission denied"
                      % members[0], steps[1].stderr)
        with open(os.path.join(self.home, "report.html")) as f:
            self.assertIn("<b>Members file not read</b>", f.read())
        # A page that cannot be written (a folder in its place) fails the
        # unit, and the history is still written.
        page = os.path.join(self.home, "report.html")
        os.remove(page)
        os.mkdir(page)
        open(os.path.join(page, "in the way"), "w").close()
        os.remove(os.path.join(self.home, "history.html"))
        steps = self.service()
        self.assertEqual([r.returncode for r in steps], [0, 2], steps[-1].stderr)
        self.assertIn("report.html: cannot write", steps[1].stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.home, "history.html")))


class MaintainerScripts(unittest.TestCase):
    """The maintainer scripts against a scratch root (DPKG_ROOT, as dpkg
    --root sets it) holding the package's files. getent, adduser, chown and
    systemctl are stubs that record their arguments; deb-systemd-helper is
    the real one, which works inside DPKG_ROOT."""

    STUBS = {
        "getent": "exit 2",  # no such account yet
        "adduser": "",
        "chown": "",
        "systemctl": "",
        "deb-systemd-invoke": "",
    }

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="brevant-scripts-test.")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.root = os.path.join(self.work, "root")
        for d in ("usr/share/brevant", UNITS):
            shutil.copytree(os.path.join(ROOT, d), os.path.join(self.root, d))
        self.bin = os.path.join(self.work, "bin")
        os.mkdir(self.bin)
        self.log = os.path.join(self.work, "calls")
        for name, body in self.STUBS.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >> "{self.log}"\n{body}\n')
            os.chmod(path, 0o755)
        self.control = os.path.join(self.work, "control")
        run("dpkg-deb", "-e", DEB, self.control)

    def script(self, name, *args):
        env = dict(os.environ, DPKG_ROOT=self.root, PATH=self.bin + ":" + os.environ["PATH"],
                   DPKG_MAINTSCRIPT_PACKAGE="brevant", DPKG_MAINTSCRIPT_NAME=name)
        r = run(os.path.join(self.control, name), *args, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            calls = f.read().splitlines()
        os.remove(self.log)
        return calls

    def mode(self, path):
        return stat.S_IMODE(os.lstat(os.path.join(self.root, path)).st_mode)

    def test_install_and_reinstall(self):
        home = os.path.join(self.root, "brevant")
        calls = self.script("postinst", "configure", "")
        self.assertIn("adduser --system --group --quiet --home /brevant --no-create-home "
                      "--shell /usr/sbin/nologin --comment brevant reports brevant", calls)
        self.assertIn(f"chown brevant:brevant {home}", calls)
        self.assertIn(f"chown root:brevant {home}/config", calls)
        self.assertIn(f"chown root:brevant {home}/config/brevant.conf.dpkg-new", calls)
        # The timer is installed, not enabled.
        self.assertFalse(self.timer_enabled())
        self.assertEqual((self.mode("brevant"), self.mode("brevant/config"),
                          self.mode("brevant/config/brevant.conf")), (0o750, 0o750, 0o640))
        with open(os.path.join(home, "config/brevant.conf")) as f, \
                open(os.path.join(self.root, "usr/share/brevant/brevant.conf")) as shipped:
            self.assertEqual(f.read(), shipped.read())

        # What an administrator wrote or changed stays as it is.
        with open(os.path.join(home, "config/brevant.conf"), "w") as f:
            f.write("Customer { CustomerName = \"Ours\" }\n")
        os.chmod(home, 0o755)
        calls = self.script("postinst", "configure", "1.0.0")
        self.assertFalse([c for c in calls if c.startswith("chown")], calls)
        self.assertEqual(self.mode("brevant"), 0o755)
        with open(os.path.join(home, "config/brevant.conf")) as f:
            self.assertEqual(f.read(), "Customer { CustomerName = \"Ours\" }\n")

        # Enabled by the administrator, the timer stays enabled through a
        # removal and a new installation, and is forgotten on purge.
        r = run("systemctl", f"--root={self.root}", "enable", "brevant.timer")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(self.timer_enabled())
        report = os.path.join(home, "brevant-20261115-20261215-3f9a1.json")
        open(report, "w").close()
        self.script("prerm", "remove")
        self.script("postrm", "remove")
        self.script("postinst", "configure", "")
        self.assertTrue(self.timer_enabled())
        self.script("prerm", "remove")
        self.script("postrm", "remove")
        self.script("postrm", "purge")
        self.assertFalse(self.timer_enabled())
        self.assertEqual(os.listdir(os.path.join(self.root, "etc/systemd/system")), [])
        # Removal and purge leave /brevant and its reports.
        self.assertTrue(os.path.exists(report))

    def timer_enabled(self):
        return os.path.lexists(
            os.path.join(self.root, "etc/systemd/system/timers.target.wants/brevant.timer"))

    def test_a_dangling_configuration_link_is_kept(self):
        os.makedirs(os.path.join(self.root, "brevant/config"))
        os.symlink("/nowhere/brevant.conf", os.path.join(self.root, "brevant/config/brevant.conf"))
        self.script("postinst", "configure", "")
        self.assertEqual(os.readlink(os.path.join(self.root, "brevant/config/brevant.conf")),
                         "/nowhere/brevant.conf")


if __name__ == "__main__":
    DEB = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
