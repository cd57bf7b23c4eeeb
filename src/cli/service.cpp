// What the check checked, and the check as the service would run it.
#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/labels.h"
#include "cli/service.h"
#include "errs/errs.h"

namespace cli {

// Gives the account name from the reentrant lookup with a 4096-byte buffer. If the lookup fails or
// finds no entry, the number is used instead, so 1001 gives "1001".
std::string AccountName(uid_t uid) {
  struct passwd pw{};
  struct passwd* found = nullptr;
  char buf[4096];
  if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}

std::string WorkingDirectory() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string() : cwd.string();
}

// The home line is always printed. The URL line appears only with a URL, and it says the driver
// refused the URL when ServersText returns "". The window line appears only with a window.
std::vector<std::string> CheckedLines(const CheckedContext& c) {
  std::vector<std::string> out;
  out.push_back(fmt::format("checked: the home folder {}, as {}, started in {}", c.home, c.user,
                            c.workingDir));
  if (c.url) {
    const std::string origin = OriginText(c.url->second, c.conf);
    const std::string servers = ServersText(c.url->first);
    out.push_back(servers.empty()
                      ? fmt::format("checked: no server, the driver refuses the URL, from {}", origin)
                      : fmt::format("checked: the server {}, its URL from {}", servers, origin));
  }
  if (c.window)
    out.push_back(fmt::format("checked: the window from {} to {}", scope::Format(c.window->From),
                              scope::Format(c.window->To)));
  return out;
}

std::string ServiceCheckCommand(const std::string& account, const settings::Files& files,
                                const std::string& program) {
  // The service's working directory is the folder holding brevant.conf:
  // "/etc/brevant/brevant.conf" gives "/etc/brevant".
  const std::string configDir = std::filesystem::path(files.conf).parent_path().string();
  return fmt::format(
      "sudo systemd-run --quiet --pipe --wait --uid={} --working-directory={} "
      "-p EnvironmentFile=/etc/default/brevant -E BREVANT_HOME={} {} --check",
      account, configDir, files.home, program);
}

std::optional<Finding> UserFinding(const settings::Files& files, uid_t user, uid_t owner,
                                   const std::string& program) {
  // When the check already runs as the home folder's owner, there is nothing to warn about.
  if (user == owner) return std::nullopt;
  // Looked up once, and used both in the text and as the command's --uid.
  const std::string account = AccountName(owner);
  return Finding{
      files.home, "",
      errs::GetWarning(
          labels::kCheckUser,
          fmt::format("the check runs as {}, but {} belongs to {}, the account the service runs "
                      "as: the service's environment (its own file), working directory and rights "
                      "are not this check's, so what was checked may not be what the service "
                      "reads. Check as the service runs: {}",
                      AccountName(user), files.home, account,
                      ServiceCheckCommand(account, files, program)))
          .text,
      Verdict::Warn};
}

std::optional<Finding> UserFinding(const settings::Files& files) {
  struct stat st{};
  // A home folder that cannot be stat'ed has no owner to compare with, so no finding is made.
  if (::stat(files.home.c_str(), &st) != 0) return std::nullopt;
  std::error_code ec;
  // On Linux this link names the running program. If it cannot be read, the command falls back to
  // "brevant".
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return UserFinding(files, ::geteuid(), st.st_uid, ec ? std::string("brevant") : program.string());
}

}  // namespace cli
