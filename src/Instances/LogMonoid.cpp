/*
 * Flattens log entries to text in list order; an empty list still yields a Dump, with empty text.
 */
#include "Instances/LogMonoid.h"

#include <string>

#include "textform/Records.h"

namespace bp {

ApplicationLog concatLog(const std::vector<ApplicationLog>& entries) {
  std::string message;
  for (const ApplicationLog& e : entries) message.append(showApplicationLog(e)).push_back('\n');
  return Dump{std::move(message)};
}

}  // namespace bp
