#pragma once
// The process's standard descriptors and a standard output whose write errors end the run.

#include <ostream>
#include <streambuf>

#include "Main/DescriptorBuffer.h"

namespace bp {

/// Opens /dev/null, read-only, on each of the descriptors 0, 1 and 2 that is closed, so that no
/// file the run opens takes one of them and a write to a closed standard output still fails.
/// Throws Failure when /dev/null cannot be opened.
void reserveStandardDescriptors();

/// While it lives, std::cout writes through a checked buffer over descriptor 1: the first write
/// that fails throws a Failure naming standard output and the file it is. Made before the
/// descriptors are reserved, it knows a standard output that was closed.
class CheckedStandardOutput {
 public:
  CheckedStandardOutput();
  ~CheckedStandardOutput();
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

  /// Writes out what is buffered, ahead of a failure's message; a write error here is dropped,
  /// since the failure being reported comes first.
  void flushBeforeFailure();

 private:
  DescriptorBuffer buffer_;
  std::streambuf* previous_;
  std::ostream* previousTie_;
};

}  // namespace bp
