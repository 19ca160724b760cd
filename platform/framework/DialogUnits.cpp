#include "platform/framework/DialogUnits.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fw {

int DialogUnits::X(int du) const {
    return static_cast<int>(std::lround(du * avgCharWidth / 4.0));
}

int DialogUnits::Y(int du) const {
    return static_cast<int>(std::lround(du * charHeight / 8.0));
}

DialogFont ChooseDialogFont(const char* faceName, int pointSize) {
    DialogFont font;
    // No desktop here has the original bitmap fonts; only a monospaced request keeps its kind.
    if (faceName != nullptr && std::strstr(faceName, "Courier") != nullptr) {
        font.face = FL_COURIER;
    }
    // The toolkit sizes fonts in pixels. An 8-point dialog font was 13 pixels high on a
    // 96-dpi screen, which the sans-serif stand-in reaches at size 10: scale from there.
    float hdpi = 96.0f;
    float vdpi = 96.0f;
    Fl::screen_dpi(hdpi, vdpi);
    if (vdpi < 48.0f || vdpi > 480.0f) {
        vdpi = 96.0f; // a screen reporting nonsense millimetres
    }
    const double pixels = std::max(pointSize, 1) * 1.25 * vdpi / 96.0;
    font.size = static_cast<Fl_Fontsize>(std::clamp(std::lround(pixels), 8L, 48L));
    return font;
}

DialogUnits MeasureDialogUnits(const DialogFont& font) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    fl_font(font.face, font.size);
    DialogUnits units;
    units.avgCharWidth = fl_width(kLetters) / 52.0;
    units.charHeight = fl_height();
    return units;
}

} // namespace fw
