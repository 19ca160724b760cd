// The monitor dialog's window-frame handlers: the About entry of the system menu and the
// picture of the minimised window.
#include "ui/AboutDlg.h"
#include "ui/MonitorDlg.h"

namespace {

// The platform keeps the four low bits of a system command for itself.
constexpr fw::UINT kSystemCommandMask = 0xFFF0;

} // namespace

IconPoint CentredIconOrigin(const fw::CRect& client, int iconWidth, int iconHeight) {
    return {(client.right - client.left - iconWidth + 1) / 2,
            (client.bottom - client.top - iconHeight + 1) / 2};
}

void CMonitorDlg::OnSysCommand(fw::UINT id, fw::LPARAM lParam) {
    if ((id & kSystemCommandMask) == IDM_ABOUTBOX) {
        // Polling goes on while the box is open: its ticks run inside the box's loop.
        CAboutDlg about;
        about.DoModal();
        return;
    }
    fw::CDialog::OnSysCommand(id, lParam);
}

void CMonitorDlg::OnPaint() {
    if (!IsIconic()) {
        fw::CDialog::OnPaint();
        return;
    }
    fw::CPaintDC dc(this);
    SendMessage(fw::WM_ICONERASEBKGND, dc.GetSafeHdc(), 0);
    fw::CRect client;
    GetClientRect(&client);
    const IconPoint origin = CentredIconOrigin(client, fw::GetSystemMetrics(fw::SM_CXICON),
                                               fw::GetSystemMetrics(fw::SM_CYICON));
    dc.DrawIcon(origin.x, origin.y, m_hIcon);
}

fw::HCURSOR CMonitorDlg::OnQueryDragIcon() {
    return m_hIcon;
}
