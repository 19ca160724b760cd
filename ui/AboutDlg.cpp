#include "ui/AboutDlg.h"

#include "ui/res/ResourceIds.h"

// No parent: the framework gives the box to the main window, the monitor dialog.
CAboutDlg::CAboutDlg() : fw::CDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(fw::CDataExchange* dx) {
    fw::CDialog::DoDataExchange(dx);
}
