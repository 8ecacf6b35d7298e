/*
 * Defines the C allocation functions over glibc's own __libc_ entry points and keeps a running
 * total of the heap bytes held. Each new block passes through added(), which raises the total and,
 * if needed, the peak; each released one passes through removed() first. Sizes come from
 * malloc_usable_size(), so the total counts what blocks can hold, which may exceed what was asked
 * for.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <malloc.h>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
void *__libc_memalign(size_t, size_t);
}

namespace {

std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};

void added(void *p)
{
    if (!p)
        return;
    // fetch_add returns the total before the addition, so the size is added once more: 1000 held
    // plus a block of 24 gives 1024.
    const std::size_t now = heldBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed)
                            + malloc_usable_size(p);
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop also ends when another thread has stored a
    // higher one.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void removed(void *p)
{
    if (p)
        heldBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

} // namespace

namespace HeapCounter {
std::size_t current() { return heldBytes.load(); }
std::size_t peak() { return peakBytes.load(); }
void resetPeak() { peakBytes.store(heldBytes.load()); }
} // namespace HeapCounter

extern "C" {

void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    added(p);
    return p;
}

void *calloc(size_t count, size_t size)
{
    void *p = __libc_calloc(count, size);
    added(p);
    return p;
}

void *realloc(void *old, size_t size)
{
    // The old size must be read before the call, which may free the block.
    removed(old);
    void *p = __libc_realloc(old, size);
    if (p)
        added(p);
    else if (old && size)
        added(old); // the old block stays when growing fails
    return p;
}

void free(void *p)
{
    // Counted first, as the size cannot be read from a freed block.
    removed(p);
    __libc_free(p);
}

void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    added(p);
    return p;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    // Going through memalign() counts the block exactly once.
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"
