// The framework's own message box: caption, text with its line feeds, an optional
// exclamation or error icon and one OK button. Enter, Esc and the close box press OK.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>

#include "platform/framework/DialogUnits.h"
#include "platform/framework/Icons.h"
#include "platform/framework/Modal.h"
#include "platform/framework/WindowImpl.h"

namespace fw {
namespace {

constexpr UINT kIconMask = 0xF0;

enum class BoxIcon { kNone, kError, kExclamation };

BoxIcon IconOf(UINT type) {
    switch (type & kIconMask) {
    case MB_ICONERROR:
        return BoxIcon::kError;
    case MB_ICONEXCLAMATION:
        return BoxIcon::kExclamation;
    default:
        return BoxIcon::kNone;
    }
}

void DrawExclamation(int x, int y, int size) {
    const int mid = x + size / 2;
    fl_color(fl_rgb_color(0xFF, 0xD8, 0x00));
    fl_polygon(mid, y + 1, x + size - 1, y + size - 2, x + 1, y + size - 2);
    fl_color(FL_BLACK);
    fl_loop(mid, y + 1, x + size - 1, y + size - 2, x + 1, y + size - 2);
    const int bar = std::max(2, size / 10);
    fl_rectf(mid - bar / 2, y + size * 3 / 10, bar, size * 4 / 10);
    fl_rectf(mid - bar / 2, y + size * 3 / 4, bar, bar);
}

void DrawError(int x, int y, int size) {
    fl_color(fl_rgb_color(0xD0, 0x10, 0x10));
    fl_pie(x + 1, y + 1, size - 2, size - 2, 0, 360);
    fl_color(FL_BLACK);
    fl_arc(x + 1, y + 1, size - 2, size - 2, 0, 360);
    fl_color(FL_WHITE);
    fl_line_style(FL_SOLID | FL_CAP_ROUND, std::max(2, size / 8));
    const int a = size * 3 / 10;
    const int b = size - a;
    fl_line(x + a, y + a, x + b, y + b);
    fl_line(x + b, y + a, x + a, y + b);
    fl_line_style(0);
}

// The width a title bar needs to show the whole caption. Window managers draw titles bold,
// a little larger than dialog text (an 8-point dialog font against 8 to 9-point titles),
// with the window icon on one side and iconify, maximize and close on the other. Many centre
// the title between the two ends, so the widest end is kept free on both sides.
int CaptionRoom(const std::string& caption, const DialogFont& font) {
    fl_font(font.face | FL_BOLD, std::max(font.size * 6 / 5, font.size + 1));
    const int button = fl_height() + fl_height() / 4; // a square button and the gap before it
    const int ends = 2 * (3 * button + button / 2);
    const int room = static_cast<int>(fl_width(caption.c_str())) + ends;
    fl_font(font.face, font.size);
    return room;
}

void Dismiss(Fl_Widget*, void* data) {
    static_cast<MessageBoxState*>(data)->done = true;
    WakeModalLoop();
}

class MessageBoxWindow : public Fl_Double_Window {
public:
    MessageBoxWindow(MessageBoxState& state, const DialogFont& font)
        : Fl_Double_Window(10, 10), m_state(state), m_font(font), m_icon(IconOf(state.type)) {
        copy_label(state.caption.c_str());
        fl_font(font.face, font.size);
        int textW = 0;
        int textH = 0;
        fl_measure(state.text.c_str(), textW, textH, 0);
        const int unit = fl_height();
        m_margin = unit;
        m_iconSize = m_icon == BoxIcon::kNone ? 0 : kIconSize;
        const int buttonW = unit * 6;
        const int buttonH = unit * 7 / 4;
        m_textX = m_margin + (m_iconSize ? m_iconSize + m_margin : 0);
        m_textW = textW;
        m_bodyH = std::max(textH, m_iconSize);
        const int width = std::max(
            {m_textX + textW + m_margin, buttonW + 2 * m_margin, CaptionRoom(state.caption, font)});
        const int height = m_margin + m_bodyH + m_margin + buttonH + m_margin * 2 / 3;
        size(width, height);
        m_ok = new Fl_Button((width - buttonW) / 2, height - m_margin * 2 / 3 - buttonH, buttonW,
                             buttonH);
        m_ok->copy_label("OK");
        m_ok->labelfont(font.face);
        m_ok->labelsize(font.size);
        m_ok->callback(Dismiss, &state);
        end();
        callback(Dismiss, &state);
        state.okButton = m_ok;
    }

    int handle(int event) override {
        if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
            const int key = Fl::event_key();
            const bool plain = !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
            if (plain && (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape)) {
                m_ok->do_callback();
                return 1;
            }
        }
        return Fl_Double_Window::handle(event);
    }

    void draw() override {
        if (!m_activated) {
            m_activated = true;
            ActivateWindow(this);
        }
        Fl_Double_Window::draw();
        const int top = m_margin;
        if (m_icon == BoxIcon::kExclamation) {
            DrawExclamation(m_margin, top, m_iconSize);
        } else if (m_icon == BoxIcon::kError) {
            DrawError(m_margin, top, m_iconSize);
        }
        fl_font(m_font.face, m_font.size);
        fl_color(FL_FOREGROUND_COLOR);
        int textW = 0;
        int textH = 0;
        fl_measure(m_state.text.c_str(), textW, textH, 0);
        // A one-line text sits level with the icon's middle, as it did on the original.
        const int textY = top + (m_bodyH - textH) / 2;
        fl_draw(m_state.text.c_str(), m_textX, textY, m_textW, textH, FL_ALIGN_LEFT | FL_ALIGN_TOP,
                nullptr, 0);
    }

private:
    MessageBoxState& m_state;
    DialogFont m_font;
    BoxIcon m_icon;
    Fl_Button* m_ok = nullptr;
    int m_margin = 12;
    int m_iconSize = 0;
    int m_textX = 0;
    int m_textW = 0;
    int m_bodyH = 0;
    bool m_activated = false;
};

} // namespace

int RunMessageBox(CWnd* owner, const char* text, const char* caption, UINT type) {
    MessageBoxState state;
    CWinApp* app = AfxGetApp();
    state.caption = caption != nullptr ? caption : (app != nullptr ? app->m_appName : "");
    state.text = text != nullptr ? text : "";
    state.type = type;
    state.owner = owner;
    const DialogFont font = ChooseDialogFont("MS Sans Serif", 8);
    auto window = std::make_unique<MessageBoxWindow>(state, font);
    CentreWindow(window.get(), owner);
    ModalFrame frame;
    frame.window = window.get();
    frame.owner = owner;
    frame.box = &state;
    RunModal(frame, state.done, state.okButton);
    return IDOK;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return RunMessageBox(this, text, caption, type);
}

int AfxMessageBox(CWnd* owner, const char* text, const char* caption, UINT type) {
    return RunMessageBox(owner, text, caption, type);
}

} // namespace fw
