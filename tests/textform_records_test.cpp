// Text forms of branches, templates, log entries and the node maps.
#include <gtest/gtest.h>

#include "textform_support.h"

#include <optional>
#include <string>
#include <vector>

#include "textform/Nodes.h"
#include "textform/Records.h"

namespace bp {
namespace {

using namespace bp::test;

/// The entries combined into one dump, as the node capabilities combine them.
ApplicationLog combined(const std::vector<ApplicationLog>& entries) {
  std::string message;
  // Each entry is shown at top level and followed by its own newline, the last one included. Note
  // "a" and then the empty entry give the two lines Note "a" and ApplicationLogEmpty, both
  // terminated. Showing the resulting Dump quotes that text again, so the inner quotes and
  // newlines come out as \" and \n on a single line. With no entries the message is empty.
  for (const ApplicationLog& e : entries) message += showApplicationLog(e) + "\n";
  return Dump{message};
}

// The texts are compared character for character, so spacing, field order and the spelling of
// field names are all part of what is checked. Precedence 11 stands for the argument position of a
// constructor: a form with arguments gets parentheses there, while ApplicationLogEmpty, which has
// none, stays bare.
TEST(TextformRecords, BranchesTemplatesAndLogEntries) {
  // The base value for the variants below. They are copies that change one or two fields, so a
  // difference from the base form can be traced to those fields.
  const Branch empty = B("", "", "", {}, false, std::nullopt, std::nullopt, std::nullopt, false, {}, std::nullopt);
  // Shared by the plain row and the row at 11, which adds just the outer parentheses. An empty
  // text prints as "", an empty list as [] and an absent optional as Nothing, so the three stay
  // distinguishable.
  const std::string emptyForm =
      R"(B {_b_name = "", _b_option = "", _b_content = "", _b_next = [], _b_displayOnNewPage = False, _b_altContent = Nothing, _b_altContentTimeout = Nothing, _b_autoContinue = Nothing, _b_randomNext = False, _b_buildFromTamplate = [], _b_overrideNext = Nothing})";
  Branch withTemplates = empty;
  // Two different alternatives in one list show that each element carries its own constructor
  // name, that stored order is kept and that the separator is a comma without a space.
  withTemplates._b_buildFromTamplate = {TplData{"a"}, TplCache{"b"}};
  withTemplates._b_overrideNext = "n9";
  Branch withContent = empty;
  // Five characters, among them a real quote and a real newline. Both must be escaped in the form,
  // which makes seven characters between the quotes: a\"b\nc.
  withContent._b_content = "a\"b\nc";
  // The parameter is a concrete vector type so that a braced list mixing Note and
  // ApplicationLogEmpty can convert to it. The shared listed helper deduces its list type and
  // could not take such braces.
  const auto entries = [](const std::vector<ApplicationLog>& l) {
    std::string out;
    showListApplicationLog(out, l);
    return out;
  };
  // All texts are built before the first comparison, so an exception in one form ends the test
  // without checking any row. Rows that cut from a label onwards throw std::out_of_range if the
  // label is missing, because substr then starts at npos. The row that cuts up to ", _b_next"
  // would instead keep the whole text and fail its comparison.
  expectRows({
      {"full branch",
       showBranch(B("n1", "Go on", "Hi", std::vector<std::string>{"n2", "n3"}, true, "Later", 30, std::nullopt, false,
                    {}, std::nullopt)),
       R"(B {_b_name = "n1", _b_option = "Go on", _b_content = "Hi", _b_next = ["n2","n3"], _b_displayOnNewPage = True, _b_altContent = Just "Later", _b_altContentTimeout = Just 30, _b_autoContinue = Nothing, _b_randomNext = False, _b_buildFromTamplate = [], _b_overrideNext = Nothing})"},
      {"empty branch", showBranch(empty), emptyForm},
      {"empty branch at 11", at(11, showsPrecBranch, empty), "(" + emptyForm + ")"},
      {"templates and overriding next", showBranch(withTemplates).substr(showBranch(withTemplates).find("_b_buildFromTamplate")),
       R"(_b_buildFromTamplate = [TplData "a",TplCache "b"], _b_overrideNext = Just "n9"})"},
      {"escaped content", showBranch(withContent).substr(0, showBranch(withContent).find(", _b_next")),
       R"(B {_b_name = "", _b_option = "", _b_content = "a\"b\nc")"},
      {"template", showTemplate(TplData{"t1"}), R"(TplData "t1")"},
      {"template at 11", at(11, showsPrecTemplate, Template{TplData{"t1"}}), R"((TplData "t1"))"},
      {"template list",
       [] {
         std::string out;
         showListTemplate(out, std::vector<Template>{TplCache{"x"}, TplData{"y"}});
         return out;
       }(),
       R"([TplCache "x",TplData "y"])"},
      {"note", showApplicationLog(Note{"s-x"}), R"(Note "s-x")"},
      {"note of a quoted form", showApplicationLog(Note{"\"a\""}), R"(Note "\"a\"")"},
      {"dump of two lines", showApplicationLog(Dump{"a\nb\n"}), R"(Dump "a\nb\n")"},
      {"error at 11", at(11, showsPrecApplicationLog, ApplicationLog{OtherError{""}}), R"((OtherError ""))"},
      {"empty entry", showApplicationLog(ApplicationLogEmpty{}), "ApplicationLogEmpty"},
      {"empty entry at 11", at(11, showsPrecApplicationLog, ApplicationLog{ApplicationLogEmpty{}}), "ApplicationLogEmpty"},
      {"entry list", entries({Note{"a"}, ApplicationLogEmpty{}}), R"([Note "a",ApplicationLogEmpty])"},
      {"combined entries", showApplicationLog(combined({Note{"a"}, ApplicationLogEmpty{}})),
       R"(Dump "Note \"a\"\nApplicationLogEmpty\n")"},
  });
}

// The pieces are joined by the compiler with nothing in between, so each piece but the last ends
// in its own space. The seven maps print as fromList [], whereas _connections is a plain list and
// prints as [].
const std::string emptyNodesForm =
    "MeaningfullNodes {_bnodes = fromList [], _goto = fromList [], _textFillIn = fromList [], "
    "_propDisplayOnNewPage = fromList [], _altContent = fromList [], _randomNext = fromList [], "
    "_autoContinue = fromList [], _connections = []}";

TEST(TextformRecords, NodeMaps) {
  MeaningfullNodes one;
  // A key maps to a list of nodes, so even a single node appears inside both a pair and a list:
  // ("id7",[BN {...}]). The id is printed twice, once as the key and once from the node's own
  // field.
  one._bnodes["id7"] = {BN("id7", {}, {}, "Say \"yes\"", false, std::nullopt, false, std::nullopt)};
  one._connections = ConnectionList{Cn("id7", "id9")};

  MeaningfullNodes display;
  // Key b is inserted before a, yet the expected form starts with a, so the row would fail if
  // output followed insertion order. The two equal nodes under a must both appear, since the lists
  // are neither sorted nor reduced.
  display._propDisplayOnNewPage["b"] = {DisplayOnNewPageNode{"b"}};
  display._propDisplayOnNewPage["a"] = {DisplayOnNewPageNode{"a"}, DisplayOnNewPageNode{"a"}};
  const std::string displayForm = showMeaningfullNodes(display);
  const auto field = [](const std::string& form, std::string_view label, std::string_view next) {
    // Cuts out what stands between the end of label and the first occurrence of next. Both must
    // occur in that order, because neither search result is checked. With "_randomNext = " and ",
    // _autoContinue" what remains is the fromList [...] text of that one map.
    const auto from = form.find(label) + label.size();
    return form.substr(from, form.find(next) - from);
  };

  MeaningfullNodes keys;
  // The expected order is Z, a, ab, q": upper case sorts before lower case by code point, and a
  // prefix sorts before the longer key. The quote in the last key has to be escaped in the key as
  // well as in the node's field.
  for (const char* k : {"ab", "a", "Z", "q\""}) keys._randomNext[k] = {RandomNext{k}};
  keys._connections = ConnectionList{Cn("x", "y"), Cn("x", "y")};

  MeaningfullNodes every;
  // This value fills the four maps that the values above leave empty. The whole-number coordinates
  // print as 1.0 and -2.0. The negative one needs no parentheses as a record field, but the Point
  // record does, being the argument of Just.
  every._goto["g"] = {G("", {}, "g", std::nullopt, std::optional<Point>{Point{1, -2}})};
  every._textFillIn["t"] = {Tx("c", "n", "t", std::nullopt)};
  // The timeout is a whole number and prints as Just 3, without the decimal part that coordinates
  // get.
  every._altContent["a"] = {AC("a", {}, "", 3)};
  every._autoContinue["u"] = {AUC("u", std::nullopt)};

  // The rows at 10 and 11 pin the boundary for records: parentheses start at 11, not at 10.
  expectRows({
      {"one node and one connection", showMeaningfullNodes(one),
       R"(MeaningfullNodes {_bnodes = fromList [("id7",[BN {_bn_name = "id7", _bn_textRelated = [], _bn_branchRelated = [], _bn_content = "Say \"yes\"", _bn_displayOnNewPage = False, _bn_altContent = Nothing, _bn_randomNext = False, _bn_autoContinue = Nothing}])], _goto = fromList [], _textFillIn = fromList [], _propDisplayOnNewPage = fromList [], _altContent = fromList [], _randomNext = fromList [], _autoContinue = fromList [], _connections = [Cn {_cn_start = "id7", _cn_end = "id9"}]})"},
      {"empty", showMeaningfullNodes({}), emptyNodesForm},
      {"empty at 10", at(10, showsPrecMeaningfullNodes, MeaningfullNodes{}), emptyNodesForm},
      {"empty at 11", at(11, showsPrecMeaningfullNodes, MeaningfullNodes{}), "(" + emptyNodesForm + ")"},
      {"keys in order, lists in stored order", field(displayForm, "_propDisplayOnNewPage = ", ", _altContent"),
       R"(fromList [("a",[DisplayOnNewPageNode {_donp_id = "a"},DisplayOnNewPageNode {_donp_id = "a"}]),("b",[DisplayOnNewPageNode {_donp_id = "b"}])])"},
      {"code-point key order and escaped keys", field(showMeaningfullNodes(keys), "_randomNext = ", ", _autoContinue"),
       R"(fromList [("Z",[RandomNext {_rndnxt_id = "Z"}]),("a",[RandomNext {_rndnxt_id = "a"}]),("ab",[RandomNext {_rndnxt_id = "ab"}]),("q\"",[RandomNext {_rndnxt_id = "q\""}])])"},
      {"repeated connections", showMeaningfullNodes(keys).substr(showMeaningfullNodes(keys).find("_connections")),
       R"(_connections = [Cn {_cn_start = "x", _cn_end = "y"},Cn {_cn_start = "x", _cn_end = "y"}]})"},
      {"every other map", showMeaningfullNodes(every),
       R"(MeaningfullNodes {_bnodes = fromList [], _goto = fromList [("g",[G {_g_option = "", _g_related = [], _g_id = "g", _g_mark = Nothing, _g_position = Just (Point {_pt_x = 1.0, _pt_y = -2.0})}])], _textFillIn = fromList [("t",[Tx {_tx_content = "c", _tx_name = "n", _tx_id = "t", _tx_link = Nothing}])], _propDisplayOnNewPage = fromList [], _altContent = fromList [("a",[AC {_ac_id = "a", _ac_textRelated = [], _ac_content = "", _ac_timeout = Just 3}])], _randomNext = fromList [], _autoContinue = fromList [("u",[AUC {_auc_id = "u", _auc_timeout = Nothing}])], _connections = []})"},
      {"list of node maps",
       [&] {
         std::string out;
         // Two default values give the empty form twice, joined by a bare comma; equal elements
         // are not merged.
         showListMeaningfullNodes(out, std::vector<MeaningfullNodes>{{}, {}});
         return out;
       }(),
       "[" + emptyNodesForm + "," + emptyNodesForm + "]"},
      {"empty list of node maps",
       [] {
         std::string out;
         showListMeaningfullNodes(out, std::vector<MeaningfullNodes>{});
         return out;
       }(),
       "[]"},
  });
}

}  // namespace
}  // namespace bp
