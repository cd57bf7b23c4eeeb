#!/usr/bin/python3
"""What the server reads for one run, with the configured populations once and
four times over (or --times), side by side for several binaries:

    tests/e2e/measure_reads.py [--deployment full|demo] [--in-limit N]
                               [--times 1,4] BIN [BIN...]

"full" is the end-to-end deployment (tests/e2e/deployment.py, InLimit 2);
"demo" the generated demo deployment kept by compare_reports.py. For each run
it prints the data commands (aggregate, find, count, distinct) and the
documents they make the server read, counted as the size of the collection
each command names, split into the per-day databases (those holding dated
collections: sessions, asset sequences, triggered rules, events) and the rest.
Then the ratio of each larger --times to the first, and of each binary to the
first binary. A measure, not a test: figures, no verdict.
"""

import argparse
import collections
import json
import os
import re
import sys

import compare_reports
import count_commands
import deployment
import full_test
import harness
import sample_test

DATA_COMMANDS = {"aggregate", "find", "count", "distinct"}
PER_DAY_DATABASES = {"container_db", "entity_sequence_db", "triggered_rule_db", "event_db"}


def collection_sizes(fixture):
    if isinstance(fixture, str):
        fixture = json.loads(fixture)
    return {(db, coll): len(docs) for db, colls in fixture.items() for coll, docs in colls.items()}


def measure(commands, sizes):
    """{"per-day"|"other": [commands, documents]} over the data commands."""
    out = collections.OrderedDict((k, [0, 0]) for k in ("per-day", "other"))
    for c in commands:
        if c["command"] not in DATA_COMMANDS:
            continue
        part = out["per-day" if c.get("db") in PER_DAY_DATABASES else "other"]
        part[0] += 1
        part[1] += sizes.get((c.get("db"), c.get("collection")), 0)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--deployment", choices=["full", "demo"], default="full")
    ap.add_argument("--in-limit", type=int, default=0, help="InLimit (default: the deployment's)")
    ap.add_argument("--times", default="1,4", help="how often the populations are written")
    ap.add_argument("--keep", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                   "brevant-compare-reports"))
    ap.add_argument("binaries", nargs="+")
    args = ap.parse_args()
    times = [int(t) for t in args.times.split(",")]
    if args.deployment == "demo":
        os.makedirs(args.keep, exist_ok=True)
        _, fixture, base_files = compare_reports.demo_deployment(args.keep)
    else:
        fixture, base_files = deployment.FULL, full_test.FullDeployment.files
    sizes = collection_sizes(fixture)

    def files(url, n):
        f = base_files(url)
        conf = count_commands.repeated_populations(f["brevant_conf"], n)
        if args.in_limit:
            conf = re.sub(r"(?m)^( *InLimit = ).*$", r"\g<1>%d" % args.in_limit, conf)
        f["brevant_conf"] = conf
        return f

    harness.Runner.setUpClass = classmethod(lambda cls: None)
    runner = harness.Runner()
    first_binary = None
    print("%s deployment: %d documents" % (args.deployment, sum(sizes.values())))
    for binary in args.binaries:
        runner.binary = os.path.abspath(binary)
        figures = {}
        print(binary)
        for n in times:
            db = runner.start_db(fixture)
            home = runner.make_home(db=db, **files(db.url, n))
            run = runner.run_brevant(home)
            figures[n] = measure(db.commands(), sizes)
            runner.doCleanups()
            rows = len((run.report or {}).get("populationsOfInterest", []))
            print("  populations x%d (exit %d, %d population rows)" % (n, run.exit_code, rows))
            for part, (cmds, docs) in figures[n].items():
                print("    %-8s %6d commands %8d documents" % (part, cmds, docs))
        for n in times[1:]:
            for part in figures[n]:
                a, b = figures[times[0]][part], figures[n][part]
                print("  x%d / x%d %-8s commands %.2f  documents %.2f"
                      % (n, times[0], part, a[0] and b[0] / a[0], a[1] and b[1] / a[1]))
        if first_binary is None:
            first_binary = figures
        else:
            for n in times:
                for part in figures[n]:
                    a, b = first_binary[n][part], figures[n][part]
                    print("  x%d %-8s of the first binary: commands %.2f  documents %.2f"
                          % (n, part, a[0] and b[0] / a[0], a[1] and b[1] / a[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
