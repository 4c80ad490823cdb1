#pragma once
// The synthetic drawings the benchmark report converts, shared by the generator and the report.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bp::bench {

/// One synthetic drawing: its file stem, how many branch nodes it has and the size of the picture
/// it embeds (0 for none).
struct GeneratedDrawing {
  std::string name;
  int branchNodes = 0;
  std::size_t pictureBytes = 0;
};

/// The drawings of the report, smallest first; the first three differ only in their number of nodes.
inline std::vector<GeneratedDrawing> benchDrawings() {
  return {{"n1000", 1000, 0}, {"n10000", 10000, 0}, {"n50000", 50000, 0}, {"picture", 20, 20'000'000}};
}

/// The drawing's file name inside the drawings directory.
inline std::string drawingFileName(const GeneratedDrawing& d) { return d.name + ".fodg"; }

/// The template every drawing is converted with, inside the drawings directory.
inline constexpr const char* templateFileName = "template.html";

/// Writes `text` to the file at `path`; throws when it cannot be written.
inline void writeWhole(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace bp::bench
