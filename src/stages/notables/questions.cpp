/*
 * Defines two row questions that a pass drives. Each Ask registers the fields it reads and keeps
 * their slots. Each Take then filters a row by risk score, sequence type and window time before
 * acting on it. NotableQuestion decodes and keeps each notable that passes, stopping at the first
 * decoding failure. MemberCounts counts the rows that pass per member key, and Replay later hands
 * each key's texts and count to a callback.
 */
#include "stages/notables/questions.h"

#include "db/db.h"
#include "db/match.h"
#include "stages/activities/tally.h"
#include "stages/notables/labels.h"
#include "stages/notables/steps.h"

namespace stages::notables {

namespace {

// Asset sequences are placed in the window by their "day" field rather than their log-in time.
const char* timeFieldOf(Of of) { return of == Of::Sessions ? "login_time" : "day"; }

}  // namespace

NotableQuestion::NotableQuestion(Of of, const scope::Window& window, std::string idField)
    : of_(of), from_(scope::ToMS(window.From)), to_(scope::ToMS(window.To)), idField_(std::move(idField)) {}

void NotableQuestion::Ask(db::FieldSet& fields) {
  id_ = fields.Ask(idField_);
  score_ = fields.Ask("totalScore");
  type_ = fields.Ask("type");
  rules_ = fields.Ask("rules");
  risk_ = fields.Ask("risk_score");
  time_ = fields.Ask(timeFieldOf(of_));
  // For asset sequences kind_ stays 0 and is never read, because Take tests of_ before it uses
  // kind_.
  if (of_ == Of::Sessions) kind_ = fields.Ask("sequence_type");
}

void NotableQuestion::Take(const rows::Row& row) {
  // Once a row has failed to decode, later rows are ignored, so the kept error is always the first
  // one.
  if (found_.failure) return;
  if (!row.AtLeast(risk_, db::kNotableScore)) return;
  if (of_ == Of::Sessions && !row.Equals(kind_, "session")) return;
  if (!row.InRange(time_, from_, to_)) return;
  auto notable = decodeNotable(row.Get(id_), row.Get(score_), row.Get(type_), row.Get(rules_));
  if (!notable) {
    found_.failure = errs::GetDBQueryDecodeError(labels::kLoadNotables, notable.error());
    return;
  }
  // The stored type comes from the question's source and replaces the decoded "type".
  notable->Type = of_ == Of::Sessions ? "session" : "asset_sequence_id";
  found_.notables.push_back(std::move(*notable));
}

MemberCounts::MemberCounts(By by, const scope::Window& window)
    : by_(by), from_(scope::ToMS(window.From)), to_(scope::ToMS(window.To)) {}

void MemberCounts::Ask(db::FieldSet& fields) {
  member_ = fields.Ask(by_ == By::Users ? "user" : "src_ip");
  kind_ = fields.Ask("sequence_type");
  risk_ = fields.Ask("risk_score");
  time_ = fields.Ask("login_time");
}

void MemberCounts::Take(const rows::Row& row) {
  if (!row.AtLeast(risk_, db::kNotableScore)) return;
  // Users need a "session" row and addresses need any other row: for example, a "session" row
  // under By::Addresses gives true != false and is skipped.
  if (row.Equals(kind_, "session") != (by_ == By::Users)) return;
  if (!row.InRange(time_, from_, to_)) return;
  const rows::Key& key = row.KeyOf(member_);
  // A row with no member value adds to no count.
  if (key.empty()) return;
  names_ = &row.names();
  int64_t& n = counts_.For(key);
  // The saturating add keeps a count from wrapping past the int64 maximum.
  n = activities::SaturatingAdd(n, 1);
}

void MemberCounts::Replay(const std::vector<std::string>& values, const MemberCount& row) const {
  // With no values, or with no row ever counted, the callback is not called.
  if (values.empty() || !names_) return;
  std::vector<std::string> texts;
  counts_.Each([&](std::span<const rows::NameId> key, int64_t n) {
    texts.clear();
    for (rows::NameId id : key) texts.push_back(names_->Name(id));
    row(texts, n);
  });
}

}  // namespace stages::notables
