/*
 * Keeps a per-thread chain of file scopes: construction makes a name the innermost and destruction
 * restores the outer one, so scopes must end in reverse order.
 */
#include "core/LoadingFile.h"

#include <utility>

namespace {
thread_local const LoadingFile* Innermost = nullptr;
const std::string NoFile;
} // namespace

LoadingFile::LoadingFile(std::string name) : name_(std::move(name)), outer_(Innermost) { Innermost = this; }

LoadingFile::~LoadingFile() { Innermost = outer_; }

const std::string& LoadingFile::Current() { return Innermost ? Innermost->name_ : NoFile; }

std::string InLoadingFile(const std::string& what) {
    const std::string& file = LoadingFile::Current();
    return file.empty() ? what : file + ": " + what;
}
