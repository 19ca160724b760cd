// From a template's dialog units to pixels in the font at hand. The template was laid out
// for another font: its columns are meant to line up and its captions to fit with room to
// spare, and its texts pad with spaces to line up their endings. Private to the framework.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/framework/DialogTemplate.h"
#include "platform/framework/DialogUnits.h"

namespace fw {

// Space kept between a caption's end and the control to its right, in dialog units.
inline constexpr int kCaptionGapDu = 3;

// The rows with their left edges in columns: an edge one unit right of another control's
// edge is in that control's column (the right edge stays where it was).
std::vector<ControlTemplate> ColumnedRows(std::span<const ControlTemplate> rows);

// Where a left-aligned caption draws its ending, when it is one of a column of captions
// (same place and width) that share an ending padded with spaces to line up: the ending
// starts `offset` pixels into the control. `split` is the index where the ending starts.
struct CaptionTail {
    size_t split = std::string::npos; // npos: drawn as one piece
    int offset = 0;
};
// One entry per row; measures in `font` (the display must be open).
std::vector<CaptionTail> CaptionTails(std::span<const ControlTemplate> rows,
                                      const DialogFont& font);

// `measured`, widened where a left-aligned caption would not fit its control, or would come
// closer than kCaptionGapDu to the next control on its right.
DialogUnits FitUnitsToCaptions(std::span<const ControlTemplate> rows,
                               const std::vector<CaptionTail>& tails, const DialogFont& font,
                               DialogUnits measured);

} // namespace fw
