#pragma once
// The drawings of one id's reactions to another id's row of nodes, and their report: S scenes
// sharing one id, A nodes of one kind sharing another, K connectors from the second id to the
// first; and S scenes sharing one id with K connectors from it to one goto or one scene, so that
// each leads on K times the same way. Each at N and 4N, converted by the binary and, side by side,
// by earlier ones.

#include <filesystem>
#include <string>
#include <vector>

#include "StoryScaling.h"

namespace bp::bench {

/// Writes the drawings of the rows, made of the story's own scene, alternative-content, goto and
/// connector elements, and their settings files (verbosity []) into `dir`, which holds the template.
void writeReactionRows(const std::filesystem::path& dir, const StoryParts& story);

/// Converts each drawing of the rows in `dir` with `branchpage` and with each binary of `before`, in
/// `rounds` rounds (a run over 20 s, or cut off, is not repeated) under the limits of the bounds, and times the
/// collection of the branch connections of `branchpage`'s own code in this process; prints the
/// medians, each row's time against 1 s, and the growth from N to 4N against N log N, N counting
/// the branches where the page holds S x K of them.
void measureReactionRows(const std::filesystem::path& dir, const std::string& branchpage,
                         const std::vector<std::string>& before, int rounds);

}  // namespace bp::bench
