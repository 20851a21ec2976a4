/*
 * A small, strict JSON reader and writer for fixtures and dumps (RFC 8259: no comments, no
 * trailing commas, no duplicate keys, UTF-8 only). Every value remembers the line and column where
 * it starts, so that a fixture's problems can be shown where they are.
 *
 * Numbers are kept as the characters written: the fixture loader turns them into integers and
 * money amounts itself, exactly, without passing through floating point.
 *
 * Two ways in: ParseJson reads a whole text into one tree; JsonReader walks the outer levels of a
 * text step by step and reads the inner values as trees, so that a large fixture's records can be
 * converted one at a time instead of all being held as trees at once.
 */
#ifndef TOOLS_TDBTOOL_FIXTURE_JSON_H
#define TOOLS_TDBTOOL_FIXTURE_JSON_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

struct JsonMember;

struct JsonValue {
    enum class Kind : uint8_t { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;               // a number's characters as written, or a string (UTF-8)
    std::vector<JsonValue> items;   // array
    std::vector<JsonMember> members;  // object, in the order written
    int32_t line = 0;
    int32_t column = 0;

    bool isNull() const { return kind == Kind::Null; }
    bool isString() const { return kind == Kind::String; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isArray() const { return kind == Kind::Array; }
    bool isObject() const { return kind == Kind::Object; }
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

const char *JsonKindName(JsonValue::Kind kind);

/* "line L, column C" of a value. */
std::string JsonPlace(const JsonValue &value);

class JsonReader {
public:
    explicit JsonReader(std::string_view text);

    /* Each step answers false after a problem; error() then says what and where. */
    bool readValue(JsonValue &out);
    /* '{' and '[': opens the container (kind checked); place gives where it started. */
    bool beginObject(JsonValue *place = nullptr);
    bool beginArray(JsonValue *place = nullptr);
    /* The next member's key (and its place), or false at the '}' (more() then says the object
     * ended well). Duplicate keys of one object are refused. */
    bool nextMember(std::string &key, JsonValue *keyPlace = nullptr);
    /* True when another item follows; false at the ']'. */
    bool nextItem();
    /* Nothing but blanks after the value. */
    bool atEnd();

    bool failed() const { return failed_; }
    const std::string &error() const { return error_; }

private:
    struct Frame {
        bool object;
        bool first;
        std::vector<std::string> keys;  // object: keys seen (for duplicates)
    };

    void skipBlanks();
    bool fail(const std::string &what);
    bool failAt(int32_t line, int32_t column, const std::string &what);
    bool expect(char c, const char *what);
    bool readString(std::string &out);
    bool readNumber(std::string &out);
    bool readLiteral(std::string_view word);
    bool readInto(JsonValue &out, int depth);
    bool beginContainer(char open, bool object, JsonValue *place);
    bool nextInFrame(char close);
    void placeHere(JsonValue &value) const;

    std::string_view text_;
    size_t at_ = 0;
    int32_t line_ = 1;
    size_t lineStart_ = 0;
    bool failed_ = false;
    std::string error_;
    std::vector<Frame> frames_;
};

/* The whole text as one value. */
bool ParseJson(std::string_view text, JsonValue &out, std::string &error);

/* A JSON string literal (with its quotes) of UTF-8 text: quote, backslash and control characters
 * escaped, everything else as it is. */
std::string JsonQuote(std::string_view utf8);

}  // namespace fixture

#endif /* TOOLS_TDBTOOL_FIXTURE_JSON_H */
