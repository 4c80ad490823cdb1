// branchpage: converts a story drawing into an HTML page.
#include <malloc.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Main/Run.h"
#include "Main/Signals.h"
#include "Main/StandardStreams.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
  // The stages build and drop lists of many megabytes one after another. By default glibc maps each
  // such list on its own and hands freed memory back to the system at once, so the next stage
  // faults every page in again; kept in the heap, what one stage frees serves the next.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
  // Named before a closed standard output is held by /dev/null.
  bp::CheckedStandardOutput standardOutput;
  try {
    bp::reserveStandardDescriptors();
    bp::installSignalHandling();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    bp::Leftovers leftovers;
    const int status = bp::runConversion(args, std::cout, {}, &leftovers);
    std::cout.flush();
    // The run is over: std::exit ends the process without unwinding this frame, so the story's
    // nodes are left to the operating system instead of being freed one by one.
    std::exit(status);
  } catch (const std::exception& e) {
    // Everything printed before the failure goes out ahead of its message.
    standardOutput.flushBeforeFailure();
    std::cerr << "branchpage: " << e.what() << std::endl;
    return 1;
  }
}
