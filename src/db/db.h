// The database stage, the window's collections, paging and result helpers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/client.h"
#include "db/context.h"
#include "db/deployment.h"
#include "db/rows.h"
#include "errs/errs.h"

namespace db {

// The database stage's results: the one client and what the run learns of
// the deployment through it.
struct Database {
  std::unique_ptr<Client> client;
  std::unique_ptr<Deployment> deployment;
};

// The stage: makes the client from MongoUrl and lists the databases once.
errs::Result<Database> Load(const settings::Settings& conf, const scope::Window& window,
                                 logging::Logger& log);

// Which of the names are the window's day-named collections of the template,
// and which the window's event collections; both newest first.

std::vector<std::string> FilterDatedColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames,
                                                const std::string& templateDatedCollection);
std::vector<std::string> FilterEventColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames);

template <class T>
using DecodeFunc = std::function<errs::Result<T>(const View&)>;

// Runs `pipeline` in pages of ctx.pageSize rows and decodes every row. The
// post stage folds the whole pipeline's output, then a "$sort" on "_id",
// "$skip" and "$limit" cut the page. A row that fails to decode is logged as
// the warning "Warning: ds.Paginate: <cause>" and left out, but counts for the
// next "$skip". Failures read "Error: ds.Paginate - ...".
template <class T>
errs::Result<std::vector<T>> Paginate(Context& ctx, const Collection& coll,
                                      const std::vector<Doc>& pipeline,
                                      const std::optional<Doc>& postPipelineStage,
                                      const DecodeFunc<T>& decodeFunc);

std::vector<std::string> Unique(const std::vector<std::string>& items);
// The "key" values of the context_db collection's rows that match `filter`,
// as texts; errors carry `label`.
errs::Result<std::vector<std::string>> ContextKeys(Context& ctx, const std::string& collectionName,
                                                   const Doc& filter, const char* label);
// The values as texts; a null one is an empty text and a warning to `log`.
errs::Result<std::vector<std::string>> ConvertToStringSlice(logging::Logger& log,
                                                            const std::vector<Value>& list);
std::string GenerateIDFromDisplayName(const std::string& displayName);
// Every code point lower-cased (simple case mapping); bytes that are not
// UTF-8 stay as they are.
std::string LowerCase(const std::string& text);
// An IPv4 or IPv6 address in text form.
bool IsIPAddress(const std::string& text);

// The texts a document's member field holds: the text, or the text elements
// of an array; nothing for any other value.
std::vector<std::string> FieldTexts(const View& row, std::string_view key);

// A table over members reads only theirs ({"$in": names}) where they fit one
// query (at most InLimit names and the size one query can carry); else it
// reads every document and the caller drops the non-members, so the window's
// collections are read once whatever the number of members. Nothing when
// `names` need more than one query.
std::optional<Doc> MembersIn(const Context& ctx, const std::vector<std::string>& names);

// The names among `names` that hold `memberField` in a document of `db`
// whose `timeField` lies in the window, over each of `collections` read once
// (sorted on the time field, newest first; the names in "$in" where they fit
// one query, see MembersIn), sorted and each once. A text or an array's
// texts count; other values are dropped without a warning, since read
// without "$in" any value may come. A paging failure is the composed `label`
// error.
errs::Result<std::vector<std::string>> MonitoredAmong(Context& ctx, const std::string& db,
                                                      const std::vector<std::string>& collections,
                                                      const std::string& memberField,
                                                      const std::string& timeField,
                                                      const std::vector<std::string>& names,
                                                      const char* label);

}  // namespace db

#include "db/paginate.h"
