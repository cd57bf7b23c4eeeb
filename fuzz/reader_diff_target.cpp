// Differential target: the reader as it was (namespace hocon_old, written
// out of the history by scripts/old-reader) and the present one read the same
// text, and every answer they give must be the same: the parse's failure,
// and for each value reached from the root (through fields and elements) its
// readings, conversions and rendering, and the configuration's paths,
// sub-configurations and merge with itself. The one allowed difference: a
// question the old reader failed only by its step budget ("reading expands
// beyond ...") may be answered by the present one. Any other difference
// aborts with both answers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "hocon/hocon.h"
#include "hocon_old/hocon.h"

namespace {

using Old = hocon_old::HoconValue;
using New = hocon::HoconValue;

std::string text_;  // the input, shown on a difference

// Old answers: each question is a read of its own from a fresh start, as the
// present reader answers it.
std::string ask(const std::function<std::string()>& f) {
  hocon_old::TreesChanged();
  try {
    return "ok " + f();
  } catch (const hocon_old::Error& e) {
    return std::string("failed ") + e.what();
  }
}

// A failure's message as the old reader's exceptions carried it: a C string,
// so a text holding a NUL byte ends there.
std::string message(const hocon::Error& e) { return e.message.c_str(); }

template <class T, class Show>
std::string answer(const hocon::Result<T>& r, Show show) {
  return r ? "ok " + show(*r) : "failed " + message(r.error());
}

std::string yes(bool b) { return b ? "true" : "false"; }
std::string same(const std::string& s) { return s; }
template <class T>
std::string number(T n) {
  return std::to_string(n);
}
template <class T, class Show>
std::string list(const std::vector<T>& v, Show show) {
  std::string out = "[";
  for (const auto& e : v) out += show(e) + "|";
  return out + "]";
}
std::string keys(const std::vector<std::string_view>& ks) {
  std::string out;
  for (auto k : ks) out += std::string(k) + "|";
  return out;
}

// The first bytes of s, with what is not printable escaped.
std::string shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 400)) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

void expect(const std::string& what, const std::string& old, const std::string& now) {
  if (old == now) return;
  if (old.rfind("failed reading expands beyond", 0) == 0) return;
  std::fprintf(stderr, "difference in %s\n  old: %s\n  new: %s\n  input: %s\n", what.c_str(), shown(old).c_str(),
               shown(now).c_str(), shown(text_).c_str());
  std::abort();
}

// How many values are compared: the readings of the first ones, the
// conversions and renderings of fewer (the old reader reads each question
// afresh, through every substitution, so deep documents cost it much).
struct Budget {
  int nodes = 150;
  int conversions = 30;
  int renders = 30;
};

void compareConversions(const std::string& where, const Old& o, const New& n) {
  expect(where + " GetBoolean", ask([&] { return yes(o.GetBoolean()); }), answer(n.GetBoolean(), yes));
  expect(where + " GetInt64", ask([&] { return number(o.GetInt64()); }), answer(n.GetInt64(), number<int64_t>));
  expect(where + " GetByte", ask([&] { return number(o.GetByte()); }), answer(n.GetByte(), number<uint8_t>));
  expect(where + " GetFloat32", ask([&] { return number(o.GetFloat32()); }), answer(n.GetFloat32(), number<float>));
  expect(where + " GetTimeDuration", ask([&] { return number(o.GetTimeDuration(false)); }),
         answer(n.GetTimeDuration(false), number<int64_t>));
  expect(where + " GetByteSize", ask([&] { return o.GetByteSize().str(); }),
         answer(n.GetByteSize(), [](const hocon::ByteSize& s) { return s.str(); }));
  expect(where + " GetStringList", ask([&] { return list(o.GetStringList(), same); }),
         answer(n.GetStringList(), [](const auto& v) { return list(v, same); }));
  expect(where + " GetInt32List", ask([&] { return list(o.GetInt32List(), number<int32_t>); }),
         answer(n.GetInt32List(), [](const auto& v) { return list(v, number<int32_t>); }));
}

void compareValue(const std::string& where, const Old& o, const New& n, Budget& b,
                  std::vector<std::pair<const Old*, const New*>>& next) {
  expect(where + " IsString", ask([&] { return yes(o.IsString()); }), answer(n.IsString(), yes));
  expect(where + " GetString", ask([&] { return o.GetString(); }), answer(n.GetString(), same));
  expect(where + " IsArray", yes(o.IsArray()), yes(n.IsArray()));
  expect(where + " IsEmpty", yes(o.IsEmpty()), yes(n.IsEmpty()));
  if (b.conversions-- > 0) compareConversions(where, o, n);
  if (b.renders-- > 0) {
    expect(where + " ToString", ask([&] { return o.ToString(0); }), answer(n.ToString(0), same));
    expect(where + " ToString(2)", ask([&] { return o.ToString(2); }), answer(n.ToString(2), same));
  }

  hocon_old::HoconObject* oo = nullptr;
  const std::string oldObject = ask([&] {
    oo = o.GetObject();
    return oo ? "object " + keys(std::vector<std::string_view>(oo->GetKeys().begin(), oo->GetKeys().end())) : "none";
  });
  auto no = n.GetObject();
  expect(where + " GetObject", oldObject,
         answer(no, [](const hocon::HoconObject* obj) { return obj ? "object " + keys(obj->GetKeys()) : "none"; }));
  if (oo && no && *no) {
    if (b.renders-- > 0) {
      expect(where + " object ToString", ask([&] { return oo->ToString(1); }), answer((*no)->ToString(1), same));
    }
    for (std::string_view key : (*no)->GetKeys()) {
      next.emplace_back(oo->GetKey(key), (*no)->GetKey(key));
    }
  }

  std::optional<std::vector<Old*>> oe;
  const std::string oldArray = ask([&] {
    oe = o.GetArray();
    return oe ? "list " + std::to_string(oe->size()) : "none";
  });
  auto ne = n.GetArray();
  expect(where + " GetArray", oldArray,
         answer(ne, [](const hocon::List* l) { return l ? "list " + std::to_string(l->size()) : "none"; }));
  if (oe && ne && *ne) {
    for (size_t i = 0; i < oe->size() && i < (*ne)->size(); ++i) next.emplace_back((*oe)[i], (**ne)[i]);
  }
}

void compareTree(const Old& oldRoot, const New& newRoot, Budget b = {}) {
  std::unordered_set<const Old*> done;
  std::vector<std::pair<const Old*, const New*>> queue{{&oldRoot, &newRoot}};
  for (size_t i = 0; i < queue.size() && b.nodes-- > 0; ++i) {
    auto [o, n] = queue[i];
    if (!done.insert(o).second) continue;
    compareValue("value " + std::to_string(i), *o, *n, b, queue);
  }
}

void compareConfigs(const hocon_old::Config& o, const hocon::Config& n, const std::string& where) {
  expect(where + " String", ask([&] { return o.String(); }), answer(n.String(), same));
  expect(where + " IsEmpty", ask([&] { return yes(o.IsEmpty()); }), "ok " + yes(n.IsEmpty()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  text_.assign(reinterpret_cast<const char*>(data), size);
  // Include directives read the directive's name as the included text.
  std::function<hocon_old::HoconRoot(const std::string&)> oldInclude = [&](const std::string& name) {
    return hocon_old::Parse(name, oldInclude);
  };
  const hocon::IncludeHandler newInclude = [](const std::string& name) { return hocon::Result<std::string>(name); };

  std::optional<hocon_old::Config> o;
  const std::string oldParse = ask([&] {
    o.emplace(hocon_old::ParseString(text_, oldInclude));
    return std::string();
  });
  auto n = hocon::ParseString(text_, newInclude);
  expect("parse", oldParse, n ? "ok " : "failed " + message(n.error()));
  if (!o || !n) return 0;

  compareTree(*o->Root(), *n->Root());
  compareConfigs(*o, *n, "config");

  // Paths of the root's fields, and the configurations below them.
  const hocon::HoconObject* root = n->Root()->GetObject() ? *n->Root()->GetObject() : nullptr;
  if (root) {
    int budget = 8;
    for (std::string_view key : root->GetKeys()) {
      if (budget-- == 0) break;
      const std::string path(key);
      expect(path + " GetNode", ask([&] { return yes(o->GetNode(path) != nullptr); }),
             answer(n->GetNode(path), [](const New* v) { return yes(v != nullptr); }));
      expect(path + " GetString", ask([&] { return o->GetString(path, "dflt"); }), answer(n->GetString(path, "dflt"), same));
      expect(path + " GetInt32", ask([&] { return number(o->GetInt32(path, 7)); }),
             answer(n->GetInt32(path, 7), number<int32_t>));
      std::optional<hocon_old::Config> oc;
      const std::string oldSub = ask([&] {
        oc = o->GetConfig(path);
        return yes(oc.has_value());
      });
      auto nc = n->GetConfig(path);
      expect(path + " GetConfig", oldSub, answer(nc, [](const std::optional<hocon::Config>& c) { return yes(c.has_value()); }));
      if (oc && nc && *nc) compareConfigs(*oc, **nc, path + " GetConfig");
    }
  }

  // Merges read every field of the root afresh in the old reader, so they
  // are compared on documents of a few hundred fields at most.
  if (root && root->GetKeys().size() > 300) return 0;

  // A configuration both readers make: whether they do, and, when both do,
  // every reading of it (and of its tree, with TREE).
  auto made = [&](const std::string& what, const std::string& where,
                  const std::function<hocon_old::Config()>& old, const hocon::Result<hocon::Config>& now,
                  bool tree) {
    std::optional<hocon_old::Config> o2;
    const std::string oldAnswer = ask([&] {
      o2.emplace(old());
      return std::string();
    });
    expect(what, oldAnswer, now ? "ok " : "failed " + message(now.error()));
    if (!o2 || !now) return;
    compareConfigs(*o2, *now, where);
    if (tree) compareTree(*o2->Root(), *now->Root(), Budget{40, 8, 8});
  };
  // The configuration merged with a second parse of itself.
  auto again = hocon::ParseString(text_, newInclude);
  made("WithFallback", "merged", [&] { return o->WithFallback(hocon_old::ParseString(text_, oldInclude)); },
       again ? n->WithFallback(*again) : hocon::Result<hocon::Config>(again.error()), true);
  // Every field copied in from a fallback.
  made("copied", "copied", [&] { return hocon_old::ParseString("").WithFallback(*o); },
       hocon::ParseString("")->WithFallback(*n), true);
  made("AddConfig", "added", [&] { return o->AddConfig("z = 1\n" + text_, *o); },
       n->AddConfig("z = 1\n" + text_, *n), false);
  return 0;
}
