#pragma once
// LargeBufferReuse: while at least one instance lives, the allocator keeps large freed blocks in the
// heap for reuse instead of handing them back to the system.
//
// Loading makes several multi-megabyte buffers per file (compressed data, inflated rows, pixels,
// imported vertex streams) that live for a moment and are freed, often by another thread. By
// default glibc serves such blocks with mmap and returns them with munmap, or trims the heap top
// after frees, so every file's buffers arrive as fresh pages: a page fault per 4 KiB, and mmap and
// munmap take the process's memory-map lock for writing, stalling the other threads' faults.
// While a scope is open, blocks up to Limits::AssetLoadMmapThreshold come from the heap and up to
// Limits::AssetLoadTrimThreshold of free heap top is kept. When the last scope closes, the trim
// threshold goes back to glibc's default and free memory is returned to the system; the mmap
// threshold stays (glibc's adaptive threshold would likewise have risen to these sizes after the
// first large frees). Scopes may open and close on any thread. Without glibc it does nothing.
class LargeBufferReuse {
public:
    LargeBufferReuse();
    ~LargeBufferReuse();
    LargeBufferReuse(const LargeBufferReuse&) = delete;
    LargeBufferReuse& operator=(const LargeBufferReuse&) = delete;
};
