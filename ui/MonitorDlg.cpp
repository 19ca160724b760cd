#include "ui/MonitorDlg.h"

#include <array>
#include <span>

#include "hw/SensorChip.h"
#include "settings/PollPeriods.h"
#include "settings/TemperatureUnits.h"
#include "settings/VoltageBand.h"

namespace {

using fw::BOOL;
using fw::FALSE;
using fw::TRUE;

struct BoundInt {
    int controlId;
    int32_t MonitorSettings::*member;
};

// The four temperature settings, in the order they are shown, read and converted.
constexpr std::array<BoundInt, 4> kTemperatureBoxes = {{
    {IDC_CPU_OVER_TEMP, &MonitorSettings::m_nCpuOverTemp},
    {IDC_CPU_HYS_TEMP, &MonitorSettings::m_nCpuHysTemp},
    {IDC_SYS_OVER_TEMP, &MonitorSettings::m_nSysOverTemp},
    {IDC_SYS_HYS_TEMP, &MonitorSettings::m_nSysHysTemp},
}};

// The five alarm switches, in the order they are shown and read.
constexpr std::array<BoundInt, 5> kAlarmSwitches = {{
    {IDC_CPU_OVER_ALARM, &MonitorSettings::m_bCpuOverAlarm},
    {IDC_SYS_OVER_ALARM, &MonitorSettings::m_bSysOverAlarm},
    {IDC_CPU_FAN_ALARM, &MonitorSettings::m_bCpuFanAlarm},
    {IDC_SYS_FAN_ALARM, &MonitorSettings::m_bSysFanAlarm},
    {IDC_VOLT_ALARM, &MonitorSettings::m_bVoltAlarm},
}};

// The texts the data exchange writes back from the controls.
constexpr std::array<std::string CMonitorDlg::*, 10> kExchangedTexts = {
    &CMonitorDlg::m_strCpuTemp,      &CMonitorDlg::m_strSysTemp, &CMonitorDlg::m_strVCore,
    &CMonitorDlg::m_strV50,          &CMonitorDlg::m_strV12,     &CMonitorDlg::m_strCpuFan,
    &CMonitorDlg::m_strSysFan,       &CMonitorDlg::m_strV25,     &CMonitorDlg::m_strV33,
    &CMonitorDlg::m_strPollInterval,
};

// The dialog shows the temperatures first: they come first in the field table.
constexpr size_t kTemperatureFieldCount = 2;

} // namespace

const std::array<CMonitorDlg::ReadingField, kReadingCount> CMonitorDlg::kReadingFields = {{
    {ReadingId::kCpuTemp, IDC_CPU_TEMP, &CMonitorDlg::m_strCpuTemp},
    {ReadingId::kSysTemp, IDC_SYS_TEMP, &CMonitorDlg::m_strSysTemp},
    {ReadingId::kVCore, IDC_VCORE, &CMonitorDlg::m_strVCore},
    {ReadingId::kV25, IDC_V25, &CMonitorDlg::m_strV25},
    {ReadingId::kV33, IDC_V33, &CMonitorDlg::m_strV33},
    {ReadingId::kV50, IDC_V50, &CMonitorDlg::m_strV50},
    {ReadingId::kV12, IDC_V12, &CMonitorDlg::m_strV12},
    {ReadingId::kCpuFan, IDC_CPU_FAN, &CMonitorDlg::m_strCpuFan},
    {ReadingId::kSysFan, IDC_SYS_FAN, &CMonitorDlg::m_strSysFan},
}};

CMonitorDlg::CMonitorDlg(fw::CWnd* parent)
    : fw::CDialog(IDD_MONITOR_DIALOG, parent), m_hIcon(fw::LoadIcon(IDR_MAINFRAME)) {}

void CMonitorDlg::DoDataExchange(fw::CDataExchange* dx) {
    fw::CDialog::DoDataExchange(dx);
    fw::DDX_Text(dx, IDC_CPU_OVER_TEMP, m_nCpuOverTemp);
    fw::DDX_Text(dx, IDC_CPU_HYS_TEMP, m_nCpuHysTemp);
    fw::DDX_Text(dx, IDC_CPU_TEMP, m_strCpuTemp);
    fw::DDX_Text(dx, IDC_SYS_OVER_TEMP, m_nSysOverTemp);
    fw::DDX_Text(dx, IDC_SYS_HYS_TEMP, m_nSysHysTemp);
    fw::DDX_Text(dx, IDC_SYS_TEMP, m_strSysTemp);
    fw::DDX_Radio(dx, IDC_CELSIUS, m_nTempType);
    fw::DDX_Text(dx, IDC_VCORE, m_strVCore);
    fw::DDX_Text(dx, IDC_V50, m_strV50);
    fw::DDX_Text(dx, IDC_V12, m_strV12);
    fw::DDX_Text(dx, IDC_CPU_FAN, m_strCpuFan);
    fw::DDX_Text(dx, IDC_SYS_FAN, m_strSysFan);
    fw::DDX_Check(dx, IDC_CPU_OVER_ALARM, m_bCpuOverAlarm);
    fw::DDX_Check(dx, IDC_SYS_OVER_ALARM, m_bSysOverAlarm);
    fw::DDX_Check(dx, IDC_CPU_FAN_ALARM, m_bCpuFanAlarm);
    fw::DDX_Check(dx, IDC_SYS_FAN_ALARM, m_bSysFanAlarm);
    fw::DDX_Check(dx, IDC_VOLT_ALARM, m_bVoltAlarm);
    fw::DDX_Text(dx, IDC_V25, m_strV25);
    fw::DDX_Text(dx, IDC_V33, m_strV33);
    fw::DDX_CBString(dx, IDC_POLL_INTERVAL, m_strPollInterval);
    fw::DDX_Text(dx, IDC_VOLT_HIGH_LIMIT, m_nVoltHighLimit);
    fw::DDX_Text(dx, IDC_VOLT_LOW_LIMIT, m_nVoltLowLimit);
}

BOOL CMonitorDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();

    if (fw::CMenu* systemMenu = GetSystemMenu(FALSE)) {
        const char* aboutText = fw::FindString(IDS_ABOUTBOX);
        if (aboutText != nullptr && *aboutText != '\0') {
            systemMenu->AppendMenu(fw::MF_SEPARATOR);
            systemMenu->AppendMenu(fw::MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    CSensorChip chip; // finds the monitor before the first readings
    LoadSettings(kUserSettingsFile);
    RefreshDisplay();
    // No alarm before the first tick, one full period from now.
    StartPolling();
    return TRUE;
}

void CMonitorDlg::RefreshDisplay() {
    CSensorChip chip;
    const bool fahrenheit = m_nTempType == kFahrenheit;
    CheckRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT, fahrenheit ? IDC_FAHRENHEIT : IDC_CELSIUS);
    const auto temperatureFields = std::span(kReadingFields).first(kTemperatureFieldCount);
    for (const ReadingField& field : temperatureFields) {
        const auto celsius = static_cast<int32_t>(Reading(field.reading).read(chip));
        this->*field.text = FormatReading(field.reading, ShownTemperature(celsius, m_nTempType));
    }
    if (fahrenheit && g_bThresholdsInFahrenheit == 0) {
        for (const BoundInt& box : kTemperatureBoxes) {
            this->*box.member = CelsiusToFahrenheit(this->*box.member);
        }
        g_bThresholdsInFahrenheit = 1;
    } else if (!fahrenheit && g_bThresholdsInFahrenheit == 1) {
        for (const BoundInt& box : kTemperatureBoxes) {
            this->*box.member = FahrenheitToCelsius(this->*box.member);
        }
        g_bThresholdsInFahrenheit = 0;
    }
    for (const BoundInt& box : kTemperatureBoxes) {
        SetDlgItemInt(box.controlId, static_cast<fw::UINT>(this->*box.member), TRUE);
    }
    for (const ReadingField& field : temperatureFields) {
        SetDlgItemText(field.controlId, (this->*field.text).c_str());
    }

    // Each voltage and fan is read, shown and only then the next one read.
    for (const ReadingField& field : std::span(kReadingFields).subspan(kTemperatureFieldCount)) {
        this->*field.text = FormatReading(field.reading, Reading(field.reading).read(chip));
        SetDlgItemText(field.controlId, (this->*field.text).c_str());
    }

    // An index outside the list leaves it without a selection.
    SendDlgItemMessage(IDC_POLL_INTERVAL, fw::CB_SETCURSEL,
                       static_cast<fw::WPARAM>(static_cast<fw::LPARAM>(m_nPollIndex)));
    // The bands are shown as signed values, so a limit typed as -5 reads -5 again.
    SetDlgItemInt(IDC_VOLT_HIGH_LIMIT, m_nVoltHighLimit, TRUE);
    SetDlgItemInt(IDC_VOLT_LOW_LIMIT, m_nVoltLowLimit, TRUE);
    for (const BoundInt& alarm : kAlarmSwitches) {
        CheckDlgButton(alarm.controlId, this->*alarm.member ? 1 : 0);
    }
}

void CMonitorDlg::ReadControls() {
    CSensorChip chip; // finds the monitor afresh, as every operation on the settings does

    // Text that is not a number reads as 0; the Update buttons take it without a word.
    for (const BoundInt& box : kTemperatureBoxes) {
        this->*box.member = static_cast<int32_t>(GetDlgItemInt(box.controlId, nullptr, TRUE));
    }
    m_nVoltHighLimit = GetDlgItemInt(IDC_VOLT_HIGH_LIMIT, nullptr, TRUE);
    m_nVoltLowLimit = GetDlgItemInt(IDC_VOLT_LOW_LIMIT, nullptr, TRUE);
    m_fVoltHighFactor = BandFactor(m_nVoltHighLimit);
    m_fVoltLowFactor = BandFactor(m_nVoltLowLimit);

    // The temperatures just read are in the unit the boxes showed; g_bThresholdsInFahrenheit
    // still says so, and the RefreshDisplay that follows converts them to the new unit.
    m_nTempType =
        GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT) == IDC_CELSIUS ? kCelsius : kFahrenheit;

    for (const BoundInt& alarm : kAlarmSwitches) {
        this->*alarm.member = IsDlgButtonChecked(alarm.controlId) != 0;
    }

    // A list without a selection has no period: the one in force stays.
    const fw::LRESULT selection = SendDlgItemMessage(IDC_POLL_INTERVAL, fw::CB_GETCURSEL);
    if (selection >= 0 && selection < kPollPeriodCount) {
        m_nPollIndex = static_cast<int32_t>(selection);
        m_nPollPeriod = kPollPeriods[m_nPollIndex];
    }
}

BOOL CMonitorDlg::OnCommand(fw::UINT id) {
    switch (static_cast<int>(id)) {
    case IDC_UPDATE:
        OnUpdateWithoutSave();
        return TRUE;
    case IDC_UPDATE_SAVE:
        OnUpdateAndSave();
        return TRUE;
    case IDC_DEFAULT_SETTING:
        OnDefaultSetting();
        return TRUE;
    case IDC_USER_SETTING:
        OnUserSetting();
        return TRUE;
    case IDC_CLOSE:
        OnCloseButton();
        return TRUE;
    case IDC_MINIMIZE:
        OnMinimize();
        return TRUE;
    default:
        // Clicks on the unit buttons and alarm switches take effect only through an Update
        // button; they and the standard commands are the base's.
        return fw::CDialog::OnCommand(id);
    }
}

// The four setting buttons stop polling while they work and restart it with the period then
// in force, so the next tick comes one full period after the press.
void CMonitorDlg::OnUpdateWithoutSave() {
    StopPolling();
    ReadControls();
    RefreshDisplay();
    StartPolling();
}

void CMonitorDlg::OnUpdateAndSave() {
    StopPolling();
    ReadControls();
    RefreshDisplay();
    // The settings stay applied even when the save fails.
    SaveSettings();
    StartPolling();
}

void CMonitorDlg::OnDefaultSetting() {
    ReloadSettings(kDefaultSettingsFile);
}

void CMonitorDlg::OnUserSetting() {
    ReloadSettings(kUserSettingsFile);
}

// Whatever the controls show and was not applied is discarded; the file decides the unit.
void CMonitorDlg::ReloadSettings(const char* fileName) {
    StopPolling();
    LoadSettings(fileName);
    RefreshDisplay();
    StartPolling();
}

void CMonitorDlg::OnCloseButton() {
    StopPolling();
    OnOK();
}

// Closing validates every box. A refusal must lose nothing: the exchange has already
// overwritten the members before the refused box, so they are put back (nothing reads them
// meanwhile: polling is stopped and the refusal box disables the dialog), and polling
// resumes with the period in force.
void CMonitorDlg::OnOK() {
    const MonitorSettings settingsInForce = *this;
    std::array<std::string, kExchangedTexts.size()> textsShown;
    for (size_t i = 0; i < kExchangedTexts.size(); ++i) {
        textsShown[i] = this->*kExchangedTexts[i];
    }
    if (UpdateData(TRUE)) {
        EndDialog(fw::IDOK);
        return;
    }
    static_cast<MonitorSettings&>(*this) = settingsInForce;
    for (size_t i = 0; i < kExchangedTexts.size(); ++i) {
        this->*kExchangedTexts[i] = textsShown[i];
    }
    StartPolling();
}

// Esc and the close box end the dialog without validation and without saving.
void CMonitorDlg::OnCancel() {
    StopPolling();
    fw::CDialog::OnCancel();
}

void CMonitorDlg::OnMinimize() {
    ShowWindow(fw::SW_MINIMIZE); // polling and alarms go on
}

void CMonitorDlg::OnSaveFailed() {
    MessageBox(kSaveFailedText, kSaveFailedCaption, fw::MB_ICONEXCLAMATION | fw::MB_OK);
}
