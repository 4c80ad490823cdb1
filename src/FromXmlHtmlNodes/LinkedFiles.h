#pragma once
// Loading the texts of linked fill-in files.

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "document/Files.h"
#include "model/Nodes.h"
#include "model/SharedText.h"

namespace bp {

/// The fill-in with its content replaced by the body text of the HTML file its link names, when that
/// text is not empty. Without link nothing is read. A file the HTML reader rejects prints the reader's
/// message and a newline on `out` and keeps the content; a file that cannot be opened or read, or is
/// no regular file (a FIFO, a device, a directory), is a `Failure`.
TextFillIn loadTextFillIn(const TextFillIn& fillIn, std::ostream& out);

/// The empty list of fill-ins that loading all fill-ins starts from.
std::vector<TextFillIn> emptyListIO();

/// The linked files of one run: each file is read and parsed once, however many fill-ins link it
/// and under whichever names, and its body text is shared by all of them.
class LinkedFiles {
 public:
  /// As `loadTextFillIn`; a file read before is only opened again, to know which file the link
  /// names, and a rejected one prints the reader's message again, under the link's name.
  TextFillIn load(const TextFillIn& fillIn, std::ostream& out);

 private:
  /// What reading one file gave: the reader's message after the file's name, or the body text.
  struct Loaded {
    std::optional<std::string> rejection;
    SharedText body;
  };
  std::map<doc::FileIdentity, Loaded> files_;
};

}  // namespace bp
