#pragma once
// Synthetic story drawings, written the way LibreOffice Draw saves a flat drawing.

#include <cstddef>
#include <ostream>
#include <string>

#include "BenchDrawings.h"

namespace bp::bench {

/// What one generated drawing holds.
struct DrawingCounts {
  int branchNodes = 0;
  int gotos = 0;
  int otherShapes = 0;  // fill-ins, alternative contents, auto-continues, markers, captions, pictures
  int connectors = 0;
};

/// Writes `drawing` to `out`: `prologue` (the document up to its body, with "@OBJECT_COUNT@" where
/// the object count goes), then the page. The same generated drawing always gives the same bytes.
DrawingCounts writeDrawing(const GeneratedDrawing& drawing, const std::string& prologue, std::ostream& out);

/// The HTML template the drawings are converted with.
std::string benchTemplate();

/// A settings file naming the drawing and the template as given, with `verbosityJson` as the list.
std::string benchSettings(const std::string& drawingFile, const std::string& templateFile,
                          const std::string& verbosityJson);

}  // namespace bp::bench
