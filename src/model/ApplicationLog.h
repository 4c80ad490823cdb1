#pragma once
// One entry of the log.

#include <string>
#include <variant>

namespace bp {

struct OtherError {
  std::string message;
  friend bool operator==(const OtherError&, const OtherError&) = default;
};
struct Note {
  std::string message;
  friend bool operator==(const Note&, const Note&) = default;
};
struct Dump {
  std::string message;
  friend bool operator==(const Dump&, const Dump&) = default;
};
struct ApplicationLogEmpty {
  friend bool operator==(const ApplicationLogEmpty&, const ApplicationLogEmpty&) = default;
};

using ApplicationLog = std::variant<OtherError, Note, Dump, ApplicationLogEmpty>;

/// The line printed for an entry: the message of a note, the empty text otherwise.
inline const std::string& logLineText(const ApplicationLog& entry) {
  static const std::string none;
  if (const Note* n = std::get_if<Note>(&entry)) return n->message;
  return none;
}

}  // namespace bp
