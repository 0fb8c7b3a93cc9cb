#pragma once
// The mini-HTML texts of the hull tree's nodes.
#include <cstdint>
#include <string>

#include "core/Extent.h"
#include "core/Quantities.h"

namespace core {
class Hullform;
class Appendage;
class Section;
}  // namespace core

namespace app {

// What a node of the hull tree is. The tree's builder gives each node its kind, and a
// click or an edit acts by the kind of its node, never by the text of its links.
enum class TreeNodeKind {
    None,                 // a node made by no builder
    Hull,                 // the hull's name
    HullValue,            // density, AP, FP or a draught mark: the information's first six
    Information,          // the heading of the hull's values and extents
    Extent,               // a computed extent of the hull or of an appendage
    Appendages,           // the heading of the appendages, with their count
    Appendage,            // an appendage's name
    AppendageProperties,  // the heading of an appendage's extents, flag and colour
    Active,               // an appendage's Active link
    Colour,               // an appendage's colour link
    Frames,               // the heading of an appendage's frames, with their count
    Frame,                // a frame's name and Y
};

// What of a name a tree row can show: no row draws past the first edit::kRowTextScan
// characters of its text, so a longer name is cut there, between characters. Lists and
// combos, labels, chart titles and table headings show a name this far too; the status
// bar shows it whole, its drawing cut to what shows.
std::string ShownName(const std::string& name);
// editing: the values are in-place editors (class "EDIT"). The names of the hull, the
// appendages and the frames are the part of them a row shows (ShownName); their editors
// start with the whole names (TMainForm::HullTreeViewParamPrepare).
std::string HullNodeText(const core::Hullform& hull, bool editing);
// The information node's children, in order: density, AP, FP, the three draught marks,
// then max X, min X, max Z, min Z, max Y, min Y.
std::string HullInfoText(const core::Hullform& hull, int child, bool editing);
// Whether the text of one of the first kFirstHullExtent children, as built or as the user
// typed it, shows the value the hull holds.
bool HullValueShown(const std::string& text, const core::Hullform& hull, int child);
inline constexpr int kHullInfoCount = 12;
// The extents' nodes, of the hull's information (its children from kFirstHullExtent) and
// of an appendage's properties (its first six): k from 0, max X, min X, max Z, min Z,
// max Y, min Y. The hull's and each appendage's are found in one walk and shown so.
inline constexpr int kFirstHullExtent = 6;
inline constexpr int kExtentCount = 6;
std::string ExtentNodeText(const core::Extents& e, int k);
std::string AppendagesNodeText(unsigned count);
std::string AppendageNodeText(const core::Appendage& a, core::AppendageIndex i, bool editing);
std::string FramesNodeText(unsigned count);
std::string FrameNodeText(const core::Section& s, core::FrameIndex j, core::AppendageIndex i, bool editing);
std::string AppendagePropertiesText();
// The eight children of an appendage's properties node, in order: max X, min X, max Z,
// min Z, max Y, min Y, active, colour.
std::string AppendagePropertyText(const core::Appendage& a, core::AppendageIndex i, int child);
inline constexpr int kAppendagePropertyCount = 8;
std::string ActiveNodeText(bool active, core::AppendageIndex i);
std::string ColourNodeText(std::uint32_t colour, core::AppendageIndex i);
// What a hull value's node shows again after a value that was no number; child as for
// HullInfoText (0 to 5).
std::string HullValueRestoreText(const core::Hullform& hull, int child);
// The same for a frame's Y: the frame's text without its picture.
std::string FrameRestoreText(const core::Section& s, core::FrameIndex j, core::AppendageIndex i);
// Why a frame cannot take the Y y: another frame of its appendage lies there.
std::string FrameTakenText(double y);
// Shown when the model kept a frame where it was for another reason.
std::string FrameNotMovedText(double y);
// An appendage colour (0x00BBGGRR) as the tree writes it: "RRGGBB", upper case.
std::string HtmlColour(std::uint32_t colour);

}  // namespace app
