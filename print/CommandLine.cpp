/*
 * Turns argv into a CommandLine and builds the help, version and usage-error texts.
 * ParseCommandLine walks the arguments once and stops at the first error. TakeValue and IsOption
 * handle the two spellings of options that take a value, and kFormats maps format names. The rules
 * between options (--check against --format, and which options imply printing) are applied only
 * after the walk.
 */
#include "print/CommandLine.h"

#include <cstring>
#include <string_view>

namespace {

struct FormatName {
    const char* name;
    OutputFormat format;
};

constexpr FormatName kFormats[] = {
    {"text", OutputFormat::kText},
    {"json", OutputFormat::kJson},
    {"openmetrics", OutputFormat::kOpenMetrics},
};

// Takes the value of an option given as "--name=value" or "--name value".
bool TakeValue(std::string_view arg, std::string_view name, int argc, const char* const* argv,
               int& i, std::string* value, std::string* error) {
    // Example: "--format=json" yields "json" without touching i; "--format json" consumes the next
    // argument and moves i past it. "--format=" yields an empty value, left for the caller to
    // judge.
    if (arg.size() > name.size() && arg[name.size()] == '=') {
        *value = arg.substr(name.size() + 1);
        return true;
    }
    // A trailing "--output" with nothing after it is an error.
    if (i + 1 >= argc) {
        *error = "option '" + std::string(name) + "' requires an argument";
        return false;
    }
    *value = argv[++i];
    return true;
}

// Exact name, or name followed by '=': "--formatx" does not match and ends up as an unrecognized
// option.
bool IsOption(std::string_view arg, std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                           arg[name.size()] == '=');
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool formatGiven = false;
    bool outputGiven = false;
    bool check = false;
    // Stopping on the first error means only that error is reported.
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string_view arg = argv[i];
        std::string value;
        if (arg == "--") {
            // The end of the options; the programs take no other argument.
            if (i + 1 < argc) {
                line.error = "unexpected argument '" + std::string(argv[i + 1]) + "'";
            }
            break;
        }
        if (arg == "--print") {
            line.print = true;
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--help") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (IsOption(arg, "--format")) {
            if (!TakeValue(arg, "--format", argc, argv, i, &value, &line.error)) {
                break;
            }
            // The names in kFormats are distinct, so at most one entry matches.
            const FormatName* found = nullptr;
            for (const FormatName& format : kFormats) {
                if (value == format.name) {
                    found = &format;
                }
            }
            if (found == nullptr) {
                line.error = "invalid format '" + value + "' (text, json or openmetrics)";
            } else if (formatGiven && line.format != found->format) {
                line.error = "conflicting formats given";
            } else {
                line.format = found->format;
                formatGiven = true;
            }
        } else if (IsOption(arg, "--output")) {
            if (!TakeValue(arg, "--output", argc, argv, i, &value, &line.error)) {
                break;
            }
            // Catches "--output=" and an empty separate argument.
            if (value.empty()) {
                line.error = "option '--output' needs a file name";
            } else if (outputGiven && value != line.output) {
                line.error = "more than one output file given";
            } else {
                line.output = value;
                outputGiven = true;
            }
        } else if (arg.size() > 2 && arg.substr(0, 2) == "--" && arg.find('=') != arg.npos &&
                   (arg.substr(0, arg.find('=')) == "--print" ||
                    arg.substr(0, arg.find('=')) == "--check" ||
                    arg.substr(0, arg.find('=')) == "--help" ||
                    arg.substr(0, arg.find('=')) == "--version")) {
            // Reached for a flag given a value, e.g. "--print=yes"; "--printer" has no '=' and
            // falls through to unrecognized option.
            line.error = "option '" + std::string(arg.substr(0, arg.find('='))) +
                         "' doesn't allow an argument";
        } else if (arg.size() > 1 && arg[0] == '-') {
            line.error = "unrecognized option '" + std::string(arg) + "'";
        } else {
            // Any argument not starting with '-', and a lone "-", is refused.
            line.error = "unexpected argument '" + std::string(arg) + "'";
        }
    }
    if (!line.error.empty()) {
        return line;
    }
    // Checked after the walk, so the order of the two options does not matter.
    if (check && formatGiven) {
        line.error = "options '--check' and '--format' cannot be used together";
        return line;
    }
    if (check) {
        // The status line of --check is its own format, which is why it cannot be combined with
        // --format.
        line.format = OutputFormat::kCheck;
    }
    // --output alone prints text to the file; --output with --check writes the status line there.
    line.print = line.print || check || formatGiven || outputGiven;
    return line;
}

std::string HelpText(const std::string& program, bool demo) {
    std::string text = "Usage: " + program + " [OPTION]...\n";
    // Only the description line differs for the demo.
    text += demo ? "Show the hardware monitor dialog on a simulated board, or print its readings "
                   "once.\n"
                 : "Show the hardware monitor dialog, or print the sensor readings once.\n";
    text += "Without an option the dialog opens. The files hmhard.dat, default.dat and user.dat\n"
            "are read from the current directory.\n"
            "\n"
            "  --print             read the nine values once, print them and exit;\n"
            "                      no display is needed\n"
            "  --format=FORMAT     text (the default), json or openmetrics; implies --print\n"
            "  --output=FILE       write to FILE atomically (mode 0644) instead of standard\n"
            "                      output; implies --print\n"
            "  --check             print one monitoring-plugin status line with performance\n"
            "                      data\n"
            "      --help          display this help and exit\n"
            "      --version       output version information and exit\n"
            "\n"
            "Exit status:\n"
            " 0  the readings were taken and no armed alarm holds\n"
            " 2  an armed alarm holds\n"
            " 3  the readings could not be taken (no monitor, no access, no valid board file),\n"
            "    or the command line was wrong\n"
            "\n"
            "See the " +
            program + "(1) manual page for the output formats.\n";
    return text;
}

std::string VersionText(const std::string& program) {
    // HWMON_VERSION must expand to a string literal, joined to its neighbour at compile time.
    return program + " (Hardware Monitor) " HWMON_VERSION "\n";
}

std::string UsageErrorText(const std::string& program, const std::string& error) {
    // Example: program "prog" and error "conflicting formats given" give "prog: conflicting
    // formats given" followed by a line pointing at "prog --help".
    return program + ": " + error + "\nTry '" + program + " --help' for more information.\n";
}
