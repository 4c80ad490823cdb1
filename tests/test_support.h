#pragma once
// Helpers that tests of several folders share: small nodes, and the lines a log prints.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/Log.h"
#include "model/Nodes.h"

namespace bp::test {

/// `count` copies of `text`.
inline std::string repeated(const std::string& text, std::size_t count) {
  std::string s;
  s.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) s += text;
  return s;
}

/// A branch node with the content and the connections given, and nothing else.
inline BNode bnode(std::string name, std::string content = "", const std::vector<ConnectionOverSomething>& branchRelated = {}) {
  return BN(std::move(name), {}, BranchConnectionList::fromRange(branchRelated), std::move(content), false,
            std::nullopt, false, std::nullopt);
}

/// A text fill-in without a linked file.
inline TextFillIn fillIn(std::string id, std::string name, std::string content) {
  return Tx(std::move(content), std::move(name), std::move(id), std::nullopt);
}

/// The lines that printing the log gives: a note's message, the empty line for any other entry.
inline std::vector<std::string> logLines(const Log& log) {
  std::vector<std::string> out;
  log.forEach([&out](const ApplicationLog& e) { out.push_back(logLineText(e)); });
  return out;
}

}  // namespace bp::test
