// Cell text checkers.
#include "widgets/grid/ExGridCheck.h"

#include "widgets/html/HtmlText.h"

namespace grid {

// The base checks hand the text back as it came, so a descendant overrides just the one it needs.
// With neither overridden, CheckCell finds the text equal and answers true.
std::string TExStringGridCheck::MarkError(int, int, const std::string& Value) { return Value; }

std::string TExStringGridCheck::Correct(int, int, const std::string& Value) { return Value; }

std::string TExStringGridCheck::ReplaceOnce(const std::string& S, const std::string& OldPattern,
                                            const std::string& NewPattern)
{
    // std::string finds an empty pattern at position 0, which would turn the replacement into an
    // insertion. It counts as not found, and S comes back unchanged.
    const size_t p = OldPattern.empty() ? std::string::npos : S.find(OldPattern);
    if (p == std::string::npos) return S;
    std::string r = S;
    r.replace(p, OldPattern.size(), NewPattern);
    return r;
}

std::string TExStringGridCheck::HiLight(const std::string& S, const std::string& HiText, const std::string& Tag,
                                        bool DoCase)
{
    return html::HiLight(S, HiText, Tag, DoCase);
}

std::string TCapitalCheck::Correct(int, int, const std::string& Value)
{
    std::string r = Value;
    char before2 = '.', before1 = ' ';  // the text starts as after a full stop and a blank
    for (char& c : r) {
        const char original = c;
        // A letter is raised when exactly one blank stands between it and the stop: "a. b" becomes
        // "A. B", but with two blanks before2 is itself a blank and the b stays small. Only the 26
        // plain letters are touched; bytes of accented characters pass through.
        if (before1 == ' ' && (before2 == '.' || before2 == '!' || before2 == '?') && c >= 'a' && c <= 'z')
            c = char(c - 32);
        before2 = before1;
        before1 = original;
    }
    return r;
}

}  // namespace grid

// ---- the grid's side: checking cells on request

#include "widgets/grid/ExGrid.h"
#include "platform/graphics/ImageList.h"
#include "widgets/html/PictureContainer.h"

namespace grid {

void TExStringGrid::SetCellChecker(TExStringGridCheck* c)
{
    if (cellChecker_ == c) return;
    Refer(cellChecker_, c);
    cellChecker_ = c;
}

void TExStringGrid::SetPictureContainer(html::TPictureContainer* c)
{
    if (pictureContainer_ == c) return;
    Refer(pictureContainer_, c);
    pictureContainer_ = c;
    // HTML cells are drawn with this container, as HTMLCellParams hands it on, so they are painted
    // again.
    Invalidate();
}

void TExStringGrid::Notification(platform::TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent && AComponent == cellChecker_) cellChecker_ = nullptr;
    if (Operation == opRemove && AComponent && AComponent == reinterpret_cast<platform::TComponent*>(pictureContainer_))
        pictureContainer_ = nullptr;
    if (Operation == opRemove && AComponent && AComponent == gridImages_) gridImages_ = nullptr;
    TBaseGrid::Notification(AComponent, Operation);
}

bool TExStringGrid::CheckCell(int ACol, int ARow)
{
    if (!cellChecker_) return true;
    const TCellsChange change(*this, platform::TRect{ACol, ARow, ACol, ARow});
    const std::string t = GetCellEx(ACol, ARow);
    if (cellChecker_->GotoCell) {
        // ACol is a real column while FocusCell takes a shown one. A column or row that falls
        // outside the grid is still checked, but does not become current.
        const int c = RemapColInv(ACol);
        if (c >= 0 && c < ColCount() && ARow >= 0 && ARow < RowCount()) FocusCell(c, ARow, true);
    }
    std::string r = t;
    if (cellChecker_->UseCorrect) r = cellChecker_->Correct(ACol, ARow, t);
    // MarkError gets the corrected text, not the original. The pointer is tested again because
    // Correct can be overridden, and Notification clears it when the checker is removed.
    if (cellChecker_ && cellChecker_->UseMarkError) r = cellChecker_->MarkError(ACol, ARow, r);
    SetCellEx(ACol, ARow, r);
    return r == t;
}

bool TExStringGrid::CheckCells(int FromCol, int FromRow, int ToCol, int ToRow)
{
    if (!cellChecker_) return true;
    const TCellsChange change(*this, platform::TRect{FromCol, FromRow, ToCol, ToRow});
    TExStringGridCheck* checker = cellChecker_;
    checker->StartCheck();
    const int col = Col(), row = Row();
    bool unchanged = true;
    // CheckCell stands left of && so that it runs for the remaining cells too after one has
    // changed.
    for (int r = FromRow; r <= ToRow; ++r)
        for (int c = FromCol; c <= ToCol; ++c) unchanged = CheckCell(c, r) && unchanged;
    // StopCheck goes to the checker that had StartCheck, provided it is still the grid's. The old
    // position is tested too, as the grid may have shrunk during the checks.
    if (cellChecker_ == checker) {
        checker->StopCheck();
        if (checker->GotoCell && col < ColCount() && row < RowCount()) FocusCell(col, row, true);
    }
    return unchanged;
}

bool TExStringGrid::CheckCol(bool DoFixed, int ACol)
{
    const platform::TRect r = ColRect(DoFixed, ACol);
    return CheckCells(r.Left, r.Top, r.Right, r.Bottom);
}

bool TExStringGrid::CheckRow(bool DoFixed, int ARow)
{
    const platform::TRect r = RowRect(DoFixed, ARow);
    return CheckCells(r.Left, r.Top, r.Right, r.Bottom);
}

bool TExStringGrid::CheckGrid(bool DoFixed)
{
    const platform::TRect r = GridRect(DoFixed);
    return CheckCells(r.Left, r.Top, r.Right, r.Bottom);
}

}  // namespace grid
