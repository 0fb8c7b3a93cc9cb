/*
 * Holds the options as public fields with defaults, which callers read and write directly with no
 * notification. The fonts and title lines are instead owned objects, reached by reference and
 * changed through setters that copy. Assign carries both kinds from one settings object to
 * another.
 */
#pragma once
// The grid's print options: header and footer items, margins and spacings in 0.1 mm,
// borders, fonts, column fitting and the page-number text.
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Printer.h"

namespace base {
// Forward declarations are enough, since only references and a smart pointer to these types appear
// here.
class TStringList;
class TStrings;
}

namespace grid {

enum TPrintPosition { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
enum TPrintBorders { pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical,
                     pbAroundHorizontal, pbCustom };
enum TFitToPage { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };
enum TPrintMethod { prPreview, prPrint, prCalcPrint, prCalcPreview };

// A unique_ptr member rules out plain copying, so settings are duplicated through Assign.
class TPrintSettings : public platform::TPersistent {
public:
    TPrintSettings();
    ~TPrintSettings() override;
    void Assign(const platform::TPersistent& Source) override;
    void GetPublished(platform::TPropertyList& L) override;

    // Each item has its own position, and ppNone is the default for all four.
    TPrintPosition Time = ppNone, Date = ppNone, PageNr = ppNone, Title = ppNone;
    std::string PageNumSep = "/", DateFormat = "dd/mm/yyyy";
    TPrintBorders Borders = pbSingle;
    platform::TPenStyle BorderStyle = platform::psSolid;
    std::string TitleText;
    bool Centered = true, RepeatFixedRows = false, RepeatFixedCols = false;
    int FooterSize = 0, HeaderSize = 0, LeftSize = 0, RightSize = 0;
    int ColumnSpacing = 0, RowSpacing = 0, TitleSpacing = 0;
    platform::TPrinterOrientation Orientation = platform::poPortrait;
    std::string PagePrefix, PageSuffix;
    // Each size has a matching flag below; both flags start false and both sizes start at 0.
    int FixedHeight = 0, FixedWidth = 0;
    bool UseFixedHeight = false, UseFixedWidth = false;
    TFitToPage FitToPage = fpNever;
    bool NoAutoSize = false, NoAutoSizeRow = false, PrintGraphics = false, UseDisplayFont = true;
    std::string JobName;
    int PageNumberOffset = 0, MaxPagesOffset = 0;

    // The getters are const but return a modifiable object, so a caller holding const settings can
    // still change the font in place.
    platform::TFont& Font() const { return *font_; }
    void SetFont(const platform::TFont& f);
    platform::TFont& FixedFont() const { return *fixedFont_; }
    void SetFixedFont(const platform::TFont& f);
    platform::TFont& HeaderFont() const { return *headerFont_; }
    void SetHeaderFont(const platform::TFont& f);
    platform::TFont& FooterFont() const { return *footerFont_; }
    void SetFooterFont(const platform::TFont& f);
    base::TStringList& TitleLines() const { return *titleLines_; }
    void SetTitleLines(const base::TStrings& s);

private:
    // Filled by the constructor and not replaced afterwards, so the getters dereference them
    // without a check.
    std::unique_ptr<platform::TFont> font_, fixedFont_, headerFont_, footerFont_;
    std::unique_ptr<base::TStringList> titleLines_;
};

}  // namespace grid
