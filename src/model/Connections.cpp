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
  index.positions.reserve(entries.size());
  for (const auto& entry : entries) index.positions.push_back(entry.second);
  // Each run of one id is a group; the slots, twice as many as the groups or more, hold one each.
  std::vector<Index::Group> groups;
  for (std::size_t from = 0; from < entries.size();) {
    const std::string_view id = end(items[entries[from].second]);
    std::size_t to = from + 1;
    while (to < entries.size() && entries[to].first == entries[from].first && end(items[entries[to].second]) == id)
      ++to;
    groups.push_back({entries[from].first, from, to - from});
    from = to;
  }
  std::size_t slots = 2;
  while (slots < 2 * groups.size()) slots *= 2;
  index.slots.assign(slots, Index::Group{0, 0, 0});
  // Each group in the first free slot from its hash on.
  for (const Index::Group& g : groups) {
    std::size_t slot = g.hash & (slots - 1);
    while (index.slots[slot].size != 0) slot = (slot + 1) & (slots - 1);
    index.slots[slot] = g;
  }
  return index;
}

std::span<const std::size_t> ConnectionList::find(const Index& index, const std::vector<Connection>& items, std::string_view id,
                                                  std::string_view (*end)(const Connection&)) {
  // The slots from the id's hash on, up to the first free one, hold its group if it has one: one
  // probe, as a rule, however many connections share the id.
  const std::size_t hash = hashOf(id), mask = index.slots.size() - 1;
  for (std::size_t slot = hash & mask; index.slots[slot].size != 0; slot = (slot + 1) & mask) {
    const Index::Group& g = index.slots[slot];
    if (g.hash == hash && end(items[index.positions[g.from]]) == id) return {index.positions.data() + g.from, g.size};
  }
  return {};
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
