// A thin RAII layer over the MongoDB C driver (single-threaded client).
// Every driver text that reaches a message has the URL's user information
// removed first. The driver's own header stays in client.cpp: the handles
// here hold the driver's objects behind types that only client.cpp defines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/bson.h"
#include "errs/errs.h"
#include "logging/logger.h"

namespace db {

// Reads a cursor to its end. Next() gives each document in turn (valid until
// the following call); Error() tells, once Next() has said false, whether the
// cursor stopped on an error.
//
// A Cursor owns the driver's cursor and closes it when destroyed. Moving
// hands the driver's cursor over and leaves the source empty (Next() false,
// no error); there are no copies, since two owners would close it twice.
class Cursor {
 public:
  // The driver's cursor with the document read ahead; defined in client.cpp.
  struct Handle;

  Cursor();
  explicit Cursor(std::unique_ptr<Handle> handle);
  ~Cursor();
  Cursor(Cursor&& other) noexcept;
  Cursor& operator=(Cursor&& other) noexcept;

  bool Next(View* out);
  std::optional<errs::Error> Error() const;
  // Reads the first document ahead, so that a command that fails shows as
  // soon as the cursor is opened; gives the error when it does.
  std::optional<errs::Error> Prefetch();

 private:
  std::unique_ptr<Handle> handle_;
};

class Client;

// A collection handle, taken by name without a request to the server.
class Collection {
 public:
  Collection(Client* client, std::string db, std::string name);
  const std::string& name() const { return name_; }
  const std::string& db() const { return db_; }

  // `pipeline` is the list of stage documents.
  errs::Result<Cursor> Aggregate(const std::vector<Doc>& pipeline, bool allowDiskUse) const;
  errs::Result<int64_t> CountDocuments(const Doc& filter) const;
  errs::Result<std::vector<Value>> Distinct(const std::string& field, const Doc& filter) const;
  errs::Result<Cursor> Find(const Doc& filter, const Doc& opts = Doc()) const;
  // Fails with "no documents in result" when nothing matches, and with the
  // View::Corruption error when the document found is corrupt.
  errs::Result<Doc> FindOne(const Doc& filter, const Doc& opts = Doc()) const;

 private:
  Client* client_;
  std::string db_;
  std::string name_;
};

// Owns the driver's client, which it destroys with itself; neither copied nor
// moved, since collections and cursors point at it.
class Client {
 public:
  // The client made from the URL alone; fails with the driver's reason.
  static errs::Result<std::unique_ptr<Client>> Make(const std::string& url);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  errs::Result<std::vector<std::string>> DatabaseNames();
  errs::Result<std::vector<std::string>> CollectionNames(const std::string& db);
  Collection collection(const std::string& db, const std::string& name) {
    return Collection(this, db, name);
  }

  // Removes the URL's user information from a driver text.
  std::string Scrub(std::string text) const;
  const std::string& secret() const { return secret_; }

 private:
  friend class Collection;
  // The driver's client; defined in client.cpp.
  struct Handle;

  Client();
  std::unique_ptr<Handle> handle_;
  std::string secret_;
};

// The user information of a connection URL ("user:password"), "" when none.
std::string UserInfo(const std::string& url);
// The servers a connection URL names as the driver reads it, "host:port"
// each (the default port filled in; a DNS seed list as "mongodb+srv://NAME"),
// never its user information; none when the driver refuses the URL.
std::optional<std::vector<std::string>> ServerAddresses(const std::string& url);
// `text` with the user information, the password and the pieces of them a
// driver quotes when an unescaped "@" misleads it removed.
std::string ScrubUserInfo(std::string text, const std::string& userInfo);

// Before the first client: initialises the driver (once per process) and sends
// its own log lines to `log` at debug level. A later call only changes where
// the lines go; nullptr drops them (for a logger that ends before the process).
void InitDriver(logging::Logger* log);

}  // namespace db
