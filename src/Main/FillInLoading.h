#pragma once
// Loading the linked files of all text fill-ins, in key order.

#include <string>
#include <utility>
#include <vector>

#include "model/NodeMaps.h"

namespace bp {

/// Every key's fill-ins loaded, keys ascending, each list in its order; reads the linked files
/// one after another and prints what loading prints.
std::vector<std::pair<std::string, std::vector<TextFillIn>>> loadTextFillInMap(const NodeMap<TextFillIn>& map);

/// The fill-ins loaded in order, each finished before the next begins.
std::vector<TextFillIn> loadTextFillIns(const FrontList<TextFillIn>& fillIns);

/// The map of the loaded pairs.
NodeMap<TextFillIn> textFillInMap(std::vector<std::pair<std::string, std::vector<TextFillIn>>> pairs);

}  // namespace bp
