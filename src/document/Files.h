#pragma once
// Reading whole files.

#include <string>
#include <string_view>

namespace bp::doc {

/// All bytes of the file at `path`, read in binary mode and closed. Throws Failure naming the
/// file (`what` and its path) and the system's reason when it cannot be opened or read (a
/// directory included), when its bytes do not fit in memory, and when the name holds a NUL
/// character, which would name another file.
std::string readFileBytes(const std::string& path, std::string_view what = "file");

/// As readFileBytes, for a file that must be a regular one: a FIFO, a device, a socket or a
/// directory is a Failure naming the file, met without reading from it or waiting for it.
std::string readRegularFileBytes(const std::string& path, std::string_view what);

}  // namespace bp::doc
