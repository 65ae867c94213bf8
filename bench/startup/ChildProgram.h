#pragma once
// Benchmarks that run the game in a program of their own: the parent starts a child program built
// next to it and reads back one fixed-size record (a plain struct with a bool `ok`) that the child
// writes to a pipe at descriptor ChildRecordFd.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

// The descriptor a child writes its record to.
inline constexpr int ChildRecordFd = 100;

// The path of a child program built next to the benchmark program (empty when unknown).
inline std::filesystem::path ChildProgram(const char* name) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path() / name;
}

// Runs `args` (args[0] searched on PATH when it has no slash) with the pipe's write end at
// ChildRecordFd, waits for it, and answers the record it wrote; ok false when it could not be
// started or wrote less than a whole record.
template <class Record>
Record RunChildForRecord(std::vector<std::string> args) {
    Record record;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return record;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end, without close-on-exec, at a fixed descriptor in the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], ChildRecordFd);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::size_t got = 0;
    if (spawned == 0) {
        char* into = reinterpret_cast<char*>(&record);
        while (got < sizeof record) {
            const ssize_t n = read(fds[0], into + got, sizeof record - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    }
    close(fds[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    if (got != sizeof record) record.ok = false;
    return record;
}

// The child's side: writes the record to the descriptor; the child's exit code (0 when whole).
template <class Record>
int SendRecord(const Record& record, int fd) {
    const ssize_t written = write(fd, &record, sizeof record);
    return written == static_cast<ssize_t>(sizeof record) ? 0 : 1;
}
