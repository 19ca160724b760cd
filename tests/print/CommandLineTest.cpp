// The command line: which options print, in which format, and which are refused with a
// message naming the problem.
#include <gtest/gtest.h>

#include <vector>

#include "print/CommandLine.h"

namespace {

// Puts the program name in front as argv[0], as main would receive it; args is a copy, so the
// caller's vector is untouched.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "hwmonitor");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// One accepted command line and the print flag, format and output file it must give.
struct Accepted {
    std::vector<const char*> args;
    bool print;
    OutputFormat format;
    const char* output;
};

TEST(CommandLine, AcceptsEveryFormOfTheOptions) {
    // Rows show that --format, --output and --check each imply printing and that a repeated
    // identical --format is accepted. A trailing "--" is also accepted.
    const Accepted cases[] = {
        {{}, false, OutputFormat::kText, ""},
        {{"--print"}, true, OutputFormat::kText, ""},
        {{"--format=json"}, true, OutputFormat::kJson, ""},
        {{"--format", "openmetrics"}, true, OutputFormat::kOpenMetrics, ""},
        {{"--print", "--format=text"}, true, OutputFormat::kText, ""},
        {{"--output=f.prom", "--format=openmetrics"}, true, OutputFormat::kOpenMetrics, "f.prom"},
        {{"--output", "x"}, true, OutputFormat::kText, "x"},
        {{"--check"}, true, OutputFormat::kCheck, ""},
        {{"--check", "--output=c"}, true, OutputFormat::kCheck, "c"},
        {{"--format=json", "--format=json"}, true, OutputFormat::kJson, ""},
        {{"--print", "--"}, true, OutputFormat::kText, ""},
    };
    for (const Accepted& c : cases) {
        const CommandLine line = Parse(c.args);
        // The row is identified only by its argument count; the error text itself shows which
        // option failed.
        EXPECT_EQ(line.error, "") << c.args.size();
        EXPECT_EQ(line.print, c.print) << line.error;
        EXPECT_EQ(line.format, c.format);
        EXPECT_EQ(line.output, c.output);
    }
    // --help parses without error and without turning on printing.
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_FALSE(Parse({"--help"}).print);
    EXPECT_TRUE(Parse({"--version"}).version);
}

TEST(CommandLine, RefusesWithTheProblemNamed) {
    // Each refused command line and its exact message. Two different formats conflict, while a
    // repeated identical one does not (see the accepted rows). "--formats=json" is reported whole,
    // not read as --format.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"-p"}, "unrecognized option '-p'"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"--print", "extra"}, "unexpected argument 'extra'"},
        {{"--format=xml"}, "invalid format 'xml' (text, json or openmetrics)"},
        {{"--format="}, "invalid format '' (text, json or openmetrics)"},
        {{"--format"}, "option '--format' requires an argument"},
        {{"--output"}, "option '--output' requires an argument"},
        {{"--output="}, "option '--output' needs a file name"},
        {{"--format=json", "--format=text"}, "conflicting formats given"},
        {{"--output=a", "--output=b"}, "more than one output file given"},
        {{"--check", "--format=json"}, "options '--check' and '--format' cannot be used together"},
        {{"--print=yes"}, "option '--print' doesn't allow an argument"},
        {{"--help=x"}, "option '--help' doesn't allow an argument"},
        {{"--formats=json"}, "unrecognized option '--formats=json'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.args).error, c.error);
    }
}

TEST(CommandLine, UsageErrorNamesTheHelp) {
    // The message is prefixed with the program name given and followed by a pointer to --help,
    // each on its own line.
    EXPECT_EQ(UsageErrorText("hwmonitor-demo", "unrecognized option '--x'"),
              "hwmonitor-demo: unrecognized option '--x'\n"
              "Try 'hwmonitor-demo --help' for more information.\n");
    // rfind(text, 0) == 0 tests that the string starts with text.
    EXPECT_EQ(VersionText("hwmonitor").rfind("hwmonitor (Hardware Monitor) ", 0), 0u);
    const std::string help = HelpText("hwmonitor", false);
    EXPECT_EQ(help.rfind("Usage: hwmonitor [OPTION]...\n", 0), 0u);
    for (const char* option :
         {"--print", "--format", "--output", "--check", "--help", "--version", "Exit status"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

} // namespace
