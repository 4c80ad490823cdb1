#pragma once
// The drawings whose texts reach the page large: a text of a hundred megabytes and more, much of
// it markup, written into the page as the reader reads it, and the story's own scale set beside it.

#include <filesystem>
#include <string>
#include <vector>

#include "StoryScaling.h"

namespace bp::bench {

/// Writes the drawings of the page texts, their settings (verbosity []) and the file the linked
/// story links into `dir`, which holds the template already.
void writePageTextDrawings(const std::filesystem::path& dir, const StoryParts& story);

/// Converts each drawing of the page texts in `dir` in each of `rounds` rounds, with the 50,000
/// scenes of `story50k` (a drawing's stem), xmllint --stream on it and, unless empty, the binary
/// `before` on it side by side, and prints the table: each drawing's status, wall time, peak memory
/// and page against its target.
void measurePageTexts(const std::filesystem::path& dir, const std::string& branchpage, const std::string& story50k,
                      const std::string& before, int rounds);

}  // namespace bp::bench
