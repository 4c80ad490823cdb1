#pragma once
// One conversion of a parsed drawing and template: every stage of a run, in its order, from the
// shapes to the written page. The program, the benchmarks and the fuzz targets all convert with it.

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "Instances/Filling.h"
#include "Main/FillInMapLoading.h"
#include "assembly/ShapeSelection.h"
#include "document/Node.h"
#include "model/Settings.h"

namespace bp {

/// Writes the page into the stream it is given, piece by piece as it is rendered.
using PageWriter = std::function<void(std::ostream&)>;
/// Where the page goes: given the writer once, after the whole log has been printed, it opens its
/// destination and lets the writer fill it.
using PageSink = std::function<void(const PageWriter&)>;
/// Told the name of each stage of a conversion when the stage has ended (used to measure them).
using StageHook = std::function<void(std::string_view stage)>;

/// Values a conversion has finished with, held instead of freed when it ends. A program that ends
/// right after the conversion leaves them to the operating system, which takes the process back at
/// once, instead of freeing every node of the story one by one; they are freed with the holder.
class Leftovers {
 public:
  /// Takes `value` over until the holder is gone.
  template <class T>
  void keep(T value) {
    held_.push_back(std::make_shared<const T>(std::move(value)));
  }

 private:
  std::vector<std::shared_ptr<const void>> held_;
};

/// Where a conversion's output goes, and how it reads linked files.
struct ConversionSinks {
  std::ostream& out;               ///< the log lines, and the messages of linked files that do not parse
  PageSink page;                   ///< where the page is written
  FillInLoader loadFillIn = {};    ///< how each linked fill-in is loaded; empty: as a run loads them (linkedFilesLoader)
  StageHook afterStage = {};       ///< told of every stage that has ended
  Leftovers* leftovers = nullptr;  ///< when given, receives the conversion's node maps and branches at its end
  FillingWatch filling = {};       ///< told when the filling of the texts begins and ends
};

/// Converts the drawing with the template under `settings`: selects the shapes and connections,
/// inserts them, loads the linked fill-ins, unifies the gotos, links and fills every shape, inserts
/// them again, prints each stage's log as it ends (dumps and notes as the verbosity says), builds
/// the branches, and then hands the page to `sinks.page`. The drawing is taken over, so that its
/// nodes are released once the shapes are selected. Failures of the stages are thrown as Failure.
void convertDrawing(doc::Document drawing, const doc::Document& page, const TolvarConfig& settings,
                    const ConversionSinks& sinks);

/// As `convertDrawing` from the shapes and connections selected from the drawing (the run takes
/// them while it parses the drawing, which is never held whole).
void convertSelectedShapes(SelectedShapes selected, const doc::Document& page, const TolvarConfig& settings,
                           const ConversionSinks& sinks);

}  // namespace bp
