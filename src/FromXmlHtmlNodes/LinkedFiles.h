#pragma once
// Loading the texts of linked fill-in files.

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "document/Files.h"
#include "document/Html.h"
#include "model/Nodes.h"
#include "model/SharedText.h"

namespace bp {

/// The most bytes read of all linked files of one run together (1 GiB).
inline constexpr std::size_t maxLinkedFileBytes = std::size_t{1} << 30;

/// The fill-in with its content replaced by the body text of the HTML file its link names, when that
/// text is not empty. Without link nothing is read. A file the HTML reader rejects prints the reader's
/// message on `out` as one line (the link and the tag it names shown as failure messages show
/// names) and keeps the content; a file that cannot be opened or read, or is no regular file (a
/// FIFO, a device, a directory), is a `Failure`.
TextFillIn loadTextFillIn(const TextFillIn& fillIn, std::ostream& out);

/// The empty list of fill-ins that loading all fill-ins starts from.
std::vector<TextFillIn> emptyListIO();

/// The linked files of one run: each file is read and parsed once, however many fill-ins link it
/// and under whichever names, and its body text is shared by all of them. Together they hold at
/// most a fixed number of bytes, counted as they are read.
class LinkedFiles {
 public:
  /// Linked files of which at most `mostRead` bytes are read together.
  explicit LinkedFiles(std::size_t mostRead = maxLinkedFileBytes) : mostRead_(mostRead) {}

  /// As `loadTextFillIn`; a file read before is only opened again, to know which file the link
  /// names, and a rejected one prints the reader's message again, under the link's name. The file
  /// whose bytes would take those read so far past the most read is a `Failure` naming it, met
  /// before its bytes are held (a regular file that reports a size too large, before any is read).
  TextFillIn load(const TextFillIn& fillIn, std::ostream& out);

 private:
  /// What reading one file gave: why the reader rejected it, or its body text.
  struct Loaded {
    std::optional<doc::HtmlRejection> rejection;
    SharedText body;
  };

  /// Reads the open file at `path` and takes its body text, counting its bytes as read.
  Loaded read(doc::InputFile& file, const std::string& path);

  std::map<doc::FileIdentity, Loaded> files_;
  std::size_t mostRead_;
  std::size_t read_ = 0;
};

}  // namespace bp
