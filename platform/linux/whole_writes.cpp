// Whole writes, resumed until done, and whole files placed through the output files' temporaries.
#include "platform/whole_files.h"

#include "platform/output_files.h"
#include "platform/stop_signals.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        // A nonzero stopSignal() ends the write early and is reported as EINTR, so callers see it
        // as an interrupted write; it is checked before every pass.
        if (stopSignal() != 0) {
            errno = EINTR;
            return false;
        }
        const ssize_t written = write(fd, next, size);
        if (written < 0) {
            // An interrupted write is retried, after the stop check above runs again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked (say 4096 of 10000); the rest goes in the next
        // passes.
        next += written;
        size -= std::size_t(written);
    }
    return true;
}

bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, bool& created,
                    std::string& error)
{
    OutputFolder folder;
    folder.path = folderOf(path);
    // The folder is held open as a descriptor, and the folder-based overload then works on the
    // name inside it.
    folder.fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeWholeFile(folder, nameOf(path), bytes, created, error);
    // The folder is closed whether or not the write succeeded.
    closeOutputFolder(folder);
    return written;
}

NewFile writeNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    OutputFolder folder;
    folder.path = folderOf(path);
    folder.fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0) {
        error = path + ": " + std::strerror(errno);
        return NewFile::failed;
    }
    // A folder removed (before the program started, or since) still opens, but takes no file.
    if (folderRemoved(folder)) {
        // A folder path of "." reads as "the working folder", and any other, such as "out", as
        // "the folder out".
        error = (folder.path == "." ? std::string("the working folder") : "the folder " + folder.path) +
                " no longer exists (it was removed)";
        closeOutputFolder(folder);
        return NewFile::failed;
    }
    // The outcome is kept so that the folder can be closed before it is returned.
    const NewFile outcome = writeNewFile(folder, nameOf(path), bytes, error);
    closeOutputFolder(folder);
    return outcome;
}
