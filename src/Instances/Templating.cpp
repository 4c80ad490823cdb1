#include "Instances/Templating.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

#include "base/Failure.h"

namespace bp {

FillBudget fillBudget(std::string drawing, std::size_t total) { return FillBudget{total, total, std::move(drawing)}; }

FillBudget unlimitedFillBudget() {
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  return FillBudget{most, most, ""};
}

namespace {

/// A needle (not empty) searched for again and again in texts that may be dense with placeholders:
/// Boyer-Moore-Horspool skips ahead by up to the needle's length, where a search for its first byte
/// stops at every "$".
class Needle {
 public:
  explicit Needle(std::string_view needle) : searcher_(needle.begin(), needle.end()) {}
  /// Where the needle next stands in `text` from `from` on, or npos.
  std::size_t findIn(std::string_view text, std::size_t from) const {
    if (from > text.size()) return std::string_view::npos;
    const auto found = searcher_(text.begin() + static_cast<std::ptrdiff_t>(from), text.end()).first;
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
  }
 private:
  std::boyer_moore_horspool_searcher<std::string_view::const_iterator> searcher_;
};

}  // namespace

std::size_t occurrences(std::string_view needle, std::string_view text) {
  if (needle.empty()) return 0;
  const Needle search(needle);
  std::size_t count = 0;
  for (std::size_t at = search.findIn(text, 0); at != std::string_view::npos; at = search.findIn(text, at + needle.size()))
    ++count;
  return count;
}

std::optional<std::string> replaceAllWithin(std::size_t limit, std::string_view needle, std::string_view replacement,
                                            std::string_view text) {
  if (needle.empty()) {  // no needle built here is empty
    if (text.size() > limit) return std::nullopt;
    return std::string(text);
  }
  // The result's length, known before it is built; a growing text stops being counted once it is too long.
  const std::size_t growth = replacement.size() > needle.size() ? replacement.size() - needle.size() : 0;
  const std::size_t shrink = needle.size() - std::min(needle.size(), replacement.size());
  const Needle search(needle);
  std::size_t size = text.size();
  for (std::size_t at = search.findIn(text, 0); at != std::string_view::npos; at = search.findIn(text, at + needle.size())) {
    if (growth > limit - std::min(limit, size)) return std::nullopt;
    size = size + growth - shrink;
  }
  if (size > limit) return std::nullopt;
  std::string out;
  out.reserve(size);
  std::size_t from = 0;
  for (std::size_t at = search.findIn(text, 0); at != std::string_view::npos; at = search.findIn(text, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + needle.size();
  }
  out.append(text, from);
  return out;
}

std::string replaceAll(std::string_view needle, std::string_view replacement, std::string_view text) {
  return *replaceAllWithin(std::numeric_limits<std::size_t>::max(), needle, replacement, text);
}

namespace {

/// The failure of a filling that would go beyond its budget, naming the fill-in whose content took
/// it there when there is one.
Failure overBudget(const FillBudget& budget, const TextFillIn* culprit) {
  const std::string limit = std::to_string(budget.total) + " bytes";
  return fileFailure("fill placeholders in", "drawing", budget.drawing,
                     culprit ? "the text of fill-in " + quotedInMessage(culprit->_tx_name) + " (shape " +
                                   quotedInMessage(culprit->_tx_id) + ") makes the filled texts larger than " + limit
                             : "the filled texts are larger than " + limit);
}

/// Whether `c` can be part of the frame of a placeholder.
bool isPlaceholderMark(char c) { return c == '$' || c == '{' || c == '}'; }

/// Whether the name holds no character of a placeholder's frame: its placeholder "${name}" can then
/// neither overlap another such placeholder nor hide one inside it.
bool isPlainName(std::string_view name) { return std::ranges::none_of(name, isPlaceholderMark); }

/// Hands `f` each placeholder "${name}" of `text` with a plain name, left to right: its start, its
/// end and its name. Two of them never overlap.
template <class F>
void forEachPlainPlaceholder(std::string_view text, F&& f) {
  for (std::size_t at = text.find("${"); at != std::string_view::npos;) {
    const std::size_t mark = text.find_first_of("${}", at + 2);
    if (mark == std::string_view::npos) return;
    if (text[mark] == '}') {
      f(at, mark + 1, text.substr(at + 2, mark - at - 2));
      at = text.find("${", mark + 1);
    } else {
      at = text.find("${", mark);
    }
  }
}

/// The first fill-in of each name among a text's fill-ins: the one that fills its placeholders.
class FirstByName {
 public:
  explicit FirstByName(const std::vector<TextFillIn>& fills) : fills_(fills) {
    // A few fill-ins are looked through; many are indexed.
    if (fills.size() <= 8) return;
    index_.reserve(fills.size());
    for (std::size_t i = 0; i < fills.size(); ++i) index_.emplace(fills[i]._tx_name, i);
  }
  /// The position of the first fill-in named `name`, or nothing.
  std::optional<std::size_t> find(std::string_view name) const {
    if (index_.empty()) {
      for (std::size_t i = 0; i < fills_.size(); ++i)
        if (fills_[i]._tx_name == name) return i;
      return std::nullopt;
    }
    const auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    return it->second;
  }

 private:
  const std::vector<TextFillIn>& fills_;
  std::unordered_map<std::string_view, std::size_t> index_;
};

/// The filling of `text` in one pass, when it gives what the fill-ins applied one after another
/// give: every name plain, and no placeholder of a fill-in in the result (which only an inserted
/// content could have made, or have framed with the text around it). Nothing otherwise. A result
/// larger than `budget.left` is a failure, met before it is built, naming the fill-in whose
/// placeholders first take the text past it as the fill-ins are applied in order.
std::optional<std::string> fillInOnePass(const std::vector<TextFillIn>& fills, std::string_view text,
                                         const FillBudget& budget) {
  if (!std::ranges::all_of(fills, [](const TextFillIn& f) { return isPlainName(f._tx_name); })) return std::nullopt;
  const FirstByName first(fills);
  struct Use {
    std::size_t start, end, fill;
  };
  std::vector<Use> uses;
  // What each fill-in adds to the text's length; kept signed, since a content can be shorter than its placeholder.
  std::vector<long long> growth(fills.size(), 0);
  forEachPlainPlaceholder(text, [&](std::size_t start, std::size_t end, std::string_view name) {
    if (const std::optional<std::size_t> f = first.find(name)) {
      uses.push_back({start, end, *f});
      growth[*f] += static_cast<long long>(fills[*f]._tx_content.size()) - static_cast<long long>(end - start);
    }
  });
  if (uses.empty()) return std::string(text);  // no placeholder of a fill-in: nothing to fill, nothing made
  long long size = static_cast<long long>(text.size());
  for (std::size_t i = 0; i < fills.size(); ++i) {
    size += growth[i];
    if (static_cast<unsigned long long>(size) > budget.left) throw overBudget(budget, &fills[i]);
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  std::size_t from = 0;
  for (const Use& u : uses) {
    out.append(text, from, u.start - from);
    out.append(fills[u.fill]._tx_content.view());
    from = u.end;
  }
  out.append(text, from);
  bool madeAnother = false;
  forEachPlainPlaceholder(out, [&](std::size_t, std::size_t, std::string_view name) {
    madeAnother = madeAnother || first.find(name).has_value();
  });
  if (madeAnother) return std::nullopt;
  return out;
}

}  // namespace

std::string substituteFillIns(const std::vector<TextFillIn>& fills, std::string text, FillBudget& budget) {
  if (fills.empty()) return text;  // nothing is filled: the text is the drawing's own
  if (text.size() > budget.left) throw overBudget(budget, nullptr);
  if (std::optional<std::string> filled = fillInOnePass(fills, text, budget)) {
    text = std::move(*filled);
  } else {
    for (const TextFillIn& f : fills) {
      const std::string needle = "${" + f._tx_name + "}";
      if (text.find(needle) == std::string::npos) continue;
      std::optional<std::string> replaced = replaceAllWithin(budget.left, needle, f._tx_content, text);
      if (!replaced) throw overBudget(budget, &f);
      text = std::move(*replaced);
    }
  }
  budget.left -= text.size();
  return text;
}

std::string unescapedContent(const Meaningfull& node) {
  const std::string_view content = contentView(node);
  if (content.find('&') == std::string_view::npos) return std::string(content);  // nothing to restore
  return replaceAll("&lt;", "<", replaceAll("&gt;", ">", content));
}

std::string unescapeAndFill(const Meaningfull& node, const std::vector<TextFillIn>& fills, FillBudget& budget) {
  return substituteFillIns(fills, unescapedContent(node), budget);
}

std::vector<TextFillIn> fillInsFor(const FrontList<TextFillInReference>& references, const MeaningfullNodes& nodes) {
  std::vector<TextFillIn> out;
  for (const TextFillInReference& r : references) {
    auto it = nodes._textFillIn.find(r.id);
    if (it != nodes._textFillIn.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

}  // namespace bp
