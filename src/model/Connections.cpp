#include "model/Connections.h"

#include <algorithm>
#include <numeric>

namespace bp {

namespace {

/// The positions of `items` ordered by the id that `end` selects, equal ids in list order.
template <class End>
std::vector<std::size_t> orderedBy(const std::vector<Connection>& items, End end) {
  std::vector<std::size_t> positions(items.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  std::ranges::stable_sort(positions, [&](std::size_t a, std::size_t b) { return end(items[a]) < end(items[b]); });
  return positions;
}

/// The run of `index` whose connections have `id` at the end that `end` selects.
template <class End>
std::span<const std::size_t> run(const std::vector<Connection>& items, const std::vector<std::size_t>& index,
                                 std::string_view id, End end) {
  // The classic algorithm with a mixed comparison: clang 14, which builds the fuzz targets, cannot
  // compile the ranges form against this standard library.
  struct ById {
    const std::vector<Connection>& items;
    End end;
    bool operator()(std::size_t i, std::string_view v) const { return std::string_view(end(items[i])) < v; }
    bool operator()(std::string_view v, std::size_t i) const { return v < std::string_view(end(items[i])); }
  };
  auto [first, last] = std::equal_range(index.begin(), index.end(), id, ById{items, end});
  return {first, last};
}

const std::string& startOf(const Connection& c) { return c._cn_start; }
const std::string& endOf(const Connection& c) { return c._cn_end; }

}  // namespace

ConnectionList::ConnectionList(std::vector<Connection> items) {
  auto data = std::make_shared<Data>();
  data->items = std::move(items);
  data->byStart = orderedBy(data->items, startOf);
  data->byEnd = orderedBy(data->items, endOf);
  data_ = std::move(data);
}

std::span<const std::size_t> ConnectionList::startingAt(std::string_view id) const {
  return run(data_->items, data_->byStart, id, startOf);
}
std::span<const std::size_t> ConnectionList::endingAt(std::string_view id) const {
  return run(data_->items, data_->byEnd, id, endOf);
}

}  // namespace bp
