// Documents shown through sources, line markers and checkers.
#include <gtest/gtest.h>

#include "MemoFixture.h"
#include "base/Exception.h"
#include "base/StringList.h"
#include "platform/system/Clipboard.h"
#include "widgets/memo/MemoActions.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoSource.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

// Exercises an editor together with the parts that plug into it: sources that lend it a document,
// markers that follow its lines, a checker that runs on Enter, actions and stylers. Most tests use
// the fixture's editor, attach a part, drive it by typed keys or direct calls, then look at both
// sides of the link. Attaching a source swaps the document shown, and detaching brings the
// editor's own text back while the source keeps cursor, bookmarks and undo history. Several tests
// also delete a part, or the editor, to check that the other side drops its pointer.
TEST_F(MemoTest, SourceLendsItsDocumentAndKeepsItsViewAndHistory)
{
    SetText({"own text"});
    auto* src = new TExMemoSource(owner.get());
    base::TStringList doc;
    doc.Add("first line");
    doc.Add("second line");
    src->SetLines(doc);
    memo->SetMemoSource(src);
    EXPECT_EQ(src->Memo(), memo);
    EXPECT_EQ(Text(), "first line|second line");
    Focus();
    memo->SetCursor(0, 1);
    Type("my ");
    EXPECT_EQ(src->Lines()->Get(1), "my second line");
    EXPECT_TRUE(src->Modified());
    memo->SetBookmarks(2, 1);
    memo->SetMemoSource(nullptr);
    EXPECT_EQ(src->Memo(), nullptr);
    EXPECT_EQ(Text(), "own text");
    EXPECT_FALSE(memo->CanUndo());
    EXPECT_TRUE(src->Modified());  // from its own undo list while detached
    src->SetModified(false);       // no effect while detached
    EXPECT_TRUE(src->Modified());
    EXPECT_EQ(src->SavedState().CurX, 3);
    EXPECT_EQ(src->SavedState().CurY, 1);
    // Clears bookmark 2 in the editor, so the 1 read after attaching again can come from nothing
    // but the source's saved state.
    memo->SetBookmarks(2, -1);
    src->SetMemo(memo);  // from the source's side
    EXPECT_EQ(memo->MemoSource(), src);
    EXPECT_EQ(memo->CurX(), 3);
    EXPECT_EQ(memo->CurY(), 1);
    EXPECT_EQ(memo->GetBookmarks(2), 1);
    // Takes back the "my " typed before the source was detached, which shows that the undo history
    // came back with the document.
    memo->Undo();
    EXPECT_EQ(Text(), "first line|second line");
    delete src;  // the editor goes back to its own document
    EXPECT_EQ(memo->MemoSource(), nullptr);
    EXPECT_EQ(Text(), "own text");
}

// An editor on a source without a styler that uses a styler all the same (UseStyler at its
// default, so not written) reads back using it: attaching the source's document while it is
// read leaves UseStyler as read.
TEST_F(MemoTest, UseStylerReadBesideASourceStaysAsRead)
{
    memo->SetName("Memo1");
    auto* src = new TExMemoSource(owner.get());
    // The name lets the written reference to the source be resolved when the new editor is read.
    src->SetName("Source1");
    memo->SetMemoSource(src);
    // Attaching a source that has no styler switches UseStyler off, so it has to be set again
    // after this step.
    ASSERT_FALSE(memo->UseStyler());
    memo->SetUseStyler(true);
    TMemoryStream written;
    written.WriteComponent(memo);
    // Detaching frees the source for the editor about to be read, and the renaming below frees
    // "Memo1", the name that editor takes from the stream.
    memo->SetMemoSource(nullptr);
    memo->SetName("Before1");
    auto* back = new TExMemo(owner.get());
    TMemoryStream in(written.DataString());
    in.ReadComponent(back);
    EXPECT_EQ(back->MemoSource(), src);
    EXPECT_TRUE(back->UseStyler());
    TMemoryStream again;
    again.WriteComponent(back);
    // Equal bytes cover the name, the source link and UseStyler at once, since a UseStyler off its
    // default would add to the second stream.
    EXPECT_EQ(again.DataString(), written.DataString());
}

TEST_F(MemoTest, LinesSetWhileASourceIsAttachedGoToTheSource)
{
    SetText({"own text"});
    TExMemoSource src(owner.get());
    memo->SetMemoSource(&src);
    base::TStringList doc;
    doc.Add("into the source");
    memo->SetInternalLines(doc);
    EXPECT_EQ(src.Lines()->Get(0), "into the source");
    memo->SetMemoSource(nullptr);
    EXPECT_EQ(Text(), "own text");
    doc.Add("second");
    memo->SetLines(doc);  // the Lines setter, now into the editor's own
    EXPECT_EQ(Text(), "into the source|second");
    // The list handed over last had two lines, so a count of 1 shows that the detached source was
    // not written to.
    EXPECT_EQ(src.Lines()->Count(), 1);
}

TEST_F(MemoTest, ASourceNeverDetachedLeavesTheBookmarksAndReadOnlyTravels)
{
    memo->SetBookmarks(0, 0);
    TExMemoSource a(owner.get()), b(owner.get());
    a.SetReadOnly(true);
    memo->SetMemoSource(&a);
    // This source has no saved state yet, so the editor's bookmark stays, unlike a source attached
    // a second time, which restores its own.
    EXPECT_EQ(memo->GetBookmarks(0), 0);
    EXPECT_TRUE(memo->ReadOnly);
    memo->SetMemoSource(&b);  // a detaches, b attaches
    EXPECT_EQ(a.Memo(), nullptr);
    EXPECT_TRUE(a.ReadOnly());
    // The read-only state went back to the first source; the second is at its default, so the
    // editor can be written again.
    EXPECT_FALSE(memo->ReadOnly);
    memo->SetMemoSource(nullptr);
}

TEST_F(MemoTest, SourceUndoListHoldsItsOwnCopiesOfTheEntries)
{
    SetText({"abc"});
    Focus();
    memo->SetCursor(3, 0);
    Type("de");
    memo->SetCursor(0, 0);
    Type("f");
    const int n = memo->UndoList()->Count();
    ASSERT_GE(n, 2);
    TExMemoSource src(owner.get());
    src.SetUndoList(*memo->UndoList());
    EXPECT_EQ(src.UndoList()->Count(), n);
    // Compares pointers: shared entries would dangle in the source once the editor clears its
    // list.
    for (int i = 0; i < n; ++i) EXPECT_NE(src.UndoList()->Get(i), memo->UndoList()->Get(i));
    memo->ClearUndoList();  // freeing the editor's entries leaves the source's intact
    EXPECT_EQ(src.UndoList()->Count(), n);
    // Index 0 is the newest entry, as "f" was typed after "de".
    EXPECT_EQ(src.UndoList()->Get(0)->FText, "f");
}

TEST_F(MemoTest, MarkersAreKeptPerLineAndMoveWithTheText)
{
    SetText({"zero", "one", "two", "three"});
    std::vector<int> added;
    memo->OnMarkerAdded = [&](TObject*, int line, const std::string&) { added.push_back(line); };
    memo->AddMarker(1, 4, "here");
    memo->AddMarker(1, 9, "again");  // the first marker of a line stays
    memo->AddMarker(3, 2);
    EXPECT_EQ(added, (std::vector<int>{1, 3}));
    TExMarkers& m = memo->MarkerList()->Markers();
    EXPECT_EQ(m.GetMarkerCount(), 2);
    EXPECT_EQ(m.GetMarkerImageIndex(1), 4);
    EXPECT_EQ(m.GetMarkerAtLine(1)->Text, "here");
    EXPECT_EQ(m.GetMarkerImageIndex(2), -1);
    EXPECT_TRUE(m.HigherMarkerThanLine(2));
    EXPECT_FALSE(m.HigherMarkerThanLine(3));
    Focus();
    memo->SetCursor(2, 0);
    SendChar(memo, '\r');  // a new line below line 0 moves both down
    EXPECT_TRUE(m.MarkerAtLine(2));
    EXPECT_TRUE(m.MarkerAtLine(4));
    memo->SetCursor(0, 1);
    Key(VK_BACK);  // joining lines 0 and 1 moves them up again
    EXPECT_TRUE(m.MarkerAtLine(1));
    EXPECT_TRUE(m.MarkerAtLine(3));
    m.AdjustMarkerLineMinus(3);  // also the marker on the line itself
    EXPECT_TRUE(m.MarkerAtLine(2));
    memo->SetCursor(0, 2);
    memo->DeleteLine();
    EXPECT_FALSE(m.MarkerAtLine(2));
    EXPECT_EQ(m.GetMarkerCount(), 1);
    memo->GoToMarker(0);
    EXPECT_EQ(memo->CurY(), 1);
    EXPECT_THROW(memo->GoToMarker(5), base::Exception);
    EXPECT_THROW(memo->GoToMarkerName("none"), base::Exception);
    TExMarkers copy;
    EXPECT_TRUE(m.GetMarkers(copy));
    EXPECT_EQ(copy.Items(0)->DisplayName(), "here");
    memo->ClearAllMarkers();
    EXPECT_FALSE(m.HasMarkers());
}

TEST_F(MemoTest, CapitalCheckerCapitalisesSentenceStartsOnEnter)
{
    SetText({"a. b.  c"});
    TExMemoCapitalChecker checker(owner.get());
    EXPECT_THROW(checker.CorrectAllLines(), base::Exception);  // needs an editor
    memo->SetMemoChecker(&checker);
    EXPECT_EQ(checker.Memo(), memo);
    checker.CorrectAllLines();
    // One blank after a full stop starts a sentence; with two blanks the "c" stays small.
    EXPECT_EQ(Text(), "A. B.  c");
    SetText({"well. it works"});
    Focus();
    // Column 14 is the end of the text, so Enter leaves the line whole and the checker corrects
    // it.
    memo->SetCursor(14, 0);
    SendChar(memo, '\r');
    EXPECT_EQ(memo->Lines()->Get(0), "Well. It works");
    EXPECT_EQ(TExMemoChecker::ReplaceOnce("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(TExMemoChecker::ReplaceOnce("abc", "x", "+"), "abc");
}

TEST_F(MemoTest, ActionsServeTheFocusedEditor)
{
    SetText({"keel and hull"});
    Focus();
    memo->SetSelection(0, 0, 4, 0);
    TExMemoCopy copy(owner.get());
    TExMemoDelete del(owner.get());
    TExMemoUndo undo(owner.get());
    TExMemoSelectAll all(owner.get());
    platform::TActionList list(owner.get());
    for (platform::TBasicAction* a : std::initializer_list<platform::TBasicAction*>{&copy, &del, &undo, &all}) list.Add(a);
    list.UpdateActions();
    EXPECT_TRUE(copy.Enabled());
    EXPECT_FALSE(undo.Enabled());
    EXPECT_TRUE(all.Enabled());
    EXPECT_TRUE(copy.Execute());
    EXPECT_EQ(platform::Clipboard()->AsText(), "keel");
    EXPECT_TRUE(del.Execute());  // the selection goes, the text stays
    EXPECT_EQ(Text(), "keel and hull");
    EXPECT_FALSE(memo->HasSelection());
    list.UpdateActions();
    EXPECT_FALSE(copy.Enabled());
    EXPECT_FALSE(copy.Execute());
    auto* other = new TExMemo(owner.get());
    copy.SetControl(other);
    EXPECT_FALSE(copy.HandlesTarget(memo));
    // The action must forget a control that is freed, or it would keep a dangling pointer.
    delete other;
    EXPECT_EQ(copy.Control(), nullptr);
    EXPECT_THROW(copy.GetControl(owner.get()), base::Exception);
}

TEST(StylerList, TheEditorFindsTheStylersBesideItAndForgetsFreedOnes)
{
    platform::EnsurePlatform();
    platform::TComponent form(nullptr);
    auto* a = new TExCustomMemoStyler(&form);
    auto* b = new TExCustomMemoStyler(&form);
    auto* m = new TExMemo(&form);
    // No search was asked for: the new editor already lists the stylers made before it under the
    // same owner, in order of creation.
    EXPECT_EQ(m->StylerList()->Stylers(), (std::vector<TExCustomMemoStyler*>{a, b}));
    m->SearchForStylers();  // no duplicates
    EXPECT_EQ(m->StylerList()->Stylers().size(), 2u);
    delete a;
    EXPECT_EQ(m->StylerList()->Stylers(), std::vector<TExCustomMemoStyler*>{b});
}
