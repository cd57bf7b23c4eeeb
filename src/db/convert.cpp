// Driver values as texts, and a grouped row's identifier.
#include "db/db.h"
#include "db/labels.h"
#include "db/paginate.h"

namespace db {

// One slot per value, in order: a null leaves an empty text and one warning, and the first value
// that is neither null nor text fails the call. ["a", null, "b"] gives ["a", "", "b"].
errs::Result<std::vector<std::string>> ConvertToStringSlice(logging::Logger& log,
                                                            const std::vector<Value>& list) {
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

// The caller's `compose` turns the label and the reader's error into its own error form, so each
// caller keeps its own wording.
errs::Result<std::string> DecodeId(const View& row, const char* label, ComposeError compose) {
  auto id = row.String("_id");
  if (!id) return errs::Fail(compose(label, id.error()));
  return id;
}

}  // namespace db
