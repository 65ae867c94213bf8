#pragma once
// Names the file a thread is reading, for the messages of readers that are handed only a JSON value
// (component records, emitter modules, lists inside a document). Scopes nest; the innermost names
// the file. Each thread has its own.
#include <string>

class LoadingFile {
public:
    // `name`: the file's path relative to its asset root (or the settings path).
    explicit LoadingFile(std::string name);
    ~LoadingFile();
    LoadingFile(const LoadingFile&) = delete;
    LoadingFile& operator=(const LoadingFile&) = delete;

    // The innermost file of this thread; empty outside every scope.
    static const std::string& Current();

private:
    std::string name_;
    const LoadingFile* outer_;
};

// `what` preceded by "<file>: " while a file is being read on this thread; `what` alone otherwise.
std::string InLoadingFile(const std::string& what);
