#pragma once
// Writing the output page so that a failed run never leaves a cut-off page behind.

#include <functional>
#include <ostream>
#include <string>

namespace bp {

/// Writes what `produce` puts into the stream to the file `path`, all or nothing: the bytes go to a
/// new temporary file with a short name in the same directory, which replaces `path` only once it
/// is complete and flushed to disk. When `produce` throws, or creating, writing or renaming fails,
/// the temporary file is removed, an earlier file at `path` stays as it was, and the failure is
/// rethrown (file system errors as a Failure naming `path` and the system's reason). The stream
/// throws on a write error, so the producer stops at the first one. A regular file that existed
/// gives the page its permission bits (0777); a symbolic link at `path` is replaced by the page,
/// its target left alone.
void writeFileSafely(const std::string& path, const std::function<void(std::ostream&)>& produce);

}  // namespace bp
