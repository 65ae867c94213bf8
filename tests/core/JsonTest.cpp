/*
 * Tests how JSON text is read, converted and written, and what reaches the log when a document or
 * a value is refused. Text goes through a string stream into ParseJsonStream or
 * ParseJsonObjectStream, and the value that comes back is checked together with the lines a
 * LogCapture took meanwhile, so the capture must exist before the call it observes. A refused
 * document comes back as null with a warning, while a refused value throws Json::LogicError from
 * the typed reads, which ReadOrWarn turns into a warning. Larger groups of cases are tables of
 * rows, so a new case there is a new row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Json.h"
#include "core/Limits.h"
#include "core/LoadingFile.h"
#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

// Reads text without naming a file, for tests that look at the value or at the bare "not valid
// JSON" wording.
Json::Value Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseJsonStream(in);
}

struct DocumentRow {
    const char* name;
    // A std::string and not a const char*, because some rows hold NUL bytes that would cut a C
    // string short.
    std::string text;
    // Matched as a substring of the warning, so a row may give the fault alone or put "line L,
    // column C: " in front to pin the place as well.
    const char* fault;  // null: the document is read
};

// Each row's document is read without a warning, or refused (null) with one warning naming the
// file, the place ("line L, column C: ") and the fault.
void ExpectReadOrRefused(const std::vector<DocumentRow>& rows, const std::string& file) {
    for (const DocumentRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh capture for each row, so that the count of lines below covers this row's
        // document alone.
        LogCapture capture;
        std::istringstream in(row.text);
        const Json::Value v = ParseJsonStream(in, file);
        EXPECT_EQ(v.isNull(), row.fault != nullptr);
        if (row.fault) {
            // Guards the Lines()[0] below. A failed ASSERT returns from this helper, so the rows
            // after it are not run.
            ASSERT_EQ(capture.Lines().size(), 1u);
            const std::string line = capture.Lines()[0].text;
            // rfind from position 0 can match only at the start, which makes this a prefix test:
            // the file's name must open the line.
            EXPECT_EQ(line.rfind(file + ": not valid JSON (line ", 0), 0u) << line;
            EXPECT_NE(line.find(row.fault), std::string::npos) << line;
            EXPECT_NE(line.find("); read as empty"), std::string::npos) << line;
        } else {
            EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
        }
    }
}

// Only a whole, valid document is read; anything else reads as null with a warning naming it.
TEST(Json, TolerantParsing) {
    // expectKey is null where there is no member to look up; expectValue is then unused.
    struct Case { const char* name; std::string text; const char* expectKey; int expectValue; bool isNull; };
    const Case cases[] = {
        {"empty", "", nullptr, 0, true},
        {"not json", "hello world", nullptr, 0, true},
        {"valid", "{\"a\": 1}", "a", 1, false},
        {"truncated object reads as empty", "{\"a\": 1, \"b\": 2, \"c\": ", nullptr, 0, true},
        {"text after the value", "{\"a\": 1} {\"b\": 2}", nullptr, 0, true},
        {"unclosed array", "[1, 2", nullptr, 0, true},
        {"comments", "// leading\n{\"a\": /* inline */ 7}", "a", 7, false},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        std::istringstream in(c.text);
        const Json::Value v = ParseJsonStream(in, "Maps/Broken.pfb");
        EXPECT_EQ(v.isNull(), c.isNull) << c.name;
        // Compared with isNull rather than just expected true, so it also fails when a document
        // that was read logs this warning.
        EXPECT_EQ(capture.Contains("Maps/Broken.pfb: not valid JSON"), c.isNull) << c.name;
        if (c.expectKey) {
            EXPECT_EQ(v[c.expectKey].asInt(), c.expectValue) << c.name;
        }
    }
}

// Documents that the reader would otherwise read as something else are refused: the warning names
// the file, the place and the fault. What stored files may rely on stays accepted.
TEST(Json, HostileDocumentsAreRefusedWithTheirPlace) {
    // The NUL is added as a char, since a C string literal would end at it. The first object takes
    // 36 characters, which puts the NUL at column 37, where the row below expects the fault. A
    // reader that stopped at the NUL would return the first dialogue and drop the second without a
    // word.
    const std::string lost = std::string(R"({"allDialogues": [{"key": "first"}]})") + '\0' + R"({"allDialogues": [{"key": "lost"}]})";
    const std::vector<DocumentRow> rows{
        {"a NUL byte with text after it", lost, "line 1, column 37: a NUL byte before the end"},
        {"NUL bytes padding the end", std::string("[1]") + '\0' + '\0', nullptr},
        {"a minus alone", "[-]", "line 1, column 2: not a number: -"},
        {"a plus sign", "[+1]", "unexpected '+'"},
        {"a leading zero", "[-01]", "not a number: -01"},
        {"a point without digits", "[2.]", "not a number: 2."},
        {"an exponent without digits", "[1e+]", "not a number: 1e+"},
        {"a raw tab in a string", "[\"a\tb\"]", "a raw control character (byte 0x09) in a string"},
        {"a raw line end in a string", "{\"a\":\n\"x\ny\"}", "line 2, column 3: a raw control character (byte 0x0a)"},
        {"an unknown escape", R"(["\q"])", "an unknown escape"},
        {"a key that is not a string", "{1: 2}", "a key that is not a string"},
        {"two commas", "[1,,2]", "unexpected ','"},
        {"text after the value", "{} x", "text after the value"},
        {"an unterminated comment", "[1] /* ...", "a comment that does not end"},
        {"comments", "// first\n{\"a\": /* inline */ 1} // last", nullptr},
        {"trailing commas", R"({"a": [1, 2,], "b": {"c": 3,},})", nullptr},
        {"a byte-order mark", "\xEF\xBB\xBF{\"a\": 1}", nullptr},
        {"numbers of every form", "[0, -0, 12, -3.25, 1e9, 2E-3, 1.5e+2]", nullptr},
        {"escapes", R"(["\" \\ \/ \b \f \n \r \t \u00e9"])", nullptr},
    };
    ExpectReadOrRefused(rows, "Settings/dialogues.json");
}

// Documents that pass a plain JSON check but that the reader refuses: each warning names the file,
// the place and the reason, the check's own where it knows the form, the reader's otherwise. A number
// beyond the range of a double is read (as an infinity that every number read refuses, below).
TEST(Json, ReaderRefusalsNameTheirPlaceAndReason) {
    // Built from the limit, so the row that uses it stays exactly at the edge if the limit
    // changes.
    std::string deepest;  // a value inside as many arrays as the depth limit allows
    for (int i = 0; i < Limits::JsonMaxDepth; ++i) deepest += "[";
    deepest += "1";
    for (int i = 0; i < Limits::JsonMaxDepth; ++i) deepest += "]";
    const std::vector<DocumentRow> rows{
        {"a first half of a surrogate pair at a string's end", R"(["\ud800"])",
         "line 1, column 3: a \\u escape of the first half of a surrogate pair (D800 to DBFF) not followed by a \\u escape"},
        {"a first half followed by text", R"(["\uDBFFabcdef"])", "line 1, column 3: a \\u escape of the first half"},
        {"a first half in a key", R"({"\ud800": 1})", "line 1, column 3: a \\u escape of the first half"},
        {"a whole surrogate pair", R"(["\ud800\udc00", "\udc00"])", nullptr},
        {"a comment in an empty array", "[/* none yet */]", "line 1, column 2: a comment before ']' where an element is expected"},
        {"a line comment in an empty array", "{\"a\": [ // none yet\n]}", "line 1, column 9: a comment before ']'"},
        {"a comment after an array's last comma", "[1, 2, /* more */ ]", "line 1, column 8: a comment before ']'"},
        {"two comments in an empty array", "[[/*a*//*b*/]]", "line 1, column 3: a comment before ']'"},
        {"a comment between a key and its colon", R"({"a" /* key */ : 1})", "line 1, column 6: a comment between a key and its ':'"},
        {"comments the reader takes", "[/*a*/ 1 /*b*/, /*c*/ {/*d*/}, {\"k\": /*e*/ 2 /*f*/, /*g*/}]", nullptr},
        {"a line comment ended by a carriage return", "{\"a\": 1} // last\r[2]", "line 1, column 18: text after the value: '['"},
        {"a line comment ended by a carriage return inside", "[1, // first\r 2]", nullptr},
        {"a number beyond a double", "[1e400]", nullptr},
        {"a negative number beyond a double", R"({"a": -1e999})", nullptr},
        {"a number just beyond a double", "1.7976931348623159e308", nullptr},
        {"a long number beyond a double", std::string(400, '9'), nullptr},
        {"a number below a double's least", "[1e-400, 4.9e-324]", nullptr},
        {"a value at the depth limit", deepest, nullptr},
    };
    ExpectReadOrRefused(rows, "Prefabs/Hostile.pfb");
}

// Documents of more values than the limit are refused after a scan, long before they are built.
TEST(Json, DocumentsOfTooManyValuesAreRefusedWithAWarning) {
    // Each ",0" adds two bytes and one value, so 10 MiB of text holds 5242880 zeros. The test
    // relies on that being more than Limits::JsonMaxValues while the text stays within the size
    // limit; otherwise the document would be read, or be refused for its size with another
    // warning.
    std::string zeros = "[0";
    zeros.reserve(10 << 20);
    while (zeros.size() < (10u << 20)) zeros += ",0";
    // Closed properly, so that the number of values is the one thing wrong with the document.
    zeros += "]";
    LogCapture capture;
    std::istringstream in(zeros);
    EXPECT_TRUE(ParseJsonStream(in, "Maps/Zeros.pfb").isNull());
    // The column is left open, since it depends on where the scan passes the limit.
    EXPECT_TRUE(capture.Contains("Maps/Zeros.pfb: not valid JSON (line 1, column "));
    EXPECT_TRUE(capture.Contains("more than " + std::to_string(Limits::JsonMaxValues) + " values"));
}

TEST(Json, DocumentsOverTheSizeLimitAreRefusedWithAWarning) {
    // Four characters over the limit, two brackets and two quotes around a string of the full
    // limit. The text is otherwise a valid array of one string, so only its size can cause the
    // refusal.
    const std::string big = "[\"" + std::string(Limits::JsonMaxFileBytes, 'a') + "\"]";
    LogCapture capture;
    std::istringstream in(big);
    EXPECT_TRUE(ParseJsonStream(in, "Settings/mapSettings.json").isNull());
    EXPECT_TRUE(capture.Contains("Settings/mapSettings.json: larger than"));
}

// A short text passes through unchanged. A long one is cut to a bounded length and its full size
// is noted, so that one huge string from a document cannot flood the log.
TEST(Json, LogQuotesAreBounded) {
    EXPECT_EQ(QuoteForLog("Component_Light"), "Component_Light");
    const std::string quoted = QuoteForLog(std::string(50 * 1024 * 1024, 'x'));
    // The 40 extra bytes leave room for what is added to the cut text; the size note "(52428800
    // bytes)" alone takes 16.
    EXPECT_LT(quoted.size(), Limits::LogQuoteBytes + 40);
    // 50 * 1024 * 1024 is 52428800: the note gives the size of the whole text, not of the part
    // that was kept.
    EXPECT_NE(quoted.find("(52428800 bytes)"), std::string::npos);
}

// The directory does not exist either, so the open fails. A stream that never opened must give
// null just as the path does, without a throw.
TEST(Json, MissingFileReadsAsNull) {
    std::ifstream in("/nonexistent/dir/file.json");
    EXPECT_TRUE(ParseJsonStream(in).isNull());
    EXPECT_TRUE(ParseJsonFile("/nonexistent/dir/file.json").isNull());
}

// Unclosed arrays and objects nested 100000 deep must be refused with a warning, neither throwing
// nor running out of stack. Both openers are tried because each is a way to nest.
TEST(Json, DeepNestingNeverThrowsOrOverflows) {
    for (const char* open : {"[", "{\"a\":"}) {
        std::string text;
        for (int i = 0; i < 100000; ++i) text += open;
        Json::Value v;
        LogCapture capture;
        EXPECT_NO_THROW(v = Parse(text)) << open;
        EXPECT_TRUE(v.isNull()) << open;
        // v starts as null, so the null check alone would also hold if nothing had been assigned;
        // the warning shows that the document was looked at and refused.
        EXPECT_TRUE(capture.Contains("not valid JSON")) << open;
    }
    // A document that fits is read whole.
    std::string ok;
    // 500 levels must stay within Limits::JsonMaxDepth, or this document would be refused too.
    for (int i = 0; i < 500; ++i) ok += "[";
    ok += "1";
    for (int i = 0; i < 500; ++i) ok += "]";
    const Json::Value v = Parse(ok);
    const Json::Value* p = &v;
    // Goes one array deeper on each turn, ending at the innermost 1. The pointer refers into v,
    // which must outlive it.
    for (int i = 0; i < 500; ++i) p = &(*p)[0];
    EXPECT_EQ(p->asInt(), 1);
}

// Members that are absent or null read as 0, and so does a null value in place of the whole
// object; a boolean counts as 1 or 0.
TEST(Json, VectorReaders) {
    EXPECT_EQ(ReadVector3(Parse("{\"x\": 1}")), (Vector3{1, 0, 0}));
    EXPECT_EQ(ReadVector3(Json::Value()), Vector3Zero);
    EXPECT_EQ(ReadVector2(Parse("{\"x\": true, \"y\": 2.5}")), (Vector2{1, 2.5f}));
    EXPECT_EQ(ReadVector4(Parse("{\"w\": 4, \"x\": 1, \"z\": null}")), (Vector4{1, 0, 0, 4}));

    // Refused in two ways: the value is not an object at all, or a member is neither a number, a
    // boolean nor null. Even "1" in quotes is not converted.
    const char* bad[] = {"[1, 2, 3]", "3", "\"x\"", "{\"x\": \"1\"}", "{\"x\": [1]}", "{\"y\": {}}"};
    for (const char* text : bad) EXPECT_THROW(ReadVector3(Parse(text)), Json::LogicError) << text;
}

// Floats must come back bit for bit after being written as text, or values would drift each time a
// file is saved and loaded.
TEST(Json, VectorWritersRoundTripFloats) {
    const Vector3 v{0.5f, 1.0f, 2.0f};
    std::ostringstream out;
    WriteJsonStream(WriteVector3(v), out);
    EXPECT_EQ(ReadVector3(Parse(out.str())), v);

    std::ostringstream tenth;
    WriteJsonStream(WriteVector3({0.1f, 0, 0}), tenth);
    // 0.1f is not exactly 0.1. Widened to a double it is 0.10000000149011612, and those 17 digits
    // are enough to give the same float back.
    EXPECT_NE(tenth.str().find("0.10000000149011612"), std::string::npos) << tenth.str();
    EXPECT_EQ(ReadVector3(Parse(tenth.str())).x, 0.1f);

    // Members come out in key order, with a tab indent.
    std::ostringstream four;
    WriteJsonStream(WriteVector4({1, 2, 3, 4}), four);
    const std::string s = four.str();
    EXPECT_LT(s.find("\"w\""), s.find("\"x\""));
    EXPECT_NE(s.find("\t\"x\""), std::string::npos);
    EXPECT_TRUE(WriteVector2({1, 2}).isObject());
}

// Pins the Json library's own conversions, which the engine's reads are compared with further
// down: 3.9 becomes 3 as an integer, while an absent or null member gives 0 or empty text. A
// number out of range and the text "7" throw.
TEST(Json, ConversionRulesPinned) {
    const Json::Value doc = Parse(R"({"i": 3.9, "neg": -1, "big": 1e20, "s": "7", "b": true, "n": null})");
    EXPECT_EQ(doc["i"].asInt(), 3);
    EXPECT_EQ(doc["absent"].asInt(), 0);
    EXPECT_EQ(doc["n"].asString(), "");
    EXPECT_EQ(doc["b"].asInt(), 1);
    EXPECT_THROW(doc["big"].asInt(), Json::LogicError);
    EXPECT_THROW(doc["neg"].asUInt64(), Json::LogicError);
    EXPECT_THROW(doc["s"].asInt(), Json::LogicError);
    // Looking up a member in a number throws, but in null it gives null again, so a chain of
    // lookups through absent members does not throw.
    EXPECT_THROW((void)doc["i"]["x"], Json::LogicError);
    EXPECT_TRUE(doc["absent"]["x"].isNull());
}

// Each row: a value read as each number type, what it reads as or why it is refused. The reading
// rules hold (null 0, booleans 1 and 0, reals truncated); a number the type cannot hold is refused,
// at the edges too, where a double rounds the largest 64-bit integers up to 2^63 and 2^64.
TEST(Json, NumbersAreReadOnlyWhenTheirTypeHoldsThem) {
    struct Row {
        const char* text;
        std::string asInt32, asUInt32, asInt64, asUInt64, asFloat;  // the value's text, or the reason
    };
    const std::string string = "a string is not a number";
    // The rows step over each type's edge: 2147483647 fits a signed 32-bit integer and 2147483648
    // does not. The ".0" makes the library hold the number as a double: 9223372036854775808.0 is
    // 2^63, one too many for a signed 64-bit integer but fine for an unsigned one, and
    // 18446744073709551616.0 is 2^64, too large for both. Against the unsigned types -3.9 is
    // refused, not wrapped round.
    const Row rows[] = {
        {"null", "0", "0", "0", "0", "0"},
        {"true", "1", "1", "1", "1", "1"},
        {"false", "0", "0", "0", "0", "0"},
        {"3.9", "3", "3", "3", "3", "3.9"},
        {"-3.9", "-3", "-3.9 is out of the range of an unsigned 32-bit integer", "-3",
         "-3.9 is out of the range of an unsigned 64-bit integer", "-3.9"},
        {"-1", "-1", "-1 is out of the range of an unsigned 32-bit integer", "-1",
         "-1 is out of the range of an unsigned 64-bit integer", "-1"},
        {"2147483647", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647"},
        {"2147483648", "2147483648 is out of the range of a 32-bit integer", "2147483648", "2147483648", "2147483648",
         "2147483648"},
        {"4294967296", "4294967296 is out of the range of a 32-bit integer",
         "4294967296 is out of the range of an unsigned 32-bit integer", "4294967296", "4294967296", "4294967296"},
        {"2e64", "2e+64 is out of the range of a 32-bit integer", "2e+64 is out of the range of an unsigned 32-bit integer",
         "2e+64 is out of the range of a 64-bit integer", "2e+64 is out of the range of an unsigned 64-bit integer",
         "2e+64 is out of the range of a float"},
        {"9223372036854775807", "9223372036854775807 is out of the range of a 32-bit integer",
         "9223372036854775807 is out of the range of an unsigned 32-bit integer", "9223372036854775807",
         "9223372036854775807", "9223372036854775807"},
        {"9223372036854775808.0", "9223372036854775808 is out of the range of a 32-bit integer",
         "9223372036854775808 is out of the range of an unsigned 32-bit integer",
         "9223372036854775808 is out of the range of a 64-bit integer", "9223372036854775808", "9223372036854775808"},
        {"18446744073709551615", "18446744073709551615 is out of the range of a 32-bit integer",
         "18446744073709551615 is out of the range of an unsigned 32-bit integer",
         "18446744073709551615 is out of the range of a 64-bit integer", "18446744073709551615", "18446744073709551615"},
        {"18446744073709551616.0", "18446744073709551616 is out of the range of a 32-bit integer",
         "18446744073709551616 is out of the range of an unsigned 32-bit integer",
         "18446744073709551616 is out of the range of a 64-bit integer",
         "18446744073709551616 is out of the range of an unsigned 64-bit integer", "18446744073709551616"},
        {"3.4028234663852886e38", "3.4028234663852886e+38 is out of the range of a 32-bit integer",
         "3.4028234663852886e+38 is out of the range of an unsigned 32-bit integer",
         "3.4028234663852886e+38 is out of the range of a 64-bit integer",
         "3.4028234663852886e+38 is out of the range of an unsigned 64-bit integer", "3.4028234663852886e38"},
        {"-1e39", "-1e+39 is out of the range of a 32-bit integer", "-1e+39 is out of the range of an unsigned 32-bit integer",
         "-1e+39 is out of the range of a 64-bit integer", "-1e+39 is out of the range of an unsigned 64-bit integer",
         "-1e+39 is out of the range of a float"},
        {"\"7\"", string, string, string, string, string},
        {"[1]", "an array is not a number", "an array is not a number", "an array is not a number",
         "an array is not a number", "an array is not a number"},
        {"{}", "an object is not a number", "an object is not a number", "an object is not a number",
         "an object is not a number", "an object is not a number"},
    };
    // 17 significant digits tell any two different doubles apart, and so any two floats; the
    // default of 6 would let a wrong value pass as equal.
    const auto text = [](auto value) {
        std::ostringstream out;
        out.precision(17);
        out << value;
        return out.str();
    };
    // The second argument only picks the number type by its own type. ConvertJsonNumber writes the
    // result into it and returns an empty string, or returns the reason for a refusal, in which
    // case the number is not looked at.
    const auto read = [&](const Json::Value& value, auto zero) {
        const std::string refused = ConvertJsonNumber(value, zero);
        return refused.empty() ? text(zero) : refused;
    };
    // A float column's number is given as decimal text: the float nearest to it.
    const auto asFloat = [&](const std::string& expected) {
        // A reason contains spaces and a number does not, which is how the two are told apart. A
        // number is narrowed to float and printed like the value read: "3.9" becomes
        // 3.9000000953674316.
        return expected.find(' ') != std::string::npos ? expected : text(static_cast<float>(std::stod(expected)));
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Copied out of the array, because the document Parse returned is gone at the end of this
        // statement and a reference into it would dangle.
        const Json::Value value = Parse(std::string("[") + row.text + "]")[0];
        EXPECT_EQ(read(value, std::int32_t{}), row.asInt32);
        EXPECT_EQ(read(value, std::uint32_t{}), row.asUInt32);
        EXPECT_EQ(read(value, std::int64_t{}), row.asInt64);
        EXPECT_EQ(read(value, std::uint64_t{}), row.asUInt64);
        EXPECT_EQ(read(value, float{}), asFloat(row.asFloat));
    }
}

// A refusal must say which field it was about, so that the message alone leads to the spot in the
// document.
TEST(Json, ANumberReadNamesItsField) {
    const Json::Value object = Parse(R"({"count": 2e64, "name": "n"})");
    // Gives the error's text, or "no error" when the read went through, so a missing refusal shows
    // up as a plain mismatch of text.
    const auto message = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const Json::LogicError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { ReadJsonNumber<std::uint32_t>(object, "count"); }),
              "\"count\": 2e+64 is out of the range of an unsigned 32-bit integer");
    EXPECT_EQ(message([&] { ReadJsonNumber<float>(object, "name"); }), "\"name\": a string is not a number");
    EXPECT_EQ(message([&] { ReadJsonNumber<float>(Parse("[1]"), "x"); }), "\"x\": looked up in an array, not in an object");
    // JsonNumber puts the given label in front as it stands, whereas ReadJsonNumber puts its key
    // in quotes.
    EXPECT_EQ(message([&] { JsonNumber<std::int32_t>(object["count"], "entry 3"); }),
              "entry 3: 2e+64 is out of the range of a 32-bit integer");
    // With an empty label the message is the bare reason, with no leading colon.
    EXPECT_EQ(message([&] { JsonNumber<std::int32_t>(object["count"], {}); }), "2e+64 is out of the range of a 32-bit integer");
    // Names are joined from the outside in, the enclosing field before the one being read.
    EXPECT_EQ(message([&] { ReadInField("outer", [&] { ReadJsonNumber<float>(object, "name"); }); }),
              "outer: \"name\": a string is not a number");
    EXPECT_EQ(message([&] { ReadVector3(Parse(R"({"y": 1e39})")); }), "\"y\": 1e+39 is out of the range of a float");
    EXPECT_EQ(message([&] { ReadVector3(Parse("[1]")); }), "an array is not a vector object");
    // A null value counts as an object without members, so the field is absent and reads as 0; the
    // array "[1]" above is refused instead.
    EXPECT_EQ(ReadJsonNumber<std::uint32_t>(Json::Value(), "absent"), 0u);
}

// Booleans, text and containers read by the library's rules, refused with the reason otherwise; a
// number beyond the range of a double reads as one every number read refuses, whatever its size.
TEST(Json, TypedReadsFollowTheReadingRulesAndRefuseTheRest) {
    const Json::Value object = Parse(R"({"t": true, "n": 2, "z": 0, "s": "x", "a": [1], "o": {"k": 1}, "big": 1e400,
                                         "small": -1e999, "f": 1e39})");
    // The prefix keeps a refusal apart from a string that was really read, so one column can hold
    // both outcomes.
    const auto answer = [](const std::function<std::string()>& read) {
        try {
            return read();
        } catch (const Json::LogicError& error) {
            return std::string("refused: ") + error.what();
        }
    };
    const auto boolean = [&](const char* key) { return answer([&] { return std::string(ReadJsonBool(object, key) ? "true" : "false"); }); };
    const auto text = [&](const char* key) { return answer([&] { return ReadJsonString(object, key); }); };
    // Names the kind of the value that was read, which is enough to see that the right container,
    // or null for an absent one, came back.
    const auto kind = [&](const Json::Value& v) { return std::string(JsonKindOf(v)); };
    struct Row {
        std::string got;
        std::string expected;
    };
    // The reads run while this table is built, before anything is compared. "f" is 1e39, a finite
    // double above the largest float (about 3.4e38), so its refusal can quote the number. "big"
    // and "small" are beyond even a double and are held as infinities, so the message describes
    // them in words, and reading them as a double is refused as well.
    const Row rows[] = {
        {boolean("t"), "true"},
        {boolean("n"), "true"},
        {boolean("z"), "false"},
        {boolean("absent"), "false"},
        {boolean("s"), "refused: \"s\": a string is not a boolean"},
        {boolean("a"), "refused: \"a\": an array is not a boolean"},
        {boolean("o"), "refused: \"o\": an object is not a boolean"},
        {text("s"), "x"},
        {text("t"), "true"},
        {text("n"), "2"},
        {text("absent"), ""},
        {text("a"), "refused: \"a\": an array is not a string"},
        {text("o"), "refused: \"o\": an object is not a string"},
        {answer([&] { return kind(ReadJsonObject(object, "o")); }), "an object"},
        {answer([&] { return kind(ReadJsonObject(object, "absent")); }), "null"},
        {answer([&] { return kind(ReadJsonObject(object, "a")); }), "refused: \"a\": an array is not an object"},
        {answer([&] { return kind(ReadJsonArray(object, "a")); }), "an array"},
        {answer([&] { return kind(ReadJsonArray(object, "s")); }), "refused: \"s\": a string is not an array"},
        {answer([&] { return kind(ReadJsonObject(Parse("[1]"), "k")); }), "refused: \"k\": looked up in an array, not in an object"},
        {answer([&] { return std::to_string(ReadJsonNumber<float>(object, "f")); }), "refused: \"f\": 1e+39 is out of the range of a float"},
        {answer([&] { return std::to_string(ReadJsonNumber<double>(object, "big")); }),
         "refused: \"big\": a number beyond the range of a double is out of the range of a double"},
        {answer([&] { return std::to_string(ReadJsonNumber<float>(object, "small")); }),
         "refused: \"small\": a number beyond the range of a double is out of the range of a float"},
        {answer([&] { return std::to_string(ReadJsonNumber<std::uint64_t>(object, "big")); }),
         "refused: \"big\": a number beyond the range of a double is out of the range of an unsigned 64-bit integer"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.expected);
}

// The way to a value is the fields of the scopes around its read; a warning for a value that reads as
// its default names the file, the way and the reason, and a settings reader's refusal becomes one.
TEST(Json, WarningsNameTheFileAndTheWayToTheValue) {
    // Declared outside the block, so it still collects the warning given after the LoadingFile has
    // ended.
    LogCapture log;
    {
        // Warnings carry this name only while the object lives, which is why "bare" below is
        // logged without a prefix.
        const LoadingFile file("Settings/x.json");
        ReadInField("\"outer\"", [&] {
            // Adds a step to the way until the lambda returns. Both steps are gone afterwards, as
            // the empty way checked below shows.
            const JsonFieldScope entry("entry 2");
            EXPECT_EQ(JsonWay(), "\"outer\": entry 2");
            WarnAtValue("odd; read as 0");
        });
        EXPECT_EQ(JsonWay(), "");
        const Json::Value object = Parse(R"({"w": "wide"})");
        int width = 7;
        // The read throws before the assignment happens, so width keeps its 7, the default that
        // the warning announces.
        EXPECT_FALSE(ReadOrWarn("read as 7", [&] { width = ReadJsonNumber<std::int32_t>(object, "w"); }));
        EXPECT_EQ(width, 7);
        // An absent member is not a refusal: it reads as 0, the call returns true and nothing is
        // logged.
        EXPECT_TRUE(ReadOrWarn("read as 7", [&] { width = ReadJsonNumber<std::int32_t>(object, "h"); }));
    }
    WarnAtValue("bare");
    // Compares the whole log, so it also proves that the absent "h" added no line.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Settings/x.json: \"outer\": entry 2: odd; read as 0",
                                               "Settings/x.json: \"w\": a string is not a number; read as 7", "bare"}));
}

// A document of the engine's own formats has an object at its top level; any other value reads as
// null with one line naming the file. Null (a missing or refused file) and objects pass unchanged.
TEST(Json, ADocumentWhoseTopLevelIsNotAnObjectReadsAsEmpty) {
    struct Row {
        const char* text;
        const char* warning;  // null: no warning
    };
    const Row rows[] = {
        {"{\"a\": 1}", nullptr},
        {"[1]", "Settings/x.json: the top level is an array, not an object; read as empty"},
        {"\"x\"", "Settings/x.json: the top level is a string, not an object; read as empty"},
        {"5", "Settings/x.json: the top level is a number, not an object; read as empty"},
        {"true", "Settings/x.json: the top level is a boolean, not an object; read as empty"},
        {"null", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        LogCapture log;
        std::istringstream in(row.text);
        // All these texts are valid JSON, so the refusals come from the check of the top level and
        // not from the parser.
        const Json::Value document = ParseJsonObjectStream(in, "Settings/x.json");
        if (!row.warning) {
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
            // Either kind is accepted here because the "null" row also passes without a warning.
            EXPECT_TRUE(document.isObject() || document.isNull());
            continue;
        }
        EXPECT_TRUE(document.isNull());
        // Stops the test before Lines()[0] is read from an empty list.
        ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines()[0].text, row.warning);
    }
}

} // namespace
