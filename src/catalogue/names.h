// Names as the catalogue and the stages write them: the identifier of a
// display name, and lists of distinct names in the order a caller keeps (the
// order decides what goes into each "$in" list, so it is named, not implied).
#pragma once

#include <string>
#include <vector>

namespace catalogue {

// Every letter lower-cased (Unicode case mapping), then each blank and "_"
// made "-": "Lateral Movement_Test" gives "lateral-movement-test".
std::string GenerateIDFromDisplayName(const std::string& displayName);

// Each text once, in byte order.
std::vector<std::string> UniqueSorted(const std::vector<std::string>& items);
// Each text once, where it first occurs.
std::vector<std::string> UniqueInOrder(const std::vector<std::string>& items);

// Every code point lower-cased (simple case mapping); bytes that are not
// UTF-8 stay as they are.
std::string LowerCase(const std::string& text);

}  // namespace catalogue
