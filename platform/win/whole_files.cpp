// Opening and reading a regular file for the bounded whole reads, and writing a new file, through
// the Windows file API's wide calls (the show's paths are UTF-8).
#include "platform/whole_files.h"

#include "platform/win/text.h"

#include <algorithm>
#include <windows.h>

FileRead openRegularFile(const char* path, ReadHandle& file, std::uint64_t& size)
{
    // Looked at before opening: a folder or a device is never opened.
    const std::wstring widePath = wideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileRead::cannotOpen;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return FileRead::notAFile;
    const HANDLE opened = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return FileRead::cannotOpen;
    LARGE_INTEGER length;
    // A pipe or a console in the file's place since the look is closed unread.
    const FileRead result = GetFileType(opened) != FILE_TYPE_DISK ? FileRead::notAFile
                            : !GetFileSizeEx(opened, &length)     ? FileRead::failed
                                                                  : FileRead::ok;
    if (result != FileRead::ok) {
        CloseHandle(opened);
        return result;
    }
    file = ReadHandle(opened);
    size = std::uint64_t(length.QuadPart);
    return FileRead::ok;
}

bool readExactly(ReadHandle file, std::uint8_t* into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(std::min<std::size_t>(size - done, 1u << 20));
        DWORD n = 0;
        if (!ReadFile(HANDLE(file), into + done, chunk, &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

bool atEndOfFile(ReadHandle file)
{
    std::uint8_t extra;
    DWORD n = 0;
    return ReadFile(HANDLE(file), &extra, 1, &n, nullptr) && n == 0;
}

void closeReadHandle(ReadHandle file)
{
    CloseHandle(HANDLE(file));
}

namespace {

// The system's words for `code`, without the line break it ends them with.
std::string systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 && text ? std::wstring(text, length) : std::wstring();
    if (text)
        LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ' ||
                              words.back() == L'.'))
        words.pop_back();
    return words.empty() ? "error " + std::to_string(code) : utf8FromWide(words);
}

} // namespace

NewFile writeNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    // CREATE_NEW fails on anything at the name, a link included, which is never followed.
    const std::wstring widePath = wideFromUtf8(path);
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        // A folder at the name answers "access denied": it is a taken name all the same.
        if (failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS ||
            GetFileAttributesW(widePath.c_str()) != INVALID_FILE_ATTRIBUTES)
            return NewFile::nameTaken;
        error = path + ": " + systemMessage(failure);
        return NewFile::failed;
    }
    std::size_t done = 0;
    DWORD failure = ERROR_SUCCESS;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD n = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &n, nullptr) || n == 0) {
            failure = GetLastError();
            if (failure == ERROR_SUCCESS)
                failure = ERROR_WRITE_FAULT;
            break;
        }
        done += n;
    }
    if (failure != ERROR_SUCCESS) {
        // This very file goes on its closing, whatever is at its name by then.
        FILE_DISPOSITION_INFO disposition{TRUE};
        const bool marked = SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
        CloseHandle(file);
        if (!marked)
            DeleteFileW(widePath.c_str());
        error = path + ": " + systemMessage(failure);
        return NewFile::failed;
    }
    if (!CloseHandle(file)) {
        error = path + ": " + systemMessage(GetLastError());
        DeleteFileW(widePath.c_str());
        return NewFile::failed;
    }
    return NewFile::written;
}

std::string readFileUpTo(const std::string& path, std::size_t limit)
{
    std::string text;
    ReadHandle file = 0;
    std::uint64_t size = 0;
    if (openRegularFile(path.c_str(), file, size) != FileRead::ok)
        return text;
    text.resize(std::size_t(std::min<std::uint64_t>(size, limit)));
    if (!readExactly(file, reinterpret_cast<std::uint8_t*>(text.data()), text.size()))
        text.clear();
    closeReadHandle(file);
    return text;
}
