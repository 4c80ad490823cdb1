// branchpage: converts a story drawing into an HTML page.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Main/Run.h"
#include "Main/Signals.h"
#include "Main/StandardStreams.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Named before a closed standard output is held by /dev/null.
  bp::CheckedStandardOutput standardOutput;
  try {
    bp::reserveStandardDescriptors();
    bp::installSignalHandling();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = bp::runConversion(args, std::cout);
    std::cout.flush();
    return status;
  } catch (const std::exception& e) {
    // Everything printed before the failure goes out ahead of its message.
    standardOutput.flushBeforeFailure();
    std::cerr << "branchpage: " << e.what() << std::endl;
    return 1;
  }
}
