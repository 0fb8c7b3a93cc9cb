#pragma once
// A typed edit on a form on the off-screen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/TestRig.h"
#include "widgets/edit/EditList.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExEditText.h"

namespace edittest {

// Saves a painted control for a person to look at, when KORVELO_LOOK_DIR names a folder.
inline void LookAt(const platform::TBitmap& bmp, const std::string& name)
{
    if (const char* dir = std::getenv("KORVELO_LOOK_DIR")) bmp.SaveToFile(std::string(dir) + "/" + name + ".bmp");
}

// The strings of a list joined by "|".
inline std::string Joined(const base::TStrings& s)
{
    std::string out;
    for (int i = 0; i < s.Count(); ++i) out += (i ? "|" : "") + s.Get(i);
    return out;
}

// A range list holding 1 and 2.
inline edit::TRangeList OneAndTwo()
{
    edit::TRangeList l;
    l.Add(1);
    l.Add(2);
    return l;
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsurePlatform();
        base::SetDecimalSeparator('.');
        base::SetThousandSeparator(',');
        form = platform::Construct<platform::TForm>(platform::Application);
        form->SetBounds(100, 100, 400, 300);
        e = New(10, 40);
        other = new platform::TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 200, 100, 22);
        // A shown form focuses its active control: the typed edit starts without the focus.
        form->SetActiveControl(other);
        form->Show();
        platform::Application->ProcessMessages();  // the form's activation
    }
    void TearDown() override
    {
        platform::SetSimulatedShiftState(-1);
        form->Free();
    }
    // A control of class T on the form, placed at x, y.
    template <class T> T* Placed(int x, int y, int w = 120, int h = 21)
    {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetBounds(x, y, w, h);
        return c;
    }
    edit::TExEdit* New(int x, int y)
    {
        auto* ed = new edit::TExEdit(form);
        ed->SetParent(form);
        ed->SetBounds(x, y, 129, 21);
        return ed;
    }
    // An edit named "DraughtEdit" at x, y keeping its text and history in `section` of `file`.
    edit::TExEdit* HistoryEdit(int x, int y, const std::string& file, const std::string& section)
    {
        edit::TExEdit* ed = New(x, y);
        ed->SetName("DraughtEdit");
        ed->Persistence.Enable = true;
        ed->Persistence.Key = file;
        ed->Persistence.Section = section;
        ed->Lookup.Enabled = true;
        ed->Lookup.History = true;
        return ed;
    }
    // An edit list box at x, y keeping its items in `section` of `file`.
    edit::TEditListBox* KeptList(int x, int y, const std::string& file, const std::string& section)
    {
        auto* l = Placed<edit::TEditListBox>(x, y, 160, 120);
        l->Persist.Enable = true;
        l->Persist.Key = file;
        l->Persist.Section = section;
        return l;
    }
    // Saves l's items with MaxCount on and the given Count; l keeps nothing more after.
    static void SaveKeptCount(edit::TEditListBox& l, int count)
    {
        l.Persist.MaxCount = true;
        l.Persist.Count = count;
        l.SavePersist();
        l.Persist.Enable = false;
    }
    // The items a fresh list box below the first reads from `section` of `file`.
    std::string ReadBack(const std::string& file, const std::string& section)
    {
        edit::TEditListBox* back = KeptList(150, 160, file, section);
        back->LoadPersist();
        back->Persist.Enable = false;
        return Joined(back->Items());
    }
    void Type(const std::string& s, edit::TExEdit* target = nullptr)
    {
        for (char c : s) platform::SendChar(target ? target : e, c);
    }
    void Key(platform::Word vk, platform::TShiftState shift = 0) { platform::SendKey(e, vk, shift); }
    void Caret(int pos) { e->SetSelStart(pos); }

    platform::TForm* form = nullptr;
    edit::TExEdit* e = nullptr;
    platform::TEdit* other = nullptr;
};

}  // namespace edittest
