// The allocator tuning behind tuneAllocatorForDrawing, with glibc's mallopt; address space
// reserved with mmap; the limit, the use and the threads' stacks from the kernel.
#include "platform/allocator.h"

#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>

void tuneAllocatorForDrawing()
{
    // Mesa's software renderer allocates and frees blocks of some hundreds of kilobytes around
    // every batch of immediate-mode vertices. Past glibc's default threshold (128 KiB) each block
    // is a fresh mmap, page-faulted in and unmapped again on free: the kernel's share of the
    // ripple surface's frame was about a third. Served from the heap, and with the freed top of
    // the heap kept rather than trimmed back, the same pages are reused frame after frame.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    if (addressSpaceLimitKiB() == 0) {
        mallopt(M_TOP_PAD, 64 * 1024 * 1024);
        return;
    }
    // Under an address-space limit, what the drawing needs must not depend on the moment room
    // was taken. Each thread that allocates would get an arena of its own, 64 MiB reserved
    // whenever the room was there: whether the renderer's threads took theirs decided whether
    // its compiler later ran out of room (a crash) or not. And the heap would grow 64 MiB ahead
    // of each need, failing an allocation that fits whenever the limit lay within that pad. One
    // arena, grown by what is asked, makes the need the same at every limit.
    mallopt(M_ARENA_MAX, 1);
}

void* reserveAddressSpace(std::size_t bytes)
{
    void* block = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void releaseAddressSpace(void* block, std::size_t bytes)
{
    munmap(block, bytes);
}

void releaseFreedMemory()
{
    malloc_trim(0);
}

unsigned long long addressSpaceLimitKiB()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return std::uint64_t(limit.rlim_cur) / 1024;
}

unsigned long long addressSpaceUsedKiB()
{
    // The first field of statm is the size of every mapping, in pages: what the limit counts.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * std::uint64_t(sysconf(_SC_PAGESIZE)) / 1024 : 0;
}

std::size_t threadStackBytes()
{
    // glibc gives each new thread a stack of the stack limit's size, 2 MiB when that is unlimited.
    struct rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::size_t(2) << 20;
    return std::size_t(limit.rlim_cur);
}

int processorsAvailable()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}
