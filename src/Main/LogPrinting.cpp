#include "Main/LogPrinting.h"

#include <string>

namespace bp {

namespace {

/// Gathers lines and hands them to a stream in chunks: one write per chunk, not two per line.
class LineChunks {
 public:
  explicit LineChunks(std::ostream& out) : out_(out) { chunk_.reserve(kChunk + 1024); }
  LineChunks(const LineChunks&) = delete;
  LineChunks& operator=(const LineChunks&) = delete;
  /// Hands on what is gathered, also when an entry fails.
  ~LineChunks() { flush(); }

  /// Adds one line and its line break.
  void line(const std::string& text) {
    if (chunk_.size() + text.size() >= kChunk) {
      flush();
      if (text.size() >= kChunk) {  // a long line (a dump) goes on its own
        out_.write(text.data(), std::streamsize(text.size()));
        out_.put('\n');
        return;
      }
    }
    chunk_ += text;
    chunk_ += '\n';
  }

  /// Hands what is gathered to the stream.
  void flush() {
    if (chunk_.empty()) return;
    out_.write(chunk_.data(), std::streamsize(chunk_.size()));
    chunk_.clear();
  }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;
  std::ostream& out_;
  std::string chunk_;
};

}  // namespace

void printLog(const Log& log, std::ostream& out) {
  LineChunks lines(out);
  log.forEach([&lines](const ApplicationLog& e) { lines.line(logLineText(e)); });
}

}  // namespace bp
