"""The product's files read after the database stage: a rule or event-builder
file the configuration reader refuses aborts the run with the reader's own
reason (status 2, "panic: " on standard error, no report); a parser-size file
it refuses is the volume stage's fatal error."""

import unittest

from harness import BrevantTestCase


class ReaderRefusals(BrevantTestCase):

    def test_the_run_ends_with_the_readers_reason(self):
        cases = [
            # the file, its text, exit status, what ends standard error or the log
            ("rules", "Rules { A { RuleName = [ } }\n", 2,
             "panic: unexpected character '}' in array, offset: 25\n"),
            ("event_builder_default", "event-builder { events { x { output-type = [ } } }\n", 2,
             "panic: unexpected character '}' in array, offset: 45\n"),
            ("parser_sizes", "ParserSize { a = [ }\n", 1,
             "[FATA] Error: parsers.load - Could not load the parser size file "),
        ]
        db = self.start_db({})
        for name, text, status, ending in cases:
            with self.subTest(file=name):
                run = self.run_brevant(self.make_home(db=db, **{name: text}))
                self.assertExit(run, status)
                if status == 2:
                    self.assertTrue(run.stderr.endswith(ending), run.stderr)
                    self.assertNotIn("panic", run.log)
                else:
                    self.assertIn(ending, run.log)
                    self.assertTrue(run.log.rstrip("\n").endswith("offset: 19"), run.log[-200:])
                self.assertEqual(run.reports, [])


if __name__ == "__main__":
    unittest.main()
