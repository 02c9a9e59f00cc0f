// Test children through the platform's starter (platform/children.h).
#include "support/child_process.h"

#include "platform/clock.h"
#include "platform/whole_files.h"

#include <csignal>

// The standard-error file is made first; if that fails (a negative descriptor) no child is
// started, pid_ stays -1, and waitForExit then reports an ended process whose status stays -1.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& workDir, const Environment& env)
    : errorsPath_(workDir + "/stderr.txt")
{
    const int errors = createOutputFile(errorsPath_);
    ChildSetup setup;
    setup.argv = argv;
    setup.workDir = workDir;
    setup.environment = env;
    setup.errors = errors;
    setup.deathSignal = SIGKILL;
    setup.defaultSignals = true;
    startMs_ = monotonicMs();
    if (errors >= 0) {
        pid_ = startChild(setup);
        // The test's own copy of the descriptor is closed once the child has been started, whether
        // or not the start succeeded.
        closeFile(errors);
    }
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0)
        stopChild(pid_, SIGKILL, 0);
}

bool ChildProcess::waitForExit(int timeoutMs)
{
    int waitStatus = 0;
    // status_ is set only when the wait reaps the child; the result is read from pid_, so a child
    // that was never started also counts as ended.
    if (pid_ > 0 && waitForChildFor(pid_, timeoutMs, waitStatus, &cpuSeconds_))
        status_ = shellStatus(waitStatus);
    return pid_ <= 0;
}

void ChildProcess::signal(int signalNumber, bool group) const
{
    signalChild(pid_, signalNumber, group);
}

int ChildProcess::elapsedMs() const
{
    // startMs_ is taken before the start, so the time includes starting the child, and it is set
    // even when no child was started.
    return int(monotonicMs() - startMs_);
}

std::string ChildProcess::standardError() const
{
    return readBounded(errorsPath_);
}

double ChildProcess::cpuSeconds() const
{
    return cpuSeconds_;
}

std::string readBounded(const std::string& path, std::size_t limit)
{
    return readFileUpTo(path, limit);
}
