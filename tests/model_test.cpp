/*
 * Exercises the model with googletest: the ordering of references, values computed on first read,
 * run-length lists, the index over connections, and steps that carry settings, node maps and a
 * log. The step tests build small steps with the helpers below, chain them, run the chain with
 * runNodeStructure and then read result, node maps and log separately. Running and reading are
 * kept apart because a failure surfaces only at get() or forEach, and each of the three parts can
 * fail on its own. The tests share nothing but the constant settings, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "model/Branch.h"
#include "model/NodeStructure.h"
#include "model/RunList.h"
#include "test_support.h"

using namespace bp;
using bp::test::logLines;

namespace {

// Notes are used wherever a test checks log text, because their message is what logLines returns;
// the Log test shows other kinds of entry coming out as empty lines.
Log note(std::string m) { return Log::entry(Note{std::move(m)}); }
// Makes one entry per string, in the given order. An empty list gives a step that logs nothing.
// The result is only a Unit, so tests that need a number wrap the step in replaceResult.
NodeStructure<Unit> logs(std::vector<std::string> ms) {
  Log w;
  for (auto& m : ms) w += note(m);
  return appendLog(w);
}

// ListenPassAndSettings expects showAllDumps to be true for the verbosity held here, so a change
// to these values can break that test.
const TolvarConfig settings{"in.fodg", "t.html", {"all"}};

// The id is both the map key and the node's own id, so a test can recognise these maps later by
// `_bnodes.count(id)` being 1.
MeaningfullNodes withBNode(const std::string& id) {
  MeaningfullNodes n;
  n._bnodes[id].pushFront(bp::test::bnode(id));
  return n;
}

}  // namespace

TEST(References, OrderByCodePointProperPrefixFirst) {
  struct Row {
    std::string a, b;
    std::strong_ordering expected;
  };
  // The last rows tell code point order from its near misses. With signed chars the first byte of
  // U+00E9 would sort below "z"; with UTF-16 units the surrogates of U+1F600 and U+10000 would
  // sort below U+FFFD and U+E000. The row with "e" plus a combining accent shows that nothing is
  // normalised: U+0065 is simply less than U+00E9.
  const std::vector<Row> rows = {
      {"a", "a", std::strong_ordering::equal},
      {"", "", std::strong_ordering::equal},
      {"", "a", std::strong_ordering::less},
      {"a", "ab", std::strong_ordering::less},
      {"ab", "b", std::strong_ordering::less},
      {"Z", "a", std::strong_ordering::less},
      {"A", "a", std::strong_ordering::less},
      {"z", "\u00e9", std::strong_ordering::less},
      {"e\u0301", "\u00e9", std::strong_ordering::less},
      {"\ufffd", "\U0001F600", std::strong_ordering::less},
      {"\ue000", "\U00010000", std::strong_ordering::less},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.a + " vs " + r.b);
    EXPECT_EQ(compareGotoReference(GR(r.a), GR(r.b)), r.expected);
    // The arguments are swapped, so the expectation is reversed too: for "a" and "ab" this
    // compares "ab" with "a", and `0 <=> less` is greater.
    EXPECT_EQ(compareTextFillInReference(TxR(r.b), TxR(r.a)), 0 <=> r.expected);
    EXPECT_EQ(BNR(r.a) == BNR(r.b), r.expected == 0);
    EXPECT_EQ(ACR(r.a) <= ACR(r.b), r.expected <= 0);
    EXPECT_EQ(AUCR(r.a) > AUCR(r.b), r.expected > 0);
  }
  EXPECT_EQ(minReference(RNR("b"), RNR("a")).id, "a");
  EXPECT_EQ(maxReference(RNR("a"), RNR("b")).id, "b");
  // For equal ids the minimum is the first argument and the maximum the second.
  const auto x = DONPR("x"), y = DONPR("x");
  // Addresses are compared because equal ids make the two values indistinguishable. This also
  // requires both functions to return a reference to their argument, not a copy.
  EXPECT_EQ(&minReference(x, y), &x);
  EXPECT_EQ(&maxReference(x, y), &y);
}

TEST(Deferred, FailureShowsOnlyWhenReadAndIsKept) {
  int computed = 0;
  // The counter is captured by reference, so it counts evaluations across all copies of the
  // deferred value, and it has to outlive them.
  auto failing = Deferred<std::optional<Point>>::later([&computed]() -> std::optional<Point> {
    ++computed;
    throw Failure("goto g1: no position");
  });
  Goto g{"Go", {}, "g1", std::nullopt, failing};

  // Building, copying, wrapping, storing and replacing another field never read the position.
  Goto copy = g;
  copy._g_option = "other";
  Meaningfull wrapped = IsGoto(copy);
  MeaningfullNodes store;
  store._goto["g1"].pushFront(std::get<Goto>(wrapped));
  EXPECT_EQ(computed, 0);
  // The change to the copy's option must not reach the original, although both still share the
  // deferred position.
  EXPECT_EQ(g._g_option, "Go");

  // This first read runs the computation, through a goto that has been copied, wrapped and stored.
  EXPECT_THROW(store._goto["g1"].front()._g_position.get(), Failure);
  EXPECT_THROW(g._g_position.get(), Failure);  // copies share the computation
  // Two reads threw but the function ran once, so the failure itself is remembered and thrown
  // again.
  EXPECT_EQ(computed, 1);
}

TEST(Deferred, CoordinatesFailOnTheirOwn) {
  // One coordinate is ready and the other fails, so reading x must not trigger y.
  Point p{Deferred<double>(1.5), Deferred<double>::later([]() -> double { throw Failure("y: abc"); })};
  EXPECT_EQ(p._pt_x.get(), 1.5);
  // A try block is used instead of EXPECT_THROW so that the message can be checked as well. FAIL()
  // returns from the test, so the checks further down are then skipped.
  try {
    p._pt_y.get();
    FAIL();
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "y: abc");
  }
  int calls = 0;
  // A second evaluation would give 4.0, so reading 2.0 twice proves that the value is kept.
  auto once = Deferred<double>::later([&calls] { return ++calls * 2.0; });
  EXPECT_EQ(once.get(), 2.0);
  EXPECT_EQ(once.get(), 2.0);
  EXPECT_EQ(calls, 1);
}

TEST(NodeMaps, KeysInCodePointOrderAndNewestFirst) {
  NodeMap<RandomNext> m;
  // The keys go in out of order on purpose: iteration must yield "B" (0x42) before "a" (0x61), and
  // "a" before its extension "ab".
  for (const char* k : {"a", "B", "ab"}) m[k].pushFront(RandomNext{k});
  m["a"].pushFront(RandomNext{"a2"});
  std::vector<std::string> keys;
  for (const auto& [k, v] : m) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab"}));
  EXPECT_EQ(m["a"].front()._rndnxt_id, "a2");
  // Index 0 is the element pushed last, so the earlier "a" has moved to index 1.
  EXPECT_EQ(m["a"][1]._rndnxt_id, "a");

  MeaningfullNodes empty;
  MeaningfullNodes back = fromGeneric(toGeneric(withBNode("n1")));
  EXPECT_EQ(back._bnodes.count("n1"), 1u);
  EXPECT_TRUE(empty._connections.empty());
}

TEST(RunList, ReadsAsTheListOfEveryElementAndHoldsEachRowOnce) {
  using L = RunList<std::string>;
  struct Row {
    std::string what;
    L list;
    std::vector<std::string> elements;  // front to back
    // Number of groups of equal neighbours, not of distinct values: a, a, b, a has three runs
    // because the last "a" does not touch the first two.
    std::ptrdiff_t runs;
  };
  const L ab{"a", "b"};
  // Takes the list by value, so the shared `ab` stays as it is for the rows that follow.
  const auto changed = [](L l, const std::function<void(L&)>& change) {
    change(l);
    return l;
  };
  // The edge cases are a count of zero, which must not leave an empty run behind, runs that meet
  // when lists are joined (a, b plus b, b, c gives runs of 1, 3 and 1), and a list appended to
  // itself, where the argument changes while it is being read.
  const std::vector<Row> rows = {
      {"empty", L{}, {}, 0},
      {"listed, the first at the front", L{"a", "a", "b", "a"}, {"a", "a", "b", "a"}, 3},
      {"three times in front of an equal front", changed(ab, [](L& l) { l.pushFront("a", 3); }), {"a", "a", "a", "a", "b"}, 2},
      {"no time in front", changed(ab, [](L& l) { l.pushFront("c", 0); }), {"a", "b"}, 2},
      {"with fronts", L{}.withFront("b").withFront("a").withFront("a"), {"a", "a", "b"}, 2},
      {"appended behind, joining the rows that meet", changed(ab, [](L& l) { l.appendBack(L{"b", "b", "c"}); }),
       {"a", "b", "b", "b", "c"}, 3},
      {"appended to the empty list", changed(L{}, [&](L& l) { l.appendBack(ab); }), {"a", "b"}, 2},
      {"the empty list appended", changed(ab, [](L& l) { l.appendBack(L{}); }), {"a", "b"}, 2},
      {"appended to itself", changed(L{"a"}, [](L& l) { l.appendBack(l); }), {"a", "a"}, 1},
      {"from a range", L::fromRange(std::vector<std::string>{"x", "x", "y"}), {"x", "x", "y"}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(std::vector<std::string>(row.list.begin(), row.list.end()), row.elements);
    EXPECT_EQ(row.list.size(), row.elements.size());
    EXPECT_EQ(row.list.empty(), row.elements.empty());
    EXPECT_EQ(std::ranges::distance(row.list.runs()), row.runs);
    // An empty list has no front to compare.
    if (!row.elements.empty()) {
      EXPECT_EQ(row.list.front(), row.elements.front());
    }
    // Equality must depend on the elements alone, so each list is compared with one built in a
    // single pass from the same elements.
    EXPECT_EQ(row.list, L::fromRange(row.elements));  // however it was built
  }
  // Same single run, different length: the counts have to take part in equality. The extra
  // parentheses keep the macro from splitting the braces at the comma.
  EXPECT_NE(L{"a"}, (L{"a", "a"}));
  EXPECT_NE((L{"a", "b"}), (L{"b", "a"}));
}

TEST(RunList, AgreesWithAFrontListUnderEveryChange) {
  // Random lists of two letters, built alike as a RunList and as a FrontList of every element.
  std::mt19937 random(20261101);
  // Two letters make equal neighbours frequent, so runs often merge. The generator's fixed seed
  // gives the same sequence each time, so a failing round can be repeated.
  const auto letter = [&random] { return std::string(1, static_cast<char>('a' + random() % 2)); };
  const auto build = [&](RunList<std::string>& runs, FrontList<std::string>& all) {
    // Zero to five changes; with zero the list stays empty, which covers that case as well.
    for (unsigned op = random() % 6; op > 0; --op) {
      if (random() % 3) {
        const std::string x = letter();
        // Ranges from 0 to 3, so pushing nothing is tried too.
        const std::size_t times = random() % 4;
        runs.pushFront(x, times);
        for (std::size_t k = 0; k < times; ++k) all.pushFront(x);
      } else {
        RunList<std::string> tailRuns;
        FrontList<std::string> tailAll;
        for (unsigned k = random() % 4; k > 0; --k) {
          const std::string x = letter();
          tailRuns.pushFront(x);
          tailAll.pushFront(x);
        }
        // Either end can receive the tail, so runs may have to merge at the back or at the front.
        if (random() % 2) {
          runs.appendBack(tailRuns);
          all.appendBack(tailAll);
        } else {
          runs.prepend(tailRuns);
          // prepend keeps the order of the tail, so its elements are pushed from the back
          // forwards: for the tail b, a, pushing "a" and then "b" leaves b, a in front.
          for (auto it = tailAll.oldestFirst().begin(); it != tailAll.oldestFirst().end(); ++it) all.pushFront(*it);
        }
      }
    }
  };
  for (int round = 0; round < 2000; ++round) {
    RunList<std::string> r1, r2;
    FrontList<std::string> f1, f2;
    build(r1, f1);
    build(r2, f2);
    ASSERT_TRUE(std::ranges::equal(r1, f1)) << round;
    ASSERT_EQ(r1.size(), f1.size()) << round;
    // Checks that equality agrees in both directions. Equal pairs do occur: both builds make no
    // change in about one round of 36, which leaves two empty lists.
    ASSERT_EQ(r1 == r2, f1 == f2) << round;
  }
}

TEST(ConnectionList, IndexesBothEndsInListOrder) {
  ConnectionList cs{Cn("a", "b"), Cn("b", "a"), Cn("a", "a"), Cn("c", "b")};
  auto starts = cs.startingAt("a");
  // The index yields positions in the list. Item 2 runs from "a" to "a" and counts as a start
  // here; "b" is reached by items 0 and 3.
  EXPECT_EQ(std::vector<std::size_t>(starts.begin(), starts.end()), (std::vector<std::size_t>{0, 2}));
  auto ends = cs.endingAt("b");
  EXPECT_EQ(std::vector<std::size_t>(ends.begin(), ends.end()), (std::vector<std::size_t>{0, 3}));
  EXPECT_TRUE(cs.startingAt("zz").empty());
  ConnectionList copy = cs;
  EXPECT_EQ(copy, cs);
}

TEST(ConnectionList, FindsEveryRunAmongManyIds) {
  // Long runs of one id beside ids that are prefixes of one another and the empty id.
  const std::vector<std::string> ids{"", "g", "g1", "g10", "g2", "n", "n1", "x"};
  std::vector<Connection> items;
  // Squares modulo 8 are 0, 1 or 4, so the start index is always 3, 4 or 7: "g10", "g2" or "x".
  // The other five ids must therefore find no start at all. The end id changes every seven items,
  // so equal ends lie next to each other.
  for (std::size_t i = 0; i < 3000; ++i) items.push_back(Cn(ids[(i * i + 3) % ids.size()], ids[(i / 7) % ids.size()]));
  const ConnectionList cs(items);
  for (const std::string& id : ids) {
    // The expected positions come from a plain scan of the items, independent of the index under
    // test.
    std::vector<std::size_t> starting, ending;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]._cn_start == id) starting.push_back(i);
      if (items[i]._cn_end == id) ending.push_back(i);
    }
    auto s = cs.startingAt(id), e = cs.endingAt(id);
    EXPECT_EQ(std::vector<std::size_t>(s.begin(), s.end()), starting) << id;
    EXPECT_EQ(std::vector<std::size_t>(e.begin(), e.end()), ending) << id;
  }
  // An absent id that sorts between two present ones, "g2" and "n", must give an empty range, not
  // its neighbour's.
  EXPECT_TRUE(cs.startingAt("g3").empty());
}

TEST(NodeStructure, PureResultLeavesStateAndLogsNothing) {
  auto o = runNodeStructure(pureResult(7), settings, withBNode("n1"));
  EXPECT_EQ(o.result.get(), 7);
  EXPECT_EQ(o.nodes.get()._bnodes.count("n1"), 1u);
  EXPECT_TRUE(logLines(o.log).empty());
}

TEST(NodeStructure, LogOrderUnderEveryChainingOperation) {
  const std::vector<std::string> expected{"n1", "n2", "n3"};
  // Step `a` yields 1 and logs one line, `b` yields 2 and logs two, so a swapped order or a lost
  // entry shows in the log.
  auto a = replaceResult(1, logs({"n1"}));
  auto b = replaceResult(2, logs({"n2", "n3"}));
  EXPECT_EQ(logLines(runNodeStructure(bindStep(a, [b](int) { return b; }), settings, {}).log), expected);
  EXPECT_EQ(logLines(runNodeStructure(thenStep(a, b), settings, {}).log), expected);
  EXPECT_EQ(logLines(runNodeStructure(beforeStep(a, b), settings, {}).log), expected);
  auto f = replaceResult(std::function<int(int)>([](int x) { return x * 10; }), logs({"n1"}));
  auto applied = runNodeStructure(applyResult(f, b), settings, {});
  EXPECT_EQ(logLines(applied.log), expected);
  // The function comes from the first step and its argument 2 from the second, which gives 20.
  EXPECT_EQ(applied.result.get(), 20);
  auto combined = runNodeStructure(combineResults([](int x, int y) { return x + y; }, a, b), settings, {});
  EXPECT_EQ(logLines(combined.log), expected);
  EXPECT_EQ(combined.result.get(), 3);
  EXPECT_EQ(runNodeStructure(mapResult([](int x) { return x + 1; }, a), settings, {}).result.get(), 2);
}

TEST(NodeStructure, BindPassesResultAndState) {
  auto write = writeNodes(withBNode("w"));
  auto step = bindStep(thenStep(write, pureResult(std::string("k"))), [](std::string key) {
    // The count is read from `c` in the same call that moves it. That is sound in either
    // evaluation order, since std::move only casts and the maps are moved inside make_pair, after
    // both arguments are evaluated.
    return updateNodes([key](MeaningfullNodes c) { return std::make_pair(c._bnodes.count("w") + key.size(), std::move(c)); });
  });
  // One entry under "w" plus the length 1 of the key "k" gives 2, so both the written maps and the
  // result reached the second step.
  EXPECT_EQ(runNodeStructure(step, settings, {}).result.get(), 2u);
  EXPECT_EQ(runNodeStructure(thenStep(write, readNodes()), settings, {}).result.get()._bnodes.count("w"), 1u);

  // beforeStep: the first result, the second's node maps.
  auto before = runNodeStructure(beforeStep(pureResult(5), write), settings, {});
  EXPECT_EQ(before.result.get(), 5);
  EXPECT_EQ(before.nodes.get()._bnodes.count("w"), 1u);
}

TEST(NodeStructure, ListenPassAndSettings) {
  auto listened = runNodeStructure(listenLog(logs({"e"})), settings, {});
  // The log appears twice: as the second half of the result and still in the run's own log.
  EXPECT_EQ(logLines(listened.result.get().second), (std::vector<std::string>{"e"}));
  EXPECT_EQ(logLines(listened.log), (std::vector<std::string>{"e"}));

  using Pass = std::pair<int, std::function<Log(Log)>>;
  // The step's result pairs a value with a function over its log. passLog keeps the 4 and applies
  // the function to this step's log only, so "kept", logged earlier, survives.
  auto dropAll = replaceResult(Pass{4, [](Log) { return Log{}; }}, logs({"dropped"}));
  auto passed = runNodeStructure(thenStep(logs({"kept"}), passLog(dropAll)), settings, {});
  EXPECT_EQ(passed.result.get(), 4);
  EXPECT_EQ(logLines(passed.log), (std::vector<std::string>{"kept"}));

  auto quiet = [](TolvarConfig s) {
    s._verbosity = {};
    return s;
  };
  // The changed settings hold only inside withSettings. The readSettings that follows in the same
  // chain must see the original ones, hence false for the first half and true for the second.
  auto inner = withSettings(quiet, readSettingsWith([](const TolvarConfig& s) { return showAllDumps(s._verbosity); }));
  auto both = combineResults([](bool in, TolvarConfig out) { return std::make_pair(in, showAllDumps(out._verbosity)); }, inner,
                             readSettings());
  auto result = runNodeStructure(both, settings, {}).result.get();
  EXPECT_FALSE(result.first);
  EXPECT_TRUE(result.second);

  auto eval = evalNodeStructure(resultWithLog(std::make_pair(9, note("r"))), settings, {});
  EXPECT_EQ(eval.first.get(), 9);
  EXPECT_EQ(logLines(eval.second), (std::vector<std::string>{"r"}));
}

TEST(NodeStructure, FailureInAnEntryShowsWhenTheLogIsRead) {
  auto failing = appendLog(Log::later([]() -> ApplicationLog { throw Failure("unreadable coordinate"); }));
  // The failing entry sits in the middle, so the test shows both that earlier entries are
  // delivered and that later ones are not.
  auto step = thenStep(thenStep(logs({"before"}), failing), logs({"after"}));
  auto o = runNodeStructure(step, settings, {});  // running the chain does not fail
  std::vector<std::string> printed;
  try {
    o.log.forEach([&printed](const ApplicationLog& e) { printed.push_back(logLineText(e)); });
    FAIL();
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "unreadable coordinate");
  }
  EXPECT_EQ(printed, (std::vector<std::string>{"before"}));
}

namespace {

/// The lines printed from `log` before it ends, and the message it ends with ("" when it does not fail).
std::pair<std::vector<std::string>, std::string> printUntilFailure(const Log& log) {
  // Declared outside the try block so that the lines collected before the failure are still there
  // in the handler. Only Failure is caught; any other exception fails the test.
  std::vector<std::string> printed;
  try {
    log.forEach([&printed](const ApplicationLog& e) { printed.push_back(logLineText(e)); });
  } catch (const Failure& f) {
    return {printed, f.what()};
  }
  return {printed, ""};
}

/// The message of the failure that reading `part` raises ("" when it does not fail).
template <class T>
std::string failureOf(const DeferredInPlace<T>& part) {
  try {
    part.get();
  } catch (const Failure& f) {
    return f.what();
  }
  return "";
}

}  // namespace

TEST(NodeStructure, FailStepEndsTheRunWhenPrintingReachesIt) {
  auto o = runNodeStructure(failStep<int>("boom"), settings, withBNode("n"));  // running it does not fail
  // All three parts carry the failure: the log, the result and the node maps.
  EXPECT_EQ(printUntilFailure(o.log), std::make_pair(std::vector<std::string>{}, std::string("boom")));
  EXPECT_EQ(failureOf(o.result), "boom");
  EXPECT_EQ(failureOf(o.nodes), "boom");

  // In every chaining form, the entries in front of the failing step are printed, then the run ends.
  const auto before = logs({"n1", "n2"});
  const auto after = logs({"n3"});
  const auto fail = failStep<int>("boom");
  const auto timesTen = [](int x) { return x * 10; };
  // Each row logs `before` ahead of the failing step, and some add `after` behind it, whose "n3"
  // must never be printed. The first bindStep row also covers a continuation that takes the number
  // the failing step cannot supply.
  const std::vector<std::pair<std::string, NodeStructure<int>>> chains = {
      {"thenStep", thenStep(before, thenStep(fail, replaceResult(1, after)))},
      {"beforeStep", beforeStep(thenStep(before, fail), after)},
      {"bindStep", bindStep(thenStep(before, fail), [after](int x) { return replaceResult(x, after); })},
      {"bindStep after", bindStep(replaceResult(2, before), [fail](int) { return fail; })},
      {"mapResult", mapResult(timesTen, thenStep(before, fail))},
      {"replaceResult", replaceResult(3, thenStep(before, thenStep(fail, after)))},
      {"combineResults", combineResults(std::plus<>(), replaceResult(4, before), thenStep(fail, replaceResult(5, after)))},
      {"applyResult", applyResult(replaceResult(std::function<int(int)>(timesTen), before), thenStep(fail, replaceResult(6, after)))},
  };
  for (const auto& [name, chain] : chains) {
    SCOPED_TRACE(name);
    // No try block surrounds this call, so a chain that threw while running, not while being read,
    // would fail the test.
    auto run = runNodeStructure(chain, settings, {});
    EXPECT_EQ(printUntilFailure(run.log), std::make_pair(std::vector<std::string>{"n1", "n2"}, std::string("boom")));
  }
}

TEST(NodeStructure, DroppedResultsAreNeverReadSoTheirFailuresNeverShow) {
  // Unlike failStep, this breaks only the result: the "n1" entry and the node maps stay readable.
  const auto failing = mapResult([](Unit) -> int { throw Failure("dropped"); }, logs({"n1"}));
  // In each row the failing number is discarded in favour of 7. In the second, `logs({})` adds no
  // line and beforeStep keeps the failing result, which replaceResult then drops unread.
  const std::vector<std::pair<std::string, NodeStructure<int>>> chains = {
      {"thenStep", thenStep(failing, replaceResult(7, logs({"n2"})))},
      {"replaceResult", replaceResult(7, thenStep(logs({}), beforeStep(failing, logs({"n2"}))))},
      {"beforeStep", beforeStep(pureResult(7), thenStep(failing, logs({"n2"})))},
  };
  for (const auto& [name, chain] : chains) {
    SCOPED_TRACE(name);
    auto run = runNodeStructure(chain, settings, withBNode("n"));
    EXPECT_EQ(run.result.get(), 7);
    EXPECT_EQ(run.nodes.get()._bnodes.count("n"), 1u);
    EXPECT_EQ(logLines(run.log), (std::vector<std::string>{"n1", "n2"}));
  }
  // A result that is read shows the failure, and only then.
  auto read = runNodeStructure(mapResult([](int x) { return x + 1; }, failing), settings, {});
  EXPECT_EQ(logLines(read.log), std::vector<std::string>{"n1"});
  // Adding 1 needs the failing number, so the failure passes through the outer mapResult, while
  // the log above could still be read.
  EXPECT_EQ(failureOf(read.result), "dropped");
}

TEST(NodeStructure, NodeMapsLeftByFailStepFailWhereTheyAreRead) {
  const auto fail = failStep<Unit>("boom");
  // A later step that replaces the node maps without reading them leaves usable maps and result.
  auto replaced = runNodeStructure(thenStep(thenStep(fail, writeNodes(withBNode("w"))), readNodes()), settings, {});
  EXPECT_EQ(replaced.result.get()._bnodes.count("w"), 1u);
  EXPECT_EQ(replaced.nodes.get()._bnodes.count("w"), 1u);
  // Replacing the maps does not undo the failure in the log, where it sits ahead of whatever the
  // later steps add.
  EXPECT_EQ(printUntilFailure(replaced.log).second, "boom");

  // A later step that reads them fails wherever its result or its maps are read.
  const auto size = updateNodes([](MeaningfullNodes c) { return std::make_pair(c._bnodes.size(), std::move(c)); });
  // A step made straight from a function takes the maps by value, so they have to be read before
  // its body can run. Neither its result 1 nor its note may appear.
  const auto direct = [](TolvarConfig, MeaningfullNodes c) { return Outcome<int>{1, std::move(c), note("never")}; };
  // The braced list needs a single element type, so each step is brought to an int result. For the
  // first one only the maps and the log are checked here, since its result 0 does not come from
  // the maps.
  for (auto run : {runNodeStructure(thenStep(fail, replaceResult(0, readNodes())), settings, {}),
                   runNodeStructure(thenStep(fail, mapResult([](std::size_t n) { return int(n); }, size)), settings, {}),
                   runNodeStructure(thenStep(fail, NodeStructure<int>(direct)), settings, {})}) {
    EXPECT_EQ(failureOf(run.nodes), "boom");
    EXPECT_EQ(printUntilFailure(run.log), std::make_pair(std::vector<std::string>{}, std::string("boom")));
  }
  EXPECT_EQ(failureOf(runNodeStructure(thenStep(fail, readNodes()), settings, {}).result), "boom");
  EXPECT_EQ(failureOf(runNodeStructure(thenStep(fail, NodeStructure<int>(direct)), settings, {}).result), "boom");
  // Steps that neither read them nor fail keep their own result.
  EXPECT_EQ(runNodeStructure(thenStep(fail, pureResult(9)), settings, {}).result.get(), 9);
}

TEST(Log, EntriesOtherThanNotesPrintEmptyAndLongChainsJoinCheaply) {
  Log w = Log::entry(OtherError{"x"}) + Log::entry(Dump{"d"}) + Log::entry(ApplicationLogEmpty{}) + note("n");
  EXPECT_EQ(logLines(w), (std::vector<std::string>{"", "", "", "n"}));
  // Joining two empty logs must still count as empty.
  EXPECT_TRUE((Log{} + Log{}).isEmpty());

  // Many joins, nested either way: each join is one node; reading and releasing do not recurse.
  Log left, right;
  // `left` grows at its end and `right` at its front, giving chains 200000 joins deep in each
  // direction. One stack frame per join could exhaust the stack.
  for (int i = 0; i < 200000; ++i) {
    left = left + note("x");
    right = note("y") + right;
  }
  std::size_t count = 0;
  (left + right).forEach([&count](const ApplicationLog&) { ++count; });
  EXPECT_EQ(count, 400000u);

  auto step = pureResult(Unit{});
  // Each pass wraps the previous step in another, so the run has to get through 1000 nested steps
  // without losing an entry.
  for (int i = 0; i < 1000; ++i) step = thenStep(step, appendLog(note("s")));
  EXPECT_EQ(logLines(runNodeStructure(step, settings, {}).log).size(), 1000u);

  int produced = 0;
  // The function receives a sink and hands it entries one by one. The numbers come from a counter
  // outside it, so a run before this reading would make the lines start at 4 instead of 1.
  Log streamed = Log::stream([&produced](const Log::Sink& sink) {
    for (int i = 0; i < 3; ++i) sink(Note{std::to_string(++produced)});
  });
  EXPECT_EQ(logLines(note("a") + streamed), (std::vector<std::string>{"a", "1", "2", "3"}));
}

TEST(Records, FreshBranchAndFirstAlternative) {
  Branch b;
  EXPECT_TRUE(b._b_buildFromTamplate.empty());
  EXPECT_FALSE(b._b_overrideNext.has_value());
  // These indices are zero-based positions in the variant, so reordering its alternatives breaks
  // the checks here and those on firstAlternativeOf.
  EXPECT_EQ(IsDisplayOnNewPageNode({"d"}).index(), 3u);
  EXPECT_EQ(IsRandomNext({"r"}).index(), 5u);
  EXPECT_TRUE(firstAlternativeOf(IsBNode(bp::test::bnode("n"))).has_value());
  // The variant holds its alternative 5, not its first, so the optional comes back empty.
  EXPECT_FALSE(firstAlternativeOf(IsRandomNext({"r"})).has_value());
  ApplicationLog e = OtherError{"o"};
  EXPECT_EQ(firstAlternativeOf(e)->message, "o");
}
