"""A run by hand as root in the service's home folder: every file the run
creates (report, members file, run record, log) is given the home folder's
owner and group, the service's account, with the modes it has without, so
that the service's next steps can read and replace them; a file that was
there keeps its owner."""

import os
import unittest

import harness

# An account and a group of their own, so that each is seen to come from the
# home folder: no name needs to exist for them.
OWNER = (4321, 4322)


class HandRunAsRoot(harness.BrevantTestCase):

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("a run as root")
        old = os.umask(harness.UMASK)
        self.addCleanup(os.umask, old)

    def owners_and_modes(self, run):
        report = run.reports[-1]
        paths = [report, harness.members_path(report), harness.run_record_path(report),
                 os.path.join(run.home, "brevant.log")]
        out = {}
        for path in paths:
            st = os.stat(path)
            out[os.path.basename(path)] = (st.st_uid, st.st_gid, st.st_mode & 0o777)
        return out

    def test_files_it_creates_are_the_home_folders_owners(self):
        db = self.start_db({})
        home = self.make_home(db)
        os.chown(home, *OWNER)
        run = self.run_brevant(home)
        self.assertExit(run, 0)
        report = os.path.basename(run.reports[0])
        self.assertEqual(self.owners_and_modes(run), {
            report: OWNER + (0o644 & ~harness.UMASK,),
            harness.members_path(report): OWNER + (0o600,),
            harness.run_record_path(report): OWNER + (0o644 & ~harness.UMASK,),
            "brevant.log": OWNER + (0o666 & ~harness.UMASK,),
        })
        # Nothing else changed hands: the configuration stays root's, and no
        # temporary file is left.
        self.assertEqual(os.stat(os.path.join(home, "config", "brevant.conf")).st_uid, 0)
        self.assertEqual(sorted(os.listdir(home)), sorted(
            ["config", "brevant.log", report, harness.members_path(report),
             harness.run_record_path(report)]))

        # A log that was there is appended to and keeps its owner; the new
        # run's own files are given as before.
        log = os.path.join(home, "brevant.log")
        os.chown(log, 0, 0)
        again = self.run_brevant(home)
        self.assertExit(again, 0)
        self.assertEqual(len(again.reports), 2)
        newest = [r for r in again.reports if os.path.basename(r) != report][0]
        st = os.stat(newest)
        self.assertEqual((st.st_uid, st.st_gid), OWNER)
        st = os.stat(log)
        self.assertEqual((st.st_uid, st.st_gid), (0, 0))
        self.assertEqual(again.log.count("Starting Brevant..."), 2)


if __name__ == "__main__":
    unittest.main()
