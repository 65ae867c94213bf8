// shader_guard: the compile guard's child program. It compiles and links shader programs for the
// game in a process of its own, with a GL context of its own on the game's display, so that a
// source that crashes the driver's compiler, hangs it or makes it exhaust memory ends this process,
// never the game. The game (render/guard/ShaderGuard.h) starts it, holds the time limit and kills it.
//
// Usage: shader_guard <memory budget in bytes> <compile stack in bytes>
// The address space may grow by the budget over what the context took (RLIMIT_AS); compiles run on
// a thread whose stack holds the given bytes. Messages: render/guard/ShaderGuardProtocol.h.
// It ends when its input ends or when the game's end of its output closes.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/guard/ShaderGuardProtocol.h"

namespace Protocol = ShaderGuardProtocol;

namespace {

volatile sig_atomic_t AllocationFailed = 0;

} // namespace

// Every allocation of the driver passes here, so that a failure for lack of memory is known when the
// driver crashes on it or gives up (glibc's own allocator does the work).
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);

void* malloc(std::size_t size) noexcept {
    void* p = __libc_malloc(size);
    if (!p && size != 0) AllocationFailed = 1;
    return p;
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    void* p = __libc_calloc(count, size);
    if (!p && count != 0 && size != 0) AllocationFailed = 1;
    return p;
}
void* realloc(void* pointer, std::size_t size) noexcept {
    void* p = __libc_realloc(pointer, size);
    if (!p && size != 0) AllocationFailed = 1;
    return p;
}
}

namespace {

// Writes all of `size` bytes to standard output; false when the game's end is gone.
bool WriteAll(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(STDOUT_FILENO, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Send(std::uint32_t value) { return WriteAll(&value, sizeof value); }

bool SendText(const std::string& text) {
    return Send(static_cast<std::uint32_t>(text.size())) && WriteAll(text.data(), text.size());
}

bool ReadAll(void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(STDIN_FILENO, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Receive(std::uint32_t& value) { return ReadAll(&value, sizeof value); }

// A crash of the driver: say so, with whether memory ran out, and end (async-signal-safe only).
extern "C" void OnCrash(int signal) {
    const std::uint32_t message[3] = {Protocol::Crashed, static_cast<std::uint32_t>(signal),
                                      AllocationFailed ? 1u : 0u};
    ssize_t ignored = write(STDOUT_FILENO, message, sizeof message);
    (void)ignored;
    _exit(128 + signal);
}

void CatchCrashes() {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(signal, &action, nullptr);
}

// The driver's log of a stage or a program, at most Protocol::MaxLogBytes.
std::string Log(GLuint object, bool program) {
    char log[Protocol::MaxLogBytes] = {};
    if (program)
        glGetProgramInfoLog(object, sizeof log, nullptr, log);
    else
        glGetShaderInfoLog(object, sizeof log, nullptr, log);
    return log;
}

// The linked program's binary; empty when the driver gives none or it is larger than the protocol
// carries.
std::vector<char> Binary(GLuint program, GLenum* format) {
    GLint formats = 0, length = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats > 0) glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::uint32_t>(length) > Protocol::MaxBinaryBytes) return {};
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, format, binary.data());
    binary.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return binary;
}

// Answers one request; false when the game's end is gone or the request is malformed.
bool Serve() {
    std::uint32_t count = 0;
    if (!Receive(count) || count == 0 || count > Protocol::MaxStages) return false;
    std::vector<std::uint32_t> kinds(count);
    std::vector<std::string> sources(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        if (!Receive(kinds[i]) || !Receive(length) || length > Protocol::MaxStageBytes) return false;
        sources[i].resize(length);
        if (length != 0 && !ReadAll(&sources[i][0], length)) return false;
    }
    AllocationFailed = 0;
    const GLuint program = glCreateProgram();
    std::vector<GLuint> stages;
    const auto release = [&] {
        for (GLuint stage : stages) glDeleteShader(stage);
        glDeleteProgram(program);
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!Send(Protocol::StageStarted) || !Send(i)) return false;
        const GLuint stage = glCreateShader(kinds[i]);
        const char* text = sources[i].c_str();
        const GLint length = static_cast<GLint>(sources[i].size());
        glShaderSource(stage, 1, &text, &length);
        glCompileShader(stage);
        stages.push_back(stage);
        GLint status = GL_FALSE;
        glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
        if (status != GL_TRUE) {
            const std::string log = AllocationFailed ? std::string("out of memory") : Log(stage, false);
            release();
            return Send(Protocol::Failed) && Send(i) && Send(AllocationFailed ? 1u : 0u) && SendText(log);
        }
        glAttachShader(program, stage);
    }
    if (!Send(Protocol::LinkStarted)) return false;
    glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        const std::string log = AllocationFailed ? std::string("out of memory") : Log(program, true);
        release();
        return Send(Protocol::Failed) && Send(count) && Send(AllocationFailed ? 1u : 0u) && SendText(log);
    }
    GLenum format = 0;
    const std::vector<char> binary = Binary(program, &format);
    release();
    return Send(Protocol::Passed) && Send(format) && Send(static_cast<std::uint32_t>(binary.size())) &&
           WriteAll(binary.data(), binary.size());
}

struct Session {
    GLFWwindow* window;
};

void* ServeAll(void* data) {
    // The handler runs on a stack of its own: a crash is most often this thread's stack overflowing.
    static char alternate[64 * 1024];
    stack_t stack {};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof alternate;
    sigaltstack(&stack, nullptr);
    glfwMakeContextCurrent(static_cast<Session*>(data)->window);
    while (Serve()) {
    }
    return nullptr;
}

// Ends this process once the game's end of the output is closed (the game ended or gave up on this
// child), even while the driver is busy.
void* WatchOutput(void*) {
    pollfd output{STDOUT_FILENO, 0, 0};
    while (poll(&output, 1, -1) < 0 && errno == EINTR) {
    }
    _exit(0);
}

// The address space in use now, in bytes.
std::size_t AddressSpace() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::size_t budget = std::strtoull(argv[1], nullptr, 10);
    const std::size_t stackBytes = std::strtoull(argv[2], nullptr, 10);
    close_range(3, ~0u, 0);  // nothing of the game's but the two pipes
    signal(SIGPIPE, SIG_IGN);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    pthread_t watcher;
    pthread_create(&watcher, nullptr, WatchOutput, nullptr);

    Session session{nullptr};
    if (glfwInit()) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        session.window = glfwCreateWindow(16, 16, "shader guard", nullptr, nullptr);
    }
    if (!session.window) {
        Send(Protocol::NoContext);
        SendText("no OpenGL 3.3 core context");
        return 1;
    }
    glfwMakeContextCurrent(session.window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        Send(Protocol::NoContext);
        SendText("the GL functions cannot be loaded");
        return 1;
    }
    glfwMakeContextCurrent(nullptr);

    const std::size_t limit = AddressSpace() + budget;
    const rlimit memory{limit, limit};
    setrlimit(RLIMIT_AS, &memory);
    CatchCrashes();

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t server;
    if (pthread_create(&server, &attributes, ServeAll, &session) != 0) {
        Send(Protocol::NoContext);
        SendText("no thread for the compiler");
        return 1;
    }
    if (!Send(Protocol::Ready)) return 1;
    pthread_join(server, nullptr);
    _exit(0);  // no teardown of the context: the display may already be gone
}
