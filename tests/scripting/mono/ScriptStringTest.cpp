/*
 * Table-driven checks of the UTF-8 and UTF-16 conversions, one table per direction, where
 * malformed input must yield U+FFFD rather than fail.
 */
#include <gtest/gtest.h>

#include "scripting/mono/ScriptString.h"

namespace {

struct Utf8Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

// A cut-off but valid prefix gives one U+FFFD: E4 B8 becomes one. Bytes that cannot start or
// continue a sequence each give their own: ED cannot precede A0, so ED A0 80 becomes three.
TEST(ScriptString, Utf8DecodesWellFormedAndReplacesMalformedSequences) {
    // "b" is a separate literal because \x80b would read as one hex escape.
    const Utf8Case cases[] = {
        {"empty", "", u""},
        {"ascii", "abc", u"abc"},
        {"two-byte", "\xC3\xBC", u"\u00FC"},
        {"three-byte", "\xE4\xB8\x96", u"\u4E16"},
        {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"lone continuation", "a\x80" "b", u"a\uFFFDb"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"truncated at end", "a\xE4\xB8", u"a\uFFFD"},
        {"truncated before ascii", "\xE4\xB8z", u"\uFFFDz"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", u"\uFFFD"},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.label;
}

TEST(ScriptString, Utf16EncodesPairsAndReplacesLoneSurrogates) {
    const Utf8Case cases[] = {
        {"pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"lone high", "a\xEF\xBF\xBD" "b", std::u16string{u'a', char16_t(0xD800), u'b'}},
        {"lone low", "\xEF\xBF\xBD", std::u16string{char16_t(0xDC00)}},
        {"high at end", "x\xEF\xBF\xBD", std::u16string{u'x', char16_t(0xDBFF)}},
        {"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD", std::u16string{char16_t(0xDC00), char16_t(0xD800)}},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.label;
}

} // namespace
