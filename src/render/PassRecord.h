#pragma once
// A record of the frame's draws for tests and tools: every pass names itself just before it draws,
// and while an observer is set, the GL state it draws with (draw framebuffer, viewport, program) is
// read back and handed to the observer. Without an observer a note costs one test.
#include <GL/glew.h>

#include <functional>
#include <string>

struct PassRecordEntry {
    std::string pass;          // "GeometryPass", "HeavyBlurPass", ...
    GLuint framebuffer = 0;    // the draw framebuffer bound
    GLint viewport[4] = {};    // x, y, width, height
    GLuint program = 0;        // the current program
};

// The one hook of tests and tools, global so that every pass reports to it without knowing who
// listens; empty in the game.
extern std::function<void(const PassRecordEntry&)> PassObserver;

// Hands the current GL state to PassObserver under the pass's name; nothing without an observer.
void NotePass(const char* pass);
