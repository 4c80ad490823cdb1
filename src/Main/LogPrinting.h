#pragma once
// Printing the log, one line per entry.

#include <ostream>

#include "model/Log.h"

namespace bp {

/// Prints every entry of the log as one line (`logLineText` and a line break), front to back, each
/// entry worked out when it is reached. The lines reach `out` in chunks of some kilobytes; those
/// before an entry that fails are all in `out` when the failure goes on.
void printLog(const Log& log, std::ostream& out);

}  // namespace bp
