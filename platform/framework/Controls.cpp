// Controls from template rows, and what the framework does to a control by its kind.
#include "platform/framework/Controls.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>

#include <algorithm>
#include <cstring>

#include "platform/framework/Framework.h"
#include "platform/framework/Icons.h"
#include "platform/framework/Widgets.h"

namespace fw {
namespace {

// copy_label makes the widget keep its own copy of the caption, so the row's text need not outlive
// it; a null text becomes an empty caption.
void ApplyLabel(Fl_Widget* w, const ControlTemplate& row, const DialogFont& font) {
    w->copy_label(row.text != nullptr ? row.text : "");
    w->labeltype(PlainLabelType());
    w->labelfont(font.face);
    w->labelsize(font.size);
}

} // namespace

// Each side is converted through its two corners, not its size, so controls sharing an edge meet
// on the same pixel. For example, with avgCharWidth 6, x 5 and w 10 give X(5) = lround(7.5) = 8
// and X(15) = lround(22.5) = 23, a width of 15.
Fl_Widget* CreateControl(const ControlTemplate& row, const DialogUnits& units,
                         const DialogFont& font) {
    const int x = units.X(row.x);
    const int y = units.Y(row.y);
    const int w = units.X(row.x + row.w) - x;
    const int h = units.Y(row.y + row.h) - y;
    const bool mnemonics = !(row.styles & kNoPrefix);
    Fl_Widget* widget = nullptr;
    switch (row.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        widget = NewPushButton(x, y, w, h, mnemonics, row.kind == ControlKind::DefPushButton);
        break;
    case ControlKind::GroupBox:
        widget = NewGroupFrame(x, y, w, h, mnemonics);
        break;
    case ControlKind::TextLeft:
    case ControlKind::TextRight: {
        auto* text = NewStaticText(x, y, w, h, mnemonics);
        const Fl_Align side = row.kind == ControlKind::TextLeft ? FL_ALIGN_LEFT : FL_ALIGN_RIGHT;
        text->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP | side);
        widget = text;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = NewEditBox(x, y, w, h);
        edit->box((row.styles & kBorder) ? FL_DOWN_BOX : FL_FLAT_BOX);
        edit->textfont(font.face);
        edit->textsize(font.size);
        widget = edit;
        break;
    }
    case ControlKind::AutoRadio:
        widget = NewRadioButton(x, y, w, h, mnemonics);
        break;
    case ControlKind::AutoCheck:
        widget = NewCheckBox(x, y, w, h, mnemonics);
        break;
    case ControlKind::DropDownList: {
        // The template's height includes the opened list; closed, it is one line high.
        const int closed = std::min(h, units.charHeight + 8);
        // With charHeight 13 a 60-pixel row closes to 21 pixels, and a row already under 21 keeps
        // its own height.
        auto* list = NewDropList(x, y, w, closed);
        list->textfont(font.face);
        list->textsize(font.size);
        widget = list;
        break;
    }
    case ControlKind::Bitmap:
        widget = NewPicture(x, y, LoadBitmapImage(row.resource));
        break;
    case ControlKind::Icon: {
        HICON icon = LoadIcon(row.resource);
        // A missing icon gives a picture built with a null image rather than no widget.
        widget = NewPicture(x, y, icon != nullptr ? icon->image.get() : nullptr);
        break;
    }
    }
    // Edit boxes and lists hold data, pictures an image: only the others have a caption.
    const bool captioned = row.kind != ControlKind::Edit && row.kind != ControlKind::DropDownList &&
                           row.kind != ControlKind::Bitmap && row.kind != ControlKind::Icon;
    if (captioned) {
        ApplyLabel(widget, row, font);
    }
    // Only tab stops take part in keyboard navigation; statics never take focus.
    if (!(row.styles & kTabStop) || IsStaticText(row.kind) || row.kind == ControlKind::GroupBox ||
        row.kind == ControlKind::Bitmap || row.kind == ControlKind::Icon) {
        widget->clear_visible_focus();
    }
    return widget;
}

bool IsPushButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}

bool IsCheckable(ControlKind kind) {
    return kind == ControlKind::AutoRadio || kind == ControlKind::AutoCheck;
}

bool IsStaticText(ControlKind kind) {
    return kind == ControlKind::TextLeft || kind == ControlKind::TextRight;
}

// Routes the text by kind: an edit box takes it as its value, static text goes through
// SetStaticText, and other captioned kinds copy it into their label. A null text counts as empty.
void SetControlText(Fl_Widget* widget, ControlKind kind, const char* text) {
    text = text != nullptr ? text : "";
    switch (kind) {
    case ControlKind::Edit:
        static_cast<Fl_Input*>(widget)->value(text);
        break;
    case ControlKind::DropDownList: // no edit field to take the text
    case ControlKind::Bitmap:
    case ControlKind::Icon:
        break;
    default:
        // Polling writes the same readings again and again; a text that did not change must
        // not cost a redraw.
        if (std::strcmp(widget->label() != nullptr ? widget->label() : "", text) == 0) {
            break;
        }
        if (IsStaticText(kind)) {
            SetStaticText(widget, text);
        } else {
            widget->copy_label(text);
        }
        break;
    }
}

// The edit value is read with its byte count, so the whole buffer is returned. A list with no
// selection (index -1) yields an empty string, and pictures have no text.
std::string GetControlText(const Fl_Widget* widget, ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit: {
        const auto* edit = static_cast<const Fl_Input*>(widget);
        return std::string(edit->value(), static_cast<size_t>(edit->size()));
    }
    case ControlKind::DropDownList: {
        const int selected = ListSelection(widget);
        return selected >= 0 ? ListText(widget, selected) : std::string();
    }
    case ControlKind::Bitmap:
    case ControlKind::Icon:
        return {};
    default:
        return widget->label() != nullptr ? widget->label() : "";
    }
}

// The widget must derive from Fl_Button, as the checkable kinds' widgets are expected to; 1 checks
// it, 0 clears it.
void SetChecked(Fl_Widget* widget, bool checked) {
    static_cast<Fl_Button*>(widget)->value(checked ? 1 : 0);
}

// Same precondition as SetChecked: any nonzero button value counts as checked.
bool IsChecked(const Fl_Widget* widget) {
    return static_cast<const Fl_Button*>(widget)->value() != 0;
}

// Only edit boxes have a selection; any other kind is left untouched.
void SelectAllText(Fl_Widget* widget, ControlKind kind) {
    if (kind == ControlKind::Edit) {
        auto* edit = static_cast<Fl_Input*>(widget);
        edit->position(edit->size(), 0); // caret at the end, everything selected
    }
}

} // namespace fw
