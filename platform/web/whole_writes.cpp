// A page writes no files: the whole writes refuse (its reads and path queries are the Linux
// backends', on the page's POSIX libc and its packed file system).
#include "platform/whole_files.h"

#include <cerrno>

bool writeAll(int, const void*, std::size_t)
{
    errno = EROFS;
    return false;
}

bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>&, bool& created, std::string& error)
{
    created = false;
    error = path + ": a page writes no files";
    return false;
}

NewFile writeNewFile(const std::string& path, const std::vector<std::uint8_t>&, std::string& error)
{
    error = path + ": a page writes no files";
    return NewFile::failed;
}
