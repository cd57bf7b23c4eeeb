#!/usr/bin/python3
"""Runs two brevant binaries on the same deployments and says, per deployment,
whether what they leave is identical: the report (the file name's random part
aside), the log (standard output, standard error and brevant.log, with times,
the home, the database's address and the report's random part masked, and
the debug lines of paging, "Processing N to M on COLLECTION", left out), the
findings of --check on the same home, the members file and the run record
beside the report (the run record's times masked), and brevant-view's page,
summary and fix-first JSON of the report (by the brevant-view beside each
binary), alone and against the demo's report as the earlier one; then, over a
folder holding every report each binary wrote with the files beside them,
brevant-view FOLDER (page, summary, JSON) and --history (page, summary), and
the same over the demo deployment's two weekly reports (runs of their own, on
the weeks before DEMO_NOW) and over the end-to-end reports alone.

    tests/e2e/compare_reports.py OLD_BIN NEW_BIN [--keep DIR]

The deployments are every end-to-end class of this directory (its fixture and
configuration tree) and the demo deployment: examples/generate.py with a fixed
--now (DEMO_NOW) and the configuration of examples/config, generated once into
DIR and kept there, so that later comparisons read the same data; the demo
also with SearchEvents off, whose event collections are read otherwise. Each run's
outputs are left in DIR/<deployment>/old.* and new.*. Both binaries run on the
same day: the demo's window is the default one, the 30 days up to today. Exit
status 0 when everything is identical, 1 otherwise. scripts/compare-reports is
the shell entry point.
"""

import argparse
import datetime
import difflib
import inspect
import os
import re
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


def demo_weeks(demo):
    """The demo deployment again, as two weekly runs (the week before DEMO_NOW's
    day and the one before that), so that a folder holds one customer's
    reports of successive windows."""
    _, fixture, files = demo
    to = datetime.date.fromisoformat(DEMO_NOW[:10])
    out = []
    for weeks in [1, 0]:
        end = (to - datetime.timedelta(days=7 * weeks)).isoformat()

        def week(url, end=end):
            conf = files(url)
            conf["brevant_conf"] = re.sub(r'(?m)^( *From = ).*$', r'\1"7"', conf["brevant_conf"])
            conf["brevant_conf"] = re.sub(r'(?m)^( *To = ).*$', r'\1"%s"' % end, conf["brevant_conf"])
            return conf
        out.append(("demo-week-%s (the week to %s)" % (end, end), fixture, week))
    return out


# The debug line of each page of an aggregation: how a read is paged may
# change while what it reads does not (the passes over the per-day
# collections read each with one cursor, unpaged).
PAGING_LINE = re.compile(r"(?m)^.*\[DEBU\] Processing \d+ to \d+ on .*\n")


def demo_without_search_events(demo):
    """The demo deployment with SearchEvents off: the event collections are
    then read for the application users alone, when the users stage asks."""
    _, fixture, files = demo

    def off(url):
        conf = files(url)
        conf["brevant_conf"] = re.sub(r"(?m)^( *SearchEvents = ).*$", r"\1false", conf["brevant_conf"])
        return conf
    return [("demo-without-search-events (SearchEvents off)", fixture, off)]


def masked(text, home, url):
    """The text without what differs between two runs of the same binary: the
    times of log lines, the home, the database's address and the report's
    random part; and without the debug lines of paging."""
    text = PAGING_LINE.sub("", text)
    text = text.replace(home, "HOME").replace(url, "URL")
    text = re.sub(r"\d{4}[/-]\d\d[/-]\d\d[ T]\d\d:\d\d:\d\d(\.\d+)?", "TIME", text)
    text = re.sub(r"(brevant-\d{8}-\d{8}-)[0-9a-f]{5}(\.json|\.members\.csv|\.run\.jsonl)", r"\1XXXXX\2", text)
    # A port of the loopback, as the driver names the server in its messages.
    port = re.search(r":(\d+)", url.split("//", 1)[-1])
    if port:
        text = re.sub(r"\b(127\.0\.0\.1|localhost):%s\b" % port.group(1), r"\1:PORT", text)
    return text


def view(binary, args):
    """brevant-view beside `binary`, run with args: its exit, output and error."""
    tool = os.path.join(os.path.dirname(binary), "brevant-view")
    p = subprocess.run([tool, *args], capture_output=True, text=True, errors="replace",
                       timeout=120)
    return "exit %d\n--- stdout\n%s--- stderr\n%s" % (p.returncode, p.stdout, p.stderr)


def run_one(runner, binary, fixture, files, out_prefix, earlier):
    """One run of binary on a fresh database and home, then --check on the same
    home and brevant-view of the report; writes each output beside out_prefix
    and gives {what: text}."""
    runner.binary = binary
    db = runner.start_db(fixture)
    home = runner.make_home(db=db, **files(db.url))
    run = runner.run_brevant(home)
    report = run.reports[0] if len(run.reports) == 1 else None
    out = {
        "json": "exit %s\n%s" % (run.exit_code, run.report_text or "(no single report)\n"),
        "log": masked("--- stdout\n%s--- stderr\n%s--- brevant.log\n%s"
                      % (run.stdout, run.stderr, run.log), home, db.url),
    }
    check = runner.run_brevant(home, args=["--check"])
    out["check"] = masked("exit %d\n--- stdout\n%s--- stderr\n%s"
                          % (check.exit_code, check.stdout, check.stderr), home, db.url)
    if report:
        kept = out_prefix + ".report.json"
        shutil.copyfile(report, kept)
        for beside, what in [(".members.csv", "members"), (".run.jsonl", "run-record")]:
            path = report[:-len(".json")] + beside
            if os.path.exists(path):
                shutil.copyfile(path, kept[:-len(".json")] + beside)
                with open(path, encoding="utf-8", errors="replace") as f:
                    out[what] = masked(f.read(), home, db.url)
        out["page"] = view(binary, [kept])
        out["summary"] = view(binary, ["--text", kept])
        out["fix-json"] = view(binary, ["--json", kept])
        if earlier:
            out["page-since-demo"] = view(binary, [kept, earlier])
            out["summary-since-demo"] = view(binary, ["--text", kept, earlier])
            out["fix-json-since-demo"] = view(binary, ["--json", kept, earlier])
    for what, text in out.items():
        with open("%s.%s" % (out_prefix, what), "w", encoding="utf-8") as f:
            f.write(text)
    runner.doCleanups()
    return out


def compare(name, where, old, new):
    """Prints whether old and new ({what: text}) are identical, with a diff of
    each output that is not; 1 when they differ, 0 otherwise."""
    differ = [what for what in sorted(set(old) | set(new)) if old.get(what) != new.get(what)]
    if not differ:
        print("identical  %s (%s)" % (name, ", ".join(sorted(old))))
        return 0
    print("DIFFERENT  %s: %s (outputs in %s)" % (name, ", ".join(differ), where))
    for what in differ:
        sys.stdout.writelines(difflib.unified_diff(
            old.get(what, "").splitlines(True), new.get(what, "").splitlines(True),
            "old." + what, "new." + what, n=2))
    print()
    return 1


def folder_views(binary, reports, folder):
    """brevant-view on a folder of copies of `reports` (each with the files
    beside it, under the name it was written with), and --history of it."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for report, name in reports:
        for beside in [".json", ".members.csv", ".run.jsonl"]:
            path = report[:-len(".json")] + beside
            if os.path.exists(path):
                shutil.copyfile(path, os.path.join(folder, name[:-len(".json")] + beside))
    out = {
        "folder-page": view(binary, [folder]),
        "folder-summary": view(binary, ["--text", folder]),
        "folder-json": view(binary, ["--json", folder]),
        "history-page": view(binary, ["--history", folder]),
        "history-summary": view(binary, ["--text", "--history", folder]),
    }
    return {what: text.replace(folder, "FOLDER") for what, text in out.items()}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--keep", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                   "brevant-compare-reports"))
    args = ap.parse_args()
    binaries = [os.path.abspath(args.old), os.path.abspath(args.new)]
    for b in binaries:
        for tool in [b, os.path.join(os.path.dirname(b), "brevant-view")]:
            if not os.access(tool, os.X_OK):
                sys.exit("compare_reports: no binary at %s" % tool)
    os.makedirs(args.keep, exist_ok=True)
    os.umask(harness.UMASK)

    runner = harness.Runner()
    runner.every_report_has_a_run_record = False
    differing = 0
    demo_reports = {}
    written = {"old": [], "new": []}
    demo = demo_deployment(args.keep)
    e2e = e2e_deployments()
    for name, fixture, files in [demo] + demo_weeks(demo) + e2e + demo_without_search_events(demo):
        where = os.path.join(args.keep, name.split(" ")[0])
        shutil.rmtree(where, ignore_errors=True)
        os.makedirs(where)
        old, new = (run_one(runner, b, fixture, files, os.path.join(where, side),
                            demo_reports.get(side))
                    for b, side in zip(binaries, ["old", "new"]))
        for side in ["old", "new"]:
            kept = os.path.join(where, side + ".report.json")
            if os.path.exists(kept):
                # Each deployment's report under a name of its own window, as
                # a folder of weekly reports holds them.
                written[side].append((kept, "brevant-%02d.json" % len(written[side])))
        if not demo_reports:
            demo_reports = {side: os.path.join(where, side + ".report.json")
                            for side in ["old", "new"]
                            if os.path.exists(os.path.join(where, side + ".report.json"))}
        differing += compare(name, where, old, new)
    # Every report, whose newest is the demo's; and the end-to-end ones
    # alone, of which several are one customer's.
    for folder, first, last, what in [("folder", 0, None, "every report"),
                                      ("folder-weeks", 1, 3, "the demo's two weeks"),
                                      ("folder-e2e", 3, 3 + len(e2e), "the end-to-end reports")]:
        where = os.path.join(args.keep, folder)
        old, new = (folder_views(b, written[side][first:last], os.path.join(where, side))
                    for b, side in zip(binaries, ["old", "new"]))
        differing += compare("a folder of %s" % what, where, old, new)
    print("%d deployment(s) differ" % differing if differing else "all outputs identical")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
