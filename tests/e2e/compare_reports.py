#!/usr/bin/python3
"""Runs two brevant binaries on the same deployments and says, per deployment,
whether their reports are identical (the file name's random part aside).

    tests/e2e/compare_reports.py OLD_BIN NEW_BIN [--keep DIR]

The deployments are every end-to-end class of this directory (its fixture and
configuration tree) and the demo deployment: examples/generate.py with a fixed
--now (DEMO_NOW) and the configuration of examples/config, generated once into
DIR and kept there, so that later comparisons read the same data. Each run's
report, standard output and standard error are left in DIR/<deployment>/old.*
and new.*. Both binaries run on the same day: the demo's window is the default
one, the 30 days up to today. Exit status 0 when every report is identical,
1 otherwise. scripts/compare-reports is the shell entry point.
"""

import argparse
import difflib
import inspect
import os
import shutil
import subprocess
import sys

import empty_test
import full_test
import harness
import missing_files_test
import sample_test

DEMO_NOW = "2026-12-15T09:00:00"


def e2e_deployments():
    """(name, fixture, files(url)) of every end-to-end class with a fixture of
    its own; the sample class generates its fixture, so the demo stands for it."""
    out = []
    for module in [full_test, missing_files_test, empty_test]:
        for name, cls in inspect.getmembers(module, inspect.isclass):
            if cls.__module__ != module.__name__ or not issubclass(cls, harness.OneRun):
                continue
            out.append(("%s.%s" % (module.__name__, name), cls.fixture, cls.files))
    return out


def demo_deployment(keep):
    path = os.path.join(keep, "demo-deployment.json")
    if not os.path.exists(path):
        subprocess.run([sys.executable, os.path.join(sample_test.EXAMPLES, "generate.py"),
                        "--out", path + ".tmp", "--now", DEMO_NOW], check=True, timeout=300)
        os.replace(path + ".tmp", path)
    with open(path, encoding="utf-8") as f:
        fixture = f.read()
    return ("demo (sample_test.Sample, --now %s)" % DEMO_NOW, fixture, sample_test.Sample.files)


def run_one(runner, binary, fixture, files, out_prefix):
    """One run of binary on a fresh database and home; returns the report's
    text (None when there is not exactly one) and the run."""
    runner.binary = binary
    db = runner.start_db(fixture)
    home = runner.make_home(db=db, **files(db.url))
    run = runner.run_brevant(home)
    for ext, text in [("stdout", run.stdout), ("stderr", run.stderr),
                      ("json", run.report_text or "")]:
        with open("%s.%s" % (out_prefix, ext), "w", encoding="utf-8") as f:
            f.write(text)
    runner.doCleanups()
    return run


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--keep", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                   "brevant-compare-reports"))
    args = ap.parse_args()
    binaries = [os.path.abspath(args.old), os.path.abspath(args.new)]
    for b in binaries:
        if not os.access(b, os.X_OK):
            sys.exit("compare_reports: no binary at %s" % b)
    os.makedirs(args.keep, exist_ok=True)
    os.umask(harness.UMASK)

    runner = harness.Runner()
    differing = 0
    for name, fixture, files in [demo_deployment(args.keep)] + e2e_deployments():
        where = os.path.join(args.keep, name.split(" ")[0])
        shutil.rmtree(where, ignore_errors=True)
        os.makedirs(where)
        old, new = (run_one(runner, b, fixture, files, os.path.join(where, side))
                    for b, side in zip(binaries, ["old", "new"]))
        if old.report_text is not None and old.report_text == new.report_text \
                and old.exit_code == new.exit_code:
            print("identical  %s" % name)
            continue
        differing += 1
        print("DIFFERENT  %s (exit %s and %s, reports in %s)"
              % (name, old.exit_code, new.exit_code, where))
        if old.report_text is None or new.report_text is None:
            print("  a run left no single report; its standard error:")
            print("  old: %s\n  new: %s" % (old.stderr.strip()[-400:], new.stderr.strip()[-400:]))
        sys.stdout.writelines(difflib.unified_diff(
            (old.report_text or "").splitlines(True), (new.report_text or "").splitlines(True),
            "old", "new", n=2))
        print()
    print("%d deployment(s) differ" % differing if differing else "all reports identical")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
