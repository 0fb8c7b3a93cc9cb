// Markers move with their lines of the text, through every edit that adds or takes lines and
// its undo and redo, with and without word wrap, and stay as word wrap is switched. The
// oracle is a list of paragraphs, each holding the names of its markers: a split leaves them
// on the first part, a join takes those of the lower line to the upper one, a line deleted
// with Ctrl+Y loses its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoStrings.h"

using namespace memo;
using namespace platform;

namespace {

// The paragraphs of the text, each with its markers' names.
struct Model {
    std::vector<std::vector<std::string>> lines;
    void Split(int p) { lines.insert(lines.begin() + p + 1, std::vector<std::string>{}); }
    void Join(int p)
    {
        auto& to = lines[std::size_t(p - 1)];
        to.insert(to.end(), lines[std::size_t(p)].begin(), lines[std::size_t(p)].end());
        lines.erase(lines.begin() + p);
    }
    // A line taken away by Ctrl+Y: its markers go with it.
    void Remove(int p) { lines.erase(lines.begin() + p); }
    void Insert(int p) { lines.insert(lines.begin() + p, std::vector<std::string>{}); }
    std::map<std::string, int> Where() const
    {
        std::map<std::string, int> out;
        for (std::size_t p = 0; p < lines.size(); ++p)
            for (const std::string& n : lines[p]) out[n] = int(p);
        return out;
    }
};

std::map<std::string, int> Where(TExMemo& m)
{
    std::map<std::string, int> out;
    const TExMarkers& markers = m.MarkerList()->Markers();
    for (int i = 0; i < markers.Count(); ++i) out[markers.Items(i)->Text] = markers.Items(i)->LineNumber;
    return out;
}

struct View {
    explicit View(TWordWrap wrap)
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        m = new TExMemo(owner.get());
        m->SetBounds(0, 0, 300, 200);
        m->HandleNeeded();
        m->SetRightMargin(12);
        m->SetWordWrap(wrap);
    }
    void CaretAt(int col, int paragraph) const
    {
        const TPoint r = m->StoredPos(col, paragraph);
        m->SetCursor(r.X, r.Y);
    }
    std::unique_ptr<TComponent> owner;
    TExMemo* m = nullptr;
};

// Five paragraphs, the second and fourth long enough to wrap at 12; markers a to e, one on each.
const std::vector<std::string> kText = {"zero", "one one one one one one", "two", "three three three three",
                                        "four"};

struct Case {
    const char* name;
    std::function<void(View&)> edit;
    std::function<void(Model&)> done, undone;
};

const Case kCases[] = {
    {"a line typed above (Enter at the end of the first)",
     [](View& v) {
         v.CaretAt(4, 0);
         SendKey(v.m, VK_RETURN);
     },
     [](Model& d) { d.Split(0); }, [](Model& d) { d.Join(1); }},
    {"a line added above by the program", [](View& v) { v.m->Lines()->Insert(1, "new"); },
     [](Model& d) { d.Insert(1); }, nullptr},
    {"the first line taken away by the program", [](View& v) { v.m->Lines()->Delete(0); },
     [](Model& d) { d.Remove(0); }, [](Model& d) { d.Insert(0); }},
    {"a line above deleted with Ctrl+Y",
     [](View& v) {
         v.CaretAt(1, 2);
         SendKey(v.m, 'Y', ssCtrl);
     },
     [](Model& d) { d.Remove(2); }, [](Model& d) { d.Insert(2); }},
    {"the line holding a marker split in its middle",
     [](View& v) {
         v.CaretAt(8, 3);
         SendKey(v.m, VK_RETURN);
     },
     [](Model& d) { d.Split(3); }, [](Model& d) { d.Join(4); }},
    {"the line holding a marker split at its start",
     [](View& v) {
         v.CaretAt(0, 3);
         SendKey(v.m, VK_RETURN);
     },
     [](Model& d) { d.Split(3); }, [](Model& d) { d.Join(4); }},
    {"a line joined to the one above by Backspace",
     [](View& v) {
         v.CaretAt(0, 2);
         SendKey(v.m, VK_BACK);
     },
     [](Model& d) { d.Join(2); }, [](Model& d) { d.Split(1); }},
    {"a line joined by Delete at the end of the one above",
     [](View& v) {
         v.CaretAt(int(kText[3].size()), 3);
         SendKey(v.m, VK_DELETE);
     },
     [](Model& d) { d.Join(4); }, [](Model& d) { d.Split(3); }},
    {"a selection over three lines deleted",
     [](View& v) {
         const TPoint a = v.m->StoredPos(2, 1), b = v.m->StoredPos(1, 3);
         v.CaretAt(2, 1);
         v.m->SetSelection(a.X, a.Y, b.X, b.Y);
         SendKey(v.m, VK_DELETE);
     },
     [](Model& d) {
         d.Join(2);
         d.Join(2);
     },
     [](Model& d) {
         d.Split(1);
         d.Split(2);
     }},
    {"three lines pasted in the middle of the second",
     [](View& v) {
         v.CaretAt(3, 1);
         v.m->InsertText("x\ny\nz");
     },
     [](Model& d) {
         d.Split(1);
         d.Split(2);
     },
     [](Model& d) {
         d.Join(3);
         d.Join(2);
     }},
    {"the text of the first line deleted up to the start of the third",
     [](View& v) {
         const TPoint b = v.m->StoredPos(0, 2);
         v.CaretAt(0, 0);
         v.m->SetSelection(0, 0, b.X, b.Y);
         SendKey(v.m, VK_BACK);
     },
     [](Model& d) {
         d.Join(1);
         d.Join(1);
     },
     [](Model& d) {
         d.Split(0);
         d.Split(0);
     }},
};

class Markers : public ::testing::TestWithParam<TWordWrap> {};

TEST_P(Markers, MoveWithTheirLinesThroughEditsUndoRedoAndWrapSwitched)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        View v(GetParam());
        v.m->Lines()->Clear();
        for (const std::string& l : kText) v.m->Lines()->Add(l);
        v.m->ClearUndoList();
        Model model;
        const char* names[] = {"a", "b", "c", "d", "e"};
        for (int p = 0; p < 5; ++p) {
            v.m->AddMarker(p, 0, names[p]);
            model.lines.push_back({names[p]});
        }
        ASSERT_EQ(Where(*v.m), model.Where());
        c.edit(v);
        c.done(model);
        EXPECT_EQ(Where(*v.m), model.Where()) << "after the edit";
        EXPECT_EQ(v.m->ParagraphCount(), int(model.lines.size()));
        // Word wrap switched and back moves none.
        const TWordWrap other = GetParam() == wwNone ? wwRightMargin : wwNone;
        v.m->SetWordWrap(other);
        EXPECT_EQ(Where(*v.m), model.Where()) << "wrap switched";
        v.m->SetWordWrap(GetParam());
        EXPECT_EQ(Where(*v.m), model.Where()) << "wrap switched back";
        if (!c.undone) continue;
        ASSERT_TRUE(v.m->CanUndo());
        v.m->Undo();
        c.undone(model);
        EXPECT_EQ(Where(*v.m), model.Where()) << "after the undo";
        EXPECT_EQ(v.m->ParagraphCount(), int(model.lines.size()));
        v.m->Redo();
        c.done(model);
        EXPECT_EQ(Where(*v.m), model.Where()) << "after the redo";
        EXPECT_EQ(v.m->ParagraphCount(), int(model.lines.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Wrap, Markers, ::testing::Values(wwNone, wwRightMargin));

}  // namespace

namespace {

// Ctrl+Y on the first row of a wrapped paragraph takes that row only: the paragraph stays, and
// so do its marker and those below.
TEST(Markers, StayWhenCtrlYTakesTheFirstRowOfAWrappedParagraph)
{
    View v(wwRightMargin);
    v.m->Lines()->Clear();
    for (const std::string& l : kText) v.m->Lines()->Add(l);
    v.m->AddMarker(3, 0, "d");
    v.m->AddMarker(4, 0, "e");
    ASSERT_TRUE(v.m->Lines()->IsWrapped(v.m->StoredPos(0, 3).Y + 1));
    v.CaretAt(0, 3);
    SendKey(v.m, 'Y', ssCtrl);
    ASSERT_EQ(v.m->ParagraphCount(), 5);
    EXPECT_EQ(Where(*v.m), (std::map<std::string, int>{{"d", 3}, {"e", 4}}));
    v.m->Undo();
    EXPECT_EQ(v.m->ParagraphText(3), kText[3]);
    EXPECT_EQ(Where(*v.m), (std::map<std::string, int>{{"d", 3}, {"e", 4}}));
}

}  // namespace
