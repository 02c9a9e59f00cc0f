// Standard output through the C library's stream, its failure told by errno.
#include "platform/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool printWhole(const std::string& program, const std::string& text)
{
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return true;
    const int failure = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program.c_str(),
                 failure != 0 ? std::strerror(failure) : "write error");
    return false;
}
