// The folder rule: which reports count, in which order, and what is left out.
#include "view/folder.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <tuple>

#include <fmt/core.h>

#include "document/dates.h"
#include "document/files.h"

namespace view {

namespace fs = std::filesystem;

namespace {

// The window of a report read from PATH, or why it has none.
errs::Expected<Dated, std::string> Date(const std::string& path, Report doc) {
  const std::string texts[2] = {doc.Metadata.TimeRange[0], doc.Metadata.TimeRange[1]};
  int days[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    // Only dates as brevant writes them: the series is dated and drawn by
    // them ("Dec 08" of "Dec 08, 2026" on the history's axis).
    const auto day = document::ParseReportDate(texts[i]);
    if (!day || !day->AsWritten)
      return errs::Fail(fmt::format("{}: not a report: metadata.timeRange[{}]: not a date: \"{}\"",
                                    path, i, texts[i]));
    days[i] = day->Days;
  }
  std::error_code ec;
  auto modified = fs::last_write_time(path, ec);
  if (ec) modified = fs::file_time_type::min();
  return Dated{path, std::move(doc), days[0], days[1], modified};
}

errs::Expected<Dated, std::string> ReadDated(const std::string& path) {
  auto doc = document::ReadReport(path);
  if (!doc) return errs::Fail(doc.error());
  return Date(path, std::move(*doc));
}

// The report files directly in FOLDER, by name.
errs::Expected<std::vector<std::string>, std::string> ReportFiles(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return errs::Fail(fmt::format("{}: cannot read: {}", folder, ec.message()));
  std::vector<std::string> files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (!document::IsReportFileName(it->path().filename().string())) continue;
    std::error_code type;
    if (it->is_regular_file(type)) files.push_back(it->path().string());
  }
  if (ec) return errs::Fail(fmt::format("{}: cannot read: {}", folder, ec.message()));
  std::sort(files.begin(), files.end());
  return files;
}

auto Order(const Dated& d) { return std::tie(d.To, d.From, d.Modified, d.Path); }

}  // namespace

errs::Expected<Series, std::string> Gather(const std::vector<std::string>& paths) {
  Series series;
  std::vector<Dated> found;
  std::set<fs::path> seen;  // a file named twice (itself and in its folder) counts once
  auto firstTime = [&](const std::string& file) {
    std::error_code ec;
    return seen.insert(fs::weakly_canonical(file, ec)).second;
  };
  // Files named first: one that is not a report is refused, even when a
  // folder named before it holds it too.
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      folders.push_back(path);
      continue;
    }
    if (!firstTime(path)) continue;
    auto dated = ReadDated(path);
    if (!dated) return errs::Fail(dated.error());
    found.push_back(std::move(*dated));
  }
  for (const std::string& path : folders) {
    auto files = ReportFiles(path);
    if (!files) return errs::Fail(files.error());
    for (const std::string& file : *files) {
      if (!firstTime(file)) continue;
      auto dated = ReadDated(file);
      if (dated)
        found.push_back(std::move(*dated));
      else
        series.Left.push_back({file, LeftOut::Why::NotAReport, dated.error()});
    }
  }
  if (found.empty()) {
    std::string names;
    for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + path;
    return errs::Fail("no report in " + names);
  }

  std::sort(found.begin(), found.end(),
            [](const Dated& a, const Dated& b) { return Order(a) < Order(b); });
  const std::string customer = found.back().Doc.Metadata.CustomerName;
  // From the newest back: the first report of each window counts.
  std::vector<bool> counts(found.size(), false);
  const Dated* counting = nullptr;
  for (size_t i = found.size(); i-- > 0;) {
    const Dated& d = found[i];
    if (d.Doc.Metadata.CustomerName != customer) {
      series.Left.push_back({d.Path, LeftOut::Why::OtherCustomer, d.Doc.Metadata.CustomerName});
    } else if (counting && counting->From == d.From && counting->To == d.To) {
      series.Left.push_back({d.Path, LeftOut::Why::SameWindow, counting->Path});
    } else {
      counting = &d;
      counts[i] = true;
    }
  }
  for (size_t i = 0; i < found.size(); ++i)
    if (counts[i]) series.Reports.push_back(std::move(found[i]));
  return series;
}

std::string Describe(const LeftOut& left) {
  switch (left.Reason) {
    case LeftOut::Why::NotAReport:
      return "left out " + left.Detail;
    case LeftOut::Why::OtherCustomer:
      return fmt::format("left out {}: another customer (\"{}\")", left.Path, left.Detail);
    case LeftOut::Why::SameWindow:
      return fmt::format("left out {}: the same window as {}, modified later", left.Path,
                         left.Detail);
  }
  return "left out " + left.Path;
}

}  // namespace view
