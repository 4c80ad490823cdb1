// The words of failures: names and values shown so that a message is one short line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Failure.h"

namespace bp {
namespace {

TEST(FailureMessages, NamesAndValuesAreShownOnOneShortLine) {
  struct Case {
    std::string value, shown;
  };
  const std::vector<Case> cases = {
      {"plain.fodg", "'plain.fodg'"},
      {"a\nb\r\tc", "'a\\nb\\r\\tc'"},
      {std::string("nul\0here", 8), "'nul\\0here'"},
      {"esc\x1b[2J del\x7f", "'esc\\x1B[2J del\\x7F'"},
      {"c1 \xc2\x85 and \xc2\x9b", "'c1 \\u0085 and \\u009B'"},  // U+0085, U+009B
      {"caf\xc3\xa9 \xe2\x80\xa8", "'caf\xc3\xa9 \xe2\x80\xa8'"},  // other characters stay
      {"back\\slash 'quoted'", "'back\\slash 'quoted''"},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedInMessage(c.value), c.shown) << c.shown;
  EXPECT_EQ(quotedInMessage("x", '"'), "\"x\"");

  // A long value is cut at a character boundary, and its length given.
  const std::string longValue = std::string(199, 'a') + "\xc3\xa9" + std::string(1000, 'b');
  EXPECT_EQ(quotedInMessage(longValue), "'" + std::string(199, 'a') + "...' (1201 bytes)");
  EXPECT_EQ(shownInMessage(std::string(300, 'z')), std::string(200, 'z') + "...");
  EXPECT_EQ(quotedInMessage(std::string(200, 'z')), "'" + std::string(200, 'z') + "'");

  EXPECT_STREQ(fileFailure("open", "drawing", "a\nb.fodg", "No such file or directory").what(),
               "cannot open drawing 'a\\nb.fodg': No such file or directory");
}

}  // namespace
}  // namespace bp
