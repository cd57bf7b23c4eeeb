// The arguments brevant takes, and what --help and --version print.
#include <fmt/format.h>

#include "cli/cli.h"
#include "settings/settings.h"

#ifndef BREVANT_VERSION
// Used when the build defines no version, so --version still prints a line.
#define BREVANT_VERSION "unknown"
#endif
#ifndef BREVANT_COMMIT
// An empty commit makes VersionLine leave out the commit part.
#define BREVANT_COMMIT ""
#endif

namespace cli {

errs::Expected<Command, std::string> Parse(const std::vector<std::string>& args) {
  // More than one argument is refused before any is looked at.
  if (args.size() > 1) return errs::Fail("too many arguments");
  const std::string& arg = args.at(0);
  if (arg == "--help") return Command::Help;
  if (arg == "--version") return Command::Version;
  if (arg == "--check") return Command::Check;
  // Matching is exact and case-sensitive; anything else is an error whose text Main prints above
  // the usage.
  return errs::Fail("unknown argument: " + arg);
}

std::string VersionLine() {
  std::string commit = BREVANT_COMMIT;
  // With no commit the line is just the name and version; otherwise the commit follows in
  // parentheses.
  if (commit.empty()) return fmt::format("brevant {}", BREVANT_VERSION);
  return fmt::format("brevant {} (commit {})", BREVANT_VERSION, commit);
}

namespace {

// The files the run reads, one line each.
std::string Inputs() {
  std::string out;
  for (const settings::Input& f : settings::kInputs)
    out += fmt::format("  {:<49}{}\n", f.relative, f.what);
  return out;
}

}  // namespace

std::string Usage() {
  // fmt::format treats braces as fields, so the literal ${BREVANT_MONGO_URL} is written with
  // doubled braces; {home} and {inputs} are filled from the named arguments.
  return fmt::format(
      R"(Usage: brevant [--help | --version | --check]

brevant reads its configuration files, fixes a reporting window, connects to
the analytics product's MongoDB database, computes the statistics of the
window and writes them as one JSON report. Without an argument it does one
run: that is how it is scheduled.

Options (one at most):
  --help     print this text
  --version  print the program's name and version
  --check    read and check every file the run reads, connect to the database
             and read the model definitions the rule file names; print what
             was checked (the home folder and user, the server and where its
             URL came from, the window), one line per finding (file, path
             inside it, what is wrong, and whether the run would stop or
             warn) and a line with the counts. Writes no report and nothing
             to the log file.

Files, under the root directory (BREVANT_HOME, or /brevant when unset or
empty; now {home}):
{inputs}
Outputs, in the root directory:
  brevant.log                       the log, appended to by every run; its
                                    lines also go to standard output (with
                                    SaveLogToFile = false: standard error only)
  brevant-FROM-TO-XXXXX.json        one report per run, named after the window
  brevant-FROM-TO-XXXXX.members.csv beside it, who the report counts, by name
                                    (mode 0600; MembersFile = false: none)
  brevant-FROM-TO-XXXXX.run.jsonl   beside it, what the run read, day by day
                                    and event type by event type (mode 0644;
                                    it names no person)
Run as root, the files it creates there are given the owner and group of the
root directory (the service's account).

The database password: write MongoUrl = ${{BREVANT_MONGO_URL}} in brevant.conf
and set BREVANT_MONGO_URL in the scheduler's environment, rather than keeping
the password in the file.

Exit status:
  0  the report was written (--check: the run would go through)
  1  the run stopped on a fatal message (--check: the run would stop)
  2  the run aborted (--check: the check itself could not run); also for
     wrong arguments
)",
      fmt::arg("home", settings::Home()), fmt::arg("inputs", Inputs()));
}

int Main(int argc, char** argv) {
  // argv[0], the program name, is dropped, so args holds only the user's arguments.
  std::vector<std::string> args(argv + 1, argv + argc);
  auto command = Parse(args);
  if (!command) {
    // Argument errors go to standard error with the usage text and exit with status 2, as the
    // usage's exit status list states.
    fmt::print(stderr, "{}\n\n{}", command.error(), Usage());
    return 2;
  }
  switch (*command) {
    case Command::Help:
      fmt::print("{}", Usage());
      return 0;
    case Command::Version:
      fmt::print("{}\n", VersionLine());
      return 0;
    case Command::Check:
      // Check's exit status becomes the program's exit status.
      return Check(stdout);
  }
  // Reached only if command holds a value outside the three cases handled.
  return 2;
}

}  // namespace cli
