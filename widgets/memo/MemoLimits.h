#pragma once
// The ranges the editor's setters hold their numbers to: a value beyond one is taken to its
// nearer end. The settings file reads through the same setters, so what is set is written
// and read back as it is held.
#include <algorithm>
#include <limits>

namespace memo {

struct TIntRange {
    int min, max;
    constexpr int Clamp(long long v) const { return int(std::clamp<long long>(v, min, max)); }
};

// Wide enough for any use; narrow enough that drawing never loops or allocates by the value.
constexpr TIntRange kGutterWidthRange{0, 32767};             // pixels
constexpr TIntRange kDigitCountRange{0, 255};                // digits of a line number
constexpr TIntRange kRightMarginRange{0, 1000000};           // columns
constexpr TIntRange kTabSizeRange{0, 1000};                  // blanks per tab
// Font sizes of the settings file, in points (negative: a height in pixels).
constexpr TIntRange kFontPointsRange{-1638, 1638};

}  // namespace memo
