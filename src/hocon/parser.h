// Reads one document into a value tree, records its substitutions and
// resolves them when the text is read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hocon/hocon_tokenizer.h"
#include "hocon/root.h"

namespace hocon {

// Reads the file an include directive names and returns its root.
using IncludeCallback = std::function<HoconRoot(const std::string& filename)>;

// Parses text; an empty callback makes include directives fail.
HoconRoot Parse(std::string_view text, IncludeCallback callback);

// The dotted path of the key being read, as a chain of the keys above it
// (each held by its object); spelled out only when a directive needs it.
struct KeyPath {
  const KeyPath* parent = nullptr;
  std::string_view key;

  std::string Text() const;
};

class Parser {
 public:
  Parser(std::string_view text, IncludeCallback callback);
  HoconRoot parseText();

  void parseObject(HoconValue* owner, bool root, const KeyPath* currentPath);
  void parseKeyContent(HoconValue* value, const KeyPath* currentPath);
  void ParseValue(HoconValue* owner, bool isEqualPlus, const KeyPath* currentPath);
  HoconArray* ParseArray(const KeyPath* currentPath);
  void ParseTrailingWhitespace(HoconValue* owner);
  HoconSubstitution* ParseSubstitution(std::string_view value, bool isOptional);
  void ignoreComma();
  void ignoreNewline();

 private:
  void include(HoconObject* object, std::string_view filename, const KeyPath* currentPath);
  void mergeEarlierDefinitions(HoconValue* owner);
  void resolveSubstitutions();

  HoconTokenizer reader;
  std::shared_ptr<Arena> arena;
  HoconValue* root;
  IncludeCallback callback;
  std::vector<HoconSubstitution*> substitutions;
};

}  // namespace hocon
