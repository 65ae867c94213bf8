#pragma once
// A value unique to one runtime object, so that code which called a script from inside a runtime
// can tell afterwards whether that runtime is still the one it was working on. A copy is a new
// runtime and gets a new identity; a move hands the identity over and gives the source a new one.
#include <atomic>
#include <cstdint>

class RuntimeIdentity {
public:
    RuntimeIdentity() : value_(Next()) {}
    RuntimeIdentity(const RuntimeIdentity&) : value_(Next()) {}
    RuntimeIdentity(RuntimeIdentity&& other) noexcept : value_(other.value_) { other.value_ = Next(); }
    RuntimeIdentity& operator=(const RuntimeIdentity& other) {
        if (&other != this) value_ = Next();
        return *this;
    }
    RuntimeIdentity& operator=(RuntimeIdentity&& other) noexcept {
        if (&other != this) {
            value_ = other.value_;
            other.value_ = Next();
        }
        return *this;
    }

    std::uint64_t Value() const { return value_; }

private:
    // Runtimes are built on load workers too (inside components of prefab records).
    static std::uint64_t Next() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::uint64_t value_;
};
