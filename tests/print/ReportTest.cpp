// The four outputs of one reading, byte for byte on a fixed report, and what a failed read
// writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "print/Report.h"
#include "settings/VoltageBand.h"

namespace {

PrintReport Sample() {
    PrintReport r;
    r.demo = true;
    r.pci = PciLocation{0, 7, 4};
    r.read = true;
    r.settings.m_nTempType = 0;
    r.settings.m_nCpuOverTemp = 50;
    r.settings.m_nSysOverTemp = 45;
    r.settings.m_nCpuHysTemp = 40;
    r.settings.m_nSysHysTemp = 35;
    r.settings.m_nVoltHighLimit = 110;
    r.settings.m_nVoltLowLimit = 90;
    r.settings.m_fVoltHighFactor = BandFactor(110);
    r.settings.m_fVoltLowFactor = BandFactor(90);
    r.settings.m_nPollPeriod = 5000;
    r.settings.m_bCpuOverAlarm = 1;
    r.settings.m_bVoltAlarm = 1;
    r.readings.cpuTemp = 51;
    r.readings.sysTemp = 40;
    r.readings.rails = {2.5f, 3.3f, 5.0f, 13.5f};
    r.readings.vcore = 1.75;
    r.readings.cpuFanRpm = 4000;
    r.readings.sysFanRpm = 0;
    r.alarms = {{{true, true}, {false, false}, {false, false}, {false, true}, {true, true}}};
    return r;
}

TEST(Report, TextMarksOnlyArmedAlarmsThatHold) {
    EXPECT_EQ(FormatText(Sample()), "CPU temperature:         51 C  ALARM: CPU over-heat\n"
                                    "System temperature:      40 C\n"
                                    "CPU fan:               4000 RPM\n"
                                    "System fan:               0 RPM\n"
                                    "VCore:                 1.75 V\n"
                                    "2.5 V:                 2.50 V\n"
                                    "3.3 V:                 3.30 V\n"
                                    "5 V:                   5.00 V\n"
                                    "12 V:                 13.50 V  ALARM: Voltage out of band\n");
    // Switching the unit changes only what is shown: 51 C prints as 123 F, since 51 × 9 / 5 + 32 =
    // 123.8 without its fraction.
    PrintReport f = Sample();
    f.settings.m_nTempType = 1;
    EXPECT_EQ(FormatText(f).substr(0, 50), "CPU temperature:        123 F  ALARM: CPU over-hea");
}

// The voltage limits are nominal volts times the band factor held as a float. 1.1f is
// 1.10000002384..., so 2.5 × that prints as 2.7500000596046448, and 12 × that as
// 13.200000286102295.
TEST(Report, JsonSchemaOne) {
    EXPECT_EQ(
        FormatJson(Sample()),
        "{\"schema\":1,\"source\":{\"kind\":\"demo\",\"pci\":\"0000:00:07.4\"},\"read\":true,"
        "\"error\":null,\"readings\":{\"temperature_celsius\":{\"cpu\":51,\"system\":40},"
        "\"fan_rpm\":{\"cpu\":4000,\"system\":0},\"voltage_volts\":{\"vcore\":1.75,\"v2_5\":2.5,"
        "\"v3_3\":3.3,\"v5\":5,\"v12\":13.5}},\"settings\":{\"unit\":\"celsius\","
        "\"over_temperature\":{\"cpu\":50,\"system\":45},\"hysteresis_temperature\":{\"cpu\":40,"
        "\"system\":35},\"voltage_band_percent\":{\"high\":110,\"low\":90},"
        "\"voltage_band_factor\":{\"high\":1.1,\"low\":0.9},\"voltage_limits_volts\":{"
        "\"v2_5\":{\"high\":2.7500000596046448,\"low\":2.2499999403953552},"
        "\"v3_3\":{\"high\":3.630000078678131,\"low\":2.9699999213218686},"
        "\"v5\":{\"high\":5.5000001192092896,\"low\":4.4999998807907104},"
        "\"v12\":{\"high\":13.200000286102295,\"low\":10.799999713897705}},"
        "\"poll_period_ms\":5000},\"alarms\":{\"cpu_overheat\":{\"armed\":true,\"holds\":true},"
        "\"system_overheat\":{\"armed\":false,\"holds\":false},\"cpu_fan\":{\"armed\":false,"
        "\"holds\":false},\"system_fan\":{\"armed\":false,\"holds\":true},\"voltage\":{"
        "\"armed\":true,\"holds\":true}}}\n");
}

TEST(Report, FailedReadSaysWhyInEveryFormat) {
    // A report that was never read: no readings or settings, only the error. It must exit 3, print
    // no text, and put quotes escaped into JSON.
    PrintReport r;
    r.demo = false;
    r.error = "Hardware Monitor Error! Can't find 'hmhard.dat' \"x\"";
    EXPECT_EQ(ReportExitStatus(r), 3);
    EXPECT_EQ(FormatText(r), "");
    EXPECT_EQ(FormatJson(r),
              "{\"schema\":1,\"source\":{\"kind\":\"real\",\"pci\":null},\"read\":false,"
              "\"error\":\"Hardware Monitor Error! Can't find 'hmhard.dat' \\\"x\\\"\","
              "\"readings\":null,\"settings\":null,\"alarms\":null}\n");
    EXPECT_EQ(FormatOpenMetrics(r),
              "# HELP hwmonitor_read_success Whether the sensors were read (1) or the read was "
              "refused or failed (0).\n"
              "# TYPE hwmonitor_read_success gauge\n"
              "hwmonitor_read_success 0\n"
              "# HELP hwmonitor_info Where the readings come from: demo or real, and the PCI "
              "location of the monitoring function.\n"
              "# TYPE hwmonitor_info gauge\n"
              "hwmonitor_info{source=\"real\",pci=\"\"} 1\n"
              "# EOF\n");
    EXPECT_EQ(FormatCheck(r), "HWMONITOR UNKNOWN - " + r.error + "\n");
}

TEST(Report, CheckLineWithPerformanceData) {
    // The status names each armed alarm that holds. cpu_temperature's ~:50 critical range runs up
    // to the over-temperature, and each rail's range runs from its low limit to its high one.
    EXPECT_EQ(FormatCheck(Sample()),
              "HWMONITOR CRITICAL - CPU over-heat, Voltage out of band | cpu_temperature=51;;~:50 "
              "system_temperature=40 cpu_fan=4000 system_fan=0 vcore=1.75 "
              "v2_5=2.5;;2.2499999403953552:2.7500000596046448 "
              "v3_3=3.3;;2.9699999213218686:3.630000078678131 "
              "v5=5;;4.4999998807907104:5.5000001192092896 "
              "v12=13.5;;10.799999713897705:13.200000286102295\n");
    PrintReport ok = Sample();
    // With no alarm armed or holding, the status is OK and the exit code 0.
    ok.alarms = {};
    EXPECT_EQ(ReportExitStatus(ok), 0);
    EXPECT_EQ(FormatCheck(ok).substr(0, 60),
              "HWMONITOR OK - CPU 51 C, system 40 C, no armed alarm holds |");
}

TEST(Report, MetricsCarryTheReadingsLimitsAndAlarms) {
    PrintReport f = Sample();
    f.settings.m_nTempType = 1;
    f.settings.m_nCpuOverTemp = 123; // (123 - 32) * 5 / 9 = 50.55...
    // Metrics stay in Celsius even though the settings are in Fahrenheit, so the CPU limit 123 F
    // appears as 50.55555555555556.
    const std::string text = FormatOpenMetrics(f);
    for (const char* line : {
             "hwmonitor_read_success 1\n",
             "hwmonitor_info{source=\"demo\",pci=\"0000:00:07.4\"} 1\n",
             "hwmonitor_temperature_celsius{sensor=\"cpu\"} 51\n",
             "hwmonitor_fan_speed_rpm{sensor=\"system\"} 0\n",
             "hwmonitor_voltage_volts{rail=\"v12\"} 13.5\n",
             "hwmonitor_voltage_volts{rail=\"vcore\"} 1.75\n",
             "hwmonitor_temperature_limit_celsius{sensor=\"cpu\"} 50.55555555555556\n",
             "hwmonitor_voltage_limit_volts{rail=\"v5\",bound=\"low\"} 4.4999998807907104\n",
             "hwmonitor_alarm_armed{alarm=\"cpu_fan\"} 0\n",
             "hwmonitor_alarm_holds{alarm=\"system_fan\"} 1\n",
             "# TYPE hwmonitor_alarm_holds gauge\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    EXPECT_EQ(text.substr(text.size() - 6), "# EOF\n");
}

TEST(Report, Helpers) {
    // Line breaks and blank lines become single spaces, and the trailing one is dropped.
    EXPECT_EQ(OneLine("A!\nB !!\n\nC: x.\n"), "A! B !! C: x.");
    // The domain is always 0000 and device 31 prints as hex 1f.
    EXPECT_EQ(PciText({2, 31, 7}), "0000:02:1f.7");
    // A float prints at its own precision, "3.3" rather than the double expansion of 3.3f.
    EXPECT_EQ(NumberText(3.3f), "3.3");
    EXPECT_EQ(NumberText(0.1), "0.1");
}

// The shortest text that reads back exactly, written as the C++ library's shortest form: every
// power of two and a sweep of bit patterns of both widths, against std::to_chars.
template <typename Number, typename Bits> void ExpectShortestLikeToChars(Bits pattern) {
    Number value;
    // Reinterprets the bit pattern as the number. Infinities and NaNs are skipped, since only
    // finite values are compared.
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) {
        return;
    }
    char expected[64];
    // to_chars with no format argument writes the shortest text that reads back exactly.
    const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
    // The failing value is printed in hex float so its exact bits show.
    ASSERT_EQ(NumberText(value), std::string(expected, end)) << std::hexfloat << value;
}

TEST(Report, NumberTextIsTheShortestThatReadsBack) {
    // 100000 gives "1e+05" while 123456 stays fixed, so the shorter of fixed and scientific is
    // chosen, as with 0.0001 against 0.001.
    for (const auto& [value, text] :
         std::vector<std::pair<double, const char*>>{{0.0, "0"},
                                                     {-0.0, "-0"},
                                                     {4000.0, "4000"},
                                                     {100000.0, "1e+05"},
                                                     {123456.0, "123456"},
                                                     {0.0001, "1e-04"},
                                                     {0.001, "0.001"},
                                                     {1.25, "1.25"},
                                                     {-12.09, "-12.09"},
                                                     {1e21, "1e+21"},
                                                     {5e-324, "5e-324"}}) {
        EXPECT_EQ(NumberText(value), text);
    }
    // A fixed seed makes the sweep identical on every run.
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 20000; ++i) {
        ExpectShortestLikeToChars<float>(static_cast<uint32_t>(random()));
        ExpectShortestLikeToChars<double>(random());
    }
    // Each exponent field with a zero fraction is a power of two, or zero at field 0. The all-ones
    // field is left out because it holds infinity and NaN.
    for (uint32_t exponent = 0; exponent < 0xFF; ++exponent) {
        ExpectShortestLikeToChars<float>(exponent << 23);
    }
    for (uint64_t exponent = 0; exponent < 0x7FF; ++exponent) {
        ExpectShortestLikeToChars<double>(exponent << 52);
    }
}

} // namespace
