// What a check by hand must tell apart from the service's run: where brevant
// was started (a relative include is read from the working directory, and
// the service starts brevant in its configuration folder), which server the
// URL names and where that URL came from (a line of brevant.conf, or the
// environment, which the service takes from its own file), the window, the
// home folder and the user the check runs as. Printed before the findings;
// the warnings among them are findings like the others, and none stops the
// run.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/findings.h"
#include "hocon/hocon.h"
#include "scope/scope.h"
#include "settings/settings.h"

namespace cli {

// The include directives of `file` (its text given) and of the files they
// read, each relative name looked for from `workingDir`, where the reader
// reads it, and beside the file that names it, where people expect it: a
// warning where the two differ (found in only one place, or two different
// files), saying where brevant was started, where the service starts it
// (`serviceDir`) and the absolute path to write instead.
std::vector<Finding> IncludeFindings(const std::string& file, const std::string& text,
                                     const std::string& workingDir, const std::string& serviceDir);

// The same for the run configuration at `file` from the working directory
// as it is, the text given, or read when the reader refused it (null).
std::vector<Finding> IncludeFindingsHere(const std::string& file, const std::string* text);

// Where the URL the run connects to (Environment.MongoUrl) comes from, as
// the reader reads brevant.conf: the line that decides it (of the lines
// that mention the key, the first whose removal, with those before it,
// changes the value), and the environment variable it is when that
// line reads one; the lines that read a variable not set, which the service
// may set where the check's environment does not.
struct UrlOrigin {
  bool set = false;     // the file sets it; false: the run's default
  size_t line = 0;      // the deciding line; 0: none found (a file it includes)
  std::string variable;  // "BREVANT_MONGO_URL"; "": none
  std::vector<std::pair<size_t, std::string>> unset;  // (line, variable)
};
UrlOrigin FindUrlOrigin(const std::string& text, const hocon::Config& tree);

// "the environment variable BREVANT_MONGO_URL, read on line 96 of FILE",
// "line 95 of FILE; line 96 reads the environment variable
// BREVANT_MONGO_URL, which is not set here", "the default: FILE sets no
// MongoUrl".
std::string OriginText(const UrlOrigin& origin, const std::string& file);

// The servers a URL names, "db1:27017, db2:27017", never its credentials;
// "" when the driver refuses the URL.
std::string ServersText(const std::string& url);

// What the check checked, one line each ("checked: ..."): the home folder
// and the user (with where it was started), the server and where its URL
// came from, and the window; the last two only when the configuration was
// read, the window only when it could be fixed.
struct CheckedContext {
  std::string home;
  std::string user;  // the account's name, or its number
  std::string workingDir;
  std::optional<std::pair<std::string, UrlOrigin>> url;  // the URL and its origin
  std::string conf;                                      // the file the origin names
  std::optional<scope::Window> window;
};
std::vector<std::string> CheckedLines(const CheckedContext& c);

// The account's name, or its number when it has none.
std::string AccountName(uid_t uid);
// The working directory, "" when it cannot be told.
std::string WorkingDirectory();

// The warning that the check runs as `user` while the home folder belongs to
// another account (`owner`), the service's: its environment, its working
// directory and its rights are not the check's. Names the command that
// checks as the service runs, for `files` and the program at `program`.
std::optional<Finding> UserFinding(const settings::Files& files, uid_t user, uid_t owner,
                                   const std::string& program);
// The same for the user this check runs as, the home folder's owner when it
// is there, and this program.
std::optional<Finding> UserFinding(const settings::Files& files);

// The command that runs `program --check` as the service does: its account,
// its environment file, its root directory and its working directory.
std::string ServiceCheckCommand(const std::string& account, const settings::Files& files,
                                const std::string& program);

}  // namespace cli
