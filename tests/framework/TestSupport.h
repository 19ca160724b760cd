// Shared pieces of the framework tests: a small dialog template of our own, a dialog that
// records what reaches its handlers, and a way to run it modally with a test body inside.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/Framework.h"
#include "platform/framework/testing/Testing.h"

class Fl_Widget;

namespace fwtest {

using namespace fw;
// The framework's hooks; the alias keeps them apart from the test library's namespace.
namespace testing = fw::testing;

constexpr int IDD_TEST = 900;
constexpr int IDD_SMALL = 901; // a second, smaller dialog (nested runs, placement)

constexpr int IDC_T_SIGNED = 2001;
constexpr int IDC_T_NAME = 2002; // the edit box after the "&Name:" label
constexpr int IDC_T_UNSIGNED = 2003;
constexpr int IDC_T_RADIO1 = 2004;
constexpr int IDC_T_RADIO2 = 2005;
constexpr int IDC_T_RADIO3 = 2006; // starts a second radio group
constexpr int IDC_T_RADIO4 = 2007;
constexpr int IDC_T_CHECK = 2008;
constexpr int IDC_T_LIST = 2009;
constexpr int IDC_T_OTHER = 2010;
constexpr int IDC_T_APPLY = 2011;  // the default push button
constexpr int IDC_T_NOSTOP = 2012; // a push button that is not a tab stop
constexpr int IDC_T_LABEL = 2013;
constexpr int IDC_T_LOGO = 2014;

constexpr int kEndedByTest = 77;
constexpr UINT IDM_TEST_ABOUT = 0x0010;

// The tab stops of IDD_TEST in order.
inline const std::vector<int> kTestTabOrder = {
    IDC_T_SIGNED, IDC_T_NAME,  IDC_T_UNSIGNED, IDC_T_RADIO1, IDC_T_RADIO2, IDC_T_RADIO3,
    IDC_T_RADIO4, IDC_T_CHECK, IDC_T_LIST,     IDC_T_OTHER,  IDC_T_APPLY};

const DialogTemplate& TestTemplate();

class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(int templateId = IDD_TEST, CWnd* parent = nullptr)
        : CDialog(templateId, parent) {}

    BOOL OnCommand(UINT id) override;
    void OnCancel() override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    void DoDataExchange(CDataExchange* dx) override;

    std::vector<UINT> commands;
    std::vector<UINT> sysCommands;
    std::vector<UINT_PTR> timerIds;
    int cancels = 0;
    int paints = 0;
    std::function<void(UINT_PTR)> onTimer;
    std::function<void(UINT)> onCommand;

    // Minimised painting: where the icon went, as the program's own OnPaint computes it.
    bool paintIconWhenIconic = false;
    int iconX = -1000, iconY = -1000;

    // Data-exchange members, bound when `exchange` is set.
    bool exchange = false;
    int m_nSigned = 0;
    std::string m_strName;
    UINT m_nUnsigned = 0;
    int m_nRadio = -1;
    BOOL m_bCheck = FALSE;
    std::string m_strList;
};

// Runs the dialog modally with `body` inside its loop; ends it with kEndedByTest afterwards
// unless the body ended it. Returns DoModal's result.
intptr_t RunDialog(CDialog& dialog, const std::function<void()>& body);

// The toolkit widget of a control (for looking at selection and geometry).
Fl_Widget* Widget(CWnd* wnd, int id);

// Pumps events until `condition` holds or `seconds` pass; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, double seconds = 2.0);

} // namespace fwtest

namespace fwtest {

// Picture files built in memory: 4 bits per pixel, `indices` row by row from the top,
// palette entries as 0xRRGGBB.
std::vector<uint8_t> MakeBmp4(int width, int height, const std::vector<uint8_t>& indices,
                              const std::vector<uint32_t>& palette, bool topDown = false);
// One image; `transparent` marks pixels whose AND-mask bit is set.
std::vector<uint8_t> MakeIco4(int width, int height, const std::vector<uint8_t>& indices,
                              const std::vector<uint32_t>& palette,
                              const std::vector<bool>& transparent);

constexpr int kTestBitmapId = 700;
constexpr int kTestIconId = 701;
constexpr int kTestBitmapW = 12;
constexpr int kTestBitmapH = 5;

} // namespace fwtest
