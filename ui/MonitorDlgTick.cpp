// One polling tick: fresh readings into the display, then every armed alarm that holds, each
// as a box of its own. Polling is stopped for the whole tick, boxes included, so ticks never
// pile up behind an unanswered box.
#include "arith/ExactArithmetic.h"
#include "hw/SensorChip.h"
#include "settings/TemperatureUnits.h"
#include "ui/AlarmTexts.h"
#include "ui/DisplayFormats.h"
#include "ui/MonitorDlg.h"
#include "ui/VoltageAlarm.h"

namespace {

constexpr fw::UINT kAlarmBoxFlags = fw::MB_SETFOREGROUND | fw::MB_ICONEXCLAMATION | fw::MB_OK;
constexpr int32_t kFahrenheit = 1;

} // namespace

void CMonitorDlg::OnTimer(fw::UINT_PTR id) {
    CSensorChip chip;
    KillTimer(id);

    int cpuTemp = chip.GetCpuTemp();
    int sysTemp = chip.GetSysTemp();
    // The rails are held in single precision; the alarm compares these very values.
    const RailReadings rails = {exact::ToFloat(chip.GetV25()), exact::ToFloat(chip.GetV33()),
                                exact::ToFloat(chip.GetV50()), exact::ToFloat(chip.GetV12())};
    // The limits are held in the unit shown, so compare in that unit too.
    if (m_nTempType == kFahrenheit) {
        cpuTemp = CelsiusToFahrenheit(cpuTemp);
        sysTemp = CelsiusToFahrenheit(sysTemp);
    }

    m_strCpuTemp = FormatWhole(cpuTemp);
    m_strSysTemp = FormatWhole(sysTemp);
    m_strVCore = FormatVolts(chip.GetVCore());
    m_strV25 = FormatVolts(rails[0]);
    m_strV33 = FormatVolts(rails[1]);
    m_strV50 = FormatVolts(rails[2]);
    m_strV12 = FormatVolts(rails[3]);
    m_strCpuFan = FormatWhole(chip.GetCpuFanRpm());
    m_strSysFan = FormatWhole(chip.GetSysFanRpm());

    // The display is complete before any alarm box opens.
    SetDlgItemText(IDC_CPU_TEMP, m_strCpuTemp.c_str());
    SetDlgItemText(IDC_SYS_TEMP, m_strSysTemp.c_str());
    SetDlgItemText(IDC_VCORE, m_strVCore.c_str());
    SetDlgItemText(IDC_V25, m_strV25.c_str());
    SetDlgItemText(IDC_V33, m_strV33.c_str());
    SetDlgItemText(IDC_V50, m_strV50.c_str());
    SetDlgItemText(IDC_V12, m_strV12.c_str());
    SetDlgItemText(IDC_CPU_FAN, m_strCpuFan.c_str());
    SetDlgItemText(IDC_SYS_FAN, m_strSysFan.c_str());

    if (m_bCpuOverAlarm && cpuTemp > m_nCpuOverTemp) {
        ShowAlarm(kCpuOverHeatAlarm.text, kCpuOverHeatAlarm.caption);
    }
    if (m_bSysOverAlarm && sysTemp > m_nSysOverTemp) {
        ShowAlarm(kSysOverHeatAlarm.text, kSysOverHeatAlarm.caption);
    }
    // The fans are read again when their turn comes: a fan that has started meanwhile,
    // perhaps while an earlier box was open, raises nothing.
    if (m_bCpuFanAlarm && chip.GetCpuFanRpm() == 0) {
        ShowAlarm(kCpuFanAlarm.text, kCpuFanAlarm.caption);
    }
    if (m_bSysFanAlarm && chip.GetSysFanRpm() == 0) {
        ShowAlarm(kSysFanAlarm.text, kSysFanAlarm.caption);
    }
    if (m_bVoltAlarm) {
        const std::string text =
            ComposeVoltageAlarmText(rails, m_fVoltHighFactor, m_fVoltLowFactor);
        if (!text.empty()) {
            ShowAlarm(text.c_str(), kVoltageAlarmCaption);
        }
    }

    // The next tick comes a full period after the last box was dismissed.
    SetTimer(id, static_cast<fw::UINT>(m_nPollPeriod));
}

void CMonitorDlg::ShowAlarm(const char* text, const char* caption) {
    MessageBox(text, caption, kAlarmBoxFlags);
}
