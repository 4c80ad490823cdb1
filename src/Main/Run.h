#pragma once
// One conversion, from the command-line arguments to the written page.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

/// The suffix that turns the drawing's name into the page's name.
inline constexpr const char* outputSuffix = ".html";

/// Told the name of each stage of a conversion when the stage has ended (used to measure them).
using StageHook = std::function<void(std::string_view stage)>;

/// Runs one conversion with the arguments (the program's name not among them), printing on `out`.
/// Returns the exit status of a normal run (0); a failure that ends the run is thrown as Failure.
int runConversion(const std::vector<std::string>& args, std::ostream& out, const StageHook& afterStage = {});

}  // namespace bp
