#pragma once
// The one exception type for failures the program does not handle, and the one form of the
// messages of failures about a file. Every layer uses it; it depends on nothing of the program.

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace bp {

/// A failure that ends the run: its message goes to standard error, the exit status is 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The system's reason for the error number `err`, as the C library words it.
std::string systemReason(int err);

/// The longest part of a value that a message shows.
inline constexpr std::size_t shownValueBytes = 200;

/// `value` as a message shows it, so that the message stays one short line: control characters
/// escaped (\0, \t, \n, \r, others \xHH, and U+0080 to U+009F as \u0080 to \u009F), and a value
/// longer than `shownValueBytes` cut there (at a character boundary) and followed by "...".
std::string shownInMessage(std::string_view value);

/// `shownInMessage` of `value` between `quote` characters, followed by the value's length when it
/// was cut, as in 'abc...' (1048576 bytes).
std::string quotedInMessage(std::string_view value, char quote = '\'');

/// The failure "cannot VERB WHAT 'FILE': REASON", such as "cannot open drawing 'a.fodg': No such
/// file or directory": what could not be done, to which file (quoted as `quotedInMessage` does),
/// and why.
Failure fileFailure(std::string_view verb, std::string_view what, std::string_view file, std::string_view reason);

/// Runs `work`; running out of memory in it is the failure "cannot VERB WHAT 'FILE': out of
/// memory", which says what was being read or built, such as "cannot read drawing 'a.fodg'".
template <class F>
decltype(auto) namingOutOfMemory(std::string_view verb, std::string_view what, std::string_view file, F&& work) {
  try {
    return std::forward<F>(work)();
  } catch (const std::bad_alloc&) {
    throw fileFailure(verb, what, file, "out of memory");
  }
}

}  // namespace bp
