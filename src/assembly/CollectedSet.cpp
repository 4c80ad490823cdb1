#include "assembly/CollectedSet.h"

#include "Instances/Orders.h"

namespace bp {

namespace {
bool isDirect(const ConnectionOverSomething& c) { return std::holds_alternative<DirectConnection>(c); }
}  // namespace

bool CollectedSet::Before::operator()(const ConnectionOverSomething& a, const ConnectionOverSomething& b) const {
  return compareConnection(a, b) < 0;
}

void CollectedSet::directInFront(const ConnectionOverSomething& d, std::size_t times) {
  directCount_ += times;
  if (!direct_.empty() && direct_.front().element == d) direct_.front().count += times;
  else direct_.push_front({d, times});
}

void CollectedSet::directBehind(const ConnectionOverSomething& d, std::size_t times) {
  directCount_ += times;
  if (!direct_.empty() && direct_.back().element == d) direct_.back().count += times;
  else direct_.push_back({d, times});
}

CollectedSet CollectedSet::ofContribution(const BranchConnectionList& contribution) {
  CollectedSet own;
  // The leading ascending run ends at the first connection that is not direct and is not followed
  // by a greater one; the direct connections before that end keep their order, and each one after
  // it goes in front. Up to the end only connections over gotos follow the first of them, so the
  // direct connections after the end are those after the first connection that is not direct.
  bool pastOther = false;
  for (const auto& [c, count] : contribution.runs()) {
    if (!isDirect(c)) {
      own.others_.insert(c);
      pastOther = true;
    } else if (pastOther) {
      own.directInFront(c, count);
    } else {
      own.directBehind(c, count);
    }
  }
  return own;
}

void CollectedSet::join(const CollectedSet& own) {
  if (own.directCount_ == 1) {
    const ConnectionOverSomething& d = own.direct_.front().element;
    // A lone direct connection goes in front of the earlier ones, unless the key also brought
    // connections over gotos and this set holds none that comes before or equals its first one.
    bool behind = false;
    if (!own.others_.empty()) {
      behind = others_.empty() || compareConnection(*others_.begin(), *own.others_.begin()) > 0;
    }
    if (behind) directBehind(d, 1);
    else directInFront(d, 1);
  } else {
    for (const Run& r : own.direct_) directBehind(r.element, r.count);
  }
  others_.insert(own.others_.begin(), own.others_.end());
}

void CollectedSet::forEach(const std::function<void(const ConnectionOverSomething&)>& f) const {
  for (const Run& r : direct_)
    for (std::size_t k = 0; k < r.count; ++k) f(r.element);
  for (const auto& c : others_) f(c);
}

void CollectedSet::forEachRun(const std::function<void(const ConnectionOverSomething&, std::size_t)>& f) const {
  for (const Run& r : direct_) f(r.element, r.count);
  for (const auto& c : others_) f(c, 1);
}

}  // namespace bp
