/*
 * Takes one reading of the monitor and writes it out without the window. TakeReport stops at the
 * first refusal or failed start. Otherwise it loads the board description, the PCI location and
 * the settings, then reads one tick and decides each alarm. RunPrintMode handles the command line
 * in a fixed order: a usage error, then help or version, then the report. The report is rendered
 * even when the read failed, so the JSON, OpenMetrics and check formats still describe the
 * failure, and the exit status comes from the report.
 */
#include "print/PrintMode.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hw/MonitorIds.h"
#include "hw/PciConfig.h"
#include "hw/SensorChip.h"
#include "monitor/StartupErrors.h"
#include "settings/KeyValueFile.h"

namespace {

// Readable by the scraper, whichever user it runs as.
constexpr mode_t kOutputMode = 0644;

// The text format gives nothing for an unread report, because RunPrintMode has already sent the
// reason to standard error. The other formatters carry the failure in their own output.
std::string Render(const PrintReport& report, OutputFormat format) {
    switch (format) {
    case OutputFormat::kJson:
        return FormatJson(report);
    case OutputFormat::kOpenMetrics:
        return FormatOpenMetrics(report);
    case OutputFormat::kCheck:
        return FormatCheck(report);
    case OutputFormat::kText:
        break;
    }
    return report.read ? FormatText(report) : std::string();
}

bool WriteToStdout(const std::string& text) {
    // An empty text skips fwrite, but the stream is still flushed, so an error in an earlier
    // buffered write still shows up in the result.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        return false;
    }
    return std::fflush(stdout) == 0;
}

} // namespace

PrintReport TakeReport(const PrintStart& start) {
    PrintReport report;
    report.demo = start.demo;
    // A refusal returns before any chip or PCI access. The refusal text may span lines, and
    // OneLine joins it so that it fits into error lines and JSON.
    if (!start.refusalText.empty()) {
        report.error = OneLine(start.refusalText);
        return report;
    }
    CSensorChip chip;
    const int board = chip.LoadBoardConfig();
    // A result of 1 selects the board-file message; any other nonzero result selects the
    // not-initialised message.
    if (board != 0) {
        report.error = OneLine(board == 1 ? kBoardFileErrorText : kNotInitialisedErrorText);
        return report;
    }
    CPciConfig pci;
    PciLocation where;
    // Only a result of 1 counts as found. Otherwise report.pci stays empty, which JSON writes as
    // null and OpenMetrics as an empty pci label.
    if (pci.FindPciDevice(kMonitorVendorId, kMonitorDeviceId, where.bus, where.device,
                          where.function) == 1) {
        report.pci = where;
    }
    // The settings must be loaded before the loop below, because both arming and holding are
    // judged against them.
    report.settings.LoadSettings(kUserSettingsFile);

    // One tick: a fresh scan, the readings in the tick's order, then the alarms in theirs.
    CSensorChip tick;
    report.readings = TakeReadings(tick);
    for (const AlarmRule& rule : kAlarmRules) {
        AlarmState& state = report.alarms[static_cast<size_t>(rule.id)];
        state.armed = AlarmArmed(rule.id, report.settings);
        // Each alarm's readings are refreshed before that alarm is judged, so an alarm sees what
        // its own refresh read, in the order of kAlarmRules.
        RefreshForAlarm(rule.id, tick, report.readings);
        state.holds = AlarmHolds(rule.id, report.settings, report.readings);
    }
    // read is set only here, after every alarm is decided; every early return leaves it false.
    report.read = true;
    return report;
}

int RunPrintMode(const CommandLine& line, const PrintStart& start) {
    // A usage error overrides every other option and is reported with exit status 3.
    if (!line.error.empty()) {
        std::fputs(UsageErrorText(start.program, line.error).c_str(), stderr);
        return kExitUnknown;
    }
    if (line.help || line.version) {
        const std::string text =
            line.help ? HelpText(start.program, start.demo) : VersionText(start.program);
        return WriteToStdout(text) ? kExitOk : kExitUnknown;
    }

    const PrintReport report = TakeReport(start);
    if (!report.read) {
        // On a failed read the reason goes to standard error whatever the format, and the
        // rendering below is still written.
        std::fprintf(stderr, "%s\n", report.error.c_str());
    }
    const std::string text = Render(report, line.format);
    if (!line.output.empty()) {
        if (!WriteWholeFile(line.output.c_str(), text, kOutputMode)) {
            // errno is saved before any fprintf call can overwrite it.
            const int error = errno;
            std::fprintf(stderr, "%s: can't write %s: %s\n", start.program.c_str(),
                         line.output.c_str(), std::strerror(error));
            return kExitUnknown;
        }
    } else if (!WriteToStdout(text)) {
        std::fprintf(stderr, "%s: write error: %s\n", start.program.c_str(), std::strerror(errno));
        return kExitUnknown;
    }
    // The exit status follows the report, not the format: it is 2 whenever an armed alarm holds,
    // even for plain text.
    return ReportExitStatus(report);
}

std::string OwnExecutablePath() {
    char buffer[PATH_MAX];
    // readlink does not add a terminator; a failure (-1) or a zero length gives an empty path.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}
