// The show started for end-to-end tests, and the comparison of its sound with the decoded MP3.
#include "support/show_run.h"

#include "support/command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

void copyShowData(const std::string& folder)
{
    // An ASSERT in a void function: a failure records the fatal error and returns from this
    // function only, not from its caller.
    ASSERT_FALSE(folder.empty());
    const std::string data = std::string(SHOW_BUILD_DIR) + "/" + dataFolderName;
    ASSERT_EQ(runCommand("cp -r '" + data + "' '" + folder + "/'").status, 0)
        << "the build writes " << data << " beside the show";
}

std::string showMessages(const ChildProcess& show)
{
    std::string messages;
    std::istringstream lines(show.standardError());
    // Lines that start with "CRITICAL: " are dropped (rfind at position 0 tests the prefix); every
    // kept line gets a newline, even a last line written without one.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("CRITICAL: ", 0) != 0)
            messages += line + "\n";
    return messages;
}

void ShowRun::SetUp()
{
    // Each test works on its own copy of the data, so removeData deletes files there and never in
    // the build.
    copyShowData(folder.path());
}

std::string ShowRun::dataPath(const char* file) const
{
    return folder.path() + "/" + dataFolderName + "/" + file;
}

void ShowRun::removeData(const char* file)
{
    std::remove(dataPath(file).c_str());
}

void ShowRun::startServer(int screenWidth, int screenHeight)
{
    x = std::make_unique<PrivateXServer>(screenWidth, screenHeight);
    ASSERT_TRUE(x->running()) << "Xvfb did not start";
}

void ShowRun::start(int screenWidth, int screenHeight, bool machineSound, const std::vector<std::string>& args,
                    const std::string& workDir, const std::vector<std::pair<std::string, std::string>>& extraEnv)
{
    startServer(screenWidth, screenHeight);
    // By default the show's sound goes to SDL's disk driver, written to audioPath() for the test
    // to read back.
    std::vector<std::pair<std::string, std::string>> env{
        {"DISPLAY", x->display()}, {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audioPath()}};
    if (machineSound) {
        // The machine's own drivers, with the per-user files their client libraries make (the
        // sound server's runtime folder and its link to it, its cookie) in the test's folder,
        // and no sound server started for the test.
        const std::string user = folder.path() + "/user";
        ASSERT_EQ(runCommand("mkdir -p -m 700 '" + user + "/config' '" + user + "/run' '" + user + "/cache' && "
                             "echo 'autospawn = no' > '" + user + "/client.conf'")
                      .status,
                  0);
        // The whole list is replaced: the empty SDL values unset those variables, so SDL chooses
        // the machine's own driver.
        env = {{"DISPLAY", x->display()}, {"SDL_AUDIODRIVER", ""}, {"SDL_DISKAUDIOFILE", ""},
               {"HOME", user}, {"XDG_CONFIG_HOME", user + "/config"}, {"XDG_RUNTIME_DIR", user + "/run"},
               {"XDG_CACHE_HOME", user + "/cache"}, {"PULSE_CLIENTCONFIG", user + "/client.conf"}};
    }
    // extraEnv goes last, so its entries win over the ones above.
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<std::string> argv{showBinary};
    argv.insert(argv.end(), args.begin(), args.end());
    show = std::make_unique<ChildProcess>(argv, workDir.empty() ? folder.path() : workDir, env);
}

std::string ShowRun::waitForWindow(const std::string& name, int timeoutMs)
{
    // Polls every 50 ms; waited counts only the sleeps, so the real wait can exceed timeoutMs by
    // the time the queries take (a timeout of 1000 allows at most 20 queries).
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        const std::vector<std::string> ids = x->windowsNamed(name);
        if (!ids.empty())
            return ids.front();
        sleepMs(50);
    }
    return {};
}

bool ShowRun::waitForSize(const std::string& window, const std::string& size, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (x->windowSize(window) == size)
            return true;
        sleepMs(50);
    }
    return false;
}

std::string ShowRun::showMessages() const
{
    // The qualifier reaches the free function, which this member's own name hides.
    return ::showMessages(*show);
}

void ShowRun::pressEscapeAndExpectExitZero(const std::string& window)
{
    x->run("xdotool key --window " + window + " Escape");
    ASSERT_TRUE(show->waitForExit(promptExitMs)) << "Escape must end the show at once";
    EXPECT_EQ(show->status(), 0);
}

std::vector<std::int16_t> decodeMp3(const std::string& path, double fromSeconds, double seconds)
{
    // -ss after the input: decoded from the start and cut, since seeking in the input lands a
    // little off the exact sample.
    const std::string command = "ffmpeg -v error -i '" + path + "' -ss " + std::to_string(fromSeconds) + " -t " +
                                std::to_string(seconds) + " -f s16le -ac 2 -ar " + std::to_string(soundSampleRate) + " -";
    const std::string bytes = runCommand(command).output;
    // An odd trailing byte, if any, is dropped by the division.
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

std::vector<std::int16_t> readPlayedSamples(const std::string& path)
{
    const std::string raw = readWholeFile(path);
    std::vector<std::int16_t> played(raw.size() / 2);
    std::memcpy(played.data(), raw.data(), played.size() * 2);
    return played;
}

std::size_t firstAudible(const std::vector<std::int16_t>& samples, std::size_t from)
{
    for (std::size_t i = from; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 200)
            return i & ~std::size_t(1); // frame start
    // size() means no sample passed the threshold of 200.
    return samples.size();
}

int playedMatchesDecoded(const std::vector<std::int16_t>& played, const std::vector<std::int16_t>& decoded,
                         std::size_t length, std::size_t& playedStart)
{
    constexpr int noMatch = 1 << 30;
    // Both streams are aligned at their first audible sample, then the played one is shifted by
    // -32 to 32 samples in steps of 2 (whole stereo frames); the result is the smallest, over the
    // shifts, of the largest sample difference, or noMatch when either stream is too short.
    const std::size_t decodedStart = firstAudible(decoded);
    playedStart = firstAudible(played);
    if (playedStart + 64 >= played.size())
        return noMatch; // nothing audible was played
    // The 64-sample margin keeps every shifted index inside played: with 1000 samples and
    // playedStart 100, length is at most 836 and the highest index read is 100 + 835 + 32 = 967.
    length = std::min(length, played.size() - playedStart - 64);
    if (decodedStart + length + 64 >= decoded.size())
        return noMatch;
    int bestError = noMatch;
    for (long shift = -32; shift <= 32; shift += 2) {
        int worst = 0;
        // A shift stops early once its worst difference reaches the best so far, since it can no
        // longer win.
        for (std::size_t i = 0; i < length && worst < bestError; ++i) {
            const long p = long(playedStart + i) + shift;
            // Only possible when playedStart is below 32; those samples are left out of the
            // comparison.
            if (p < 0)
                continue;
            worst = std::max(worst, std::abs(int(played[std::size_t(p)]) - int(decoded[decodedStart + i])));
        }
        bestError = std::min(bestError, worst);
    }
    return bestError;
}
