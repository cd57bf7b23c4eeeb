#include "hocon/parser.h"

#include <algorithm>
#include <cstdlib>

#include "hocon/error.h"
#include "hocon/guard.h"
#include "hocon/path.h"

namespace hocon {

namespace {

// The include directives being read on this thread, outermost first. An
// include handler parses the named file from inside the including parse, so
// a file that comes round again would recurse for ever.
std::vector<std::string>& activeIncludes() {
  thread_local std::vector<std::string> names;
  return names;
}

class IncludeScope {
 public:
  explicit IncludeScope(const std::string& filename) {
    auto& names = activeIncludes();
    if (std::find(names.begin(), names.end(), filename) != names.end()) {
      throw Error("include loop: \"" + filename + "\" is already being included");
    }
    names.push_back(filename);
  }
  ~IncludeScope() { activeIncludes().pop_back(); }
  IncludeScope(const IncludeScope&) = delete;
  IncludeScope& operator=(const IncludeScope&) = delete;

 private:
  NestingGuard nesting_;
};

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

namespace {

std::string pathText(const KeyPath* path) { return path ? path->Text() : std::string(); }

}  // namespace

HoconRoot Parse(std::string_view text, IncludeCallback callback) {
  Parser parser(text, std::move(callback));
  return parser.parseText();
}

Parser::Parser(std::string_view text, IncludeCallback callback)
    : reader(text), arena(std::make_shared<Arena>()), root(arena->NewHoconValue()),
      callback(std::move(callback)) {}

HoconRoot Parser::parseText() {
  reader.PullWhitespaceAndComments();
  parseObject(root, true, nullptr);
  resolveSubstitutions();
  TreesChanged();
  return NewHoconRoot(root, substitutions, arena);
}

void Parser::resolveSubstitutions() {
  for (HoconSubstitution* s : substitutions) {
    if (HoconValue* node = getNode(root, s->Path)) {
      s->ResolvedValue = node;
      continue;
    }
    if (const char* env = std::getenv(s->OrignialPath.c_str())) {
      HoconValue* v = arena->NewHoconValue();
      v->AppendValue(arena->NewHoconLiteral(env));
      s->ResolvedValue = v;
      continue;
    }
    if (!s->IsOptional) throw Error("Unresolved substitution:" + std::string(s->Path));
  }
  MarkCycles(substitutions);
}

void Parser::mergeEarlierDefinitions(HoconValue* owner) {
  for (HoconValue* v = owner; v->oldValue; v = v->oldValue) {
    HoconObject* mine = v->GetObject();
    if (!mine) break;  // as in Merge: the earlier value only when this one holds an object
    HoconObject* earlier = v->oldValue->GetObject();
    if (!earlier) break;
    mine->Merge(*earlier);
  }
}

void Parser::parseObject(HoconValue* owner, bool root, const KeyPath* currentPath) {
  NestingGuard nesting;
  if (!owner->IsObject()) owner->NewValue(arena->NewHoconObject());
  mergeEarlierDefinitions(owner);
  HoconObject* object = owner->GetObject();
  while (!reader.Eof()) {
    Token t = reader.PullNext();
    switch (t.tokenType) {
      case TokenTypeKey: {
        KeyPath path{currentPath, {}};
        HoconValue* value = object->GetOrCreateKey(t.value, *arena, &path.key);
        parseKeyContent(value, &path);
        if (!root) return;
        break;
      }
      case TokenTypeObjectEnd:
        return;
      case TokenTypeInclude:
        include(object, t.value, currentPath);
        break;
      default:
        break;  // anything else in key position is passed over
    }
  }
}

void Parser::include(HoconObject* object, std::string_view name, const KeyPath* currentPath) {
  const std::string filename(name);
  if (!callback) {
    throw Error("include \"" + filename + "\": no include handler for this text");
  }
  HoconRoot included;
  {
    IncludeScope scope(filename);
    included = callback(filename);
  }
  if (!included.value) throw Error("include \"" + filename + "\": the included file has no root");
  arena->Keep(included.arena);
  const std::string prefix = pathText(currentPath) + ".";
  for (HoconSubstitution* s : included.substitutions) {
    s->Path.insert(0, prefix);
    substitutions.push_back(s);
  }
  if (HoconObject* theirs = included.value->GetObject()) object->Merge(*theirs);
}

void Parser::parseKeyContent(HoconValue* value, const KeyPath* currentPath) {
  while (!reader.Eof()) {
    Token t = reader.PullNext();
    switch (t.tokenType) {
      case TokenTypeAssign:
        ParseValue(value, false, currentPath);
        return;
      case TokenTypePlusAssign:
        ParseValue(value, true, currentPath);
        return;
      case TokenTypeObjectStart:
        parseObject(value, true, currentPath);
        return;
      case TokenTypeDot:
        parseObject(value, false, currentPath);
        return;
      default:
        break;
    }
  }
}

void Parser::ParseValue(HoconValue* owner, bool isEqualPlus, const KeyPath* currentPath) {
  if (reader.Eof()) throw Error("End of file reached while trying to read a value");
  reader.PullWhitespaceAndComments();
  while (reader.isValue()) {
    Token t = reader.PullValue();
    if (isEqualPlus) owner->AppendValue(ParseSubstitution(pathText(currentPath), false));
    switch (t.tokenType) {
      case TokenTypeLiteralValue:
        if (owner->IsObject()) owner->Clear();
        owner->AppendValue(arena->NewHoconLiteral(t.value));
        break;
      case TokenTypeObjectStart:
        parseObject(owner, true, currentPath);
        break;
      case TokenTypeArrayStart:
        owner->AppendValue(ParseArray(currentPath));
        break;
      case TokenTypeSubstitute:
        owner->AppendValue(ParseSubstitution(t.value, t.isOptional));
        break;
      default:
        break;
    }
    ParseTrailingWhitespace(owner);
  }
  ignoreComma();
  ignoreNewline();
}

HoconArray* Parser::ParseArray(const KeyPath* currentPath) {
  NestingGuard nesting;
  HoconArray* array = arena->NewHoconArray();
  while (!reader.Eof() && !reader.IsArrayEnd()) {
    const size_t before = reader.Index();
    HoconValue* value = arena->NewHoconValue();
    ParseValue(value, false, currentPath);
    array->values.push_back(value);
    reader.PullWhitespaceAndComments();
    if (reader.Index() == before) {
      // Nothing here can start a value, end the array or separate elements.
      throw Error("unexpected character '" + std::string(1, reader.Peek()) +
                  "' in array, offset: " + std::to_string(before));
    }
  }
  reader.PullArrayEnd();
  return array;
}

void Parser::ParseTrailingWhitespace(HoconValue* owner) {
  if (reader.IsSpaceOrTab()) owner->AppendValue(arena->NewHoconLiteral(reader.PullSpaceOrTab().value));
}

HoconSubstitution* Parser::ParseSubstitution(std::string_view value, bool isOptional) {
  HoconSubstitution* s = arena->NewHoconSubstitution(value, isOptional);
  substitutions.push_back(s);
  return s;
}

void Parser::ignoreComma() {
  if (reader.IsComma()) reader.PullComma();
}

void Parser::ignoreNewline() {
  if (reader.IsNewline()) reader.PullNewline();
}

}  // namespace hocon
