// The fixture's JSON reader: what it accepts, and where it says a text goes wrong.
#include <gtest/gtest.h>

#include <string>

#include "fixture_json.h"

namespace fixture {
namespace {

TEST(Json, ReadsNestedValuesKeepingNumbersAndOrder) {
    JsonValue value;
    std::string error;
    ASSERT_TRUE(ParseJson("{\"b\": [1, -0.50, 2e3, true, null], \"a\": {\"s\": \"x\\u00e9\\ud83d\\ude00\\n\"}}", value, error))
        << error;
    ASSERT_TRUE(value.isObject());
    ASSERT_EQ(value.members.size(), 2u);
    EXPECT_EQ(value.members[0].key, "b");  // as written, not sorted
    const JsonValue &list = value.members[0].value;
    ASSERT_EQ(list.items.size(), 5u);
    EXPECT_EQ(list.items[1].text, "-0.50");  // the characters, not a double
    EXPECT_EQ(list.items[2].text, "2e3");
    EXPECT_TRUE(list.items[3].boolean);
    EXPECT_TRUE(list.items[4].isNull());
    EXPECT_EQ(value.members[1].value.members[0].value.text, "x\xC3\xA9\xF0\x9F\x98\x80\n");
}

TEST(Json, ValuesKnowWhereTheyStart) {
    JsonValue value;
    std::string error;
    ASSERT_TRUE(ParseJson("{\n  \"a\": [\n    7]}", value, error)) << error;
    const JsonValue &seven = value.members[0].value.items[0];
    EXPECT_EQ(seven.line, 3);
    EXPECT_EQ(seven.column, 5);
}

// A refused text with the place and the part of the message that must both appear in the error.
struct BadText {
    const char *text;
    const char *where;
    const char *problem;
};

TEST(Json, RefusesWhatIsNotStrictJsonSayingWhere) {
    // The column is where reading could not go on, which is not always where the mistake began. In
    // {"a": 1,} it is the closing brace at 9, in the duplicate case the start of the second key at
    // 10. A lone surrogate is noticed only after its six characters, hence column 8, while an
    // unknown escape is reported at its backslash, column 2. An unclosed string is reported at the
    // end of the text.
    const BadText cases[] = {
        {"{\"a\": 1,}", "line 1, column 9", "expected a key"},
        {"[1, 2,]", "line 1, column 7", "unexpected characters"},
        {"{\"a\": 1, \"a\": 2}", "line 1, column 10", "duplicate key \"a\""},
        {"{\"a\":\n 01}", "line 2, column 3", "must not start with 0"},
        {"\"tab\there\"", "line 1, column 5", "control character"},
        {"\"\\x\"", "line 1, column 2", "unknown escape"},
        {"\"\\udc00\"", "line 1, column 8", "lone low surrogate"},
        {"\"\\ud800x\"", "line 1, column 8", "followed by a low one"},
        {"\"\xC3\x28\"", "line 1, column 2", "not valid UTF-8"},
        {"\"\xC0\xAF\"", "line 1, column 2", "not valid UTF-8"},  // an overlong '/'
        {"{\"a\": 1} x", "line 1, column 10", "after the end"},
        {"{\"a\": tru}", "line 1, column 7", "unexpected characters"},
        {"[1.]", "line 1, column 4", "digits after it"},
        {"{\"a\": \"open", "line 1, column 12", "ends inside a string"},
        {"", "line 1, column 1", "ends where a value was expected"},
        {"// note\n{}", "line 1, column 1", "unexpected characters"},
    };
    // Each text gets a fresh value and error, so no message can carry over from the case before.
    for (const BadText &bad : cases) {
        JsonValue value;
        std::string error;
        EXPECT_FALSE(ParseJson(bad.text, value, error)) << bad.text;
        EXPECT_NE(error.find(bad.where), std::string::npos) << bad.text << " -> " << error;
        EXPECT_NE(error.find(bad.problem), std::string::npos) << bad.text << " -> " << error;
    }
}

// A reader that recursed once per bracket without a limit could overflow the stack here and take
// the test program down.
TEST(Json, DeepNestingIsRefusedNotFollowedDownTheStack) {
    JsonValue value;
    std::string error;
    EXPECT_FALSE(ParseJson(std::string(100000, '['), value, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

TEST(Json, QuotedTextReadsBackUnchanged) {
    // The zero byte is added as a character of its own, because a string made from a literal would
    // end at it. Together with the quotes, backslash and control characters it covers what
    // JsonQuote has to escape.
    const std::string text = std::string("a \"b\" \\ c\n\t\r\x01 \xC3\xA9") + '\0' + "z";
    JsonValue value;
    std::string error;
    ASSERT_TRUE(ParseJson(JsonQuote(text), value, error)) << error;
    EXPECT_EQ(value.text, text);
}

// Outer levels are stepped through while each item is read whole. The key is put before each
// number to show which member the item came from; the empty "y" must add nothing and still let the
// reader go on to the end.
TEST(Json, ReaderStepsThroughOuterLevels) {
    JsonReader reader("{\"x\": [{\"n\": 1}, {\"n\": 2}], \"y\": []}");
    std::string key;
    std::vector<std::string> seen;
    ASSERT_TRUE(reader.beginObject());
    while (reader.nextMember(key)) {
        ASSERT_TRUE(reader.beginArray());
        while (reader.nextItem()) {
            JsonValue item;
            ASSERT_TRUE(reader.readValue(item));
            seen.push_back(key + item.members[0].value.text);
        }
    }
    // The loops stop on a false answer that does not say why, so a failure is ruled out
    // separately.
    EXPECT_FALSE(reader.failed()) << reader.error();
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(seen, (std::vector<std::string>{"x1", "x2"}));
}

}  // namespace
}  // namespace fixture
