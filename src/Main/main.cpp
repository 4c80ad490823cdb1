// branchpage: converts a story drawing into an HTML page.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Main/Run.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return bp::runConversion(args, std::cout);
  } catch (const std::exception& e) {
    // Everything printed before the failure goes out ahead of its message.
    std::cout.flush();
    std::cerr << "branchpage: " << e.what() << std::endl;
    return 1;
  }
}
