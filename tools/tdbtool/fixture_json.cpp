/*
 * Reads JSON in one forward pass and writes string literals. The reading steps share one cursor
 * and a record of the first problem, after which the public steps answer false. Whole values are
 * read by readInto, which calls itself for nested ones; the stepwise calls keep their open
 * containers in frames_ instead. A caller walking a container must read each member's or item's
 * value before asking for the next.
 */
#include "fixture_json.h"

#include <cstdio>

namespace fixture {
namespace {

/* Deep enough for any fixture; shallow enough that a hostile text cannot exhaust the stack. */
constexpr int kMaxDepth = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1 marks a character that is no hexadecimal digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects a code point up to U+10FFFF that is no surrogate; readString sees to both. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

/* Length of the well-formed UTF-8 sequence at s[0] (shortest form, no surrogates, at most
 * U+10FFFF), or 0. */
size_t Utf8SequenceLength(std::string_view s) {
    // char may be signed; without the cast, bytes from 0x80 up could compare as negative numbers.
    const auto byte = [&](size_t i) { return uint8_t(s[i]); };
    const uint8_t lead = byte(0);
    size_t n = 0;
    uint32_t cp = 0;
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong forms, 80 to BF are continuation bytes, and F5 upward
    // would exceed U+10FFFF, so none of them may lead.
    if (lead >= 0xC2 && lead <= 0xDF) n = 2, cp = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, cp = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, cp = lead & 0x07;
    else return 0;
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Two-byte forms need no check here, since a lead of C2 already means at least 0x80. E0 80 80
    // decodes to 0 and is refused as overlong; F4 90 80 80 gives 0x110000 and is too high.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

}  // namespace

const char *JsonKindName(JsonValue::Kind kind) {
    switch (kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Boolean: return "a boolean";
    case JsonValue::Kind::Number: return "a number";
    case JsonValue::Kind::String: return "a string";
    case JsonValue::Kind::Array: return "an array";
    case JsonValue::Kind::Object: return "an object";
    }
    return "?";
}

std::string JsonPlace(const JsonValue &value) {
    return "line " + std::to_string(value.line) + ", column " + std::to_string(value.column);
}

// Keeps a view, not a copy: the text must outlive the reader. lineStart_ moves along with at_, so
// the first character after a mark is still column 1.
JsonReader::JsonReader(std::string_view text) : text_(text) {
    // A byte-order mark is not JSON, but editors write one; it carries no meaning.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = lineStart_ = 3;
}

void JsonReader::skipBlanks() {
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (c == '\n') {
            // Newlines are passed nowhere else, because readString refuses raw ones; that keeps
            // line_ and lineStart_ right for every message.
            ++line_;
            lineStart_ = at_ + 1;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            return;
        }
        ++at_;
    }
}

void JsonReader::placeHere(JsonValue &value) const {
    value.line = line_;
    // Columns count bytes from 1: with at_ 7 and lineStart_ 5 the column is 3, and a two-byte
    // character takes two columns.
    value.column = int32_t(at_ - lineStart_ + 1);
}

bool JsonReader::failAt(int32_t line, int32_t column, const std::string &what) {
    // The first problem is kept, since later ones may merely follow from it. The result is false
    // in either case, so callers can return it directly.
    if (!failed_) {
        failed_ = true;
        error_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    }
    return false;
}

// Reports the cursor's present position, so at_ must still stand at the trouble when this is
// called.
bool JsonReader::fail(const std::string &what) { return failAt(line_, int32_t(at_ - lineStart_ + 1), what); }

bool JsonReader::expect(char c, const char *what) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
        ++at_;
        return true;
    }
    if (at_ >= text_.size()) return fail(std::string("the text ends where ") + what + " was expected");
    return fail(std::string("expected ") + what);
}

// The cursor must be at the opening quote, which the callers check. On success it stands just past
// the closing one.
bool JsonReader::readString(std::string &out) {
    out.clear();
    ++at_;  // the opening quote
    while (true) {
        if (at_ >= text_.size()) return fail("the text ends inside a string");
        const char c = text_[at_];
        if (c == '"') {
            ++at_;
            return true;
        }
        if (uint8_t(c) < 0x20) return fail("a control character must be escaped inside a string");
        if (c != '\\') {
            const size_t n = Utf8SequenceLength(text_.substr(at_));
            if (n == 0) return fail("the text is not valid UTF-8");
            // Copies the whole sequence at once, so the cursor does not stop inside a character.
            out.append(text_.data() + at_, n);
            at_ += n;
            continue;
        }
        if (at_ + 1 >= text_.size()) return fail("the text ends inside a string");
        const char e = text_[at_ + 1];
        at_ += 2;
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            const auto hex4 = [&](uint32_t &v) {
                // On failure the cursor stays at the first digit, and the error points there.
                if (at_ + 4 > text_.size()) return false;
                v = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = HexValue(text_[at_ + i]);
                    if (h < 0) return false;
                    v = (v << 4) | uint32_t(h);
                }
                at_ += 4;
                return true;
            };
            uint32_t cp = 0;
            if (!hex4(cp)) return fail("\\u must be followed by four hexadecimal digits");
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("a \\u escape holds a lone low surrogate");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                uint32_t low = 0;
                if (text_.substr(at_, 2) != "\\u") return fail("a high surrogate must be followed by a low one");
                at_ += 2;
                if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                    return fail("a high surrogate must be followed by a low one");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(out, cp);
            break;
        }
        default:
            at_ -= 2;  // point at the backslash
            return fail(std::string("unknown escape \\") + e);
        }
    }
}

// Takes the longest run that forms a number and leaves the rest: of "12x" it reads "12", and the x
// is refused by whichever step comes next.
bool JsonReader::readNumber(std::string &out) {
    const size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ >= text_.size() || !IsDigit(text_[at_])) return fail("a number needs digits");
    // A leading 0 must stand alone before any point or exponent: "0", "-0" and "0.5" pass, "01"
    // does not.
    if (text_[at_] == '0') {
        ++at_;
        if (at_ < text_.size() && IsDigit(text_[at_])) return fail("a number must not start with 0");
    } else {
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '.') {
        ++at_;
        if (at_ >= text_.size() || !IsDigit(text_[at_])) return fail("a decimal point needs digits after it");
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (at_ >= text_.size() || !IsDigit(text_[at_])) return fail("an exponent needs digits");
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
    }
    out.assign(text_.data() + start, at_ - start);
    return true;
}

// Does not look past the word: "truex" reads as true here, and the x fails at the next step.
bool JsonReader::readLiteral(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return fail("unexpected characters");
    at_ += word.size();
    return true;
}

bool JsonReader::readInto(JsonValue &out, int depth) {
    if (failed_) return false;
    // Depths 0 to 64 are accepted. Each level is a nested call, so this limit bounds the use of
    // the stack.
    if (depth > kMaxDepth) return fail("values are nested too deeply");
    skipBlanks();
    // Clears what a reused value held before. It also sets the kind to Null and boolean to false,
    // which the "null" and "false" cases below rely on.
    out = JsonValue();
    placeHere(out);
    if (at_ >= text_.size()) return fail("the text ends where a value was expected");
    const char c = text_[at_];
    switch (c) {
    case '{': {
        out.kind = JsonValue::Kind::Object;
        ++at_;
        skipBlanks();
        // The empty object is dealt with before the loop, so inside it a key is required; that is
        // how the trailing comma in {"a": 1,} gets refused.
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return true;
        }
        while (true) {
            skipBlanks();
            if (at_ >= text_.size() || text_[at_] != '"') return fail("expected a key in quotes");
            // Noted before readString moves the cursor, so that a duplicate is reported where its
            // key starts.
            const int32_t keyLine = line_, keyColumn = int32_t(at_ - lineStart_ + 1);
            JsonMember member;
            if (!readString(member.key)) return false;
            for (const JsonMember &seen : out.members)
                if (seen.key == member.key) return failAt(keyLine, keyColumn, "duplicate key \"" + member.key + "\"");
            if (!expect(':', "':' after the key")) return false;
            if (!readInto(member.value, depth + 1)) return false;
            out.members.push_back(std::move(member));
            skipBlanks();
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
                return true;
            }
            if (!expect(',', "',' or '}'")) return false;
        }
    }
    case '[': {
        out.kind = JsonValue::Kind::Array;
        ++at_;
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        while (true) {
            // The item is filled in place. The reference stays valid because the nested call adds
            // to the item's own lists, not to this one.
            out.items.emplace_back();
            if (!readInto(out.items.back(), depth + 1)) return false;
            skipBlanks();
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
                return true;
            }
            if (!expect(',', "',' or ']'")) return false;
        }
    }
    case '"':
        out.kind = JsonValue::Kind::String;
        return readString(out.text);
    case 't':
        out.kind = JsonValue::Kind::Boolean;
        out.boolean = true;
        return readLiteral("true");
    case 'f':
        out.kind = JsonValue::Kind::Boolean;
        return readLiteral("false");
    case 'n':
        return readLiteral("null");
    default:
        if (c == '-' || IsDigit(c)) {
            out.kind = JsonValue::Kind::Number;
            return readNumber(out.text);
        }
        return fail("unexpected characters");
    }
}

// Starts at the number of containers opened stepwise, so the nesting limit counts those levels
// too.
bool JsonReader::readValue(JsonValue &out) { return readInto(out, int(frames_.size())); }

bool JsonReader::beginContainer(char open, bool object, JsonValue *place) {
    if (failed_) return false;
    skipBlanks();
    // The place is taken before the bracket is consumed, so it points at the bracket itself.
    if (place) {
        *place = JsonValue();
        placeHere(*place);
        place->kind = object ? JsonValue::Kind::Object : JsonValue::Kind::Array;
    }
    if (at_ >= text_.size() || text_[at_] != open)
        return fail(object ? "expected an object ('{')" : "expected an array ('[')");
    ++at_;
    frames_.push_back(Frame{object, true, {}});
    return true;
}

bool JsonReader::beginObject(JsonValue *place) { return beginContainer('{', true, place); }
bool JsonReader::beginArray(JsonValue *place) { return beginContainer('[', false, place); }

/* At the closing character: the frame ends (false). Otherwise, after the first entry, a comma. */
bool JsonReader::nextInFrame(char close) {
    Frame &frame = frames_.back();
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == close) {
        ++at_;
        // The frame reference is dead after this, and the object's list of seen keys goes with it.
        frames_.pop_back();
        return false;
    }
    // A comma just before the closing character passes here; the next step then fails, finding
    // that character where a key or value has to start.
    if (!frame.first && !expect(',', close == '}' ? "',' or '}'" : "',' or ']'")) return false;
    frame.first = false;
    return true;
}

// False stands for the end of the object as well as for a problem; failed() tells which. It is
// also the answer, with no error set, when the innermost open container is not an object.
bool JsonReader::nextMember(std::string &key, JsonValue *keyPlace) {
    if (failed_ || frames_.empty() || !frames_.back().object) return false;
    if (!nextInFrame('}')) return false;
    skipBlanks();
    if (keyPlace) {
        *keyPlace = JsonValue();
        placeHere(*keyPlace);
        keyPlace->kind = JsonValue::Kind::String;
    }
    const int32_t keyLine = line_, keyColumn = int32_t(at_ - lineStart_ + 1);
    if (at_ >= text_.size() || text_[at_] != '"') return fail("expected a key in quotes");
    if (!readString(key)) return false;
    // The keys belong to the innermost object, so different objects may use the same key.
    std::vector<std::string> &keys = frames_.back().keys;
    for (const std::string &seen : keys)
        if (seen == key) return failAt(keyLine, keyColumn, "duplicate key \"" + key + "\"");
    keys.push_back(key);
    if (keyPlace) keyPlace->text = key;
    // Leaves the cursor after the colon, ready for readValue, beginObject or beginArray.
    return expect(':', "':' after the key");
}

// Moves past the comma but not the item, which the caller reads next. As with nextMember, failed()
// separates the end from a problem.
bool JsonReader::nextItem() {
    if (failed_ || frames_.empty() || frames_.back().object) return false;
    return nextInFrame(']');
}

bool JsonReader::atEnd() {
    if (failed_) return false;
    skipBlanks();
    if (at_ != text_.size()) return fail("unexpected characters after the end of the value");
    return true;
}

// On failure out may hold the part read so far; on success error is emptied.
bool ParseJson(std::string_view text, JsonValue &out, std::string &error) {
    JsonReader reader(text);
    const bool ok = reader.readValue(out) && reader.atEnd();
    error = ok ? std::string() : reader.error();
    return ok;
}

std::string JsonQuote(std::string_view utf8) {
    std::string out;
    // Room for the text and its two quotes; escapes make the string grow further.
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // Without the cast, UTF-8 bytes from 0x80 up could be negative where char is signed
            // and would be escaped as control characters.
            if (uint8_t(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(uint8_t(c)));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace fixture
