// The grid's print settings written by one process and read by another: every whole number
// the fields take, up to the ends of an int, texts with blanks at their ends and quotes of
// their own, every enumeration, font and title line, read back as they were held. A fixed
// sample runs in the suite; KORVELO_PRINT_SETTINGS_VALUES=n writes n random settings.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "GridWindow.h"
#include "base/StringList.h"
#include "support/TestSupport.h"
#include "widgets/grid/PrintSettings.h"

using namespace grid;
using namespace platform;

namespace {

// Saves print settings from one grid, has a child process load each file into a grid of its own,
// and compares the two as text. The parent writes numbered ini files and a count into a temporary
// directory and passes its path to the child in an environment variable. The child writes one
// description per file, in the same order, to a result file. Both sides use the same Describe, so
// a value missing there goes unchecked. The count must be written before the child starts.
constexpr const char* kDirVar = "KORVELO_PRINT_SETTINGS_DIR";

// Writes control bytes, bytes from 0x7F up, backslash and '|' as a decimal code, so "\xe9" becomes
// "\233;". A line break in a value then cannot split its line, and a '|' cannot pass for a
// separator.
std::string Escaped(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) out += c < 0x20 || c >= 0x7F || c == '\\' || c == '|' ? "\\" + std::to_string(c) + ";" : std::string(1, char(c));
    return out;
}

// The colour goes out as unsigned, so a value with the top bit set prints as a plain positive
// number.
std::string FontText(const TFont& f)
{
    return Escaped(f.Name()) + "|" + std::to_string(f.Size()) + "|" + std::to_string(int(f.Style())) + "|" +
           std::to_string(std::uint32_t(f.Color()));
}

// Every value the store keeps, one a line.
std::string Describe(const TPrintSettings& p)
{
    std::string out;
    auto line = [&](const char* name, const std::string& v) { out += std::string(name) + "=" + v + "\n"; };
    for (const auto& [name, v] : {std::pair{"ColumnSpacing", p.ColumnSpacing}, {"RowSpacing", p.RowSpacing},
                                  {"TitleSpacing", p.TitleSpacing}, {"FixedHeight", p.FixedHeight},
                                  {"FixedWidth", p.FixedWidth}, {"FooterSize", p.FooterSize}, {"HeaderSize", p.HeaderSize},
                                  {"LeftSize", p.LeftSize}, {"RightSize", p.RightSize}})
        line(name, std::to_string(v));
    for (const auto& [name, v] : {std::pair{"Centered", p.Centered}, {"NoAutoSize", p.NoAutoSize},
                                  {"UseFixedHeight", p.UseFixedHeight}, {"UseFixedWidth", p.UseFixedWidth},
                                  {"RepeatFixedRows", p.RepeatFixedRows}, {"RepeatFixedCols", p.RepeatFixedCols}})
        line(name, v ? "Y" : "N");
    line("Borders", std::to_string(int(p.Borders)));
    line("BorderStyle", std::to_string(int(p.BorderStyle)));
    // The four positions run together on one line, each a single digit while the values stay
    // within the 0 to 6 that Fill draws.
    line("Positions", std::to_string(int(p.Date)) + std::to_string(int(p.PageNr)) + std::to_string(int(p.Title)) +
                          std::to_string(int(p.Time)));
    line("FitToPage", std::to_string(int(p.FitToPage)));
    line("Orientation", std::to_string(int(p.Orientation)));
    line("DateFormat", Escaped(p.DateFormat));
    line("TitleText", Escaped(p.TitleText));
    line("PageNumSep", Escaped(p.PageNumSep));
    line("PageSuffix", Escaped(p.PageSuffix));
    line("PagePrefix", Escaped(p.PagePrefix));
    line("Font", FontText(p.Font()));
    line("HeaderFont", FontText(p.HeaderFont()));
    line("FooterFont", FontText(p.FooterFont()));
    std::string lines;
    for (int i = 0; i < p.TitleLines().Count(); ++i) lines += Escaped(p.TitleLines().Get(i)) + "|";
    line("TitleLines", lines);
    return out;
}

// Joins zero to five pieces that an ini reader could trim or misread: blanks, quotes, '=', ';', a
// section header and a byte outside ASCII. An empty text is a possible result.
std::string RandomText(std::mt19937& rng)
{
    static const char* const pieces[] = {" ", "  ", "\t", "\"", "=", ";", "[x]", "of", "Page", "dd/mm/yyyy", "\xe9", "'", "#", "/"};
    std::string s;
    for (std::size_t n = rng() % 6; n > 0; --n) s += pieces[rng() % std::size(pieces)];
    return s;
}

// Two draws in five give one of the ends of int, which a plain random draw would hardly ever hit.
// One in five gives -1000 to 1000, and the rest cover the full range.
int AnyInt(std::mt19937& rng)
{
    switch (rng() % 5) {
    case 0: return INT_MIN;
    case 1: return INT_MAX;
    case 2: return int(rng() % 2001) - 1000;
    default: return int(std::uint32_t(rng()));
    }
}

void RandomFont(std::mt19937& rng, TFont& f)
{
    static const char* const names[] = {"Arial", "Courier New", "DejaVu Sans", "Times New Roman"};
    f.SetName(names[rng() % std::size(names)]);
    // Sizes run from 1 to 1638; zero and negative sizes are not drawn.
    f.SetSize(1 + int(rng() % 1638));
    f.SetStyle(TFontStyles(rng() % 16));
    f.SetColor(TColor(std::uint32_t(rng())));
}

// Overwrites every value that Describe prints, so nothing carries over from the round before. The
// order of the draws fixes what a given seed produces.
void Fill(TPrintSettings& p, std::mt19937& rng)
{
    for (int* v : {&p.ColumnSpacing, &p.RowSpacing, &p.TitleSpacing, &p.FixedHeight, &p.FixedWidth, &p.FooterSize,
                   &p.HeaderSize, &p.LeftSize, &p.RightSize})
        *v = AnyInt(rng);
    for (bool* b : {&p.Centered, &p.NoAutoSize, &p.UseFixedHeight, &p.UseFixedWidth, &p.RepeatFixedRows, &p.RepeatFixedCols})
        *b = rng() % 2;
    // The + 1 brings the last enumerator into the draw; the same goes for the styles and the page
    // fitting below.
    p.Borders = TPrintBorders(rng() % (int(pbCustom) + 1));
    p.BorderStyle = TPenStyle(rng() % (int(psInsideFrame) + 1));
    for (TPrintPosition* pos : {&p.Date, &p.PageNr, &p.Title, &p.Time}) *pos = TPrintPosition(rng() % 7);
    p.FitToPage = TFitToPage(rng() % (int(fpCustom) + 1));
    p.Orientation = rng() % 2 ? poLandscape : poPortrait;
    for (std::string* s : {&p.DateFormat, &p.TitleText, &p.PageNumSep, &p.PageSuffix, &p.PagePrefix}) *s = RandomText(rng);
    RandomFont(rng, p.Font());
    RandomFont(rng, p.HeaderFont());
    RandomFont(rng, p.FooterFont());
    // The same settings object is filled again each round, so without this the title lines would
    // pile up.
    p.TitleLines().Clear();
    for (std::size_t n = rng() % 4; n > 0; --n) p.TitleLines().Add(RandomText(rng));
}

// The cases that lost their blanks, and the largest numbers beyond the old limit.
void CutBefore(TPrintSettings& p)
{
    p.PageNumSep = " of ";
    p.PagePrefix = "Page ";
    p.PageSuffix = " end";
    p.DateFormat = " dd/mm/yyyy ";
    p.TitleText = "  Offsets  ";
    p.ColumnSpacing = 2000000;
    p.FooterSize = INT_MAX;
    p.LeftSize = INT_MIN;
    // Two lines, one with blanks at both ends and one wrapped in quotes of its own.
    p.TitleLines().SetText(" a \r\n\"b\"\r\n");
}

}  // namespace

// Run as the child: reads each section of the file into the grid and writes what it holds.
TEST(PrintSettingsChild, ReadsAndDescribes)
{
    const char* dir = std::getenv(kDirVar);
    // In an ordinary run of the suite the variable is not set and there is nothing to read, so the
    // test skips.
    if (!dir) GTEST_SKIP() << "run by PrintSettingsReadElsewhere";
    gridtest::GridWindow w;
    w.Open(200, 200, 2, 2);
    std::ifstream count(std::string(dir) + "/count");
    int n = 0;
    count >> n;
    std::ofstream out(std::string(dir) + "/read", std::ios::binary);
    for (int i = 0; i < n; ++i) {
        // One grid loads all the files in turn, so a load that leaves an earlier value or title
        // line in place shows up as a difference.
        w.g->LoadPrintSettings(std::string(dir) + "/print" + std::to_string(i) + ".ini", "Print");
        out << Describe(w.g->PrintSettings()) << "--\n";
    }
    w.Close();
}

TEST(PrintSettingsReadElsewhere, WhatIsHeldIsReadBackByAnotherProcess)
{
    const char* env = std::getenv("KORVELO_PRINT_SETTINGS_VALUES");
    const int randomCount = env ? std::atoi(env) : 40;
    const testsupport::TempDir dir("print-settings-elsewhere");
    gridtest::GridWindow w;
    w.Open(200, 200, 2, 2);
    // A fixed seed, so the same count gives the same settings on every run and a failure can be
    // repeated.
    std::mt19937 rng(5114);
    std::string want;
    for (int i = 0; i <= randomCount; ++i) {
        TPrintSettings& p = w.g->PrintSettings();
        if (i == 0) CutBefore(p);
        else Fill(p, rng);
        w.g->SavePrintSettings(dir.str() + "/print" + std::to_string(i) + ".ini", "Print");
        // Described after the save, from the settings still in memory, so it does not depend on
        // the file.
        want += Describe(p) + "--\n";
    }
    w.Close();
    // The unnamed stream closes at the end of this statement, so the count is on disk before the
    // child is started. The + 1 is for the fixed round 0, giving 41 files by default.
    std::ofstream(dir.str() + "/count") << randomCount + 1;
    ASSERT_EQ(testsupport::RunTestInChild("PrintSettingsChild.ReadsAndDescribes", std::string(kDirVar) + "=" + dir.str()), 0);
    std::ifstream in(dir.str() + "/read", std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first difference, line by line.
    std::size_t a = 0;
    while (a < got.size() && a < want.size() && got[a] == want[a]) ++a;
    const std::size_t from = want.rfind("\n", a) == std::string::npos ? 0 : want.rfind("\n", a) + 1;
    EXPECT_EQ(got, want) << "first difference in: " << want.substr(from, want.find('\n', a) - from) << " read as "
                         << got.substr(from, got.find('\n', a) - from);
    if (env) std::printf("%d print settings read back by another process\n", randomCount + 1);
}
