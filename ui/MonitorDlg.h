// The monitor dialog: shows the readings beside the user's settings, applies, saves and
// reloads those settings, and polls the sensors on its one window timer, raising the alarms.
// The settings members come from MonitorSettings; the dialog's data exchange binds them to
// the controls directly.
#pragma once

#include <array>
#include <string>

#include "monitor/ReadingTable.h"
#include "platform/framework/Framework.h"
#include "settings/MonitorSettings.h"
#include "ui/res/ResourceIds.h"

class CMonitorDlg : public fw::CDialog, public MonitorSettings {
public:
    explicit CMonitorDlg(fw::CWnd* parent = nullptr);

    // Settings and fresh readings into every control; converts the four temperature settings
    // first when they are held in another unit than the one to be shown.
    void RefreshDisplay();
    // The controls into the settings members.
    void ReadControls();

    // Framework handlers.
    fw::BOOL OnInitDialog() override;
    void DoDataExchange(fw::CDataExchange* dx) override;
    fw::BOOL OnCommand(fw::UINT id) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(fw::UINT_PTR id) override;
    void OnSysCommand(fw::UINT id, fw::LPARAM lParam) override;
    void OnPaint() override;
    fw::HCURSOR OnQueryDragIcon() override;

    // Texts last written to the reading controls.
    std::string m_strCpuTemp;
    std::string m_strSysTemp;
    std::string m_strVCore;
    std::string m_strV50;
    std::string m_strV12;
    std::string m_strCpuFan;
    std::string m_strSysFan;
    std::string m_strV25;
    std::string m_strV33;
    std::string m_strPollInterval; // the interval list's text, for the data exchange only
    fw::HICON m_hIcon;

    // Where each reading is shown: its field and the text last written there. In the order
    // the tick writes them.
    struct ReadingField {
        ReadingId reading;
        int controlId;
        std::string CMonitorDlg::*text;
    };
    static const std::array<ReadingField, kReadingCount> kReadingFields;

protected:
    void OnSaveFailed() override;

private:
    // Button handlers.
    void OnUpdateWithoutSave();
    void OnUpdateAndSave();
    void OnDefaultSetting();
    void OnUserSetting();
    void OnCloseButton();
    void OnMinimize();

    void StopPolling() { KillTimer(ID_POLL_TIMER); }
    void StartPolling() { SetTimer(ID_POLL_TIMER, static_cast<fw::UINT>(m_nPollPeriod)); }
    void ReloadSettings(const char* fileName);
    void ShowAlarm(const char* text, const char* caption);
};

// Where OnPaint draws the icon of the minimised window: centred in the client area, the
// halves truncated toward zero (so a client area narrower than the icon gives 0 or less).
struct IconPoint {
    int x;
    int y;
};
IconPoint CentredIconOrigin(const fw::CRect& client, int iconWidth, int iconHeight);
