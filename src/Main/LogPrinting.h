#pragma once
// Printing the log, one line per entry.

#include <cstddef>
#include <ostream>
#include <string>

#include "model/Log.h"

namespace bp {

/// Prints log entries as lines (`logLineText` and a line break), each entry worked out when it is
/// reached. The lines reach the stream in chunks of some kilobytes, one write per chunk, not two
/// per line; those before an entry that fails are all in the stream when the failure goes on.
class LogPrinter {
 public:
  explicit LogPrinter(std::ostream& out);
  LogPrinter(const LogPrinter&) = delete;
  LogPrinter& operator=(const LogPrinter&) = delete;
  /// Hands on what is gathered, also when an entry fails.
  ~LogPrinter() { flush(); }

  /// Prints every entry of the log, front to back.
  void print(const Log& log);
  /// Hands the lines gathered so far to the stream.
  void flush();

 private:
  /// Adds one line and its line break.
  void line(const std::string& text);

  static constexpr std::size_t kChunk = 64 * 1024;
  std::ostream& out_;
  std::string chunk_;
};

/// Prints every entry of the log as one line, front to back; all of them are in `out` when it returns.
void printLog(const Log& log, std::ostream& out);

}  // namespace bp
