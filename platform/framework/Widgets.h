// Factories for the widgets behind the control kinds (Widgets.cpp); each is created inside
// the group being built. Private to the framework.
#pragma once

#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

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

} // namespace fw
