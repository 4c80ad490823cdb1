#pragma once
// The filling's work meter, measured on every filling shape: the time each unit of work takes, and
// the drawings it was set by, each at N and 4N against a target of its own.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "StoryScaling.h"

namespace bp::bench {

/// A drawing of the benchmark whose filling is measured: the stem of its drawing and settings files,
/// and what it is, in words.
struct MeteredDrawing {
  std::string name;
  std::string description;
};

/// What one filling did: its units of work and the time it took (the filling alone, in a child of
/// the report that converts in-process), the units the run could do, and how it ended.
struct FilledWork {
  bool measured = false;     // the filling began and ended
  bool refusedWork = false;  // refused at the work bound
  bool refusedSize = false;  // refused at the ceiling of the filled texts
  std::uint64_t units = 0;
  std::uint64_t bound = 0;
  double seconds = 0;
};

/// The filling of the drawing that the settings file `settings` in `dir` names, measured in a child
/// process (so that this process stays small) that converts in-process and writes no page.
FilledWork filledWorkOf(const std::filesystem::path& dir, const std::string& settings);

/// The meter's drawing `kind` with `n` repeated elements, made of the story's elements: a target's
/// name with its N, or "dense-random-SEED", the random drawing of that seed, with N scenes; nothing
/// for another kind.
std::optional<std::string> meterDrawing(const StoryParts& story, const std::string& kind, int n);

/// Writes into `dir` the drawings of the filling's targets, each at N and 4N, the files they link,
/// one settings file each (verbosity []), and the story `fodg` they are made of, from which the
/// random drawings are made when they are measured; the same story's template must be there.
void generateFillingTargets(const std::filesystem::path& dir, const std::string& fodg);

/// The drawings of the filling's targets, at N and 4N, as `generateFillingTargets` writes them.
std::vector<MeteredDrawing> fillingTargetDrawings();

/// Measures the filling in `dir`, `rounds` rounds each, and prints the tables:
/// - each target drawing's whole run of `branchpage` (and of `before`, when given, side by side)
///   against its target, with the time per unit;
/// - the time per unit of each of `others`, drawings written beside them;
/// - the time per unit of `randomCount` random drawings dense with fill-ins, made from the story to
///   reach the work bound or come near it, each written, measured once and removed.
/// Every shape whose filling takes 50 ms or more is flagged outside 0.4 to 1.25 ns per unit.
void measureFillingMeter(const std::filesystem::path& dir, const std::string& branchpage, int rounds,
                         const std::vector<MeteredDrawing>& others, const std::string& before, int randomCount);

}  // namespace bp::bench
