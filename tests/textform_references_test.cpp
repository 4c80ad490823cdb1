// Text forms of references and connection kinds.
#include <gtest/gtest.h>

#include "textform_support.h"

#include <string>
#include <vector>

#include "model/FrontList.h"
#include "model/RunList.h"
#include "textform/References.h"

namespace bp {
namespace {

using namespace bp::test;

/// The message of a note: the quoted prefix and form.
std::string note(std::string_view prefix, const ConnectionOverSomething& c) {
  std::string out;
  // The connection is shown first, which already quotes and escapes its id, and then prefix and
  // form are quoted together. An id is therefore escaped twice: a\b becomes a\\b in the form and
  // a\\\\b in the note. Likewise the code point 233 becomes \233 and then \\233.
  quotedForm(out, std::string(prefix) + showConnectionOverSomething(c));
  return out;
}

// The expected notes use the raw-string delimiter # because their text itself contains a closing
// parenthesis followed by a quote, which would end a plain raw string too early.
TEST(TextformReferences, EdgeCasesAndExamples) {
  // The alternative with two arguments: each reference gets its own parentheses, separated by a
  // blank, as in (GR "g1") (BNR "n2"). The other two kinds hold a single reference.
  const ConnectionOverSomething overGoto = ConnectionOverGoto{GR("g1"), BNR("n2")};
  const ConnectionOverSomething direct = DirectConnection{BNR("n2")};
  const ConnectionOverSomething hanging = HangingConnection{GR("g1")};
  // An id is escaped, never rejected: empty ids, blanks, quotes and backslashes all have a form. A
  // decimal escape followed by a digit needs the separator \&, so code point 233 and then 1 prints
  // as \233\&1; without it the text would read as the single escape \2331. The list functions are
  // wrapped in generic lambdas so that the same call works for vectors, a FrontList and a RunList.
  // The FrontList prints its latest withFront element first, and the RunList repeats an element as
  // often as it was given.
  const std::vector<Row> rows{
      {"fill-in reference", showTextFillInReference(TxR("t1")), R"(TxR "t1")"},
      {"fill-in reference at 11", at(11, showsPrecTextFillInReference, TxR("t1")), R"((TxR "t1"))"},
      {"goto reference", showGotoReference(GR("g1")), R"(GR "g1")"},
      {"branch-node reference", showBNodeReference(BNR("n2")), R"(BNR "n2")"},
      {"display reference", showDisplayOnNewPageNodeReference(DONPR("d1")), R"(DONPR "d1")"},
      {"alternative reference", showAltContentReference(ACR("a1")), R"(ACR "a1")"},
      {"random-next reference", showRandomNextReference(RNR("r1")), R"(RNR "r1")"},
      {"auto-continue reference", showAutoContinueReference(AUCR("u1")), R"(AUCR "u1")"},
      {"over a goto", showConnectionOverSomething(overGoto), R"(ConnectionOverGoto (GR "g1") (BNR "n2"))"},
      {"direct", showConnectionOverSomething(direct), R"(DirectConnection (BNR "n2"))"},
      {"hanging", showConnectionOverSomething(hanging), R"(HangingConnection (GR "g1"))"},
      {"over a goto at 11", at(11, showsPrecConnectionOverSomething, overGoto),
       R"((ConnectionOverGoto (GR "g1") (BNR "n2")))"},
      {"list of connection kinds",
       listed([](std::string& o, const auto& l) { showListConnectionOverSomething(o, l); },
              std::vector<ConnectionOverSomething>{DirectConnection{BNR("n3")}, overGoto}),
       R"([DirectConnection (BNR "n3"),ConnectionOverGoto (GR "g1") (BNR "n2")])"},
      {"list of fill-in references",
       listed([](std::string& o, const auto& l) { showListTextFillInReference(o, l); },
              std::vector{TxR("t1"), TxR("t2")}),
       R"([TxR "t1",TxR "t2"])"},
      {"empty list", listed([](std::string& o, const auto& l) { showListGotoReference(o, l); }, std::vector<GotoReference>{}),
       "[]"},
      {"c- note", note("c-", direct), R"#("c-DirectConnection (BNR \"n2\")")#"},
      {"s- note", note("s-", overGoto), R"#("s-ConnectionOverGoto (GR \"g1\") (BNR \"n2\")")#"},
      {"note escapes twice", note("c-", DirectConnection{BNR("a\\b")}), R"#("c-DirectConnection (BNR \"a\\\\b\")")#"},
      {"note of a decimal escape", note("c-", DirectConnection{BNR("\u00E9")}), R"#("c-DirectConnection (BNR \"\\233\")")#"},
      {"empty id", showBNodeReference(BNR("")), R"(BNR "")"},
      {"empty id at 11", at(11, showsPrecBNodeReference, BNR("")), R"((BNR ""))"},
      {"blank in id", showTextFillInReference(TxR("my id")), R"(TxR "my id")"},
      {"quote in id", showGotoReference(GR("a\"b")), R"(GR "a\"b")"},
      {"backslash in id", showGotoReference(GR("a\\b")), R"(GR "a\\b")"},
      {"escape before digit", showBNodeReference(BNR("\u00E9" "1")), R"(BNR "\233\&1")"},
      {"at 10", at(10, showsPrecAltContentReference, ACR("a1")), R"(ACR "a1")"},
      {"at 11", at(11, showsPrecAltContentReference, ACR("a1")), R"((ACR "a1"))"},
      {"direct to the empty name", showConnectionOverSomething(DirectConnection{BNR("")}), R"(DirectConnection (BNR ""))"},
      {"hanging at 11", at(11, showsPrecConnectionOverSomething, hanging), R"((HangingConnection (GR "g1")))"},
      {"empty list of connection kinds",
       listed([](std::string& o, const auto& l) { showListConnectionOverSomething(o, l); },
              std::vector<ConnectionOverSomething>{}),
       "[]"},
      {"one auto-continue reference",
       listed([](std::string& o, const auto& l) { showListAutoContinueReference(o, l); }, std::vector{AUCR("u1")}),
       R"([AUCR "u1"])"},
      {"a front list in front-to-back order",
       listed([](std::string& o, const auto& l) { showListTextFillInReference(o, l); },
              FrontList<TextFillInReference>{}.withFront(TxR("old")).withFront(TxR("new"))),
       R"([TxR "new",TxR "old"])"},
      {"a run of equal references, each as often as it stands",
       listed([](std::string& o, const auto& l) { showListTextFillInReference(o, l); },
              RunList<TextFillInReference>{TxR("t"), TxR("t"), TxR("t"), TxR("old")}),
       R"([TxR "t",TxR "t",TxR "t",TxR "old"])"},
  };
  // The texts were already produced while the table was built, so this loop just compares.
  // EXPECT_EQ does not stop the test, so one run reports all mismatching rows, each with its
  // label.
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
}

}  // namespace
}  // namespace bp
