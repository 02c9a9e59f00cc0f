// Path queries through POSIX: lstat, stat and the kernel's link to the running executable (none in
// a page, whose libc builds this file too: its program folder is then unknown, "").
#include "platform/paths.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

bool pathExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isReadableFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

std::string executableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    const std::string path(buffer, std::size_t(length));
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool enterFolder(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

std::string pathForPeople(const std::string& path)
{
    return path;
}
