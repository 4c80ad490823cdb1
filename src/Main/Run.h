#pragma once
// One run of the program, from the command-line arguments to the written page.

#include <ostream>
#include <string>
#include <vector>

#include "Main/Conversion.h"
#include "model/Settings.h"

namespace bp {

/// The suffix that turns the drawing's name into the page's name.
inline constexpr const char* outputSuffix = ".html";

/// The page's file name: the drawing's name followed by the suffix.
inline std::string outputFileName(const TolvarConfig& settings) { return settings._inputFile + outputSuffix; }

/// Runs one conversion with the arguments (the program's name not among them): reads the settings,
/// the drawing and the template, parses both ("can't parse" on `out` when either fails), converts
/// with the log on `out` and writes the page to its file. Returns the exit status of a normal run
/// (0); a failure that ends the run is thrown as Failure.
int runConversion(const std::vector<std::string>& args, std::ostream& out, const StageHook& afterStage = {});

}  // namespace bp
