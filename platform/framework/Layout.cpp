/*
 * Turns a template's dialog units into pixels for the current font. ColumnedRows pulls left edges
 * into shared columns. CaptionTails finds columns of left-aligned captions whose shared ending is
 * padded with spaces and records where that ending is drawn. FitUnitsToCaptions uses those tails
 * to raise the average character width until each caption fits its control and stays kCaptionGapDu
 * clear of the next control on its row. Both measuring functions set the toolkit font first
 * because fl_width measures in whatever font is current.
 */
#include "platform/framework/Layout.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// The caption as drawn: mnemonic marks gone, trailing blanks invisible.
std::string Shown(const ControlTemplate& row) {
    std::string shown;
    const bool mnemonics = !(row.styles & kNoPrefix);
    for (const char* c = row.text != nullptr ? row.text : ""; *c != '\0'; ++c) {
        // An '&' followed by anything but another '&' is dropped, so "&File" shows "File". A
        // trailing '&' sees the terminator and is dropped as well.
        if (mnemonics && *c == '&' && c[1] != '&') {
            continue;
        }
        shown += *c;
        if (mnemonics && *c == '&') {
            ++c; // "&&" shows one
        }
    }
    // On an empty or all-blank caption, npos + 1 wraps to 0 and the whole string is erased.
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
}

int Width(const std::string& text) {
    return static_cast<int>(std::ceil(fl_width(text.c_str())));
}

bool SameColumn(const ControlTemplate& a, const ControlTemplate& b) {
    return a.kind == ControlKind::TextLeft && b.kind == ControlKind::TextLeft && a.x == b.x &&
           a.w == b.w;
}

} // namespace

std::vector<ControlTemplate> ColumnedRows(std::span<const ControlTemplate> rows) {
    std::vector<ControlTemplate> out(rows.begin(), rows.end());
    for (ControlTemplate& row : out) {
        const bool besideAColumn = std::any_of(
            rows.begin(), rows.end(), [&](const auto& other) { return other.x == row.x - 1; });
        if (besideAColumn) {
            row.x -= 1;
            row.w += 1;
        }
    }
    return out;
}

std::vector<CaptionTail> CaptionTails(std::span<const ControlTemplate> rows,
                                      const DialogFont& font) {
    fl_font(font.face, font.size);
    std::vector<CaptionTail> tails(rows.size());
    std::vector<bool> done(rows.size(), false);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (done[i] || rows[i].kind != ControlKind::TextLeft || rows[i].text == nullptr) {
            continue;
        }
        std::vector<size_t> column;
        // The scan starts at i because any earlier matching row would already have claimed this
        // one and marked it done.
        for (size_t j = i; j < rows.size(); ++j) {
            // Mnemonic marks would shift the pieces: such captions stay whole.
            if (SameColumn(rows[i], rows[j]) && rows[j].text != nullptr &&
                std::string(rows[j].text).find('&') == std::string::npos) {
                column.push_back(j);
                done[j] = true;
            }
        }
        // A lone caption has nothing to line up with.
        if (column.size() < 2) {
            continue;
        }
        // The longest common ending that starts a word.
        std::string ending = rows[column[0]].text;
        // The ending shrinks to the longest suffix common to every caption. For "Size:  KB" and
        // "Speed: KB" it becomes " KB", and the blank trimming below makes it "KB".
        for (size_t k : column) {
            const std::string text = rows[k].text;
            size_t n = 0;
            while (n < ending.size() && n < text.size() &&
                   ending[ending.size() - 1 - n] == text[text.size() - 1 - n]) {
                ++n;
            }
            ending = ending.substr(ending.size() - n);
        }
        // A shared ending made only of blanks, or no shared ending, gives no tail.
        const size_t wordStart = ending.find_first_not_of(' ');
        if (wordStart == std::string::npos) {
            continue;
        }
        ending = ending.substr(wordStart);
        // Padding says the endings were meant to line up: a run of spaces before one of them,
        // or a prefix in front of it that differs in length.
        bool padded = false;
        int start = 0;
        for (size_t k : column) {
            const std::string text = rows[k].text;
            std::string head = text.substr(0, text.size() - ending.size());
            // Here a column counts as padded only when some head contains two spaces in a row.
            padded |= head.find("  ") != std::string::npos;
            const size_t last = head.find_last_not_of(' ');
            head = last == std::string::npos ? "" : head.substr(0, last + 1);
            // `start` is the pixel width of the widest trimmed head plus one space, so every
            // ending in the column begins at the same offset.
            start = std::max(start, head.empty() ? 0 : Width(head + " "));
        }
        if (!padded) {
            continue;
        }
        for (size_t k : column) {
            // `split` is a byte index into the raw text; captions with '&' never reach this point,
            // so raw and shown indices agree.
            tails[k].split = std::string(rows[k].text).size() - ending.size();
            tails[k].offset = start;
        }
    }
    return tails;
}

DialogUnits FitUnitsToCaptions(std::span<const ControlTemplate> rows,
                               const std::vector<CaptionTail>& tails, const DialogFont& font,
                               DialogUnits measured) {
    fl_font(font.face, font.size);
    // Starts from the measured width and only ever raises it.
    double needed = measured.avgCharWidth;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ControlTemplate& row = rows[i];
        if (row.kind != ControlKind::TextLeft || row.text == nullptr || row.w <= 0) {
            continue;
        }
        const std::string shown = Shown(row);
        int drawn = Width(shown);
        if (tails[i].split != std::string::npos) {
            // A split caption is measured as its offset plus the width of just its ending.
            drawn = tails[i].offset + Width(Shown({row.id, row.kind, row.text + tails[i].split, 0,
                                                   0, 0, 0, row.styles, 0}));
        }
        // One pixel over for rounding of the two edges.
        needed = std::max(needed, 4.0 * (drawn + 1) / row.w);
        int neighbour = -1; // the left edge of the nearest control to the right on its row
        for (const ControlTemplate& other : rows) {
            // The two controls share some vertical span.
            const bool overlaps = other.y < row.y + row.h && row.y < other.y + other.h;
            if (&other != &row && overlaps && other.x > row.x &&
                (neighbour < 0 || other.x < neighbour)) {
                neighbour = other.x;
            }
        }
        // Four dialog units make one average character width. A caption drawn 50 pixels wide in a
        // 40-unit control needs 4 * 51 / 40 = 5.1 pixels per character.
        if (neighbour > row.x + kCaptionGapDu) {
            needed = std::max(needed, 4.0 * (drawn + 1) / (neighbour - row.x - kCaptionGapDu));
        }
    }
    // Only the average character width changes; the other measured fields are returned as given.
    measured.avgCharWidth = needed;
    return measured;
}

} // namespace fw
