// Shell commands through the platform's child starter, their output read whole.
#include "support/command.h"

#include "capture/frame_names.h"
#include "platform/children.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    ChildSetup setup;
    setup.argv = {"/bin/sh", "-c", command};
    setup.deathSignal = SIGKILL;
    setup.errors = 2; // the test's own standard error
    const int waitStatus = runForOutput(setup, result.output);
    if (waitStatus != -1)
        result.status = shellStatus(waitStatus);
    if (result.status >= 128)
        result.status = -1;
    return result;
}

int lineCount(const std::string& text)
{
    return int(std::count(text.begin(), text.end(), '\n'));
}

std::string frameName(int frame)
{
    return frameFileName(std::uint64_t(frame));
}
