// The completion list and the parameter hint.
#include "widgets/memo/AutoCompletion.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "base/StrUtils.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Thread.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoStyler.h"

namespace memo {

using namespace platform;

TAutoCompletion::TAutoCompletion(TExCustomMemo* memo) : memo_(memo) {}

TAutoCompletion::~TAutoCompletion() = default;

// Stores the value alone; StartCompletionTimer reads it when it next arms the timer.
void TAutoCompletion::SetDelay(int ms) { delay_ = ms; }

void TAutoCompletion::SetShowImages(bool v) { showImages_ = v; }

// Uses the same kind numbers as KindImage. ShowForm asks for 0 to 6 to fill the list's colour
// table; 0 and unknown kinds get the identifier colour.
TColor TAutoCompletion::KindColor(int kind) const
{
    switch (kind) {
    case 1: return ColorVar;
    case 2: return ColorProp;
    case 3: return ColorEvent;
    case 4: return ColorMethod;
    case 5: return ColorFunc;
    case 6: return ColorProc;
    default: return ColorIdentifier;
    }
}

// Everything up to the first blank counts as the kind word: "procedure Foo(a: Integer)" gives
// "Foo(a: Integer)". An entry without a kind must therefore hold no blank at all, or its start is
// cut off.
std::string CompletionNamePart(const std::string& entry)
{
    const std::size_t blank = entry.find(' ');
    return blank == std::string::npos ? entry : entry.substr(blank + 1);
}

// The bare name, used for sorting and as the text to insert: "procedure Foo(a: Integer);" gives
// "Foo".
std::string CompletionKey(const std::string& entry)
{
    const std::string name = CompletionNamePart(entry);
    return name.substr(0, name.find_first_of(" (;"));
}

// ---------------------------------------------------------------- the list box

namespace {

// The list's own kind pictures, 16 by 16 on green (the transparent colour): a letter-free
// sign per kind in its own colour.
void MakeKindPictures(TImageList& list)
{
    const TColor green = TColor(0x00FF00);
    // The order fixes the picture indexes that KindImage returns, so the two must change together.
    struct Sign {
        TColor fill;
        int shape;  // 0 box, 1 diamond, 2 bolt, 3 bar, 4 circle
    } signs[5] = {{TColor(0xC06000), 0}, {TColor(0x008080), 1}, {TColor(0x0000C0), 2}, {TColor(0x800080), 3},
                  {TColor(0x008000), 4}};
    for (const Sign& sg : signs) {
        TBitmap b(16, 16);
        TCanvas* c = b.Canvas();
        // The whole square is green first, so what the shape leaves uncovered becomes transparent
        // in AddMasked. A sign must not use this green itself.
        c->Brush().SetColor(green);
        c->FillRect(Rect(0, 0, 16, 16));
        c->Brush().SetColor(sg.fill);
        c->Pen().SetColor(TColor(0x000000));
        switch (sg.shape) {
        case 0: c->Rectangle(3, 3, 13, 13); break;
        case 1: {
            const TPoint pts[4] = {{8, 2}, {14, 8}, {8, 14}, {2, 8}};
            c->Polygon(pts, 4);
            break;
        }
        case 2: {
            const TPoint pts[6] = {{9, 1}, {3, 9}, {8, 9}, {6, 15}, {13, 6}, {8, 6}};
            c->Polygon(pts, 6);
            break;
        }
        case 3: c->Rectangle(2, 5, 14, 11); break;
        default: c->Ellipse(2, 2, 14, 14); break;
        }
        list.AddMasked(&b, green);
    }
}

}  // namespace

TAutoCompletionListBox::TAutoCompletionListBox(TComponent* owner)
    : TCustomListBox(owner), pictures_(std::make_unique<TImageList>(16, 16))
{
    // Rows are painted by DrawItem and share one height, which AutoAdaptWidth sets.
    SetStyle(lbOwnerDrawFixed);
    MakeKindPictures(*pictures_);
}

TAutoCompletionListBox::~TAutoCompletionListBox() = default;

// The index applies to the built-in pictures and to a list given to SetImages alike, so such a
// list needs the same order. -1 means no picture.
int TAutoCompletionListBox::KindImage(int kind)
{
    switch (kind) {
    case 1: return 0;  // variable
    case 2: return 1;  // property
    case 3: return 2;  // event
    case 4: return 4;  // method
    case 5: case 6: return 3;  // function and procedure
    default: return -1;
    }
}

void TAutoCompletionListBox::SetImages(TImageList* images)
{
    if (images == images_) return;
    Refer(images_, images);
    images_ = images;
    Invalidate();
}

void TAutoCompletionListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomListBox::Notification(AComponent, Operation);
    // The image list belongs to someone else. Once it goes, the pointer is dropped and DrawItem
    // falls back to the built-in pictures.
    if (Operation == opRemove && AComponent == images_) {
        images_ = nullptr;
        Invalidate();
    }
}

namespace {

// Keeps the trailing blank, so its width includes the gap before the name: "procedure Foo" gives
// "procedure ". Without a blank the result is empty.
std::string KindWord(const std::string& entry)
{
    const std::size_t blank = entry.find(' ');
    return blank == std::string::npos ? std::string() : entry.substr(0, blank + 1);
}

std::string Upper(std::string s)
{
    // The cast matters: toupper is undefined for the negative values a plain char can have.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The kind travels as a plain number in the entry's object pointer; there is no object behind it
// to use or free.
int KindOf(const base::TStrings& list, int i)
{
    return int(reinterpret_cast<std::intptr_t>(list.GetObject(i)));
}

}  // namespace

// Works out the width the window needs and, on the way, the kind column's width and the row height
// that DrawItem relies on. It must run after the items, the font and ShowImages are set.
int TAutoCompletionListBox::AutoAdaptWidth()
{
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    kindWidth_ = 0;
    for (int i = 0; i < Items().Count(); ++i) kindWidth_ = std::max(kindWidth_, c->TextWidth(KindWord(Items().Get(i))));
    int widest = 0;
    for (int i = 0; i < Items().Count(); ++i) {
        const std::string& e = Items().Get(i);
        const std::string name = CompletionNamePart(e);
        const std::size_t bracket = name.find('(');
        // An entry without a kind word starts at the left edge, as DrawItem paints it.
        int w = KindWord(e).empty() ? 0 : kindWidth_;
        // Measured as it is drawn, the name bold and the parameters plain; bold text is usually
        // wider.
        c->Font().SetStyle(fsBold);
        w += c->TextWidth(name.substr(0, bracket));
        c->Font().SetStyle(0);
        if (bracket != std::string::npos) w += c->TextWidth(name.substr(bracket));
        widest = std::max(widest, w);
    }
    // At least 16, so the built-in pictures fit into a row.
    SetItemHeight(std::max(16, c->TextHeight("h_")));
    // Adds the picture column, a vertical scroll bar and 8 spare pixels: a widest entry of 150
    // with pictures and a 17 pixel scroll bar gives 195.
    return widest + (ShowImages ? 20 : 0) + GetSystemMetrics(SM_CXVSCROLL) + 8;
}

void TAutoCompletionListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    TCanvas* c = Canvas();
    c->FillRect(rect);
    // The 20 pixels for the picture must match the allowance in AutoAdaptWidth.
    int x = rect.Left + 2 + (ShowImages ? 20 : 0);
    const std::string& e = Items().Get(index);
    if (ShowImages) {
        // Images the given list lacks keep the list's own picture.
        const int picture = KindImage(KindOf(Items(), index));
        const TImageList* from = images_ && picture < images_->Count() ? images_ : pictures_.get();
        // Centred in the row: a picture 16 high in a row of 20 starts 2 pixels down. A kind
        // without a picture leaves the column blank.
        if (picture >= 0) from->Draw(c, rect.Left + 2, rect.Top + (rect.Height() - from->Height()) / 2, picture);
    }
    // Kept because the kind word may change the colour, while the name needs the row's own.
    const TColor fontColor = c->Font().Color();
    c->Brush().SetStyle(bsClear);
    const std::string kind = KindWord(e);
    if (!kind.empty()) {
        // A selected row keeps its own font colour for the kind word. The clamp holds the index
        // within the seven colours whatever number the entry carries.
        if (!(state & odSelected)) c->Font().SetColor(KindColors[std::clamp(KindOf(Items(), index), 0, 6)]);
        c->TextOut(x, rect.Top, kind);
        // Moves on by the common column width and not by this word's own, so the names line up.
        x += kindWidth_;
    }
    c->Font().SetColor(fontColor);
    const std::string name = CompletionNamePart(e);
    // Without a bracket, find gives npos, and substr(npos) below would throw; the name's length
    // gives an empty rest instead.
    const std::size_t bracket = std::min(name.find('('), name.size());
    c->Font().SetStyle(fsBold);
    c->TextOut(x, rect.Top, name.substr(0, bracket));
    x += c->TextWidth(name.substr(0, bracket));
    c->Font().SetStyle(0);
    c->TextOut(x, rect.Top, name.substr(bracket));
    c->Brush().SetStyle(bsSolid);
}

// ---------------------------------------------------------------- the hint window

namespace {

// Paints the three text parts that PrepareShowHint leaves in the popup, so a change there needs an
// Invalidate to be seen.
class TParameterHintWindow : public THintWindow {
public:
    TParameterHintWindow(TComponent* owner, TCompletionPopup& popup, TExCustomMemo& memo)
        : THintWindow(owner), popup_(popup), memo_(memo)
    {
    }
    void Paint() override
    {
        TCanvas* c = Canvas();
        // The editor may have no styler; the standard hint colours then serve.
        const THintParameter* hp = memo_.SyntaxStyles() ? &memo_.SyntaxStyles()->HintParameter : nullptr;
        c->Brush().SetColor(hp ? hp->BkColor : clInfoBk);
        c->Pen().SetColor(TColor(0x808080));
        c->Rectangle(0, 0, Width(), Height());
        c->Font().Assign(*memo_.Font());
        c->Font().SetColor(hp ? hp->TextColor : clBlack);
        c->Brush().SetStyle(bsClear);
        int x = 2;
        for (int i = 0; i < 3; ++i) {
            // BoldPart counts from 1, Parts from 0.
            c->Font().SetStyle(popup_.BoldPart == i + 1 ? TFontStyles(fsBold) : TFontStyles(0));
            c->TextOut(x, 2, popup_.Parts[i]);
            x += c->TextWidth(popup_.Parts[i]);
        }
        c->Brush().SetStyle(bsSolid);
    }
    void MouseDown(TMouseButton, TShiftState, int, int) override
    {
        // A click hands the focus back to the editor, so typing goes on there.
        if (memo_.CanFocus()) memo_.SetFocus();
        memo_.Invalidate();
    }

private:
    TCompletionPopup& popup_;
    TExCustomMemo& memo_;
};

// The list's window: a stay-on-top tool window with a sizeable frame and no caption.
class TCompletionWindow : public TForm {
public:
    using TForm::TForm;

protected:
    unsigned TopLevelFlags() const override { return 0; }  // made from the creation parameters
    void CreateParams(TCreateParams& params) override
    {
        TForm::CreateParams(params);
        // WS_CHILD cannot stand together with WS_POPUP, so it is removed from what the base class
        // filled in.
        params.Style = (params.Style & ~DWORD(WS_CHILD | WS_CAPTION)) | WS_POPUP | WS_THICKFRAME;
        params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    }
};

}  // namespace

// The editor owns the windows: the list and the hint are its own pop-ups, so going into the
// list and back is not leaving the editor. They go with this object, before the editor.
TCompletionPopup::TCompletionPopup(TExCustomMemo* memo) : owner(std::make_unique<TComponent>(memo))
{
    // The windows and timers are plain pointers that hang on owner, and the list on the window; do
    // not delete them separately.
    Window = Construct<TCompletionWindow>(owner.get());
    Window->SetBorderStyle(bsSizeToolWin);
    Window->SetFormStyle(fsStayOnTop);
    List = new TAutoCompletionListBox(Window);
    List->SetParent(Window);
    List->SetAlign(alClient);
    CompletionTimer = new TTimer(owner.get());
    // Both timers start switched off; StartCompletionTimer and PrepareShowHint arm them.
    CompletionTimer->SetEnabled(false);
    CompletionTimer->SetInterval(UINT(memo->AutoCompletion()->Delay()));
    CompletionTimer->SetOnTimer([memo](TObject*) { memo->AutoCompleteTimer(); });
    HintTimer = new TTimer(owner.get());
    HintTimer->SetEnabled(false);
    HintTimer->SetInterval(UINT(memo->AutoHintParameterDelay()));
    HintTimer->SetOnTimer([memo](TObject*) { memo->TimerHint(); });
    Hint = new TParameterHintWindow(owner.get(), *this, *memo);
}

TCompletionPopup::~TCompletionPopup() = default;

// ---------------------------------------------------------------- the editor's side

TCompletionPopup& TExCustomMemo::Popup()
{
    // Windows and timers are made on first need. Code that just asks or hides tests completion_
    // directly, so that it does not create them.
    if (!completion_) completion_ = std::make_unique<TCompletionPopup>(this);
    return *completion_;
}

void TExCustomMemo::SetAutoCompletionListImages(TImageList* images)
{
    if (images == autoCompletionListImages_) return;
    Refer(autoCompletionListImages_, images);
    autoCompletionListImages_ = images;
    // Before the popup exists, storing the pointer is enough, as ShowForm passes it on each time
    // it fills the list.
    if (completion_) completion_->List->SetImages(images);
}

bool TExCustomMemo::CompletionVisible() const { return completion_ && completion_->Window->Visible(); }

bool TExCustomMemo::HintVisible() const { return completion_ && completion_->Hint->Shown(); }

void TExCustomMemo::SetAutoHintParameters(TAutoHintParameters v)
{
    autoHintParameters_ = v;
    HideHint();
}

void TExCustomMemo::SetAutoHintParameterDelay(int ms)
{
    // Zero or a negative delay is ignored and the old one stays.
    if (ms <= 0) return;
    autoHintParameterDelay_ = ms;
    if (completion_) completion_->HintTimer->SetInterval(UINT(ms));
}

TPoint TExCustomMemo::PopupPoint(int lines) const
{
    const TPoint origin = ClientToScreen({0, 0});
    const int gutter = gutter_->Visible() ? gutter_->GutterWidth() : 0;
    return {origin.X + gutter + (curX_ - leftCol_) * FCharWidth, origin.Y + (curY_ - topLine_ + lines) * FCharHeight + 2};
}

// Collects the entries whose name begins with the word at the caret, lets the handlers veto or add
// to them, sorts them and shows them in the list. Ends quietly when nothing matches.
void TExCustomMemo::ShowForm(bool)
{
    if (!autoCompletion_->Active || ReadOnly || !styler_ || styler_->listAuto.Count() == 0) return;
    std::string token = Upper(FullWordAtCursor());
    bool show = true;
    if (OnBeforeAutoCompletion) OnBeforeAutoCompletion(this, token, show);
    if (!show) return;
    TCompletionPopup& p = Popup();
    // Candidates holds the full set for this showing; UpdateCompletionList filters it again after
    // later keystrokes.
    p.Candidates.Clear();
    const base::TStringList& all = styler_->listAuto;
    // rfind with position 0 tests for a prefix. Both sides are in upper case, so case does not
    // count.
    for (int i = 0; i < all.Count(); ++i)
        if (token.empty() || Upper(CompletionNamePart(all.Get(i))).rfind(token, 0) == 0)
            p.Candidates.AddObject(all.Get(i), all.GetObject(i));
    if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, token, p.Candidates);
    if (p.Candidates.Count() == 0) return;
    // Sorting comes after the handler, so entries it adds are put in order too. The cast is there
    // because the sort routine takes a non-const list; a sort handler must not alter it.
    p.Candidates.CustomSort([this](const base::TStringList& list, int a, int b) {
        return SortAutoCompletList(const_cast<base::TStringList&>(list), a, b);
    });
    const TPoint at = PopupPoint(1);
    p.Window->SetBounds(at.X, at.Y, autoCompletion_->Width, autoCompletion_->Height);
    TAutoCompletionListBox& list = *p.List;
    list.Items().Clear();
    for (int i = 0; i < p.Candidates.Count(); ++i) list.Items().AddObject(p.Candidates.Get(i), p.Candidates.GetObject(i));
    list.Font()->Assign(autoCompletion_->Font());
    list.SetColor(autoCompletion_->Color);
    for (int k = 0; k < 7; ++k) list.KindColors[k] = autoCompletion_->KindColor(k);
    list.ShowImages = autoCompletion_->ShowImages();
    list.SetImages(autoCompletionListImages_);
    SetEventAutoCompletion();
    if (OnStartAutoCompletion) OnStartAutoCompletion(this);
    // Needed even when the width is not used, because it also sets the row height and kind column
    // for painting.
    const int w = list.AutoAdaptWidth();
    if (autoCompletion_->SizeDropDown) p.Window->SetWidth(w);
    p.Window->Show();
    // From here on the list receives the keys, and ListKeyDown passes typed characters on to the
    // editor.
    if (list.CanFocus()) list.SetFocus();
    const std::string t = p.TokenMode ? Upper(TokenAtXY(p.TokenX, p.TokenY)) : std::string();
    // UpdateCompletionList selects the first row itself, so the other branch has to do it
    // separately.
    if (p.TokenMode && !t.empty())
        UpdateCompletionList(t);
    else
        list.SetItemIndex(0);
}

int TExCustomMemo::SortAutoCompletList(base::TStrings& list, int index1, int index2)
{
    // A handler replaces the built-in order entirely. That order compares bare names, so
    // "procedure Alpha" comes before "function Beta".
    if (OnSortAutoCompletionList) return OnSortAutoCompletionList(this, list, index1, index2);
    return base::CompareText(CompletionKey(list.Get(index1)), CompletionKey(list.Get(index2)));
}

// Filters from the full candidates and not from the rows now showing, so entries come back when
// the token gets shorter.
void TExCustomMemo::UpdateCompletionList(const std::string& token)
{
    TCompletionPopup& p = Popup();
    TAutoCompletionListBox& list = *p.List;
    list.Items().Clear();
    for (int i = 0; i < p.Candidates.Count(); ++i)
        if (token.empty() || Upper(CompletionNamePart(p.Candidates.Get(i))).rfind(token, 0) == 0)
            list.Items().AddObject(p.Candidates.Get(i), p.Candidates.GetObject(i));
    // With no match nothing is selected, and AcceptCompletion then does nothing.
    list.SetItemIndex(list.Items().Count() > 0 ? 0 : -1);
}

void TExCustomMemo::HideForm(bool focusBack)
{
    swallowSpace_ = false;  // the list took the keys while it was open
    if (!CompletionVisible()) return;
    // The handlers must go before the window hides: losing focus or activation would otherwise run
    // CompletionLeft and report a cancellation.
    KilleventAutoCompletion();
    completion_->TokenMode = false;
    completion_->Window->Hide();
    if (focusBack && CanFocus()) SetFocus();
}

// Attached by ShowForm for each showing and taken off again by HideForm.
void TExCustomMemo::SetEventAutoCompletion()
{
    TCompletionPopup& p = Popup();
    p.List->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { ListKeyDown(key, shift); };
    p.List->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        ListMouseUp(s, b, shift, x, y);
    };
    // Leaving the list, or its window losing the activation, cancels as Esc does.
    p.List->OnExit = [this](TObject*) { CompletionLeft(); };
    p.Window->OnDeactivate = [this](TObject*) { CompletionLeft(); };
}

void TExCustomMemo::KilleventAutoCompletion()
{
    if (!completion_) return;
    completion_->List->OnKeyDown = nullptr;
    completion_->List->OnMouseUp = nullptr;
    completion_->List->OnExit = nullptr;
    completion_->Window->OnDeactivate = nullptr;
}

// Passing false marks a mouse choice: no brackets are added, and brackets do not bound the
// replaced word.
void TExCustomMemo::ListMouseUp(TObject*, TMouseButton, TShiftState, int, int) { AcceptCompletion(false); }

void TExCustomMemo::Hideauto(bool focusBack)
{
    // The handler runs while the list is still open; HideForm on its own reports nothing.
    if (OnCancelAutoCompletion) OnCancelAutoCompletion(this);
    HideForm(focusBack);
}

void TExCustomMemo::CompletionLeft()
{
    TCustomForm* own = GetParentForm(this);
    // The focus returns to the editor if its own form is active. When the user has gone to another
    // window, it is not pulled back.
    Hideauto(own && own->Active());
}

std::string TExCustomMemo::CompletionToken()
{
    TCompletionPopup& p = Popup();
    // In token mode the text is read at the remembered position, otherwise at the caret. Upper
    // case suits the comparison in UpdateCompletionList.
    return Upper(p.TokenMode ? TokenAtXY(p.TokenX, p.TokenY) : FullWordAtCursor());
}

void TExCustomMemo::ListKeyDown(Word& key, TShiftState shift)
{
    const Word k = key;
    // These keys return with key unchanged, so the list box still acts on them; the rest are
    // zeroed and handled below.
    if ((k >= 16 && k <= 18) || (k >= 33 && k <= 40) || k == 160 || k == 161 || k == 164 || k == 165) return;
    key = 0;
    switch (k) {
    case VK_BACK:
        if (!ReadOnly) BackSpace();
        // In token mode the list closes after a backspace unless the word still contains a dot.
        if (Popup().TokenMode && FullWordAtCursor().find('.') == std::string::npos)
            HideForm();
        else
            UpdateCompletionList(CompletionToken());
        return;
    case VK_TAB:
    case VK_ESCAPE:
        HideForm();
        ShowCaret(true);
        return;
    case VK_RETURN:
    case VK_SPACE:
    case '5': AcceptCompletion(true); return;
    case VK_DELETE:
        if (!ReadOnly) DeleteChar(curX_, curY_);
        return;
    default: break;
    }
    const bool typed = k == 45 || (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= 97 && k <= 122) || k == 189;
    if (!typed) {
        Hideauto();
        ShowCaret(true);
        return;
    }
    char ch = k == 189 ? '_' : char(k);
    // Key codes of letters equal their capitals, so without Shift the letter is lowered; the
    // underscore is unaffected.
    if (!(shift & ssShift)) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (!ReadOnly) InsertChar(ch);
    // The token is read back from the text, so the character must be inserted first.
    UpdateCompletionList(CompletionToken());
    Invalidate();
}

void TExCustomMemo::AcceptCompletion(bool keyboard)
{
    TCompletionPopup& p = Popup();
    const int index = p.List->ItemIndex();
    // Also covers an empty list, where nothing is selected; the list then stays open.
    if (index < 0 || index >= p.List->Items().Count()) return;
    const std::string original = p.List->Items().Get(index);
    std::string entry = original;
    if (OnInsertAutoCompletionEntry) OnInsertAutoCompletionEntry(this, entry);
    bool brackets = false;
    // Text changed by the handler goes in as it is. An unchanged entry is cut to its name:
    // "procedure Foo(a: Integer)" becomes "Foo", or "Foo()" when chosen by key.
    if (entry == original) {
        entry = CompletionKey(original);
        if (keyboard && original.find('(') != std::string::npos) {
            entry += "()";
            brackets = true;
        }
    }
    // The range replaced: the word around the caret, or the token typed since token mode began.
    const int length = curY_ < lines_->Count() ? lines_->LineLength(curY_) : 0;
    // The caret may stand beyond the end of the line, so the range starts at the line's length at
    // most.
    int from = std::min(curX_, length), to = from;
    // Searches outwards to the nearest blank. In "x := Fo(" with the caret at 7, a choice by key
    // replaces 5 to 7 and keeps the bracket; by mouse the range runs to 8. A dotted entry takes
    // this way in token mode too.
    if (!p.TokenMode || entry.find('.') != std::string::npos) {
        auto bound = [&](int i) {
            const char c = lines_->CharAt(curY_, std::size_t(i));
            return c == ' ' || (keyboard && (c == '(' || c == ')'));
        };
        while (from > 0 && !bound(from - 1)) --from;
        while (to < length && !bound(to)) ++to;
    } else {
        from = std::min(p.TokenX, from);
    }
    // Runs before the text changes, so a handler still sees the old line.
    if (OnAutoCompletion) OnAutoCompletion(this);
    SetSelection(from, curY_, to, curY_);
    curX_ = to;
    SetSelText(entry);
    HideForm();
    ShowCaret(true);
    // Steps back between the new brackets, where the parameter hint for the inserted name can be
    // found.
    if (brackets) {
        SetCurX(curX_ - 1);
        PrepareShowHint();
    }
}

void TExCustomMemo::AutoCompleteTimer()
{
    TCompletionPopup& p = Popup();
    // Switched off at once, so one arming gives one attempt.
    p.CompletionTimer->SetEnabled(false);
    if (!autoCompletion_->Active || !autoCompletion_->AutoDisplay || WordAtCursor().empty()) return;
    // Set before ShowForm, which narrows the list by the token at this position. HideForm ends the
    // mode.
    p.TokenMode = true;
    p.TokenX = curX_;
    p.TokenY = curY_;
    ShowForm();
}

void TExCustomMemo::StartCompletionTimer()
{
    if (!autoCompletion_->Active) return;
    TCompletionPopup& p = Popup();
    p.CompletionTimer->SetInterval(UINT(autoCompletion_->Delay()));
    // Off and on again restarts the wait, so repeated calls keep putting the list off.
    p.CompletionTimer->SetEnabled(false);
    p.CompletionTimer->SetEnabled(true);
}

void TExCustomMemo::StopCompletionTimer()
{
    if (completion_) completion_->CompletionTimer->SetEnabled(false);
}

// ---------------------------------------------------------------- parameter hints

bool TExCustomMemo::SearchParameter(std::string& name, int& delimiters)
{
    // Needs a styler; PrepareShowHint checks for one before calling.
    const THintParameter& hp = styler_->HintParameter;
    // Only the stretch walked is read, upper-cased a character at a time, so a keystroke
    // in a long line does not copy the line.
    const int length = curY_ >= 0 && curY_ < lines_->Count() ? lines_->LineLength(curY_) : 0;
    auto at = [&](int i) {
        const char c = lines_->CharAt(curY_, std::size_t(i));
        return caseSensitive_ ? c : char(std::toupper(static_cast<unsigned char>(c)));
    };
    delimiters = 0;
    int blanks = 0;
    // Walks left from the caret to the opening character, counting delimiters. With ordinary
    // brackets and a comma, "Foo(a, b" gives the name Foo and 1. "Foo(Bar(1), " meets a closing
    // bracket first and gives no hint. Five blanks in a row also end the search.
    int x = std::min(curX_, length) - 1;
    for (; x >= 0; --x) {
        const char c = at(x);
        if (c == hp.HintCharEnd) return false;
        if (c == hp.HintCharStart) break;
        if (c == hp.HintCharWriteDelimiter) ++delimiters;
        blanks = c == ' ' ? blanks + 1 : 0;
        if (blanks > 4) return false;
    }
    if (x < 0) return false;
    // The name reaches back to a blank or bracket, so "x := Foo(" yields "Foo".
    int from = x;
    while (from > 0 && at(from - 1) != ' ' && at(from - 1) != '(' && at(from - 1) != ')') --from;
    name = lines_->Slice(curY_, std::size_t(from), std::size_t(x - from));
    // Matches the upper-cased signatures that PrepareShowHint compares it with.
    if (!caseSensitive_) name = Upper(name);
    return true;
}

void TExCustomMemo::HintAfterCaretMove()
{
    // Caret moves bring up the hint in automatic mode alone, and not when lastKeyCtrl_ is set.
    if (autoHintParameters_ == hpAuto && !lastKeyCtrl_ && styler_) PrepareShowHint();
}

bool TExCustomMemo::PrepareShowHint()
{
    if (!styler_ || curY_ < topLine_ || curY_ > topLine_ + GetVisible(1)) return false;
    std::string name;
    int count = 0;
    // With no signatures and no handler to ask, no hint can come of the walk along the line.
    const bool canHint = styler_->HintParameter.Parameters.Count() > 0 || OnGetParameterHint;
    if (!canHint || !SearchParameter(name, count) || name.empty()) {
        HideHint();
        return false;
    }
    const THintParameter& hp = styler_->HintParameter;
    std::string hint;
    bool handled = false;
    if (OnGetParameterHint) OnGetParameterHint(this, name, hint, handled);
    // A handler that reports the request as handled has the last word, even with an empty text,
    // which hides the hint. Otherwise its text is dropped and the signatures are searched.
    if (!handled) {
        hint.clear();
        for (int i = 0; i < hp.Parameters.Count(); ++i) {
            const std::string& sig = hp.Parameters.Get(i);
            // A prefix test where the first match wins, so the order of the signatures counts.
            if ((caseSensitive_ ? sig : Upper(sig)).rfind(name, 0) == 0) {
                hint = sig;
                break;
            }
        }
    }
    const std::size_t open = hint.find(hp.HintCharStart);
    if (hint.empty() || open == std::string::npos) {
        HideHint();
        return false;
    }
    const std::size_t close = hint.find(hp.HintCharEnd, open + 1);
    // "Foo(a; b)" has its brackets at 3 and 8, giving the 4 characters "a; b". Without a closing
    // character the rest of the text is taken.
    const std::string inner = hint.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // Parameters with their closing delimiters; the current one after `count` delimiters.
    std::vector<std::string> params(1);
    for (char c : inner) {
        params.back() += c;
        if (c == hp.HintCharDelimiter || c == hp.HintCharWriteDelimiter) params.emplace_back();
    }
    TCompletionPopup& p = Popup();
    for (std::string& part : p.Parts) part.clear();
    // With "a; b; c" and one delimiter passed, the parts are "a;", " b;" and " c".
    for (int i = 0; i < int(params.size()); ++i) p.Parts[i < count ? 0 : i == count ? 1 : 2] += params[std::size_t(i)];
    // When the caret is past the last parameter, the middle part is empty and the first one is
    // bold instead.
    p.BoldPart = p.Parts[1].empty() ? 1 : 2;
    // Restarts the display time whenever the hint is renewed.
    p.HintTimer->SetEnabled(false);
    p.HintTimer->SetEnabled(true);
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    // The parts are measured in the same styles as the hint window paints them, with 6 pixels for
    // the margins.
    int w = 6;
    for (int i = 0; i < 3; ++i) {
        c->Font().SetStyle(p.BoldPart == i + 1 ? TFontStyles(fsBold) : TFontStyles(0));
        w += c->TextWidth(p.Parts[i]);
    }
    // Back to plain, since this is the editor's own canvas.
    c->Font().SetStyle(0);
    const int h = c->TextHeight("h,g_`") + 4;
    // One row below the caret's row, or one above it.
    const TPoint at = PopupPoint(AutoHintParameterPosition == hpBelowCode ? 1 : -1);
    p.Hint->SetBounds(at.X, at.Y, w, h);
    p.Hint->ShowNoActivate();
    // A hint that is already showing has to repaint with the new parts.
    p.Hint->Invalidate();
    if (CanFocus()) SetFocus();
    return true;
}

// The hint's display time has run out.
void TExCustomMemo::TimerHint() { HideHint(); }

void TExCustomMemo::HideHint()
{
    if (completion_) {
        // Stopped here too, so an old timer cannot close a later hint early.
        completion_->HintTimer->SetEnabled(false);
        if (completion_->Hint->Shown()) completion_->Hint->ReleaseHandle();
    }
}

}  // namespace memo
