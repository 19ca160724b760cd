// The toolkit widgets that stand in for the template's control kinds, and the few
// operations the framework performs on them by kind.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>

#include "platform/framework/DialogTemplate.h"
#include "platform/framework/DialogUnits.h"
#include "platform/framework/Widgets.h"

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

} // namespace fw
