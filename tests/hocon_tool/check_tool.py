#!/usr/bin/env python3
"""Runs brevant-hocon on one fixture case and checks its exact contract:
standard output byte for byte, standard error, and the exit status. A case's
files are given in the table or, for documents kept as files, by the name of
their folder under reader_cases (run from inside it)."""
import os
import subprocess
import sys
import tempfile

CR = "\r\n"
HERE = os.path.dirname(os.path.abspath(__file__))

# name: (files, arguments, exit status, exact stdout, stderr line)
CASES = {
    "root_rendering": ({"main.conf": 'a { b = 1 }\nc = [x, "y z"]\n'}, ["main.conf"], 0,
                       "{" + CR + "  a : {" + CR + "    b : 1" + CR + "  }" + CR + '  c : [x,"y z"]' + CR + "}", ""),
    "path_rendering": ({"main.conf": "a { b { c = 1 } }\n"}, ["main.conf", "a.b"], 0,
                       "{" + CR + "  c : 1" + CR + "}", ""),
    "text_quoted": ({"main.conf": "a = x y\n"}, ["main.conf", "a"], 0, '"x y"', ""),
    "list_rendering": ({"main.conf": "a = [1, [2, 3]] [4]\n"}, ["main.conf", "a"], 0, "[1,[2,3],4]", ""),
    "empty_path_is_root": ({"main.conf": "a = 1\n"}, ["main.conf", ""], 0, "{" + CR + "  a : 1" + CR + "}", ""),
    "path_not_found": ({"main.conf": "a = 1\n"}, ["main.conf", "b"], 1, "", "path not found"),
    "path_through_text": ({"main.conf": "a = 1\n"}, ["main.conf", "a.b"], 1, "", "path not found"),
    "missing_file": ({}, ["main.conf"], 2, "", "open main.conf: No such file or directory"),
    "reader_failure": ({"main.conf": "a = ${nowhere_to_be_found}\n"}, ["main.conf"], 2, "",
                       "Unresolved substitution:nowhere_to_be_found"),
    "cycle_failure": ({"main.conf": "a { b = ${a} }\n"}, ["main.conf"], 2, "", "cycle reference in path of a"),
    "include_relative_to_cwd": ({"conf/main.conf": 'include "conf/part.conf"\nx = 1\n', "conf/part.conf": "y = 2\n"},
                                ["conf/main.conf"], 0, "{" + CR + "  y : 2" + CR + "  x : 1" + CR + "}", ""),
    "no_arguments": ({}, [], 2, "", "usage: brevant-hocon FILE [PATH]"),
    "too_many_arguments": ({}, ["a", "b", "c"], 2, "", "usage: brevant-hocon FILE [PATH]"),
    # Merging an included object into a field that is not one: the included
    # value is never asked, so its cycle never shows.
    "merge_asks_left_to_right": ("case-1", ["main.conf", "a"], 1, "", "path not found"),
    # An included file's substitutions keep what they resolved to in its own
    # parse while the including parse goes on: its merges read through them.
    "included_resolution_read_by_merges": ("case-2", ["main.conf", "k"], 2, "",
                                           "cycle reference in path of .a.b.x.y.z"),
    "included_resolution_read_at_the_root": ("case-3", ["main.conf"], 2, "",
                                             "cycle reference in path of .a.a.x"),
    "included_resolution_in_a_nested_object": ("case-4", ["main.conf", "a.b"], 2, "",
                                               "cycle reference in path of a.b.x.y.z"),
}


def files_of(files):
    """The case's files: the table's, or those of its folder."""
    if isinstance(files, dict):
        return files
    folder = os.path.join(HERE, "reader_cases", files)
    out = {}
    for top, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(top, name), encoding="utf-8", newline="") as f:
                out[os.path.relpath(os.path.join(top, name), folder)] = f.read()
    return out


def main():
    tool, name = sys.argv[1], sys.argv[2]
    files, args, want_rc, want_out, want_err = CASES[name]
    with tempfile.TemporaryDirectory() as work:
        for path, text in files_of(files).items():
            full = os.path.join(work, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8", newline="") as f:
                f.write(text)
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1")
        run = subprocess.run([tool] + args, cwd=work, capture_output=True, env=env, timeout=60)
    failures = []
    if run.returncode != want_rc:
        failures.append(f"exit status {run.returncode}, want {want_rc}")
    if run.stdout != want_out.encode():
        failures.append(f"stdout {run.stdout!r}, want {want_out.encode()!r}")
    err = run.stderr.decode(errors="replace")
    if (want_err and err != want_err + "\n") or (not want_err and err):
        failures.append(f"stderr {err!r}, want {want_err!r}")
    for f in failures:
        print(f"{name}: {f}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
