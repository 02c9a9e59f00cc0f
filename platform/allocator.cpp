// Whether the process may hold blocks of a size, and the renderer within the address-space
// limit: the tries, on the system's reservations and limit.
#include "platform/allocator.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The measured figures behind rendererAddressSpace (KiB and bytes).
constexpr std::size_t rendererBase = std::size_t(275) << 20;
constexpr std::size_t rendererPerThread = std::size_t(16) << 10; // beside the two stacks
constexpr std::size_t mostRendererThreads = 32;

} // namespace

bool mayHoldBlocks(std::size_t bytes, int count)
{
    // No allocation of its own: the try is made when memory may be short.
    constexpr int mostBlocks = 8;
    void* blocks[mostBlocks];
    const int tried = count < mostBlocks ? count : mostBlocks;
    bool held = count <= mostBlocks;
    for (int i = 0; i < tried; ++i) {
        blocks[i] = reserveAddressSpace(bytes);
        held = held && blocks[i] != nullptr;
    }
    for (int i = 0; i < tried; ++i)
        if (blocks[i] != nullptr)
            releaseAddressSpace(blocks[i], bytes);
    return held;
}

int rendererThreads()
{
    int threads = processorsAvailable() > 1 ? processorsAvailable() : 0;
    if (const char* asked = std::getenv("LP_NUM_THREADS")) {
        char* end = nullptr;
        const long value = std::strtol(asked, &end, 10);
        if (end != asked)
            threads = int(std::clamp<long>(value, 0, mostRendererThreads));
    }
    return std::min<int>(threads, mostRendererThreads);
}

std::size_t rendererAddressSpace()
{
    return rendererBase + std::size_t(rendererThreads()) * (2 * threadStackBytes() + rendererPerThread);
}

unsigned long long limitNeededKiB(std::size_t bytes)
{
    const unsigned long long beyond = (bytes + 1023) / 1024;
    const unsigned long long needed = addressSpaceUsedKiB() + beyond + beyond / 50 + (8ull << 10);
    return needed;
}

std::string addressSpaceTooSmall(unsigned long long neededKiB, const std::string& drawing, const std::string& orElse)
{
    return "the address-space limit (ulimit -v " + std::to_string(addressSpaceLimitKiB()) +
           " KiB) leaves too little room to load the OpenGL renderer and draw " + drawing + ": that takes a limit of at least " +
           std::to_string(neededKiB) + " KiB; raise the limit or lift it (ulimit -v unlimited)" +
           (orElse.empty() ? "" : ", or " + orElse);
}
