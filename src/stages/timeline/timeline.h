// The timeline stage: how many sessions and asset sequences the window's
// collections hold, counted by the passes over them (stages/pass) with the
// stage's question.
#pragma once

#include <cstdint>

#include "db/context.h"
#include "errs/errs.h"
#include "scope/scope.h"
#include "stages/rows/rows.h"

namespace stages::timeline {

struct Results {
  int64_t Count = 0;
};

// The stage's question of a pass: every asset sequence of the window's
// collections, whatever its day; the sessions among them of the sequence
// type "session" that began in the window.
class CountQuestion : public rows::Question {
 public:
  enum class Of { Sessions, AssetSequences };
  CountQuestion(Of of, const scope::Window& window);
  void Ask(db::FieldSet& fields) override;
  void Take(const rows::Row& row) override;
  int64_t count() const { return count_; }

 private:
  Of of_;
  int64_t from_, to_;
  size_t kind_ = 0, time_ = 0;
  int64_t count_ = 0;
};

// Asset sequences plus sessions, as the passes counted them.
errs::Result<Results> Load(db::Context& ctx, const CountQuestion& sessions,
                           const CountQuestion& assetSequences);

}  // namespace stages::timeline
