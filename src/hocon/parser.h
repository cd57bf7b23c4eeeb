// Reads one document into a draft, records its substitutions and resolves
// them when the text is read; an included document is read by a parser of
// its own on the same draft. When the outermost parse ends, the draft is made
// into a tree.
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
  Result<RawValue*> parseText();
  const std::vector<RawSub*>& Substitutions() const { return substitutions; }

 private:
  Result<void> parseObject(RawValue* owner, bool root, const KeyPath* currentPath);
  Result<void> parseFields(RawValue* owner, bool root, const KeyPath* currentPath);
  Result<void> parseKeyContent(RawValue* value, const KeyPath* currentPath);
  Result<void> ParseValue(RawValue* owner, bool isEqualPlus, const KeyPath* currentPath);
  Result<RawList*> ParseArray(const KeyPath* currentPath);
  Result<void> parseElements(RawList* array, const KeyPath* currentPath);
  Piece ParseSubstitution(std::string_view path, bool isOptional);
  Result<void> include(RawObject* object, std::string_view name, const KeyPath* currentPath);
  struct Included {
    RawValue* root;
    std::vector<RawSub*> substitutions;
  };
  Result<Included> includedFile(const std::string& filename);
  Result<void> mergeEarlierDefinitions(RawValue* owner);
  Result<void> resolveSubstitutions();
  RawValue* field(RawObject* object, std::string_view key);
  // A token's text, copied when it lives only until the next token.
  std::string_view stable(std::string_view text);

  Draft& draft;
  HoconTokenizer reader;
  const IncludeHandler& handler;
  RawValue* root;
  std::vector<RawSub*> substitutions;
};

// Parses text, kept by doc, into a tree made in doc; gives its root value.
Result<const HoconValue*> Parse(Document& doc, std::string text, const IncludeHandler& handler);

// Makes the tree of a draft whose parses have all ended (resolve.cpp).
const HoconValue* Resolve(Document& doc, Draft& draft, RawValue* root);

}  // namespace hocon
