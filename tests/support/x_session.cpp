// A private Xvfb for the end-to-end tests, and the X tools run against it.
#include "support/x_session.h"

#include "platform/children.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

// A failed start is only printed to standard error, not thrown, so callers such as
// SharedXServerTest's SetUp must check running() before using the server.
PrivateXServer::PrivateXServer(int width, int height, const std::string& fontPath,
                               const std::vector<std::string>& extraArguments)
{
    PrivateDisplaySetup setup;
    // The colour depth is fixed at 24 bits: for example, 1280 by 1024 becomes the screen argument
    // "1280x1024x24".
    setup.screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Any local client: the X tools the tests run look at its windows and type into them.
    setup.admitThisProcessOnly = false;
    setup.fontPath = fontPath;
    setup.arguments = extraArguments;
    std::string error;
    if (!startPrivateDisplay(setup, server_, error))
        std::fprintf(stderr, "%s\n", error.c_str());
}

PrivateXServer::~PrivateXServer()
{
    stopPrivateDisplay(server_);
}

std::string PrivateXServer::run(const std::string& command) const
{
    // Standard error is discarded and the exit status is ignored, so a failing tool just yields
    // empty or partial output. The command goes to the shell unquoted.
    return runCommand("DISPLAY=" + server_.display + " " + command + " 2>/dev/null").output;
}

std::vector<std::string> PrivateXServer::windowsNamed(const std::string& name) const
{
    // Lines look like:  0x200001 "name": ("res" "class")  1280x1024+0+0  +0+0
    std::vector<std::string> ids;
    std::istringstream lines(run("xwininfo -root -children"));
    const std::string quoted = "\"" + name + "\"";
    for (std::string line; std::getline(lines, line);) {
        // The quoted name must be followed by a colon. The resource and class strings in
        // parentheses are also quoted, but are followed by a space or ')', so a window whose class
        // alone equals `name` is not counted.
        const std::size_t at = line.find(quoted);
        if (at == std::string::npos || line.compare(at + quoted.size(), 1, ":") != 0)
            continue;
        std::istringstream words(line);
        std::string id;
        // The first word of a matching line is the window's hex id, for example 0x200001.
        words >> id;
        ids.push_back(id);
    }
    return ids;
}

std::string PrivateXServer::windowSize(const std::string& window) const
{
    std::istringstream lines(run("xwininfo -id " + window));
    std::string width, height;
    for (std::string line; std::getline(lines, line);) {
        // The text after each label is taken as it stands. If the window is gone, neither line
        // appears and the result is just "x".
        if (line.find("  Width: ") == 0)
            width = line.substr(9);
        else if (line.find("  Height: ") == 0)
            height = line.substr(10);
    }
    return width + "x" + height;
}

std::string PrivateXServer::windowGeometry(const std::string& window) const
{
    std::istringstream lines(run("xwininfo -id " + window));
    std::string x, y, width, height;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("  Absolute upper-left X: ") == 0)
            x = line.substr(25);
        else if (line.find("  Absolute upper-left Y: ") == 0)
            y = line.substr(25);
        else if (line.find("  Width: ") == 0)
            width = line.substr(9);
        else if (line.find("  Height: ") == 0)
            height = line.substr(10);
    }
    // Leading spaces are stripped. A value made only of spaces gives npos, which min turns into
    // size(), so the result is an empty string rather than an exception.
    const auto trimmed = [](const std::string& value) { return value.substr(std::min(value.size(), value.find_first_not_of(' '))); };
    return trimmed(width) + "x" + trimmed(height) + "+" + trimmed(x) + "+" + trimmed(y);
}

bool PrivateXServer::waitForWindowGeometry(const std::string& window, const std::string& geometry,
                                           int timeoutMs) const
{
    return waitUntil([&] { return windowGeometry(window) == geometry; }, timeoutMs);
}

std::string PrivateXServer::waitForWindow(const std::string& name, int timeoutMs) const
{
    std::string found;
    // The result of waitUntil is not needed: on timeout `found` simply stays empty.
    waitUntil(
        [&] {
            const std::vector<std::string> ids = windowsNamed(name);
            if (!ids.empty())
                found = ids.front();
            return !found.empty();
        },
        timeoutMs);
    return found;
}

bool PrivateXServer::waitForWindowSize(const std::string& window, const std::string& size, int timeoutMs) const
{
    return waitUntil([&] { return windowSize(window) == size; }, timeoutMs);
}

bool PrivateXServer::dismissWindow(const std::string& name, const std::string& window, const std::string& key,
                                   int timeoutMs) const
{
    const std::string mark = "SHOW_TEST_DISMISSED";
    // The window is marked before the key is sent. If the server reuses this id for a new client's
    // window, that window carries no mark, so it counts as a replacement rather than the original.
    run("xprop -id " + window + " -f " + mark + " 8s -set " + mark + " yes");
    run("xdotool key --window " + window + " " + key);
    return waitUntil(
        [&] {
            const std::vector<std::string> ids = windowsNamed(name);
            // Either the id has left the list, or it is back without the mark, meaning a different
            // window now holds it.
            return std::find(ids.begin(), ids.end(), window) == ids.end() ||
                   run("xprop -id " + window + " " + mark).find("yes") == std::string::npos;
        },
        timeoutMs);
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

double cpuSeconds(pid_t pid)
{
    return processorSecondsOf(pid);
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // `done` is tested before the deadline, so even a zero timeout checks the condition once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The condition is re-polled every 20 ms until the deadline passes.
        sleepMs(20);
    }
}

bool waitForFileSize(const std::string& path, long long bytes, int timeoutMs)
{
    return waitUntil(
        [&] {
            std::error_code error;
            // The error_code overload keeps a file that does not exist yet from throwing; it just
            // counts as not yet big enough.
            const auto size = std::filesystem::file_size(path, error);
            return !error && (long long)size >= bytes;
        },
        timeoutMs);
}
