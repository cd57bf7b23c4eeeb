// The RAII layer over the driver: client, collection operations and cursors.
#include "db/client.h"

#include <fmt/format.h>
#include <mongoc/mongoc.h>

#include <mutex>

namespace db {

namespace {

// The driver's log handler is process-wide, so where its lines go is too.
struct DriverLog {
  // nullptr drops the driver's lines, as does a logger with debug disabled.
  logging::Logger* log = nullptr;
  // Each `Client::Make` overwrites this, so driver lines are scrubbed with the user information of
  // the client made last.
  std::string secret;
};
DriverLog& TheDriverLog() {
  static DriverLog d;
  return d;
}

// Returns before formatting when nothing would be written. A null domain or message prints as
// empty, and the line is scrubbed before it reaches the logger.
void OnDriverLog(mongoc_log_level_t level, const char* domain, const char* message, void*) {
  DriverLog& d = TheDriverLog();
  if (!d.log || !d.log->Enabled(logging::Level::Debug)) return;
  d.log->Debug(ScrubUserInfo(
      fmt::format("mongoc {} {}: {}", mongoc_log_level_str(level), domain ? domain : "",
                  message ? message : ""),
      d.secret));
}

// The driver is initialised once, and its default handler, which writes to
// standard error, replaced before anything can log.
void InitOnce() {
  static std::once_flag once;
  // `call_once` lets `Make`, `ServerAddresses` and `InitDriver` all call this in any order while
  // the driver is set up only the first time.
  std::call_once(once, [] {
    mongoc_init();
    mongoc_log_set_handler(OnDriverLog, nullptr);
  });
}

// The driver's message can quote the URL, so its user information is removed before it becomes an
// error.
errs::Error DriverError(const bson_error_t& err, const std::string& secret) {
  return errs::Plain(ScrubUserInfo(err.message, secret));
}

// Closes the collection handle when the operation's scope ends; each operation takes a fresh one
// by name.
struct CollHandle {
  mongoc_collection_t* c;
  ~CollHandle() { mongoc_collection_destroy(c); }
};

std::vector<std::string> TakeNames(char** names) {
  std::vector<std::string> out;
  // Copies up to the terminating null entry and then frees the driver's array; a null array gives
  // an empty list.
  for (char** p = names; p && *p; ++p) out.emplace_back(*p);
  bson_strfreev(names);
  return out;
}

}  // namespace

// ---- Cursor ----

// The driver's cursor, closed with the handle; the document read ahead is the
// driver's, valid until its next call on the cursor.
struct Cursor::Handle {
  Handle(mongoc_cursor_t* c, std::string s) : cursor(c), secret(std::move(s)) {}
  ~Handle() { mongoc_cursor_destroy(cursor); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  mongoc_cursor_t* cursor;
  std::string secret;  // user information to strip from driver texts
  const bson_t* pending = nullptr;  // the document read ahead, not yet handed out
  bool done = false;  // the driver said "no more": asking again would be an error
};

Cursor::Cursor() = default;
Cursor::Cursor(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Cursor::~Cursor() = default;
Cursor::Cursor(Cursor&& other) noexcept = default;
Cursor& Cursor::operator=(Cursor&& other) noexcept = default;

// With no handle there is nothing to read. When the driver gives no first document, the cursor is
// marked done and `Error()` decides, so an empty result is not an error.
std::optional<errs::Error> Cursor::Prefetch() {
  if (!handle_) return std::nullopt;
  const bson_t* doc = nullptr;
  if (mongoc_cursor_next(handle_->cursor, &doc)) {
    handle_->pending = doc;
    return std::nullopt;
  }
  handle_->done = true;
  return Error();
}

// The prefetched document is handed out first and cleared so it is given once. `done` keeps the
// driver from being asked again after it said "no more".
bool Cursor::Next(View* out) {
  if (!handle_) return false;
  if (handle_->pending) {
    *out = View(handle_->pending);
    handle_->pending = nullptr;
    return true;
  }
  const bson_t* doc = nullptr;
  if (handle_->done || !mongoc_cursor_next(handle_->cursor, &doc)) {
    handle_->done = true;
    return false;
  }
  *out = View(doc);
  return true;
}

std::optional<errs::Error> Cursor::Error() const {
  bson_error_t err;
  if (handle_ && mongoc_cursor_error(handle_->cursor, &err)) return DriverError(err, handle_->secret);
  return std::nullopt;
}

namespace {

// Opens the cursor and reads its first batch, so that a failing command is
// told apart from a cursor that fails later on.
errs::Result<Cursor> Opened(mongoc_cursor_t* raw, const std::string& secret) {
  // The cursor owns `raw` from here on, so on the failure path it is destroyed when `cursor` goes
  // out of scope.
  Cursor cursor(std::make_unique<Cursor::Handle>(raw, secret));
  if (auto err = cursor.Prefetch()) return errs::Fail(*err);
  return cursor;
}

}  // namespace

// ---- Client's handle ----

// The driver's client, destroyed with the handle.
struct Client::Handle {
  explicit Handle(mongoc_client_t* c) : client(c) {}
  ~Handle() { mongoc_client_destroy(client); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  mongoc_client_t* client;
};

// ---- Collection ----

Collection::Collection(Client* client, std::string db, std::string name)
    : client_(client), db_(std::move(db)), name_(std::move(name)) {}

errs::Result<Cursor> Collection::Aggregate(const std::vector<Doc>& pipeline,
                                           bool allowDiskUse) const {
  // The driver takes the stages wrapped as { pipeline: [ ... ] }, with `allowDiskUse` passed as an
  // option.
  Arr stages;
  for (const Doc& stage : pipeline) stages.Append(stage);
  Doc wrapped;
  wrapped.Append("pipeline", stages);
  Doc opts;
  opts.Append("allowDiskUse", allowDiskUse);
  CollHandle h{mongoc_client_get_collection(client_->handle_->client, db_.c_str(), name_.c_str())};
  return Opened(
      mongoc_collection_aggregate(h.c, MONGOC_QUERY_NONE, wrapped.get(), opts.get(), nullptr),
      client_->secret());
}

errs::Result<int64_t> Collection::CountDocuments(const Doc& filter) const {
  CollHandle h{mongoc_client_get_collection(client_->handle_->client, db_.c_str(), name_.c_str())};
  bson_error_t err;
  int64_t n = mongoc_collection_count_documents(h.c, filter.get(), nullptr, nullptr, nullptr, &err);
  // The driver signals failure with a negative count and fills `err`.
  if (n < 0) return errs::Fail(DriverError(err, client_->secret()));
  return n;
}

errs::Result<std::vector<Value>> Collection::Distinct(const std::string& field,
                                                      const Doc& filter) const {
  Doc cmd;
  cmd.Append("distinct", name_).Append("key", field).Append("query", filter);
  CollHandle h{mongoc_client_get_collection(client_->handle_->client, db_.c_str(), name_.c_str())};
  bson_t reply;
  bson_error_t err;
  bool ok = mongoc_collection_read_command_with_opts(h.c, cmd.get(), nullptr, nullptr, &reply, &err);
  // The reply is copied and its storage released before `ok` is checked, so both outcomes free it.
  Doc owned = Doc::Copy(&reply);
  bson_destroy(&reply);
  if (!ok) return errs::Fail(DriverError(err, client_->secret()));
  std::vector<Value> out;
  // A missing or non-array "values" field gives an empty list; otherwise each element becomes a
  // `Value` in order.
  auto values = View(owned.get()).Find("values");
  if (values && values->IsArray()) {
    if (auto list = values->Sub())
      for (const Element& value : *list) out.push_back(value.AsValue());
  }
  return out;
}

errs::Result<Cursor> Collection::Find(const Doc& filter, const Doc& opts) const {
  CollHandle h{mongoc_client_get_collection(client_->handle_->client, db_.c_str(), name_.c_str())};
  return Opened(mongoc_collection_find_with_opts(h.c, filter.get(), opts.get(), nullptr),
                client_->secret());
}

errs::Result<Doc> Collection::FindOne(const Doc& filter, const Doc& opts) const {
  Doc limited = opts;
  // The caller's own limit is kept; otherwise at most one document is asked for.
  if (!View(limited.get()).Has("limit")) limited.Append("limit", int64_t{1});
  auto cursor = Find(filter, limited);
  if (!cursor) return errs::Fail(cursor.error());
  View doc(nullptr);
  if (cursor->Next(&doc)) {
    // The document is checked before copying, since reads of a damaged one would treat what
    // follows the damage as missing.
    if (auto corrupt = doc.Corruption()) return errs::Fail(*corrupt);
    return Doc::Copy(doc.get());
  }
  // No document means either a cursor error or an empty match, which are told apart here.
  if (auto err = cursor->Error()) return errs::Fail(*err);
  return errs::Fail(errs::Plain("no documents in result"));
}

// ---- Client ----

errs::Result<std::unique_ptr<Client>> Client::Make(const std::string& url) {
  InitOnce();
  // The user information is taken before the URL is parsed, so even a parse failure's message is
  // scrubbed.
  std::string secret = UserInfo(url);
  TheDriverLog().secret = secret;
  bson_error_t err;
  mongoc_uri_t* uri = mongoc_uri_new_with_error(url.c_str(), &err);
  if (!uri) return errs::Fail(DriverError(err, secret));
  mongoc_client_t* raw = mongoc_client_new_from_uri_with_error(uri, &err);
  mongoc_uri_destroy(uri);
  if (!raw) return errs::Fail(DriverError(err, secret));
  // Selects the driver's newer error reporting for this client.
  mongoc_client_set_error_api(raw, MONGOC_ERROR_API_VERSION_2);
  std::unique_ptr<Client> client(new Client());
  client->handle_ = std::make_unique<Handle>(raw);
  client->secret_ = std::move(secret);
  return client;
}

std::optional<std::vector<std::string>> ServerAddresses(const std::string& url) {
  InitOnce();
  mongoc_uri_t* uri = mongoc_uri_new_with_error(url.c_str(), nullptr);
  if (!uri) return std::nullopt;
  std::vector<std::string> out;
  // A seed-list URL yields one entry naming the DNS host; otherwise each listed host and port is
  // given in order.
  if (const char* srv = mongoc_uri_get_srv_hostname(uri)) {
    out.push_back(std::string("mongodb+srv://") + srv);
  } else {
    for (const mongoc_host_list_t* h = mongoc_uri_get_hosts(uri); h; h = h->next)
      out.emplace_back(h->host_and_port);
  }
  mongoc_uri_destroy(uri);
  return out;
}

Client::Client() = default;
Client::~Client() = default;

errs::Result<std::vector<std::string>> Client::DatabaseNames() {
  bson_error_t err;
  char** names = mongoc_client_get_database_names_with_opts(handle_->client, nullptr, &err);
  if (!names) return errs::Fail(DriverError(err, secret_));
  return TakeNames(names);
}

errs::Result<std::vector<std::string>> Client::CollectionNames(const std::string& db) {
  mongoc_database_t* d = mongoc_client_get_database(handle_->client, db.c_str());
  bson_error_t err;
  char** names = mongoc_database_get_collection_names_with_opts(d, nullptr, &err);
  mongoc_database_destroy(d);
  if (!names) return errs::Fail(DriverError(err, secret_));
  return TakeNames(names);
}

std::string Client::Scrub(std::string text) const { return ScrubUserInfo(std::move(text), secret_); }

void InitDriver(logging::Logger* log) {
  InitOnce();
  // After the driver is initialised, only the log destination changes on later calls.
  TheDriverLog().log = log;
}

}  // namespace db
