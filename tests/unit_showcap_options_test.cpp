// showcap's command line: accepted forms and their values, every refusal with its reason.
#include "capture/options.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One accepted showcap command line, with every value parseCaptureOptions should leave in
// CaptureOptions.
struct AcceptedCase {
    const char* why;
    std::vector<std::string> args;
    // The kind of capture; the help and version tests below read this same field.
    CaptureMode mode;
    // The output path: a file for video and frame, a folder for frames, as the usage text names
    // them.
    const char* output;
    int width, height, fps;
    // Range and single-frame time in ms: without --from or --to the range is 0 to 114800, and atMs
    // stays 0 outside frame mode.
    std::uint32_t fromMs, toMs, atMs;
    const char* data;
};

// Options may stand before or after the mode and its output, a repeated option keeps its last
// value (--fps 7 over 5), frames accept odd sides, and 16384 is the largest side accepted.
const AcceptedCase acceptedCases[] = {
    {"defaults: full show, 1920x1080 at 60 fps", {"video", "show.mp4"},
     CaptureMode::video, "show.mp4", 1920, 1080, 60, 0, 114800, 0, ""},
    {"every option given apart", {"video", "o.mp4", "--size", "1280x720", "--fps", "30", "--from", "25", "--to", "42"},
     CaptureMode::video, "o.mp4", 1280, 720, 30, 25000, 42000, 0, ""},
    {"options before the mode, and --name=value", {"--fps=4", "--size=160x120", "frames", "out", "--data", "build"},
     CaptureMode::frames, "out", 160, 120, 4, 0, 114800, 0, "build"},
    {"frames may have odd sides; the last value of an option wins", {"frames", "d", "--size", "161x121", "--fps", "5", "--fps", "7"},
     CaptureMode::frames, "d", 161, 121, 7, 0, 114800, 0, ""},
    {"a range up to the very end", {"video", "o.mp4", "--from", "114.799", "--to", "114.8"},
     CaptureMode::video, "o.mp4", 1920, 1080, 60, 114799, 114800, 0, ""},
    {"one frame, at the last millisecond", {"frame", "f.png", "--at", "114.799", "--fps", "1000"},
     CaptureMode::frame, "f.png", 1920, 1080, 1000, 0, 114800, 114799, ""},
    {"-- ends the options: an output whose name starts with '-'", {"frame", "--at", "0003", "--", "-f.png"},
     CaptureMode::frame, "-f.png", 1920, 1080, 60, 0, 114800, 3000, ""},
    {"extreme sizes", {"frame", "f.png", "--at", "0", "--size", "16384X1"},
     CaptureMode::frame, "f.png", 16384, 1, 60, 0, 114800, 0, ""},
};

TEST(ShowcapOptions, AcceptedCommandLinesGiveTheirValues)
{
    for (const AcceptedCase& c : acceptedCases) {
        CaptureOptions options;
        std::string error;
        // ASSERT leaves the test at the first refusal, with the error text showing why.
        ASSERT_TRUE(parseCaptureOptions(c.args, options, error)) << c.why << ": " << error;
        EXPECT_EQ(options.mode, c.mode) << c.why;
        EXPECT_EQ(options.output, c.output) << c.why;
        EXPECT_EQ(options.width, c.width) << c.why;
        EXPECT_EQ(options.height, c.height) << c.why;
        EXPECT_EQ(options.framesPerSecond, c.fps) << c.why;
        EXPECT_EQ(options.fromMs, c.fromMs) << c.why;
        EXPECT_EQ(options.toMs, c.toMs) << c.why;
        EXPECT_EQ(options.atMs, c.atMs) << c.why;
        EXPECT_EQ(options.dataFolder, c.data) << c.why;
    }
}

// The factor defaults to 1 and takes 1 to 4; the last row pairs 4 with a 16384x16384 size and is
// still accepted.
TEST(ShowcapOptions, SupersampleIsOneUnlessGivenAndTakesTwoToFour)
{
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"video", "o.mp4"}, 1},
        {{"frame", "f.png", "--at", "3", "--supersample", "1"}, 1},
        {{"frames", "d", "--supersample=2", "--aspect", "square"}, 2},
        {{"video", "o.mp4", "--supersample", "3"}, 3},
        {{"frame", "f.png", "--supersample", "4", "--at", "3", "--size", "16384x16384"}, 4},
    };
    for (const auto& [args, factor] : cases) {
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(parseCaptureOptions(args, options, error)) << error;
        // args.back() labels the failure.
        EXPECT_EQ(options.supersample, factor) << args.back();
    }
}

// --help sets the mode to help and returns true wherever it stands, even after the unknown --bogus
// that would otherwise be refused.
TEST(ShowcapOptions, HelpWinsWhereverItStands)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"video", "o.mp4", "--help"}, {"--bogus", "--help"}}) {
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(parseCaptureOptions(args, options, error)) << args.front();
        // Help is reported through the mode, not through a separate flag.
        EXPECT_EQ(options.mode, CaptureMode::help);
    }
}

// --version likewise wins, even after a complete frame command.
TEST(ShowcapOptions, VersionWinsWhereverItStands)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"frame", "o.png", "--at", "5", "--version"}}) {
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(parseCaptureOptions(args, options, error)) << args.front();
        EXPECT_EQ(options.mode, CaptureMode::version);
    }
}

struct RefusedCase {
    std::vector<std::string> args;
    const char* reason; // a part of the message that names the fault
};

// aspectName gives the stored aspect back as text: stretch by default, square, or the W:H ratio as
// written, given before or after the mode.
TEST(ShowcapOptions, AspectIsStretchUnlessGiven)
{
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parseCaptureOptions({"video", "o.mp4"}, options, error)) << error;
    EXPECT_EQ(aspectName(options.aspect), "stretch");
    ASSERT_TRUE(parseCaptureOptions({"frame", "o.png", "--at", "5", "--aspect", "square"}, options, error)) << error;
    EXPECT_EQ(aspectName(options.aspect), "square");
    ASSERT_TRUE(parseCaptureOptions({"--aspect=21:9", "frames", "d"}, options, error)) << error;
    EXPECT_EQ(aspectName(options.aspect), "21:9");
}

// Each mode needs its output and an empty one counts as missing; one output is taken after the
// mode; video needs even sides; --to may reach 114.8 but not pass it; --from must be strictly
// before --to; frame needs --at and refuses --from and --to; after "--" even --help is read as a
// mode name.
const RefusedCase refusedCases[] = {
    {{}, "no mode given"},
    {{"movie", "o.mp4"}, "unknown mode 'movie'"},
    {{"video"}, "video needs an output file"},
    {{"frames"}, "frames needs an output folder"},
    {{"frame", ""}, "frame needs an output file"},
    {{"video", "a.mp4", "b.mp4"}, "unexpected argument 'b.mp4'"},
    {{"video", "o.mp4", "--speed", "2"}, "unknown option --speed"},
    {{"frame", "o.png", "--at", "5", "--aspect", "round"}, "--aspect round: give stretch, square or W:H"},
    {{"video", "o.mp4", "-s"}, "unknown option -s"},
    {{"video", "o.mp4", "--fps"}, "--fps needs a value"},
    {{"video", "o.mp4", "--size", "0x10"}, "--size 0x10: give WIDTHxHEIGHT"},
    {{"video", "o.mp4", "--size", "16386x10"}, "--size 16386x10: give WIDTHxHEIGHT"},
    {{"video", "o.mp4", "--size", "640"}, "--size 640: give WIDTHxHEIGHT"},
    {{"video", "o.mp4", "--size", "640x"}, "--size 640x: give"},
    {{"video", "o.mp4", "--size", "-640x480"}, "--size -640x480: give"},
    {{"video", "o.mp4", "--size", "64x48x2"}, "--size 64x48x2: give"},
    {{"video", "o.mp4", "--size", "161x120"}, "--size 161x120: a video needs an even width and height"},
    {{"video", "o.mp4", "--size", "160x121"}, "a video needs an even width and height"},
    {{"video", "o.mp4", "--fps", "0"}, "--fps 0: give a whole number of frames per second from 1 to 1000"},
    {{"video", "o.mp4", "--fps", "1001"}, "--fps 1001: give a whole number"},
    {{"video", "o.mp4", "--fps", "29.97"}, "--fps 29.97: give a whole number"},
    {{"video", "o.mp4", "--fps="}, "--fps : give a whole number"},
    {{"video", "o.mp4", "--from", "1.2345"}, "--from 1.2345: give seconds of show time"},
    {{"video", "o.mp4", "--from", "-1"}, "--from -1: give seconds"},
    {{"video", "o.mp4", "--to", "1e2"}, "--to 1e2: give seconds"},
    {{"video", "o.mp4", "--to", "114.801"}, "--to 114.801 is past the end of the show (114.8 s)"},
    {{"video", "o.mp4", "--from", "114.8"}, "--from 114.8 is not before --to 114.8"},
    {{"frames", "d", "--from", "42", "--to", "25"}, "--from 42 is not before --to 25"},
    {{"frame", "f.png"}, "frame needs --at SECONDS"},
    {{"frame", "f.png", "--at", "114.8"}, "--at 114.8 is at or past the end of the show"},
    {{"frame", "f.png", "--at", "3", "--from", "2"}, "--from and --to are for video and frames"},
    {{"video", "o.mp4", "--at", "3"}, "--at is for frame"},
    {{"frame", "f.png", "--at", "3", "--data="}, "--data needs a folder"},
    {{"video", "o.mp4", "--", "--fps", "2"}, "unexpected argument '--fps'"},
    {{"--", "--help"}, "unknown mode '--help'"},
    {{"frame", "f.png", "--at", std::string(5000, '9')}, "--at 9999999999"},
    {{"video", "o.mp4", "--fps", std::string(5000, '9')}, "--fps 9999999999"},
    {{"frame", "f.png", "--at", "3", "--supersample", "0"}, "--supersample 0: give 1 (no supersampling), 2, 3 or 4"},
    {{"frame", "f.png", "--at", "3", "--supersample", "5"}, "--supersample 5: give 1 (no supersampling), 2, 3 or 4"},
    {{"frames", "d", "--supersample", "x"}, "--supersample x: give 1"},
    {{"video", "o.mp4", "--supersample", "2.0"}, "--supersample 2.0: give 1"},
    {{"video", "o.mp4", "--supersample"}, "--supersample needs"},
};

// The usage names the program as passed on every command line; the whole text is compared, so any
// change to it must be made here too.
TEST(ShowcapOptions, TheUsageAndHelpNameTheProgramAsItWasStarted)
{
    const std::string usage = captureUsage("iroiro-capture");
    EXPECT_EQ(usage,
              "Usage:\n"
              "  iroiro-capture video OUT.mp4 [--from SECONDS] [--to SECONDS] [OPTIONS]\n"
              "  iroiro-capture frames DIR    [--from SECONDS] [--to SECONDS] [OPTIONS]\n"
              "  iroiro-capture frame OUT.png --at SECONDS [OPTIONS]\n"
              "  iroiro-capture --help | --version\n"
              "OPTIONS: [--size WxH] [--aspect A] [--supersample N] [--fps N] [--data DIR]\n");
    // Help built for "showcap" must open with the usage for "showcap".
    const std::string help = captureHelp("showcap");
    EXPECT_EQ(help.rfind(captureUsage("showcap"), 0), 0u);
    // No other program name may appear in it.
    EXPECT_EQ(help.find("iroiro-capture"), std::string::npos) << "one name per program";
}

// The same four checks as for the show's refusals: false, the reason, one line, under 200
// characters.
TEST(ShowcapOptions, RefusedCommandLinesSayWhy)
{
    for (const RefusedCase& c : refusedCases) {
        // An empty command line has no last argument, so "(nothing)" labels it instead.
        const std::string shown = c.args.empty() ? "(nothing)" : c.args.back();
        CaptureOptions options;
        std::string error;
        EXPECT_FALSE(parseCaptureOptions(c.args, options, error)) << shown;
        EXPECT_NE(error.find(c.reason), std::string::npos) << shown << ": got \"" << error << "\"";
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        // The 5000-character rows check that the message quotes only the start of a long value.
        EXPECT_LT(error.size(), 200u) << "a long argument is not repeated whole";
    }
}

} // namespace
