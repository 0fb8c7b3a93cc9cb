#pragma once
// An editor control on the off-screen platform, with helpers to set and read its text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"
#include "widgets/memo/UndoList.h"

namespace memotest {

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsurePlatform();
        owner = std::make_unique<platform::TComponent>(nullptr);
        memo = new memo::TExMemo(owner.get());
        memo->SetBounds(0, 0, 400, 200);
        memo->HandleNeeded();
    }
    void TearDown() override { owner.reset(); }

    void SetText(const std::vector<std::string>& lines)
    {
        memo->Lines()->Clear();
        for (const std::string& l : lines) memo->Lines()->Add(l);
        memo->ClearUndoList();
        memo->SetCursor(0, 0);
    }
    // The lines joined by "|".
    std::string Text() const
    {
        std::string out;
        for (int i = 0; i < memo->Lines()->Count(); ++i) out += (i ? "|" : "") + memo->Lines()->Get(i);
        return out;
    }
    void Type(const std::string& s)
    {
        for (char c : s) platform::SendChar(memo, c);
    }
    void Key(platform::Word vk, platform::TShiftState shift = 0) { platform::SendKey(memo, vk, shift); }
    void Focus() { memo->SetFocus(); }

    std::unique_ptr<platform::TComponent> owner;
    memo::TExMemo* memo = nullptr;
};

// Two pictures alike pixel for pixel.
inline bool SamePicture(platform::TBitmap& a, platform::TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * 4) != 0) return false;
    return true;
}

// The lines with their continuations joined: the text as the user wrote it.
inline std::vector<std::string> Unwrapped(memo::TExMemo& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.Lines()->Count(); ++i) {
        if (m.Lines()->IsWrapped(i) && !out.empty())
            out.back() += m.Lines()->Get(i);
        else
            out.push_back(m.Lines()->Get(i));
    }
    return out;
}

// A place in the text (column, paragraph) and whether it ends a row that a continuation
// follows, where the same place is also the next row's start.
struct Place {
    platform::TPoint text;
    bool rowEnd = false;
};

inline Place PlaceOf(memo::TExMemo& m, int x, int y)
{
    Place p{m.TextPos(x, y)};
    p.rowEnd = x > 0 && y + 1 < m.Lines()->Count() && m.TextPos(0, y + 1) == p.text;
    return p;
}

// The row and column of a place as the rows lie when read (the rows there are read first).
inline platform::TPoint RowOf(memo::TExMemo& m, const Place& p)
{
    platform::TPoint r = m.StoredPos(p.text.X, p.text.Y);
    if (r.Y >= 0 && r.Y < m.Lines()->Count()) m.Lines()->LineLength(r.Y);
    r = m.StoredPos(p.text.X, p.text.Y);
    if (p.rowEnd && r.X == 0 && r.Y > 0) r = {m.Lines()->LineLength(r.Y - 1), r.Y - 1};
    return r;
}

// Pixels inside r within a small distance of colour c (text is smoothed at its edges).
inline int Count(platform::TBitmap& b, const platform::TRect& r, platform::TColor c)
{
    using namespace platform;
    int n = 0;
    const COLORREF want = ColorToRGB(c);
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const COLORREF p = ColorToRGB(b.Canvas()->Pixel(x, y));
            n += std::abs(GetRValue(p) - GetRValue(want)) <= 40 && std::abs(GetGValue(p) - GetGValue(want)) <= 40 &&
                 std::abs(GetBValue(p) - GetBValue(want)) <= 40;
        }
    return n;
}

}  // namespace memotest
