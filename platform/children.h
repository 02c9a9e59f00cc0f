// Child processes: the one way the programs, the benchmarks and the tests start one (a program,
// or a function of the parent's run in a forked copy), wait for it and end it; and the programs
// found on PATH.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Makes sure the process may hold `needed` open files at once, raising its soft limit toward the
// hard one when it is lower; false with a one-line reason when the hard limit is too low (a
// program started with fewer would fail in odd ways: Xvfb without its descriptors flooded the
// terminal with its complaints).
bool allowOpenFiles(int needed, std::string& error);

// The full path of `program` found on PATH, or empty.
std::string findProgram(const std::string& program);

// A child started in a process group of its own, so that a terminal's Ctrl-C reaches only its
// parent, which then ends it; the kernel sends it `deathSignal` if the parent dies first, even
// by SIGKILL.
struct ChildSetup {
    std::vector<std::string> argv;    // program path first
    int deathSignal = 0;              // SIGKILL, or SIGTERM for a program that cleans up after itself
    int input = -1;                   // standard input; -1: /dev/null
    int output = -1;                  // standard output; -1: /dev/null
    int errors = -1;                  // standard error; -1: /dev/null
    std::vector<int> passedFiles;     // handed on as descriptors 3, 4, ... in this order
    std::string workDir;              // the child's working directory; empty: the parent's
    // Changes to the parent's environment for the child: a variable set, or unset when its value
    // is empty. Later entries win.
    std::vector<std::pair<std::string, std::string>> environment;
    // Signals a program starts with at their default action, whatever the parent ignores (a
    // shell's background job ignores SIGINT): as though started from a terminal.
    bool defaultSignals = false;
    // When set, the child runs this instead of a program, in a copy of the parent with its
    // descriptors as they are, and ends with what it returns: for work that must not hold up or
    // take down the parent (a modal notice, a connection to a display that may not answer).
    std::function<int()> body;
};

// Starts the child; -1 with errno set when it cannot be. A program that cannot be run, or whose
// descriptors cannot be set up (too few allowed), ends the child with status 127 without running;
// one whose working directory cannot be entered, with 126. Call with runLock() held in a program
// that ends its run on a stop, so that the child is recorded before an ending looks.
pid_t startChild(const ChildSetup& setup);

// An anonymous in-memory file for a child's standard error, holding its first 64 KiB at most: a
// child that floods its messages costs no more memory than that. -1 with errno set.
int openMessagesFile();

// The last non-empty line in a messages file (what a child wrote to its standard error there),
// read from the last 4 KiB written at most; empty if none.
std::string lastLine(int fd);

// Waits for the child to end and reaps it (under runLock(), setting `child` to -1), returning its
// wait status (-1 if it cannot be waited for). When a stop is asked for meanwhile, the child's
// group is sent SIGKILL first, so the wait stays short.
int waitForChild(pid_t& child);

// Waits up to `timeoutMs` for the child to end (0: only looks): true once it has, with its wait
// status in `status`, the child reaped and set to -1 and, when `processorSeconds` is given, the
// processor time it and its waited-for children used. False while it still runs at the deadline.
bool waitForChildFor(pid_t& child, int timeoutMs, int& status, double* processorSeconds = nullptr);

// Runs the child to its end with its standard output read here whole: its wait status, or -1 when
// it cannot be started (`setup.output` is replaced by the pipe).
int runForOutput(ChildSetup setup, std::string& output);

// Sends `signal` to the child, or with `group` to its whole process group, while it has not been
// waited for (`child` > 0): never to -1 or 0, which would reach every process or this one's group.
void signalChild(pid_t child, int signal, bool group = false);

// How a child ended, from its wait status: its exit status, or the signal that ended it with the
// system's name for it.
struct ChildEnding {
    bool exited = false;
    int exitStatus = 0;
    int signal = 0;
    std::string signalName;
};
ChildEnding childEnding(int waitStatus);

// The processor seconds a live process has used so far (all its threads), from the system's
// process table; 0 when it cannot be read.
double processorSecondsOf(pid_t process);

// A pipe whose ends are closed in any program this one starts (a child gets one only as handed
// on): false with errno set.
bool openPipe(int& readEnd, int& writeEnd);

// A file at `path` for a child's output: created, or emptied when a regular file is there, never
// through a link; -1 with errno set.
int createOutputFile(const std::string& path);

// Closes a descriptor this process holds (the ends of a pipe, a messages file); -1 is ignored.
void closeFile(int fd);

// The status a shell reports for a wait status: the exit status, or 128 + the ending signal.
int shellStatus(int waitStatus);

// Ends the child's process group with `signal`, giving it up to `graceMs` to go before SIGKILL,
// and reaps the child.
void stopChild(pid_t child, int signal, int graceMs);
