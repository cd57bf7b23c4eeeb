#include "hocon/parser.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace hocon {

namespace {

std::string pathText(const KeyPath* path) { return path ? path->Text() : std::string(); }

}  // namespace

std::string KeyPath::Text() const {
  std::vector<std::string_view> keys;
  for (const KeyPath* p = this; p; p = p->parent) keys.push_back(p->key);
  std::string out;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    if (!out.empty()) out += '.';
    out += *it;
  }
  return out;
}

Result<const HoconValue*> Parse(Document& doc, std::string text, const IncludeHandler& handler) {
  Draft draft(doc);
  Parser parser(draft, doc.texts.emplace_back(std::move(text)), handler);
  auto root = parser.parseText();
  if (!root) return root.error();
  draft.Resolve();
  return *root;
}

Parser::Parser(Draft& draft, std::string_view text, const IncludeHandler& handler)
    : draft(draft), reader(text), handler(handler), root(draft.NewValue()) {}

Result<HoconValue*> Parser::parseText() {
  reader.PullWhitespaceAndComments();
  if (auto ok = parseObject(root, true, nullptr); !ok) return ok.error();
  if (auto ok = resolveSubstitutions(); !ok) return ok.error();
  return root;
}

Result<void> Parser::resolveSubstitutions() {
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
  return {};
}

Result<void> Parser::mergeEarlierDefinitions(HoconValue* owner) {
  for (HoconValue* v = owner; v->oldValue_; v = v->oldValue_) {
    // As in a merge: the earlier value only when this one holds an object.
    auto mine = draft.ObjectOf(v);
    if (!mine || !*mine) return mine ? Result<void>() : mine.error();
    auto earlier = draft.ObjectOf(v->oldValue_);
    if (!earlier || !*earlier) return earlier ? Result<void>() : earlier.error();
    if (auto ok = draft.Merge(*mine, *earlier); !ok) return ok;
  }
  return {};
}

Result<void> Parser::parseObject(HoconValue* owner, bool root, const KeyPath* currentPath) {
  if (auto ok = draft.Nest(); !ok) return ok;
  auto ok = parseFields(owner, root, currentPath);
  draft.Unnest();
  return ok;
}

Result<void> Parser::parseFields(HoconValue* owner, bool root, const KeyPath* currentPath) {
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
      KeyPath path{currentPath, stable(t->value)};
      if (auto ok = parseKeyContent(field(*object, path.key), &path); !ok) return ok;
      if (!root) return {};  // a dotted key reads one field at each level
    } else if (t->tokenType == TokenTypeObjectEnd) {
      return {};
    } else if (t->tokenType == TokenTypeInclude) {
      if (auto ok = include(*object, t->value, currentPath); !ok) return ok;
    }
    // Anything else in key position is passed over.
  }
  return {};
}

HoconValue* Parser::field(HoconObject* object, std::string_view key) {
  // A key defined again gets a new value pointing to the present one, and
  // keeps its place.
  HoconValue* fresh = draft.NewValue();
  if (HoconValue** present = object->fields_.Find(key)) {
    fresh->oldValue_ = *present;
    *present = fresh;
  } else {
    object->fields_.Add(key, fresh);
  }
  return fresh;
}

Result<void> Parser::include(HoconObject* object, std::string_view name, const KeyPath* currentPath) {
  const std::string filename(name);
  if (!handler) return Error{"include \"" + filename + "\": no include handler for this text"};
  if (auto ok = draft.Nest(); !ok) return ok;
  auto included = includedFile(filename);
  draft.Unnest();
  if (!included) return included.error();
  // The included file's substitutions were resolved against its own root;
  // they are resolved again, against this one, when this parse ends.
  const std::string prefix = pathText(currentPath) + ".";
  for (Substitution* s : included->substitutions) {
    s->path.insert(0, prefix);
    substitutions.push_back(s);
  }
  auto theirs = draft.ObjectOf(included->root);
  if (!theirs) return theirs.error();
  return *theirs ? draft.Merge(object, *theirs) : Result<void>();
}

Result<Parser::Included> Parser::includedFile(const std::string& filename) {
  // The handler's document is read from inside this parse, so a file that
  // comes round again would recurse for ever.
  auto& names = draft.includes;
  if (std::find(names.begin(), names.end(), filename) != names.end()) {
    return Error{"include loop: \"" + filename + "\" is already being included"};
  }
  auto read = [&]() -> Result<Included> {
    auto text = handler(filename);
    if (!text) return text.error();
    Parser nested(draft, draft.Keep(std::move(*text)), handler);
    auto parsed = nested.parseText();
    if (!parsed) return parsed.error();
    return Included{*parsed, nested.substitutions};
  };
  names.push_back(filename);
  auto included = read();
  names.pop_back();
  return included;
}

Result<void> Parser::parseKeyContent(HoconValue* value, const KeyPath* currentPath) {
  while (!reader.Eof()) {
    auto t = reader.PullNext();
    if (!t) return t.error();
    switch (t->tokenType) {
      case TokenTypeAssign:
        return ParseValue(value, false, currentPath);
      case TokenTypePlusAssign:
        return ParseValue(value, true, currentPath);
      case TokenTypeObjectStart:
        return parseObject(value, true, currentPath);
      case TokenTypeDot:
        return parseObject(value, false, currentPath);
      default:
        break;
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
  if (reader.IsComma()) reader.PullComma();
  if (reader.IsNewline()) reader.PullNewline();
  return {};
}

Result<List*> Parser::ParseArray(const KeyPath* currentPath) {
  if (auto ok = draft.Nest(); !ok) return ok.error();
  List* array = draft.NewList();
  auto ok = parseElements(array, currentPath);
  draft.Unnest();
  if (!ok) return ok.error();
  reader.PullArrayEnd();
  return array;
}

Result<void> Parser::parseElements(List* array, const KeyPath* currentPath) {
  while (!reader.Eof() && !reader.IsArrayEnd()) {
    const size_t before = reader.Index();
    HoconValue* value = draft.NewValue();
    if (auto ok = ParseValue(value, false, currentPath); !ok) return ok;
    array->push_back(value);
    reader.PullWhitespaceAndComments();
    if (reader.Index() == before) {
      // Nothing here can start a value, end the array or separate elements.
      return Error{"unexpected character '" + std::string(1, reader.Peek()) +
                   "' in array, offset: " + std::to_string(before)};
    }
  }
  return {};
}

Piece Parser::ParseSubstitution(std::string_view path, bool isOptional) {
  Substitution* s = draft.NewSub(path, isOptional);
  substitutions.push_back(s);
  return Piece{Piece::Sub, {}, s};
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
