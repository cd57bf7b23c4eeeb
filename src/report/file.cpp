// The report file: its name and its writing.
#include <sys/random.h>
#include <unistd.h>

#include <optional>
#include <random>

#include "document/file_io.h"
#include "document/report_json.h"
#include "report/labels.h"
#include "report/report.h"
#include "settings/settings.h"

namespace report {

namespace {

void RandomBytes(unsigned char* buf, size_t n) {
  if (getrandom(buf, n, 0) == static_cast<ssize_t>(n)) return;
  std::random_device rd;
  for (size_t i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(rd());
}

// The run's wording of a failed write: "write /x/.f.1f2e3d4c: No space left on device".
errs::Result<void> Written(const errs::Expected<void, document::WriteFailure>& written) {
  if (!written) return errs::Fail(errs::Plain(written.error().Text()));
  return {};
}

}  // namespace

std::string NewUUID() {
  unsigned char b[16];
  RandomBytes(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0x0F];
  }
  return out;
}

std::string FileName(const settings::Files& files, const scope::Window& window) {
  return files.Report(scope::ToDate(window.From), scope::ToDate(window.To), NewUUID().substr(0, 5));
}

errs::Result<std::string> Write(const Inputs& in, logging::Logger& log) {
  return WriteAt(in, log, FileName(in.conf.Files, in.window));
}

errs::Result<std::string> WriteAt(const Inputs& in, logging::Logger& log, const std::string& path) {
  log.Info("Generating report");
  document::Report report = Generate(in, log);
  auto text = document::EncodeReport(report);
  if (!text) {
    return errs::Fail(errs::Fatal(
        errs::GetError(labels::kMain, "Could not marshal the report to JSON", errs::Plain(text.error()))));
  }
  // The run record and the members file go first: a report on disk always
  // has its run record beside it, and its members file (unless the setting
  // turns it off).
  const std::string record = document::RunRecordFileName(path);
  const document::RunRecord made = MakeRunRecord(in);
  WarnSilentSources(made, log);
  const std::optional<settings::Owner>& owner = in.conf.Files.owner;
  auto recorded = Written(document::WriteAtomically(record, 0644, owner, [&made](document::FileOut& out) {
    document::WriteRunRecord(made, [&out](std::string_view text) { out.Append(text); });
  }));
  if (!recorded) {
    return errs::Fail(errs::Fatal(errs::GetError(labels::kMain, "Could not write the run record", recorded.error())));
  }
  std::optional<std::string> members;
  if (in.conf.Environment.MembersFile) {
    members = MembersFileName(path);
    auto ok = Written(document::WriteAtomically(*members, 0600, owner, [&in](document::FileOut& out) {
      WriteMembers(in.users, in.assets, in.poi, [&out](std::string_view text) { out.Append(text); });
    }));
    if (!ok) {
      ::unlink(record.c_str());
      return errs::Fail(errs::Fatal(errs::GetError(labels::kMain, "Could not write the members file", ok.error())));
    }
  }
  if (auto ok = Written(document::WriteAtomically(path, 0644, owner, *text)); !ok) {
    if (members) ::unlink(members->c_str());
    ::unlink(record.c_str());
    return errs::Fail(errs::Fatal(
        errs::GetError(labels::kMain, "Could not write the report JSON to the output file", ok.error())));
  }
  log.Info("Run record written to " + record);
  if (members) log.Info("Members file written to " + *members);
  // The one line a person running the program looks for.
  log.Info("Report written to " + path);
  return path;
}

}  // namespace report
