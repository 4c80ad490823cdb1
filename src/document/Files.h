#pragma once
// Reading whole files.

#include <string>
#include <string_view>

namespace bp::doc {

/// All bytes of the file at `path`, read in binary mode and closed. Throws Failure naming the
/// file (`what` and its path) and the system's reason when it cannot be opened or read (a
/// directory included), and when the name holds a NUL character, which would name another file.
std::string readFileBytes(const std::string& path, std::string_view what = "file");

}  // namespace bp::doc
