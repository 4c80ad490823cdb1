#include "assembly/CollectedSet.h"

#include "Instances/Orders.h"

namespace bp {

namespace {
bool isDirect(const ConnectionOverSomething& c) { return std::holds_alternative<DirectConnection>(c); }
}  // namespace

bool CollectedSet::Before::operator()(const ConnectionOverSomething& a, const ConnectionOverSomething& b) const {
  return compareConnection(a, b) < 0;
}

CollectedSet CollectedSet::ofContribution(const std::vector<ConnectionOverSomething>& contribution) {
  CollectedSet own;
  // The leading run ends at the first connection that is not direct and is not followed by a
  // greater one. Direct connections before it keep their order; each one after it goes in front.
  bool runEnded = false;
  for (std::size_t i = 0; i < contribution.size(); ++i) {
    const ConnectionOverSomething& c = contribution[i];
    if (isDirect(c)) {
      if (runEnded) own.direct_.push_front(c);
      else own.direct_.push_back(c);
      continue;
    }
    own.others_.insert(c);
    if (!runEnded && i + 1 < contribution.size() && compareConnection(c, contribution[i + 1]) >= 0) runEnded = true;
  }
  return own;
}

void CollectedSet::join(const CollectedSet& own) {
  if (own.direct_.size() == 1) {
    const ConnectionOverSomething& d = own.direct_.front();
    // A lone direct connection goes in front of the earlier ones, unless the key also brought
    // connections over gotos and this set holds none that comes before or equals its first one.
    bool behind = false;
    if (!own.others_.empty()) {
      behind = others_.empty() || compareConnection(*others_.begin(), *own.others_.begin()) > 0;
    }
    if (behind) direct_.push_back(d);
    else direct_.push_front(d);
  } else {
    direct_.insert(direct_.end(), own.direct_.begin(), own.direct_.end());
  }
  others_.insert(own.others_.begin(), own.others_.end());
}

void CollectedSet::forEach(const std::function<void(const ConnectionOverSomething&)>& f) const {
  for (const auto& c : direct_) f(c);
  for (const auto& c : others_) f(c);
}

std::vector<ConnectionOverSomething> CollectedSet::elements() const {
  std::vector<ConnectionOverSomething> out;
  out.reserve(size());
  forEach([&out](const ConnectionOverSomething& c) { out.push_back(c); });
  return out;
}

}  // namespace bp
