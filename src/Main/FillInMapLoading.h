#pragma once
// Loading the linked files of all text fill-ins, in key order.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FromXmlHtmlNodes/LinkedFiles.h"
#include "model/NodeMaps.h"

namespace bp {

/// Loads one fill-in, printing on the stream what loading prints: `loadTextFillIn`, or a stand-in
/// where no file may be read.
using FillInLoader = std::function<TextFillIn(const TextFillIn&, std::ostream&)>;

/// A loader as `loadTextFillIn` that reads and parses each linked file once, for every fill-in it
/// loads (its own `LinkedFiles`): what a run loads its fill-ins with.
FillInLoader linkedFilesLoader();

/// Every key's fill-ins loaded by `load`, keys ascending, each list in its order; reads the linked
/// files one after another and prints on `out` what loading prints.
std::vector<std::pair<std::string, std::vector<TextFillIn>>> loadTextFillInMap(const NodeMap<TextFillIn>& map,
                                                                               std::ostream& out,
                                                                               const FillInLoader& load = linkedFilesLoader());

/// The fill-ins loaded by `load` in order, each finished before the next begins.
std::vector<TextFillIn> loadTextFillIns(const FrontList<TextFillIn>& fillIns, std::ostream& out,
                                        const FillInLoader& load = linkedFilesLoader());

/// The bytes of the texts that the fill-ins of `loaded` took from linked files, each text once however
/// many fill-ins share it: the texts that are none of the fill-ins' own in `drawn`, the map they
/// were loaded from. A fill-in whose linked file is rejected or has an empty body keeps its own
/// text, which is counted with the drawing.
std::uint64_t linkedTextBytes(const NodeMap<TextFillIn>& drawn, const NodeMap<TextFillIn>& loaded);

/// The map of the loaded pairs.
NodeMap<TextFillIn> textFillInMap(std::vector<std::pair<std::string, std::vector<TextFillIn>>> pairs);

}  // namespace bp
