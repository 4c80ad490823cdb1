#pragma once
// The one exception type for failures the program does not handle: it ends the run.

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace bp {

/// A failure that ends the run: its message goes to standard error, the exit status is 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Runs `work`; running out of memory in it is the Failure "cannot DOING: out of memory", where
/// `doing` says what was being read or built, such as "read drawing 'a.fodg'".
template <class F>
decltype(auto) namingOutOfMemory(const std::string& doing, F&& work) {
  try {
    return std::forward<F>(work)();
  } catch (const std::bad_alloc&) {
    throw Failure("cannot " + doing + ": out of memory");
  }
}

}  // namespace bp
