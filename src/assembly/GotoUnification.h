#pragma once
// Making gotos that carry the same mark one jump target, and merging gotos that share an id.

#include <compare>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/NodeMaps.h"

namespace bp {

/// A goto with its mark, the key by which gotos are grouped.
using MarkKey = std::pair<std::optional<std::string>, Goto>;

/// The unified gotos (each group carrying its first goto's id) and the rewritten connections.
std::pair<std::vector<Goto>, std::vector<Connection>> gotoStage(const std::vector<Meaningfull>& shapes,
                                                                const MeaningfullNodes& inserted);

/// The goto shapes and the other shapes, each in input order.
std::pair<std::vector<Goto>, std::vector<const Meaningfull*>> partitionGotos(const std::vector<Meaningfull>& shapes);
/// A goto with its mark.
MarkKey gotoMarkPair(Goto g);
/// Absent marks first, then marks in text order; equal marks compare equal.
std::strong_ordering compareMarkKeys(const MarkKey& a, const MarkKey& b);
/// Whether both gotos carry a mark and the marks are equal.
bool sameGotoMark(const Goto& a, const Goto& b);
/// Unifies the groups in order, each over the connections the group before left.
std::pair<std::vector<std::vector<Goto>>, std::vector<Connection>> unifyGotoGroups(std::vector<std::vector<Goto>> groups,
                                                                                    std::vector<Connection> connections);
/// The goto carrying the kept id.
Goto renameGoto(const std::string& keptId, Goto g);
/// The connection with every end that names one of `rest` replaced by the kept id.
Connection rewriteConnector(const std::vector<Goto>& rest, const std::string& keptId, Connection c);
/// The groups joined in order.
std::vector<Goto> concatGotoGroups(std::vector<std::vector<Goto>> groups);
/// A goto under its id, alone.
std::pair<std::string, FrontList<Goto>> gotoIdEntry(Goto g);
/// The unified gotos by id, those sharing an id merged into one.
NodeMap<Goto> mergedGotoMap(std::vector<Goto> unified);
/// The map with every list of two or more gotos replaced by their merge.
NodeMap<Goto> mergeGotoMap(NodeMap<Goto> map);
/// One goto from several: options joined, fill-ins appended, the rest from the first.
Goto mergeGotos(const FrontList<Goto>& gotos);

}  // namespace bp
