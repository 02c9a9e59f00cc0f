// The names of a frames run's files: frame_000123.png, the frame's number in the run, six digits
// or more.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string frameFileName(std::uint64_t frame)
{
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
    return name;
}

// Whether `name` is a frame's as frameFileName writes them.
inline bool isFrameFileName(const std::string& name)
{
    constexpr std::size_t prefix = 6, suffix = 4; // "frame_", ".png"
    if (name.size() < prefix + 6 + suffix || name.compare(0, prefix, "frame_") != 0 ||
        name.compare(name.size() - suffix, suffix, ".png") != 0)
        return false;
    for (std::size_t at = prefix; at < name.size() - suffix; ++at)
        if (name[at] < '0' || name[at] > '9')
            return false;
    return true;
}
