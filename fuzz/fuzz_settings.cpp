// Fuzzes the settings reader: any text gives three settings, or a Failure for bytes that are not UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Main/Settings.h"
#include "base/Failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const bp::TolvarConfig s = bp::settingsFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)bp::showAllDumps(bp::verbositySetting(s));
  } catch (const bp::Failure&) {
    // text that is not UTF-8
  }
  return 0;
}
