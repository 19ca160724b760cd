// The dialog's toolkit window: builds the controls from the template and turns the
// toolkit's events into the dialog manager's behaviour (Enter, Esc, F1, Alt+F4, Alt+Space,
// mnemonics, the close box, painting through OnPaint).
#include <FL/Fl.H>

#include <algorithm>

#include "platform/framework/Controls.h"
#include "platform/framework/Layout.h"
#include "platform/framework/Modal.h"
#include "platform/framework/WindowImpl.h"

namespace fw {
namespace {

constexpr int kModifiers = FL_SHIFT | FL_CTRL | FL_ALT | FL_META;

void ControlCallback(Fl_Widget* widget, void* data) {
    auto& impl = *static_cast<WindowImpl*>(data);
    if (Control* control = impl.FindWidget(widget)) {
        ActivateControl(impl, *control);
    }
}

// The close box arrives as FL_CLOSE; an Escape nobody took arrives here as well.
void WindowCallback(Fl_Widget*, void* data) {
    auto& impl = *static_cast<WindowImpl*>(data);
    if (Fl::event() == FL_CLOSE) {
        impl.wnd->OnSysCommand(SC_CLOSE, 0);
    } else {
        impl.wnd->OnCommand(IDCANCEL);
    }
}

// Arrow keys on a radio button, as the dialog manager handled them: Right and Down move to
// the next control of the group, Left and Up to the previous one, wrapping within the group;
// an automatic radio button reached that way is checked and reports its click.
bool MoveWithinRadioGroup(WindowImpl& impl, int key) {
    Control* focused = impl.FindWidget(Fl::focus());
    if (focused == nullptr || focused->kind != ControlKind::AutoRadio) {
        return false;
    }
    const auto [first, end] = GroupOf(impl, impl.IndexOf(*focused));
    const size_t count = end - first;
    const bool forward = key == FL_Right || key == FL_Down;
    size_t i = impl.IndexOf(*focused) - first;
    for (size_t step = 1; step < count; ++step) {
        i = forward ? (i + 1) % count : (i + count - 1) % count;
        Control& next = impl.controls[first + i];
        Fl_Widget* w = next.widget;
        if (w->visible() && w->active() && w->visible_focus()) {
            FocusControl(impl, next.widget);
            if (next.kind == ControlKind::AutoRadio) {
                ActivateControl(impl, next);
            }
            break;
        }
    }
    return true;
}

void SendHelpCommand(WindowImpl& impl) {
    CWinApp* app = AfxGetApp();
    CWnd* target = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd : impl.wnd;
    target->OnCommand(ID_HELP);
}

} // namespace

std::pair<size_t, size_t> GroupOf(const WindowImpl& impl, size_t index) {
    size_t first = index;
    while (first > 0 && !(impl.controls[first].styles & kGroup)) {
        --first;
    }
    size_t end = index + 1;
    while (end < impl.controls.size() && !(impl.controls[end].styles & kGroup)) {
        ++end;
    }
    return {first, end};
}

WindowImpl::~WindowImpl() {
    DestroyDialogWindow(*this);
}

Control* WindowImpl::Find(int id) {
    for (Control& c : controls) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

const Control* WindowImpl::Find(int id) const {
    return const_cast<WindowImpl*>(this)->Find(id);
}

Control* WindowImpl::FindWidget(const Fl_Widget* widget) {
    for (Control& c : controls) {
        if (c.widget == widget) {
            return &c;
        }
    }
    return nullptr;
}

size_t WindowImpl::IndexOf(const Control& control) const {
    return static_cast<size_t>(&control - controls.data());
}

DialogWindow::DialogWindow(WindowImpl& impl, int w, int h, const char* caption)
    : Fl_Double_Window(w, h, caption), m_impl(impl) {}

int DialogWindow::handle(int event) {
    switch (event) {
    case FL_KEYBOARD:
        if (HandleDialogKey()) {
            return 1;
        }
        break;
    case FL_SHORTCUT:
        if (HandleDialogKey()) {
            return 1;
        }
        if (Fl_Double_Window::handle(event)) {
            return 1;
        }
        return HandleStaticMnemonic() ? 1 : 0;
    case FL_PUSH:
        if (Fl_Double_Window::handle(event)) {
            return 1;
        }
        if (Fl::event_button() == FL_RIGHT_MOUSE) {
            ShowSystemMenu(m_impl, Fl::event_x(), Fl::event_y());
            return 1;
        }
        return 0; // the toolkit then raises the window, as a click on it should
    case FL_SHOW:
        m_impl.iconic = false;
        break;
    case FL_HIDE:
        // Still shown means unmapped by the desktop: minimised.
        if (shown()) {
            m_impl.iconic = true;
        }
        break;
    default:
        break;
    }
    return Fl_Double_Window::handle(event);
}

bool DialogWindow::HandleDialogKey() {
    const int key = Fl::event_key();
    const int mods = Fl::event_state() & kModifiers;
    if ((key == FL_Enter || key == FL_KP_Enter) && (mods & (FL_CTRL | FL_ALT | FL_META)) == 0) {
        Control* focused = m_impl.FindWidget(Fl::focus());
        if (focused != nullptr && IsPushButton(focused->kind)) {
            ActivateControl(m_impl, *focused);
            return true;
        }
        for (Control& c : m_impl.controls) {
            if (c.kind == ControlKind::DefPushButton && c.widget->active_r()) {
                ActivateControl(m_impl, c);
                return true;
            }
        }
        m_impl.wnd->OnCommand(IDOK); // the platform's default command without a default button
        return true;
    }
    if ((key == FL_Up || key == FL_Down || key == FL_Left || key == FL_Right) && mods == 0 &&
        MoveWithinRadioGroup(m_impl, key)) {
        return true;
    }
    if (key == FL_Escape && mods == 0) {
        m_impl.wnd->OnCommand(IDCANCEL);
        return true;
    }
    if (key == FL_F + 1 && mods == 0) {
        SendHelpCommand(m_impl);
        return true;
    }
    if (key == FL_F + 4 && mods == FL_ALT) {
        m_impl.wnd->OnSysCommand(SC_CLOSE, 0);
        return true;
    }
    if (key == ' ' && mods == FL_ALT) {
        ShowSystemMenu(m_impl, 0, 0);
        return true;
    }
    // The keys of context menus: the window manager usually keeps Alt+Space.
    if ((key == FL_F + 10 && mods == FL_SHIFT) || (key == FL_Menu && mods == 0)) {
        const Fl_Widget* focus = Fl::focus();
        if (focus != nullptr && focus != this && focus->window() == this) {
            ShowSystemMenu(m_impl, focus->x(), focus->y() + focus->h()); // below it, as a mouse
        } else {
            ShowSystemMenu(m_impl, 0, 0);
        }
        return true;
    }
    return false;
}

// A static text's mnemonic moves the focus to the next tab stop after it.
bool DialogWindow::HandleStaticMnemonic() {
    auto& controls = m_impl.controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        if (!IsStaticText(c.kind) || (c.styles & kNoPrefix) ||
            !Fl_Widget::test_shortcut(c.widget->label())) {
            continue;
        }
        for (size_t j = i + 1; j < controls.size(); ++j) {
            Control& next = controls[j];
            if ((next.styles & kTabStop) && next.widget->visible() && next.widget->active()) {
                FocusControl(m_impl, next.widget);
                SelectAllText(next.widget, next.kind);
                return true;
            }
        }
    }
    return false;
}

void DialogWindow::draw() {
    if (!m_activated) {
        m_activated = true;
        ActivateWindow(this);
    }
    m_impl.painting = true;
    m_impl.wnd->OnPaint();
    m_impl.painting = false;
}

void CreateDialogWindow(WindowImpl& impl, const DialogTemplate& dialog) {
    const DialogFont font = ChooseDialogFont(dialog.fontName, dialog.pointSize);
    const std::vector<ControlTemplate> rows = ColumnedRows(dialog.controls);
    const std::vector<CaptionTail> tails = CaptionTails(rows, font);
    const DialogUnits units = FitUnitsToCaptions(rows, tails, font, MeasureDialogUnits(font));
    auto* window = new DialogWindow(impl, units.X(dialog.w), units.Y(dialog.h), dialog.caption);
    window->font = font;
    window->units = units;
    window->callback(WindowCallback, &impl);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ControlTemplate& row = rows[i];
        Fl_Widget* widget = CreateControl(row, units, font);
        if (tails[i].split != std::string::npos) {
            SetCaptionTail(widget, row.text, tails[i].split, tails[i].offset);
        }
        // Only buttons send commands; edits and lists change silently, as the program
        // reads them when it needs them.
        if (IsPushButton(row.kind) || IsCheckable(row.kind)) {
            widget->callback(ControlCallback, &impl);
        } else {
            widget->when(FL_WHEN_NEVER);
        }
        impl.controls.push_back({row.id, row.kind, row.styles, widget});
    }
    window->end();
    // The controls stay where the template put them, so a larger window would only show
    // empty space: the window keeps its size, and offers no Maximize.
    window->size_range(window->w(), window->h(), window->w(), window->h());
    impl.window = window;
}

void DestroyDialogWindow(WindowImpl& impl) {
    KillAllTimers(impl);
    impl.controls.clear();
    impl.pendingFocus = nullptr;
    delete impl.window;
    impl.window = nullptr;
    impl.iconic = false;
    impl.maximized = false;
}

void FocusControl(WindowImpl& impl, Fl_Widget* widget) {
    if (impl.window == nullptr || widget == nullptr) {
        return;
    }
    if (!impl.window->shown()) {
        impl.pendingFocus = widget;
        return;
    }
    Fl::focus(widget);
}

Fl_Widget* FirstTabStop(const WindowImpl& impl) {
    for (const Control& c : impl.controls) {
        if ((c.styles & kTabStop) && c.widget->visible() && c.widget->active()) {
            return c.widget;
        }
    }
    return nullptr;
}

void ActivateControl(WindowImpl& impl, Control& control) {
    if (control.kind == ControlKind::AutoRadio) {
        // Exclusive within its group.
        const size_t index = impl.IndexOf(control);
        const auto [first, end] = GroupOf(impl, index);
        for (size_t i = first; i < end; ++i) {
            if (impl.controls[i].kind == ControlKind::AutoRadio) {
                SetChecked(impl.controls[i].widget, i == index);
            }
        }
    }
    if (control.id != -1) {
        impl.wnd->OnCommand(static_cast<UINT>(control.id));
    }
}

void CentreWindow(Fl_Window* window, const CWnd* owner) {
    int areaX = 0;
    int areaY = 0;
    int areaW = 0;
    int areaH = 0;
    Fl::screen_work_area(areaX, areaY, areaW, areaH);
    int x = areaX + (areaW - window->w()) / 2;
    int y = areaY + (areaH - window->h()) / 2;
    Fl_Window* ownerWindow = owner != nullptr ? owner->Impl()->window : nullptr;
    if (ownerWindow != nullptr && ownerWindow->shown() && !owner->IsIconic()) {
        Fl::screen_work_area(areaX, areaY, areaW, areaH, ownerWindow->x(), ownerWindow->y());
        x = ownerWindow->x() + (ownerWindow->w() - window->w()) / 2;
        y = ownerWindow->y() + (ownerWindow->h() - window->h()) / 2;
    }
    x = std::max(areaX, std::min(x, areaX + areaW - window->w()));
    y = std::max(areaY, std::min(y, areaY + areaH - window->h()));
    window->position(x, y);
}

} // namespace fw
