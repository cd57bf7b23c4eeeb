"""The end-to-end deployment with its configured populations once and four
times over (each copy's display names made distinct): the populations are
measured from tables read once per run, so the copies cost no more commands
to the per-day databases, and each copy's row is its original's."""

import os
import re
import unittest

import count_commands
import deployment as dep
import full_test
import harness
import measure_reads


def run(runner, times):
    db = runner.start_db(dep.FULL)
    runner.require_testdb(db, "the command record")
    files = full_test.FullDeployment.files(db.url)
    files["brevant_conf"] = count_commands.repeated_populations(files["brevant_conf"], times)
    out = runner.run_brevant(runner.make_home(db=db, **files))
    return out, db.commands()


class RepeatedPopulations(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        os.umask(harness.UMASK)
        harness.Runner.setUpClass()
        runner = harness.Runner()
        cls.addClassCleanup(runner.doCleanups)
        cls.once, cls.once_commands = run(runner, 1)
        cls.four, cls.four_commands = run(runner, 4)

    def test_both_runs_succeed(self):
        self.assertEqual(self.once.exit_code, 0, self.once.describe())
        self.assertEqual(self.four.exit_code, 0, self.four.describe())

    def test_the_per_day_databases_get_the_same_commands(self):
        sizes = measure_reads.collection_sizes(dep.FULL)
        once = measure_reads.measure(self.once_commands, sizes)["per-day"]
        four = measure_reads.measure(self.four_commands, sizes)["per-day"]
        self.assertEqual(four, once)

    def test_each_copy_measures_as_its_original(self):
        rows = {r["name"]: r for r in self.four.report["populationsOfInterest"]}
        originals = {r["name"]: r for r in self.once.report["populationsOfInterest"]}
        copies = 0
        for name, row in rows.items():
            m = re.fullmatch(r"(.*) ([123])", name)
            if not m or m.group(1) not in originals:
                continue
            copies += 1
            self.assertEqual(dict(row, name=m.group(1)), originals[m.group(1)], name)
        # Every configured population but the watchlist expansions is copied.
        self.assertEqual(copies, 3 * 8)


if __name__ == "__main__":
    unittest.main()
