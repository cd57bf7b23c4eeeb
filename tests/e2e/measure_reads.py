#!/usr/bin/python3
"""What the server reads and sends back for one run, with the configured
populations once and four times over (or --times), side by side for several
binaries (the first one is the one the others are compared with):

    tests/e2e/measure_reads.py [--deployment full|demo] [--in-limit N]
                               [--times 1,4] [--no-search-events] BIN [BIN...]

"full" is the end-to-end deployment (tests/e2e/deployment.py, InLimit 2);
"demo" the generated demo deployment kept by compare_reports.py; both count
the events outside sequences unless --no-search-events. For each run
it prints, for the per-day databases (those holding dated collections:
sessions, asset sequences, triggered rules, events) and for the rest:

- the data commands (aggregate, find, count, distinct);
- the documents read at least once: those of every collection a data command
  names (a command is taken to read its whole collection, as a server without
  an index for its filter does);
- the document reads: each data command counts the size of its collection;
- the reads per document read, the figure one pass over each collection
  brings to 1;
- the bytes of the replies (every reply to a data command or a getMore, as
  testdb records them).

Then each binary's figures against the first binary's, and each larger --times
against the first. A measure, not a test: figures, no verdict.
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

DATA_COMMANDS = {"aggregate", "find", "count", "distinct"}
PER_DAY_DATABASES = {"container_db", "entity_sequence_db", "triggered_rule_db", "event_db"}
PARTS = ("per-day", "other")
# The figures of a part, in the order printed: (key, label).
FIGURES = [("commands", "data commands"), ("documents", "documents read at least once"),
           ("reads", "document reads"), ("per_document", "reads per document read"),
           ("bytes", "reply bytes")]


def collection_sizes(fixture):
    if isinstance(fixture, str):
        fixture = json.loads(fixture)
    return {(db, coll): len(docs) for db, colls in fixture.items() for coll, docs in colls.items()}


def part_of(entry):
    return "per-day" if entry.get("db") in PER_DAY_DATABASES else "other"


def measure(commands, sizes, replies=()):
    """{"per-day"|"other": {figure: value}} over the data commands and the
    replies to them (getMore's included)."""
    out = collections.OrderedDict((p, {"commands": 0, "reads": 0, "bytes": 0, "read": set()})
                                  for p in PARTS)
    for c in commands:
        if c["command"] not in DATA_COMMANDS:
            continue
        part = out[part_of(c)]
        place = (c.get("db"), c.get("collection"))
        part["commands"] += 1
        part["reads"] += sizes.get(place, 0)
        part["read"].add(place)
    for r in replies:
        if r["command"] in DATA_COMMANDS or r["command"] == "getMore":
            out[part_of(r)]["bytes"] += r["bytes"]
    for part in out.values():
        part["documents"] = sum(sizes.get(place, 0) for place in part.pop("read"))
        part["per_document"] = part["documents"] and part["reads"] / part["documents"]
    return out


def formatted(value):
    return "%.2f" % value if isinstance(value, float) else str(value)


def print_table(columns):
    """columns: [(heading, figures)], figures as measure() gives them."""
    width = max(12, *(len(h) for h, _ in columns))
    print("  %-38s" % "" + "".join("%*s" % (width + 2, h) for h, _ in columns))
    for part in PARTS:
        for key, label in FIGURES:
            cells = "".join("%*s" % (width + 2, formatted(f[part][key])) for _, f in columns)
            print("  %-38s%s" % ("%s %s" % (part, label), cells))


def ratio(a, b):
    return "%.2f" % (b / a) if a else "-"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--deployment", choices=["full", "demo"], default="full")
    ap.add_argument("--in-limit", type=int, default=0, help="InLimit (default: the deployment's)")
    ap.add_argument("--times", default="1,4", help="how often the populations are written")
    ap.add_argument("--no-search-events", action="store_true", help="SearchEvents off")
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
        if args.no_search_events:
            conf = re.sub(r"(?m)^( *SearchEvents = ).*$", r"\g<1>false", conf)
        f["brevant_conf"] = conf
        return f

    harness.Runner.setUpClass = classmethod(lambda cls: None)
    runner = harness.Runner()
    per_day = sum(n for (db, _), n in sizes.items() if db in PER_DAY_DATABASES)
    print("%s deployment: %d documents, %d of them in the per-day databases"
          % (args.deployment, sum(sizes.values()), per_day))
    figures = collections.OrderedDict()  # (binary index, times) -> figures
    for i, binary in enumerate(args.binaries):
        runner.binary = os.path.abspath(binary)
        print("[%d] %s" % (i + 1, binary))
        for n in times:
            db = runner.start_db(fixture)
            home = runner.make_home(db=db, **files(db.url, n))
            run = runner.run_brevant(home)
            figures[(i, n)] = measure(db.commands(), sizes, db.replies())
            runner.doCleanups()
            rows = len((run.report or {}).get("populationsOfInterest", []))
            print("    populations x%d: exit %d, %d population rows" % (n, run.exit_code, rows))
    print_table([("[%d] x%d" % (i + 1, n), f) for (i, n), f in figures.items()])
    for i in range(len(args.binaries)):
        for n in times[1:]:
            a, b = figures[(i, times[0])], figures[(i, n)]
            print("  [%d] x%d / x%d: " % (i + 1, n, times[0]) + ", ".join(
                "%s %s %s" % (p, k, ratio(a[p][k], b[p][k]))
                for p in PARTS for k in ("commands", "reads", "bytes")))
    for i in range(1, len(args.binaries)):
        for n in times:
            a, b = figures[(0, n)], figures[(i, n)]
            print("  [%d] / [1] x%d: " % (i + 1, n) + ", ".join(
                "%s %s %s" % (p, k, ratio(a[p][k], b[p][k]))
                for p in PARTS for k in ("commands", "reads", "bytes")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
