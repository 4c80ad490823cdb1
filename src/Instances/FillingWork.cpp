/*
 * Words the two failures of a filling that passes its bounds, naming the fill-in concerned, and
 * charges needle searches to a fill-in. The failures are returned here, not thrown;
 * WorkMeter::charge throws the one from overWork.
 */
#include "Instances/FillingWork.h"

#include <string>

namespace bp {

namespace {

/// "fill-in 'name' (shape 'id')", as the failures of a filling name the fill-in.
std::string fillInNamed(const TextFillIn& f) {
  return "fill-in " + quotedInMessage(f._tx_name) + " (shape " + quotedInMessage(f._tx_id) + ")";
}

}  // namespace

Failure overBudget(const FillBudget& budget, const TextFillIn& culprit, bool itself) {
  const std::string fillIn = fillInNamed(culprit);
  return fileFailure("fill placeholders in", "drawing", budget.drawing,
                     (itself ? "the text that " + fillIn + " fills" : "the text of " + fillIn) +
                         " makes the filled texts larger than " + std::to_string(budget.total) + " bytes");
}

std::size_t placeholderIn(const TextFillIn& fill, const Needle& needle, std::string_view text, WorkMeter& meter) {
  SearchWork work;
  const std::size_t at = needle.findIn(text, 0, work);
  // The cost depends on what the search read, so it is charged afterwards, and a match already
  // found is lost if the charge throws.
  meter.charge(fillcost::searched(work), fill);
  return at;
}

Failure overWork(const FillBudget& budget, const TextFillIn& culprit) {
  return fileFailure("fill placeholders in", "drawing", budget.drawing,
                     "applying " + fillInNamed(culprit) + " takes the filling past " +
                         std::to_string(budget.workTotal) + " units of work");
}

}  // namespace bp
