// The show's command line, and show times as both programs read and print them: accepted forms
// with their values, every refusal with its one-line reason.
#include "app/show_options.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// One command line that parseShowOptions must accept, with every value it should leave in
// ShowOptions; why is printed with each failed expectation so the failing row can be told apart.
struct AcceptedCase {
    const char* why;
    std::vector<std::string> args;
    // Expected options.window: false in these rows unless --window or --window=WxH appears.
    bool window;
    // Expected size: 1280 by 720 wherever no --window=WxH names one, even when --window is given
    // alone.
    int width, height;
    // Expected start time in milliseconds, the seconds given times 1000: "100.25" gives 100250 and
    // "00000005" gives 5000.
    std::uint32_t atMs;
    // Expected data folder, compared with options.shared.dataFolder; empty where no --data is
    // given.
    const char* data;
    // Arguments expected to be passed on to GLUT, in the order given, with the show's own options
    // taken out.
    std::vector<std::string> glutArgs;
};

// In the last row "-display" takes the next argument ":1" as its value while "-sync" stands alone,
// and only --window is kept back from the GLUT arguments.
const AcceptedCase acceptedCases[] = {
    {"no arguments: full screen from 0, data looked for", {}, false, 1280, 720, 0, "", {}},
    {"a window of the default size", {"--window"}, true, 1280, 720, 0, "", {}},
    {"a window of a chosen size, either x", {"--window=800X600"}, true, 800, 600, 0, "", {}},
    {"a start time with decimals, value apart", {"--at", "100.25"}, false, 1280, 720, 100250, "", {}},
    {"the last millisecond of the show", {"--at=114.799"}, false, 1280, 720, 114799, "", {}},
    {"leading zeros, and -- ending the options", {"--at", "00000005", "--"}, false, 1280, 720, 5000, "", {}},
    {"data folder, then everything together", {"--data", "d", "--window=64x48", "--at", "0"}, true, 64, 48, 0, "d", {}},
    {"GLUT's own options go to GLUT in order", {"-display", ":1", "--window", "-sync", "-geometry", "10x10+0+0"},
     true, 1280, 720, 0, "", {"-display", ":1", "-sync", "-geometry", "10x10+0+0"}},
};

// Each case gets a fresh ShowOptions and error string, so no value can carry over from the case
// before it.
TEST(ShowOptions, AcceptedCommandLinesGiveTheirValues)
{
    for (const AcceptedCase& c : acceptedCases) {
        ShowOptions options;
        std::string error;
        // ASSERT leaves the whole test at the first refused line, since the values read after a
        // refusal would mean nothing; the error text tells why it was refused.
        ASSERT_TRUE(parseShowOptions(c.args, options, error)) << c.why << ": " << error;
        // No accepted row asks for help, so help must stay false for all of them.
        EXPECT_FALSE(options.help) << c.why;
        EXPECT_EQ(options.window, c.window) << c.why;
        EXPECT_EQ(options.width, c.width) << c.why;
        EXPECT_EQ(options.height, c.height) << c.why;
        // The start time and the data folder live in options.shared, not in ShowOptions itself.
        EXPECT_EQ(options.shared.atMs, c.atMs) << c.why;
        EXPECT_EQ(options.shared.dataFolder, c.data) << c.why;
        // The whole vector is compared, so both the order and the count of GLUT arguments matter.
        EXPECT_EQ(options.glutArgs, c.glutArgs) << c.why;
    }
}

// Both "--volume N" and "--volume=N" are read, leading zeros are ignored ("050" gives 50), and
// without --volume the value is 100.
TEST(ShowOptions, VolumeIsFullUnlessGivenFrom0To100)
{
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{}, 100}, {{"--volume", "0"}, 0}, {{"--volume=70"}, 70}, {{"--volume", "100", "--window"}, 100},
        {{"--volume", "5"}, 5}, {{"--volume", "00"}, 0}, {{"--volume", "050"}, 50},
    };
    // args is the command line, percent the volumePercent it should give.
    for (const auto& [args, percent] : cases) {
        ShowOptions options;
        std::string error;
        ASSERT_TRUE(parseShowOptions(args, options, error)) << error;
        EXPECT_EQ(options.volumePercent, percent);
    }
}

// The sample counts accepted here are 0, 2, 4 and 8, with leading zeros allowed; without --msaa
// the value is 0.
TEST(ShowOptions, MsaaIsOffUnlessGiven)
{
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{}, 0}, {{"--msaa", "0"}, 0}, {{"--msaa", "2"}, 2}, {{"--msaa=4"}, 4}, {{"--msaa", "8", "--window"}, 8},
        {{"--msaa", "04"}, 4}, {{"--msaa", "00"}, 0},
    };
    for (const auto& [args, samples] : cases) {
        ShowOptions options;
        std::string error;
        ASSERT_TRUE(parseShowOptions(args, options, error)) << error;
        EXPECT_EQ(options.msaa, samples);
    }
}

TEST(ShowOptions, ShotsGoToTheWorkingFolderUnlessAFolderIsNamed)
{
    ShowOptions options;
    std::string error;
    // With no --shots the folder stays empty, which by the test's name means the working folder.
    ASSERT_TRUE(parseShowOptions({"--window"}, options, error));
    EXPECT_EQ(options.shotsFolder, "");
    // The value is taken whole, spaces and slash included, and the option after it still counts.
    ASSERT_TRUE(parseShowOptions({"--shots", "pictures/of the show", "--window"}, options, error)) << error;
    EXPECT_EQ(options.shotsFolder, "pictures/of the show");
    // After the = the text is the folder even when it begins with '-', so it is not read as an
    // option.
    ASSERT_TRUE(parseShowOptions({"--shots=-x"}, options, error)) << error;
    EXPECT_EQ(options.shotsFolder, "-x");
}

// Help is answered as a success, not a refusal, also when another option comes before it.
TEST(ShowOptions, HelpIsAnsweredWhateverElseTheLineHolds)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--window", "--help"}}) {
        ShowOptions options;
        std::string error;
        // args.front() labels the failure; for the last line that is --window, not --help.
        ASSERT_TRUE(parseShowOptions(args, options, error)) << args.front();
        EXPECT_TRUE(options.help) << args.front();
    }
}

// --version is accepted and sets version without setting help, alone or after --window.
TEST(ShowOptions, VersionIsAnsweredBeforeAnyWindow)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"--window", "--version"}}) {
        ShowOptions options;
        std::string error;
        ASSERT_TRUE(parseShowOptions(args, options, error)) << args.back();
        EXPECT_TRUE(options.version);
        EXPECT_FALSE(options.help);
    }
}

// A command line parseShowOptions must refuse, with text that must appear somewhere in its error.
struct RefusedCase {
    std::vector<std::string> args;
    const char* reason; // a part of the message that names the fault
};

// "--" ends the options, so "--loop" after it is a stray argument; the last two rows give
// 5000-character arguments, of which the message may quote only the start.
const RefusedCase refusedCases[] = {
    {{"--fullscreen"}, "unknown option --fullscreen"},
    {{"-x"}, "unknown option -x"},
    {{"movie.mp4"}, "unexpected argument movie.mp4"},
    {{"--window="}, "--window=: give --window=WIDTHxHEIGHT"},
    {{"--window=0x10"}, "each side from 1 to 16384"},
    {{"--window=16385x10"}, "each side from 1 to 16384"},
    {{"--window=640"}, "give --window=WIDTHxHEIGHT"},
    {{"--window=-640x480"}, "give --window=WIDTHxHEIGHT"},
    {{"--at"}, "--at needs a value"},
    {{"--at", "114.8"}, "--at 114.8 is at or past the end of the show (114.8 s)"},
    {{"--at", "200"}, "--at 200 is at or past the end of the show"},
    {{"--at", "-1"}, "--at -1: give seconds of show time"},
    {{"--at", "1.2345"}, "--at 1.2345: give seconds of show time"},
    {{"--data"}, "--data needs a value"},
    {{"--data="}, "--data needs a folder"},
    {{"-display"}, "-display needs a value"},
    {{"--", "--loop"}, "unexpected argument --loop"},
    {{"--volume"}, "--volume needs a value"},
    {{"--shots"}, "--shots needs a value"},
    {{"--msaa", "3"}, "--msaa 3: give 2, 4 or 8 samples per pixel, or 0 for none"},
    {{"--msaa=16"}, "--msaa 16: give 2, 4 or 8"},
    {{"--aspect", "wide"}, "--aspect wide: give stretch, square or W:H (such as 16:9)"},
    {{"--aspect"}, "--aspect needs a value"},
    {{"--shots="}, "--shots needs a folder"},
    {{"--volume", "101"}, "--volume 101: give a volume from 0 to 100 (%)"},
    {{"--volume=-10"}, "--volume -10: give a volume from 0 to 100"},
    {{"--volume", "50%"}, "--volume 50%: give a volume"},
    {{"--volume="}, "--volume : give a volume"},
    {{"--at", std::string(5000, '9')}, "--at 9999999999"},
    {{"--" + std::string(5000, 'x')}, "unknown option --xxxxxxxx"},
};

// Every refusal must return false, contain its reason, and stay on one line of under 200
// characters.
TEST(ShowOptions, RefusedCommandLinesSayWhyInOneLine)
{
    for (const RefusedCase& c : refusedCases) {
        const std::string shown = c.args.back();
        ShowOptions options;
        std::string error;
        EXPECT_FALSE(parseShowOptions(c.args, options, error)) << shown;
        // A search rather than an equality check, so wording around the reason can change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << shown << ": got \"" << error << "\"";
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        EXPECT_LT(error.size(), 200u) << "a long argument is not repeated whole";
    }
}

// A size given apart from --window is refused with the form that works; anything else apart is
// only named.
const std::pair<std::vector<std::string>, const char*> apartCases[] = {
    {{"--window", "800x450"}, "unexpected argument 800x450 (for a window of that size, write --window=800x450)"},
    {{"--at", "5", "--window", "800X450", "--loop"},
     "unexpected argument 800X450 (for a window of that size, write --window=800X450)"},
    {{"--window", "big"}, "unexpected argument big"},
    {{"--window", "0x450"}, "unexpected argument 0x450"},
    {{"--loop", "800x450"}, "unexpected argument 800x450"},
    {{"--window=640x480", "800x450"}, "unexpected argument 800x450"},
};

// Here the whole message is compared: a WxH or WXH size right after a bare --window gets the hint,
// while text that is not a valid size (big, 0x450), or a size after another option or after
// --window=, gets only the bare message.
TEST(ShowOptions, ASizeApartFromWindowIsRefusedWithTheFormThatWorks)
{
    for (const auto& [args, expected] : apartCases) {
        ShowOptions options;
        std::string error;
        EXPECT_FALSE(parseShowOptions(args, options, error)) << expected;
        // The second row shows that the first stray argument is reported rather than --loop after
        // it, and that the hint keeps the capital X as typed.
        EXPECT_EQ(error, expected);
    }
}

TEST(ShowOptions, ProgramsCallThemselvesByTheNameTheyWereStartedAs)
{
    const std::pair<const char*, const char*> cases[] = {
        {"build/show", "show"},
        {"/usr/bin/iroiro", "iroiro"},
        {"iroiro-capture", "iroiro-capture"},
        {"C:\\Shows\\iroiro.exe", "iroiro"},
        {"D:/iroiro/IROIRO.EXE", "IROIRO"},
        {"./my.exe.d/show", "show"},
        {"", "iroiro"},      // no path at all: the installed name
        {"build/", "iroiro"},
        {nullptr, "iroiro"}, // no arguments, not even the program's path
    };
    // A null path is printed as "(null)", since streaming a null char pointer is undefined.
    for (const auto& [path, name] : cases)
        EXPECT_EQ(commandName(path, "iroiro"), name) << (path ? path : "(null)");

    // versionLine adds the installed name in parentheses only when the started name differs, and
    // ends with a newline.
    EXPECT_EQ(versionLine("iroiro", "iroiro", "1.2.3"), "iroiro 1.2.3\n");
    EXPECT_EQ(versionLine("show", "iroiro", "1.2.3"), "show (iroiro) 1.2.3\n");
    // rfind with position 0 returns 0 only when the string starts with the given text, so this
    // checks a prefix.
    EXPECT_EQ(showUsage("iroiro").rfind("Usage: iroiro [--window[=WxH]] [--at SECONDS]", 0), 0u) << showUsage("iroiro");
    // The help text opens with the usage text for the same name.
    EXPECT_EQ(showHelp("show").rfind(showUsage("show"), 0), 0u);
}

// A time text, whether parseShowTime accepts it, and the milliseconds it gives when it does.
struct TimeCase {
    const char* text;
    bool valid;
    std::uint32_t ms;
};

// Accepted are digits with up to three decimals and any number of leading zeros; refused are empty
// text, a dot at either end, a fourth decimal, a sign, an exponent, a space, a comma, and any
// value past 4294967295 ms, which "12345678" seconds is.
constexpr TimeCase timeCases[] = {
    {"0", true, 0},
    {"25", true, 25000},
    {"95.5", true, 95500},
    {"0.001", true, 1},
    {"114.8", true, 114800},
    {"0.29", true, 290},     // 0.29 * 1000 in binary floating point is 289.99...
    {"4.35", true, 4350},    // likewise 4349.99...
    {"007.50", true, 7500},
    {"4294967.295", true, 4294967295u},
    {"4294967.296", false, 0}, // one past 32 bits
    {"", false, 0},
    {".", false, 0},
    {"5.", false, 0},
    {".5", false, 0},
    {"1.2345", false, 0},
    {"+1", false, 0},
    {"1e3", false, 0},
    {" 1", false, 0},
    {"1,5", false, 0},
    {"12345678", false, 0},
    {"00000005", true, 5000},
    {"0000000000000000000000000000000.125", true, 125},
    {"000", true, 0},
    {"0012345678", false, 0},
};

TEST(ShowTime, ReadExactlyToTheMillisecond)
{
    for (const TimeCase& c : timeCases) {
        // ms starts at a value that no accepted case expects, so a parse that returns true without
        // writing ms is caught.
        std::uint32_t ms = 12345;
        EXPECT_EQ(parseShowTime(c.text, ms), c.valid) << "\"" << c.text << "\"";
        // On refusal ms is not checked, so the parse may leave it or change it.
        if (c.valid) {
            EXPECT_EQ(ms, c.ms) << "\"" << c.text << "\"";
        }
    }
}

// Seconds are printed with trailing zeros dropped and no decimal point when whole: 25000 gives
// "25", 95500 gives "95.5", 10050 gives "10.05".
TEST(ShowTime, PrintsWithTheDecimalsItNeeds)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "0"}, {25000, "25"}, {95500, "95.5"}, {95516, "95.516"}, {1, "0.001"}, {114800, "114.8"}, {10050, "10.05"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(formatShowTime(ms), text) << ms;
}

} // namespace
