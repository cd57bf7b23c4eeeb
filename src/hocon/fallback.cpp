// Fallback chains and sub-configurations.
#include "hocon/config.h"
#include "hocon/parser.h"
#include "hocon/walk.h"

namespace hocon {

// Merges two objects into a new one in a tree of its own, changing neither:
// this object's fields win, objects present in both are merged.
class Merging {
 public:
  explicit Merging(Document& doc) : doc_(doc) {}

  Result<HoconObject*> Merge(const HoconObject& mine, const HoconObject& other) {
    // An object that holds itself comes round again; the cycle is named by
    // its first key.
    if (auto ok = walk_.Enter(&mine, mine.fields_.empty() ? std::string_view() : mine.fields_.KeyAt(0)); !ok) {
      return ok.error();
    }
    auto merged = inside(mine, other);
    walk_.Leave(&mine);
    return merged;
  }

  // A new value holding one piece, obj: not text, an empty list, obj.
  HoconValue* Holding(HoconObject* obj) {
    static const List kNoElements;
    HoconValue& v = doc_.values.emplace_back();
    v.pieces_.push_back(Piece{Piece::Object, {}, obj});
    v.list_.value = &kNoElements;
    v.object_.value = obj;
    return &v;
  }

 private:
  Result<HoconObject*> inside(const HoconObject& mine, const HoconObject& other) {
    HoconObject& merged = doc_.objects.emplace_back();
    for (size_t i = 0; i < mine.fields_.size(); ++i) merged.fields_.Add(mine.fields_.KeyAt(i), mine.fields_.ValueAt(i));
    for (size_t i = 0; i < other.fields_.size(); ++i) {
      const std::string_view key = other.fields_.KeyAt(i);
      const HoconValue* theirs = other.fields_.ValueAt(i);
      HoconValue** at = merged.fields_.Find(key);
      if (!at) {
        merged.fields_.Add(key, copyOf(*theirs));
        continue;
      }
      // As in any merge: the other value only when this one holds an object.
      auto present = objectOf(**at);
      if (!present) return present.error();
      if (!*present) continue;
      auto their = objectOf(*theirs);
      if (!their) return their.error();
      if (!*their) continue;
      auto joined = Merge(**present, **their);
      if (!joined) return joined.error();
      *merged.fields_.Find(key) = Holding(*joined);
    }
    return &merged;
  }

  Result<HoconObject*> objectOf(const HoconValue& v) {
    if (auto ok = walk_.Check(v.object_, false); !ok) return ok.error();
    if (walk_.steps > kMaxSteps) return StepsError(Walk::PathOf(v));
    return v.object_.value;
  }

  // A new value holding the same pieces, without the definition it replaced.
  HoconValue* copyOf(const HoconValue& v) { return &doc_.values.emplace_back(v.detached_ ? *v.detached_ : v); }

  Document& doc_;
  Walk walk_;
};

Config Config::Copy(const std::optional<Config>& fallback) const {
  Config out(root_, tree_);
  if (fallback_) {
    out.fallback_ = std::make_shared<const Config>(fallback_->Copy());
  } else if (fallback) {
    out.fallback_ = std::make_shared<const Config>(*fallback);
  }
  return out;
}

Result<Config> Config::WithFallback(const std::optional<Config>& fallback) const {
  if (!fallback) return *this;
  return WithFallback(*fallback);
}

Result<Config> Config::WithFallback(const Config& fallback) const {
  if (&fallback == this) return Error{"Config can not have itself as fallback"};
  Config out = Copy(fallback);
  auto mine = root_ ? root_->TryGetObject() : nullptr;
  if (!mine) return mine.error();
  auto theirs = fallback.root_ ? fallback.root_->TryGetObject() : nullptr;
  if (!theirs) return theirs.error();
  // Without an object on both sides there is nothing to merge: the root stays,
  // and the fallback is still consulted by path.
  if (!*mine || !*theirs) return out;
  auto doc = std::make_shared<Document>();
  for (const auto& tree : {tree_, fallback.tree_}) {
    if (tree) doc->kept.push_back(tree);
  }
  Merging merging(*doc);
  auto merged = merging.Merge(**mine, **theirs);
  if (!merged) return merged.error();
  out.root_ = merging.Holding(*merged);
  out.tree_ = std::move(doc);
  return out;
}

Result<std::optional<Config>> Config::GetConfig(const std::string& path) const {
  auto node = TryGetNode(path);
  if (!node) return node.error();
  if (!fallback_) return *node ? std::optional<Config>(Config(*node, tree_)) : std::nullopt;
  auto theirs = fallback_->GetConfig(path);
  if (!theirs) return theirs.error();
  if (!*node) return *theirs;
  // The node may come from a fallback's tree: keep every tree of the chain.
  auto doc = std::make_shared<Document>();
  for (const Config* c = this; c; c = c->fallback_.get()) {
    if (c->tree_) doc->kept.push_back(c->tree_);
  }
  Config mine(*node, std::move(doc));
  if (!*theirs) return std::optional<Config>(mine);
  auto merged = mine.WithFallback(**theirs);
  if (!merged) return merged.error();
  return std::optional<Config>(*merged);
}

namespace {

Result<Config> parseWithoutIncludes(const std::string& text) {
  auto doc = std::make_shared<Document>();
  auto root = Parse(*doc, text, IncludeHandler());
  if (!root) return root.error();
  return Config(*root, std::move(doc));
}

}  // namespace

Result<Config> Config::AddConfig(const std::string& textConfig, const Config& fallbackConfig) const {
  auto config = parseWithoutIncludes(textConfig);
  if (!config) return config.error();
  return config->WithFallback(fallbackConfig);
}

Result<Config> Config::AddConfigWithTextFallback(const Config& config, const std::string& textFallback) const {
  auto fallback = parseWithoutIncludes(textFallback);
  if (!fallback) return fallback.error();
  return config.WithFallback(*fallback);
}

}  // namespace hocon
