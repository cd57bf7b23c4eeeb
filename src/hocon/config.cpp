// Loading configurations, and addressing their values by path.
#include "hocon/config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hocon/draft.h"

namespace hocon {

// Cuts at each dot and each quote character, dropping both, and skips empty pieces: a."b".c gives
// a, b, c; "a..b" gives a, b; an empty path gives no elements.
std::vector<std::string> splitDottedPathHonouringQuotes(std::string_view path) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '"' || path[i] == '.') {
      if (i > start) out.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

Result<const HoconValue*> Config::GetNode(Path path) const {
  const auto elements = splitDottedPathHonouringQuotes(path);
  if (!root_) return Error{"Current node should not be null"};
  const HoconValue* node = root_;
  for (const std::string& element : elements) {
    auto next = node->GetChildObject(element);
    if (!next) return next.error();
    // A child missing at any depth hands the whole path to the fallback, which starts again from
    // its own root; without a fallback the path is not found. A failed child lookup returns at
    // once, without asking the fallback.
    if (!(node = *next)) return fallback_ ? fallback_->GetNode(path) : nullptr;
  }
  return node;
}

Result<std::string> ReadFile(const std::string& filename) {
  // fclose runs on every return. A file that cannot be opened leaves a null pointer and fails with
  // errno's text.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(filename.c_str(), "rb"), &std::fclose);
  if (!f) return Error{"open " + filename + ": " + std::strerror(errno)};
  std::string text;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) text.append(buf, n);
  // fread gives zero both at end of file and on error; ferror tells the two apart. An empty file
  // yields an empty string.
  if (std::ferror(f.get())) return Error{"read " + filename + ": " + std::strerror(errno)};
  return text;
}

Result<std::string> defaultIncludeCallback(const std::string& filename) { return ReadFile(filename); }

Result<Config> ParseString(const std::string& text, IncludeHandler handler) {
  return ParseConfig(text, handler ? handler : defaultIncludeCallback);
}

Result<Config> LoadConfig(const std::string& filename) {
  auto text = ReadFile(filename);
  if (!text) return text.error();
  return ParseString(*text);
}

// Merges two objects into a new one, changing neither: mine win, objects in
// both are merged.
class Merging {
 public:
  explicit Merging(Document& doc) : doc_(doc) {}

  // Example: mine {a: {x: 1}, b: 2} with other {a: {y: 3}, b: 4, c: 5} gives {a: {x: 1, y: 3}, b:
  // 2, c: 5}.
  Result<HoconObject*> Merge(const HoconObject& mine, const HoconObject& other) {
    // An object that holds itself comes round again, named by its first key.
    if (auto ok = walk_.Enter(&mine, mine.GetKeys().empty() ? "" : mine.GetKeys()[0]); !ok) return ok.error();
    // The result starts as a copy of mine, so each of mine's keys keeps its value unless both
    // sides hold objects.
    HoconObject& merged = doc_.objects.emplace_back(mine);
    for (size_t i = 0; i < other.fields_.size(); ++i) {
      const HoconValue* theirs = other.fields_.ValueAt(i);
      HoconValue** at = merged.fields_.Find(other.fields_.KeyAt(i));
      if (!at) {
        // A copy of their value, without the definition it replaced.
        merged.fields_.Add(other.fields_.KeyAt(i), &doc_.values.emplace_back(theirs->detached_ ? *theirs->detached_ : *theirs));
        continue;
      }
      // As in any merge: their value only when this one holds an object.
      auto present = objectOf(**at);
      auto their = present && *present ? objectOf(*theirs) : Result<HoconObject*>(nullptr);
      auto joined = their && *their ? Merge(**present, **their) : Result<HoconObject*>(nullptr);
      // Every return after Enter is paired with a Leave, so the walk stays balanced on failure
      // too.
      if (!present || !their || !joined) {
        walk_.Leave(&mine);
        return !present ? present.error() : !their ? their.error() : joined.error();
      }
      // Only when both sides hold objects is the field replaced, by a new value holding the merged
      // object; otherwise mine stays.
      if (*joined) *merged.fields_.Find(other.fields_.KeyAt(i)) = Holding(*joined);
    }
    walk_.Leave(&mine);
    return &merged;
  }

  // A new value holding one piece, obj: not text, an empty list, obj.
  HoconValue* Holding(HoconObject* obj) {
    HoconValue& v = doc_.values.emplace_back();
    v.pieces_.push_back(Piece{Piece::Object, {}, obj});
    v.list_.value = &kNoElements;
    v.object_.value = obj;
    return &v;
  }

 private:
  // Reads v's object from its stored reading rather than resolving it. Check may fail on that
  // reading, and the walk's step count is bounded by kMaxSteps.
  Result<HoconObject*> objectOf(const HoconValue& v) {
    if (auto ok = walk_.Check(v.object_, false); !ok) return ok.error();
    if (walk_.steps > kMaxSteps) return StepsError(Walk::PathOf(v));
    return v.object_.value;
  }

  Document& doc_;
  Walk walk_;
};

Config Config::Copy(const std::optional<Config>& fallback) const {
  Config out(root_, tree_);
  // Copy recurses down this chain, so each link becomes a fresh Config that shares the roots and
  // trees of the old one.
  if (fallback_ || fallback) out.fallback_ = std::make_shared<const Config>(fallback_ ? fallback_->Copy() : *fallback);
  return out;
}

Result<Config> Config::WithFallback(const std::optional<Config>& fallback) const {
  return fallback ? WithFallback(*fallback) : Result<Config>(*this);
}

Result<Config> Config::WithFallback(const Config& fallback) const {
  // Only this very object is refused; a copy of this one is accepted.
  if (&fallback == this) return Error{"Config can not have itself as fallback"};
  Config out = Copy(fallback);
  auto mine = root_ ? root_->GetObject() : nullptr;
  // When mine failed, theirs carries that error, so the single check on the next line covers both
  // reads.
  auto theirs = !mine ? mine : fallback.root_ ? fallback.root_->GetObject() : nullptr;
  if (!theirs) return theirs.error();
  // Without an object on both sides the root stays; the fallback is asked by path.
  if (!*mine || !*theirs) return out;
  auto doc = std::make_shared<Document>();
  // The merged objects still point into both trees, so the new document keeps both alive.
  doc->kept = {tree_, fallback.tree_};
  Merging merging(*doc);
  auto merged = merging.Merge(**mine, **theirs);
  if (!merged) return merged.error();
  // The fallback set by Copy stays on out, so paths absent from the merge are still asked there.
  out.root_ = merging.Holding(*merged);
  out.tree_ = std::move(doc);
  return out;
}

Result<std::optional<Config>> Config::GetConfig(Path path) const {
  auto node = GetNode(path);
  if (!node) return node.error();
  // Without a fallback: the found node as a configuration sharing this tree, or nullopt.
  if (!fallback_) return *node ? std::optional<Config>(Config(*node, tree_)) : std::nullopt;
  auto theirs = fallback_->GetConfig(path);
  // A fallback failure, or a path found nowhere here, returns the fallback's own answer.
  if (!theirs || !*node) return theirs;
  // The node may come from a fallback's tree: keep every tree of the chain.
  auto doc = std::make_shared<Document>();
  for (const Config* c = this; c; c = c->fallback_.get()) doc->kept.push_back(c->tree_);
  Config mine(*node, std::move(doc));
  if (!*theirs) return std::optional<Config>(mine);
  auto merged = mine.WithFallback(**theirs);
  if (!merged) return merged.error();
  return std::optional<Config>(*merged);
}

Result<Config> Config::AddConfig(const std::string& textConfig, const Config& fallbackConfig) const {
  // This object plays no part. The text is parsed with an empty handler, not replaced by
  // defaultIncludeCallback as in ParseString.
  auto config = ParseConfig(textConfig, {});
  return config ? config->WithFallback(fallbackConfig) : config;
}

Result<Config> Config::AddConfigWithTextFallback(const Config& config, const std::string& textFallback) const {
  auto fallback = ParseConfig(textFallback, {});
  return fallback ? config.WithFallback(*fallback) : fallback;
}

}  // namespace hocon
