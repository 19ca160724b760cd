// The About box: icon, program name, version and maker, and an OK button. It shows the
// template as it stands and exchanges no data.
#pragma once

#include "platform/framework/Framework.h"

class CAboutDlg : public fw::CDialog {
public:
    CAboutDlg();

protected:
    void DoDataExchange(fw::CDataExchange* dx) override;
};
