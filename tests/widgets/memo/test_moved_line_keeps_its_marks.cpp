// A line moved with Lines.Move takes its bookmark, its flag and its marker with it; the
// lines between move by one and so do their marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoFixture.h"
#include "widgets/memo/MemoMarkers.h"

using namespace memo;
using memotest::MemoTest;

namespace {

class MovedLineMarks : public MemoTest {
protected:
    void Lines(int n)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) lines.push_back("line " + std::to_string(i));
        SetText(lines);
    }
    int LineOf(const std::string& text) const
    {
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            if (memo->Lines()->Get(i) == text) return i;
        return -1;
    }
};

}  // namespace

TEST_F(MovedLineMarks, TheMovedLineAndTheLinesBetweenKeepTheirMarks)
{
    struct Case {
        int from, to;
    } cases[] = {{10, 9}, {9, 10}, {2, 7}, {7, 2}, {0, 11}, {11, 0}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Lines(12);
        memo->ClearBookmarks();
        // Marks on the moved line and on one line between its two places.
        const int between = c.from < c.to ? c.from + 1 : (c.from > c.to ? c.to : c.from);
        memo->SetBookmarks(1, c.from);
        memo->SetBookmark(c.from, true);
        memo->MarkerList()->Markers().AddMarker(c.from, 2, "moved");
        if (between != c.from) {
            memo->SetBookmarks(2, between);
            memo->MarkerList()->Markers().AddMarker(between, 3, "between");
        }
        const std::string movedText = memo->Lines()->Get(c.from), betweenText = memo->Lines()->Get(between);
        memo->Lines()->Move(c.from, c.to);
        ASSERT_EQ(memo->Lines()->Get(c.to), movedText);
        EXPECT_EQ(memo->GetBookmarks(1), c.to);
        EXPECT_TRUE(memo->GetBookmark(c.to));
        ASSERT_NE(memo->MarkerList()->Markers().GetMarkerAtLine(c.to), nullptr);
        EXPECT_EQ(memo->MarkerList()->Markers().GetMarkerAtLine(c.to)->Text, "moved");
        if (between != c.from) {
            const int now = LineOf(betweenText);
            EXPECT_EQ(memo->GetBookmarks(2), now);
            ASSERT_NE(memo->MarkerList()->Markers().GetMarkerAtLine(now), nullptr);
            EXPECT_EQ(memo->MarkerList()->Markers().GetMarkerAtLine(now)->Text, "between");
        }
        // No other line took a mark: the lines holding none before hold none now.
        const int betweenNow = between != c.from ? LineOf(betweenText) : c.to;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            if (i != c.to && i != betweenNow) {
                EXPECT_FALSE(memo->GetBookmark(i)) << "line " << i;
            }
    }
}

TEST_F(MovedLineMarks, AMoveAfterADeleteKeepsTheBookmark)
{
    Lines(12);
    memo->Lines()->Delete(8);
    memo->SetBookmarks(1, 10);
    memo->Lines()->Move(10, 9);
    EXPECT_EQ(memo->GetBookmarks(1), 9);
}
