#pragma once
// A frame split into its passes and timed pass by pass, next to its floor: for every draw of the
// frame, one trivial full-screen quad into the same framebuffer, through the same viewport, writing
// every colour output that framebuffer has, opened the same way (colour cleared, viewport set,
// colour and depth cleared). The passes are found through the frame's pass record, so whatever
// the frame draws is covered. Needs a current GL 3.3 context; main thread.
//
// Pass by pass, a pass's time runs from just before its draw to just before the next pass's draw
// (the GPU finished at both ends), so it holds its draws (the widgets drawn after a full-screen
// pass included) and the opening of the next pass; the floor is timed the same way.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "render/PassRecord.h"
#include "render/Shader.h"

class FrameFloor {
public:
    // Times spent per pass name, in milliseconds, in first-seen order.
    struct PassTimes {
        std::vector<std::string> order;
        std::map<std::string, double> ms;
        void Add(const std::string& pass, double value) {
            if (!ms.count(pass)) order.push_back(pass);
            ms[pass] += value;
        }
    };

    FrameFloor()
        : shader_(std::string(R"(#version 330 core
            layout(location = 0) in vec2 aPosition;
            void main() { gl_Position = vec4(aPosition, 0.0, 1.0); })"),
                  std::string(R"(#version 330 core
            layout(location = 0) out vec4 a; layout(location = 1) out vec4 b;
            layout(location = 2) out vec4 c; layout(location = 3) out vec4 d;
            void main() { a = vec4(0.5); b = vec4(0.5); c = vec4(0.5); d = vec4(0.5); })")) {
        shader_.Compile("floor quad");
        const float quad[] = {-1, 1, -1, -1, 1, -1, -1, 1, 1, -1, 1, 1};
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glEnableVertexAttribArray(0);
        glBindVertexArray(0);
    }
    ~FrameFloor() {
        glDeleteBuffers(1, &vbo_);
        glDeleteVertexArrays(1, &vao_);
    }
    FrameFloor(const FrameFloor&) = delete;
    FrameFloor& operator=(const FrameFloor&) = delete;

    // Runs the frame once and keeps its draws: consecutive notes of one pass into one framebuffer
    // are one floor draw.
    template <class Frame>
    void Record(Frame&& frame) {
        draws_.clear();
        PassObserver = [this](const PassRecordEntry& entry) {
            if (!draws_.empty() && draws_.back().pass == entry.pass && draws_.back().framebuffer == entry.framebuffer)
                return;
            Draw draw{entry.pass, entry.framebuffer, {}, ColourOutputs(entry.framebuffer)};
            std::copy_n(entry.viewport, 4, draw.viewport);
            draws_.push_back(draw);
        };
        frame();
        PassObserver = nullptr;
    }

    bool Empty() const { return draws_.empty(); }
    std::size_t Draws() const { return draws_.size(); }

    // The floor of the recorded frame, once.
    void DrawFloor() const {
        for (const Draw& draw : draws_) {
            Open(draw);
            DrawQuad(draw);
        }
    }

    // The frame with the GPU finished at every change of pass; adds each pass's time to `times`
    // ("FrameStart" is the work before the first draw).
    template <class Frame>
    static void TimePasses(Frame&& frame, PassTimes& times) {
        Stopwatch watch(times);
        PassObserver = [&watch](const PassRecordEntry& entry) { watch.Lap(entry.pass, entry.framebuffer); };
        frame();
        PassObserver = nullptr;
        watch.Lap("", 0);
    }

    // The floor timed the same way, under the same pass names.
    void TimeFloor(PassTimes& times) const {
        Stopwatch watch(times);
        for (const Draw& draw : draws_) {
            Open(draw);
            watch.Lap(draw.pass, draw.framebuffer);
            DrawQuad(draw);
        }
        watch.Lap("", 0);
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Draw {
        std::string pass;
        GLuint framebuffer = 0;
        GLint viewport[4] = {};
        int outputs = 1;
    };

    // Finishes the GPU's work at each change of pass and books the time since the last change to
    // the pass that was running.
    class Stopwatch {
    public:
        explicit Stopwatch(PassTimes& times) : times_(times) {
            glFinish();
            last_ = Clock::now();
        }
        void Lap(const std::string& pass, GLuint framebuffer) {
            if (started_ && pass == pass_ && framebuffer == framebuffer_) return;
            glFinish();
            const Clock::time_point now = Clock::now();
            times_.Add(started_ ? pass_ : "FrameStart", std::chrono::duration<double, std::milli>(now - last_).count());
            started_ = true;
            pass_ = pass;
            framebuffer_ = framebuffer;
            last_ = now;
        }

    private:
        PassTimes& times_;
        Clock::time_point last_;
        std::string pass_;
        GLuint framebuffer_ = 0;
        bool started_ = false;
    };

    // The colour attachments of the framebuffer (the default one has one).
    static int ColourOutputs(GLuint framebuffer) {
        if (framebuffer == 0) return 1;
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            GLint type = GL_NONE;
            glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (type != GL_NONE) n = i + 1;
        }
        return n;
    }

    static void Open(const Draw& draw) {
        glBindFramebuffer(GL_FRAMEBUFFER, draw.framebuffer);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(draw.viewport[0], draw.viewport[1], draw.viewport[2], draw.viewport[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The quad into every colour output of the bound framebuffer; its draw-buffer list as it was.
    void DrawQuad(const Draw& draw) const {
        GLint saved[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
        if (draw.framebuffer != 0) {
            for (int i = 0; i < 4; ++i) glGetIntegerv(GL_DRAW_BUFFER0 + i, &saved[i]);
            const GLenum all[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
            if (draw.outputs > 0) glDrawBuffers(draw.outputs, all);
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        shader_.Use();
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        if (draw.framebuffer != 0 && draw.outputs > 0) {
            GLenum restore[4];
            for (int i = 0; i < 4; ++i) restore[i] = static_cast<GLenum>(saved[i]);
            glDrawBuffers(4, restore);
        }
    }

    Shader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Draw> draws_;
};
