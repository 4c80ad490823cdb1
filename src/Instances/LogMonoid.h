#pragma once
// Log entries as a monoid: the empty entry and the concatenation of a list of entries. The
// combination of two entries has no definition and is left out.

#include <vector>

#include "model/ApplicationLog.h"

namespace bp {

/// The empty element: `ApplicationLogEmpty`.
inline ApplicationLog emptyLogEntry() { return ApplicationLogEmpty{}; }
/// One dump whose message is the text form of every entry, each followed by a newline.
ApplicationLog concatLog(const std::vector<ApplicationLog>& entries);

}  // namespace bp
