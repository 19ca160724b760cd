// Factories for the widgets behind the control kinds (Widgets.cpp); each is created inside
// the group being built. Also what only these widget classes know: the drop-down list's
// entries and the label type they draw with. Private to the framework.
#pragma once

#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

#include <string>

namespace fw {

// `mnemonics`: "&" in the label marks the Alt+key (else it is shown literally).
Fl_Widget* NewPushButton(int x, int y, int w, int h, bool mnemonics, bool isDefault);
Fl_Widget* NewRadioButton(int x, int y, int w, int h, bool mnemonics);
Fl_Widget* NewCheckBox(int x, int y, int w, int h, bool mnemonics);
Fl_Widget* NewStaticText(int x, int y, int w, int h, bool mnemonics);
Fl_Widget* NewGroupFrame(int x, int y, int w, int h, bool mnemonics);
Fl_Input* NewEditBox(int x, int y, int w, int h);
Fl_Choice* NewDropList(int x, int y, int w, int h);       // only these take the List* operations
Fl_Widget* NewPicture(int x, int y, Fl_RGB_Image* image); // sized to the image

// A new text for a static text control (only these), drawn on its own where it can be.
void SetStaticText(Fl_Widget* text, const char* value);

// Drop-down lists.
int ListAdd(Fl_Widget* list, const char* text); // index of the new entry
int ListCount(const Fl_Widget* list);
bool ListSelect(Fl_Widget* list, int index); // false (and no selection) when out of range
int ListSelection(const Fl_Widget* list);    // -1 when none
std::string ListText(const Fl_Widget* list, int index);

// Draws a static text's caption in two pieces, its ending from `offset` pixels into the
// control, so that the endings of a column of captions line up; only while the caption is
// still `caption`.
void SetCaptionTail(Fl_Widget* staticText, const std::string& caption, size_t split, int offset);

// The label type that draws text with "&" mnemonics but never as toolkit symbols ("@").
Fl_Labeltype PlainLabelType();

} // namespace fw
