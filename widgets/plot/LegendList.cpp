/*
 * Shows the series of a plot control as rows of an owner-drawn list box and lets the user switch
 * each one on or off. The list and the control point at each other, and linking, unlinking and
 * destruction keep both pointers in step. UpdateList copies the colour and visibility of each
 * series into the object slot of its row; DrawItem paints from that slot, and WndProc flips the
 * visible bit and hands the change to the series. Row numbers double as series numbers.
 */
#include "widgets/plot/LegendList.h"

#include "platform/PublishedFields.h"
#include "platform/controls/Published.h"
#include "base/StringList.h"
#include "platform/graphics/GDI.h"
#include "widgets/plot/PlotGraph.h"
#include "base/ScopeGuard.h"

namespace plot {

using namespace platform;

namespace {
// The slot carries a plain number in pointer form, so it must not be dereferenced or freed.
// ItemValue converts it back.
void* AsObject(std::uint32_t v) { return reinterpret_cast<void*>(std::uintptr_t(v)); }
}  // namespace

TEGLegendList::TEGLegendList(TComponent* AOwner) : TCustomListBox(AOwner)
{
    // With this style the rows are painted through DrawItem, which needs it for the check box and
    // colour swatch.
    SetStyle(lbOwnerDrawFixed);
    Canvas()->Pen().SetColor(clBlack);
}

// The control may have been given another legend in the meantime, so its back pointer is cleared
// only if it still names this list.
TEGLegendList::~TEGLegendList()
{
    if (plotGraph_ && plotGraph_->legend_ == this) plotGraph_->legend_ = nullptr;
}

// Refer needs the old pointer to end the notification, so plotGraph_ is cleared last.
void TEGLegendList::Unlink()
{
    if (!plotGraph_) return;
    if (plotGraph_->legend_ == this) plotGraph_->legend_ = nullptr;
    Refer(plotGraph_, nullptr);
    plotGraph_ = nullptr;
}

// The old link is undone before the new one is made. If the new control already had a legend, that
// list keeps its own pointer until its next UpdateList finds it has been replaced.
void TEGLegendList::SetPlotGraph(TPlotGraph* Value)
{
    if (Value == plotGraph_) return;
    Unlink();
    plotGraph_ = Value;
    if (Value) {
        Value->legend_ = this;
        // The control may belong to another owner; hear of its end either way.
        Refer(nullptr, Value);
    }
    // With no control linked, this rebuild just empties the list.
    UpdateList(-1);
}

void TEGLegendList::SetCheckBoxes(bool Value)
{
    if (Value == checkBoxes_) return;
    checkBoxes_ = Value;
    Invalidate();
}

std::uint32_t TEGLegendList::ItemValue(int Index)
{
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(Items().GetObject(Index)));
}

// Rebuilds the rows from scratch, then puts back the scroll position and, where it still applies,
// the selection.
void TEGLegendList::UpdateList(int Index)
{
    if (Index != -1) return;
    const int oldCount = Items().Count();
    const int oldIndex = ItemIndex();
    // Clearing the rows scrolls to the top: the rebuilt rows keep the scroll (a press on a
    // check box that rebuilds them then selects the row it was on).
    const int oldTop = TopIndex();
    Items().BeginUpdate();
    auto finish = [this, oldTop] {
        Items().EndUpdate();
        SetTopIndex(oldTop);
        if (OnChange) OnChange(this);
    };
    {
        // Runs on an exception as well, so BeginUpdate is always matched by EndUpdate. OnChange
        // therefore fires before the selection is restored below.
        base::ScopeExit restore([&] { finish(); });
        Items().Clear();
        if (plotGraph_) {
            if (plotGraph_->legend_ == this) {
                TSeries& series = plotGraph_->Series();
                for (int i = 0; i < series.Count(); ++i) {
                    const TPoints& s = series.GetSeries(i);
                    std::string text;
                    // Caption "Load" with function "SIN(X)" gives "Load (SIN(X))", and the
                    // function alone gives "(SIN(X))". With neither, the text stays empty and
                    // DrawItem shows dashes.
                    if (s.Func().empty()) text = s.Caption();
                    else if (!s.Caption().empty()) text = s.Caption() + " (" + s.Func() + ")";
                    else text = "(" + s.Func() + ")";
                    // A visible series of colour 0x0000FF is stored as 0x040000FF, a hidden one as
                    // 0x000000FF.
                    const std::uint32_t value = std::uint32_t(s.Color()) | (s.Visible() ? VisibleBit : 0u);
                    Items().AddObject(text, AsObject(value));
                }
            } else {
                // The control now shows its series in another list.
                Refer(plotGraph_, nullptr);
                // The control's legend_ is left alone, as it belongs to the other list now.
                plotGraph_ = nullptr;
            }
        }
    }
    // An equal count is taken to mean the same rows, so the old index still fits; Click then
    // reports the selection as if the user had made it.
    if (Items().Count() == oldCount) {
        SetItemIndex(oldIndex);
        Click();
    }
}

// Painting and hit testing both use this, so the area that reacts is the one drawn. A row from 0
// to 16 gives a box from 1 to 16 across and 1 to 15 down.
TRect TEGLegendList::CheckBoxRect(const TRect& Rect)
{
    TRect box{Rect.Left + 1, Rect.Top + 1, 0, Rect.Bottom - 1};
    box.Right = box.Left + (box.Bottom - box.Top) + 1;
    return box;
}

void TEGLegendList::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // A handler replaces the whole painting of the row, background included.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = Canvas();
    c->FillRect(Rect);
    // The brush colour on entry is the row's background; it is put back after each filled shape so
    // that the text is drawn on it.
    const TColor back = c->Brush().Color();
    c->Pen().SetColor(clBlack);
    c->Pen().SetStyle(psSolid);
    const std::uint32_t value = ItemValue(Index);
    TRect box = CheckBoxRect(Rect);
    if (checkBoxes_) {
        c->Brush().SetColor(clWhite);
        c->Rectangle(box);
        if (value & VisibleBit) {
            c->MoveTo(box.Left, box.Top);
            c->LineTo(box.Right - 1, box.Bottom - 1);
            c->MoveTo(box.Right - 1, box.Top);
            c->LineTo(box.Left, box.Bottom - 1);
        }
        box.Left = box.Right + 5;
        c->Brush().SetColor(back);
    }
    // For a row starting at 0 and 16 high, the swatch runs from 21 to 41 and the text starts at
    // 46; without check boxes these are 1 to 21 and 26.
    box.Right = box.Left + 20;
    c->Brush().SetColor(TColor(value & ColorMask));
    c->Rectangle(box);
    c->Brush().SetColor(back);
    TRect textRect{box.Right + 5, Rect.Top + 1, Rect.Right, Rect.Bottom - 1};
    const std::string& text = Items().Get(Index);
    if (text.empty()) {
        // The canvas serves the following rows too, so the font colour must be restored after the
        // silver dashes.
        const TColor keep = c->Font().Color();
        c->Font().SetColor(clSilver);
        DrawText(c->Handle(), "----", -1, &textRect, DT_SINGLELINE | DT_VCENTER);
        c->Font().SetColor(keep);
    } else {
        DrawText(c->Handle(), text, -1, &textRect, DT_SINGLELINE | DT_VCENTER);
    }
}

// Handles a press on a check box before the list box sees it, then passes the message on in every
// case, so the press also selects the row.
void TEGLegendList::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONDOWN && checkBoxes_) {
        const TPoint p = Message.Pos();
        const int index = ItemAtPos(p, true);
        if (index >= 0 && PtInRect(CheckBoxRect(ItemRect(index)), p)) {
            // The exclusive or flips only the visible bit and leaves the colour as it was.
            const std::uint32_t value = ItemValue(index) ^ VisibleBit;
            Items().PutObject(index, AsObject(value));
            // The row index can address the series directly because UpdateList adds one row per
            // series in the same order.
            if (plotGraph_) plotGraph_->Series().GetSeries(index).SetVisible((value & VisibleBit) != 0);
            if (OnChange) OnChange(this);
            Invalidate();
        }
    }
    TCustomListBox::WndProc(Message);
}

// When the control is removed, only the local pointer is dropped; the dying control itself is not
// touched.
void TEGLegendList::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent == plotGraph_) plotGraph_ = nullptr;
    TCustomListBox::Notification(AComponent, Operation);
}

void TEGLegendList::GetPublished(TPropertyList& L)
{
    TCustomListBox::GetPublished(L);
    PublishProperties(L, *this, {"Color", "Ctl3D", "DragMode", "DragCursor", "Enabled", "Font", "ItemHeight", "Items",
                                 "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",
                                 "TabOrder", "TabStop", "Text", "Visible"});
    // Find relies on the property having been published just above, so this has to follow
    // PublishProperties.
    L.Find("TabStop")->SetDefault(1);
    // The rows of a linked control's series are made again from it.
    L.Find("Items")->SetStored([this] { return !plotGraph_; });
    // A component that is not a TPlotGraph becomes null in the cast, which unlinks the list.
    L.Component("PlotGraph", [this] { return static_cast<TComponent*>(PlotGraph()); },
                [this](TComponent* c) { SetPlotGraph(dynamic_cast<TPlotGraph*>(c)); });
    // The default of 1 matches the initial true of checkBoxes_; the two have to change together.
    published::Bool(L, "CheckBoxes", this, &TEGLegendList::CheckBoxes, &TEGLegendList::SetCheckBoxes).SetDefault(1);
}

namespace {
// A stream holding one reads it back.
void RegisterTEGLegendList() { platform::RegisterComponentClasses<TEGLegendList>(); }
// Constructing this static object hands over the registration function, so no other code needs to
// call it.
const platform::TRegisterAtStart registrar(RegisterTEGLegendList);
}  // namespace

}  // namespace plot
