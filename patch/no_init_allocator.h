// A vector's allocator that does not initialise what it adds.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace arcsaga {

// An allocator that leaves the elements of a vector as they are when it grows (no zeros written
// first), for a large buffer of which only some parts are ever written: the pages of the rest
// are never touched, so they cost neither the writing of zeros nor memory.
template <class T>
struct TNoInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TNoInitAllocator<U>;
    };
    TNoInitAllocator() = default;
    template <class U>
    TNoInitAllocator(const TNoInitAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

}  // namespace arcsaga
