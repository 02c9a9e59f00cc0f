// Whole-file reads of regular files, opened without blocking, through POSIX alone: the page's
// libc builds them too (whole_writes.cpp holds the Linux writes).
#include "platform/whole_files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileRead openRegularFile(const char* path, ReadHandle& file, std::uint64_t& size)
{
    // Looked at before opening: opening a device can itself have effects (a tape rewinds, a
    // watchdog arms), and a FIFO without a writer would block a plain open.
    struct stat info;
    if (stat(path, &info) != 0)
        return FileRead::cannotOpen;
    if (!S_ISREG(info.st_mode))
        return FileRead::notAFile;
    // O_NONBLOCK in case the path was swapped for a FIFO since the look; fstat then tells.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FileRead::cannotOpen;
    const FileRead result = fstat(fd, &info) != 0 ? FileRead::failed
                            : !S_ISREG(info.st_mode) ? FileRead::notAFile
                                                     : FileRead::ok;
    if (result != FileRead::ok) {
        close(fd);
        return result;
    }
    file = fd;
    size = std::uint64_t(info.st_size);
    return FileRead::ok;
}

bool readExactly(ReadHandle file, std::uint8_t* into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(int(file), into + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool atEndOfFile(ReadHandle file)
{
    std::uint8_t extra;
    ssize_t n;
    do
        n = read(int(file), &extra, 1);
    while (n < 0 && errno == EINTR);
    return n == 0;
}

void closeReadHandle(ReadHandle file)
{
    close(int(file));
}

std::string readFileUpTo(const std::string& path, std::size_t limit)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return text;
    struct stat info;
    if (fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        char buffer[65536];
        ssize_t n;
        while (text.size() < limit &&
               ((n = read(fd, buffer, std::min(sizeof buffer, limit - text.size()))) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0)
                text.append(buffer, std::size_t(n));
    }
    close(fd);
    return text;
}
