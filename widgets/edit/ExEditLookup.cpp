// The typed edit's auto-completion: a list under the edit offering the entries that
// begin with what was typed, and the history of entered values.
#include <algorithm>

#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/controls/ListBox.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "widgets/edit/ExEdit.h"

namespace edit {

using namespace platform;

namespace {

// Height of a list row in pixels. UpdateLookup also computes the window height from it, so 8 rows
// give 8 * 12 + 4 = 100.
constexpr int kRow = 12;

}  // namespace

// Both lists exist from construction on, which is why the lookup code dereferences them without a
// null check.
TLookupSettings::TLookupSettings()
    : DisplayList(std::make_unique<base::TStringList>()), ValueList(std::make_unique<base::TStringList>())
{
}

TLookupSettings::~TLookupSettings() = default;

// The drop-down: a window without activation holding the list.
class TListHintWindow : public THintWindow {
public:
    explicit TListHintWindow(TExEdit* edit) : THintWindow(edit), edit_(edit)
    {
        list_ = new TListBox(this);
        list_->SetSubComponent(true);
        list_->SetParent(this);
        list_->SetAlign(alClient);
        list_->SetItemHeight(kRow);
        list_->SetBorderStyle(lbsNone);
        // Enter in the list and a mouse release on it both end in DoneLookup, the same path
        // LookupKey takes for VK_RETURN.
        list_->OnKeyPress = [this](TObject*, char& k) {
            if (k == 13) edit_->DoneLookup();
        };
        list_->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { edit_->DoneLookup(); };
    }
    TListBox* ListControl() const { return list_; }
    void Paint() override {}  // the list covers it
    // The bottom-right ten pixels size the window; elsewhere nothing of it is hit.
    void WMNCHitTest(TMessage& m) override
    {
        // The message carries screen coordinates. With a width of 100 and a frame of 1, the grip
        // starts at client X 90, since 90 + 1 > 90.
        const TPoint p = ScreenToClient(Point(m.LParamLo(), m.LParamHi()));
        const int f = FrameWidth();
        m.Result = p.X + f > Width() - 10 && p.Y + f > Height() - 10 ? HTBOTTOMRIGHT : HTNOWHERE;
    }

private:
    TExEdit* edit_;
    TListBox* list_;
};

// Null until UpdateLookup has created the window, so callers must test the result.
TCustomListBox* TExEdit::LookupList() const { return lookupWindow_ ? lookupWindow_->ListControl() : nullptr; }

bool TExEdit::LookupShown() const { return lookupWindow_ && lookupWindow_->Visible(); }

void TExEdit::HideLookup()
{
    if (lookupWindow_) lookupWindow_->Hide();
}

// Rebuilds the list from the current text at each call: finds the word being typed, collects the
// matching entries, sorts them, then sizes and places the window. The window is created at first
// need and afterwards only hidden and shown again.
void TExEdit::UpdateLookup()
{
    if (!Lookup.Enabled) return;
    const std::string v = GetText();
    std::string word = v;
    lookupStart_ = 0;
    // With several values in one text only the part after the last separator is completed. For
    // "red;gr" and separator ";" the word is "gr" and lookupStart_ is 4, which places the list
    // under that part.
    if (Lookup.Multi) {
        const std::size_t sep = v.rfind(Lookup.Separator);
        if (sep != std::string::npos) {
            word = v.substr(sep + 1);
            lookupStart_ = int(sep) + 1;
        }
    }
    if (int(word.size()) < Lookup.NumChars()) {
        HideLookup();
        return;
    }
    if (!lookupWindow_) lookupWindow_ = new TListHintWindow(this);
    TListBox* list = lookupWindow_->ListControl();
    // Read before anything changes the window: the width is measured only when the list opens, so
    // it stays put while typing narrows the matches.
    const bool wasShown = lookupWindow_->Visible();
    const TPoint origin = ClientToScreen(Point(0, 0));
    const int left = origin.X + PosFromChar(ValueStart() + lookupStart_).X + 8;
    const int top = origin.Y + Height() - 6;
    int height = Lookup.DisplayCount * kRow + 4;
    list->SetColor(Lookup.Color);
    list->Font()->SetName("Arial");
    list->Font()->SetSize(8);
    list->Items().Clear();
    const std::string key = Lookup.CaseSensitive ? word : base::UpperCase(word);
    // Each match keeps its index in DisplayList, because sorting loses the position that
    // DoneLookup needs to find the partner in ValueList.
    std::vector<std::pair<std::string, int>> found;
    for (int i = 0; i < Lookup.DisplayList->Count(); ++i) {
        const std::string& entry = Lookup.DisplayList->Get(i);
        const std::string e = Lookup.CaseSensitive ? entry : base::UpperCase(entry);
        // Compares just the first key.size() characters, so an entry shorter than the key cannot
        // match and an empty key matches every entry.
        if (e.compare(0, key.size(), key) == 0) found.emplace_back(entry, i);
    }
    // Stable, so entries that compare equal stay in DisplayList order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return base::CompareText(a.first, b.first) < 0; });
    for (const auto& f : found) {
        const int at = list->Items().Add(f.first);
        // The object slot carries the plain index cast to a pointer; it must never be dereferenced
        // or freed.
        list->Items().PutObject(at, reinterpret_cast<void*>(std::intptr_t(f.second)));
    }
    const int n = int(found.size());
    if (n > 0) list->SetItemIndex(0);
    // Fewer matches than DisplayCount shrink the window: 3 matches give 3 * 12 + 4 = 40.
    if (n < Lookup.DisplayCount) height = n * kRow + 4;
    int width = lookupWindow_->Width();
    if (n > 0 && !wasShown) {
        // The canvas needs the list's font, or the measured widths would not fit the drawn rows.
        lookupWindow_->Canvas()->Font().Assign(*list->Font());
        width = 50;
        for (const auto& f : found) width = std::max(width, lookupWindow_->Canvas()->TextWidth(f.first));
        if (n > Lookup.DisplayCount) width += GetSystemMetrics(SM_CXVSCROLL);
        width += 10;
    }
    lookupWindow_->SetBounds(left, top, width, height);
    if (n > 0) lookupWindow_->ShowNoActivate();
    else lookupWindow_->Hide();
}

// Takes the selected row into the edit. The list is hidden and the focus returned even when no row
// is selected; the text then stays as it was.
void TExEdit::DoneLookup()
{
    if (!lookupWindow_) return;
    TListBox* list = lookupWindow_->ListControl();
    const int sel = list->ItemIndex();
    HideLookup();
    // The edit's window is activated and the edit has the focus, however the pick was made.
    if (CanFocus()) SetFocus();
    if (sel < 0) return;
    const int k = int(reinterpret_cast<std::intptr_t>(list->Items().GetObject(sel)));
    // k is a DisplayList index, not a row. ValueList may be shorter than DisplayList; an entry
    // without a partner yields its displayed text.
    std::string value = k < Lookup.ValueList->Count() ? Lookup.ValueList->Get(k) : list->Items().Get(sel);
    if (OnLookupSelect) OnLookupSelect(this, value);
    if (OnLookupIndexSelect) OnLookupIndexSelect(this, k, value);
    if (Lookup.Multi) {
        value += Lookup.Separator;
        const std::string v = GetText();
        const std::size_t sep = v.rfind(Lookup.Separator);
        // Replaces the word after the last separator and adds a new separator, so picking "green"
        // for "red;gr" gives "red;green;" with the caret at the end, ready for the next value.
        SetText((sep == std::string::npos ? std::string() : v.substr(0, sep + 1)) + value);
        SetSelStart(ValueStart() + int(GetText().size()));
    } else {
        SetText(value);
        SelectAll();
    }
}

// Keys for the shown list; true when the key was used.
bool TExEdit::LookupKey(Word key)
{
    if (!LookupShown()) return false;
    TListBox* list = lookupWindow_->ListControl();
    // UpdateLookup shows the window only with at least one match, so n - 1 is a valid row here.
    // With 20 rows, a page of 8 and row 15 selected, VK_NEXT stops at 19 and VK_PRIOR goes to 7.
    const int n = list->Items().Count(), i = list->ItemIndex(), page = Lookup.DisplayCount;
    switch (key) {
    case VK_RETURN: DoneLookup(); return true;
    case VK_HOME: list->SetItemIndex(0); return true;
    case VK_END: list->SetItemIndex(n - 1); return true;
    case VK_NEXT: list->SetItemIndex(std::min(n - 1, i + page)); return true;
    case VK_PRIOR: list->SetItemIndex(i > page ? i - page : 0); return true;
    case VK_UP: list->SetItemIndex(std::max(0, i - 1)); return true;
    case VK_DOWN: list->SetItemIndex(std::min(n - 1, i + 1)); return true;
    default: return false;
    }
}

void TExEdit::AddHistory()
{
    if (!Lookup.Enabled || !Lookup.History) return;
    const std::string v = base::Trim(GetText());
    // Blank text and values already listed are not added again.
    if (!v.empty() && Lookup.DisplayList->IndexOf(v) < 0) Lookup.DisplayList->Add(v);
}

}  // namespace edit
