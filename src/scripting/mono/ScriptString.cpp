/*
 * Converts text between UTF-8 and UTF-16 by hand and builds the managed strings and arrays that
 * pass to C#. Text bound for C# is decoded to code points, re-encoded as UTF-16 and handed to Mono
 * with an explicit length; text coming back takes the reverse path. The two Append helpers encode
 * one code point and trust their caller to pass a valid one. Managed objects are created in the
 * domain that TargetDomain picks at the time of the call.
 */
#include "scripting/mono/ScriptString.h"

#include <cstdint>

#include <mono/metadata/appdomain.h>

#include "scripting/mono/ScriptRuntime.h"

const std::string EmptyScriptString;

namespace {

// Below 0x10000, so it fits one UTF-16 unit and can be pushed with a plain cast; in UTF-8 it takes
// three bytes.
constexpr char32_t Replacement = 0xFFFD;

// Code points from 0x10000 up become a surrogate pair. U+1F600 minus 0x10000 is 0xF600; its upper
// bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// The lead byte carries the length mark and the top bits, and the following bytes carry six bits
// each. U+20AC falls in the three-byte case and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Asked again on each call instead of being cached, because the script domain can be unloaded and
// replaced while the process runs.
MonoDomain* TargetDomain() {
    MonoDomain* domain = ScriptRuntime::Instance().ScriptDomain();
    return domain ? domain : mono_domain_get();
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // An upper bound: one to three bytes give one unit and four bytes give two, so the output
    // never has more units than the input has bytes.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Decodes one well-formed sequence (no overlongs, no surrogates, at most U+10FFFF); a
        // malformed one is replaced by one U+FFFD per maximal ill-formed prefix.
        std::size_t length = 0;
        char32_t c = 0;
        // Allowed range of the second byte. The leads E0, ED, F0 and F4 narrow it, which is what
        // rejects overlong forms, surrogates and values above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out.push_back(static_cast<char16_t>(Replacement));
            ++i;
            continue;
        }
        // k counts the bytes consumed, the lead included. For E2 82 41 the loop stops at k = 2,
        // one U+FFFD is written, and 41 is then read afresh as "A".
        std::size_t k = 1;
        for (; k < length && i + k < n; ++k) {
            const unsigned char b = p[i + k];
            if (b < low || b > high) break;
            // The narrowed range holds for the second byte alone, so later bytes go back to the
            // full range 80 to BF.
            low = 0x80;
            high = 0xBF;
            c = (c << 6) | (b & 0x3F);
        }
        if (k == length) {
            AppendUtf16(out, c);
        } else {
            out.push_back(static_cast<char16_t>(Replacement));
        }
        i += k;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Steps over the low surrogate that was just joined with its high one; otherwise it
            // would be read again as a lone one.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, Replacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

MonoString* ToMonoString(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    static_assert(sizeof(mono_unichar2) == sizeof(char16_t));
    // The length is passed along, so a zero character inside the text does not cut the string
    // short.
    return mono_string_new_utf16(TargetDomain(), reinterpret_cast<const mono_unichar2*>(wide.data()),
                                 static_cast<std::int32_t>(wide.size()));
}

std::string FromMonoString(MonoString* text) {
    if (!text) return EmptyScriptString;
    // The view points straight into the managed string's characters; they are converted to an
    // owned std::string before the function returns.
    const auto* chars = reinterpret_cast<const char16_t*>(mono_string_chars(text));
    return Utf16ToUtf8(std::u16string_view(chars, static_cast<std::size_t>(mono_string_length(text))));
}

MonoArray* ToMonoStringArray(const std::vector<std::string>& texts) {
    MonoArray* array = mono_array_new(TargetDomain(), mono_get_string_class(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        MonoString* element = ToMonoString(texts[i]);
        mono_array_setref(array, i, element);
    }
    return array;
}

MonoArray* ToMonoUIntArray(const std::vector<std::uint32_t>& values) {
    MonoArray* array = mono_array_new(TargetDomain(), mono_get_uint32_class(), values.size());
    // Plain numbers hold no references for the garbage collector, so no write barrier is needed
    // here, unlike in the string array.
    for (std::size_t i = 0; i < values.size(); ++i) mono_array_set(array, std::uint32_t, i, values[i]);
    return array;
}
