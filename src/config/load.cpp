// Reading the run configuration file into the config record.
#include "config/load.h"

#include "config/read.h"

namespace config {

namespace {

using Step = errs::Result<void>;

// The object a section holds; a section that holds anything else is fatal.
errs::Result<const hocon::HoconObject*> SectionObject(const Source& src,
                                                           const std::string& name,
                                                           const hocon::HoconValue& node) {
  auto obj = Read(src, name, [&] { return node.GetObject(); });
  // A read that fails stays a failure; a successful read with a null pointer means the node holds
  // something other than an object, and that is made fatal here.
  if (obj && !*obj) {
    return errs::Fail(
        src.Fatal(labels::kLoadConfig, fmt::format("{} in {} is not an object", name, src.file)));
  }
  return obj;
}

// A missing section only warns and keeps the defaults. A section of the wrong shape, or an
// unreadable CustomerName, fails the whole load.
Step loadCustomer(const Source& src, const hocon::Config& file, config& conf) {
  hocon::HoconValue* node = file.GetNode("Customer");
  if (!node) {
    src.Warn(labels::kLoadConfig,
             "Customer section missing from config file. Customer name and populations of "
             "interest will not be processed.");
    return {};
  }
  auto customer = SectionObject(src, "Customer", *node);
  if (!customer) return errs::Fail(customer.error());
  if (hocon::HoconValue* name = (*customer)->GetKey("CustomerName")) {
    auto text = Read(src, "Customer.CustomerName", [&] { return name->GetString(); });
    if (!text) return errs::Fail(text.error());
    conf.Customer.Name = *text;
  } else {
    src.Warn(labels::kLoadConfig, "Customer missing a CustomerName value. The customer name will be empty.");
  }
  // Populations come from the same Customer object, so they are never read when the section is
  // absent.
  return loadPopulationsOfInterest(conf, **customer, src);
}

// A text field of a section, or none when it is absent.
errs::Result<std::optional<std::string>> TextField(const Source& src,
                                                        const hocon::HoconObject& obj,
                                                        const std::string& section,
                                                        const std::string& key) {
  // Three outcomes: an empty optional when the key is absent, a failure when the reader cannot
  // give its text, otherwise the text.
  hocon::HoconValue* v = obj.GetKey(key);
  if (!v) return std::nullopt;
  auto text = Read(src, section + "." + key, [&] { return v->GetString(); });
  if (!text) return errs::Fail(text.error());
  return *text;
}

// From and To are each overwritten only when present, so a missing key keeps the record's default
// ("30" or "NOW") and only warns.
Step loadScope(const Source& src, const hocon::Config& file, config& conf) {
  hocon::HoconValue* node = file.GetNode("Scope");
  if (!node) {
    src.Warn(labels::kLoadConfig,
             "Scope missing from the config file. Defaulting to 30 days prior to the current date.");
    return {};
  }
  auto scope = SectionObject(src, "Scope", *node);
  if (!scope) return errs::Fail(scope.error());
  auto from = TextField(src, **scope, "Scope", "From");
  if (!from) return errs::Fail(from.error());
  if (*from) {
    conf.Scope.From = **from;
  } else {
    src.Warn(labels::kLoadConfig, "Scope missing From value. Defaulting to 30 days ago.");
  }
  auto to = TextField(src, **scope, "Scope", "To");
  if (!to) return errs::Fail(to.error());
  if (*to) {
    conf.Scope.To = **to;
  } else {
    src.Warn(labels::kLoadConfig, "Scope missing To value. Defaulting to the current date.");
  }
  return {};
}

}  // namespace

// The steps share conf and run in a fixed order (Customer, Scope, then Environment), and the first
// step that fails stops the rest.
errs::Result<config> loadConfigFile(const std::string& path, logging::Logger& log) {
  Source src{path, log};
  config conf;
  // When the load fails, the message always names brevant.conf, even when path is another file.
  auto file = Reading([&] { return hocon::LoadConfig(path); });
  if (!file) {
    return errs::Fail(src.Fatal(
        labels::kLoadConfig,
        "Could not load a configuration file named brevant.conf. Please make sure this file "
        "exists."));
  }
  auto read = Reading([&]() -> Step {
    for (auto step : {loadCustomer, loadScope, loadEnvironment}) {
      if (auto ok = step(src, *file, conf); !ok) return ok;
    }
    return {};
  });
  // A failure outside the steps' own reads (a section's path itself).
  if (!read) {
    return errs::Fail(
        errs::Fatal(errs::GetError(labels::kLoadConfig, "Could not read " + path, read.error())));
  }
  // The inner result is the failing step's own fatal message, passed on unchanged.
  if (!*read) return errs::Fail(read->error());
  // Both fields are set after the steps, so the file cannot change them. The log always goes under
  // the root, and the Corvane directory is fixed.
  conf.Environment.Log.LogFile = HomePath("brevant.log");
  conf.Environment.CorvaneHomeDir = "/opt/corvane";
  return conf;
}

errs::Result<config> loadConfig(logging::Logger& log) {
  // With BREVANT_HOME unset this reads /brevant/config/brevant.conf.
  return loadConfigFile(HomePath("config/brevant.conf"), log);
}

}  // namespace config
