// The application framework the program's own classes are written against: an application
// object, modal dialogs built from templates, data exchange with validation, control
// operations by identifier, window timers, message boxes and a system menu. It stands in
// for the original desktop platform; the toolkit underneath never shows through here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/DialogTemplate.h"
#include "platform/framework/Types.h"

namespace fw {

class CWnd;
class CDialog;
struct WindowImpl; // toolkit side of a window, private to the framework

// ---- application -------------------------------------------------------------------------

class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // The default Help handler: there is no help file, so it says so in a message box
    // naming the file it looked for (the executable's path with the extension ".HLP").
    void OnHelp();
    BOOL Enable3dControlsStatic() { return TRUE; } // the toolkit draws 3-D controls anyway

    CWnd* m_pMainWnd = nullptr;
    std::string m_appName; // executable's base name without extension unless given
    std::string m_exePath; // absolute path of the executable

private:
    CWinApp* m_previousApp; // a short-lived second object (a test's) hands back on exit
};

CWinApp* AfxGetApp();

// Process entry: records the executable's path, opens the display, calls the application
// object's InitInstance then ExitInstance, and returns ExitInstance's result.
int AfxWinMain(int argc, char** argv);
// Opens the display (once) the way the framework needs it: without an input method.
void AfxOpenDisplay();

// ---- menus ---------------------------------------------------------------------------------

class CMenu {
public:
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    struct Item {
        UINT flags;
        UINT_PTR id;
        std::string text;
    };
    std::vector<Item> m_items; // appended items, in order, after the standard ones
};

// ---- windows and dialogs ------------------------------------------------------------------

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Control operations by identifier (no-ops when the window or control does not exist).
    void SetDlgItemInt(int id, UINT value, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL bSigned = TRUE) const;
    void SetDlgItemText(int id, const char* text);
    std::string GetDlgItemText(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void GotoDlgCtrl(int id); // focus the control, selecting all text of an edit box

    BOOL ShowWindow(int cmd);
    BOOL IsIconic() const;
    BOOL IsWindowVisible() const;
    // FALSE while a modal dialog or message box that this window owns is open.
    BOOL IsWindowEnabled() const;
    void GetClientRect(CRect* rect) const;
    HICON SetIcon(HICON icon, BOOL bigIcon);
    CMenu* GetSystemMenu(BOOL revert);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* timerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Caption nullptr: the application's name.
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    // For OnPaint: draws an icon with its upper-left corner at (x, y) of the client area.
    // Outside painting it does nothing.
    void DrawIcon(int x, int y, HICON icon);

    // Handlers the framework calls; the defaults do the platform's standard processing.
    virtual void OnTimer(UINT_PTR id);
    // System menu, close box and Alt+F4. Default: SC_CLOSE becomes the IDCANCEL command,
    // SC_MINIMIZE / SC_MAXIMIZE / SC_RESTORE change the window; the rest do nothing.
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    // Called for every repaint of the window; the default draws the dialog and its controls.
    virtual void OnPaint();
    virtual HCURSOR OnQueryDragIcon();
    // A button click or other command; returns TRUE when handled. The default handles
    // ID_HELP by passing it to the application's OnHelp.
    virtual BOOL OnCommand(UINT id);

    WindowImpl* Impl() const { return m_impl.get(); }

protected:
    std::unique_ptr<WindowImpl> m_impl;
};

// Painting bracket for OnPaint, as on the original platform; the toolkit has already begun
// painting when OnPaint runs, so this only gives the familiar shape and DrawIcon.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* wnd) : m_wnd(wnd) {}
    void DrawIcon(int x, int y, HICON icon) { m_wnd->DrawIcon(x, y, icon); }
    WPARAM GetSafeHdc() const { return 0; } // there is no device context to hand out
    CWnd* m_wnd;
};

class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL saveAndValidate)
        : m_dlgWnd(dlg), m_saveAndValidate(saveAndValidate) {}
    CWnd* m_dlgWnd;
    BOOL m_saveAndValidate; // TRUE: controls to members, with validation
    bool m_failed = false;  // set at the first refusal; later exchanges do nothing
};

// Exchanges; in the saving direction an integer exchange validates as the platform did and
// on refusal shows its message, focuses the box with its text selected and marks the
// exchange failed.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Radio(CDataExchange* dx, int firstId, int& index);
void DDX_Check(CDataExchange* dx, int id, BOOL& value);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);

// A modal dialog. Keys: Enter sends the command of the focused push button, else of the
// default push button (IDOK when there is none); Esc sends IDCANCEL; F1 sends ID_HELP to the
// application's main window; Alt+F4 and the close box send SC_CLOSE to OnSysCommand;
// Alt+Space and a right click on the background open the system menu.
class CDialog : public CWnd {
public:
    explicit CDialog(int templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the window from the template, runs OnInitDialog, shows and centres it, and
    // runs a nested event loop until EndDialog; returns the end code, -1 when the template
    // is missing or the dialog is already running.
    virtual intptr_t DoModal();
    void EndDialog(int result);

    virtual BOOL OnInitDialog(); // base: fills lists from the init data, UpdateData(FALSE)
    virtual void OnOK();         // UpdateData(TRUE); on success EndDialog(IDOK)
    virtual void OnCancel();     // EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // IDOK reaches OnOK and IDCANCEL OnCancel; anything else goes to CWnd::OnCommand.
    BOOL OnCommand(UINT id) override;

    int TemplateId() const { return m_templateId; }

protected:
    int m_templateId;
    CWnd* m_parentWnd;

private:
    bool m_ended = false;
    int m_result = 0;
};

HICON LoadIcon(int resourceId);  // nullptr when absent; the same handle on every call
int GetSystemMetrics(int index); // SM_CXICON and SM_CYICON are 32, anything else 0

// Message box with an optional owner (nullptr for the start-up errors); caption nullptr
// means the application's name. Modal; returns IDOK.
int AfxMessageBox(CWnd* owner, const char* text, const char* caption, UINT type);

} // namespace fw
