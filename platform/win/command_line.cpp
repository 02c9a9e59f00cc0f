// The command line on Windows: the wide command line read as UTF-8, the console of the program
// that started the show (or a message box when there is none), and the help's Windows words
// (backslash paths, no X11 options, /?).
#include "platform/command_line.h"

#include "platform/win/text.h"

#include <cstdio>
#include <windows.h>

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    const std::vector<std::wstring> wide = wideCommandLine();
    if (wide.size() != std::size_t(argc))
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (std::size_t i = 1; i < wide.size(); ++i)
        args.push_back(utf8FromWide(wide[i]));
    return args;
}

namespace {

// True when the standard handle leads somewhere: a file, a pipe or a console handed down.
bool leadsSomewhere(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Whether standard output and error reach anyone: set by useParentConsole.
bool outputSeen = true;
bool errorSeen = true;

} // namespace

void useParentConsole()
{
    const bool output = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool error = leadsSomewhere(STD_ERROR_HANDLE);
    outputSeen = output;
    errorSeen = error;
    if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    outputSeen = errorSeen = true;
    if (!output)
        std::freopen("CONOUT$", "w", stdout);
    if (!error)
        std::freopen("CONOUT$", "w", stderr);
}

void tellStarter(std::FILE* stream, const std::string& text)
{
    if (stream == stdout ? outputSeen : errorSeen) {
        std::fputs(text.c_str(), stream);
        std::fflush(stream);
        return;
    }
    // Started from its icon or a shortcut: the same words in a box, under the program's name.
    std::wstring words = wideFromUtf8(text);
    while (!words.empty() && words.back() == L'\n')
        words.pop_back();
    std::wstring caption = L"iroiro";
    const std::vector<std::wstring> commandLine = wideCommandLine();
    if (!commandLine.empty()) {
        caption = commandLine[0].substr(commandLine[0].find_last_of(L"\\/:") + 1);
        if (caption.size() > 4 && _wcsicmp(caption.c_str() + caption.size() - 4, L".exe") == 0)
            caption.resize(caption.size() - 4);
        if (caption.empty())
            caption = L"iroiro";
    }
    MessageBoxW(nullptr, words.c_str(), caption.c_str(),
                MB_OK | (stream == stdout ? MB_ICONINFORMATION : MB_ICONERROR));
}

bool tellsStarterInBox(std::FILE* stream)
{
    return !(stream == stdout ? outputSeen : errorSeen);
}

const HelpWords& helpWords()
{
    static const HelpWords words{
        "  --help, /?      this text\n",
        "  --data DIR      read the data from DIR\\iroiro\\ (default: .\\iroiro\\ when it holds\n"
        "                  the show's files, else the iroiro\\ folder beside iroiro.exe)\n",
        "",
        true,
    };
    return words;
}
