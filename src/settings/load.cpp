// Reading the run configuration file into the Settings record.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>

#include "settings/read.h"

namespace settings {

namespace {

using Step = errs::Result<void>;

// The object a section holds; a section that holds anything else is fatal.
errs::Result<const hocon::HoconObject*> SectionObject(const Source& src,
                                                           const std::string& name,
                                                           const hocon::HoconValue& node) {
  auto obj = Read(src, name, [&] { return node.GetObject(); });
  // The reader accepted the value but returned no object, meaning the section holds something
  // else, such as text or a list.
  if (obj && !*obj) {
    return errs::Fail(
        src.Fatal(labels::kLoadConfig, fmt::format("{} in {} is not an object", name, src.file)));
  }
  return obj;
}

Step loadCustomer(const Source& src, const hocon::Config& file, Settings& conf) {
  // A section that is absent gives a null node, which only warns; a failure of the reader itself
  // is fatal.
  auto found = src.Node(file, "Customer");
  if (!found) return errs::Fail(found.error());
  const hocon::HoconValue* node = *found;
  if (!node) {
    src.Warn(labels::kLoadConfig,
             "Customer section missing from config file. Customer name and populations of "
             "interest will not be processed.");
    return {};
  }
  auto customer = SectionObject(src, "Customer", *node);
  if (!customer) return errs::Fail(customer.error());
  // An absent CustomerName only warns and leaves Name empty, but a CustomerName that is not text
  // is fatal through Read.
  if (const hocon::HoconValue* name = (*customer)->GetKey("CustomerName")) {
    auto text = Read(src, "Customer.CustomerName", [&] { return name->GetString(); });
    if (!text) return errs::Fail(text.error());
    conf.Customer.Name = *text;
  } else {
    src.Warn(labels::kLoadConfig, "Customer missing a CustomerName value. The customer name will be empty.");
  }
  // The populations are read from the same section object, so they are reached only when Customer
  // is an object.
  return loadPopulationsOfInterest(conf, **customer, src);
}

// A text field of a section, or none when it is absent.
errs::Result<std::optional<std::string>> TextField(const Source& src,
                                                        const hocon::HoconObject& obj,
                                                        const std::string& section,
                                                        const std::string& key) {
  // There are three outcomes: absent gives nullopt, a value the reader cannot take as text is
  // fatal, and otherwise the text is returned.
  const hocon::HoconValue* v = obj.GetKey(key);
  if (!v) return std::nullopt;
  auto text = Read(src, section + "." + key, [&] { return v->GetString(); });
  if (!text) return errs::Fail(text.error());
  return *text;
}

Step loadScope(const Source& src, const hocon::Config& file, Settings& conf) {
  auto found = src.Node(file, "Scope");
  if (!found) return errs::Fail(found.error());
  const hocon::HoconValue* node = *found;
  if (!node) {
    src.Warn(labels::kLoadConfig,
             "Scope missing from the config file. Defaulting to 30 days prior to the current date.");
    return {};
  }
  auto scope = SectionObject(src, "Scope", *node);
  if (!scope) return errs::Fail(scope.error());
  auto from = TextField(src, **scope, "Scope", "From");
  if (!from) return errs::Fail(from.error());
  // An absent From or To leaves the field of conf.Scope as it was, so the defaults named in the
  // warnings come from scope::Bounds.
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

// The reader's reason for refusing `text`, with the line where it names an
// offset in it (an included file's offsets are its own, so not there).
std::string WithLine(const std::string& reason, const std::string& text) {
  static const std::string kOffset = "offset: ";
  size_t at = reason.rfind(kOffset);
  // The last "offset: " in the reason is used. Text that mentions "include" anywhere is skipped,
  // because the offset might belong to an included file.
  if (at == std::string::npos || text.find("include") != std::string::npos) return reason;
  size_t offset = 0;
  auto [end, ec] = std::from_chars(reason.data() + at + kOffset.size(),
                                   reason.data() + reason.size(), offset);
  // from_chars reads only the leading digits after the marker. An offset past the end of the text
  // leaves the reason unchanged.
  if (ec != std::errc{} || offset > text.size()) return reason;
  auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n');
  return fmt::format("{} (line {})", reason, line);
}

}  // namespace

errs::Result<ConfDocument> ReadDocument(const std::string& path) {
  auto text = errs::FromReader(hocon::ReadFile(path));
  if (!text) return errs::Fail(text.error());
  auto tree = errs::FromReader(hocon::ParseString(*text));
  // Only a parse error gets a line number; a read error is returned as the reader gave it.
  if (!tree) return errs::Fail(errs::Plain(WithLine(tree.error().text, *text)));
  return ConfDocument{std::move(*text), std::move(*tree)};
}

std::optional<errs::Error> ReadFailure(const std::string& path, const errs::Error& reason) {
  struct stat st{};
  // Only a path that does not exist gives no warning. Any other stat failure, such as a permission
  // error, still goes on to warn.
  if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
  const std::string& why = reason.text;
  static const std::string kUnresolved = "Unresolved substitution:";
  std::string todo = "correct the file there";
  // The hint is chosen by the start of the reader's reason. The rest of an unresolved-substitution
  // reason, after its prefix, names what to set.
  if (why.starts_with(kUnresolved)) {
    todo = fmt::format(
        "set {} in the scheduler's environment or in /etc/default/brevant, or define it in the file",
        why.substr(kUnresolved.size()));
  } else if (why.starts_with("open ") || why.starts_with("read ")) {
    todo = "make it a file that the user running brevant can read";
  }
  return errs::GetWarning(labels::kLoadConfig, fmt::format("{} could not be read: {}; {}", path, why, todo));
}

errs::Error LoadFailure() {
  return errs::Fatal(errs::GetError(
      labels::kLoadConfig,
      "Could not load a configuration file named brevant.conf. Please make sure this file exists."));
}

errs::Result<Settings> FromDocument(ConfDocument document, const Files& files,
                                    logging::Logger& log) {
  // Messages name files.conf, which may be a path given by the caller rather than the default.
  Source src{files.conf, log};
  Settings conf;
  // The steps run in this order, and the first failure stops the rest. Warnings from earlier steps
  // have already been logged by then.
  for (auto step : {loadCustomer, loadScope, loadEnvironment}) {
    if (auto ok = step(src, document.tree, conf); !ok) return errs::Fail(ok.error());
  }
  conf.Files = files;
  // This is set after the steps, so it replaces anything loadEnvironment may have put in LogFile.
  conf.Environment.Log.LogFile = files.log;
  // The tree is moved into the record last so the catalogue can read UseCases and Activities from
  // it.
  conf.Document = std::move(document.tree);
  return conf;
}

errs::Result<Settings> loadConfigFile(const std::string& path, logging::Logger& log) {
  Files files = Files::At();
  // The other paths stay under the root directory; only the configuration path is the one given.
  files.conf = path;
  auto document = ReadDocument(path);
  if (!document) {
    // The fatal line names no cause, and a file that is there but cannot be
    // read is not one that does not exist.
    if (auto why = ReadFailure(path, document.error())) log.Warn(why->text);
    // A read failure of any kind ends in the same fatal error; the warning before it is the only
    // place that carries the cause.
    return errs::Fail(LoadFailure());
  }
  return FromDocument(std::move(*document), files, log);
}

errs::Result<Settings> loadConfig(logging::Logger& log) {
  return loadConfigFile(Files::At().conf, log);
}

}  // namespace settings
