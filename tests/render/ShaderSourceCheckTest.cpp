/*
 * Runs CheckShaderSource over generated fragment shaders and over the shader files under
 * ENGINE_GAME_DIR; an empty result means the source passes, a string is the reason for refusal.
 * The helpers build text by repetition and Fragment sets it in a fixed frame, so the line number a
 * reason should name follows from the row. Limits stand as plain numbers in the expected text, so
 * a change to a limit or to the wording of a reason needs a change to the rows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/Limits.h"
#include "render/ShaderSourceCheck.h"

namespace {

// A fragment stage: `defines`, then `decls`, then main with a vec4 v, a float a and `body`. The
// body starts on line 7 when `defines` and `decls` are empty.
std::string Fragment(const std::string& body, const std::string& decls = "", const std::string& defines = "") {
    return "#version 330 core\n" + defines + "out vec4 colour;\nuniform vec4 u;\n" + decls +
           "void main() {\n    vec4 v = u;\n    float a = u.x;\n    " + body + "\n    colour = v + vec4(a);\n}\n";
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// "#define D0 a", then each Dk as (D(k-1) + D(k-1)) up to D(n-1), with `hash` in place of '#'.
std::string Doubling(int n, const std::string& hash = "#") {
    std::string out = hash + "define D0 a\n";
    for (int i = 1; i < n; ++i)
        out += hash + "define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + " + D" + std::to_string(i - 1) + ")\n";
    return out;
}

// Functions f0 .. f(n-1) of a float x: f0 returns x * x + 1.0; fk has `body` with f(k-1) for f.
std::string Calls(int n, const std::string& body) {
    std::string out = "float f0(float x) { return x * x + 1.0; }\n";
    for (int k = 1; k < n; ++k) {
        std::string text = body;
        // For k = 1, "return f(x) + f(x + 1.0);" becomes "return f0(x) + f0(x + 1.0);". The search
        // takes `f(` wherever it stands, so a body must not hold another name that ends in f right
        // before a parenthesis.
        for (std::size_t at = text.find("f("); at != std::string::npos; at = text.find("f(", at + 2))
            text.replace(at, 1, "f" + std::to_string(k - 1));
        out += "float f" + std::to_string(k) + "(float x) { " + text + " }\n";
    }
    return out;
}

struct Row {
    const char* name;
    std::string source;
    std::string refusal;  // a part of the reason; empty: passes
};

// Each hostile form is refused with its reason and the line it is on; each form just inside the
// limits passes.
TEST(ShaderSourceCheck, HostileFormsAreRefusedWithTheirReason) {
    // Chains, brackets, braces and else-if all count against one depth limit. In a + a + a nothing
    // is bracketed, yet it nests, because each + has the whole sum before it as its left operand.
    const std::string deep = " nested deeper than 1000";
    // Some rows rest on arithmetic. Three T around v, each four S of 100 members, give 1,200 `.x`
    // in a row, over the depth of 1000. Sixty E around some 6,000 tokens copy about 360,000, over
    // 262144, while staying under the 64 levels allowed in arguments. f9 reaches nine nested loops
    // through its calls and f8 eight, since f0 has none. 3,000 statements of 17 bytes make 51,000
    // bytes, and they stand side by side, not nested.
    const Row rows[] = {
        {"more than 64 KiB", Fragment("a = a;" + std::string(70000, ' ')), "bytes, more than 65536"},
        {"an operator chain of 2,000", Fragment("a = a" + Repeat(" + a", 2000) + ";"), "line 7:" + deep},
        {"a member (swizzle) chain of 2,000", Fragment("v = v" + Repeat(".xyzw", 2000) + ";"), "line 7:" + deep},
        {"an index chain of 2,000", Fragment("a = v" + Repeat("[0]", 2000) + ";"), "line 7:" + deep},
        {"calls 2,000 deep", Fragment("a = " + Repeat("f(", 2000) + "a" + Repeat(")", 2000) + ";", "float f(float x) { return x; }\n"),
         "line 8:" + deep},
        {"parentheses 2,000 deep", Fragment("a = " + Repeat("(", 2000) + "a" + Repeat(")", 2000) + ";"), "line 7:" + deep},
        {"a unary chain of 2,000", Fragment("a = " + Repeat("-", 2000) + " a;"), "line 7:" + deep},
        {"an assignment chain of 2,000", Fragment(Repeat("a = ", 2000) + "a;"), "line 7:" + deep},
        {"an else-if chain of 1,000", Fragment("if (a > 0.0) a = 1.0;" + Repeat(" else if (a > 0.1) a = 2.0;", 1000)), "line 7:" + deep},
        {"braces 2,000 deep", Fragment(Repeat("{", 2000) + "a = 1.0;" + Repeat("}", 2000)), "line 7:" + deep},
        {"loops 9 deep", Fragment(Repeat("for (int i = 0; i < 2; ++i) ", 9) + "a += 1.0;"), "line 7: loops nested deeper than 8"},
        {"a chain of 40 doubling macros", Fragment("a = D39;", "", Doubling(40)), "line 47: expands to more than 65536 bytes"},
        {"doubling macros defined across line continuations", Fragment("a = D39;", "", Doubling(40, "#\\\n")),
         "line 87: expands to more than 65536 bytes"},
        {"doubling macros with a comment between '#' and define", Fragment("a = D39;", "", Doubling(40, "# /* c */ ")),
         "line 47: expands to more than 65536 bytes"},
        {"a function-like macro whose arguments double", Fragment("a = " + Repeat("D(", 40) + "a" + Repeat(")", 40) + ";", "", "#define D(x) (x + x)\n"),
         "line 8: macros expand to more than 262144 tokens"},
        {"a function-like macro that copies its argument", Fragment("v = T(T(T(v)));", "", "#define S(x) x.x.x.x.x.x.x.x\n#define T(x) S(S(S(S(x))))\n"),
         "line 9: macros expand to more than 262144 tokens"},
        {"function-like macros that nest", Fragment("v = T(T(T(v)));", "", "#define S(y) y" + Repeat(".x", 100) + "\n#define T(y) S(S(S(S(y))))\n"),
         "line 9:" + deep},
        {"an argument copied down 60 macros", Fragment("a = " + Repeat("E(", 60) + "(a" + Repeat(", a", 3000) + ")" + Repeat(")", 60) + ";", "", "#define E(x) x\n"),
         "line 8: macros expand to more than 262144 tokens"},
        {"macro calls 100 deep in arguments", Fragment("a = " + Repeat("E(", 100) + "a" + Repeat(")", 100) + ";", "", "#define E(x) x\n"),
         "line 8: macro calls nested deeper than 64 in arguments"},
        {"a macro call not closed", Fragment("a = E(a;", "", "#define E(x) x\n"), "line 8: a call of macro \"E\" is not closed"},
        {"a macro call with too many arguments", Fragment("a = E(a, a);", "", "#define E(x) x\n"), "macro \"E\" takes 1 arguments, given 2"},
        {"token pasting", Fragment("a = P(a, a);", "", "#define P(x, y) x ## y\n"), "line 2: #define \"P\": '#' or '##' in a macro's body"},
        {"a driver's name defined", Fragment("a = 1.0;", "", "#define GL_ARB_anything 1\n"), "line 2: #define of \"GL_ARB_anything\", a name the driver keeps"},
        {"a #define that depends on the driver", Fragment("a = D;", "", "#ifdef GL_ARB_gpu_shader5\n#define D a\n#endif\n"),
         "line 3: #define under a condition that depends on the driver's macros"},
        {"functions that each call the one before twice", Fragment("a = f14(a);", Calls(15, "return f(x) + f(x + 1.0);")),
         "line 15: function \"f11\" grows to more than 32768 tokens with what it calls copied in"},
        {"loops nested through calls", Fragment("a = f9(a);", Calls(10, "for (int i = 0; i < 2; ++i) x = f(x); return x;")),
         "line 13: function \"f9\" nests loops deeper than 8 with what it calls"},
        {"functions that call each other through prototypes", Fragment("a = f(a);", "float g(float x);\nfloat f(float x) { return g(x); }\nfloat g(float x) { return f(x); }\n"),
         "may call each other"},
        {"conditionals 65 deep", Fragment("a = 1.0;", "", Repeat("#if 1\n", 65) + Repeat("#endif\n", 65)), "line 66: #if nested deeper than 64"},
        {"#endif without #if", Fragment("a = 1.0;", "", "#endif\n"), "line 2: #endif without #if"},
        {"#if without #endif", Fragment("a = 1.0;", "", "#if 1\n"), "line 2: #if without #endif"},
        {"#else after #else", Fragment("a = 1.0;", "", "#if 1\n#else\n#else\n#endif\n"), "line 4: #else after #else"},
        {"division by zero in #if", Fragment("a = 1.0;", "", "#if 1 / 0\n#endif\n"), "line 2: #if expression: division by zero"},

        {"an operator chain of 900", Fragment("a = a" + Repeat(" + a", 900) + ";"), ""},
        {"an index chain of 900", Fragment("a = v" + Repeat("[0]", 900) + ";"), ""},
        {"loops 8 deep", Fragment(Repeat("for (int i = 0; i < 2; ++i) ", 8) + "a += 1.0;"), ""},
        {"a chain of 40 doubling macros never used", Fragment("a = 1.0;", "", Doubling(40)), ""},
        {"a chain of 9 doubling macros", Fragment("a = D8;", "", Doubling(9)), ""},
        {"3,000 short statements", Fragment(Repeat("a = a * 0.5 + a;\n", 3000)), ""},
        {"function-like macros", Fragment("a = MAX3(a, u.y, u.z) + SQ(u.w);", "", "#define SQ(x) ((x) * (x))\n#define MAX3(x, y, z) max(x, max(y, z))\n"),
         ""},
        {"functions that each call the one before twice, 9 times", Fragment("a = f9(a);", Calls(10, "return f(x) + f(x + 1.0);")), ""},
        {"loops nested 8 deep through calls", Fragment("a = f8(a);", Calls(9, "for (int i = 0; i < 2; ++i) x = f(x); return x;")), ""},
        {"overloads that call one another", Fragment("v = g(v.xyz).xyzz;", "float g(float x) { return x * 2.0; }\nvec3 g(vec3 x) { return vec3(g(x.x), g(x.y), g(x.z)); }\n"), ""},
        {"a section that depends on the driver", Fragment("a = 1.0;", "", "#ifdef GL_ARB_gpu_shader5\nuniform float b;\n#else\nuniform float c;\n#endif\n"),
         ""},
        {"a refused form in a section left out", Fragment("a = 1.0;", "", "#if 0\n#define X a ## b\n#endif\n#if defined(UNSET) && UNSET > 2\n" +
                                                                       Repeat("(", 2000) + "\n#endif\n"),
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> refused = CheckShaderSource(row.source);
        // An empty string is found in every string, so a row that should pass needs its own
        // branch: there must be no reason at all.
        if (row.refusal.empty()) {
            EXPECT_EQ(refused, std::nullopt);
            continue;
        }
        // Ends the test on failure, because *refused below needs a value; later rows then do not
        // run.
        ASSERT_TRUE(refused.has_value());
        // Only a part is compared, so a row can leave out text such as the exact byte count.
        EXPECT_NE(refused->find(row.refusal), std::string::npos) << *refused;
    }
}

// Every shader the game and the engine ship passes, alone and with the definitions the passes
// build their variants with.
TEST(ShaderSourceCheck, ShippedSourcesPass) {
    // Each block goes into every shader, whether or not the shader uses its names. The empty one
    // checks the file as it stands, and the counts are tried both at 4 and at 0.
    const char* const variants[] = {
        "",
        "#define POINT_LIGHTS 4\n#define SPOT_LIGHTS 4\n#define PROBES 4\n",
        "#define POINT_LIGHTS 0\n#define SPOT_LIGHTS 0\n#define PROBES 0\n",
        "#define NO_HIGHLIGHT\n#define NO_VOLUMETRIC\n#define NO_REFLECTION\n#define NO_SCATTERING\n",
        "#define NO_GLARE\n#define NO_MASK\n#define NO_GRADE\n#define NO_FROST\n#define NO_WHOLE_IMAGE\n",
        "#define NO_PANEL1\n#define NO_PANEL2\n#define NO_PANEL3\n#define ONE_PANEL\n#define UPSAMPLE\n#define ALONG_Y\n",
    };
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ENGINE_GAME_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".vert" && extension != ".frag" && extension != ".geom") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // GLSL allows only comments and white space before #version, so the definitions go after
        // the first line. With no newline in the file, npos + 1 wraps to 0 and they go in front.
        const std::size_t version = source.find('\n') + 1;
        for (const char* defines : variants) {
            const std::string variant = source.substr(0, version) + defines + source.substr(version);
            EXPECT_EQ(CheckShaderSource(variant), std::nullopt) << entry.path() << "\n" << defines;
        }
        ++checked;
    }
    // The loop checks nothing if it finds no shaders, so a wrong or empty directory would pass
    // without this count of files.
    EXPECT_GT(checked, 60u);
}

} // namespace
