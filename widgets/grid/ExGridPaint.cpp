// Painting: the colour rule of a cell, the fixed-cell looks, selection and focus, the
// content (plain and mini-HTML text) and the cell graphics.
// A map of this file, top to bottom:
// - Markup fixed, selected cells.
// - Alignment and texts: a cell's alignment, its formatted text, the text a save writes.
// - The colour rule (GetVisualProperties): bands, fixed cells, selection, the active cell,
//   the application's colour events, for the screen and for printing.
// - Painting a cell: Paint, the fixed-cell looks, DrawGridCell and DrawGridCellAs.
// - Content: DrawCellText (plain, wide and mini-HTML text, rotation, word wrap).
// - Graphics: the cell graphic's view for the painting units, DrawCellGraphic, the sort
//   indicator, backgrounds, tree lines, a graphic's details and sizes on screen and printed.
// - Measuring: GetCellTextSize.
// - The frame, bounds, theme, and rows inserted and deleted.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/VisualStyles.h"
#include "widgets/html/ThemeApi.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/GridCellPainter.h"
#include "widgets/grid/GridDraw.h"
#include "widgets/grid/ExObj.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/html/HtmlText.h"

namespace grid {

using namespace platform;

// Paints a cell in layers and measures what the layers need. DrawGridCellAs gets brush, font and
// alignment from GetVisualProperties, then lays down the fixed look, background, text, graphics,
// borders and selection frame, so a later layer covers an earlier one. It works with two column
// numbers: ACol is the display column, for rectangles and selection, and c the real one, for
// texts, properties and graphics. The canvas is shared by all the steps, so its brush and font
// colour are kept and put back between them. ContentSize tells the same kinds of text apart as
// DrawCellText.
std::string TExStringGrid::FixMarkup(const std::string& Text) { return html::FixMarkup(Text); }

// Takes display indices. The disjunct modes are tried in the order cells, rows, columns, and the
// first one switched on answers alone; the hiding done by HideSelection matters for the ordinary
// selection alone.
bool TExStringGrid::IsSelected(int ACol, int ARow) const
{
    if (ACol < FixedCols() || ARow < FixedRows()) return false;
    if (MouseActions.DisjunctCellSelect) return GetSelectedCells(ACol, ARow);
    if (MouseActions.DisjunctRowSelect) return RowMarked(ARow);
    // colSelect_ may be shorter than the column count; a column beyond its end counts as not
    // selected.
    if (MouseActions.DisjunctColSelect) return ACol < int(colSelect_.size()) && colSelect_[std::size_t(ACol)];
    if (selectionHidden_) return false;
    return TBaseGrid::IsSelected(ACol, ARow);
}

// ---------------------------------------------------------------- alignment and texts

void TExStringGrid::GetCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign)
{
    HAlign = taLeftJustify;
    VAlign = VAlignment();
    if (AutoNumAlign) {
        std::string s = GetGridCell(ACol, ARow);
        // A formula is calculated first, so that its result decides: one that yields a number is
        // aligned to the right like a typed number.
        if (!s.empty() && s[0] == '=') CalcCell(ACol, ARow, s);
        const TAutoType t = IsType(s);
        if (t == TAutoType::atNumeric || t == TAutoType::atFloat) HAlign = taRightJustify;
    }
    // The order sets the rank: the cell's own properties replace the number rule, and GetCellAlign
    // is asked last with both values in hand.
    if (const TCellProperties* p = CellProps(ACol, ARow)) HAlign = p->Alignment;
    GetCellAlign(ACol, ARow, HAlign, VAlign);
}

std::string TExStringGrid::GetFormattedCell(int ACol, int ARow)
{
    std::string s = GetCellEx(ACol, ARow);
    // Without a handler the text stays as it is. The handler receives isFloat preset from the
    // text's type and a copy of FloatFormat, and may change both, so it can format a cell or keep
    // it from being formatted.
    if (OnGetFloatFormat) {
        const TAutoType t = IsType(s);
        bool isFloat = t == TAutoType::atNumeric || t == TAutoType::atFloat;
        std::string fmt = FloatFormat;
        OnGetFloatFormat(this, ACol, ARow, isFloat, fmt);
        if (isFloat) {
            try {
                s = FormatFloatCell(fmt, GetFloats(ACol, ARow));
            } catch (const EExGridError&) {
                // a format or a number that fails leaves the stored text
            }
        }
    }
    return s;
}

std::string TExStringGrid::SaveCell(int ACol, int ARow)
{
    std::string s = SaveFormatted ? GetFormattedCell(ACol, ARow) : TBaseGrid::Cells(ACol, ARow);
    bool state = false;
    // A check box whose cell has no text would be saved as nothing, so its state is written as the
    // cell's true or false text.
    if (s.empty() && GetCellType(ACol, ARow) == ctCheckBox && GetCheckBoxState(ACol, ARow, state))
        s = state ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow);
    // Comes last, so that tags in a formatted text or in a check box's texts are removed too.
    if (!SaveHTMLTags) s = html::HTMLStrip(s);
    return s;
}

// ---------------------------------------------------------------- the colour rule

void TExStringGrid::GetVisualProperties(int ACol, int ARow, TGridDrawState& State, bool Print, bool Select, bool Remap,
                                        TBrush& ABrush, TColor& AColorTo, TFont& AFont, TAlignment& HAlign,
                                        TVAlignment& VAlign, bool&)
{
    const int c = Remap ? RemapCol(ACol) : ACol;
    const bool fixedPos = ACol < FixedCols() || ARow < FixedRows();
    AFont.Assign(fixedPos ? *fixedFont_ : *Font());
    if (Print && !printJob_.Settings().UseDisplayFont)
        AFont.Assign(fixedPos ? printJob_.Settings().FixedFont() : printJob_.Settings().Font());
    // clNone stands for "no colour yet": a cell whose properties set no brush colour gets the
    // grid's colour or a band below.
    TColor brush = clNone;
    AColorTo = clNone;
    const TCellProperties* p = CellProps(c, ARow);
    if (p) {
        if (p->BrushColor() != clNone) brush = p->BrushColor();
        if (p->FontColor != clNone) AFont.SetColor(p->FontColor);
        if (p->FontStyle) AFont.SetStyle(p->FontStyle);
        if (p->FontSize) AFont.SetSize(p->FontSize);
        if (!p->FontName.empty()) AFont.SetName(p->FontName);
        AColorTo = p->BrushColorTo();
    }
    if (brush == clNone) {
        brush = Color();
        const TBands& b = *bands_;
        // Bands cover the normal cells and count from the first normal row. With one fixed row, a
        // total length of 3 and a primary length of 2, rows 1 and 2 are primary, 3 is secondary
        // and 4 is primary again. The test of the total length comes before the remainder, which a
        // zero would break.
        if (b.Active() && (!Print || b.Print) && ACol >= FixedCols() &&
            ACol < ColCount() + NumHiddenColumns() - fixed_.fixedRightCols && ARow >= FixedRows() &&
            ARow < fixed_.NormalRowEnd(RowCount()) && b.TotalLength() >= 1)
            brush = (ARow - FixedRows()) % b.TotalLength() < b.PrimaryLength() ? b.PrimaryColor() : b.SecondaryColor();
    }
    ABrush.SetStyle(bsSolid);
    ABrush.SetColor(brush);
    const bool fixed = IsFixed(ACol, ARow) || fixedPos;
    // On screen the fixed colours replace those from the cell's properties, while a printout keeps
    // them. The flag goes back to the caller through State, and DrawGridCellAs relies on it.
    if (fixed && !Print) {
        ABrush.SetColor(FixedColor());
        AFont.SetColor(fixedFont_->Color());
        State |= gdFixed;
    }
    // The colour events run after the rules above, so they see and can change the outcome, and
    // before the selection, which therefore covers their colours.
    if (Print) GetCellPrintColor(c, ARow, State, ABrush, AFont);
    else GetCellColor(c, ARow, State, ABrush, AFont);
    // Used when the caller asks for the selection too. DrawGridCellAs passes false for Select and
    // applies the selection itself, because its selected text colour can be another one.
    if (Select && !Print && ShowSelection() && !fixed && IsSelected(ACol, ARow)) {
        if (SelectionColor() != clNone) ABrush.SetColor(SelectionColor());
        else if (!(State & gdFocused)) ABrush.SetColor(clHighlight);
        if (SelectionTextColor() != clNone) AFont.SetColor(SelectionTextColor());
        State |= gdSelected;
    }
    GetCellAlignment(c, ARow, HAlign, VAlign);
}

// ---------------------------------------------------------------- painting a cell

void TExStringGrid::Paint()
{
    Canvas()->Pen().SetStyle(psSolid);
    TBaseGrid::Paint();
    if (const TInplaceEdit* ed = InplaceEditor(); ed && ed->Visible()) {
        // a frame round the cell the text editor lies on
        const bool lines = GridLineWidth() >= 1 && (Options() & (goVertLine | goHorzLine));
        Canvas()->Brush().SetColor(lines ? GridLineColor() : Color());
        const TRect r = CellRect(Col(), Row());
        Canvas()->FrameRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
    }
    if (Panning()) DrawIntelliFocusPoint();
    Canvas()->Pen().SetColor(clBlack);
}

namespace {
// The headers of the current cell are the cell in column 0 of its row and the cell in row 0 of its
// column, provided that these are fixed.
bool IsActiveHeader(const TExStringGrid& g, int ACol, int ARow)
{
    return g.ActiveCellShow() && ((ARow == g.Row() && ACol == 0 && g.FixedCols() > 0) ||
                                (ACol == g.Col() && ARow == 0 && g.FixedRows() > 0));
}
}  // namespace

// Runs twice for a fixed cell. With after false it lays the ground under the text: a gradient for
// glStudio and glXP, a framed box for glListView. With after true it draws the edges over the
// finished cell, and that is where glClassic and glSoft get their look.
void TExStringGrid::DrawFixedLook(TCanvas* Canvas, int ACol, int ARow, TRect R, bool after)
{
    const TGridOptions o = Options();
    if (!after) {
        if (Look() == glStudio || Look() == glXP) {
            if (IsActiveHeader(*this, ACol, ARow)) DrawGradient(*Canvas, ActiveCellColor(), ActiveCellColorTo(), 10, R, false);
            else DrawGradient(*Canvas, gradFrom_, gradTo_, 10, R, false);
        } else if (Look() == glListView) {
            Canvas->Brush().SetColor(clBtnFace);
            Canvas->FillRect(R);
            Canvas->Brush().SetColor(clWhite);
            Canvas->FrameRect(R);
        }
        return;
    }
    // Widened to reach the grid lines at the left, top and right of the cell.
    R = {R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom};
    const TColor dark = DarkenColor(FixedColor());
    switch (Look()) {
    case glClassic: {
        TRect e = R;
        DrawEdge(Canvas->Handle(), e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        e = R;
        DrawEdge(Canvas->Handle(), e, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
        DrawLine(*Canvas, clBlack, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
        DrawLine(*Canvas, clBlack, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
        break;
    }
    case glStudio:
    case glXP:
        DrawLine(*Canvas, dark, R.Left, R.Bottom, R.Right, R.Bottom);
        DrawLine(*Canvas, clWhite, R.Left, R.Top, R.Right, R.Top);
        DrawLine(*Canvas, clWhite, R.Left, R.Top, R.Left, R.Bottom);
        break;
    case glSoft:
        if (o & goFixedHorzLine) {
            DrawLine(*Canvas, dark, R.Left, R.Bottom, R.Right, R.Bottom);
            DrawLine(*Canvas, clWhite, R.Left, R.Top, R.Right, R.Top);
            DrawLine(*Canvas, clWhite, R.Left, R.Top, R.Left, R.Bottom);
        }
        if (o & goFixedVertLine) {
            DrawLine(*Canvas, dark, R.Right - 2, R.Top, R.Right - 2, R.Bottom);
            DrawLine(*Canvas, clWhite, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
        }
        break;
    default: break;
    }
}

void TExStringGrid::DrawGridCell(TCanvas* Canvas, int ACol, int ARow, TRect ARect, TGridDrawState AState)
{
    DrawGridCellAs(Canvas, ACol, ARow, ARect, AState, SelectionTextColor());
}

// Takes a display column and the text colour for selected cells. DrawGridCell passes the grid's
// own colour; another caller can give a different one, and it is handed on to the text and the
// graphics.
void TExStringGrid::DrawGridCellAs(TCanvas* Canvas, int ACol, int ARow, TRect ARect, TGridDrawState AState,
                                   TColor selText)
{
    const int c = RemapCol(ACol);
    TColor colorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool wrap = wordWrap_;
    GetVisualProperties(ACol, ARow, AState, false, false, true, Canvas->Brush(), colorTo, Canvas->Font(), ha, va, wrap);
    const bool fixed = (AState & gdFixed) || IsFixed(ACol, ARow);
    bool selected = (AState & gdSelected) && !fixed && !selectionHidden_;
    // In the disjunct modes the selected flag passed in does not tell which cells are marked, so
    // IsSelected decides anew. It refuses cells in the fixed columns at the left and the fixed
    // rows at the top by itself.
    if (MouseActions.DisjunctRowSelect || MouseActions.DisjunctColSelect || MouseActions.DisjunctCellSelect)
        selected = IsSelected(ACol, ARow);
    if (selected && ShowSelection()) {
        if (SelectionColor() != clNone) Canvas->Brush().SetColor(SelectionColor());
        else if (!(AState & gdFocused)) Canvas->Brush().SetColor(clHighlight);
        if (selText != clNone) Canvas->Font().SetColor(selText);
    }
    // The zoom is added to the font size and held at 1 or more: size 8 with a zoom of -10 is drawn
    // at 1.
    if (zoom_) Canvas->Font().SetSize(std::max(1, Canvas->Font().Size() + zoom_));
    // Remembered with the selection colours already applied, because the steps below change brush
    // and font. The borders, the application's drawing events and the focus rectangle are to find
    // these colours again.
    const TColor brush = Canvas->Brush().Color(), fontColor = Canvas->Font().Color();
    if (fixed && !Flat()) {
        TRect g{ARect.Left - 1, ARect.Top - 1, ARect.Right + 1, ARect.Bottom + 1};
        DrawFixedLook(Canvas, ACol, ARow, g, false);
        Canvas->Brush().SetColor(brush);
    }
    TRect content = ARect;
    int indicator = 0;
    // The indicator of the current row takes its width from the content, so text and graphics of
    // this cell start further right.
    if (c == 0 && ARow == Row() && FixedCols() > 0 && !rowIndicator_->Empty()) {
        DrawBitmapTransp(*Canvas, *rowIndicator_, FixedColor(), content);
        indicator = rowIndicator_->Width();
        content.Left += indicator;
    }
    if (c == 0 && NodeIndent(ARow) > 0) content.Left += 4;
    // The picture gives way to a selected cell and to a cell with a colour of its own, which it
    // would otherwise cover.
    if (!BackGround().Bitmap().Empty() && !(selected && ShowSelection()) && GetColors(c, ARow) == clNone)
        DrawBackGround(Canvas, ACol, ARow, ARect, fixed);
    if (!fixed && ControlLook().DropDownAlwaysVisible() && HasCombo(c, ARow)) {
        DrawComboButton(*Canvas, Handle(), {content.Right - 16, content.Top, content.Right, content.Bottom}, false);
        content.Right -= 16;
    }
    TCellGraphic* g = GetCellGraphic(c, ARow);
    int gw = 0, gh = 0;
    bool drawText = true;
    TCellHAlign gha = haLeft;
    TCellVAlign gva = vaTop;
    // For some cell types, radio items and progress bars among them, drawText comes back false and
    // DrawCellText is not called. The graphic is later given the whole content rectangle, not what
    // the text left over.
    GetGraphicDetails(c, ARow, gw, gh, drawText, gha, gva);
    if (drawText) {
        // A graphic beside the text takes its room from the text.
        TRect text = content;
        // A graphic 16 wide before the text moves the text 16 to the right; one after the text
        // makes its rectangle 16 narrower.
        if (gha == haBeforeText) text.Left += gw;
        else if (gha == haAfterText) text.Right -= gw;
        if (gva == vaAboveText) text.Top += gh;
        else if (gva == vaUnderText) text.Bottom -= gh;
        DrawCellText(Canvas, c, ARow, text, ha, va, selected, selText);
    }
    if (c == 0 && ARow >= FixedRows() && HasNodes() && CellNode().ShowTree())
        DrawTreeLines(Canvas, ARow, CellRect(ACol, ARow));
    if (g) DrawCellGraphicAs(Canvas, *g, c, ARow, content, ha, selected, selText, 0);
    if (TCellGraphic node; c == 0 && RowRecordGraphic(ARow, node))
        DrawCellGraphicAs(Canvas, node, c, ARow, content, ha, selected, selText, 0);
    Canvas->Brush().SetColor(brush);
    Canvas->Font().SetColor(fontColor);
    // Borders the application asks for: inside the cell, clear of the grid lines.
    if (OnGetCellBorder) {
        TCellBorders b = 0;
        TPen pen;
        pen.Assign(Canvas->Pen());
        GetCellBorder(c, ARow, pen, b);
        if (b) {
            TRect r{ARect.Left - 1, ARect.Top - 1, ARect.Right + 1, ARect.Bottom + 1};
            TPen left, top, right, bottom;
            // Each side starts with the pen from GetCellBorder, and the second event may then
            // change the sides one by one. That event takes the row before the column, and the
            // column is the display one.
            for (TPen* p : {&left, &top, &right, &bottom}) p->Assign(pen);
            if (OnGetCellBorderProp) OnGetCellBorderProp(this, ARow, ACol, left, top, right, bottom);
            // Half the pen's width, rounded up, is the distance kept from the grid lines: a pen of
            // 3 moves the line in by 2. It is measured by the common pen, even if a side was given
            // another width.
            const int half = (pen.Width() + 1) / 2;
            if (Options() & goVertLine) r.Left += half, r.Right -= half;
            if (Options() & goHorzLine) r.Top += half, r.Bottom -= half;
            TPen saved;
            saved.Assign(Canvas->Pen());
            auto side = [&](const TPen& p, int x0, int y0, int x1, int y1) {
                Canvas->Pen().Assign(p);
                Canvas->MoveTo(x0, y0);
                Canvas->LineTo(x1, y1);
            };
            if (b & cbLeft) side(left, r.Left, r.Top, r.Left, r.Bottom);
            if (b & cbRight) side(right, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
            if (b & cbTop) side(top, r.Left, r.Top, r.Right, r.Top);
            if (b & cbBottom) side(bottom, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
            Canvas->Pen().Assign(saved);
        }
    }
    // The edges come after text, graphics and borders, so that none of these covers them.
    if (fixed && !Flat()) DrawFixedLook(Canvas, ACol, ARow, ARect, true);
    // A flat grid has no fixed look: its fixed right columns get grey lines of their own.
    if (Flat() && Look() != glClassic && c >= GetAllColCount() - fixed_.fixedRightCols) {
        const TRect r{ARect.Left - 1, ARect.Top - 1, ARect.Right + 1, ARect.Bottom + 1};
        const TColor grey = TColor(0x808080);
        if (Options() & goFixedHorzLine) {
            DrawLine(*Canvas, grey, r.Left, r.Top, r.Right, r.Top);
            DrawLine(*Canvas, grey, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
        }
        if (Options() & goFixedVertLine) {
            DrawLine(*Canvas, grey, r.Left, r.Top, r.Left, r.Bottom);
            DrawLine(*Canvas, grey, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        }
    }
    // The frame is drawn cell by cell: a cell paints just those edges of the range it lies on, so
    // a corner cell paints two of them and a cell inside the range none.
    if (SelectionRectangle() && !fixed) {
        // Two black pixels along each edge of the selected range that this cell lies on.
        const TGridRect s = Selection();
        if (ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom) {
            const TRect r{ARect.Left - 1, ARect.Top - 1, ARect.Right + 1, ARect.Bottom + 1};
            Canvas->Brush().SetColor(clBlack);
            if (ACol == s.Left) Canvas->FillRect({r.Left, r.Top, r.Left + 2, r.Bottom});
            if (ACol == s.Right) Canvas->FillRect({r.Right - 2, r.Top, r.Right, r.Bottom});
            if (ARow == s.Top) Canvas->FillRect({r.Left, r.Top, r.Right, r.Top + 2});
            if (ARow == s.Bottom) Canvas->FillRect({r.Left, r.Bottom - 2, r.Right, r.Bottom});
            if (SelectionResizer() && ACol == s.Right && ARow == s.Bottom)
                Canvas->FillRect({r.Right - 4, r.Bottom - 4, r.Right, r.Bottom});
            Canvas->Brush().SetColor(brush);
        }
    }
    // The two events count columns differently: OnDrawCell gets the display column,
    // OnCustomCellDraw the real one. Both run after the grid's own drawing and can paint over it.
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
    if (OnCustomCellDraw) OnCustomCellDraw(this, Canvas, c, ARow, AState, ARect, false);
    if (!HideFocusRect && !(Options() & goRowSelect) && Focused()) {
        // on the base cell of the block that holds the current cell
        const TPoint b = BaseCell(GetRealCol(), Row());
        if (b.X == c && b.Y == ARow) {
            const int w = GridLineWidth() - 1;
            Canvas->Brush().SetColor(brush);
            Canvas->DrawFocusRect({ARect.Left - w, ARect.Top - w, ARect.Right + w - 1, ARect.Bottom + w - 1});
        }
    }
}

// ---------------------------------------------------------------- content

void TExStringGrid::DrawCellText(TCanvas* Canvas, int c, int ARow, TRect R, TAlignment ha, TVAlignment va, bool selected,
                                 TColor selText)
{
    // A column with a filter shows its mark at the right of the header; the text gives way.
    const bool filterMark = ARow == 0 && GetFilter(c);
    if (filterMark) {
        DrawBitmapResourceTransp(*Canvas, FixedColor(), {R.Right - 16, R.Top, R.Right, R.Bottom}, "GRDFILT");
        R.Right -= 16;
    }
    std::string s = GetFormattedCell(c, ARow);
    // The filter mark has been drawn by now, so a header without text still shows it.
    if (s.empty()) return;
    const TTextType kind = TextType(s, EnableHTML);
    if (kind == TTextType::ttFormula) CalcCell(c, ARow, s);
    bool password = false;
    GetCellPassword(c, ARow, password);
    // A password cell must not take this way, as it would show its text. It goes on to be masked
    // and is drawn as plain text.
    if (kind == TTextType::ttRTF && !password) {
        RTFPaintForced(c, ARow, Canvas, R, selected && !SelectionRTFKeep ? selText : clNone);
        return;
    }
    if (password) StringToPassword(s, PasswordChar);
    R.Left += XYOffset().X;
    R.Right -= XYOffset().X;
    R.Top += XYOffset().Y;
    // The text is drawn without a ground of its own, so that a gradient or picture beneath it
    // stays visible. The brush is set back to solid at the end.
    Canvas->Brush().SetStyle(bsClear);
    if (kind == TTextType::ttHTML) {
        // Drawn only: links in the text are shown, never followed from here.
        html::HTMLDrawParams p = HTMLCellParams(Canvas, s);
        p.TextRect = {R.Left - 1, R.Top, R.Right - (filterMark ? 2 : 0), R.Bottom};
        // A form button held down is drawn pressed under the press point.
        p.MouseDown = htmlControl_.htmlButtonDown && htmlControl_.htmlButtonCell == TPoint{c, ARow};
        if (p.MouseDown) {
            p.HitX = htmlControl_.htmlButtonPoint.X;
            p.HitY = htmlControl_.htmlButtonPoint.Y;
        }
        p.Selected = selected;
        p.BlinkVisible = BlinkVisible();
        p.WordWrap = wordWrap_;
        if (selected) p.LinkColor = selText;
        html::HTMLDrawResult res;
        html::HTMLDrawEx(p, res);
    } else {
        // A wide cell is laid out on its 8-bit stand-in (one character per code unit) and
        // drawn with its own characters.
        std::u16string wide;
        std::string narrow;
        if (kind == TTextType::ttUnicode) {
            wide = DecodeWideStr(s);
            s = narrow = WideStandIn(wide);
        }
        auto shown = [&](const std::string& t) {
            if (kind == TTextType::ttUnicode && narrow.compare(0, t.size(), t) == 0) return wide.substr(0, t.size());
            return AnsiToWide(t);
        };
        const bool oneLine = LinesInText(s, Multilinecells) == 1;
        UINT flags = DT_EDITCONTROL;
        if (oneLine && !wordWrap_) {
            std::string rest = s;
            s = GetNextLine(rest, false);
            flags = DT_SINGLELINE;
            if (EnhTextSize) flags |= DT_END_ELLIPSIS;
        }
        if (wordWrap_ && !Multilinecells && EnhTextSize) flags |= DT_END_ELLIPSIS;
        flags |= DT_NOPREFIX | DT_EXPANDTABS;
        flags |= wordWrap_ ? (DT_WORDBREAK | DT_EDITCONTROL) : DT_SINGLELINE;
        flags |= ha == taRightJustify ? DT_RIGHT : ha == taCenter ? DT_CENTER : DT_LEFT;
        flags |= va == vtaCenter ? DT_VCENTER : va == vtaBottom ? DT_BOTTOM : DT_TOP;
        // DrawText follows the vertical flags for a single line only, so for wrapped text they are
        // replaced by an offset.
        if (wordWrap_ && va != vtaTop) {
            // Word-wrapped text is placed vertically by its measured height.
            TRect m = R;
            DrawTextW(Canvas->Handle(), shown(s), -1, &m, (flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
            const int h = m.Bottom - m.Top, room = R.Bottom - R.Top;
            // A text 30 high in a room of 50 moves down by 10 when centred and by 20 at the
            // bottom. One taller than the room starts at the top, so that its first lines are the
            // ones seen.
            if (h < room) R.Top += va == vtaCenter ? (room - h) / 2 : room - h;
            flags &= ~(DT_VCENTER | DT_BOTTOM);
        }
        bool url = false;
        if (URLShow() && IsURL(s)) {
            if (!URLFull()) StripURLProtocol(s);
            Canvas->Font().SetStyle(Canvas->Font().Style() | fsUnderline);
            Canvas->Font().SetColor(selected ? selText : URLColor());
            url = true;
        }
        const bool mark = SortMarkShown(c, ARow);
        TRect textRect = R;
        // Fourteen pixels are kept free for the sort mark, on the side away from where the text
        // begins: at the right of a left-aligned text, otherwise at the left.
        if (mark) {
            if (ha == taLeftJustify) textRect.Right -= 14;
            else textRect.Left += 14;
        }
        DrawTextW(Canvas->Handle(), shown(s), -1, &textRect, flags);
        if (mark) {
            // The mark follows the end of the text but stays inside a narrow cell. In a wide cell
            // starting at 10, a left-aligned text 40 wide puts the middle of the mark at 60.
            const int tw = std::max(std::min(Canvas->TextWidthW(shown(s)), R.Width() - 16), 0);
            const int x = ha == taLeftJustify ? R.Left + tw + 10 : ha == taRightJustify ? R.Right - tw - 10 : R.Left + 8;
            const int y = va == vtaTop ? R.Top + 8 : va == vtaBottom ? R.Bottom - 8 : (R.Top + R.Bottom) / 2;
            DrawSortIndicator(Canvas, c, x, y);
        }
        if (const TCellGraphic* g = GetCellGraphic(c, ARow); g && g->CellErrLen > 0)
            DrawErrorLines(this, *Canvas, s, R, Canvas->TextHeight("hg"), g->CellErrFrom, g->CellErrLen);
        // DrawGridCellAs restores the colour of the font but not its style, so the underline has
        // to be taken off here or it would pass to whatever is drawn next.
        if (url) Canvas->Font().SetStyle(Canvas->Font().Style() & ~fsUnderline);
    }
    Canvas->Brush().SetStyle(bsSolid);
}

// ---------------------------------------------------------------- graphics
// The grid as the cell graphic painter sees it.
class TExStringGrid::TGraphicView final : public TCellPaintHost {
public:
    // Made for a single drawing in DrawCellGraphicAs and holds a reference to the grid, so it must
    // not outlive it. The column the painter passes in is the real one; CellBox turns it into the
    // display column that CellRect needs.
    TGraphicView(TExStringGrid& grid, TColor selText) : g(grid), selText_(selText) {}
    std::string CellText(int c, int row) override { return g.GetCellEx(c, row); }
    // A cell whose text is no number gives an empty result, so that the error does not break off
    // the painting.
    std::optional<int> CellInt(int c, int row) override
    {
        try {
            return g.GetInts(c, row);
        } catch (const EExGridError&) {
            return std::nullopt;
        }
    }
    // The measured size includes the text offset on both sides; it is taken off again here.
    int TextWidth(int c, int row) override { return g.GetCellTextSize(c, row, false).cx - 2 * g.XYOffset().X; }
    bool CanEdit(int c, int row) override
    {
        bool canEdit = true;
        g.GetCellReadOnly(c, row, canEdit);
        return canEdit;
    }
    std::string CheckTrue(int c, int row) override { return g.GetCheckTrue(c, row); }
    TSize GraphicSize(int c, int row) override { return g.GetCellGraphicSize(c, row); }
    TRect CellBox(int c, int row) override { return g.CellRect(g.RemapColInv(c), row); }
    const TControlLook& Look() override { return g.ControlLook(); }
    const TCellNode& Node() override { return g.CellNode(); }
    int NodeLevel(int, int row) override { return g.RowLevel(row); }
    int NodeOffset(int row) override { return g.GridLineWidth() + g.NodeIndent(row); }
    TImageList* ImageList() override { return g.gridImages_; }
    std::pair<TColor, TColor> SelectionColors() override { return {g.SelectionColor(), selText_}; }

private:
    TExStringGrid& g;
    // The selected text colour of this one drawing, which can differ from the grid's
    // SelectionTextColor.
    TColor selText_;
};

void TExStringGrid::DrawCellGraphic(TCanvas* Canvas, TCellGraphic& g, int c, int ARow, const TRect& R, TAlignment ha,
                                    bool selected, double Scale)
{
    DrawCellGraphicAs(Canvas, g, c, ARow, R, ha, selected, SelectionTextColor(), Scale);
}

void TExStringGrid::DrawCellGraphicAs(TCanvas* Canvas, TCellGraphic& g, int c, int ARow, const TRect& R,
                                      TAlignment ha, bool selected, TColor selText, double Scale)
{
    TGraphicView view(*this, selText);
    TCellGraphicPainter(view, Canvas, g, c, ARow, R, ha, selected, Scale).Draw();
}

// Takes a real column. The mark appears in the sort row alone, and fixed columns get one only if
// the settings say so. Besides the main sort column, each column among the sort keys has its own,
// so several headers can show a mark at once.
bool TExStringGrid::SortMarkShown(int c, int ARow) const
{
    const TSortSettings& ss = SortSettings();
    if (!ss.Show() || ARow != ss.Row() || RowCount() <= 2 || FixedRows() <= 0) return false;
    if (c < FixedCols() && !ss.FixedCols) return false;
    return c == ss.Column || sort_.sortKeys.FindIndex(c) >= 0;
}

void TExStringGrid::DrawSortIndicator(TCanvas* Canvas, int ACol, int X, int Y)
{
    bool descending = SortSettings().Direction == sdDescending;
    // A column among the sort keys shows its own direction, which may differ from that of the main
    // sort.
    if (const int k = sort_.sortKeys.FindIndex(ACol); k >= 0) descending = sort_.sortKeys.SortDirections(k);
    TBitmap& glyph = descending ? SortSettings().DownGlyph() : SortSettings().UpGlyph();
    if (!glyph.Empty()) {
        DrawBitmapTransp(*Canvas, glyph, Canvas->Brush().Color(),
                         {X - glyph.Width() / 2, Y - glyph.Height() / 2, X + glyph.Width(), Y + glyph.Height()});
        return;
    }
    const TPoint up[3] = {{X - 4, Y + 2}, {X + 4, Y + 2}, {X, Y - 3}};
    const TPoint down[3] = {{X - 4, Y - 2}, {X + 4, Y - 2}, {X, Y + 3}};
    Canvas->Brush().SetStyle(bsSolid);
    Canvas->Brush().SetColor(clGray);
    Canvas->Pen().SetColor(clGray);
    Canvas->Polygon(descending ? down : up, 3);
}

void TExStringGrid::DrawBackGround(TCanvas* Canvas, int ACol, int ARow, const TRect& cell, bool fixed)
{
    const TBackGround& bg = BackGround();
    if ((bg.Cells() == bcNormal && fixed) || (bg.Cells() == bcFixed && !fixed)) return;
    TBitmap& bmp = bg.Bitmap();
    const int bw = bmp.Width(), bh = bmp.Height();
    // A size of zero would break the remainders below and keep the tile loops from moving on.
    if (bw <= 0 || bh <= 0) return;
    HDC dc = Canvas->Handle();
    // The clip keeps tiles that begin outside the cell from reaching its neighbours, and RestoreDC
    // lifts it again. The early returns stand above this, so each save has its restore.
    SaveDC(dc);
    IntersectClipRect(dc, cell.Left, cell.Top, cell.Right, cell.Bottom);
    if (bg.Display() == bdFixed) {
        Canvas->Draw(bg.Left(), bg.Top(), &bmp);
    } else {
        // Tiles from the first normal cell (bcNormal) or from cell 0, 0, whatever is scrolled.
        const int c0 = bg.Cells() == bcNormal ? FixedCols() : 0, r0 = bg.Cells() == bcNormal ? FixedRows() : 0;
        int ox = 0, oy = 0;
        for (int c = c0; c < ACol; ++c) ox += ColWidths(c);
        for (int r = r0; r < ARow; ++r) oy += RowHeights(r);
        // The first tile starts left of and above the cell, so that the pattern runs on from the
        // neighbours. With a picture 64 wide and 150 pixels of columns before this cell, it begins
        // 22 pixels to the left.
        for (int y = cell.Top - oy % bh; y < cell.Bottom; y += bh)
            for (int x = cell.Left - ox % bw; x < cell.Right; x += bw) Canvas->Draw(x, y, &bmp);
    }
    RestoreDC(dc, -1);
}

void TExStringGrid::DrawTreeLines(TCanvas* Canvas, int ARow, const TRect& cell)
{
    const int level = RowLevel(ARow);
    if (level <= 0) return;
    const int I = CellNode().NodeIndent(), mid = (cell.Top + cell.Bottom) / 2;
    const TColor tc = CellNode().TreeColor();
    // The outer levels pass through; this row's own level ends at its middle on its last row.
    for (int k = 1; k < level; ++k) {
        // A level's line runs down the middle of its indent. With an indent of 16, a row on level
        // 3 has the outer lines at 8 and 24 and its own at 40.
        const int x = cell.Left + (k - 1) * I + I / 2;
        DrawLine(*Canvas, tc, x, cell.Top, x, cell.Bottom);
    }
    // A node row shows the lines of the outer levels only; its own line and branch are left out.
    if (IsNode(ARow)) return;
    const int x = cell.Left + (level - 1) * I + I / 2;
    DrawLine(*Canvas, tc, x, cell.Top, x, GetNodeSpanType(ARow) == 1 ? mid : cell.Bottom);
    DrawLine(*Canvas, tc, x, mid, CellNode().ShowTreeFull() ? cell.Left + level * I : x + 4, mid);
}

// Tells DrawGridCellAs how much room the graphic takes and whether the text is drawn. Rotated,
// radio and progress cells return early with a size of 0, so no room is taken off for them. The
// data types also suppress the text but still report their size.
void TExStringGrid::GetGraphicDetails(int ACol, int ARow, int& W, int& H, bool& DrawText, TCellHAlign& HA,
                                      TCellVAlign& VA)
{
    W = H = 0;
    DrawText = true;
    HA = haLeft;
    VA = vaTop;
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g) return;
    HA = g->CellHAlign;
    VA = g->CellVAlign;
    switch (g->CellType) {
    case ctRotated: case ctRadio: case ctProgress: DrawText = false; return;
    case ctDataImage: case ctDataCheckBox: case ctVirtCheckBox: DrawText = false; break;
    default: break;
    }
    const TSize s = GetCellGraphicSize(ACol, ARow);
    W = s.cx;
    H = s.cy;
}

// The size as it counts for the layout, by real column. Zero means that the graphic takes no room:
// a bitmap not placed beside the text counts only while the cell has no text.
TSize TExStringGrid::GetCellGraphicSize(int ACol, int ARow)
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g) return {0, 0};
    switch (g->CellType) {
    case ctCheckBox: case ctDataCheckBox: case ctVirtCheckBox:
        return {ControlLook().CheckSize(), ControlLook().CheckSize()};
    case ctProgressPie: return {20, 20};
    case ctRadio: {
        if (!g->RadioItems) return {0, 0};
        const base::TStrings& items = *g->RadioItems;
        const int gh = Canvas()->TextHeight("gh");
        int w = g->CellBoolean ? 0 : 12;
        // CellBoolean puts the items in a row, otherwise they stand one below the other, with 12
        // pixels added for each item. Texts 30 and 50 wide need 104 by one line in a row, and 62
        // by two lines in a column.
        for (int i = 0; i < items.Count(); ++i)
            w = g->CellBoolean ? w + Canvas()->TextWidth(items[i]) + 12 : std::max(w, Canvas()->TextWidth(items[i]) + 12);
        return {w, g->CellBoolean ? gh : gh * items.Count()};
    }
    case ctBitmap: {
        auto* bmp = dynamic_cast<TBitmap*>(g->CellGraphicRef);
        const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
        if (!bmp || (!beside && !GetCellEx(ACol, ARow).empty())) return {0, 0};
        return {bmp->Width(), bmp->Height()};
    }
    case ctIcon: {
        auto* icon = dynamic_cast<TIcon*>(g->CellIconRef);
        if (!icon || icon->GetEmpty()) return {0, 0};
        const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
        // An icon that shares its place with a text takes no width, yet its height still counts.
        // The image lists below follow the same rule.
        return {beside || GetCellEx(ACol, ARow).empty() ? icon->GetWidth() : 0, icon->GetHeight()};
    }
    case ctImageList:
    case ctDataImage: {
        if (!gridImages_) return {0, 0};
        const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
        return {beside || GetCellEx(ACol, ARow).empty() ? gridImages_->Width() : 0, gridImages_->Height()};
    }
    case ctImages: {
        auto* list = dynamic_cast<TIntList*>(g->CellGraphicRef);
        if (!gridImages_ || !list) return {0, 0};
        const int n = list->Count(), iw = gridImages_->Width(), ih = gridImages_->Height();
        // Three images of 16 by 16 take 48 by 16 in a row and 16 by 48 in a column.
        return g->CellBoolean ? TSize{n * iw, ih} : TSize{iw, n * ih};
    }
    case ctPicture:
    case ctFilePicture: {
        const TPoint cs = CellSize(RemapColInv(ACol), ARow);
        return g->GetPictureSize(cs.X, cs.Y, !GetCellEx(ACol, ARow).empty());
    }
    case ctButton:
    case ctBitButton: {
        const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText ||
                            g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText;
        if (!GetCellEx(ACol, ARow).empty() && !beside) return {0, 0};
        // A button keeps its size in CellIndex, the width in the low 16 bits and the height in the
        // next 16: 0x00140050 is 80 wide and 20 high.
        return {g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF};
    }
    default: return {0, 0};
    }
}

// Differs from GetCellGraphicSize in that bitmaps, icons and buttons report their full size even
// when the cell has text they are not placed beside. Pictures are fitted to the cell size handed
// in, since the printed cell has other measures than the one on screen.
TSize TExStringGrid::GetPrintGraphicSize(int ACol, int ARow, int CellWidth, int CellHeight, double Factor)
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g) return {0, 0};
    switch (g->CellType) {
    case ctBitmap:
        if (auto* bmp = dynamic_cast<TBitmap*>(g->CellGraphicRef)) return {bmp->Width(), bmp->Height()};
        return {0, 0};
    case ctIcon:
        if (auto* icon = dynamic_cast<TIcon*>(g->CellIconRef)) return {icon->GetWidth(), icon->GetHeight()};
        return {0, 0};
    case ctImageList: {
        if (!gridImages_) return {0, 0};
        const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
        return {beside || GetCellEx(ACol, ARow).empty() ? gridImages_->Width() : 0, gridImages_->Height()};
    }
    case ctDataImage:
        return gridImages_ ? TSize{gridImages_->Width(), gridImages_->Height()} : TSize{0, 0};
    case ctPicture:
    case ctFilePicture: {
        const TSize s = g->GetPictureSize(CellWidth, CellHeight, !GetCellEx(ACol, ARow).empty());
        // A factor of zero or less counts as 1, which also keeps the division below possible. A
        // width of 100 with a factor of 2.5 becomes 40.
        const double f = Factor > 0 ? Factor : 1.0;
        return {int(std::lround(s.cx / f)), int(std::lround(s.cy / f))};
    }
    case ctButton:
    case ctBitButton: return {g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF};
    default: return GetCellGraphicSize(ACol, ARow);  // the rest as on screen
    }
}

// ---------------------------------------------------------------- measuring

namespace {
// The size (w, h) of a cell's content turned by Angle degrees, as a rotated cell measures it.
TSize RotatedSize(TSize s, int Angle)
{
    // At 90 degrees the sides change places and 12 is added to each: a content of 100 by 20
    // measures 32 by 112.
    const double a = Angle * std::numbers::pi / 180.0, sn = std::sin(a), cs = std::cos(a);
    auto part = [](double v) { return std::abs(int(std::trunc(v))); };
    return {std::abs(part(sn * s.cy) - part(cs * s.cx)) + 12, std::abs(part(cs * s.cy) - part(sn * s.cx)) + 12};
}
}  // namespace

TSize TExStringGrid::GetCellTextSize(int ACol, int ARow, bool WordWrapWidth)
{
    const TSize size = ContentSize(ACol, ARow, WordWrapWidth);
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    // An empty content stays at zero, since the turned size would otherwise give the bare margin
    // of 12 by 12.
    if (g && g->CellType == ctRotated && (size.cx || size.cy)) return RotatedSize(size, g->CellAngle);
    return size;
}

// Takes a real column. With WordWrapWidth true the column's width is the limit and the question is
// how high the text gets; with false the text is measured as wide as it wants to be, which is what
// the large-text hint compares with the cell.
TSize TExStringGrid::ContentSize(int ACol, int ARow, bool WordWrapWidth)
{
    std::string s = GetFormattedCell(ACol, ARow);
    TCanvas* cv = Canvas();
    if (s.empty()) return {0, 0};
    const TTextType kind = TextType(s, EnableHTML);
    const int ox = XYOffset().X, oy = XYOffset().Y;
    const int d = RemapColInv(ACol);
    const TRect cell = GetCellRect(d, ARow);
    if (kind == TTextType::ttHTML) {
        html::HTMLDrawParams p = HTMLCellParams(cv, s);
        // The large numbers stand for no limit, so that the measured size comes from the text and
        // not from the cell.
        p.TextRect = {cell.Left + ox, cell.Top + oy, WordWrapWidth ? cell.Right - ox : 65535, 65535};
        p.MeasureOnly = true;
        p.WordWrap = WordWrapWidth && wordWrap_;
        html::HTMLDrawResult res;
        html::HTMLDrawEx(p, res);
        return {res.MeasuredWidth + 2 * ox + 2, res.MeasuredHeight + 2 * oy + 2};
    }
    if (kind == TTextType::ttRTF) {
        const TSize rs = RichTextSize(ACol, ARow, WordWrapWidth, cell.Width() - 2 * ox);
        return {rs.cx + 2 * ox, rs.cy + 2 * oy};
    }
    if (kind == TTextType::ttFormula) CalcCell(ACol, ARow, s);  // what the cell shows
    std::u16string wide;
    std::string narrow;
    if (kind == TTextType::ttUnicode) {
        wide = DecodeWideStr(s);
        s = narrow = WideStandIn(wide);
    }
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT;
    if (WordWrapWidth && wordWrap_) {
        // A column 60 wide with an offset of 2 leaves 52 for the text. A column narrower than its
        // margins would give zero or less, so at least 1 is used.
        TRect r{0, 0, std::max(cell.Width() - 2 * (ox + 2), 1), 0};
        flags |= DT_WORDBREAK | DT_EDITCONTROL;
        if (kind == TTextType::ttUnicode) DrawTextW(cv->Handle(), wide, -1, &r, flags);
        else DrawText(cv->Handle(), s, -1, &r, flags);
        return {r.Width() + 2 * ox, r.Bottom - r.Top + 2 * oy};
    }
    // Line by line (a line break counts with multi-line cells only), each without the
    // protocol of a link as it is drawn. A wide text's stand-in keeps its characters' places.
    int widest = 0, lines = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t cr = s.find('\r', from);
        const std::size_t end = cr == std::string::npos ? s.size() : cr;
        TRect r{0, 0, 0, 0};
        if (kind == TTextType::ttUnicode) {
            DrawTextW(cv->Handle(), wide.substr(from, end - from), -1, &r, flags | DT_SINGLELINE);
        } else {
            std::string line = s.substr(from, end - from);
            if (URLShow() && !URLFull() && IsURL(line)) StripURLProtocol(line);
            DrawText(cv->Handle(), line, -1, &r, flags | DT_SINGLELINE);
        }
        widest = std::max(widest, r.Width());
        ++lines;
        if (cr == std::string::npos || !Multilinecells) break;
        // A carriage return with a line feed is one break, and one without it counts as well: in
        // "ab\r\ncd" the second line starts at 4.
        from = cr + 1 < s.size() && s[cr + 1] == '\n' ? cr + 2 : cr + 1;
        // A break at the very end adds no empty line to the height.
        if (from >= s.size()) break;
    }
    // The height is the number of lines times the font's line height, so lines without text take
    // their full share.
    return {widest + 2 * ox, lines * cv->TextHeight("gh") + 2 * oy};
}

}  // namespace grid

namespace grid {

// ---------------------------------------------------------------- frame, bounds, theme

void TExStringGrid::WMNCPaint(TMessage& m)
{
    TBaseGrid::WMNCPaint(m);
    // Held back during an update, as nothing of the grid should be repainted then.
    if (updateCount_ == 0 && m.DC()) NCPaintProc(m.DC());
}

// Draws over the border of a grid with a single border in the four looks that want a thinner one.
// The inner ring becomes the visible line, and the outer takes the parent's colour so that it
// merges with what lies around the grid.
void TExStringGrid::NCPaintProc(HDC dc)
{
    if (Flat() || BorderStyle() != bsSingle || !dc) return;
    if (Look() != glSoft && Look() != glStudio && Look() != glXP && Look() != glListView) return;
    const int w = Width(), h = Height();
    const COLORREF inner = platform::uxtheme::IsThemeActive() ? 0xB99D7F : 0x808080;
    const COLORREF outer = ColorToRGB(Parent() ? Parent()->Color() : Color());
    auto frame = [&](int l, int t, int r, int b, COLORREF c) {
        // FillRect leaves out the right and bottom edge of its rectangle, hence the + 1. For a
        // width of 100 the outer ring covers columns 0 to 99.
        FillRect(dc, {l, t, r + 1, t + 1}, c);
        FillRect(dc, {l, b, r + 1, b + 1}, c);
        FillRect(dc, {l, t, l + 1, b + 1}, c);
        FillRect(dc, {r, t, r + 1, b + 1}, c);
    };
    frame(1, 1, w - 2, h - 2, inner);
    frame(0, 0, w - 1, h - 1, outer);
}

void TExStringGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Keeps the height as it was asked for, before the rounding below changes it.
    askedHeight_ = AHeight;
    // A stream being read keeps the height it holds until its rows are known (Loaded fits it).
    if (IntegralHeight() && updateCount_ == 0 && DefaultRowHeight() > 0 && !(ComponentState() & csLoading)) {
        // A horizontal scroll bar is allowed for when not all columns fit, since it takes its
        // height from the rows.
        const int S = VisibleColCount() + FixedCols() < ColCount() ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        const int B = BorderStyle() == bsSingle ? 2 : 0;
        // A height already whole rows inside both borders is kept: rows no taller than the
        // border would otherwise grow it on every call.
        if ((AHeight - S - 2 * B) % DefaultRowHeight() != 0) {
            // Rounds down to whole rows. With rows of 20, a border of 2 and no scroll bar, 107
            // gives 105, then 100 for the rows, and 104 in all. Passing in 104 again changes
            // nothing, because 104 less both borders is already five rows.
            int H = AHeight - S - B;
            H -= H % DefaultRowHeight();
            AHeight = H + S + 2 * B;
        }
    }
    TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Chooses the colours that DrawFixedLook uses for the gradient of the headers and of the active
// headers. Three schemes have colours of their own; any other result falls to white and the
// system's button colour, which is resolved to a plain RGB value here.
void TExStringGrid::ThemeAdapt()
{
    switch (html::GetXPColorScheme(html::XPColorSchemeTest::Grid)) {
    case 1:
        gradFrom_ = 0xFCE1CB, gradTo_ = 0xE0A57D, activeCellColor_ = 0x94E6FB, activeCellColorTo_ = 0x1595EE;
        break;
    case 2:
        gradFrom_ = 0xCFF0EA, gradTo_ = 0x8CC0B1, activeCellColor_ = 0x94E6FB, activeCellColorTo_ = 0x1595EE;
        break;
    case 3:
        gradFrom_ = 0xECE2E1, gradTo_ = 0xB39698, activeCellColor_ = 0x94E6FB, activeCellColorTo_ = 0x1595EE;
        break;
    default:
        gradFrom_ = clWhite, gradTo_ = TColor(ColorToRGB(clBtnFace)), activeCellColor_ = clWhite,
        activeCellColorTo_ = 0xFFD9B3;
        break;
    }
    Invalidate();
}

void TExStringGrid::DoInsertRow(int ARow)
{
    InsertRows(ARow, 1);
    // Fired once the row is in place, so the handler can already fill it.
    if (OnAutoInsertRow) OnAutoInsertRow(this, ARow);
}

void TExStringGrid::DoDeleteRow(int ARow)
{
    // The last normal row is emptied and kept, unless fixedRowAlways lets the grid do without one:
    // with one fixed row, no footers and two rows in all, the row is cleared. The event below
    // follows in both cases.
    if (RowCount() - FixedRows() - fixed_.fixedFooters == 1 && !fixed_.fixedRowAlways) ClearRows(ARow, 1);
    else RemoveRowsInternal(ARow, 1);
    if (OnAutoDeleteRow) OnAutoDeleteRow(this, ARow);
}

}  // namespace grid
