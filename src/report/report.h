// The report: the document assembled from the stages' results, encoded as
// JSON and written to its file (a temporary file renamed into place). The
// run's last stage.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/coverage.h"
#include "document/document.h"
#include "document/files.h"
#include "document/run_record.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "scope/scope.h"
#include "settings/settings.h"
#include "stages/activities/activities.h"
#include "stages/assets/assets.h"
#include "stages/notables/notables.h"
#include "stages/populations/populations.h"
#include "stages/timeline/timeline.h"
#include "stages/users/users.h"
#include "stages/volume/volume.h"

namespace report {

// Everything the report is assembled from.
struct Inputs {
  const settings::Settings& conf;
  const scope::Window& window;
  const stages::activities::Results& activities;
  const stages::notables::Results& notables;
  const stages::assets::Results& assets;
  const stages::users::Results& users;
  const stages::populations::Results& poi;
  const stages::timeline::Results& timeline;
  const stages::volume::Results& volume;
  const catalogue::Catalogue& catalogue;
};

document::Report Generate(const Inputs& in, logging::Logger& log);

// The general figures ("generalStatistics"), counted from the stages'
// results, with the volume display (GetVolumeDisplay writes one debug line).
document::Stats GeneralStatistics(const Inputs& in, logging::Logger& log);

namespace metadata {
// The window's two dates and the customer name.
document::Metadata Generate(const settings::Settings& conf, const scope::Window& window);
}  // namespace metadata

// The use-case rows ("riskStatistics"): one per use case (in the order of
// their names), each with its activities in catalogue order, checked when
// found in the window.
std::vector<document::RiskStat> UseCaseRows(const std::map<std::string, catalogue::Coverage>& coverages);

// The JSON text, laid out one member or element per line; fails on a number
// that is not finite.
errs::Result<std::string> Encode(const document::Report& report);

// A random (version 4) UUID in its 36-character lower-case form.
std::string NewUUID();

// "<home>/brevant-<from>-<to>-<five hex>.json".
std::string FileName(const settings::Files& files, const scope::Window& window);

// Text written to a file descriptor in large pieces. The first failure is
// kept ("write NAME: No space left on device") and later text dropped.
class FileOut {
 public:
  FileOut(int fd, std::string name);
  void Append(std::string_view text);
  // Writes what is buffered; the first failure, if any.
  errs::Result<void> Flush();

 private:
  static constexpr size_t kBufferBytes = 1 << 16;
  void Drain();
  void Put(std::string_view text);
  int fd_;
  std::string name_;
  std::string buffer_;
  std::optional<errs::Error> failed_;
};

// Writes what `fill` appends to `path` (`mode` less the umask, given to
// `owner` when there is one: settings::Files::owner): into a new file beside
// it, flushed to disk, then renamed onto it, so `path` never holds a partial
// file. On failure the temporary file is removed.
errs::Result<void> WriteFileWith(const std::string& path, mode_t mode,
                                 const std::optional<settings::Owner>& owner,
                                 const std::function<void(FileOut&)>& fill);
// `text` whole, 0644 less the umask.
errs::Result<void> WriteFile(const std::string& path, std::string_view text,
                             const std::optional<settings::Owner>& owner = std::nullopt);

// The members file's name beside a report.
using document::MembersFileName;

// One field of the members file: ill-formed UTF-8 as U+FFFD (as the report
// writes texts), a leading "'" before a text that begins with "=", "+", "-",
// "@", a tab, a carriage return or "'" (a spreadsheet then shows it as text,
// never as a formula; a reader drops a leading "'" to undo it), and in double
// quotes, inner ones doubled, when it holds a comma, a quote, CR or LF.
std::string CsvField(std::string_view text);

// The members file's text, handed to `out` in pieces (RFC 4180, CR LF line
// ends). The header "population,category,member,monitored"; then the
// deployment's rows, with an empty population: one per user counted in
// "totalUsers" (category "users", "yes" for those counted in
// "monitoredUsers"), then one per active asset counted in "totalEntities"
// (category "entities", "yes" for those among the monitored assets, which
// are looked up from the known hosts, so the "yes" rows may be fewer than
// "monitoredEntities"); then every population in the report's order, one row
// per member its "active" counts, "yes" for those its "monitored" counts.
// Members are sorted in byte order of their written text within each group.
void WriteMembers(const stages::users::Results& users, const stages::assets::Results& assets,
                  const stages::populations::Results& poi, const std::function<void(std::string_view)>& out);

// The run record of the report (document/run_record.h): the window, the
// days the activities stage counted, one line per event type (its parsers,
// activity, use cases and rules) and one per rule of the rule file.
// Filtered event types are left out everywhere, also from a rule's list.
document::RunRecord MakeRunRecord(const Inputs& in);

// One sentence for each log source that sent nothing within the record's
// window (silent, partly silent or never seen, as sources::Assess judges
// the window's days alone), worst first: "Log source Parser proxy-a (builds
// web-activity): silent: no events since Dec 07, about 1,240 a day before;
// Web Threats left with no input". WarnSilentSources logs each as a warning.
std::vector<std::string> SilentSources(const document::RunRecord& record);
void WarnSilentSources(const document::RunRecord& record, logging::Logger& log);

// The last stage: "Generating report", assemble, encode, write the run
// record (mode 0644: it names no person), the members file (mode 0600: it
// names people) and then the report (each through a temporary file renamed
// into place), then "Run record written to", "Members file written to" and
// "Report written to" with their paths. A run record or members file that
// cannot be written ends the run with no report; a failure after the run
// record takes what was written before it away, so a report on disk always
// has its run record. Gives the report's path.
errs::Result<std::string> Write(const Inputs& in, logging::Logger& log);
// The same, with the report's path given.
errs::Result<std::string> WriteAt(const Inputs& in, logging::Logger& log, const std::string& path);

}  // namespace report
