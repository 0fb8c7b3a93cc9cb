// The completion list closed by a key while the button is held on one of its entries: the
// release that follows, over the editor where the entry was, takes nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "MemoFixture.h"
#include "widgets/memo/AutoCompletion.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

TEST_F(MemoTest, AKeyThatClosesTheCompletionListUnderAHeldButtonLeavesTheReleaseNothingToTake)
{
    auto* styler = new TExCustomMemoStyler(owner.get());
    memo->SetMemoStyler(styler);
    for (const char* s : {"alpha", "alpine", "beta"}) styler->listAuto.AddObject(s, nullptr);
    struct Row {
        Word key;
        const char* text;  // once the key closed the list and the button is let go
    };
    // The release over the editor, or, as the host sends it, on the hidden list that had the press.
    for (const bool toHidden : {false, true})
    for (const Row r : {Row{VK_ESCAPE, ""}, Row{VK_RETURN, "alpine"}}) {
        SCOPED_TRACE(std::string(r.key == VK_ESCAPE ? "Esc" : "Return") + (toHidden ? ", on the list" : ""));
        Focus();
        SetText({""});
        Key(VK_SPACE, ssCtrl);
        ASSERT_TRUE(memo->CompletionVisible());
        TAutoCompletionListBox* list = memo->Completion()->List;
        const TRect row = list->ItemRect(1);
        const TPoint at = Point(10, (row.Top + row.Bottom) / 2);
        const TPoint screen = list->ClientToScreen(at);
        HostMouse(list, hmMove, mbLeft, at.X, at.Y);
        HostMouse(list, hmPress, mbLeft, at.X, at.Y);
        ASSERT_TRUE(memo->CompletionVisible());
        SendKey(list, r.key);
        Application->ProcessMessages();
        EXPECT_FALSE(memo->CompletionVisible());
        EXPECT_EQ(Text(), r.text);
        const TPoint p = memo->ScreenToClient(screen);
        if (toHidden) HostMouse(list, hmRelease, mbLeft, at.X, at.Y);
        else HostMouse(memo, hmRelease, mbLeft, p.X, p.Y);
        Application->ProcessMessages();
        EXPECT_EQ(Text(), r.text) << "the release took an entry";
        EXPECT_EQ(GetCaptureControl(), nullptr);
        // Opened again, a move with no button held picks no entry.
        SetText({""});
        Key(VK_SPACE, ssCtrl);
        ASSERT_TRUE(memo->CompletionVisible());
        const int first = list->ItemIndex();
        HostMouse(list, hmMove, mbLeft, at.X, list->ItemRect(2).Top + 2);
        EXPECT_EQ(list->ItemIndex(), first);
        SendKey(list, VK_ESCAPE);
        EXPECT_FALSE(memo->CompletionVisible());
    }
}
