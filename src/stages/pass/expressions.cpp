/*
 * Builds aggregation-expression documents from three internal pieces: ref turns a field name into
 * a "$field" path, Of wraps an operator around an argument array, and Texts turns strings into an
 * array. The public helpers compose these. MayEqual and MayBeInRange add an IsArray alternative,
 * so an array field always passes and is left for the question to test element by element.
 */
#include "stages/pass/expressions.h"

namespace stages::pass::expr {

namespace {

std::string ref(std::string_view field) { return "$" + std::string(field); }

db::Doc Of(const char* op, const db::Arr& args) { return db::Doc().Append(op, args); }

db::Arr Texts(std::span<const std::string_view> texts) {
  db::Arr a;
  for (std::string_view t : texts) a.Append(t);
  return a;
}

}  // namespace

db::Doc FieldWhen(std::string_view field, const db::Doc& when) {
  // "$$REMOVE" drops the field from the projected row whenever the condition is false.
  return Of("$cond", db::Arr().Append(when).Append(ref(field)).Append("$$REMOVE"));
}

db::Doc And(const db::Doc& a, const db::Doc& b) { return Of("$and", db::Arr().Append(a).Append(b)); }
db::Doc Or(const db::Doc& a, const db::Doc& b) { return Of("$or", db::Arr().Append(a).Append(b)); }

db::Doc IsArray(std::string_view field) {
  return Of("$eq", db::Arr().Append(db::Doc().Append("$type", ref(field))).Append("array"));
}

db::Doc IsMissing(std::string_view field) {
  return Of("$eq", db::Arr().Append(db::Doc().Append("$type", ref(field))).Append("missing"));
}

db::Doc AtLeast(std::string_view field, int64_t bound) {
  return Of("$gte", db::Arr().Append(ref(field)).Append(bound));
}

db::Doc Below(std::string_view field, int64_t bound) { return Of("$lt", db::Arr().Append(ref(field)).Append(bound)); }

db::Doc In(std::string_view field, std::span<const std::string_view> texts) {
  return Of("$in", db::Arr().Append(ref(field)).Append(Texts(texts)));
}

db::Doc MayEqual(std::string_view field, std::span<const std::string_view> texts) {
  return Or(In(field, texts), IsArray(field));
}

db::Doc MayBeInRange(std::string_view field, int64_t from, int64_t to) {
  // The range is half-open: with from 100 and to 200, a value of 100 passes and 200 does not.
  return Or(And(AtLeast(field, from), Below(field, to)), IsArray(field));
}

}  // namespace stages::pass::expr
