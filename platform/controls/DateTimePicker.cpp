/*
 * Edits one date-and-time value as three text fields, with an optional checkbox and a drop-down
 * month calendar. Keys, typed digits, mouse clicks and calendar picks all end in SetDateTime,
 * which limits the value, repaints and reports a change. The calendar window keeps no date of its
 * own: it reads the picker's value when it paints and hands a clicked day back through Choose. The
 * picker keeps the keyboard focus while the calendar is down, so its KeyDown serves both, and
 * losing the focus closes the calendar.
 */
#include "platform/controls/DateTimePicker.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Private.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/controls/FrameControl.h"
#include "platform/graphics/GDI.h"

namespace platform {

namespace {
// Sizes in pixels, shared by the calendar's painting, DayRect, the click test and the window size
// in SetDroppedDown; these must agree or clicks land on the wrong day.
constexpr int kDayW = 24, kDayH = 18, kHeadH = 22;

int WeekdayMonday0(base::TDateTime d)  // 0 = Monday
{
    // Day 0 (1899-12-30) was a Saturday.
    const long long n = (long long)std::floor(d);
    // Day 0 gives 5, Saturday. The second +7 and %7 are for days before 1899-12-30, where % can be
    // negative: day -6 gives -1, then 6, Sunday.
    return int(((n + 5) % 7 + 7) % 7);
}
// The days a picker holds: 1 January 1 to 31 December 9999.
base::TDateTime FirstDay() { return base::EncodeDate(1, 1, 1); }
base::TDateTime LastDay() { return base::EncodeDate(9999, 12, 31); }

// Months added, the day kept within its month; past either end, the end.
base::TDateTime AddMonths(base::TDateTime t, int months)
{
    int y, m, d;
    base::DecodeDate(t, y, m, d);
    // Months are counted from zero so that / and % split them again: 31 January 2024 plus 1 gives
    // 24289, which is year 2024, month 2, and the day drops to 29.
    int k = y * 12 + (m - 1) + months;
    y = k / 12;
    m = k % 12 + 1;
    // The year is tested before EncodeDate and DaysInAMonth see it. The ends also catch a negative
    // k, where the month above would be meaningless.
    if (y < 1) return FirstDay();
    if (y > 9999) return LastDay();
    return base::EncodeDate(y, m, std::min(d, base::DaysInAMonth(y, m)));
}
}  // namespace

// The month calendar: a row of weekday letters under the month's name, then six weeks
// from the Monday on or before the first; a click on a day picks it.
class TDateTimePicker::TCalendarWindow : public TCustomControl {
public:
    explicit TCalendarWindow(TDateTimePicker* picker) : TCustomControl(picker), picker_(picker)
    {
        SetColor(clWindow);
        // Starts hidden; SetDroppedDown places the window first and then shows it.
        TControl::SetVisible(false);
    }
    void CreateParams(TCreateParams& params) override
    {
        TCustomControl::CreateParams(params);
        // A popup instead of a child, so the calendar can reach beyond the picker's own window.
        // WS_CHILD has to go because it cannot be combined with WS_POPUP.
        params.Style = (params.Style & ~DWORD(WS_CHILD)) | WS_POPUP | WS_BORDER;
        params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    }
    bool CanFocus() const override { return false; }  // the picker keeps the focus
    // The first day shown: the Monday on or before the first of the month.
    base::TDateTime FirstShown() const
    {
        int y, m, d;
        base::DecodeDate(picker_->DateTime(), y, m, d);
        const base::TDateTime first = base::EncodeDate(y, m, 1);
        // 1 May 2024 is a Wednesday, weekday 2, so the grid starts on 29 April.
        return first - WeekdayMonday0(first);
    }
    TRect DayRect(base::TDateTime day) const
    {
        // Both sides are floored, so a time of day in the argument does not shift the cell. For 15
        // May 2024 the index is 16, column 2 and row 2, which puts the cell's corner at 48, 76.
        const int i = int(std::floor(day) - std::floor(FirstShown()));
        // A day outside the six weeks shown has an empty rectangle.
        if (i < 0 || i >= 42) return TRect{};
        return Rect((i % 7) * kDayW, kHeadH + kDayH + (i / 7) * kDayH, (i % 7 + 1) * kDayW,
                    kHeadH + kDayH + (i / 7 + 1) * kDayH);
    }
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Brush().SetColor(clWindow);
        c->FillRect(ClientRect());
        c->Font().Assign(*picker_->Font());
        int y, m, d;
        base::DecodeDate(picker_->DateTime(), y, m, d);
        TRect head = Rect(0, 0, ClientWidth(), kHeadH);
        c->Brush().SetColor(clActiveCaption);
        c->FillRect(head);
        c->Font().SetColor(clCaptionText);
        // With a clear brush the text leaves the caption colour behind it untouched.
        c->Brush().SetStyle(bsClear);
        DrawText(c->Handle(), base::FormatDateTime("mmmm yyyy", picker_->DateTime()), -1, &head,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Font().SetColor(clWindowText);
        static const char* names = "MTWTFSS";
        for (int i = 0; i < 7; ++i) {
            TRect r = Rect(i * kDayW, kHeadH, (i + 1) * kDayW, kHeadH + kDayH);
            DrawText(c->Handle(), std::string(1, names[i]), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        const base::TDateTime first = FirstShown();
        for (int i = 0; i < 42; ++i) {
            const base::TDateTime day = first + i;
            int dy, dm, dd;
            base::DecodeDate(day, dy, dm, dd);
            TRect r = DayRect(day);
            // Compared by whole days, since the picker's value may carry a time of day.
            const bool chosen = std::floor(day) == std::floor(picker_->DateTime());
            if (chosen) {
                c->Brush().SetStyle(bsSolid);
                c->Brush().SetColor(clHighlight);
                c->FillRect(r);
                // Clear again, so that this number and those after it are drawn without a
                // background box.
                c->Brush().SetStyle(bsClear);
            }
            // The chosen day's colour comes first, then days of the shown month; the neighbouring
            // months' days are gray.
            c->Font().SetColor(chosen ? clHighlightText : dm == m ? clWindowText : clGrayText);
            DrawText(c->Handle(), std::to_string(dd), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        c->Brush().SetStyle(bsSolid);
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        // SetDroppedDown gives this window the mouse capture, so presses outside it arrive here
        // too, and they close the calendar without picking.
        if (!PtInRect(ClientRect(), Point(X, Y))) {
            picker_->SetDroppedDown(false);
            return;
        }
        // Presses on the month's name or the weekday letters leave the calendar open.
        if (Button != mbLeft || Y < kHeadH + kDayH) return;
        // The reverse of DayRect: a press at 50, 80 is row 2, column 2, so index 16.
        const int i = (Y - kHeadH - kDayH) / kDayH * 7 + X / kDayW;
        if (i >= 0 && i < 42) picker_->Choose(FirstShown() + i, true);
    }

protected:
    unsigned TopLevelFlags() const override { return unsigned(Qt::ToolTip | Qt::FramelessWindowHint); }
    bool IsTopLevel() const override { return !Parent(); }

private:
    TDateTimePicker* picker_;
};

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(Left(), Top(), 120, 24);
    // Today at midnight; the time part starts as zero.
    value_ = std::floor(base::Now());
}

TDateTimePicker::~TDateTimePicker() = default;

void TDateTimePicker::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDateTimePicker::SetDateTime(base::TDateTime v)
{
    // Days stepped past either end of the calendar stop at the end, the time of day kept.
    const double day = std::floor(v);
    // Only the whole day is replaced, so the fraction v - day carries over.
    if (day < std::floor(FirstDay())) v = std::floor(FirstDay()) + (v - day);
    else if (day > std::floor(LastDay())) v = std::floor(LastDay()) + (v - day);
    // An unchanged value raises no OnChange, so a handler that sets the same value again does not
    // loop.
    if (v == value_) return;
    value_ = v;
    Invalidate();
    if (calendar_ && dropped_) calendar_->Invalidate();
    Change();
}

base::TDateTime TDateTimePicker::Date() const { return std::floor(value_); }
base::TDateTime TDateTimePicker::Time() const { return value_ - std::floor(value_); }
// Both setters combine one half of the new value with the other half of the old, and leave limits
// and notification to SetDateTime.
void TDateTimePicker::SetDate(base::TDateTime v) { SetDateTime(std::floor(v) + Time()); }
void TDateTimePicker::SetTime(base::TDateTime v) { SetDateTime(Date() + (v - std::floor(v))); }

void TDateTimePicker::SetKind(TDateTimeKind k)
{
    kind_ = k;
    // The same field number means another unit in the other kind, so the position and the
    // half-typed digits are dropped.
    field_ = 0;
    typed_.clear();
    // Only a date has a calendar, so an open one is closed.
    if (k == dtkTime) SetDroppedDown(false);
    Invalidate();
}

void TDateTimePicker::SetDateMode(TDTDateMode m)
{
    dateMode_ = m;
    if (m == dmUpDown) SetDroppedDown(false);
    Invalidate();
}

void TDateTimePicker::SetChecked(bool v)
{
    if (v == checked_) return;
    checked_ = v;
    Invalidate();
    Change();
}

void TDateTimePicker::SetShowCheckbox(bool v)
{
    showCheckbox_ = v;
    Invalidate();
}

void TDateTimePicker::SetField(int f)
{
    field_ = std::clamp(f, 0, 2);
    // Digits typed into one field must not continue in the next.
    typed_.clear();
    Invalidate();
}

std::string TDateTimePicker::DisplayText() const
{
    return kind_ == dtkDate ? base::DateToStr(value_) : base::TimeToStr(value_);
}

char TDateTimePicker::FieldKind(int f) const
{
    // Minutes are 'n' because 'm' already stands for the month.
    if (kind_ == dtkTime) return "hns"[std::clamp(f, 0, 2)];
    std::string order;
    for (char ch : base::ShortDateFormat()) {
        const char k = char(std::tolower((unsigned char)ch));
        // Only the first occurrence of each letter counts, so yyyy-mm-dd becomes "ymd".
        if ((k == 'd' || k == 'm' || k == 'y') && order.find(k) == std::string::npos) order += k;
    }
    // A format that lacks one of the three letters falls back to day, month, year.
    if (order.size() != 3) order = "dmy";
    return order[std::size_t(std::clamp(f, 0, 2))];
}

void TDateTimePicker::SetFieldValue(int f, int v)
{
    int y, m, d, h, n, s, ms;
    base::DecodeDate(value_, y, m, d);
    base::DecodeTime(value_, h, n, s, ms);
    switch (FieldKind(f)) {
    case 'd': d = v; break;
    case 'm': m = v; break;
    case 'y': y = v; break;
    case 'h': h = v; break;
    case 'n': n = v; break;
    default: s = v; break;
    }
    // Month and year are limited before the day, because the day's limit depends on them: setting
    // month 2 on 31 January 2024 gives 29 February. The value is rebuilt with zero milliseconds.
    m = std::clamp(m, 1, 12);
    y = std::clamp(y, 1, 9999);
    d = std::clamp(d, 1, base::DaysInAMonth(y, m));
    SetDateTime(base::EncodeDate(y, m, d) + base::EncodeTime(std::clamp(h, 0, 23), std::clamp(n, 0, 59),
                                                             std::clamp(s, 0, 59), 0));
}

void TDateTimePicker::Step(int f, int delta)
{
    int y, m, d, h, n, s, ms;
    base::DecodeDate(value_, y, m, d);
    base::DecodeTime(value_, h, n, s, ms);
    // Wraps within lo..hi without carrying into other fields: with 1..31, 32 becomes 1 and 0
    // becomes 31. The inner + keeps the remainder from being negative.
    auto wrap = [](int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); };
    switch (FieldKind(f)) {
    case 'd': SetFieldValue(f, wrap(d + delta, 1, base::DaysInAMonth(y, m))); break;
    case 'm': SetFieldValue(f, wrap(m + delta, 1, 12)); break;
    // The year does not wrap; SetFieldValue stops it at 1 and 9999.
    case 'y': SetFieldValue(f, y + delta); break;
    case 'h': SetFieldValue(f, wrap(h + delta, 0, 23)); break;
    case 'n': SetFieldValue(f, wrap(n + delta, 0, 59)); break;
    default: SetFieldValue(f, wrap(s + delta, 0, 59)); break;
    }
}

TRect TDateTimePicker::ButtonRect() const
{
    const TRect c = ClientRect();
    // MouseDown and Paint make this same test to choose between one drop-down button and the
    // up-down pair.
    if (kind_ == dtkDate && dateMode_ == dmComboBox)
        return Rect(std::max(0, c.Right - GetSystemMetrics(SM_CXVSCROLL)), 0, c.Right, c.Bottom);
    return Rect(std::max(0, c.Right - 14), 0, c.Right, c.Bottom);  // the up-down pair
}

void TDateTimePicker::Change()
{
    if (OnChange) OnChange(this);
}
void TDateTimePicker::DropDown()
{
    if (OnDropDown) OnDropDown(this);
}
void TDateTimePicker::CloseUp()
{
    if (OnCloseUp) OnCloseUp(this);
}

TCustomControl* TDateTimePicker::Calendar() const { return calendar_; }

TRect TDateTimePicker::CalendarDayRect(base::TDateTime d) const
{
    return calendar_ ? calendar_->DayRect(d) : TRect{};
}

void TDateTimePicker::SetDroppedDown(bool v)
{
    if (v == dropped_) return;
    if (!v) {
        // Cleared before hiding and before CloseUp, so a nested call to close returns at the first
        // test.
        dropped_ = false;
        if (calendar_) calendar_->Hide();
        Invalidate();
        CloseUp();
        return;
    }
    // A time, an up-down date or a disabled picker silently stays closed.
    if (kind_ != dtkDate || dateMode_ != dmComboBox || !Enabled()) return;
    // Made at the first drop and reused afterwards, with the picker as its owner.
    if (!calendar_) calendar_ = new TCalendarWindow(this);
    // Saved before the DropDown event, so Esc also undoes a date set by its handler.
    beforeDrop_ = value_;
    dropped_ = true;
    DropDown();
    const int f = FrameWidth();
    // Client coordinates start inside the frame, so f is taken off to reach the outer bottom left
    // corner: with a frame of 2 and a height of 24 the point is -2, 22.
    const TPoint below = ClientToScreen(Point(-f, Height() - f));
    // Seven rows are the weekday letters and six weeks; the extra 2 is the one-pixel border on
    // both sides.
    calendar_->SetBounds(below.X, below.Y, 7 * kDayW + 2, kHeadH + 7 * kDayH + 2);
    // Activating the calendar would take the focus from the picker, and WMKillFocus would close it
    // again at once.
    ShowWithoutActivating(calendar_);
    SetCaptureControl(calendar_);
    Invalidate();
}

void TDateTimePicker::Choose(base::TDateTime d, bool close)
{
    SetDate(d);
    if (close) SetDroppedDown(false);
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // A zero key means the inherited handling has already used it up.
    if (!Key) return;
    // Tested before the plain arrows, otherwise Alt+Down would step a field or move the calendar
    // by a week.
    if (kind_ == dtkDate && dateMode_ == dmComboBox &&
        (Key == VK_F4 || ((Shift & ssAlt) && (Key == VK_DOWN || Key == VK_UP)))) {
        SetDroppedDown(!dropped_);
        Key = 0;
        return;
    }
    if (dropped_) {
        // The calendar's keys: days, weeks, months; Enter keeps, Esc puts back.
        switch (Key) {
        case VK_LEFT: SetDate(Date() - 1); break;
        case VK_RIGHT: SetDate(Date() + 1); break;
        case VK_UP: SetDate(Date() - 7); break;
        case VK_DOWN: SetDate(Date() + 7); break;
        // AddMonths returns a bare date; SetDate puts the time of day back.
        case VK_PRIOR: SetDate(AddMonths(Date(), -1)); break;
        case VK_NEXT: SetDate(AddMonths(Date(), 1)); break;
        // Each move has already set the value, so Enter only has to close.
        case VK_RETURN: SetDroppedDown(false); break;
        case VK_ESCAPE:
            SetDateTime(beforeDrop_);
            SetDroppedDown(false);
            break;
        // Other keys keep their value, so they are not marked as handled.
        default: return;
        }
        Key = 0;
        return;
    }
    switch (Key) {
    case VK_LEFT: SetField(field_ - 1); break;
    case VK_RIGHT: SetField(field_ + 1); break;
    case VK_UP: Step(field_, 1); break;
    case VK_DOWN: Step(field_, -1); break;
    default: return;
    }
    // After a step with Up or Down, the next digit starts a new number.
    typed_.clear();
    Key = 0;
}

void TDateTimePicker::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    if (!Key || !std::isdigit((unsigned char)Key)) return;
    // Digits fill the field; a full field moves on to the next.
    typed_ += Key;
    const char k = FieldKind(field_);
    // Each digit takes effect at once: typing 2024 sets the years 2, 20, 202 and 2024 in turn.
    SetFieldValue(field_, std::stoi(typed_));
    const std::size_t full = k == 'y' ? 4 : 2;
    // Clearing at two or four digits also keeps the number small enough for stoi. In the last
    // field there is no move, and the next digit starts over.
    if (typed_.size() >= full) {
        typed_.clear();
        if (field_ < 2) SetField(field_ + 1);
    }
    Key = 0;
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (!Focused() && CanFocus()) SetFocus();
        const TRect b = ButtonRect();
        if (showCheckbox_ && X < 16) SetChecked(!checked_);
        else if (PtInRect(b, Point(X, Y))) {
            if (kind_ == dtkDate && dateMode_ == dmComboBox) SetDroppedDown(!dropped_);
            else Step(field_, Y < (b.Top + b.Bottom) / 2 ? 1 : -1);
        } else {
            // The field under the press becomes current.
            const std::string t = DisplayText();
            // Measured in the font Paint uses, or the widths would not match the text on screen.
            Canvas()->Font().Assign(*Font());
            int f = 0;
            // The same text start as x in Paint, with and without the checkbox.
            const int left = (showCheckbox_ ? 18 : 2);
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (!std::isdigit((unsigned char)t[i]) && i > 0 && std::isdigit((unsigned char)t[i - 1])) {
                    // Each field ends at the first character after its digits. In 15/05/2024 a
                    // press left of the first slash is field 0, and one on the slash already
                    // counts as field 1.
                    if (X < left + Canvas()->TextWidth(t.substr(0, i))) break;
                    ++f;
                }
            }
            // A tail such as " PM" after the seconds would count as a fourth field.
            SetField(std::min(f, 2));
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDateTimePicker::WMKillFocus(TWMKillFocus& m)
{
    TCustomControl::WMKillFocus(m);
    SetDroppedDown(false);
    // The current field is lit only while focused, so it has to be redrawn.
    Invalidate();
}

void TDateTimePicker::Paint()
{
    TCanvas* c = Canvas();
    c->Brush().SetColor(Color());
    c->Brush().SetStyle(bsSolid);
    c->FillRect(ClientRect());
    c->Font().Assign(*Font());
    int x = 2;
    if (showCheckbox_) {
        TRect box = Rect(2, (ClientHeight() - 13) / 2, 15, (ClientHeight() - 13) / 2 + 13);
        DrawFrameControl(c->Handle(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked_ ? DFCS_CHECKED : 0u));
        x = 18;
    }
    const std::string t = DisplayText();
    // The text field by field; the current one lit while focused.
    int f = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= t.size(); ++i) {
        // A field is a run of digits, ended by a non-digit or the end of the text. In 15/05/2024
        // the first ends at i = 2, and stop then passes the slash to 3.
        const bool end = i == t.size() || (!std::isdigit((unsigned char)t[i]) && i > start);
        if (!end) continue;
        std::size_t stop = i;
        while (stop < t.size() && !std::isdigit((unsigned char)t[stop])) ++stop;
        const std::string digits = t.substr(start, i - start), rest = t.substr(i, stop - i);
        const int w = c->TextWidth(digits);
        // While the calendar is down the keys move its day, so no field is lit.
        const bool lit = Focused() && f == field_ && !dropped_;
        c->Brush().SetColor(lit ? clHighlight : Color());
        c->Font().SetColor(!checked_ ? clGrayText : lit ? clHighlightText : clWindowText);
        const int ty = (ClientHeight() - c->TextHeight("0")) / 2;
        c->TextOut(x, ty, digits);
        x += w;
        // Separators go back to the plain colours, so the highlight covers the digits alone.
        c->Brush().SetColor(Color());
        c->Font().SetColor(checked_ ? clWindowText : clGrayText);
        c->TextOut(x, ty, rest);
        x += c->TextWidth(rest);
        // The loop's ++i skips the character at stop, which is known to be a digit.
        start = i = stop;
        ++f;
        if (stop >= t.size()) break;
    }
    const TRect b = ButtonRect();
    HDC dc = c->Handle();
    FillRect(dc, b, ColorToRGB(clBtnFace));
    c->Pen().SetColor(clBtnText);
    c->Brush().SetColor(clBtnText);
    const int cx = (b.Left + b.Right) / 2;
    if (kind_ == dtkDate && dateMode_ == dmComboBox) {
        TRect edge = b;
        DrawEdge(dc, edge, dropped_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        const int cy = (b.Top + b.Bottom) / 2;
        const TPoint tri[] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
        c->Polygon(tri, 3);
    } else {
        // The same middle line MouseDown uses to tell a step up from a step down.
        const int mid = (b.Top + b.Bottom) / 2;
        TRect up = Rect(b.Left, b.Top, b.Right, mid), down = Rect(b.Left, mid, b.Right, b.Bottom);
        DrawEdge(dc, up, EDGE_RAISED, BF_RECT);
        DrawEdge(dc, down, EDGE_RAISED, BF_RECT);
        const TPoint t1[] = {{cx - 3, mid - 3}, {cx + 3, mid - 3}, {cx, mid - 6}};
        const TPoint t2[] = {{cx - 3, mid + 3}, {cx + 3, mid + 3}, {cx, mid + 6}};
        c->Polygon(t1, 3);
        c->Polygon(t2, 3);
    }
}

}  // namespace platform
