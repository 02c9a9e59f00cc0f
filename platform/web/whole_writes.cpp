// A page writes no files to a disk of its own: the whole writes refuse, but a new file (the
// screenshot) is offered to the viewer as a download under its name, the page's way to keep it
// (its reads and path queries are the Linux backends', on the page's POSIX libc and its packed
// file system).
#include "platform/whole_files.h"

#include <emscripten.h>

#include <cerrno>

namespace {

// The page's Module.offerFile(name, bytes): true when the browser was handed the download.
EM_JS(int, offerFileToViewer, (const char* name, const std::uint8_t* bytes, std::size_t size), {
    if (typeof Module.offerFile !== "function")
        return 0;
    return Module.offerFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
});

} // namespace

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

NewFile writeNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.empty() || !offerFileToViewer(name.c_str(), bytes.data(), bytes.size())) {
        error = path + ": a page writes no files, and this one offers no downloads";
        return NewFile::failed;
    }
    return NewFile::written;
}
