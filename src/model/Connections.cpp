#include "model/Connections.h"

namespace bp {

ConnectionList::ConnectionList(std::vector<Connection> items) {
  auto data = std::make_shared<Data>();
  data->items = std::move(items);
  for (std::size_t i = 0; i < data->items.size(); ++i) {
    data->byStart[data->items[i]._cn_start].push_back(i);
    data->byEnd[data->items[i]._cn_end].push_back(i);
  }
  data_ = std::move(data);
}

namespace {
template <class Index>
std::span<const std::size_t> positions(const Index& index, std::string_view id) {
  auto it = index.find(id);
  if (it == index.end()) return {};
  return it->second;
}
}  // namespace

std::span<const std::size_t> ConnectionList::startingAt(std::string_view id) const { return positions(data_->byStart, id); }
std::span<const std::size_t> ConnectionList::endingAt(std::string_view id) const { return positions(data_->byEnd, id); }

}  // namespace bp
