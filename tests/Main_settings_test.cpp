/*
 * Checks the settings from raw text up to the file. A table sends texts through settingsFromText
 * and compares the three settings; later tests call the JSON reader and the key readers directly,
 * and the last ones go through a file and its path. Two sorts of bad input are kept apart: text
 * that is no usable JSON, or a value of the wrong type, gives defaults, while invalid UTF-8 or an
 * unreadable file throws Failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "Main/Settings.h"
#include "base/Failure.h"
#include "temp_dir.h"

namespace bp {
namespace {

// The verbosity expected whenever the key is absent or mistyped or the text cannot be parsed.
const std::vector<std::string> all{"all"};

/// The three fields of a settings record, to compare records.
std::tuple<std::string, std::string, std::vector<std::string>> fields(const TolvarConfig& c) {
  // Gives the records a comparison and a printed form through std::tuple, for EXPECT_EQ.
  return {c._inputFile, c._templateFile, c._verbosity};
}

// One row: a settings text and the three values it must give. The name becomes part of the test's
// name, so it is limited to letters, digits and underscores.
struct SettingsCase {
  const char* name;
  std::string text;
  std::string inputFile;
  std::string templateFile;
  std::vector<std::string> verbosity;
};

// GoogleTest finds this by argument type and prints the name alone; one row's text holds 200000
// brackets.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsText : public testing::TestWithParam<SettingsCase> {};

// Each row checks all three settings, so a bad value for one key is also seen not to disturb the
// others.
TEST_P(SettingsText, GivesEachKeyOrItsDefault) {
  const SettingsCase& c = GetParam();
  const TolvarConfig s = settingsFromText(c.text);
  EXPECT_EQ(inputFileSetting(s), c.inputFile);
  EXPECT_EQ(templateFileSetting(s), c.templateFile);
  EXPECT_EQ(verbositySetting(s), c.verbosity);
}

// Each value here differs from its default, the empty list included, so a row that falls back to
// defaults cannot be mistaken for one that read the text.
const std::string full = R"({"inputFile":"d.fodg","templateFile":"t.html","verbosity":[]})";

// Space, tab, CR and LF may come before the value; a byte order mark, form feed or NUL there gives
// defaults. Text after the first complete value is ignored, but an error inside it discards keys
// already read: "unfinished_object" names both files and still gives defaults. The first of
// duplicate keys counts even when mistyped, so {"inputFile":1,"inputFile":"second"} gives
// "input.fodg". One element that is not a string makes the whole verbosity list fall back. The
// last row nests 100000 arrays, which a reader recursing once per level might not survive.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsText,
    testing::Values(
        SettingsCase{"empty", "", "input.fodg", "tmp.html", all},
        SettingsCase{"only_blanks", " \t\r\n  \n", "input.fodg", "tmp.html", all},
        SettingsCase{"all_keys", full, "d.fodg", "t.html", {}},
        SettingsCase{"blanks_before", " \t\r\n" + full, "d.fodg", "t.html", {}},
        SettingsCase{"byte_order_mark", "\xEF\xBB\xBF" + full, "input.fodg", "tmp.html", all},
        SettingsCase{"form_feed_before", "\f" + full, "input.fodg", "tmp.html", all},
        SettingsCase{"nul_before", std::string(1, '\0') + full, "input.fodg", "tmp.html", all},
        SettingsCase{"trailing_object", full + R"({"inputFile":"other"})", "d.fodg", "t.html", {}},
        SettingsCase{"trailing_garbage", full + "not json at all {[\"", "d.fodg", "t.html", {}},
        SettingsCase{"unfinished_object", R"({"inputFile":"d.fodg","templateFile":"t.html")", "input.fodg", "tmp.html",
                     all},
        SettingsCase{"unfinished_string", R"({"inputFile":"d.fo)", "input.fodg", "tmp.html", all},
        SettingsCase{"syntax_error_before_brace", R"({"inputFile":"d.fodg",,"templateFile":"t.html"})", "input.fodg",
                     "tmp.html", all},
        SettingsCase{"syntax_error_in_nested_value", R"({"inputFile":"d.fodg","x":[1,}]})", "input.fodg", "tmp.html",
                     all},
        SettingsCase{"top_array", R"([{"inputFile":"d.fodg"}])", "input.fodg", "tmp.html", all},
        SettingsCase{"top_string", R"("d.fodg")", "input.fodg", "tmp.html", all},
        SettingsCase{"top_number", "12", "input.fodg", "tmp.html", all},
        SettingsCase{"top_true", "true", "input.fodg", "tmp.html", all},
        SettingsCase{"top_null", "null", "input.fodg", "tmp.html", all},
        SettingsCase{"duplicate_key_first_wins", R"({"inputFile":"first","inputFile":"second"})", "first", "tmp.html",
                     all},
        SettingsCase{"duplicate_key_first_mistyped", R"({"inputFile":1,"inputFile":"second"})", "input.fodg",
                     "tmp.html", all},
        SettingsCase{"duplicate_verbosity_first_wins", R"({"verbosity":[],"verbosity":["all"]})", "input.fodg",
                     "tmp.html", {}},
        SettingsCase{"key_in_other_case", R"({"InputFile":"d.fodg"})", "input.fodg", "tmp.html", all},
        SettingsCase{"nested_key_not_read", R"({"x":{"inputFile":"d.fodg"}})", "input.fodg", "tmp.html", all},
        SettingsCase{"number_input_valid_template", R"({"inputFile":3,"templateFile":"t.html"})", "input.fodg",
                     "t.html", all},
        SettingsCase{"null_input", R"({"inputFile":null})", "input.fodg", "tmp.html", all},
        SettingsCase{"object_template", R"({"templateFile":{"a":"b"}})", "input.fodg", "tmp.html", all},
        SettingsCase{"empty_file_names", R"({"inputFile":"","templateFile":""})", "", "", all},
        SettingsCase{"names_kept_untrimmed", R"({"inputFile":" d.fodg "})", " d.fodg ", "tmp.html", all},
        SettingsCase{"escapes_decoded", R"({"inputFile":"caf\u00e9\/x\ty.fodg"})", "caf\xC3\xA9/x\ty.fodg", "tmp.html",
                     all},
        SettingsCase{"surrogate_pair_escape", R"({"inputFile":"\ud83d\ude00"})", "\xF0\x9F\x98\x80", "tmp.html", all},
        SettingsCase{"non_ascii_unchanged", "{\"inputFile\":\"caf\xC3\xA9.fodg\"}", "caf\xC3\xA9.fodg", "tmp.html",
                     all},
        SettingsCase{"verbosity_other_strings", R"({"verbosity":["x","all"]})", "input.fodg", "tmp.html",
                     {"x", "all"}},
        SettingsCase{"verbosity_with_number", R"({"verbosity":["all",1]})", "input.fodg", "tmp.html", all},
        SettingsCase{"verbosity_with_nested_list", R"({"verbosity":["x",["y"]]})", "input.fodg", "tmp.html", all},
        SettingsCase{"verbosity_plain_string", R"({"verbosity":"none"})", "input.fodg", "tmp.html", all},
        SettingsCase{"verbosity_null", R"({"verbosity":null})", "input.fodg", "tmp.html", all},
        SettingsCase{"verbosity_capitals", R"({"verbosity":["ALL"]})", "input.fodg", "tmp.html", {"ALL"}},
        SettingsCase{"deep_nesting_ignored", R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') +
                                                 R"(,"inputFile":"d.fodg"})",
                     "d.fodg", "tmp.html", all}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// The bytes are one that never occurs in UTF-8, a lead byte without its continuation, an overlong
// slash, an encoded surrogate (U+D800) and a value just past U+10FFFF.
TEST(SettingsText, InvalidUtf8IsAFailureEvenAfterTheValue) {
  for (const std::string bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    // The bad bytes stand where trailing text is otherwise ignored, so the encoding check must
    // cover the whole text and not just the value.
    EXPECT_THROW(settingsFromText(full + bad), Failure) << testing::PrintToString(bad);
    EXPECT_THROW(settingsFromText("{\"inputFile\":\"" + bad + "\"}"), Failure) << testing::PrintToString(bad);
  }
}

// An encoded surrogate takes three bytes and becomes U+FFFD, also three bytes, so the length stays
// the same.
TEST(SettingsJson, PackingReplacesEachEncodedSurrogateOnItsOwn) {
  EXPECT_EQ(packSettingsText(full), full);
  EXPECT_EQ(packSettingsText("a\xED\xA0\x80z"), "a\xEF\xBF\xBDz");
  // Together they would be the pair for U+1F600, but they are not joined: six bytes in, two
  // replacement characters out.
  EXPECT_EQ(packSettingsText("\xED\xA0\xBD\xED\xB8\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // a high and a low one
  EXPECT_EQ(packSettingsText("\xED\x9F\xBF\xEE\x80\x80"), "\xED\x9F\xBF\xEE\x80\x80");  // U+D7FF and U+E000 stay
}

TEST(SettingsJson, TheReaderGivesTheFirstValueOrAFailure) {
  EXPECT_TRUE(std::holds_alternative<JsonError>(emptySettingsParse()));
  // Equal addresses show that both calls refer to one shared object.
  EXPECT_EQ(&emptySettingsParse(), &emptySettingsParse());
  // Nothing, blanks alone, a byte order mark before an object, an unfinished array and an
  // unfinished string all end in an error rather than in an empty value.
  for (const std::string bad : {"", " \n", "\xEF\xBB\xBF{}", "{\"a\":[1,", "\"open"})
    EXPECT_TRUE(std::holds_alternative<JsonError>(parseSettingsJson(bad))) << testing::PrintToString(bad);

  const JsonResult<JsonValue> list = parseSettingsJson(R"( ["a", 1, ["b"], "c"] trailing)");
  ASSERT_TRUE(std::holds_alternative<JsonValue>(list));
  EXPECT_EQ(std::get<JsonValue>(list).kind, JsonValue::Kind::array);
  // Elements that are not strings become empty optionals instead of being dropped, so "c" keeps
  // index 3 and a key reader can tell that the list is mixed.
  EXPECT_EQ(std::get<JsonValue>(list).elements,
            (std::vector<std::optional<std::string>>{"a", std::nullopt, std::nullopt, "c"}));

  const JsonResult<JsonValue> object = parseSettingsJson(R"({"k":"first","k":"second","o":{"inputFile":"x"}})");
  ASSERT_TRUE(std::holds_alternative<JsonValue>(object));
  const JsonValue& v = std::get<JsonValue>(object);
  // Three members in the text give two entries, since the second "k" is not taken.
  EXPECT_EQ(v.members.size(), 2u);
  EXPECT_EQ(v.members.at("k").text, "first");
  EXPECT_EQ(v.members.at("o").kind, JsonValue::Kind::object);
  // The kind of a nested object is known but its members are not kept, so an "inputFile" inside it
  // cannot be taken for the top-level one.
  EXPECT_TRUE(v.members.at("o").members.empty());
}

TEST(SettingsJson, EachKeyReaderReadsItsKeyOnItsOwn) {
  // std::get throws when the text did not parse, which fails the test at that point.
  auto parsed = [](const std::string& text) { return std::get<JsonValue>(parseSettingsJson(text)); };
  const JsonValue mixed = parsed(R"({"inputFile":3,"templateFile":"t.html","verbosity":["x",1]})");
  EXPECT_EQ(inputFileFromJson(mixed), "input.fodg");
  EXPECT_EQ(templateFileFromJson(mixed), "t.html");
  // The 1 in the list also costs the valid "x": the result is the default, not {"x"}.
  EXPECT_EQ(verbosityFromJson(mixed), all);
  // An array that holds a key's name as an element has no members, so the readers give their
  // defaults.
  const JsonValue notAnObject = parsed(R"(["inputFile","d.fodg"])");
  EXPECT_EQ(inputFileFromJson(notAnObject), "input.fodg");
  EXPECT_EQ(verbosityFromJson(notAnObject), all);
  EXPECT_EQ(verbosityFromJson(parsed(R"({"verbosity":["x","y"]})")), (std::vector<std::string>{"x", "y"}));

  // The error fits a result of another value type than JsonValue and keeps the path apart from the
  // message.
  const JsonResult<std::vector<std::string>> failed = jsonErrorResult("verbosity[1]", "not a string");
  ASSERT_TRUE(std::holds_alternative<JsonError>(failed));
  EXPECT_EQ(std::get<JsonError>(failed).path, "verbosity[1]");
  EXPECT_EQ(std::get<JsonError>(failed).message, "not a string");
}

// One exact match among other elements is enough; other case or surrounding blanks do not match.
TEST(ShowAllDumps, NeedsAnElementExactlyAll) {
  EXPECT_TRUE(showAllDumps({"x", "all"}));
  EXPECT_FALSE(showAllDumps({}));
  EXPECT_FALSE(showAllDumps({"ALL", " all", "all "}));
}

// Earlier arguments are ignored, and an empty argument list is a Failure since there is no last
// one.
TEST(SettingsPath, IsTheLastArgument) {
  EXPECT_EQ(settingsPath({"a.json", "b.json", "c.json"}), "c.json");
  EXPECT_THROW(settingsPath({}), Failure);
}

// The text lists the keys in reverse, so the fields must be filled by key and not by position.
TEST(TolvarConfig, TakesTheThreeSettingsInOrder) {
  const TolvarConfig c = settingsFromText(R"({"verbosity":["x"],"templateFile":"t.html","inputFile":"d.fodg"})");
  EXPECT_EQ(c._inputFile, "d.fodg");
  EXPECT_EQ(c._templateFile, "t.html");
  EXPECT_EQ(c._verbosity, std::vector<std::string>{"x"});
}

class SettingsFile : public testing::Test {
 protected:
  /// Writes `bytes` as the settings file of the temporary directory; gives its path.
  std::string write(const std::string& bytes) const { return dir_.write("settings.json", bytes); }
  // Fresh for each test, so a settings file written by one is not seen by another.
  const test::TempDir dir_{"branchpage-settings"};
};

TEST_F(SettingsFile, IsReadWhole) {
  EXPECT_EQ(fields(readSettingsFile(write(full))), fields(TolvarConfig{"d.fodg", "t.html", {}}));
}

TEST_F(SettingsFile, FailuresNameTheFile) {
  // A path that does not exist, a directory, and a file whose bad byte follows a complete value.
  // The file is written while the list is built, before the loop starts.
  for (const std::string& path : {dir_.path("missing.json"), dir_.dir().string(), write("{}\xFF")}) {
    try {
      readSettingsFile(path);
      ADD_FAILURE() << "no failure for " << path;
    } catch (const Failure& f) {
      EXPECT_NE(std::string(f.what()).find(path), std::string::npos) << f.what();
    }
  }
}

}  // namespace
}  // namespace bp
