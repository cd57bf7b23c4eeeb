// Reads one document into values, records its substitutions and resolves
// them when the text is read; an included document is read by a parser of
// its own on the same draft. When the outermost parse ends, every reading of
// every value is made.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hocon/config.h"
#include "hocon/draft.h"
#include "hocon/tokenizer.h"
#include "hocon/tree.h"

namespace hocon {

// The dotted path of the key being read, as a chain of the keys above it;
// spelled out only when a directive needs it.
struct KeyPath {
  const KeyPath* parent = nullptr;
  std::string_view key;

  std::string Text() const;
};

class Parser {
 public:
  // text must live as long as the tree made from the draft.
  Parser(Draft& draft, std::string_view text, const IncludeHandler& handler);
  // The root value, with this document's substitutions resolved.
  Result<HoconValue*> parseText();
  const std::vector<Substitution*>& Substitutions() const { return substitutions; }

 private:
  Result<void> parseObject(HoconValue* owner, bool root, const KeyPath* currentPath);
  Result<void> parseFields(HoconValue* owner, bool root, const KeyPath* currentPath);
  Result<void> parseKeyContent(HoconValue* value, const KeyPath* currentPath);
  Result<void> ParseValue(HoconValue* owner, bool isEqualPlus, const KeyPath* currentPath);
  Result<List*> ParseArray(const KeyPath* currentPath);
  Result<void> parseElements(List* array, const KeyPath* currentPath);
  Piece ParseSubstitution(std::string_view path, bool isOptional);
  Result<void> include(HoconObject* object, std::string_view name, const KeyPath* currentPath);
  struct Included {
    HoconValue* root;
    std::vector<Substitution*> substitutions;
  };
  Result<Included> includedFile(const std::string& filename);
  Result<void> mergeEarlierDefinitions(HoconValue* owner);
  Result<void> resolveSubstitutions();
  HoconValue* field(HoconObject* object, std::string_view key);
  // A token's text, copied when it lives only until the next token.
  std::string_view stable(std::string_view text);

  Draft& draft;
  HoconTokenizer reader;
  const IncludeHandler& handler;
  HoconValue* root;
  std::vector<Substitution*> substitutions;
};

// Parses text, kept by doc, into a tree made in doc; gives its root value.
Result<const HoconValue*> Parse(Document& doc, std::string text, const IncludeHandler& handler);

}  // namespace hocon
