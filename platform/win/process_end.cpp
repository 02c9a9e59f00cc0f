// Ending the process through the C runtime's exit: the multimedia layer closes its device on the
// way out (ending without that crashed the process under Wine while the soundtrack played).
#include "platform/process_end.h"

#include <cstdlib>
#include <windows.h>

void endProcessNow(int status)
{
    std::exit(status);
}

void writeErrorsNow(const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), DWORD(text.size()), &written, nullptr);
}
