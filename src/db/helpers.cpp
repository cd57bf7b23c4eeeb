// Small helpers on query results.
#include <arpa/inet.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <set>

#include "db/chunks.h"
#include "db/distinct.h"
#include "db/db.h"
#include "db/labels.h"

namespace db {

// A std::set sorts and drops repeats: ["b", "a", "b"] gives ["a", "b"].
std::vector<std::string> Unique(const std::vector<std::string>& items) {
  std::set<std::string> seen(items.begin(), items.end());
  return std::vector<std::string>(seen.begin(), seen.end());
}

errs::Result<std::vector<std::string>> ContextKeys(Context& ctx, const std::string& collectionName,
                                                   const Doc& filter, const char* label) {
  // Reads the distinct "key" values of the context_db collection among documents matching `filter`
  // through a cursor; a read failure is wrapped with `label`.
  auto values = DistinctByAggregation(ctx, ctx.client.collection("context_db", collectionName),
                                      "key", filter);
  if (!values) return errs::Fail(errs::GetDBQueryError(label, values.error()));
  // A key that is not text would otherwise vanish and leave the list looking
  // shorter; it is an error.
  auto names = ConvertToStringSlice(ctx.log, *values);
  if (!names) return errs::Fail(errs::GetStringSliceConversionError(label, names.error()));
  return names;
}

errs::Result<std::vector<std::string>> ConvertToStringSlice(logging::Logger& log,
                                                            const std::vector<Value>& list) {
  // One slot per value, in order: a null leaves an empty text and one warning, and the first value
  // that is neither null nor text fails the call.
  std::vector<std::string> out(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    switch (list[i].kind) {
      case Value::Kind::Null:
        log.Warn(errs::GetWarning(labels::kConvertToStringSlice, "Value was nil").text);
        break;
      case Value::Kind::String:
        out[i] = list[i].text;
        break;
      case Value::Kind::Other:
        return errs::Fail(errs::GetError(labels::kConvertToStringSlice,
                                              "Could not cast value to string: " + list[i].text));
    }
  }
  return out;
}

std::string LowerCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = int32_t(text.size());
  // Decodes one UTF-8 code point at a time with ICU and re-encodes its lowercase from u_tolower,
  // so "ÄB" gives "äb"; U8_NEXT always moves i forward, so the loop ends.
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      // Bytes of an invalid sequence (c is negative) are copied as they were.
      out.append(text, size_t(start), size_t(i - start));
      continue;
    }
    // U8_MAX_LENGTH bytes hold any encoded code point, so the unchecked append cannot overrun buf.
    uint8_t buf[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, u_tolower(c));
    out.append(reinterpret_cast<const char*>(buf), size_t(n));
  }
  return out;
}

std::string GenerateIDFromDisplayName(const std::string& displayName) {
  std::string out = LowerCase(displayName);
  for (char& c : out) {
    // Only spaces and underscores become hyphens: "Data Source_X" gives "data-source-x".
    if (c == ' ' || c == '_') c = '-';
  }
  return out;
}

bool IsIPAddress(const std::string& text) {
  unsigned char address[16];
  return inet_pton(AF_INET, text.c_str(), address) == 1 ||
         inet_pton(AF_INET6, text.c_str(), address) == 1;
}

std::vector<std::string> FieldTexts(const View& row, std::string_view key) {
  // A text field gives one item, an array of texts gives its items, and anything else gives none.
  if (auto text = row.String(key)) return {std::move(*text)};
  if (auto texts = row.Strings(key)) return std::move(*texts);
  return {};
}

std::optional<Doc> MembersIn(const Context& ctx, const std::vector<std::string>& names) {
  // An InLimit below 1 counts as 1; when ChunkNames splits the names into more than one chunk at
  // that limit, no "$in" is made and the caller matches without it.
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  if (ChunkNames(names, inLimit).size() > 1) return std::nullopt;
  return Doc().Append("$in", Arr::Strings(names));
}

errs::Result<std::vector<std::string>> MonitoredAmong(Context& ctx, const std::string& db,
                                                      const std::vector<std::string>& collections,
                                                      const std::string& memberField,
                                                      const std::string& timeField,
                                                      const std::vector<std::string>& names,
                                                      const char* label) {
  // No names means no queries.
  if (names.empty()) return std::vector<std::string>{};
  Doc match;
  // Without the member condition the match holds only the window, and the wanted set below keeps
  // just the asked names.
  if (auto members = MembersIn(ctx, names)) match.Append(memberField, *members);
  match.Append(timeField, ctx.deployment.WindowFilter());
  const std::vector<Doc> pipeline{Doc().Append("$sort", Doc().Append(timeField, int32_t{-1})),
                                  Doc().Append("$match", match)};
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$" + memberField));
  const DecodeFunc<std::vector<std::string>> decode = [](const View& row) {
    return errs::Result<std::vector<std::string>>(FieldTexts(row, "_id"));
  };
  const std::set<std::string> wanted(names.begin(), names.end());
  std::set<std::string> found;
  // Each collection is paged on its own; the first failure fails the whole call, and a name found
  // in several collections is kept once, sorted.
  for (const std::string& name : collections) {
    auto rows = Paginate<std::vector<std::string>>(ctx, ctx.client.collection(db, name), pipeline,
                                                   group, decode);
    if (!rows) return errs::Fail(errs::GetPaginateError(label, rows.error()));
    for (const auto& texts : *rows) {
      for (const std::string& t : texts) if (wanted.count(t)) found.insert(t);
    }
  }
  return std::vector<std::string>(found.begin(), found.end());
}

}  // namespace db
