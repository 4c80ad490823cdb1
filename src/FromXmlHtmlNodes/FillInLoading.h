#pragma once
// Loading the texts of linked fill-in files.

#include <ostream>
#include <vector>

#include "model/Nodes.h"

namespace bp {

/// The fill-in with its content replaced by the body text of the HTML file its link names, when that
/// text is not empty. Without link nothing is read. A file the HTML reader rejects prints the reader's
/// message and a newline on `out` and keeps the content; a file that cannot be opened or read, or is
/// no regular file (a FIFO, a device, a directory), is a `Failure`.
TextFillIn loadTextFillIn(const TextFillIn& fillIn, std::ostream& out);

/// The empty list of fill-ins that loading all fill-ins starts from.
std::vector<TextFillIn> emptyListIO();

}  // namespace bp
