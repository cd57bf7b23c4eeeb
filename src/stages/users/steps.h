// The users stage's own steps and helpers, declared for the stage and its
// tests; the populations of interest use users.h.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"
#include "stages/users/users.h"

namespace stages::users {

// A step's failure as the stage's fatal end.
inline errs::Error fatal(const errs::Error& e) { return errs::Fatal(e); }

errs::Result<std::vector<std::string>> loadADUsers(db::Context& ctx);
errs::Result<std::vector<std::string>> loadActiveUsers(db::Context& ctx,
                                                           const std::vector<std::string>& adUsers);
errs::Result<std::vector<std::string>> loadMonitoredUsers(
    db::Context& ctx, const members::Seen& seen, const std::vector<std::string>& activeUsers);
errs::Result<std::vector<AppUsers>> loadApplicationUsers(db::Context& ctx, ApplicationGroups& groups,
                                                         const std::vector<std::string>& adUsers);

// An aggregation row's "_id" as a user name.
errs::Result<std::string> decodeUser(const db::View& row);

errs::Result<std::vector<std::string>> GetUsersWithCriteria(db::Context& ctx,
                                                            const std::string& collectionName,
                                                            const std::string& criteria);

// The names grouped so that every letter-case variant of a name is in the
// same group; groups and names keep the order of first appearance.
std::vector<std::vector<std::string>> GroupCaseVariants(const std::vector<std::string>& names);

// Distinct users per application, as gathered from the event collections.
using UsersPerApplication = std::map<std::string, std::set<std::string>>;

// One row of the (application, user) pairs: {"_id": {"app": ..., "user": ...}}
// added to `table`; a row that does not decode adds nothing and gives the
// cause of the stage's warning. addPair takes the pair itself.
errs::Result<void> addPairRow(const db::View& row, UsersPerApplication& table);
errs::Result<void> addPair(const db::View& pair, UsersPerApplication& table);

// The leading applications by distinct users, then one row folding the rest.
std::vector<AppUsers> getTopApplications(std::vector<AppUsers> appUsers);

}  // namespace stages::users
