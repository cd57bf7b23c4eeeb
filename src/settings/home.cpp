// The root directory, the table of the run's files and whom they are given.
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "settings/settings.h"

namespace settings {

// Reads BREVANT_HOME on every call, so each caller sees the environment as it is at that moment.
// Trailing slashes are stripped, but a lone "/" is kept: "/opt/b//" becomes "/opt/b", and "///"
// becomes "/".
std::string Home() {
  const char* env = std::getenv("BREVANT_HOME");
  std::string home = (env && *env) ? env : "/brevant";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

std::string HomePath(const std::string& relative) {
  std::string home = Home();
  // Without this case a root of "/" would give "//config/brevant.conf" instead of
  // "/config/brevant.conf".
  if (home == "/") return "/" + relative;
  return home + "/" + relative;
}

std::optional<Owner> OwnerOfCreatedFiles(const std::string& home) {
  // Only a process running as root can hand files to another account, so any other user gets none.
  if (::geteuid() != 0) return std::nullopt;
  struct stat st{};
  // A root directory that cannot be stat'ed (for example, one that is absent) gives no owner.
  if (::stat(home.c_str(), &st) != 0) return std::nullopt;
  // The files would already be the creator's own, so there is nothing to change.
  if (st.st_uid == ::geteuid() && st.st_gid == ::getegid()) return std::nullopt;
  return Owner{st.st_uid, st.st_gid};
}

errs::Result<void> GiveTo(int fd, const std::string& path, const std::optional<Owner>& owner) {
  // The early return on no owner also keeps the error branch from dereferencing an empty optional.
  if (!owner || ::fchown(fd, owner->uid, owner->gid) == 0) return {};
  return errs::Fail(errs::Plain(fmt::format("chown {} to {}:{}: {}", path, owner->uid, owner->gid,
                                            std::strerror(errno))));
}

// The owner is taken from the root directory as it is found now.
Files Files::At() {
  const std::string home = Home();
  return {home,
          HomePath(kConfFile.relative),
          HomePath(kRulesFile.relative),
          HomePath(kEventBuilderDefaultFile.relative),
          HomePath(kEventBuilderFile.relative),
          HomePath(kParserSizesFile.relative),
          HomePath("brevant.log"),
          OwnerOfCreatedFiles(home)};
}

std::string Files::Report(const std::string& from, const std::string& to,
                          const std::string& suffix) const {
  const std::string name = "brevant-" + from + "-" + to + "-" + suffix + ".json";
  // The same "/" case as HomePath: from "20240101", to "20240131" and suffix "x" under "/brevant"
  // give "/brevant/brevant-20240101-20240131-x.json".
  return home == "/" ? "/" + name : home + "/" + name;
}

Settings Defaults() {
  Settings s;
  s.Files = Files::At();
  // Keeps the log setting equal to the file table's log path; Document stays empty.
  s.Environment.Log.LogFile = s.Files.log;
  return s;
}

}  // namespace settings
