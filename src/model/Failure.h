#pragma once
// The one exception type for failures the program does not handle: it ends the run.

#include <stdexcept>
#include <string>

namespace bp {

/// A failure that ends the run: its message goes to standard error, the exit status is 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace bp
