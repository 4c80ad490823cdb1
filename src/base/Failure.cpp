/*
 * Builds the wording of failures and returns them unthrown, leaving the throw to the caller.
 */
#include "base/Failure.h"

#include <system_error>

namespace bp {

// The generic category takes `err` as a POSIX errno value.
std::string systemReason(int err) { return std::error_code(err, std::generic_category()).message(); }

Failure fileFailure(std::string_view verb, std::string_view what, std::string_view file, std::string_view reason) {
  std::string message = "cannot ";
  message.append(verb).append(" ").append(what).append(" '").append(file).append("': ").append(reason);
  return Failure(message);
}

}  // namespace bp
