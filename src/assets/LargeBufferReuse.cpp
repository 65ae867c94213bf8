/*
 * Counts open scopes under one mutex, so the first constructor raises the process-wide malloc
 * thresholds and the last destructor lowers the trim threshold again, whichever threads they run
 * on.
 */
#include "assets/LargeBufferReuse.h"

#include <mutex>  // also brings the C library's version macros

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/Limits.h"

namespace {

std::mutex scopesMutex;
unsigned openScopes = 0;

} // namespace

LargeBufferReuse::LargeBufferReuse() {
    std::lock_guard<std::mutex> lock(scopesMutex);
    if (openScopes++ != 0) return;
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, Limits::AssetLoadMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, Limits::AssetLoadTrimThreshold);
#endif
}

LargeBufferReuse::~LargeBufferReuse() {
    std::lock_guard<std::mutex> lock(scopesMutex);
    if (--openScopes != 0) return;
#if defined(__GLIBC__)
    constexpr int glibcDefaultTrimThreshold = 128 * 1024;
    mallopt(M_TRIM_THRESHOLD, glibcDefaultTrimThreshold);
    // The restored threshold acts only on later frees; this call releases what is already free.
    malloc_trim(0);
#endif
}
