// Fallback chains and sub-configurations.
#include "hocon/config.h"

#include "hocon/error.h"

namespace hocon {

Config Config::Copy(const std::optional<Config>& fallback) const {
  Config out(root_, substitutions_, arena_);
  if (fallback_) {
    out.fallback_ = std::make_shared<const Config>(fallback_->Copy());
  } else if (fallback) {
    out.fallback_ = std::make_shared<const Config>(*fallback);
  }
  return out;
}

Config Config::WithFallback(const std::optional<Config>& fallback) const {
  if (!fallback) return *this;
  return WithFallback(*fallback);
}

Config Config::WithFallback(const Config& fallback) const {
  if (&fallback == this) throw hocon::Error("Config can not have itself as fallback");
  Config out = Copy(fallback);
  const hocon::HoconObject* mine = root_ ? root_->GetObject() : nullptr;
  const hocon::HoconObject* theirs = fallback.root_ ? fallback.root_->GetObject() : nullptr;
  // Without an object on both sides there is nothing to merge: the root stays,
  // and the fallback is still consulted by path.
  if (!mine || !theirs) return out;
  auto arena = std::make_shared<hocon::Arena>();
  if (arena_) arena->Keep(arena_);
  if (fallback.arena_) arena->Keep(fallback.arena_);
  hocon::HoconValue* merged = arena->NewHoconValue();
  merged->AppendValue(mine->MergeImmutable(*theirs, *arena));
  out.root_ = merged;
  out.arena_ = std::move(arena);
  return out;
}

std::optional<Config> Config::GetConfig(const std::string& path) const {
  hocon::HoconValue* node = GetNode(path);
  if (!fallback_) {
    if (!node) return std::nullopt;
    return Config(node, {}, arena_);
  }
  std::optional<Config> theirs = fallback_->GetConfig(path);
  if (!node && !theirs) return std::nullopt;
  if (!node) return theirs;
  // The node may come from a fallback's tree: keep every arena of the chain.
  auto arena = std::make_shared<hocon::Arena>();
  for (const Config* c = this; c; c = c->fallback_.get()) {
    if (c->arena_) arena->Keep(c->arena_);
  }
  Config mine(node, {}, std::move(arena));
  return theirs ? mine.WithFallback(*theirs) : mine;
}

Config Config::AddConfig(const std::string& textConfig, const Config& fallbackConfig) const {
  hocon::HoconRoot root = hocon::Parse(textConfig, {});
  if (!root.value) throw hocon::Error("The root value cannot be null.");
  return NewConfigFromRoot(root).WithFallback(fallbackConfig);
}

Config Config::AddConfigWithTextFallback(const Config& config, const std::string& textFallback) const {
  hocon::HoconRoot root = hocon::Parse(textFallback, {});
  if (!root.value) throw hocon::Error("The root value cannot be null.");
  return config.WithFallback(NewConfigFromRoot(root));
}

}  // namespace hocon
