// Ending the process at once: the standard streams flushed, nothing else waited for.
#include "platform/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void endProcessNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void writeErrorsNow(const std::string& text)
{
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
}
