#!/usr/bin/python3
"""Counts the database commands one run sends, side by side for several
binaries, on the demo deployment (kept by compare_reports.py) with its
populations repeated N times over:

    tests/e2e/count_commands.py [--times N] [--in-limit N] BIN [BIN...]

Prints, per binary, the number of each command and the listCollections per
database, then each count's ratio to the first binary's.
"""

import argparse
import collections
import os
import re
import sys

import compare_reports
import harness
import sample_test


def repeated_populations(conf, times):
    """The configuration with its list of populations written `times` times,
    each copy's display names made distinct."""
    m = re.search(r"(?ms)^  PopulationsOfInterest = \[\n(.*?)^  \]\n", conf)
    body = m.group(1).rstrip().rstrip(",")
    # "all" and "public" name the watchlist expansions: they stay as they are.
    copies = [re.sub(r'DisplayName = "((?!all"|public")[^"]*)"',
                     r'DisplayName = "\1 %d"' % i, body) if i else body
              for i in range(times)]
    return conf[:m.start(1)] + ",\n".join(copies) + "\n" + conf[m.end(1):]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--times", type=int, default=1)
    ap.add_argument("--in-limit", type=int, default=0, help="InLimit (default: the sample's)")
    ap.add_argument("--keep", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                   "brevant-compare-reports"))
    ap.add_argument("binaries", nargs="+")
    args = ap.parse_args()
    os.makedirs(args.keep, exist_ok=True)
    _, fixture, _ = compare_reports.demo_deployment(args.keep)

    def files(url):
        f = sample_test.Sample.files(url)
        conf = repeated_populations(f["brevant_conf"], args.times)
        if args.in_limit:
            conf = re.sub(r"(?m)^( *InLimit = ).*$", r"\g<1>%d" % args.in_limit, conf)
        f["brevant_conf"] = conf
        return f

    runner = harness.Runner()
    runner.every_report_has_a_run_record = False
    first = None
    for binary in args.binaries:
        runner.binary = os.path.abspath(binary)
        db = runner.start_db(fixture)
        home = runner.make_home(db=db, **files(db.url))
        run = runner.run_brevant(home)
        counts = collections.Counter()
        for c in db.commands():
            counts[c["command"]] += 1
            if c["command"] == "listCollections":
                counts["listCollections " + c.get("db", "?")] += 1
        runner.doCleanups()
        print("%s (exit %d, %d populations in the report)"
              % (binary, run.exit_code,
                 len((run.report or {}).get("populationsOfInterest", []))))
        for key in sorted(set(counts) | set(first or {})):
            ratio = ""
            if first is not None and first.get(key):
                ratio = "  %.3f of the first" % (counts[key] / first[key])
            print("  %-40s %6d%s" % (key, counts[key], ratio))
        first = first or counts
    return 0


if __name__ == "__main__":
    sys.exit(main())
