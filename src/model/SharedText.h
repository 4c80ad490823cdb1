#pragma once
// An immutable text whose copies share one buffer.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace bp {

/// A text that never changes once made, so that its copies can share its bytes: the body of a
/// linked file stands once in memory however many fill-ins link it. Reads as a std::string_view.
class SharedText {
 public:
  /// The empty text.
  SharedText() = default;
  /// The text `text`, taken over.
  SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  /// The text `text`, copied.
  SharedText(const char* text) : SharedText(std::string(text)) {}

  /// The text's bytes.
  std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  operator std::string_view() const { return view(); }
  /// The text as a std::string (a copy).
  std::string str() const { return std::string(view()); }
  /// Its length in bytes.
  std::size_t size() const { return view().size(); }
  /// Whether it holds no byte.
  bool empty() const { return size() == 0; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.view(); }

 private:
  std::shared_ptr<const std::string> text_;
};

}  // namespace bp
