// show_facts: prints the facts the scripts share with the programs, as lines a shell can source
// (bash: arrays for lists), so that no script types a data file's name, a rate or a size again.
// The build writes them to build/show_facts.sh.
#include "facts/data_files.h"
#include "facts/rates.h"
#include "facts/sizes.h"
#include "facts/timeline.h"

#include <cstdio>
#include <string>

namespace {

// A word the shell reads back as it is: single-quoted, any single quote closed and escaped.
std::string quoted(const std::string& word)
{
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

int main(int argc, char** argv)
{
    // With a path, the facts go to that file (the build's show_facts.sh), else to standard output.
    if (argc > 1 && !std::freopen(argv[1], "w", stdout)) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("# The show's shared facts, written by the build from facts/: read it, never copy it.\n");
    std::printf("dataFolderName=%s\n", quoted(dataFolderName).c_str());
    std::printf("soundtrackFile=%s\n", quoted(soundtrackFile).c_str());
    std::printf("pictureFiles=(");
    for (const char* file : pictureFiles)
        std::printf(" %s", quoted(file).c_str());
    std::printf(" )\n");
    std::printf("dataFiles=(%s \"${pictureFiles[@]}\")\n", quoted(soundtrackFile).c_str());
    std::printf("showFramesPerSecond=%d\n", showFramesPerSecond);
    std::printf("soundSampleRate=%d\n", soundSampleRate);
    std::printf("showEndMs=%d\n", int(showEndMs));
    std::printf("defaultWindowSize=%dx%d\n", defaultWindowWidth, defaultWindowHeight);
    std::printf("defaultCaptureSize=%dx%d\n", defaultCaptureWidth, defaultCaptureHeight);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
