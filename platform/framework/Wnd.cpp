// CWnd: control operations by identifier, window state, icons and the default handlers.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdio>

#include "platform/framework/Controls.h"
#include "platform/framework/Icons.h"
#include "platform/framework/IntegerText.h"
#include "platform/framework/Modal.h"
#include "platform/framework/TopLevel.h"
#include "platform/framework/WindowImpl.h"

namespace fw {

// Each CWnd owns its WindowImpl, which points back at it; the toolkit window stays null until the
// template is built, so every method below checks it or goes through Find.
CWnd::CWnd() : m_impl(std::make_unique<WindowImpl>(this)) {}

CWnd::~CWnd() = default;

// The buffer of 16 holds the longest text either format can give, "-2147483648" or "4294967295"
// plus the terminator. With bSigned the bits are read as int, so 4294967295 shows as "-1".
void CWnd::SetDlgItemInt(int id, UINT value, BOOL bSigned) {
    char text[16];
    if (bSigned) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    SetDlgItemText(id, text);
}

// When the text does not read as an integer the result is 0 and translated is FALSE; only
// translated tells that apart from a real 0.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL bSigned) const {
    const auto value = ReadInteger(GetDlgItemText(id), bSigned != FALSE);
    if (translated != nullptr) {
        *translated = value.has_value() ? TRUE : FALSE;
    }
    return value.value_or(0);
}

// An identifier with no control is ignored, as it is by the other by-identifier operations here.
void CWnd::SetDlgItemText(int id, const char* text) {
    if (const Control* c = m_impl->Find(id)) {
        SetControlText(c->widget, c->kind, text);
    }
}

std::string CWnd::GetDlgItemText(int id) const {
    const Control* c = m_impl->Find(id);
    return c != nullptr ? GetControlText(c->widget, c->kind) : std::string();
}

// Walks the controls in template order rather than the identifier range. Every checkable control
// in the range is set, so a checkId outside the range clears them all.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (const Control& c : m_impl->controls) {
        if (c.id >= firstId && c.id <= lastId && IsCheckable(c.kind)) {
            SetChecked(c.widget, c.id == checkId);
        }
    }
}

// Scans identifiers upward and returns the lowest checked one, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id) {
        const Control* c = m_impl->Find(id);
        if (c != nullptr && IsCheckable(c->kind) && IsChecked(c->widget)) {
            return id;
        }
    }
    return 0;
}

// Any nonzero check value counts as checked.
void CWnd::CheckDlgButton(int id, UINT check) {
    if (const Control* c = m_impl->Find(id); c != nullptr && IsCheckable(c->kind)) {
        SetChecked(c->widget, check != 0);
    }
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    const Control* c = m_impl->Find(id);
    return c != nullptr && IsCheckable(c->kind) && IsChecked(c->widget) ? 1 : 0;
}

// Only drop-down lists answer; any other control, an unknown identifier or an unhandled message
// gives 0.
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const Control* c = m_impl->Find(id);
    if (c == nullptr || c->kind != ControlKind::DropDownList) {
        return 0;
    }
    switch (message) {
    case CB_ADDSTRING:
        return ListAdd(c->widget, reinterpret_cast<const char*>(lParam));
    // With three entries, wParam 2 selects entry 2 and returns 2; (WPARAM)-1 becomes -1,
    // ListSelect clears the selection and reports out of range, so the result is CB_ERR.
    case CB_SETCURSEL:
        // The index arrives as an unsigned parameter; (WPARAM)-1 means "no selection".
        return ListSelect(c->widget, static_cast<int>(static_cast<intptr_t>(wParam)))
                   ? static_cast<LRESULT>(wParam)
                   : CB_ERR;
    case CB_GETCURSEL:
        return ListSelection(c->widget);
    case CB_GETCOUNT:
        return ListCount(c->widget);
    default:
        return 0;
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETICON:
        return reinterpret_cast<LRESULT>(
            SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG ? TRUE : FALSE));
    // Only inside painting, where the toolkit's drawing calls have a target; at other times
    // nothing is erased and 0 comes back.
    case WM_ICONERASEBKGND:
        // Erase under the icon of a minimised window: the whole client area.
        if (m_impl->painting && m_impl->window != nullptr) {
            fl_rectf(0, 0, m_impl->window->w(), m_impl->window->h(), m_impl->window->color());
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// The text is selected before focusing so it is already selected when focus arrives; FocusControl
// defers the focus if the window is not yet shown.
void CWnd::GotoDlgCtrl(int id) {
    if (const Control* c = m_impl->Find(id)) {
        SelectAllText(c->widget, c->kind);
        FocusControl(*m_impl, c->widget);
    }
}

// Returns whether the window was shown before the command, whatever the command then did.
BOOL CWnd::ShowWindow(int cmd) {
    DialogWindow* window = m_impl->window;
    if (window == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = window->shown() ? TRUE : FALSE;
    switch (cmd) {
    case SW_MINIMIZE:
        m_impl->iconic = true;
        if (window->shown()) {
            window->iconize();
        }
        break;
    case SW_MAXIMIZE:
        // The normal rectangle is saved only on the first maximise, so a repeated SW_MAXIMIZE
        // never overwrites it with the maximised size.
        if (!m_impl->maximized) {
            m_impl->normalRect[0] = window->x();
            m_impl->normalRect[1] = window->y();
            m_impl->normalRect[2] = window->w();
            m_impl->normalRect[3] = window->h();
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            // The work area of the screen holding the window's top-left corner.
            Fl::screen_work_area(x, y, w, h, window->x(), window->y());
            window->resize(x, y, w, h);
            m_impl->maximized = true;
        }
        m_impl->iconic = false;
        if (window->shown()) {
            window->show(); // brings a minimised window back
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (!m_impl->iconic && DesktopMaximized(window)) {
            AskDesktopToRestore(window); // maximised by the window manager, which undoes it
        }
        // Restoring a minimised window leaves the program's maximised state in place, so a window
        // minimised while maximised comes back maximised.
        if (m_impl->maximized && !m_impl->iconic) {
            const int* r = m_impl->normalRect;
            window->resize(r[0], r[1], r[2], r[3]);
            m_impl->maximized = false;
        }
        m_impl->iconic = false;
        if (window->shown()) {
            window->show();
        }
        break;
    case SW_SHOW:
        // A window that has never been shown is not mapped here.
        if (window->shown()) {
            window->show();
        }
        break;
    case SW_HIDE:
        window->hide();
        break;
    default:
        break;
    }
    // Every command redraws, even one that changed nothing.
    window->redraw();
    return wasVisible;
}

BOOL CWnd::IsIconic() const {
    // Reads the program's own flag, set by SW_MINIMIZE and cleared by maximise or restore, not the
    // desktop's record.
    return m_impl->window != nullptr && m_impl->iconic ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    return m_impl->window != nullptr && m_impl->window->shown() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    // A window counts as disabled while a modal it owns is open.
    return m_impl->window != nullptr && !OwnsOpenModal(this) ? TRUE : FALSE;
}

void CWnd::GetClientRect(CRect* rect) const {
    *rect = CRect{};
    if (m_impl->window != nullptr) {
        rect->right = m_impl->window->w();
        rect->bottom = m_impl->window->h();
    }
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    // Any nonzero bigIcon selects the big slot. The previous icon is returned; the new one reaches
    // the toolkit only once the window exists.
    HICON& slot = m_impl->icons[bigIcon ? ICON_BIG : ICON_SMALL];
    HICON previous = slot;
    slot = icon;
    if (m_impl->window != nullptr) {
        // The same icon in both slots is offered once; the program's own at each size it has.
        std::vector<const Fl_RGB_Image*> pictures =
            WindowIconPictures({m_impl->icons[ICON_BIG], m_impl->icons[ICON_SMALL]});
        m_impl->window->icons(pictures.data(), static_cast<int>(pictures.size()));
    }
    return previous;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    // Reverting drops every item the program appended and returns nullptr.
    if (revert) {
        m_impl->systemMenu.m_items.clear();
        return nullptr;
    }
    return &m_impl->systemMenu;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
    // A null text is stored as an empty string.
    m_items.push_back({flags, id, text != nullptr ? text : ""});
    return TRUE;
}

void CWnd::OnTimer(UINT_PTR) {}

void CWnd::OnPaint() {
    if (m_impl->painting && m_impl->window != nullptr) {
        m_impl->window->DrawDefault();
    }
}

HCURSOR CWnd::OnQueryDragIcon() {
    return nullptr;
}

BOOL CWnd::OnCommand(UINT id) {
    // Help is answered as handled even when there is no application object.
    if (id == ID_HELP) {
        if (CWinApp* app = AfxGetApp()) {
            app->OnHelp();
        }
        return TRUE;
    }
    return FALSE;
}

void CWnd::OnSysCommand(UINT id, LPARAM) {
    // The four low bits are masked away: 0xF062 still closes, and 0xF012 becomes SC_MOVE, which
    // falls to the default.
    switch (id & 0xFFF0) {
    case SC_CLOSE:
        OnCommand(IDCANCEL); // what the dialog manager makes of a close request
        break;
    case SC_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(SW_RESTORE);
        break;
    default:
        break; // moving and sizing belong to the desktop's window manager
    }
}

} // namespace fw
