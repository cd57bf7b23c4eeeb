// The aggregation expressions the passes send: a projection that sends a
// field only for the rows some question reads it of, and the conditions
// that say which rows those are. Each condition holds for every row whose
// question would hold (it may hold for more: the question decides on our
// side, by the query's own rule, db::match), since an expression compares
// across types where a query does not, and sees an array as one value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "db/bson.h"

namespace stages::pass::expr {

// {"$cond": [when, "$field", "$$REMOVE"]}: the field where `when` holds.
db::Doc FieldWhen(std::string_view field, const db::Doc& when);
db::Doc And(const db::Doc& a, const db::Doc& b);
db::Doc Or(const db::Doc& a, const db::Doc& b);
// The field is an array (as a whole, which a query takes element by element).
db::Doc IsArray(std::string_view field);
// The field is missing ({"$exists": false} of a query).
db::Doc IsMissing(std::string_view field);
// {"$gte": ["$field", bound]}, {"$lt": ...}, {"$in": ["$field", texts]}.
db::Doc AtLeast(std::string_view field, int64_t bound);
db::Doc Below(std::string_view field, int64_t bound);
db::Doc In(std::string_view field, std::span<const std::string_view> texts);
// A query's {field: text} or {field: {"$in": texts}}, or an array.
db::Doc MayEqual(std::string_view field, std::span<const std::string_view> texts);
// A query's {field: {"$gte": from, "$lt": to}}, or an array.
db::Doc MayBeInRange(std::string_view field, int64_t from, int64_t to);

}  // namespace stages::pass::expr
