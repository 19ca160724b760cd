// The toolkit widgets that stand in for the template's control kinds, and the few
// operations the framework performs on them by kind.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>

#include "platform/framework/DialogTemplate.h"
#include "platform/framework/DialogUnits.h"

namespace fw {

// Creates the widget for one template row inside the group being built (the dialog
// window), at its converted position. Pictures take their image's own size.
Fl_Widget* CreateControl(const ControlTemplate& row, const DialogUnits& units,
                         const DialogFont& font);

bool IsPushButton(ControlKind kind);
bool IsCheckable(ControlKind kind); // radio buttons and check boxes
bool IsStaticText(ControlKind kind);

void SetControlText(Fl_Widget* widget, ControlKind kind, const char* text);
std::string GetControlText(const Fl_Widget* widget, ControlKind kind);
void SetChecked(Fl_Widget* widget, bool checked);
bool IsChecked(const Fl_Widget* widget);
void SelectAllText(Fl_Widget* widget, ControlKind kind);

// Drop-down lists.
int ListAdd(Fl_Widget* list, const char* text); // index of the new entry
int ListCount(const Fl_Widget* list);
bool ListSelect(Fl_Widget* list, int index); // false (and no selection) when out of range
int ListSelection(const Fl_Widget* list);    // -1 when none
std::string ListText(const Fl_Widget* list, int index);

// The label type that draws text with "&" mnemonics but never as toolkit symbols ("@").
Fl_Labeltype PlainLabelType();

} // namespace fw
