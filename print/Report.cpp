/*
 * Writes a PrintReport as plain text, JSON, OpenMetrics or a monitoring-plugin check line, and
 * derives its exit status. All four formats share the same helpers. An alarm counts as firing only
 * when it is both armed and holding, and rails 0 to 3 map to the reading ids starting at kV25 for
 * their values, bands and keys. NumberText gives each number the fewest digits that read back
 * exactly, by rounding with snprintf and checking with strtod or strtof. An unread report leads
 * every formatter to a short output that carries the failure.
 */
#include "print/Report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arith/ExactArithmetic.h"
#include "monitor/AlarmTexts.h"
#include "settings/TemperatureUnits.h"

namespace {

// The alarms array is indexed by the AlarmId value, so every id must be below kAlarmCount.
const AlarmState& State(const PrintReport& report, AlarmId id) {
    return report.alarms[static_cast<size_t>(id)];
}

bool Firing(const PrintReport& report, AlarmId id) {
    // A holding alarm that is not armed never counts here. It still appears as holds in JSON and
    // OpenMetrics but does not affect the exit status, the text marker or the check line.
    return State(report, id).armed && State(report, id).holds;
}

// Which rail a reading is, or -1 for any other reading.
int RailIndex(ReadingId id) {
    // This index is the slot in readings.rails and the rail argument of RailBand: kV25, kV33, kV50
    // and kV12 map to 0 to 3.
    switch (id) {
    case ReadingId::kV25:
        return 0;
    case ReadingId::kV33:
        return 1;
    case ReadingId::kV50:
        return 2;
    case ReadingId::kV12:
        return 3;
    default:
        return -1;
    }
}

// The armed alarm that holds for this reading, if any: the reading is what it is about.
const AlarmRule* FiringAlarmOf(const PrintReport& report, ReadingId id) {
    AlarmId alarm;
    switch (id) {
    case ReadingId::kCpuTemp:
        alarm = AlarmId::kCpuOverHeat;
        break;
    case ReadingId::kSysTemp:
        alarm = AlarmId::kSysOverHeat;
        break;
    case ReadingId::kCpuFan:
        alarm = AlarmId::kCpuFan;
        break;
    case ReadingId::kSysFan:
        alarm = AlarmId::kSysFan;
        break;
    case ReadingId::kVCore:
        // Vcore has no alarm of its own; the remaining readings reach the default case as rails.
        return nullptr;
    default: {
        // The voltage alarm names the rails outside the band, by the same bounds.
        if (!Firing(report, AlarmId::kVoltage)) {
            return nullptr;
        }
        const int rail = RailIndex(id);
        const double value = report.readings.rails[static_cast<size_t>(rail)];
        const RailBounds band = RailBand(rail, report.settings);
        // The voltage alarm covers all rails, so only the rails outside their own band are marked:
        // with a band of 4.75 to 5.25, a reading of 5.3 is marked and 5.1 is not, even while the
        // alarm fires.
        return value > band.high || value < band.low ? &Alarm(AlarmId::kVoltage) : nullptr;
    }
    }
    return Firing(report, alarm) ? &Alarm(alarm) : nullptr;
}

// A reading's value in its own base unit, as a number for machines.
std::string BaseValueText(const PrintReport& report, ReadingId id) {
    // Rails come from readings.rails, while other readings come through ReadingValue; neither is
    // converted by the unit setting.
    const int rail = RailIndex(id);
    if (rail >= 0) {
        return NumberText(report.readings.rails[static_cast<size_t>(rail)]);
    }
    return NumberText(ReadingValue(id, report.readings));
}

// A temperature shown in the unit setting, as the dialog shows it.
double ShownValue(const PrintReport& report, ReadingId id) {
    const double value = ReadingValue(id, report.readings);
    if (Reading(id).kind == ReadingKind::kTemperature) {
        // The temperature is cut to a whole int32_t before conversion, so a fractional part is
        // dropped toward zero.
        return ShownTemperature(static_cast<int32_t>(value), report.settings.m_nTempType);
    }
    return value;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* JsonBool(bool value) {
    return value ? "true" : "false";
}

// An over-heat limit, held in the unit setting, in degrees Celsius: exact where Fahrenheit
// does not divide evenly.
double LimitCelsius(const PrintReport& report, int32_t limit) {
    if (report.settings.m_nTempType != kFahrenheit) {
        // A Celsius setting is returned as it stands; JSON gives the limits raw, in the unit it
        // names.
        return limit;
    }
    // (F - 32) * 5 / 9; the difference and the product are exact in a double.
    return exact::Divide(exact::Multiply(exact::Add(limit, -32.0), 5.0), 9.0);
}

const char* UnitName(const PrintReport& report) {
    return report.settings.m_nTempType == kFahrenheit ? "fahrenheit" : "celsius";
}

void Family(std::string& out, const char* name, const char* help) {
    // Each metric here is declared as a gauge, with one HELP line and one TYPE line before its
    // samples.
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += " gauge\n";
}

void Sample(std::string& out, const char* name, const std::string& labels,
            const std::string& value) {
    out += name;
    // An empty label set writes the bare name, with no braces.
    if (!labels.empty()) {
        out += '{' + labels + '}';
    }
    out += ' ' + value + '\n';
}

std::string Label(const char* name, const std::string& value) {
    return std::string(name) + "=\"" + value + '"';
}

} // namespace

int ReportExitStatus(const PrintReport& report) {
    // These numbers match kExitUnknown, kExitCritical and kExitOk. An unread report returns 3
    // before any alarm is looked at.
    if (!report.read) {
        return 3;
    }
    for (const AlarmRule& rule : kAlarmRules) {
        if (Firing(report, rule.id)) {
            return 2;
        }
    }
    return 0;
}

namespace {

// The unused second parameter only selects the overload, so a float is checked at float precision:
// 0.1f reads back from "0.1", with no need for the nine digits a double would take.
double ReadBack(const char* text, double) {
    return std::strtod(text, nullptr);
}
float ReadBack(const char* text, float) {
    return std::strtof(text, nullptr);
}

// A decimal number as significant digits and the power of ten of the first one.
struct Decimal {
    // The digits carry no point, and exponent is the power of ten of the first digit: 0.00125 is
    // "125" with exponent -3.
    std::string digits;
    int exponent = 0;

    // "d.ddde+XX", as the exponent form of printf and std::to_chars.
    std::string ExponentForm() const {
        // For example, "125" with -3 gives "1.25e-03", and a single digit such as "5" with 0 gives
        // "5e+00", with no point.
        std::string text = digits.substr(0, 1);
        if (digits.size() > 1) {
            text += "." + digits.substr(1);
        }
        char power[16];
        std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return text + power;
    }
    // Written without an exponent. A whole number gets all its digits from `magnitude`, the
    // number these digits stand for, not the digits padded with zeros.
    std::string PlainForm(double magnitude) const {
        // A number that is whole goes here: "12" with exponent 5 is 120000. Printing magnitude
        // with %.0f writes every digit of the value, and 400 bytes hold the 309 digits of the
        // largest double.
        if (exponent >= static_cast<int>(digits.size()) - 1) {
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", magnitude);
            return whole;
        }
        if (exponent >= 0) {
            // For example, "125" with exponent 1 gives "12.5".
            return digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
                   digits.substr(static_cast<size_t>(exponent) + 1);
        }
        // Negative exponents get leading zeros: "125" with -3 gives "0." plus "00" plus "125",
        // which is "0.00125".
        return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    // The next number up with as many digits: 1.99e5 -> 2.00e5, 9.9e5 -> 1.0e6.
    Decimal NextUp() const {
        Decimal next = *this;
        // A carry walks left from the last digit, so "199" becomes "200".
        for (auto digit = next.digits.rbegin(); digit != next.digits.rend(); ++digit) {
            if (*digit != '9') {
                ++*digit;
                return next;
            }
            *digit = '0';
        }
        // When every digit was 9 they are now all 0. A leading 1 is added and the last digit
        // dropped to keep the count, and the exponent rises: "99" at e5 becomes "10" at e6.
        next.digits.insert(0, "1");
        next.digits.pop_back();
        ++next.exponent;
        return next;
    }
};

// `magnitude` (not negative) rounded to `precision` + 1 significant digits.
Decimal Rounded(double magnitude, int precision) {
    char text[40];
    // %.*e writes precision + 1 significant digits, rounded by the C library; 40 bytes hold 17
    // digits, the point and a three-digit exponent.
    std::snprintf(text, sizeof text, "%.*e", precision, magnitude);
    Decimal decimal;
    // The digits before 'e' are taken with the point skipped, and atoi reads the signed exponent
    // after it.
    const char* mark = std::strchr(text, 'e');
    for (const char* p = text; p != mark; ++p) {
        if (*p != '.') {
            decimal.digits += *p;
        }
    }
    decimal.exponent = std::atoi(mark + 1);
    return decimal;
}

// The fewest significant digits that read back as `value`, the nearest such number where two
// would, found with the C library's correctly rounded conversions (std::to_chars brings the
// maths library in with it, a tenth of the print mode's start); written plainly or with an
// exponent, whichever is shorter (plainly on a tie), as std::to_chars writes them.
template <typename Number> std::string ShortestText(Number value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    }
    // signbit also catches -0.0, which then prints as "-0".
    const std::string sign = std::signbit(value) ? "-" : "";
    const Number magnitude = std::fabs(value);
    Decimal shortest;
    // Precision 16 means 17 significant digits, which read back as any double, so the loop ends
    // with a match at the latest there.
    for (int precision = 0; precision <= 16; ++precision) {
        shortest = Rounded(static_cast<double>(magnitude), precision);
        if (ReadBack(shortest.ExponentForm().c_str(), magnitude) == magnitude) {
            break;
        }
        // Just above a power of two the numbers lie twice as far apart as just below it: the
        // nearest decimal may fall short where the next one up still reads back.
        const Decimal up = shortest.NextUp();
        if (ReadBack(up.ExponentForm().c_str(), magnitude) == magnitude) {
            shortest = up;
            break;
        }
    }
    // For example, 100 gives "100" rather than "1e+02", and 0.00001 gives "1e-05" rather than
    // "0.00001"; a tie goes to the plain form.
    const std::string plain = shortest.PlainForm(static_cast<double>(magnitude));
    const std::string exponentForm = shortest.ExponentForm();
    return sign + (plain.size() <= exponentForm.size() ? plain : exponentForm);
}

} // namespace

std::string NumberText(double value) {
    return ShortestText(value);
}

std::string NumberText(float value) {
    return ShortestText(value);
}

std::string PciText(const PciLocation& pci) {
    char text[16];
    // The domain is always 0000; bus 0, device 0x1f and function 3 give "0000:00:1f.3", 12
    // characters, which fits in 16.
    std::snprintf(text, sizeof text, "0000:%02x:%02x.%x", pci.bus, pci.device, pci.function);
    return text;
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        // A newline adds a space only after some text that does not already end in a space.
        // Leading newlines therefore vanish, "a\n\nb" gives "a b", and "a \nb" also gives "a b".
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    // Trailing spaces, including ones in the source text, are removed.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::string FormatText(const PrintReport& report) {
    std::string out;
    if (!report.read) {
        return out; // the reason goes to standard error
    }
    for (const ReadingSpec& spec : kReadings) {
        char line[400];
        const std::string value = FormatReading(spec.id, ShownValue(report, spec.id));
        // The label with its colon is padded to 20 characters and the value right-aligned in 6;
        // longer fields push the rest right rather than being cut.
        std::snprintf(line, sizeof line, "%-20s %6s %s", (std::string(spec.label) + ":").c_str(),
                      value.c_str(), ReadingUnit(spec.kind, report.settings.m_nTempType));
        out += line;
        // The marker appears only for an armed alarm that holds for this very reading.
        if (const AlarmRule* alarm = FiringAlarmOf(report, spec.id)) {
            out += "  ALARM: ";
            out += alarm->label;
        }
        out += '\n';
    }
    return out;
}

std::string FormatJson(const PrintReport& report) {
    // The document is assembled by hand, with a fixed key order, and ends with one newline.
    std::string out = "{\"schema\":1,\"source\":{\"kind\":";
    out += report.demo ? "\"demo\"" : "\"real\"";
    out += ",\"pci\":";
    out += report.pci ? JsonString(PciText(*report.pci)) : "null";
    out += "},\"read\":";
    out += JsonBool(report.read);
    out += ",\"error\":";
    out += report.read ? "null" : JsonString(report.error);
    if (!report.read) {
        // An unread report still gives a complete object, with readings, settings and alarms set
        // to null.
        return out + ",\"readings\":null,\"settings\":null,\"alarms\":null}\n";
    }
    const char* groups[] = {"temperature_celsius", "fan_rpm", "voltage_volts"};
    out += ",\"readings\":{";
    for (int kind = 0; kind < 3; ++kind) {
        out += kind == 0 ? "" : ",";
        out += JsonString(groups[kind]) + ":{";
        bool first = true;
        for (const ReadingSpec& spec : kReadings) {
            // Kinds are matched by their integer value against the index into groups, so the group
            // names must follow the order of ReadingKind.
            if (static_cast<int>(spec.kind) != kind) {
                continue;
            }
            out += first ? "" : ",";
            first = false;
            // Values are in base units, so temperatures stay in Celsius whatever the unit setting
            // is, unlike in the text format.
            out += JsonString(spec.key) + ":" + BaseValueText(report, spec.id);
        }
        out += "}";
    }
    const MonitorSettings& s = report.settings;
    out += "},\"settings\":{\"unit\":";
    out += JsonString(UnitName(report));
    // The thresholds are given unconverted, in the unit named by "unit".
    out += ",\"over_temperature\":{\"cpu\":" + std::to_string(s.m_nCpuOverTemp) +
           ",\"system\":" + std::to_string(s.m_nSysOverTemp) + "}";
    out += ",\"hysteresis_temperature\":{\"cpu\":" + std::to_string(s.m_nCpuHysTemp) +
           ",\"system\":" + std::to_string(s.m_nSysHysTemp) + "}";
    out += ",\"voltage_band_percent\":{\"high\":" + std::to_string(s.m_nVoltHighLimit) +
           ",\"low\":" + std::to_string(s.m_nVoltLowLimit) + "}";
    out += ",\"voltage_band_factor\":{\"high\":" + NumberText(s.m_fVoltHighFactor) +
           ",\"low\":" + NumberText(s.m_fVoltLowFactor) + "}";
    out += ",\"voltage_limits_volts\":{";
    for (int rail = 0; rail < kRailCount; ++rail) {
        const RailBounds band = RailBand(rail, s);
        out += rail == 0 ? "" : ",";
        out += JsonString(
                   Reading(static_cast<ReadingId>(static_cast<int>(ReadingId::kV25) + rail)).key) +
               ":{\"high\":" + NumberText(band.high) + ",\"low\":" + NumberText(band.low) + "}";
    }
    out += "},\"poll_period_ms\":" + std::to_string(s.m_nPollPeriod) + "}";
    out += ",\"alarms\":{";
    for (const AlarmRule& rule : kAlarmRules) {
        // A comma goes before every alarm except kCpuOverHeat, so that alarm must be first in
        // kAlarmRules.
        out += rule.id == AlarmId::kCpuOverHeat ? "" : ",";
        out += JsonString(rule.key) + ":{\"armed\":" + JsonBool(State(report, rule.id).armed) +
               ",\"holds\":" + JsonBool(State(report, rule.id).holds) + "}";
    }
    return out + "}}\n";
}

std::string FormatOpenMetrics(const PrintReport& report) {
    std::string out;
    Family(out, "hwmonitor_read_success",
           "Whether the sensors were read (1) or the read was refused or failed (0).");
    // The success and info families are written even for a failed read, so a scrape still has
    // them.
    Sample(out, "hwmonitor_read_success", "", report.read ? "1" : "0");
    Family(out, "hwmonitor_info",
           "Where the readings come from: demo or real, and the PCI "
           "location of the monitoring function.");
    Sample(out, "hwmonitor_info",
           Label("source", report.demo ? "demo" : "real") + "," +
               Label("pci", report.pci ? PciText(*report.pci) : ""),
           "1");
    if (!report.read) {
        // The "# EOF" line ends both the short output and the full one.
        return out + "# EOF\n";
    }
    struct Group {
        ReadingKind kind;
        const char* name;
        const char* help;
        const char* label;
    };
    const Group groups[] = {
        {ReadingKind::kTemperature, "hwmonitor_temperature_celsius", "Temperature.", "sensor"},
        {ReadingKind::kFanSpeed, "hwmonitor_fan_speed_rpm",
         "Fan speed; 0 when the fan gives no count.", "sensor"},
        {ReadingKind::kVoltage, "hwmonitor_voltage_volts", "Supply voltage.", "rail"},
    };
    for (const Group& group : groups) {
        Family(out, group.name, group.help);
        for (const ReadingSpec& spec : kReadings) {
            if (spec.kind == group.kind) {
                Sample(out, group.name, Label(group.label, spec.key),
                       BaseValueText(report, spec.id));
            }
        }
    }
    const MonitorSettings& s = report.settings;
    Family(out, "hwmonitor_temperature_limit_celsius",
           "Over-heat limit: the alarm holds above it.");
    Sample(out, "hwmonitor_temperature_limit_celsius", Label("sensor", "cpu"),
           NumberText(LimitCelsius(report, s.m_nCpuOverTemp)));
    Sample(out, "hwmonitor_temperature_limit_celsius", Label("sensor", "system"),
           NumberText(LimitCelsius(report, s.m_nSysOverTemp)));
    Family(out, "hwmonitor_voltage_limit_volts",
           "Band of a supervised rail: the alarm holds above high or below low.");
    // The bands are written for every rail, whether or not the voltage alarm is armed.
    for (int rail = 0; rail < kRailCount; ++rail) {
        const RailBounds band = RailBand(rail, s);
        const std::string railLabel = Label(
            "rail", Reading(static_cast<ReadingId>(static_cast<int>(ReadingId::kV25) + rail)).key);
        Sample(out, "hwmonitor_voltage_limit_volts", railLabel + "," + Label("bound", "high"),
               NumberText(band.high));
        Sample(out, "hwmonitor_voltage_limit_volts", railLabel + "," + Label("bound", "low"),
               NumberText(band.low));
    }
    Family(out, "hwmonitor_alarm_armed", "Whether the alarm is switched on (1) or off (0).");
    for (const AlarmRule& rule : kAlarmRules) {
        Sample(out, "hwmonitor_alarm_armed", Label("alarm", rule.key),
               State(report, rule.id).armed ? "1" : "0");
    }
    Family(out, "hwmonitor_alarm_holds",
           "Whether the alarm's condition holds (1) or not (0), armed or not.");
    for (const AlarmRule& rule : kAlarmRules) {
        Sample(out, "hwmonitor_alarm_holds", Label("alarm", rule.key),
               State(report, rule.id).holds ? "1" : "0");
    }
    return out + "# EOF\n";
}

std::string FormatCheck(const PrintReport& report) {
    if (!report.read) {
        return "HWMONITOR UNKNOWN - " + report.error + "\n";
    }
    // Only 0 or 2 can occur here, since the report was read.
    const int status = ReportExitStatus(report);
    std::string out = status == 0 ? "HWMONITOR OK - " : "HWMONITOR CRITICAL - ";
    if (status == 0) {
        const char* unit = ReadingUnit(ReadingKind::kTemperature, report.settings.m_nTempType);
        out += "CPU " +
               FormatReading(ReadingId::kCpuTemp, ShownValue(report, ReadingId::kCpuTemp)) + " " +
               unit + ", system " +
               FormatReading(ReadingId::kSysTemp, ShownValue(report, ReadingId::kSysTemp)) + " " +
               unit + ", no armed alarm holds";
    } else {
        bool first = true;
        // The critical text lists the labels of the firing alarms, separated by commas, in the
        // order of kAlarmRules.
        for (const AlarmRule& rule : kAlarmRules) {
            if (Firing(report, rule.id)) {
                out += first ? "" : ", ";
                out += rule.label;
                first = false;
            }
        }
    }
    // Performance data: 'label'=value;warn;crit, crit as the range outside which the alarm
    // holds, given only for an armed alarm.
    out += " |";
    const MonitorSettings& s = report.settings;
    for (const ReadingSpec& spec : kReadings) {
        const int rail = RailIndex(spec.id);
        // Temperatures are given in the shown unit, the same unit as the over-heat thresholds used
        // as crit below.
        std::string value = spec.kind == ReadingKind::kTemperature
                                ? NumberText(ShownValue(report, spec.id))
                                : BaseValueText(report, spec.id);
        std::string crit;
        if (spec.id == ReadingId::kCpuTemp && State(report, AlarmId::kCpuOverHeat).armed) {
            // In the plugin range syntax, "~:N" means from minus infinity to N, so the alarm holds
            // above N.
            crit = "~:" + std::to_string(s.m_nCpuOverTemp);
        } else if (spec.id == ReadingId::kSysTemp && State(report, AlarmId::kSysOverHeat).armed) {
            crit = "~:" + std::to_string(s.m_nSysOverTemp);
        } else if ((spec.id == ReadingId::kCpuFan && State(report, AlarmId::kCpuFan).armed) ||
                   (spec.id == ReadingId::kSysFan && State(report, AlarmId::kSysFan).armed)) {
            // "1:" means critical below 1, which is a fan that gives no count.
            crit = "1:";
        } else if (rail >= 0 && State(report, AlarmId::kVoltage).armed) {
            const RailBounds band = RailBand(rail, s);
            // The voltage range is written as low:high, the band outside which the alarm holds.
            crit = NumberText(band.low) + ":" + NumberText(band.high);
        }
        // A suffix is added to temperatures and fans because they can share a key; voltage keys
        // stand alone.
        const std::string label =
            spec.kind == ReadingKind::kVoltage
                ? std::string(spec.key)
                : std::string(spec.key) +
                      (spec.kind == ReadingKind::kTemperature ? "_temperature" : "_fan");
        // The double semicolon leaves the warning field empty, and a reading without an armed
        // alarm gets no thresholds at all.
        out += ' ' + label + '=' + value + (crit.empty() ? "" : ";;" + crit);
    }
    return out + "\n";
}
