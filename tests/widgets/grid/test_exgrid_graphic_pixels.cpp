// Every kind of cell graphic drawn on the screen and on the page, pixel for pixel: each
// case's pictures reduce to a checksum kept beside it, so a change of the drawing shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/StringList.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/ImageList.h"
#include "platform/TestRig.h"
#include "support/PixelHash.h"
#include "support/TestSupport.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;
using namespace grid;

namespace {

// The grid with its graphic drawing in reach, and cells the test makes read-only.
class PixelGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    using TExStringGrid::DrawCellGraphic;
    // Pairs of column and row, in that order, which GetCellReadOnly looks up; a case fills it
    // through g, and it starts empty with each new grid.
    std::set<std::pair<int, int>> readOnly;
    void GetCellReadOnly(int ACol, int ARow, bool& CanEdit) override
    {
        // The base class answers first, so that its answer can't overwrite the one given here. The
        // set can only take editing away: a cell the base refuses stays refused.
        TExStringGrid::GetCellReadOnly(ACol, ARow, CanEdit);
        if (readOnly.count({ACol, ARow})) CanEdit = false;
    }
};

// Two colours in 2 x 2 squares, so that a picture's place and size show.
std::unique_ptr<TBitmap> Checker(int w, int h, TColor a, TColor b)
{
    // Integer halving makes the squares: (0,0) and (1,1) both give 0 and take b, (2,0) gives 1 and
    // takes a, (2,2) gives 2 and takes b again. The top left square is thus always b.
    auto bmp = std::make_unique<TBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->Canvas()->SetPixel(x, y, ((x / 2 + y / 2) % 2) ? a : b);
    return bmp;
}

// Holds one form with one grid, and the pictures the cases hand to it. The test calls SetUp and
// TearDown itself between cases, so whatever a case may change has to be rebuilt in SetUp.
struct GraphicPixels : ::testing::Test {
    // The form and the grid are plain pointers: TearDown frees the form, and the grid, made with
    // that form, is not deleted here. Both dangle until the next SetUp.
    TForm* form = nullptr;
    PixelGrid* g = nullptr;
    std::unique_ptr<TImageList> images;
    // Cases pass these as plain pointers, so they must outlive the drawing. They are replaced only
    // in SetUp, when the form that used the old ones has already been freed.
    std::unique_ptr<TBitmap> picture, glyph;
    std::unique_ptr<TIcon> icon;
    std::unique_ptr<TPicture> pic;
    std::unique_ptr<base::TStringList> radio;
    // Made once with the fixture and not by SetUp, so the directory stays the same for the whole
    // run of cases.
    testsupport::TempDir dir{"graphic-pixels"};
    // Row 2 lies below the one fixed row, and with no fixed columns column 1 is an ordinary one,
    // so the cases work on a plain cell.
    static constexpr int C = 1, R = 2;  // the cell of the cases

    // Runs once from gtest and then again for every case, so it assigns each member anew and
    // relies on nothing left from the case before.
    void SetUp() override
    {
        EnsurePlatform();
        form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 420, 260);
        g = new PixelGrid(form);
        g->SetParent(form);
        g->SetBounds(0, 0, 400, 240);
        g->SetColCount(4);
        g->SetRowCount(5);
        g->SetFixedCols(0);
        g->SetFixedRows(1);
        // Adds editing to the default options instead of replacing them.
        g->SetOptions(g->Options() | goEditing);
        // Four columns of 96 take 384 of the 400 wide, and five rows of 44 take 220 of the 240
        // high, so the cells of the cases lie within the grid. Other sizes would change every
        // checksum.
        for (int c = 0; c < 4; ++c) g->SetColWidths(c, 96);
        for (int r = 0; r < 5; ++r) g->SetRowHeights(r, 44);
        g->HandleNeeded();
        images = std::make_unique<TImageList>(10, 8);
        // The order gives the indexes the cases use: 0 is red and white, 1 blue and yellow, 2
        // green and black. Each bitmap has the 10 by 8 size of the list.
        images->Add(Checker(10, 8, clRed, clWhite).get());
        images->Add(Checker(10, 8, clBlue, clYellow).get());
        images->Add(Checker(10, 8, clGreen, clBlack).get());
        picture = Checker(18, 14, clNavy, clAqua);
        glyph = Checker(12, 12, clMaroon, clSilver);
        // This is the bottom left pixel of the 12 by 12 picture. Checker had made it maroon there
        // (0 + 5 is odd), so only this one pixel is fuchsia.
        glyph->Canvas()->SetPixel(0, 11, clFuchsia);  // its transparent colour
        auto color = Checker(12, 10, clPurple, clLime);
        // The mask has the size of the colour picture. It is white at first, which in an icon mask
        // lets the ground through, and then black where the icon is to show.
        auto mask = std::make_unique<TBitmap>(12, 10);
        mask->Canvas()->Brush().SetColor(clWhite);
        mask->Canvas()->FillRect({0, 0, 12, 10});
        mask->Canvas()->Brush().SetColor(clBlack);
        // Right and bottom are exclusive, so this covers x 1 to 10 and y 1 to 8 and leaves a
        // border one pixel wide, where the ground shows around the icon.
        mask->Canvas()->FillRect({1, 1, 11, 9});
        icon = std::make_unique<TIcon>();
        icon->SetHandle(CreateIconFromBitmaps(color.get(), mask.get()));
        pic = std::make_unique<TPicture>();
        pic->SetGraphic(picture.get());
        radio = std::make_unique<base::TStringList>();
        // The radio cases choose by position or by text: "Sail" is item 1.
        radio->Add("Ro");
        radio->Add("Sail");
        radio->Add("Motor");
    }
    // The pointer is not cleared, so each call needs a SetUp before it. The loop keeps to that by
    // calling the two in turn and leaving the last form to gtest.
    void TearDown() override { form->Free(); }

    // The graphic drawn into the cell's place on a bitmap of the grid's client size (the
    // screen), then into a rectangle twice its size on a page (Scale 2); both pictures
    // and the hit-test value the screen drawing keeps go into the checksum.
    testsupport::PixelHash Draw(TCellGraphic& gr, int c, TAlignment ha, bool selected, const std::string& name)
    {
        testsupport::PixelHash h;
        TRect cell = g->CellRect(c, R);
        // Only the node cases use column 0. Moving the left edge also narrows the cell, and the
        // page rectangle below is computed from this narrowed width.
        if (c == 0) cell.Left += g->GridLineWidth() + g->NodeIndent(R) + 4;  // as the row's content starts
        TBitmap screen(g->ClientWidth(), g->ClientHeight());
        Prepare(screen);
        g->DrawCellGraphic(screen.Canvas(), gr, c, R, cell, ha, selected);
        h.Bitmap(screen);
        // Taken after the screen drawing and before the page drawing, so it is the screen's value
        // that counts. Going through the signed type first gives a negative value a fixed form: -1
        // becomes all ones.
        h.Number(std::uint64_t(std::int64_t(gr.CellValue)));
        testsupport::KeepPicture(screen, name + "-screen");
        // Large enough for the doubled cell: 96 by 44 becomes 192 by 88, which from 20, 20 ends at
        // 212, 108.
        TBitmap page(300, 140);
        Prepare(page);
        const TRect onPage{20, 20, 20 + 2 * cell.Width(), 20 + 2 * cell.Height()};
        g->DrawCellGraphic(page.Canvas(), gr, c, R, onPage, ha, selected, 2.0);
        h.Bitmap(page);
        testsupport::KeepPicture(page, name + "-page");
        return h;
    }
    // Gives both bitmaps the same known start: a white ground, the grid's font and a black pen.
    // Without it the checksum would also depend on whatever a new bitmap and canvas hold.
    void Prepare(TBitmap& b)
    {
        b.Canvas()->Brush().SetColor(clWhite);
        b.Canvas()->FillRect({0, 0, b.Width(), b.Height()});
        b.Canvas()->Font().Assign(*g->Font());
        b.Canvas()->Pen().SetColor(clBlack);
    }
};

// One row of the table: how to set up the graphic, how to draw it and the checksum expected. The
// setting up is a function because it has to run against the grid that SetUp has just built.
struct GraphicCase {
    const char* name;
    // C for graphics that sit on a cell, 0 for nodes, which Draw then indents.
    int col;
    TAlignment ha;
    bool selected;
    // Puts the graphic on (col, R); gives it, or one of the test's own in `own`.
    std::function<TCellGraphic*(GraphicPixels&, TCellGraphic& own)> make;
    // Covers the screen picture, the hit-test value and the page picture together, so a mismatch
    // alone doesn't tell which of them changed. Cases meant to look the same carry the same
    // number.
    std::uint64_t hash;
};

}  // namespace

TEST_F(GraphicPixels, EveryKindDrawsAsBefore)
{
    using F = GraphicPixels;
    // Fetches what the grid itself stored for the cell; a null result stops the test at the
    // assertion in the loop.
    auto cellGraphic = [](F& f, int c) { return f.g->GetCellGraphic(c, F::R); };
    // A node is the row's, not a cell's: it draws as a graphic of column 0 with its mark.
    auto nodeGraphic = [](F& f, TCellGraphic& own) {
        // State and span are read from the grid at this moment, so a case has to add the node, and
        // close it if wanted, before calling this.
        own.CellType = ctNode;
        own.CellBoolean = f.g->GetNodeState(F::R);
        own.CellIndex = f.g->GetNodeSpan(F::R);
        own.CellHAlign = haBeforeText;
        own.CellVAlign = vaCenter;
        return &own;
    };
    const std::vector<GraphicCase> cases = {
        {"check off", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddCheckBox(C, R, false, false); return cellGraphic(f, C); }, 0x90c8116b52aea99full},
        {"check on with text at the right", C, taRightJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddCheckBox(C, R, true, false);
             f.g->SetCellEx(C, R, "Done");
             return cellGraphic(f, C);
         }, 0xa1d339be4947a143ull},
        {"check on centred", C, taCenter, true,
         [&](F& f, TCellGraphic&) { f.g->AddCheckBox(C, R, true, false); return cellGraphic(f, C); }, 0x17597182a04ce143ull},
        {"check read-only", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddCheckBox(C, R, true, false);
             f.g->readOnly.insert({C, R});
             return cellGraphic(f, C);
         }, 0xa355cdc660631263ull},
        {"check read-only without the disabled look", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddCheckBox(C, R, true, false);
             f.g->readOnly.insert({C, R});
             // With this set the same read-only box has a checksum of its own, different from the
             // case above.
             f.g->ControlLook().SetNoDisabledCheckRadioLook(true);
             f.g->ControlLook().SetColor(clRed);
             return cellGraphic(f, C);
         }, 0x55814fc1b3a5cf77ull},
        {"check glyphs", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddCheckBox(C, R, true, false);
             f.g->ControlLook().SetControlStyle(csGlyph);
             // Only the glyph for the checked state is given, which is enough because this box is
             // on.
             f.g->ControlLook().SetCheckedGlyph(*f.glyph);
             return cellGraphic(f, C);
         }, 0x5ba1cc18bc402ba3ull},
        {"check glyph style without a glyph", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddCheckBox(C, R, false, false);
             // With no glyph assigned, the expected checksum is that of the plain "check off"
             // case: the style alone changes nothing.
             f.g->ControlLook().SetControlStyle(csGlyph);
             return cellGraphic(f, C);
         }, 0x90c8116b52aea99full},
        {"data check true", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             // The state passed in is off while the text says true. A data check box follows the
             // text, so the two disagree on purpose.
             f.g->AddCheckBox(C, R, false, true);
             f.g->SetCellEx(C, R, f.g->CheckTrueText);
             return cellGraphic(f, C);
         }, 0x83ca00297ec686c3ull},
        {"data check false", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             // The reverse: passed in as on, with the false text. It expects the checksum of
             // "check off", which shows that the text decides.
             f.g->AddCheckBox(C, R, true, true);
             f.g->SetCellEx(C, R, f.g->CheckFalseText);
             return cellGraphic(f, C);
         }, 0x90c8116b52aea99full},
        {"virtual check", C, taCenter, false,
         [&](F& f, TCellGraphic& own) {
             // The cell gets no graphic of its own here, only the text. The checksum is that of
             // "check on centred", though that case is drawn selected and this one is not.
             own.CellType = ctVirtCheckBox;
             f.g->SetCellEx(C, R, f.g->CheckTrueText);
             return &own;
         }, 0x17597182a04ce143ull},
        {"bitmap", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddBitmap(C, R, f.picture.get(), false, haLeft, vaTop); return cellGraphic(f, C); }, 0x7287395ce71157b7ull},
        {"bitmap centred", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddBitmap(C, R, f.picture.get(), false, haCenter, vaCenter); return cellGraphic(f, C); }, 0x7f6f7cadd46fead7ull},
        {"bitmap transparent selected", C, taLeftJustify, true,
         [&](F& f, TCellGraphic&) {
             f.g->AddBitmap(C, R, f.glyph.get(), true, haRight, vaBottom);
             // The yellow differs from the white ground and from the glyph's own colours, so the
             // fuchsia pixel shows what is put behind a transparent bitmap in a selected cell.
             f.g->SetSelectionColor(clYellow);
             return cellGraphic(f, C);
         }, 0xddd00756b9ae8fb3ull},
        {"bitmap before the text", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddBitmap(C, R, f.picture.get(), false, haBeforeText, vaCenter);
             f.g->SetCellEx(C, R, "Hull");
             return cellGraphic(f, C);
         }, 0x00424e0f19380637ull},
        {"bitmap after the text", C, taRightJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddBitmap(C, R, f.picture.get(), false, haAfterText, vaTop);
             f.g->SetCellEx(C, R, "Keel");
             return cellGraphic(f, C);
         }, 0xa95d96faad260677ull},
        {"icon", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddIcon(C, R, f.icon.get(), haLeft, vaTop); return cellGraphic(f, C); }, 0x2f2fb9527d475ea3ull},
        {"icon at the right below", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddIcon(C, R, f.icon.get(), haRight, vaBottom); return cellGraphic(f, C); }, 0x6e0a1c7949c7fca3ull},
        {"image of the list", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             // The list has to be set before the image is added, since a grid without one makes no
             // graphic.
             f.g->SetImages(f.images.get());
             f.g->AddImageIdx(C, R, 1, haCenter, vaCenter);
             return cellGraphic(f, C);
         }, 0x30d4352b9d54cc2dull},
        {"image without a list", C, taLeftJustify, false,
         [&](F&, TCellGraphic& own) {
             own.CellType = ctImageList;  // a grid without a list makes none
             own.CellIndex = 1;
             return &own;
         }, 0x28d58ba53a484423ull},
        {"data image", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->SetImages(f.images.get());
             f.g->AddDataImage(C, R, 1, haRight, vaTop);
             f.g->SetCellEx(C, R, "1");
             return cellGraphic(f, C);
         }, 0x043683bb057a3502ull},
        {"data image of no number", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->SetImages(f.images.get());
             f.g->AddDataImage(C, R, 1, haRight, vaTop);
             // Text that is no number leads to no image. The checksum equals that of the image
             // without a list and of the comment whose colour is none: three different kinds that
             // leave no mark.
             f.g->SetCellEx(C, R, "x");
             return cellGraphic(f, C);
         }, 0x28d58ba53a484423ull},
        {"images across", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->SetImages(f.images.get());
             f.g->AddMultiImage(C, R, 0, haLeft, vaCenter);
             // Out of order on purpose, and 7 lies past the three images of the list, so the case
             // covers both the order of drawing and an index that has no image.
             for (int i : {2, 0, 7, 1}) f.g->GetCellImages(C, R)->Add(i);
             return cellGraphic(f, C);
         }, 0x68294bf98b34ce7bull},
        {"images down", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->SetImages(f.images.get());
             f.g->AddMultiImage(C, R, 1, haRight, vaTop);
             for (int i : {0, 1, 2}) f.g->GetCellImages(C, R)->Add(i);
             return cellGraphic(f, C);
         }, 0x8b0a6901d4f603a0ull},
        {"picture", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddPicture(C, R, f.pic.get(), false, noStretch, 2, haCenter, vaCenter);
             return cellGraphic(f, C);
         }, 0x352c6ca8e62f4a0bull},
        {"picture stretched", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             // The 18 by 14 picture and the 96 by 44 cell differ in shape, so keeping the
             // proportions gives another result than plain stretching.
             f.g->AddPicture(C, R, f.pic.get(), false, StretchWithAspectRatio, 0, haLeft, vaTop);
             return cellGraphic(f, C);
         }, 0x08c3f12ef5ba6bc3ull},
        {"file picture", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             const std::string file = f.dir.file("hull.bmp");
             // The file must be written before its name is given to the graphic, or there would be
             // nothing to load.
             f.picture->SaveToFile(file);
             f.g->CreateFilePicture(C, R, false, Stretch, 1, haLeft, vaTop)->SetFileName(file);
             return cellGraphic(f, C);
         }, 0xd8a692347ab91be3ull},
        {"radio down", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddRadio(C, R, 0, 1, f.radio.get()); return cellGraphic(f, C); }, 0x610cfe58efa6677full},
        {"radio across by the text", C, taLeftJustify, true,
         [&](F& f, TCellGraphic&) {
             // No item is chosen by index here (-1); the cell's text "Sail" picks item 1 instead.
             f.g->AddRadio(C, R, 1, -1, f.radio.get());
             f.g->SetCellEx(C, R, "Sail");
             f.g->SetSelectionTextColor(clRed);
             f.g->ControlLook().SetColor(clBlue);
             return cellGraphic(f, C);
         }, 0xe44f0dbe88ff7077ull},
        {"progress", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddProgress(C, R, clNavy, clWhite);
             f.g->SetCellEx(C, R, "40");
             return cellGraphic(f, C);
         }, 0x3ab638a3119b5b49ull},
        {"progress beyond its end", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddProgress(C, R, clGreen, clSilver);
             // Past the full 100, to pin how the bar is drawn when the value is too large.
             f.g->SetCellEx(C, R, "150");
             return cellGraphic(f, C);
         }, 0x72d6a5f22a94833bull},
        {"progress with its own text colours", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddProgressEx(C, R, clMaroon, clYellow, clWhite, clBlue);
             f.g->SetCellEx(C, R, "70");
             return cellGraphic(f, C);
         }, 0x77612d50520ee3bbull},
        {"progress pie", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddProgressPie(C, R, clRed, 35); return cellGraphic(f, C); }, 0xbaceef89c0172477ull},
        {"node open", 0, taLeftJustify, false,
         [&](F& f, TCellGraphic& own) {
             // Rows 2 and 3 of the five, so the span stays inside the grid.
             f.g->AddNode(R, 2);
             return nodeGraphic(f, own);
         }, 0xcdf2fc863d85c110ull},
        {"node closed", 0, taLeftJustify, false,
         [&](F& f, TCellGraphic& own) {
             f.g->AddNode(R, 2);
             f.g->ContractNode(R);
             return nodeGraphic(f, own);
         }, 0x56203c339b9b4fd0ull},
        {"button", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             // Smaller than the 96 by 44 cell both ways, so the alignment shows in the picture.
             f.g->AddButton(C, R, 60, 22, "Go", haCenter, vaCenter);
             return cellGraphic(f, C);
         }, 0x60430615aaf9064eull},
        {"button pushed", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddButton(C, R, 50, 20, "Run", haRight, vaBottom);
             // The button must exist on the cell before it can be pushed.
             f.g->PushButton(C, R, true);
             return cellGraphic(f, C);
         }, 0xda01309ee8ed5a51ull},
        {"button read-only and flat", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddButton(C, R, 70, 24, "Stop", haLeft, vaTop);
             f.g->readOnly.insert({C, R});
             f.g->ControlLook().SetFlatButton(true);
             return cellGraphic(f, C);
         }, 0xa022b9673544efdfull},
        {"bit button", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddBitButton(C, R, 80, 24, "Open", f.glyph.get(), haLeft, vaCenter);
             return cellGraphic(f, C);
         }, 0x80452d9a89132fe2ull},
        {"comment", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddComment(C, R, "note"); return cellGraphic(f, C); }, 0xd1385882bdab8119ull},
        {"comment of its own colour", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) { f.g->AddColorComment(C, R, "note", clBlue); return cellGraphic(f, C); }, 0x2ad29b9ee69ba0d1ull},
        {"comment with the look's colour none", C, taLeftJustify, false,
         [&](F& f, TCellGraphic&) {
             f.g->AddComment(C, R, "note");
             f.g->ControlLook().SetCommentColor(clNone);
             return cellGraphic(f, C);
         }, 0x28d58ba53a484423ull},
    };
    for (const GraphicCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Starts each case on a new form and grid, so that a look, an image list or a read-only
        // cell set by one case can't reach the next. TearDown comes first because gtest, or the
        // round before, has already run SetUp.
        TearDown();
        SetUp();
        // Declared out here because make may return its address, which must hold until Draw is
        // done.
        TCellGraphic own;
        TCellGraphic* gr = k.make(*this, own);
        // Ends the whole test, as the drawing needs a graphic; a wrong checksum below is only
        // recorded under the case's name, and the remaining cases still run.
        ASSERT_NE(gr, nullptr);
        const testsupport::PixelHash h = Draw(*gr, k.col, k.ha, k.selected, k.name);
        EXPECT_PIXELS(h, k.hash, k.name);
    }
}
