// The widgets that stand in for the template's control kinds: the toolkit's widgets with
// the original controls' looks and manners where the two differ.
#include "platform/framework/Widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>
#include <vector>

namespace fw {
namespace {

void DrawPlain(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
    fl_font(label->font, label->size);
    fl_color(static_cast<Fl_Color>(label->color));
    fl_draw(label->value, x, y, w, h, align, label->image, 0);
}

void MeasurePlain(const Fl_Label* label, int& w, int& h) {
    fl_font(label->font, label->size);
    fl_measure(label->value, w, h, 0);
}

// The toolkit treats every mouse button as a press; the original controls react to the
// left button only, and a right click belongs to the dialog (system menu).
bool IsOtherButtonPress(int event) {
    return event == FL_PUSH && Fl::event_button() != FL_LEFT_MOUSE;
}

// Sets at construction whether "&" in the label marks a mnemonic (drawn underlined and
// matched by Alt+key) or is shown literally; the toolkit keeps that flag protected.
template <class Base> class Labelled : public Base {
public:
    Labelled(int x, int y, int w, int h, bool mnemonics) : Base(x, y, w, h) {
        if (mnemonics) {
            this->set_flag(Fl_Widget::SHORTCUT_LABEL);
        } else {
            this->clear_flag(Fl_Widget::SHORTCUT_LABEL);
        }
    }
};

class PushButton : public Labelled<Fl_Button> {
public:
    PushButton(int x, int y, int w, int h, bool mnemonics, bool isDefault)
        : Labelled(x, y, w, h, mnemonics), m_isDefault(isDefault) {}
    int handle(int event) override {
        return IsOtherButtonPress(event) ? 0 : Fl_Button::handle(event);
    }
    void draw() override {
        Fl_Button::draw();
        if (m_isDefault) {
            // The default button's heavy outline tells the user what Enter does.
            fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
            fl_rect(x(), y(), w(), h());
        }
    }

private:
    bool m_isDefault;
};

// A sunken white circle with a dot when checked.
void DrawRadioIndicator(int x, int y, int d, bool on) {
    fl_color(FL_BACKGROUND2_COLOR);
    fl_pie(x, y, d, d, 0, 360);
    fl_color(FL_DARK3);
    fl_arc(x, y, d, d, 45, 225);
    fl_color(FL_LIGHT2);
    fl_arc(x, y, d, d, 225, 405);
    if (on) {
        const int dot = d / 3 + 1;
        fl_color(FL_FOREGROUND_COLOR);
        fl_pie(x + (d - dot) / 2, y + (d - dot) / 2, dot, dot, 0, 360);
    }
}

// A sunken white square with a tick when checked.
void DrawCheckIndicator(int x, int y, int d, bool on) {
    fl_draw_box(FL_DOWN_BOX, x, y, d, d, FL_BACKGROUND2_COLOR);
    if (on) {
        fl_color(FL_FOREGROUND_COLOR);
        fl_line_style(FL_SOLID, 2);
        fl_line(x + 3, y + d / 2, x + d / 2 - 1, y + d - 4, x + d - 4, y + 3);
        fl_line_style(0);
    }
}

// Radio buttons and check boxes: an indicator of the original's size (13 pixels beside the
// classic 13-pixel font), then the caption. The toolkit's own indicators come out at about
// two thirds of that, too small to hit or read.
template <class Base> class IndicatorButton : public Labelled<Base> {
public:
    using Indicator = void (*)(int x, int y, int d, bool on);
    IndicatorButton(int x, int y, int w, int h, bool mnemonics, Indicator indicator)
        : Labelled<Base>(x, y, w, h, mnemonics), m_indicator(indicator) {}
    int handle(int event) override {
        return IsOtherButtonPress(event) ? 0 : Labelled<Base>::handle(event);
    }
    void draw() override {
        const int d = this->labelsize() + 3;
        const int top = this->y() + (this->h() - d) / 2;
        m_indicator(this->x() + 1, top, d, ShowsChecked());
        const int labelX = this->x() + d + 5;
        this->draw_label(labelX, this->y(), this->x() + this->w() - labelX, this->h(),
                         FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        if (Fl::focus() == this && Fl::visible_focus()) {
            int labelW = 0;
            int labelH = 0;
            this->measure_label(labelW, labelH);
            labelW = std::min(labelW + 4, this->x() + this->w() - labelX + 2);
            this->draw_focus(FL_NO_BOX, labelX - 2, this->y(), labelW, this->h());
        }
    }

protected:
    virtual bool ShowsChecked() const { return this->value() != 0; }

private:
    Indicator m_indicator;
};

// A toggle underneath: the framework restores the checked state and clears the group mates
// in the callback, because the toolkit's own radio type clears every radio button of the
// window, not just those of one group.
class RadioButton : public IndicatorButton<Fl_Round_Button> {
public:
    RadioButton(int x, int y, int w, int h, bool mnemonics)
        : IndicatorButton(x, y, w, h, mnemonics, DrawRadioIndicator) {
        type(FL_TOGGLE_BUTTON);
    }
    int handle(int event) override {
        if (event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE) {
            m_checkedWhenPressed = value() != 0;
        }
        return IndicatorButton::handle(event);
    }

protected:
    // The toggle underneath reads "off" while a checked button is held down; a click can
    // never clear a radio button, so it keeps its dot until the release decides.
    bool ShowsChecked() const override {
        return value() != 0 || (m_checkedWhenPressed && Fl::pushed() == this);
    }

private:
    bool m_checkedWhenPressed = false;
};

class CheckBox : public IndicatorButton<Fl_Check_Button> {
public:
    CheckBox(int x, int y, int w, int h, bool mnemonics)
        : IndicatorButton(x, y, w, h, mnemonics, DrawCheckIndicator) {}
};

// A group box is only a frame with a caption, drawn under the controls created after it;
// it contains nothing and takes no events, as on the original platform.
class GroupFrame : public Labelled<Fl_Box> {
public:
    GroupFrame(int x, int y, int w, int h, bool mnemonics) : Labelled(x, y, w, h, mnemonics) {}
    void draw() override {
        const int textHeight = TextHeight();
        const int top = y() + textHeight / 2;
        const int height = h() - (top - y());
        fl_color(FL_DARK3);
        fl_rect(x(), top, w() - 1, height - 1);
        fl_color(FL_LIGHT3);
        fl_rect(x() + 1, top + 1, w() - 1, height - 1);
        if (label() == nullptr || *label() == '\0') {
            return;
        }
        int textWidth = 0;
        int unused = 0;
        fl_draw_shortcut = (flags() & SHORTCUT_LABEL) ? 1 : 0;
        fl_measure(label(), textWidth, unused, 0);
        fl_draw_shortcut = 0;
        const int textX = x() + labelsize() * 2 / 3;
        fl_color(parent() != nullptr ? parent()->color() : color());
        fl_rectf(textX - 2, y(), textWidth + 4, textHeight);
        draw_label(textX, y(), textWidth, textHeight, FL_ALIGN_LEFT | FL_ALIGN_TOP);
    }
    // Whether drawing the frame leaves the rectangle untouched: it lies inside the lines and
    // below the caption's band (a caption may run past the frame's right edge).
    bool DrawsNothingIn(int rx, int ry, int rw, int rh) const {
        const int textHeight = TextHeight();
        const int insideTop = std::max(y() + textHeight / 2 + 2, y() + textHeight);
        return rx >= x() + 2 && rx + rw <= x() + w() - 2 && ry >= insideTop &&
               ry + rh <= y() + h() - 2;
    }

private:
    int TextHeight() const {
        fl_font(labelfont(), labelsize());
        return fl_height();
    }
};

// The rectangle the toolkit draws again when a background-less widget changes its label:
// the widget and a pixel around it.
struct Ring {
    int x, y, w, h;
};
Ring RingAround(const Fl_Widget* w) {
    return {w->x() > 0 ? w->x() - 1 : 0, w->y() > 0 ? w->y() - 1 : 0, w->w() + 2, w->h() + 2};
}

bool Overlap(const Ring& r, const Fl_Widget* w) {
    return r.x < w->x() + w->w() && w->x() < r.x + r.w && r.y < w->y() + w->h() &&
           w->y() < r.y + r.h;
}

// Static text drawn exactly inside its rectangle (the toolkit indents aligned labels).
class StaticText : public Labelled<Fl_Box> {
public:
    StaticText(int x, int y, int w, int h, bool mnemonics) : Labelled(x, y, w, h, mnemonics) {}
    void draw() override {
        if (m_repaintAlone) {
            // Under the text lies only the window's plain background (see SetText).
            fl_color(parent()->color());
            const Ring ring = RingAround(this);
            fl_rectf(ring.x, ring.y, ring.w, ring.h);
            m_repaintAlone = false;
        }
        draw_box();
        if (m_split == std::string::npos || label() == nullptr || m_caption != label()) {
            draw_label(x(), y(), w(), h(), align());
            return;
        }
        fl_font(labelfont(), labelsize());
        fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
        const Fl_Align side = FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_LEFT;
        fl_draw(m_caption.substr(0, m_split).c_str(), x(), y(), m_offset, h(), side, nullptr, 0);
        fl_draw(m_caption.c_str() + m_split, x() + m_offset, y(), w() - m_offset, h(), side,
                nullptr, 0);
    }
    void SetTail(const std::string& caption, size_t split, int offset) {
        m_caption = caption;
        m_split = split;
        m_offset = offset;
    }

    // A new text is drawn by the toolkit drawing the whole window again within the text's
    // ring: every control that touches it, group frames with their captions included, runs
    // its drawing code, each a good part of a polling tick. Where nothing but the window's
    // plain background lies under the ring, the text repaints that background itself and is
    // the only thing drawn, with the same pixels as a result.
    void SetText(const char* text) {
        if (!CanRepaintAlone()) {
            copy_label(text);
            return;
        }
        box(FL_FLAT_BOX); // a widget with a background is redrawn on its own
        copy_label(text);
        box(FL_NO_BOX);
        const Ring ring = RingAround(this);
        damage(FL_DAMAGE_ALL, ring.x, ring.y, ring.w, ring.h);
        m_repaintAlone = true;
    }

private:
    bool CanRepaintAlone() const {
        const Fl_Group* group = parent();
        if (group == nullptr || group->type() < FL_WINDOW || group->box() != FL_FLAT_BOX ||
            group->image() != nullptr || !visible_r() || box() != FL_NO_BOX) {
            return false;
        }
        const Ring ring = RingAround(this);
        for (int i = 0; i < group->children(); ++i) {
            const Fl_Widget* other = group->child(i);
            if (other == this || !other->visible() || !Overlap(ring, other)) {
                continue;
            }
            const auto* frame = dynamic_cast<const GroupFrame*>(other);
            if (frame == nullptr || !frame->DrawsNothingIn(ring.x, ring.y, ring.w, ring.h)) {
                return false;
            }
        }
        return true;
    }

    std::string m_caption;
    size_t m_split = std::string::npos;
    int m_offset = 0;
    bool m_repaintAlone = false;
};

class EditBox : public Fl_Input {
public:
    EditBox(int x, int y, int w, int h) : Fl_Input(x, y, w, h) {}
};

// A drop-down list without an edit field. Entries are kept here so their text is shown as
// given: the toolkit's add() would read "/" and "_" in them as menu structure.
class DropList : public Fl_Choice {
public:
    DropList(int x, int y, int w, int h) : Fl_Choice(x, y, w, h) { Rebuild(-1); }

    int Add(const char* text) {
        const int selected = value();
        m_strings.emplace_back(text != nullptr ? text : "");
        Rebuild(selected);
        return static_cast<int>(m_strings.size()) - 1;
    }
    int Count() const { return static_cast<int>(m_strings.size()); }
    const std::string& Text(int index) const { return m_strings[static_cast<size_t>(index)]; }

    int handle(int event) override {
        if (IsOtherButtonPress(event)) {
            return 0;
        }
        // Up and Down step through the entries, as the original list does while closed.
        if (event == FL_KEYBOARD && Fl::focus() == this &&
            !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) {
            const int key = Fl::event_key();
            if (key == FL_Up || key == FL_Down) {
                const int next = key == FL_Up ? value() - 1 : value() + 1;
                if (next >= 0 && next < Count()) {
                    value(next);
                    redraw();
                }
                return 1;
            }
        }
        return Fl_Choice::handle(event);
    }

private:
    void Rebuild(int selected) {
        // Menus draw "&" as a mnemonic; an entry shows its ampersands literally.
        m_shown.clear();
        for (const std::string& s : m_strings) {
            std::string escaped;
            for (char c : s) {
                escaped += c;
                if (c == '&') {
                    escaped += '&';
                }
            }
            m_shown.push_back(std::move(escaped));
        }
        m_items.assign(m_strings.size() + 1, Fl_Menu_Item{});
        for (size_t i = 0; i < m_strings.size(); ++i) {
            m_items[i].text = m_shown[i].c_str();
            m_items[i].labeltype_ = PlainLabelType();
        }
        menu(m_items.data());
        value(selected);
    }

    std::vector<std::string> m_strings;
    std::vector<std::string> m_shown;
    std::vector<Fl_Menu_Item> m_items;
};

class Picture : public Fl_Box {
public:
    Picture(int x, int y, Fl_RGB_Image* image)
        : Fl_Box(x, y, image ? image->w() : 0, image ? image->h() : 0) {
        box(FL_NO_BOX);
        align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT);
        this->image(image);
    }
};

} // namespace

Fl_Labeltype PlainLabelType() {
    static const Fl_Labeltype type = [] {
        Fl::set_labeltype(FL_FREE_LABELTYPE, DrawPlain, MeasurePlain);
        return FL_FREE_LABELTYPE;
    }();
    return type;
}

Fl_Widget* NewPushButton(int x, int y, int w, int h, bool mnemonics, bool isDefault) {
    return new PushButton(x, y, w, h, mnemonics, isDefault);
}

Fl_Widget* NewRadioButton(int x, int y, int w, int h, bool mnemonics) {
    return new RadioButton(x, y, w, h, mnemonics);
}

Fl_Widget* NewCheckBox(int x, int y, int w, int h, bool mnemonics) {
    return new CheckBox(x, y, w, h, mnemonics);
}

Fl_Widget* NewStaticText(int x, int y, int w, int h, bool mnemonics) {
    return new StaticText(x, y, w, h, mnemonics);
}

void SetStaticText(Fl_Widget* text, const char* value) {
    static_cast<StaticText*>(text)->SetText(value);
}

void SetCaptionTail(Fl_Widget* staticText, const std::string& caption, size_t split, int offset) {
    static_cast<StaticText*>(staticText)->SetTail(caption, split, offset);
}

Fl_Widget* NewGroupFrame(int x, int y, int w, int h, bool mnemonics) {
    return new GroupFrame(x, y, w, h, mnemonics);
}

Fl_Input* NewEditBox(int x, int y, int w, int h) {
    return new EditBox(x, y, w, h);
}

Fl_Choice* NewDropList(int x, int y, int w, int h) {
    return new DropList(x, y, w, h);
}

Fl_Widget* NewPicture(int x, int y, Fl_RGB_Image* image) {
    return new Picture(x, y, image);
}

int ListAdd(Fl_Widget* list, const char* text) {
    return static_cast<DropList*>(list)->Add(text);
}

int ListCount(const Fl_Widget* list) {
    return static_cast<const DropList*>(list)->Count();
}

bool ListSelect(Fl_Widget* list, int index) {
    auto* l = static_cast<DropList*>(list);
    const bool inRange = index >= 0 && index < l->Count();
    l->value(inRange ? index : -1);
    l->redraw();
    return inRange;
}

int ListSelection(const Fl_Widget* list) {
    return static_cast<const DropList*>(list)->value();
}

std::string ListText(const Fl_Widget* list, int index) {
    const auto* l = static_cast<const DropList*>(list);
    return index >= 0 && index < l->Count() ? l->Text(index) : std::string();
}

} // namespace fw
