#include "hocon/draft.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace hocon {

namespace {

std::string pathText(const KeyPath* path) {
  std::vector<std::string_view> keys;
  for (; path; path = path->parent) keys.push_back(path->key);
  std::string out;
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) (out.empty() ? out : out += '.') += *key;
  return out;
}

}  // namespace

Result<const HoconValue*> Parse(Document& doc, std::string text, const IncludeHandler& handler) {
  Draft draft(doc);
  auto root = Parser(draft, doc.texts.emplace_back(std::move(text)), handler).parseText();
  if (!root) return root.error();
  draft.Resolve();
  return *root;
}

Result<HoconValue*> Parser::parseText() {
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

Result<void> Parser::mergeEarlierDefinitions(HoconValue* owner) {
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

Result<void> Parser::parseObject(HoconValue* owner, bool root, const KeyPath* currentPath) {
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
        // A key defined again gets a new value pointing to the present one,
        // and keeps its place.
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

Result<void> Parser::include(HoconObject* object, std::string_view name, const KeyPath* currentPath) {
  const std::string filename(name);
  if (!handler) return Error{"include \"" + filename + "\": no include handler for this text"};
  // The included document is read from inside this parse, so a file that
  // comes round again would recurse for ever.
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
  // The included file's substitutions were resolved against its own root;
  // they are resolved again, against this one, when this parse ends.
  for (Substitution* s : included->substitutions) {
    s->path.insert(0, pathText(currentPath) + ".");
    substitutions.push_back(s);
  }
  auto theirs = draft.ObjectOf(included->root);
  if (!theirs) return theirs.error();
  return *theirs ? draft.Merge(object, *theirs) : Result<void>();
}

Result<void> Parser::parseKeyContent(HoconValue* value, const KeyPath* currentPath) {
  while (!reader.Eof()) {
    auto t = reader.PullNext();
    if (!t) return t.error();
    switch (t->tokenType) {
      case TokenTypeAssign: return ParseValue(value, false, currentPath);
      case TokenTypePlusAssign: return ParseValue(value, true, currentPath);
      case TokenTypeObjectStart: return parseObject(value, true, currentPath);
      case TokenTypeDot: return parseObject(value, false, currentPath);
      default: break;
    }
  }
  return {};
}

Result<void> Parser::ParseValue(HoconValue* owner, bool isEqualPlus, const KeyPath* currentPath) {
  if (reader.Eof()) return Error{"End of file reached while trying to read a value"};
  reader.PullWhitespaceAndComments();
  while (reader.isValue()) {
    auto t = reader.PullValue();
    if (!t) return t.error();
    // "+=" reads the field's earlier definition before each value token.
    if (isEqualPlus) owner->pieces_.push_back(ParseSubstitution(pathText(currentPath), false));
    if (t->tokenType == TokenTypeLiteralValue) {
      const std::string_view text = stable(t->value);
      auto held = draft.ObjectOf(owner);
      if (!held) return held.error();
      if (*held) owner->pieces_.clear();  // a literal after an object replaces it
      owner->pieces_.push_back(Piece{Piece::Literal, text});
    } else if (t->tokenType == TokenTypeObjectStart) {
      if (auto ok = parseObject(owner, true, currentPath); !ok) return ok;
    } else if (t->tokenType == TokenTypeArrayStart) {
      auto array = ParseArray(currentPath);
      if (!array) return array.error();
      owner->pieces_.push_back(Piece{Piece::Array, {}, *array});
    } else if (t->tokenType == TokenTypeSubstitute) {
      owner->pieces_.push_back(ParseSubstitution(t->value, t->isOptional));
    }
    // Only spaces and tabs join pieces.
    if (reader.IsSpaceOrTab()) owner->pieces_.push_back(Piece{Piece::Literal, reader.PullSpaceOrTab().value});
  }
  if (reader.IsComma()) reader.Pull(TokenTypeComma, 1);
  if (reader.IsNewline()) reader.Pull(TokenTypeNewline, 2);
  return {};
}

Result<List*> Parser::ParseArray(const KeyPath* currentPath) {
  return draft.Nested([&]() -> Result<List*> {
    List* array = draft.NewList();
    while (!reader.Eof() && !reader.IsArrayEnd()) {
      const size_t before = reader.Index();
      array->push_back(draft.NewValue());
      if (auto ok = ParseValue(array->back(), false, currentPath); !ok) return ok.error();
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

Piece Parser::ParseSubstitution(std::string_view path, bool isOptional) {
  substitutions.push_back(draft.NewSub(path, isOptional));
  return Piece{Piece::Sub, {}, substitutions.back()};
}

std::string_view Parser::stable(std::string_view text) {
  const std::string_view doc = reader.Text();
  const std::less<const char*> before;
  if (text.empty() || (!before(text.data(), doc.data()) && !before(doc.data() + doc.size(), text.data() + text.size()))) {
    return text;
  }
  return draft.Keep(std::string(text));
}

}  // namespace hocon
