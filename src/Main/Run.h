#pragma once
// One conversion, from the command-line arguments to the written page.

#include <ostream>
#include <string>
#include <vector>

namespace bp {

/// The suffix that turns the drawing's name into the page's name.
inline constexpr const char* outputSuffix = ".html";

/// Runs one conversion with the arguments (the program's name not among them), printing on `out`.
/// Returns the exit status of a normal run (0); a failure that ends the run is thrown as Failure.
int runConversion(const std::vector<std::string>& args, std::ostream& out);

}  // namespace bp
