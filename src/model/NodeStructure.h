#pragma once
// The processing context: a step reads the settings, threads the node maps and appends to a log.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "base/Failure.h"
#include "model/Deferred.h"
#include "model/Log.h"
#include "model/NodeMaps.h"
#include "model/Settings.h"

namespace bp {

/// The result of a step that yields nothing.
struct Unit {
  friend bool operator==(Unit, Unit) = default;
};

/// The node maps as a step receives and leaves them: known, or failed, failing when read.
using DeferredNodes = DeferredInPlace<MeaningfullNodes>;

/// What running a step gives: its result, the node maps it leaves, and its log. A part that
/// failed keeps its failure, which shows when the part is read (the log: when reading reaches it).
/// Parts known at once are held in place, so passing them on costs what passing the values does.
template <class T>
struct Outcome {
  DeferredInPlace<T> result;
  DeferredNodes nodes;
  Log log;
};

/// The outcome whose three parts all fail with `failure`.
template <class T>
Outcome<T> failedOutcome(std::exception_ptr failure) {
  return Outcome<T>{DeferredInPlace<T>::failed(failure), DeferredNodes::failed(failure),
                    Log::later([failure]() -> ApplicationLog { std::rethrow_exception(failure); })};
}

/// A step with result type T. Steps are immutable values: they can be stored, passed and chained
/// before they run, and copies share one function. The node maps are handed from step to step by
/// value, so a chain moves them along.
template <class T>
class NodeStructure {
 public:
  using Result = T;
  /// What a step does with the settings and the node maps. A function that takes the node maps as
  /// `MeaningfullNodes` reads them, so when they failed its run fails with them; one that takes
  /// them as `DeferredNodes` gets them as they stand and reads them only where it needs them.
  using Function = std::function<Outcome<T>(const TolvarConfig&, DeferredNodes&&)>;

  /// The step that calls `f` with the settings and the node maps.
  explicit NodeStructure(Function f) : run_(std::make_shared<const Function>(std::move(f))) {}

  /// Runs the step with the settings `s` and the node maps `c`. It never throws: a failure while
  /// the step runs becomes the failure of all three parts.
  Outcome<T> run(const TolvarConfig& s, DeferredNodes c) const {
    try {
      return (*run_)(s, std::move(c));
    } catch (...) {
      return failedOutcome<T>(std::current_exception());
    }
  }

 private:
  std::shared_ptr<const Function> run_;
};

template <class T>
struct IsNodeStructure : std::false_type {};
template <class T>
struct IsNodeStructure<NodeStructure<T>> : std::true_type {};

/// (a, c, empty log).
template <class A>
NodeStructure<std::decay_t<A>> pureResult(A&& a) {
  using U = std::decay_t<A>;
  return NodeStructure<U>([a = std::forward<A>(a)](const TolvarConfig&, DeferredNodes&& c) {
    return Outcome<U>{a, std::move(c), Log{}};
  });
}

/// Runs m, then applies f to its result.
template <class F, class T>
auto mapResult(F f, NodeStructure<T> m) {
  using U = std::decay_t<std::invoke_result_t<F, T>>;
  return NodeStructure<U>([f = std::move(f), m = std::move(m)](const TolvarConfig& s, DeferredNodes&& c) {
    Outcome<T> o = m.run(s, std::move(c));
    return Outcome<U>{deferredCall(f, std::move(o.result)), std::move(o.nodes), std::move(o.log)};
  });
}

/// Runs m and yields b in place of its result, which is never read.
template <class B, class T>
NodeStructure<std::decay_t<B>> replaceResult(B&& b, NodeStructure<T> m) {
  using U = std::decay_t<B>;
  return NodeStructure<U>([b = std::forward<B>(b), m = std::move(m)](const TolvarConfig& s, DeferredNodes&& c) {
    Outcome<T> o = m.run(s, std::move(c));
    return Outcome<U>{b, std::move(o.nodes), std::move(o.log)};
  });
}

/// Runs mf, then mx; yields mf's function applied to mx's result.
template <class F, class X>
auto applyResult(NodeStructure<F> mf, NodeStructure<X> mx) {
  using U = std::decay_t<std::invoke_result_t<F, X>>;
  return NodeStructure<U>([mf = std::move(mf), mx = std::move(mx)](const TolvarConfig& s, DeferredNodes&& c) {
    Outcome<F> f = mf.run(s, std::move(c));
    Outcome<X> x = mx.run(s, std::move(f.nodes));
    DeferredInPlace<U> applied =
        deferredCall([](F g, X v) { return g(std::move(v)); }, std::move(f.result), std::move(x.result));
    return Outcome<U>{std::move(applied), std::move(x.nodes), f.log + x.log};
  });
}

/// Runs m1, then m2; yields f of both results.
template <class F, class A, class B>
auto combineResults(F f, NodeStructure<A> m1, NodeStructure<B> m2) {
  using U = std::decay_t<std::invoke_result_t<F, A, B>>;
  return NodeStructure<U>(
      [f = std::move(f), m1 = std::move(m1), m2 = std::move(m2)](const TolvarConfig& s, DeferredNodes&& c) {
        Outcome<A> a = m1.run(s, std::move(c));
        Outcome<B> b = m2.run(s, std::move(a.nodes));
        DeferredInPlace<U> combined = deferredCall(f, std::move(a.result), std::move(b.result));
        return Outcome<U>{std::move(combined), std::move(b.nodes), a.log + b.log};
      });
}

/// Runs m, then the step that k makes of its result, on the node maps m left. That step needs
/// m's result: when it failed, so do that step's parts, behind m's log.
template <class T, class K>
auto bindStep(NodeStructure<T> m, K k) {
  using Next = std::decay_t<std::invoke_result_t<K, T>>;
  static_assert(IsNodeStructure<Next>::value, "bindStep needs a function that makes a step");
  using U = typename Next::Result;
  return NodeStructure<U>([m = std::move(m), k = std::move(k)](const TolvarConfig& s, DeferredNodes&& c) {
    Outcome<T> a = m.run(s, std::move(c));
    Outcome<U> b = [&] {
      try {
        return k(std::move(a.result).take()).run(s, std::move(a.nodes));
      } catch (...) {
        return failedOutcome<U>(std::current_exception());
      }
    }();
    return Outcome<U>{std::move(b.result), std::move(b.nodes), a.log + b.log};
  });
}

/// Runs m1, then m2; yields m2's result. m1's result is never read.
template <class A, class B>
NodeStructure<B> thenStep(NodeStructure<A> m1, NodeStructure<B> m2) {
  return NodeStructure<B>([m1 = std::move(m1), m2 = std::move(m2)](const TolvarConfig& s, DeferredNodes&& c) {
    Outcome<A> a = m1.run(s, std::move(c));
    Outcome<B> b = m2.run(s, std::move(a.nodes));
    return Outcome<B>{std::move(b.result), std::move(b.nodes), a.log + b.log};
  });
}

/// Runs m1, then m2; yields m1's result.
template <class A, class B>
NodeStructure<A> beforeStep(NodeStructure<A> m1, NodeStructure<B> m2) {
  return NodeStructure<A>([m1 = std::move(m1), m2 = std::move(m2)](const TolvarConfig& s, DeferredNodes&& c) {
    Outcome<A> a = m1.run(s, std::move(c));
    Outcome<B> b = m2.run(s, std::move(a.nodes));
    return Outcome<A>{std::move(a.result), std::move(b.nodes), a.log + b.log};
  });
}

/// A step whose result, node maps and log all fail with `message`: the run ends when one of them
/// is read, so a log holding it ends the run when reading reaches its place.
template <class T>
NodeStructure<T> failStep(std::string message) {
  return NodeStructure<T>([message = std::move(message)](const TolvarConfig&, DeferredNodes&&) {
    return failedOutcome<T>(std::make_exception_ptr(Failure(message)));
  });
}

/// (c, c, empty log).
inline NodeStructure<MeaningfullNodes> readNodes() {
  return NodeStructure<MeaningfullNodes>([](const TolvarConfig&, DeferredNodes&& c) {
    DeferredNodes copy = c;
    return Outcome<MeaningfullNodes>{std::move(copy), std::move(c), Log{}};
  });
}

/// (no result, c', empty log); c is never read.
inline NodeStructure<Unit> writeNodes(MeaningfullNodes replacement) {
  return NodeStructure<Unit>([replacement = std::move(replacement)](const TolvarConfig&, DeferredNodes&&) {
    return Outcome<Unit>{Unit{}, replacement, Log{}};
  });
}

/// With g(c) = (a, c'): (a, c', empty log). `g` receives the node maps by value; when they or g
/// fail, the result and the node maps fail and the log stays empty.
template <class G>
auto updateNodes(G g) {
  using P = std::decay_t<std::invoke_result_t<G, MeaningfullNodes>>;
  using A = typename P::first_type;
  return NodeStructure<A>([g = std::move(g)](const TolvarConfig&, DeferredNodes&& c) {
    try {
      P p = g(std::move(c).take());
      return Outcome<A>{std::move(p.first), std::move(p.second), Log{}};
    } catch (...) {
      const std::exception_ptr failure = std::current_exception();
      return Outcome<A>{DeferredInPlace<A>::failed(failure), DeferredNodes::failed(failure), Log{}};
    }
  });
}

/// (no result, c, w).
inline NodeStructure<Unit> appendLog(Log w) {
  return NodeStructure<Unit>([w = std::move(w)](const TolvarConfig&, DeferredNodes&& c) {
    return Outcome<Unit>{Unit{}, std::move(c), w};
  });
}

/// (a, c, w).
template <class A>
NodeStructure<A> resultWithLog(std::pair<A, Log> p) {
  return NodeStructure<A>([p = std::move(p)](const TolvarConfig&, DeferredNodes&& c) {
    return Outcome<A>{p.first, std::move(c), p.second};
  });
}

/// Runs m; yields its result together with its log, which stays in the log.
template <class T>
NodeStructure<std::pair<T, Log>> listenLog(NodeStructure<T> m) {
  using U = std::pair<T, Log>;
  return NodeStructure<U>([m = std::move(m)](const TolvarConfig& s, DeferredNodes&& c) {
    Outcome<T> o = m.run(s, std::move(c));
    DeferredInPlace<U> listened = deferredCall([w = o.log](T a) { return U{std::move(a), w}; }, std::move(o.result));
    return Outcome<U>{std::move(listened), std::move(o.nodes), std::move(o.log)};
  });
}

/// Runs m, whose result pairs a value with a function of logs; applies that function to m's log.
/// The log so made is read from m's result, so it fails where that result fails.
template <class A>
NodeStructure<A> passLog(NodeStructure<std::pair<A, std::function<Log(Log)>>> m) {
  using P = std::pair<A, std::function<Log(Log)>>;
  return NodeStructure<A>([m = std::move(m)](const TolvarConfig& s, DeferredNodes&& c) {
    Outcome<P> o = m.run(s, std::move(c));
    DeferredInPlace<Log> passed = deferredCall([w = o.log](const P& p) { return p.second(w); }, o.result);
    Log log = passed.ready() ? passed.get()
                             : Log::stream([passed](const Log::Sink& sink) { passed.get().forEach(sink); });
    DeferredInPlace<A> result = deferredCall([](P p) { return std::move(p.first); }, std::move(o.result));
    return Outcome<A>{std::move(result), std::move(o.nodes), std::move(log)};
  });
}

/// (s, c, empty log).
inline NodeStructure<TolvarConfig> readSettings() {
  return NodeStructure<TolvarConfig>([](const TolvarConfig& s, DeferredNodes&& c) {
    return Outcome<TolvarConfig>{s, std::move(c), Log{}};
  });
}

/// (g(s), c, empty log).
template <class G>
auto readSettingsWith(G g) {
  using A = std::decay_t<std::invoke_result_t<G, const TolvarConfig&>>;
  return NodeStructure<A>([g = std::move(g)](const TolvarConfig& s, DeferredNodes&& c) {
    return Outcome<A>{deferredNow([&] { return g(s); }), std::move(c), Log{}};
  });
}

/// Runs m under the settings g(s); the steps after it see s again.
template <class G, class T>
NodeStructure<T> withSettings(G g, NodeStructure<T> m) {
  return NodeStructure<T>([g = std::move(g), m = std::move(m)](const TolvarConfig& s, DeferredNodes&& c) {
    return m.run(g(s), std::move(c));
  });
}

/// The triple (result, node maps, log) of m run with s and c; each part shows a failure only when
/// it is read.
template <class T>
Outcome<T> runNodeStructure(const NodeStructure<T>& m, const TolvarConfig& s, MeaningfullNodes c) {
  return m.run(s, std::move(c));
}

/// The pair (result, log) of m run with s and c.
template <class T>
std::pair<DeferredInPlace<T>, Log> evalNodeStructure(const NodeStructure<T>& m, const TolvarConfig& s,
                                                     MeaningfullNodes c) {
  Outcome<T> o = m.run(s, std::move(c));
  return {std::move(o.result), std::move(o.log)};
}

}  // namespace bp
