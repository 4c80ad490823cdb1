#include "Main/FillInMapLoading.h"

#include <memory>

namespace bp {

FillInLoader linkedFilesLoader() {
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

NodeMap<TextFillIn> textFillInMap(std::vector<std::pair<std::string, std::vector<TextFillIn>>> pairs) {
  NodeMap<TextFillIn> map;
  for (auto& [key, fillIns] : pairs) map.emplace(std::move(key), FrontList<TextFillIn>::fromRange(fillIns));
  return map;
}

}  // namespace bp
