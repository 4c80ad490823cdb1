// Writes the benchmark drawings, their template and one settings file per drawing into a directory.
//
//   bench_drawings OUTPUT_DIRECTORY PROLOGUE_FILE
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "BenchDrawings.h"
#include "document/Files.h"
#include "DrawingGenerator.h"

namespace fs = std::filesystem;
using namespace bp::bench;

// Reads the prologue once, then handles the drawings one by one: stream the drawing to disk, write
// its settings, print its size and counts. Exits with 2 on a wrong argument count and 1 on an
// exception, which ends the run but leaves the files already written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench_drawings OUTPUT_DIRECTORY PROLOGUE_FILE\n";
    return 2;
  }
  try {
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    const std::string prologue = bp::doc::readFileBytes(argv[2]);
    writeWhole(dir / templateFileName, benchTemplate());
    for (const GeneratedDrawing& drawing : benchDrawings()) {
      const auto start = std::chrono::steady_clock::now();
      const fs::path file = dir / drawingFileName(drawing);
      // Declared outside the block so that the counts outlive the stream, which closes before the
      // file's size is read.
      DrawingCounts counts;
      {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        counts = writeDrawing(drawing, prologue, out);
        // A failed open or write leaves the stream in a failed state, so this one check catches
        // both; an error first met in the destructor would pass unnoticed.
        if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
      }
      writeWhole(dir / (drawing.name + ".json"), benchSettings(drawingFileName(drawing), templateFileName, "[]"));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // MB means 10^6 bytes: 2,500,000 bytes print as 2.5.
      std::printf("wrote %-14s %6.1f MB: %6d branch nodes, %6d gotos, %5d other shapes, %6d connectors (%.2f s)\n",
                  drawingFileName(drawing).c_str(), double(fs::file_size(file)) / 1e6, counts.branchNodes, counts.gotos,
                  counts.otherShapes, counts.connectors, seconds);
    }
  } catch (const std::exception& e) {
    std::cerr << "bench_drawings: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
