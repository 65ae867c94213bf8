#pragma once
// Adds one to a depth counter for the life of the scope: nesting depths of re-entrant work
// (instantiations, reloads, bulk removals) that callers test while it runs.
class ScopedCount {
public:
    explicit ScopedCount(int& counter) : counter_(counter) { ++counter_; }
    ~ScopedCount() { --counter_; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    int& counter_;
};
