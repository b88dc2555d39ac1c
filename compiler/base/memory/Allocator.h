// Standard containers and single objects in the compiler's regions.
//
// Allocator<T, A> is the allocator that puts a standard container on a region of type A (Arena or
// StackAlloc); the placement functions put single objects and arrays there. Nothing given back is
// reused: a container's shrinking, erasing or destruction leaves its memory in the region until
// the region is released, and a container placed in a region and never destroyed never runs its
// elements' destructors.
#pragma once

#include "compiler/base/memory/Memory.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace QOR::MMF {

// The element type may be incomplete where the allocator is named (a record holding a vector of
// its own kind); it must be complete where memory is allocated.
template <class T, class A> class Allocator {
public:
    using value_type = T;
    using pointer = T *;
    using const_pointer = const T *;
    using reference = T &;
    using const_reference = const T &;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    template <class U> struct rebind { using other = Allocator<U, A>; };

    // Not explicit, so that a container can be built straight from its region.
    Allocator(A &region) noexcept : region_(&region) {}
    Allocator(const Allocator &other) noexcept = default;
    template <class U> Allocator(const Allocator<U, A> &other) noexcept : region_(other.region_) {}

    // n elements, not zero-filled. A byte count beyond 32 bits cannot come from a region.
    T *allocate(size_type n) {
        static_assert(alignof(T) <= ALIGNMENT, "regions align only to alignof(std::max_align_t)");
        if (n > std::numeric_limits<uint32_t>::max() / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(region_->allocate(n * sizeof(T), false));
    }

    // The region keeps the memory until it is released.
    void deallocate(T *p, size_type) noexcept { region_->deallocate(p); }

    template <class U, class... Args> void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> void destroy(U *p) { p->~U(); }

    size_type max_size() const noexcept {
        size_type count = std::numeric_limits<uint32_t>::max() / sizeof(T);
        return count != 0 ? count : 1;
    }

private:
    template <class U, class B> friend class Allocator;
    template <class T1, class T2, class B>
    friend bool operator==(const Allocator<T1, B> &, const Allocator<T2, B> &) noexcept;

    A *region_;
};

// Allocators are equal exactly when they draw from the same region.
template <class T1, class T2, class A>
bool operator==(const Allocator<T1, A> &a, const Allocator<T2, A> &b) noexcept {
    return a.region_ == b.region_;
}

template <class T1, class T2, class A>
bool operator!=(const Allocator<T1, A> &a, const Allocator<T2, A> &b) noexcept {
    return !(a == b);
}

// A T built in the region from param (the constructor's argument, or what converts to it, such as
// a region for a container's allocator). If the constructor throws, the memory stays in the region.
template <class T, class A, class P> T *newObjectParam(P &param, A &region) {
    static_assert(alignof(T) <= ALIGNMENT, "regions align only to alignof(std::max_align_t)");
    return ::new (region.allocate(sizeof(T), false)) T(param);
}

// Runs p's destructor; the memory stays in the region. Null does nothing.
template <class T, class A> void deleteObject(T *p, A &region) {
    if (p == nullptr)
        return;
    p->~T();
    region.deallocate(p);
}

// n default-initialised elements: class types get their default constructor, scalars keep
// whatever the region's memory held.
template <class T, class A> T *newArrayObject(unsigned n, A &region) {
    static_assert(alignof(T) <= ALIGNMENT, "regions align only to alignof(std::max_align_t)");
    T *array = static_cast<T *>(region.allocate(std::size_t(n) * sizeof(T), false));
    std::uninitialized_default_construct_n(array, n);
    return array;
}

// Runs the destructors of elements 0 to n - 1 in ascending order. Null does nothing.
template <class T, class A> void deleteArrayObject(T *p, unsigned n, A &region) {
    if (p == nullptr)
        return;
    std::destroy_n(p, n);
    region.deallocate(p);
}

} // namespace QOR::MMF
