/*
 * Gathers log lines in chunk_ and writes them out in blocks; printLog relies on its temporary
 * printer's destructor to flush the last one.
 */
#include "Main/LogPrinting.h"

namespace bp {

LogPrinter::LogPrinter(std::ostream& out) : out_(out) { chunk_.reserve(kChunk + 1024); }

void LogPrinter::print(const Log& log) {
  log.forEach([this](const ApplicationLog& e) { line(logLineText(e)); });
}

void LogPrinter::line(const std::string& text) {
  // At equality it flushes too, leaving room for the line break: 65535 bytes plus one make exactly
  // kChunk.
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

void LogPrinter::flush() {
  if (chunk_.empty()) return;
  out_.write(chunk_.data(), std::streamsize(chunk_.size()));
  chunk_.clear();
}

void printLog(const Log& log, std::ostream& out) { LogPrinter(out).print(log); }

}  // namespace bp
