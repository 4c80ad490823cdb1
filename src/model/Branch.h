#pragma once
// One branch of the output page.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/Deferred.h"
#include "model/Nodes.h"
#include "model/SharedText.h"

namespace bp {

struct TplData {
  std::string text;
  friend bool operator==(const TplData&, const TplData&) = default;
};
struct TplCache {
  std::string text;
  friend bool operator==(const TplCache&, const TplCache&) = default;
};
/// The element type of a branch's template list; no stage builds one.
using Template = std::variant<TplData, TplCache>;

/// One branch: a way into a branch node, with the data common to that node.
struct Branch {
  std::string _b_name;
  std::string _b_option;
  /// The target's content, shared by every branch into it.
  SharedText _b_content;
  /// The names of the branches that lead on, in goto order. Ordering them reads goto coordinates,
  /// which may fail, so the list is worked out when the page writer first reads it; every branch
  /// into one target shares its target's list.
  Deferred<std::vector<std::string>> _b_next;
  bool _b_displayOnNewPage = false;
  std::optional<SharedText> _b_altContent;
  std::optional<Word> _b_altContentTimeout;
  std::optional<Word> _b_autoContinue;
  bool _b_randomNext = false;
  std::vector<Template> _b_buildFromTamplate;
  std::optional<std::string> _b_overrideNext;
  friend bool operator==(const Branch&, const Branch&) = default;
};

inline Branch B(std::string name, std::string option, SharedText content, Deferred<std::vector<std::string>> next,
                bool displayOnNewPage, std::optional<SharedText> altContent, std::optional<Word> altContentTimeout,
                std::optional<Word> autoContinue, bool randomNext, std::vector<Template> buildFromTamplate,
                std::optional<std::string> overrideNext) {
  return {std::move(name),       std::move(option),     std::move(content),           std::move(next),
          displayOnNewPage,      std::move(altContent), altContentTimeout,            autoContinue,
          randomNext,            std::move(buildFromTamplate), std::move(overrideNext)};
}

}  // namespace bp
