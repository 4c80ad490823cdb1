#include "Instances/LogMonoid.h"

#include <string>

namespace bp {

ApplicationLog concatLog(const std::vector<ApplicationLog>& entries) {
  std::string message;
  (void)entries;  // the text forms of the entries come with showApplicationLog
  return Dump{message};
}

}  // namespace bp
