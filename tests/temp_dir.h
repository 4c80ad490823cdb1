#pragma once
// A fresh temporary directory for one test: files written and read in it, and runs of the built
// program inside it. Every test that needs a directory of its own takes one of these.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bp::test {

namespace fs = std::filesystem;

/// The whole content of a file, or the empty text when it cannot be read.
inline std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Writes `text` as the whole content of a file.
inline void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

/// How a run of the program ended and what it printed.
struct RunResult {
  int status;
  std::string out, err;
};

/// A fresh directory under the system's temporary directory, of a name no other run shares,
/// removed with everything in it at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory from " + pattern);
    dir_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& dir() const { return dir_; }
  /// The path of the file `name` inside the directory, as text.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
  std::string read(const std::string& name) const { return readText(dir_ / name); }
  /// Writes `bytes` as the whole content of the file `name` inside the directory; gives its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    writeText(dir_ / name, bytes);
    return path(name);
  }

  /// Runs the built program with `args` inside the directory; its output is caught beside it.
  RunResult run(const std::string& args = "settings.json") const {
    return captured("cd '" + dir_.string() + "' && '" BRANCHPAGE_BINARY "' " + args);
  }

  /// Runs a shell command inside the directory, with "branchpage" found as the built program;
  /// standard output and standard error are caught unless the command sends them elsewhere.
  RunResult runShell(const std::string& command) const {
    return captured("PATH='" + fs::path(BRANCHPAGE_BINARY).parent_path().string() + "':\"$PATH\"; cd '" +
                    dir_.string() + "' && { " + command + "; }");
  }

 private:
  /// Runs the shell script with its standard output and standard error caught in files beside the
  /// directory, which are read and removed.
  RunResult captured(const std::string& script) const {
    const fs::path out = dir_.string() + ".stdout", err = dir_.string() + ".stderr";
    const int raw = std::system((script + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
    RunResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(out), readText(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  fs::path dir_;
};

}  // namespace bp::test
