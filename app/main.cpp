// The show's entry: its command line, a full-screen GLUT window (or a normal one), its callbacks,
// the one-time set-up, then GLUT's main loop for good.
#include "app/controls.h"
#include "app/data_files.h"
#include "app/overlay.h"
#include "app/show_clock.h"
#include "app/show_options.h"
#include "app/startup.h"
#include "app/window.h"
#include "platform/allocator.h"
#include "platform/command_line.h"
#include "platform/paths.h"
#include "platform/standard_output.h"
#include "platform/window_class.h"
#include "platform/window_frame.h"
#include "platform/window_title.h"

#include <GL/freeglut.h>
#include <GL/glext.h> // GL_SAMPLES, where gl.h stops at OpenGL 1.1
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int usageStatus = 2;
constexpr const char* installedName = "iroiro";

// Reads the command line and sets the data folder and the starting time; returns false with the
// exit status when the show is not to run (help, or a mistake in the command line).
bool applyCommandLine(int argc, char** argv, ShowOptions& options, int& status)
{
    // Messages, the usage and the version name the program as it was started.
    const std::string program = commandName(argc > 0 ? argv[0] : nullptr, installedName);
    const char* const name = program.c_str();
    std::string error;
    if (!parseShowOptions(commandLineArguments(argc, argv), options, error)) {
        tellStarter(stderr, program + ": " + error + "\n" + showUsage(program));
        status = usageStatus;
        return false;
    }
    if (options.help || options.version) {
        const std::string text =
            options.help ? showHelp(program) : versionLine(program, installedName, SHOW_VERSION);
        // In a box for a show started from its icon; else printed whole, or said to have failed.
        if (tellsStarterInBox(stdout)) {
            tellStarter(stdout, text);
            status = 0;
        } else {
            status = printWhole(program, text) ? 0 : 1;
        }
        return false;
    }
    // The screenshots' folder is looked at now, not at the first s, minutes into the show.
    if (!options.shotsFolder.empty() && !isFolder(options.shotsFolder)) {
        tellStarter(stderr, program + ": --shots " + printableText(options.shotsFolder) + ": no such folder\n" +
                                showUsage(program));
        status = usageStatus;
        return false;
    }
    const std::string& requested = options.shared.dataFolder;
    std::string passedOver;
    const std::string folder = locateDataFolder(requested, &passedOver);
    if (folder.empty() && !requested.empty()) {
        tellStarter(stderr, program + ": --data " + requested + ": no " + dataFolderName + "/ folder there\n" +
                                showUsage(program));
        status = usageStatus;
        return false;
    }
    // With nothing found, ./iroiro/ as always: each missing picture gives its notice, after one
    // line here on where the show looked and how to point it elsewhere.
    if (!folder.empty())
        setDataFolder(folder + "/" + dataFolderName + "/");
    if (!passedOver.empty())
        std::fprintf(stderr, "%s: reading the data from %s (%s/%s/ holds only some of the files)\n", name,
                     dataFolder().c_str(), passedOver.c_str(), dataFolderName);
    const std::vector<std::string> missing = missingPictures();
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "%s: missing from %s: %s (--data DIR reads the data from DIR/%s/)\n", name,
                     pathForPeople(dataFolder()).c_str(), names.c_str(), dataFolderName);
    }
    setFirstFrameTime(options.shared.atMs);
    return true;
}

// Under an address-space limit too tight for the renderer, Mesa fails to load it in lines of its
// own, or its threads fail to start and the first frame waits for them for ever: one line here
// names the limit instead, before GLUT loads the renderer. What the show takes beside the
// renderer, measured: its two sound threads, and by the pixel of the screen (full screen, or what
// f makes of a window, which is never larger) the window's buffers, 8 bytes, a screenshot's
// read-back and encoding, 9, and 9 more for each sample of a multisampled window.
bool rendererFitsLimit(const std::string& program, const ShowOptions& options)
{
    if (addressSpaceLimitKiB() == 0)
        return true;
    std::string displayName; // GLUT's -display option, else DISPLAY
    for (std::size_t i = 0; i + 1 < options.glutArgs.size(); ++i)
        if (options.glutArgs[i] == "-display")
            displayName = options.glutArgs[i + 1];
    const ScreenArea screen = screenBeforeWindow(displayName);
    if (screen.width <= 0 || screen.height <= 0)
        return true; // no display: GLUT says so
    constexpr std::size_t soundThreads = 2;
    const std::size_t bytesPerPixel = 8 + 9 + 9 * std::size_t(options.msaa);
    const std::size_t needs = rendererAddressSpace() + soundThreads * threadStackBytes() +
                              std::size_t(screen.width) * std::size_t(screen.height) * bytesPerPixel;
    const unsigned long long needed = limitNeededKiB(needs);
    if (addressSpaceLimitKiB() >= needed)
        return true;
    std::string drawing = std::to_string(screen.width) + "x" + std::to_string(screen.height) + " (full screen";
    drawing += options.msaa > 0 ? ", " + std::to_string(options.msaa) + " samples a pixel)" : ")";
    std::fprintf(stderr, "%s: %s\n", program.c_str(), addressSpaceTooSmall(needed, drawing).c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    useParentConsole();
    ShowOptions options;
    int status = 0;
    if (!applyCommandLine(argc, argv, options, status))
        return status;

    // GLUT gets the program's name and its own options; with no options that is argv unchanged.
    std::vector<char*> glutArgv{argv[0]};
    for (std::string& arg : options.glutArgs)
        glutArgv.push_back(arg.data());
    glutArgv.push_back(nullptr);
    int glutArgc = int(glutArgv.size()) - 1;

    tuneAllocatorForDrawing();
    const std::string program = commandName(argv[0], installedName);
    if (!rendererFitsLimit(program, options))
        return 1;
    glutInit(&glutArgc, glutArgv.data());
    const unsigned int displayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;
    bool multisampled = false;
    // GLUT takes a window of at least the samples asked: where the display offers fewer (llvmpipe
    // offers 4), the most it offers below them, said below.
    for (int samples = options.msaa; samples >= 2 && !multisampled; samples /= 2) {
        glutSetOption(GLUT_MULTISAMPLE, samples);
        glutInitDisplayMode(displayMode | GLUT_MULTISAMPLE);
        multisampled = glutGet(GLUT_DISPLAY_MODE_POSSIBLE) != 0;
    }
    if (!multisampled)
        glutInitDisplayMode(displayMode);
    if (options.window) {
        // Centred on the screen it opens on, and shrunk to fit it when larger.
        const WindowPlacement window = centredWindow(placementArea(), windowFrame(), options.width, options.height);
        glutInitWindowPosition(window.x, window.y);
        glutInitWindowSize(window.width, window.height);
    } else {
        glutInitWindowPosition(fullScreenStartX, fullScreenStartY);
        glutInitWindowSize(fullScreenStartWidth, fullScreenStartHeight);
    }
    // Titled with the program's path; grouped by the window system under the show's own class.
    // The window system keeps the instance name until the window is made: it outlives this call.
    static const std::string instance = commandName(argv[0], installedName);
    useWindowClass(instance.c_str(), installedName);
    glutCreateWindow(argv[0]);
    keepProgramTitle();
    if (options.msaa > 0) {
        GLint samples = 0;
        if (multisampled)
            glGetIntegerv(GL_SAMPLES, &samples);
        if (samples == 0)
            std::fprintf(stderr, "%s: --msaa %d: this display offers no multisampled window; the show runs without\n",
                         program.c_str(), options.msaa);
        else if (samples != options.msaa)
            std::fprintf(stderr, "%s: --msaa %d: this display offers %d samples per pixel, used instead\n",
                         program.c_str(), options.msaa, int(samples));
    }
    if (!options.window) {
        glutFullScreen();
        glutSetCursor(GLUT_CURSOR_NONE);
    }
    setScreenshotFolder(options.shotsFolder, program);
    setPictureAspect(options.aspect);
    // A volume other than 100 % is sent once the soundtrack is open.
    initControls(!options.window, options.width, options.height, options.loop, options.volumePercent);
    registerWindowCallbacks();

    initGraphics();
    // Closed while a notice was up (Windows lets the window go during the modal box): the show
    // has nothing left to run in, and ends as a close ends it.
    if (glutGetWindow() == 0)
        return 0;
    glutMainLoop();
    return 0;
}
