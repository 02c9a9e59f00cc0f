// Memory: tuning of the C library's allocator for the show's drawing, applied once at process
// start; and whether the process may hold blocks of a size at all.
#pragma once

#include <cstddef>
#include <string>

// Call first thing in main (and when the offscreen renderer opens), before any GL work.
void tuneAllocatorForDrawing();

// Whether the process may hold `count` blocks of `bytes` each at once, within the memory it may
// use (ulimit -v). Reserved without access or backing and given back, so the try costs nothing.
bool mayHoldBlocks(std::size_t bytes, int count);

// The system's part of that try: address space of `bytes` reserved without access or backing
// (null when the process may not have it), and given back.
void* reserveAddressSpace(std::size_t bytes);
void releaseAddressSpace(void* block, std::size_t bytes);

// Hands the freed memory the tuning keeps back to the system: for after a very large drawing
// surface is left (its buffers, hundreds of megabytes, would otherwise stay resident).
void releaseFreedMemory();

// The address-space limit (ulimit -v) in KiB, or 0 when there is none.
unsigned long long addressSpaceLimitKiB();

// The address space the process holds now, in KiB: what the limit counts (0 where there is no
// limit to count against).
unsigned long long addressSpaceUsedKiB();

// The stack a new thread gets unless it asks for another size, in bytes.
std::size_t threadStackBytes();

// The processors this process may run on.
int processorsAvailable();

// The threads the OpenGL renderer draws with (Mesa's llvmpipe: one per processor, none on one,
// LP_NUM_THREADS when set, at most 32).
int rendererThreads();

// The address space the OpenGL renderer takes beyond what the process holds before it loads,
// measured with Mesa 22.3's llvmpipe on x86-64: about 275 MiB for its driver, its compiler and
// its first drawings, and for each of its threads two stacks (one that draws, one for compute
// work). What it draws into is the program's to add, by the pixel.
std::size_t rendererAddressSpace();

// The address-space limit, in KiB, that leaves room for `bytes` more than the process holds now,
// with a margin (2 % and 8 MiB) for what differs from run to run.
unsigned long long limitNeededKiB(std::size_t bytes);

// The one line a program says when the address-space limit is below `neededKiB` (a limit from
// limitNeededKiB): the limit, what was to be drawn (`drawing`, such as "1920x1080"), the limit it
// takes, and what to do: raise the limit, or `orElse` when given ("give --size 960x540 at most").
std::string addressSpaceTooSmall(unsigned long long neededKiB, const std::string& drawing,
                                 const std::string& orElse = "");
