// Dialog units: templates give positions in quarters of the dialog font's average character
// width and eighths of its height, so a layout scales with the font it is shown in.
#pragma once

#include <FL/Enumerations.H>

namespace fw {

struct DialogFont {
    Fl_Font face = FL_HELVETICA;
    Fl_Fontsize size = 10;
};

struct DialogUnits {
    double avgCharWidth = 6.0; // average width of "A".."Z" "a".."z", not rounded
    int charHeight = 13;

    int X(int du) const;
    int Y(int du) const;
};

// The template's font where the desktop has it, else a sans-serif stand-in of the same
// apparent size on this screen. Needs the display open.
DialogFont ChooseDialogFont(const char* faceName, int pointSize);
DialogUnits MeasureDialogUnits(const DialogFont& font);

} // namespace fw
