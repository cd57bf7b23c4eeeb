// Product-file target: the files the catalogue and volume stages read, through the
// whole of both stages. The first byte of an input chooses the file (its value
// modulo 5, in the order of kFiles: "A" to "E" in the corpus) and the rest is
// that file's text; the other files keep small valid texts. The files are written into a home directory of
// the process's own, so the stages read them by their real paths, includes
// and all; model definitions come from a fixed table instead of modeldef_db.
//
// Each stage must end in its results or in its reported failure: an error with
// a text, or the configuration reader's own exception (which aborts a run).
// Every log line, at debug level, stays one line. The catalogue's activity
// mapping names only catalogued activities, and the volume is a finite
// non-negative number shown in one of the report's units.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/coverage.h"
#include "catalogue/read.h"
#include "errs/reader.h"
#include "log_lines.h"
#include "logging/logger.h"
#include "settings/settings.h"
#include "stages/volume/volume.h"

namespace {

namespace fs = std::filesystem;

struct ProductFile {
  const char* path;  // under the home directory
  const char* valid;
};

const std::array<ProductFile, 5> kFiles = {{
    {"config/brevant.conf", R"f(Customer { CustomerName = "Acme" }
UseCases {
  Events {
    "Data Exfiltration" = ["file-write", "usb-insert"]
    Lateral Movement = ["remote-logon"]
    Empty = []
  }
  Rules { "Data Exfiltration" = ["DX-1", "DX-2"] }
}
Activities {
  Map = [
    { Name = "File Activity", Events = ["file-write", "file-read"] }
    { Name = "Logons", Events = ["remote-logon", "vpn-logon", "process-created"] }
  ]
  Filter = ["heartbeat"]
}
)f"},
    {"config/.parsed-conf/rules.conf", R"f(include "custom_rules.conf"
Rules {
  R-FACT { RuleCategory = "Empty", Model = "FACT", RuleEventTypes = ["vpn-logon", "usb-insert"] }
  R-SESSION {
    RuleCategory = "Session Rules"
    Model = "FACT"
    RuleEventTypes = ["session-end"]
    RuleExpression = "Count(event_type, 'file-read') > 0 && DistinctCount(event_type, 'x')=0"
  }
  R-MODEL { RuleCategory = "Models", Model = "process-and-deletes-per-session" }
  R-PLAIN-MODEL { RuleCategory = "Models", Model = "file-deletions-per-host" }
  R-MISSING { RuleCategory = "Models", Model = "no-such-model" }
}
)f"},
    {"config/.parsed-conf/event_builder_default.conf", R"f(event-builder {
  events {
    remote {
      output-type = "remote-logon"
      input-message { expression = "InList(type, 'windows-4624', 'windows-4648') && logon_type = '10'" }
    }
    vpn {
      output-type = "vpn-logon"
      input-message = [ { expression = "InList(type, 'cisco-anyconnect')" } ]
    }
    write { output-type = "file-write", input-message { expression = "type = 'sysmon-11'" } }
  }
}
)f"},
    {"config/.parsed-conf/event_builder.conf", R"f(event-builder.events {
  write { output-type = "file-write", input-message { expression = "type = 'custom-file'" } }
  read { output-type = "file-read", input-message { expression = "type='unknown-parser'" } }
}
)f"},
    {"config/brevant-parser-sizes.conf", R"f(ParserSize {
  windows-4624 = 1450
  windows-4648 = 1520
  cisco-anyconnect = 900
  sysmon-11 = 2100
  custom-file = 300
}
)f"},
}};

const std::map<std::string, catalogue::ModelDef>& Models() {
  static const std::map<std::string, catalogue::ModelDef> models = {
      {"file-deletions-per-host",
       {"file-deletions-per-host", "count(file-delete)", "TRUE", {"file-delete", "file-write"}}},
      {"process-and-deletes-per-session",
       {"process-and-deletes-per-session",
        "Count(event_type, 'process-created', 'file-delete') > 0 && "
        "DistinctCount(event_type, 'security-alert') = 0",
        "TRUE",
        {"session-end"}}},
  };
  return models;
}

errs::Result<catalogue::ModelDef> GetModel(const std::string& name) {
  auto it = Models().find(name);
  if (it == Models().end()) return errs::Fail(errs::Plain("no documents in result"));
  return it->second;
}

void Write(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  if (!out) std::abort();
}

// The process's own home directory with every file valid, made once and
// removed when the process ends; BREVANT_HOME points at it.
const fs::path& Home() {
  // Never destroyed: the exit handler still needs it.
  static const fs::path* home = [] {
    std::string tmpl = (fs::temp_directory_path() / "brevant-file-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    fs::create_directories(fs::path(tmpl) / "config/.parsed-conf");
    for (const ProductFile& f : kFiles) Write(fs::path(tmpl) / f.path, f.valid);
    setenv("BREVANT_HOME", tmpl.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Home(), ignored);
    });
    return new fs::path(tmpl);
  }();
  return *home;
}

template <class R>
void CheckFailure(const R& result) {
  if (!result && result.error().text.empty()) std::abort();
}

void CheckCatalogue(const catalogue::Results& c) {
  if (c.UseCaseToActivity.size() != c.UseCases.size()) std::abort();
  for (const auto& [useCase, names] : c.UseCaseToActivity) {
    if (!c.UseCases.contains(useCase)) std::abort();
    for (const std::string& name : names) {
      bool known = false;
      for (const auto& a : c.Activities) known = known || a.Name == name;
      if (!known) std::abort();
    }
  }
}

// The catalogue's activities as if each event type had been seen, so the
// event types flow on into the volume; one type no event-builder file names.
std::map<std::string, catalogue::ObservedActivity> Observed(const catalogue::Results* catalogue) {
  std::map<std::string, catalogue::ObservedActivity> observed;
  int64_t count = 1000;
  if (catalogue) {
    for (const auto& a : catalogue->Activities) {
      catalogue::ObservedActivity& o = observed[a.Name];
      o.Name = a.Name;
      o.Events = a.Events;
      for (const std::string& e : a.Events) o.EventToCount[e] = count++;
    }
  }
  observed["Unbuilt"].EventToCount["never-built"] = 7;
  return observed;
}

// The catalogue stage's catalogue, or nothing when the stage failed as it may:
// with its error, or with the reader's reason (which aborts a run).
std::optional<catalogue::Results> Catalogue(logging::Logger& log) {
  const settings::Files files = settings::Files::At();
  auto conf = errs::FromReader(hocon::LoadConfig(files.conf), errs::Kind::Abort);
  CheckFailure(conf);
  if (!conf) return std::nullopt;
  auto r = catalogue::loadCatalogue(*conf, files.conf, files.rules, GetModel, log);
  CheckFailure(r);
  if (!r) return std::nullopt;
  CheckCatalogue(*r);
  return std::move(*r);
}

void Volume(const std::map<std::string, catalogue::ObservedActivity>& observed, logging::Logger& log) {
  const settings::Settings conf = settings::Defaults();
  auto r = stages::volume::Load(conf, log, observed);
  CheckFailure(r);
  if (!r) return;
  if (!std::isfinite(r->Volume) || r->Volume < 0) std::abort();
  const std::string unit = stages::volume::GetVolumeDisplay(r->Volume, log).Unit;
  if (unit != "MB" && unit != "GB" && unit != "TB") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fs::path& home = Home();
  static size_t lastFuzzed = 0;
  const size_t fuzzed = data[0] % kFiles.size();
  if (fuzzed != lastFuzzed) Write(home / kFiles[lastFuzzed].path, kFiles[lastFuzzed].valid);
  Write(home / kFiles[fuzzed].path, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  lastFuzzed = fuzzed;

  std::string lines;
  logging::Logger& log = fuzzing::DebugLogger();
  log.CaptureTo(&lines);
  const auto catalogue = Catalogue(log);
  Volume(Observed(catalogue ? &*catalogue : nullptr), log);
  log.CaptureTo(nullptr);
  fuzzing::CheckLogLines(lines);
  return 0;
}
