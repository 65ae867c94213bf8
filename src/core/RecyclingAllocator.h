#pragma once
// An allocator for node containers that are filled and emptied over and over.
#include <cstddef>
#include <new>

// Keeps the single objects it frees for the next ones it is asked for, so a node container that
// is filled and emptied over and over (physics' event sets, every step) does not go to the heap
// per insert. One list per thread and type, freed when the thread ends.
template <class T>
struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}

    T* allocate(std::size_t n) {
        static_assert(sizeof(T) >= sizeof(void*), "a freed object holds the link to the next");
        FreeList& list = Spare();
        if (n == 1 && list.head) {
            Free* const node = list.head;
            list.head = node->next;
            return reinterpret_cast<T*>(node);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1) return ::operator delete(p);
        Free* const node = reinterpret_cast<Free*>(p);
        FreeList& list = Spare();
        node->next = list.head;
        list.head = node;
    }
    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const RecyclingAllocator<U>&) const { return false; }

private:
    struct Free {
        Free* next;
    };
    struct FreeList {
        Free* head = nullptr;
        ~FreeList() {
            while (head) {
                Free* const next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    };
    static FreeList& Spare() {
        thread_local FreeList list;
        return list;
    }
};
