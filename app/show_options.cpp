// The show's command line and the options it shares with showcap.
#include "app/show_options.h"

#include "platform/command_line.h"
#include "facts/timeline.h"

#include <algorithm>
#include <iterator>

namespace {

// Sides of a window the show will ask GLUT for.
constexpr int largestWindowSide = 16384;

// GLUT's own command-line options, handed to glutInit unchanged; the first two take a value.
constexpr const char* glutOptionsWithValue[] = {"-display", "-geometry"};
// These and the two options above are compared against the whole argument, so "-sync=1" matches
// neither list.
constexpr const char* glutFlags[] = {"-iconic", "-indirect", "-direct", "-gldebug", "-sync"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A linear search over `count` C strings; `count` has to be the length of the array behind
// `names`.
bool listed(const std::string& name, const char* const* names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (name == names[i])
            return true;
    return false;
}

} // namespace

bool parseWhole(const std::string& text, int smallest, int largest, int& value)
{
    // An empty value, such as the one "--volume=" yields, is refused here rather than read as 0.
    if (text.empty())
        return false;
    long long parsed = 0;
    for (char c : text) {
        if (!isDigit(c))
            return false;
        // Capping at 2^40 keeps a long string of digits from overflowing while still landing above
        // every int range, so the bounds check below refuses it.
        parsed = std::min(parsed * 10 + (c - '0'), 1LL << 40); // leading zeros say nothing
    }
    if (parsed < smallest || parsed > largest)
        return false;
    value = int(parsed);
    return true;
}

bool parseCount(const std::string& text, int largest, int& value)
{
    return parseWhole(text, 1, largest, value);
}

bool parseSize(const std::string& text, int largestSide, int& width, int& height)
{
    // The first 'x' or 'X' splits the sides. "800x450x2" fails because "450x2" holds a non-digit,
    // and a missing side fails parseWhole's empty check.
    const std::size_t x = text.find_first_of("xX");
    return x != std::string::npos && parseCount(text.substr(0, x), largestSide, width) &&
           parseCount(text.substr(x + 1), largestSide, height);
}

bool parseShowTime(const std::string& text, std::uint32_t& ms)
{
    const std::size_t dot = text.find('.');
    // With no dot, substr(0, npos) takes the whole text as the whole part.
    std::string whole = text.substr(0, dot);
    // Leading zeros say nothing; at least one digit stays.
    while (whole.size() > 1 && whole[0] == '0')
        whole.erase(0, 1);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Refused here are: no whole part (".5"), a dot with no decimals ("5."), more than three
    // decimals, or more than seven whole digits. Seven digits times 1000 can still pass
    // UINT32_MAX, which the check after scaling catches.
    if (whole.empty() || whole.size() > 7 || fraction.size() > 3 || (dot != std::string::npos && fraction.empty()))
        return false;
    std::uint64_t value = 0;
    for (char c : whole) {
        if (!isDigit(c))
            return false;
        value = value * 10 + std::uint64_t(c - '0');
    }
    std::uint64_t thousandths = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // Missing decimals count as '0', so "95.5" gives 500 thousandths; a second dot in the
        // fraction fails as a non-digit.
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (!isDigit(c))
            return false;
        thousandths = thousandths * 10 + std::uint64_t(c - '0');
    }
    // "0.125" gives 0 * 1000 + 125 = 125 ms.
    value = value * 1000 + thousandths;
    if (value > UINT32_MAX)
        return false;
    ms = std::uint32_t(value);
    return true;
}

std::string formatShowTime(std::uint32_t ms)
{
    std::string text = std::to_string(ms / 1000);
    std::uint32_t rest = ms % 1000;
    if (rest == 0)
        return text;
    // Adding 1000 zero-pads the remainder to three digits: 5 ms gives "1005", then "005", which
    // has no trailing zero to trim, so 95005 prints as "95.005". The trimming loop stops because
    // rest is non-zero, so one digit always remains.
    std::string decimals = std::to_string(1000 + rest).substr(1);
    while (decimals.back() == '0')
        decimals.pop_back();
    return text + "." + decimals;
}

std::string echoed(const std::string& text)
{
    constexpr std::size_t longest = 64;
    // The length limit counts bytes, not characters; only the first 64 bytes of a longer text are
    // shown.
    if (text.size() <= longest)
        return printableText(text);
    return printableText(text.substr(0, longest)) + "... (" + std::to_string(text.size()) + " characters)";
}

std::string printableText(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x20 up, except DEL, pass unchanged, which leaves UTF-8 sequences whole.
        // Other control bytes get a named escape or a two-digit hex one.
        if (byte >= 0x20 && byte != 0x7f) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            static const char digits[] = "0123456789abcdef";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 15];
        }
    }
    return shown;
}

bool isSharedOption(const std::string& name)
{
    // Callers pass the name before any '=', so "--at=25" counts as well.
    return name == "--at" || name == "--data";
}

bool applySharedOption(const std::string& name, const std::string& value, SharedOptions& options,
                       std::string& error)
{
    // Only the two names isSharedOption accepts reach here, so any name other than --at is handled
    // as --data.
    if (name == "--at") {
        if (!parseShowTime(value, options.atMs)) {
            error = "--at " + echoed(value) + ": give seconds of show time, such as 25 or 95.5 (at most three decimals)";
            return false;
        }
        // The end itself is refused as well. The message reprints the parsed value, so "0095.50"
        // is reported as 95.5.
        if (options.atMs >= std::uint32_t(showEndMs)) {
            error = "--at " + formatShowTime(options.atMs) + " is at or past the end of the show (" +
                    formatShowTime(showEndMs) + " s)";
            return false;
        }
        options.atGiven = true;
        return true;
    }
    // "--data=" or an empty next argument gives an empty folder, which is refused.
    if (value.empty()) {
        error = "--data needs a folder";
        return false;
    }
    options.dataFolder = value;
    return true;
}

bool optionValue(const std::vector<std::string>& args, std::size_t& i, std::string& value, std::string& error)
{
    const std::string& arg = args[i];
    const std::size_t equals = arg.find('=');
    // "--name=" yields an empty value and still counts as given; each caller checks the value
    // itself.
    if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
        return true;
    }
    // Without '=', the next argument is taken whatever it looks like, and `i` is left on it so the
    // caller's loop steps past it.
    if (i + 1 < args.size()) {
        value = args[++i];
        return true;
    }
    error = echoed(arg) + " needs a value";
    return false;
}

bool parseShowOptions(const std::vector<std::string>& args, ShowOptions& options, std::string& error)
{
    // Resetting first means options not given keep their defaults even when `options` was filled
    // before.
    options = ShowOptions{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A "--" with nothing after it ends parsing successfully; anything after it is refused.
        if (endsOptions(arg)) {
            // The show takes no arguments beside its options.
            if (i + 1 < args.size()) {
                error = "unexpected argument " + echoed(args[i + 1]);
                return false;
            }
            return true;
        }
        // The text before the first '=', or the whole argument when it has none.
        const std::string name = arg.substr(0, arg.find('='));
        // Help and version return at once, so later arguments, even bad ones, are not checked.
        if (name == "--help" || name == "-h" || (arg == "/?" && helpWords().slashQuestionMark)) {
            options.help = true;
            return true;
        }
        if (name == "--version") {
            options.version = true;
            return true;
        }
        if (name == "--window") {
            options.window = true;
            // A name shorter than the argument means an '=' followed; a plain "--window" keeps the
            // default size.
            if (name.size() < arg.size()) {
                const std::string size = arg.substr(name.size() + 1);
                if (!parseSize(size, largestWindowSide, options.width, options.height)) {
                    error = echoed(arg) + ": give --window=WIDTHxHEIGHT, each side from 1 to " +
                            std::to_string(largestWindowSide) + " pixels";
                    return false;
                }
            }
        } else if (arg == "--loop") {
            options.loop = true;
        } else if (name == "--msaa") {
            std::string value;
            if (!optionValue(args, i, value, error))
                return false;
            int samples = 0;
            // parseWhole bounds the value to 0..8, and then only 0, 2, 4 and 8 pass; "3" is
            // refused.
            if (!parseWhole(value, 0, 8, samples) || (samples != 0 && samples != 2 && samples != 4 && samples != 8)) {
                error = "--msaa " + echoed(value) + ": give 2, 4 or 8 samples per pixel, or 0 for none";
                return false;
            }
            options.msaa = samples;
        } else if (name == "--aspect") {
            std::string value;
            if (!optionValue(args, i, value, error))
                return false;
            if (!parseAspect(value, options.aspect)) {
                error = "--aspect " + echoed(value) + ": " + aspectAdvice();
                return false;
            }
        } else if (name == "--shots") {
            // Only when the folder came as the next argument is a leading '-' taken for a
            // following option, so "--shots=-x" is accepted.
            const bool separate = name.size() == arg.size();
            if (!optionValue(args, i, options.shotsFolder, error))
                return false;
            if (options.shotsFolder.empty()) {
                error = "--shots needs a folder";
                return false;
            }
            // "--shots --volume 50" lacks the folder: the next option is not taken for it.
            if (separate && options.shotsFolder[0] == '-') {
                error = "--shots needs a folder before " + echoed(options.shotsFolder) +
                        " (for a folder whose name starts with '-', write --shots ./" + echoed(options.shotsFolder) + ")";
                return false;
            }
        } else if (name == "--volume") {
            std::string value;
            if (!optionValue(args, i, value, error))
                return false;
            if (!parseWhole(value, 0, 100, options.volumePercent)) {
                error = "--volume " + echoed(value) + ": give a volume from 0 to 100 (%)";
                return false;
            }
        } else if (isSharedOption(name)) {
            // Either a missing value or one applySharedOption refuses leaves its reason in
            // `error`.
            std::string value;
            if (!optionValue(args, i, value, error) || !applySharedOption(name, value, options.shared, error))
                return false;
        } else if (listed(arg, glutOptionsWithValue, std::size(glutOptionsWithValue))) {
            // GLUT's valued options take only the next argument, never an "=value" form, and are
            // passed on as two entries in order.
            if (i + 1 >= args.size()) {
                error = echoed(arg) + " needs a value";
                return false;
            }
            options.glutArgs.push_back(arg);
            options.glutArgs.push_back(args[++i]);
        } else if (listed(arg, glutFlags, std::size(glutFlags))) {
            options.glutArgs.push_back(arg);
        } else {
            // An argument of two or more characters starting with '-' is reported as an unknown
            // option; a lone "-" or any other text is reported as an unexpected argument.
            error = (arg.size() > 1 && arg[0] == '-' ? "unknown option " : "unexpected argument ") + echoed(arg);
            // "--window 800x450": the size belongs to the option only after '='.
            int width = 0, height = 0;
            // Only the argument just before is looked at, so "--window 800x450" gets the hint
            // while the "800x450" is being refused.
            if (i > 0 && args[i - 1] == "--window" && parseSize(arg, largestWindowSide, width, height))
                error += " (for a window of that size, write --window=" + echoed(arg) + ")";
            return false;
        }
    }
    return true;
}

std::string commandName(const char* path, const char* installedName)
{
    // A null path is treated as empty and falls back to installedName below.
    std::string name = path ? path : "";
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    // Windows starts "iroiro" as iroiro.exe; the command typed is the name without it.
    const std::string exe = ".exe";
    // The name must be longer than ".exe", so a bare ".exe" is kept. Only a copy of the ending is
    // lowered, and only ASCII capitals, so "SHOW.EXE" becomes "SHOW".
    if (name.size() > exe.size()) {
        std::string ending = name.substr(name.size() - exe.size());
        for (char& c : ending)
            c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ending == exe)
            name.erase(name.size() - exe.size());
    }
    // A path ending in a separator also leaves an empty name, which is replaced by installedName.
    return name.empty() ? installedName : name;
}

std::string versionLine(const std::string& program, const char* installedName, const char* version)
{
    // Under any name other than the installed one, the installed name is added in parentheses.
    if (program == installedName)
        return program + " " + version + "\n";
    return program + " (iroiro) " + version + "\n";
}

std::string showUsage(const std::string& program)
{
    return "Usage: " + program + " [--window[=WxH]] [--at SECONDS] [--loop] [--msaa N] [--aspect A] [--volume N] [--shots DIR] [--data DIR] [--help] [--version]\n";
}

std::string showHelp(const std::string& program)
{
    // The end time is formatted once and used both in the summary line and in the --at limit.
    const std::string end = formatShowTime(showEndMs);
    return showUsage(program) +
           "\n"
           "Plays the show: five scenes over " + end + " s with the soundtrack, then ends. Escape ends it\n"
           "at once; the keys below pause, jump and loop it.\n"
           "\n"
           "  --window[=WxH]  a normal window, " + std::to_string(defaultWindowWidth) + "x" +
           std::to_string(defaultWindowHeight) + " unless given, instead of full screen\n"
           "  --at SECONDS    start at that show time (up to three decimals, below " + end + "): the\n"
           "                  picture as a run carries it into that moment, the soundtrack from\n"
           "                  the same position\n"
           "  --loop          at the end, start again from 0 s instead of ending\n"
           "  --msaa N        smooth edges: a multisampled window of N samples (2, 4 or 8) where the\n"
           "                  system offers one (0, the default: none)\n"
           "  --aspect A      the picture's shape: stretch (to the window, the default), square\n"
           "                  (round spheres, black bars) or W:H (the largest centred W:H box)\n"
           "  --volume N      the soundtrack's volume, 0 to 100 % (100 unless given)\n"
           "  --shots DIR     the folder the s key saves screenshots into (the working folder\n"
           "                  unless given)\n" +
           helpWords().dataFolders + helpWords().helpOption +
           "  --version       the show's version\n"
           "\n"
           "Keys while the show plays:\n"
           "  Space           pause and resume, picture and sound together\n"
           "  Right / Left    10 s ahead / back\n"
           "  Page Down / Up  the next / previous scene's start\n"
           "  Home            back to the start\n"
           "  . / ,           while paused: one frame (1/60 s) on / back\n"
           "  f or F11        full screen or a window (the --window size)\n"
           "  l               loop on or off\n"
           "  a               the picture stretched or square (round spheres)\n"
           "  s               save the frame on screen as iroiro-MMmSS.mmms.png\n"
           "  m               mute and unmute the soundtrack\n"
           "  9 / 0, - / +    the soundtrack 10 % quieter / louder\n"
           "  q or Escape     end the show\n" +
           helpWords().windowSystemOptions;
}
