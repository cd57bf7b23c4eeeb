// brevant with an argument: usage, version and the configuration check. The
// run itself takes no argument and never comes here.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "errs/expected.h"

namespace cli {

enum class Command { Help, Version, Check };

// The one argument's command, or the complaint to print above the usage
// ("unknown argument: X", "too many arguments"). `args` leaves out the
// program's name and is not empty.
errs::Expected<Command, std::string> Parse(const std::vector<std::string>& args);

// What `--help` prints: what brevant does, its files under the root
// directory, its outputs and its exit statuses.
std::string Usage();
// "brevant 1.0.0", plus the commit when built from a checkout.
std::string VersionLine();

// Reads and checks every file the run reads and the database, printing one
// line per finding and the counts on `out`: 0 when the run would go through,
// 1 when it would stop, 2 when the check itself could not run.
int Check(std::FILE* out);

// Runs the command of argv[1..]; the exit status (2 for wrong arguments).
int Main(int argc, char** argv);

}  // namespace cli
