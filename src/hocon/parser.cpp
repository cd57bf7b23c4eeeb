// The parser: reads one document into values and resolves its substitutions
// when the text is read; an included document is read by a parser of its own.
#include <algorithm>
#include <cstdlib>

#include "hocon/draft.h"
#include "hocon/tokenizer.h"

namespace hocon {

// The path of the key being read, as a chain of the keys above it; spelled
// out only when a directive needs it.
struct KeyPath {
  const KeyPath* parent = nullptr;
  std::string_view key;

  std::string Text() const {
    std::vector<std::string_view> keys;
    for (const KeyPath* at = this; at; at = at->parent) keys.push_back(at->key);
    std::string out;
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) (out.empty() ? out : out += '.') += *k;
    return out;
  }
};

class Parser {
 public:
  // text must live as long as the draft's document.
  Parser(Draft& draft, std::string_view text, const IncludeHandler& handler)
      : draft(draft), reader(text), handler(handler), root(draft.NewValue()) {}

  // The root value, with this document's substitutions resolved.
  Result<HoconValue*> parseText() {
    reader.PullWhitespaceAndComments();
    if (auto ok = parseObject(root, true, nullptr); !ok) return ok.error();
    for (Substitution* s : substitutions) {
      auto node = draft.Lookup(root, s->path);
      if (!node) return node.error();
      if (*node) {
        s->resolved = *node;
      } else if (const char* env = std::getenv(s->originalPath.c_str())) {
        s->resolved = draft.NewValue();
        s->resolved->pieces_.push_back(Piece{Piece::Literal, draft.Keep(env)});
      } else if (!s->optional) {
        return Error{"Unresolved substitution:" + s->path};
      }
    }
    Draft::MarkCycles(substitutions);
    return root;
  }

  std::vector<Substitution*> substitutions;

 private:
  Result<void> mergeEarlierDefinitions(HoconValue* owner) {
    for (HoconValue* v = owner; v->oldValue_; v = v->oldValue_) {
      // As in a merge: the earlier value only when this one holds an object.
      auto mine = draft.ObjectOf(v);
      auto earlier = mine && *mine ? draft.ObjectOf(v->oldValue_) : Result<HoconObject*>(nullptr);
      if (!mine || !earlier) return !mine ? mine.error() : earlier.error();
      if (!*earlier) return {};
      if (auto ok = draft.Merge(*mine, *earlier); !ok) return ok;
    }
    return {};
  }

  Result<void> parseObject(HoconValue* owner, bool root, const KeyPath* currentPath) {
    return draft.Nested([&]() -> Result<void> {
      auto held = draft.ObjectOf(owner);
      if (!held) return held.error();
      if (!*held) owner->pieces_.assign(1, Piece{Piece::Object, {}, draft.NewObject()});
      if (auto ok = mergeEarlierDefinitions(owner); !ok) return ok;
      auto object = draft.ObjectOf(owner);
      if (!object) return object.error();
      while (!reader.Eof()) {
        auto t = reader.PullNext();
        if (!t) return t.error();
        if (t->tokenType == TokenTypeKey) {
          // A key defined again keeps its place; its new value points to the old.
          KeyPath path{currentPath, stable(t->value)};
          HoconValue* fresh = draft.NewValue();
          if (HoconValue** present = (*object)->fields_.Find(path.key)) {
            fresh->oldValue_ = std::exchange(*present, fresh);
          } else {
            (*object)->fields_.Add(path.key, fresh);
          }
          if (auto ok = parseKeyContent(fresh, &path); !ok) return ok;
          if (!root) return {};  // a dotted key reads one field at each level
        } else if (t->tokenType == TokenTypeObjectEnd) {
          return {};
        } else if (t->tokenType == TokenTypeInclude) {
          if (auto ok = include(*object, t->value, currentPath); !ok) return ok;
        }  // anything else in key position is passed over
      }
      return {};
    });
  }

  Result<void> include(HoconObject* object, std::string_view name, const KeyPath* currentPath) {
    const std::string filename(name);
    if (!handler) return Error{"include \"" + filename + "\": no include handler for this text"};
    // Read from inside this parse: a file coming round again would not end.
    auto included = draft.Nested([&]() -> Result<Parser> {
      if (std::count(draft.includes.begin(), draft.includes.end(), filename) > 0) {
        return Error{"include loop: \"" + filename + "\" is already being included"};
      }
      draft.includes.push_back(filename);
      auto text = handler(filename);
      Parser nested(draft, text ? draft.Keep(std::move(*text)) : std::string_view(), handler);
      auto root = text ? nested.parseText() : Result<HoconValue*>(text.error());
      draft.includes.pop_back();
      return root ? Result<Parser>(std::move(nested)) : root.error();
    });
    if (!included) return included.error();
    // Its substitutions, resolved in its own root, are resolved in this one too.
    for (Substitution* s : included->substitutions) {
      s->path.insert(0, (currentPath ? currentPath->Text() : std::string()) + ".");
      substitutions.push_back(s);
    }
    auto theirs = draft.ObjectOf(included->root);
    if (!theirs) return theirs.error();
    return *theirs ? draft.Merge(object, *theirs) : Result<void>();
  }

  Result<void> parseKeyContent(HoconValue* value, const KeyPath* currentPath) {
    while (!reader.Eof()) {
      auto t = reader.PullNext();
      if (!t) return t.error();
      switch (t->tokenType) {
        case TokenTypeAssign: return parseValue(value, false, currentPath);
        case TokenTypePlusAssign: return parseValue(value, true, currentPath);
        case TokenTypeObjectStart: return parseObject(value, true, currentPath);
        case TokenTypeDot: return parseObject(value, false, currentPath);
        default: break;
      }
    }
    return {};
  }

  Result<void> parseValue(HoconValue* owner, bool isEqualPlus, const KeyPath* currentPath) {
    if (reader.Eof()) return Error{"End of file reached while trying to read a value"};
    reader.PullWhitespaceAndComments();
    while (reader.isValue()) {
      auto t = reader.PullValue();
      if (!t) return t.error();
      // "+=" reads the field's earlier definition before each value token.
      if (isEqualPlus) owner->pieces_.push_back(substitution(currentPath->Text(), false));
      if (t->tokenType == TokenTypeLiteralValue) {
        const std::string_view text = stable(t->value);
        auto held = draft.ObjectOf(owner);
        if (!held) return held.error();
        if (*held) owner->pieces_.clear();  // a literal after an object replaces it
        owner->pieces_.push_back(Piece{Piece::Literal, text});
      } else if (t->tokenType == TokenTypeObjectStart) {
        if (auto ok = parseObject(owner, true, currentPath); !ok) return ok;
      } else if (t->tokenType == TokenTypeArrayStart) {
        auto array = parseArray(currentPath);
        if (!array) return array.error();
        owner->pieces_.push_back(Piece{Piece::Array, {}, *array});
      } else if (t->tokenType == TokenTypeSubstitute) {
        owner->pieces_.push_back(substitution(t->value, t->isOptional));
      }
      // Only spaces and tabs join pieces.
      if (reader.IsSpaceOrTab()) owner->pieces_.push_back(Piece{Piece::Literal, reader.PullSpaceOrTab().value});
    }
    if (reader.IsComma()) reader.Pull(TokenTypeComma, 1);
    if (reader.IsNewline()) reader.Pull(TokenTypeNewline, 2);
    return {};
  }

  Result<List*> parseArray(const KeyPath* currentPath) {
    return draft.Nested([&]() -> Result<List*> {
      List* array = draft.NewList();
      while (!reader.Eof() && !reader.IsArrayEnd()) {
        const size_t before = reader.Index();
        array->push_back(draft.NewValue());
        if (auto ok = parseValue(array->back(), false, currentPath); !ok) return ok.error();
        reader.PullWhitespaceAndComments();
        if (reader.Index() == before) {
          // Nothing here can start a value, end the array or separate elements.
          return Error{"unexpected character '" + std::string(1, reader.Peek()) +
                       "' in array, offset: " + std::to_string(before)};
        }
      }
      reader.Pull(TokenTypeArrayEnd, 1);
      return array;
    });
  }

  Piece substitution(std::string_view path, bool isOptional) {
    substitutions.push_back(draft.NewSub(path, isOptional));
    return Piece{Piece::Sub, {}, substitutions.back()};
  }

  // A token's text, copied when it lives only until the next token.
  std::string_view stable(std::string_view text) { return reader.Borrowed(text) ? draft.Keep(std::string(text)) : text; }

  Draft& draft;
  HoconTokenizer reader;
  const IncludeHandler& handler;
  HoconValue* root;
};

Result<Config> ParseConfig(const std::string& text, const IncludeHandler& handler) {
  auto doc = std::make_shared<Document>();
  Draft draft(*doc);
  auto root = Parser(draft, doc->texts.emplace_back(text), handler).parseText();
  if (!root) return root.error();
  draft.Resolve();
  return Config(*root, std::move(doc));
}

}  // namespace hocon
