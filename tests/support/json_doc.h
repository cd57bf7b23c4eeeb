// A document written as extended JSON, for the tests that read one.
#pragma once

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <string>

#include "db/bson.h"

namespace testsupport {

inline db::Doc FromJson(const std::string& json) {
  bson_error_t err;
  bson_t* b = bson_new_from_json(reinterpret_cast<const uint8_t*>(json.data()), ssize_t(json.size()), &err);
  EXPECT_NE(b, nullptr) << err.message;
  db::Doc d = b ? db::Doc::Copy(b) : db::Doc();
  if (b) bson_destroy(b);
  return d;
}

}  // namespace testsupport
