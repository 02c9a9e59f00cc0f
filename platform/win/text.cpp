// Conversions between UTF-8, UTF-16 and the ANSI code page through the Windows text API.
#include "platform/win/text.h"

#include <windows.h>

namespace {

// The layout __wgetmainargs takes as its last argument, as declared below: one int, zeroed before
// the call.
struct StartupInfo {
    int newMode;
};

} // namespace

// The C runtime's own split of the wide command line, the one argv comes from.
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards, StartupInfo* info);

std::vector<std::wstring> wideCommandLine()
{
    int count = 0;
    wchar_t** words = nullptr;
    wchar_t** environment = nullptr;
    StartupInfo info{0};
    // A negative return or a null array gives an empty list, which commandLineArguments takes as a
    // mismatch with argc and answers with argv.
    if (__wgetmainargs(&count, &words, &environment, 0, &info) < 0 || !words)
        return {};
    return std::vector<std::wstring>(words, words + count);
}

std::wstring wideFromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    // Sized first with a null buffer; a count of 0 (text that does not convert) leaves the result
    // empty. For example "é", two UTF-8 bytes, sizes to one wide character.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size > 0 ? std::size_t(size) : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

std::string utf8FromWide(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? std::size_t(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

bool ansiFromUtf8(const std::string& text, std::string& ansi)
{
    const std::wstring wide = wideFromUtf8(text);
    ansi.clear();
    if (wide.empty())
        return true;
    BOOL lost = FALSE;
    // WC_NO_BEST_FIT_CHARS keeps a character from becoming a look-alike, so `lost` is set for
    // anything the code page lacks; the sizing call already sets it.
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), nullptr, 0, nullptr, &lost);
    ansi.assign(size > 0 ? std::size_t(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), ansi.data(), size, nullptr,
                            &lost);
    // False sends showNotice to MessageBoxW and deviceFor to the file's own name.
    return !lost;
}
