/*
 * Turns a map of fill-ins into a loaded one in two steps: the loader runs over every list in map
 * order and gives key and list pairs, from which a new map is then built. The byte count compares
 * the map before loading with the one after it.
 */
#include "Main/FillInMapLoading.h"

#include <memory>
#include <unordered_set>

namespace bp {

FillInLoader linkedFilesLoader() {
  // Copies of a std::function copy its captures, so the shared pointer makes all copies of one
  // loader use the same LinkedFiles.
  return [files = std::make_shared<LinkedFiles>()](const TextFillIn& t, std::ostream& out) { return files->load(t, out); };
}

std::vector<TextFillIn> loadTextFillIns(const FrontList<TextFillIn>& fillIns, std::ostream& out, const FillInLoader& load) {
  std::vector<TextFillIn> loaded = emptyListIO();
  loaded.reserve(fillIns.size());
  for (const TextFillIn& t : fillIns) loaded.push_back(load(t, out));
  return loaded;
}

std::vector<std::pair<std::string, std::vector<TextFillIn>>> loadTextFillInMap(const NodeMap<TextFillIn>& map,
                                                                               std::ostream& out,
                                                                               const FillInLoader& load) {
  std::vector<std::pair<std::string, std::vector<TextFillIn>>> pairs;
  pairs.reserve(map.size());
  for (const auto& [key, fillIns] : map) pairs.emplace_back(key, loadTextFillIns(fillIns, out, load));
  return pairs;
}

std::uint64_t linkedTextBytes(const NodeMap<TextFillIn>& drawn, const NodeMap<TextFillIn>& loaded) {
  // A text is counted once: the drawing's own texts are counted with the drawing.
  std::unordered_set<const char*> counted;
  for (const auto& [key, fillIns] : drawn)
    for (const TextFillIn& f : fillIns) counted.insert(f._tx_content.view().data());
  std::uint64_t bytes = 0;
  // Texts are told apart by address, not content: two fill-ins sharing one 500-byte text add 500,
  // while equal texts stored separately add 500 each.
  for (const auto& [key, fillIns] : loaded)
    for (const TextFillIn& f : fillIns)
      if (!f._tx_content.empty() && counted.insert(f._tx_content.view().data()).second) bytes += f._tx_content.size();
  return bytes;
}

NodeMap<TextFillIn> textFillInMap(std::vector<std::pair<std::string, std::vector<TextFillIn>>> pairs) {
  NodeMap<TextFillIn> map;
  for (auto& [key, fillIns] : pairs) map.emplace(std::move(key), FrontList<TextFillIn>::fromRange(fillIns));
  return map;
}

}  // namespace bp
