/*
 * Reports a pass's GL state to the observer. The test comes first because reading state back from
 * GL can stall the driver, a cost paid only while someone listens.
 */
#include "render/PassRecord.h"

std::function<void(const PassRecordEntry&)> PassObserver;

void NotePass(const char* pass) {
    if (!PassObserver) return;
    PassRecordEntry entry;
    entry.pass = pass;
    GLint value = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
    entry.framebuffer = static_cast<GLuint>(value);
    glGetIntegerv(GL_VIEWPORT, entry.viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    entry.program = static_cast<GLuint>(value);
    PassObserver(entry);
}
