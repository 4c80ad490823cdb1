#include "model/Connections.h"

#include <algorithm>
#include <functional>

namespace bp {

namespace {
std::string_view startOf(const Connection& c) { return c._cn_start; }
std::string_view endOf(const Connection& c) { return c._cn_end; }
std::size_t hashOf(std::string_view id) { return std::hash<std::string_view>{}(id); }
}  // namespace

ConnectionList::Index ConnectionList::index(const std::vector<Connection>& items, std::string_view (*end)(const Connection&)) {
  std::vector<std::pair<std::size_t, std::size_t>> entries;  // hash, position
  entries.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) entries.emplace_back(hashOf(end(items[i])), i);
  std::ranges::sort(entries);
  // Different ids that share a hash: order each such run by id, keeping positions ascending (a run
  // of one id, the common case, is in order already).
  for (auto run = entries.begin(); run != entries.end();) {
    auto next = std::find_if(run, entries.end(), [&](const auto& e) { return e.first != run->first; });
    const auto sameId = [&](const auto& e) { return end(items[e.second]) == end(items[run->second]); };
    if (next - run > 1 && !std::all_of(run, next, sameId))
      std::stable_sort(run, next, [&](const auto& a, const auto& b) { return end(items[a.second]) < end(items[b.second]); });
    run = next;
  }
  Index index;
  index.hashes.reserve(entries.size());
  index.positions.reserve(entries.size());
  for (const auto& [hash, position] : entries) {
    index.hashes.push_back(hash);
    index.positions.push_back(position);
  }
  return index;
}

std::span<const std::size_t> ConnectionList::find(const Index& index, const std::vector<Connection>& items, std::string_view id,
                                                  std::string_view (*end)(const Connection&)) {
  // The classic algorithms: clang 14, which builds the fuzz targets, cannot compile the ranges form
  // (its subrange result) against this standard library.
  auto [first, last] = std::equal_range(index.hashes.begin(), index.hashes.end(), hashOf(id));
  // Within one hash the entries are ordered by id: the run of this id is found by bisection, so a
  // lookup costs the same however many connections share the id.
  const std::size_t* from = index.positions.data() + (first - index.hashes.begin());
  const std::size_t* to = index.positions.data() + (last - index.hashes.begin());
  const auto idOf = [&](std::size_t position) { return end(items[position]); };
  from = std::partition_point(from, to, [&](std::size_t p) { return idOf(p) < id; });
  to = std::partition_point(from, to, [&](std::size_t p) { return idOf(p) == id; });
  return {from, to};
}

ConnectionList::ConnectionList(std::vector<Connection> items) {
  auto data = std::make_shared<Data>();
  data->items = std::move(items);
  data_ = std::move(data);
}

std::span<const std::size_t> ConnectionList::startingAt(std::string_view id) const {
  if (!data_->byStart) data_->byStart = index(data_->items, startOf);
  return find(*data_->byStart, data_->items, id, startOf);
}
std::span<const std::size_t> ConnectionList::endingAt(std::string_view id) const {
  if (!data_->byEnd) data_->byEnd = index(data_->items, endOf);
  return find(*data_->byEnd, data_->items, id, endOf);
}

}  // namespace bp
