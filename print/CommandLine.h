// The programs' command line: no option starts the dialog; the print options read the sensors
// once and write them to standard output or a file, for terminals, scripts and monitoring
// systems.
#pragma once

#include <string>

enum class OutputFormat { kText, kJson, kOpenMetrics, kCheck };

struct CommandLine {
    bool print = false; // any print option given: no dialog
    OutputFormat format = OutputFormat::kText;
    std::string output; // empty: standard output
    bool help = false;
    bool version = false;
    std::string error; // a usage error, naming the problem; nothing else then counts
};

// Options: --print, --format=FMT or --format FMT (text, json, openmetrics; implies --print),
// --output=FILE or --output FILE (implies --print), --check (implies --print, excludes
// --format), --help, --version. "--" ends the options; no other argument is taken.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Exit statuses, as monitoring plugins use them.
inline constexpr int kExitOk = 0;       // read, no armed alarm holds
inline constexpr int kExitCritical = 2; // an armed alarm holds
inline constexpr int kExitUnknown = 3;  // could not read, or a usage error

// The texts of --help and --version; `program` is the command's name.
std::string HelpText(const std::string& program, bool demo);
std::string VersionText(const std::string& program);
// The one line for a usage error and the hint after it.
std::string UsageErrorText(const std::string& program, const std::string& error);
