/*
 * Builds the small HTML that the hull tree's rows show: pictures, labels and links, the links
 * being of class EDIT where a value can be edited in place. OpenAnchor starts a link, the caller
 * adds a name cut by ShownPart and escaped, or a formatted number, and then closes it. The restore
 * texts are derived from what these builders return, and HullValueShown formats a value just as
 * HullInfoText does, so markup and decimals must be changed in step. Nothing is kept between
 * calls.
 */
#include "app/HullTreeText.h"

#include <initializer_list>
#include <string_view>

#include "base/StrUtils.h"
#include "core/Hullform.h"
#include "widgets/edit/ParamMarkup.h"
#include "widgets/edit/ParamTree.h"

namespace app {

namespace {

// An anchor's opening tag, appended to out, its href the parts in order; its text and
// "</A>" follow.
void OpenAnchor(std::string& out, std::initializer_list<std::string_view> href, bool editing)
{
    // The parts are written as they are, without escaping, so they must be fixed words and index
    // texts, not names.
    out += "<A href=\"";
    for (std::string_view part : href) out += part;
    out += editing ? "\" class=\"EDIT\">" : "\">";
}

void OpenAnchor(std::string& out, std::string_view href, bool editing) { OpenAnchor(out, {href}, editing); }

std::string Anchor(const std::string& href, const std::string& text, bool editing)
{
    std::string out;
    // The fixed markup takes at most 28 characters: 9 to open, 15 for the class and the end of the
    // tag, 4 to close.
    out.reserve(href.size() + text.size() + 32);
    OpenAnchor(out, href, editing);
    out += text;
    out += "</A>";
    return out;
}

// What a row shows of a name (ShownName), without a copy.
std::string_view ShownPart(const std::string& name)
{
    // The view points into name, so it holds only while that string lives unchanged.
    if (name.size() <= edit::kRowTextScan) return name;
    // Not in the middle of a character's bytes.
    std::size_t n = edit::kRowTextScan;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    // name[n] is the first byte left out. If the cut falls on the third byte of a three-byte
    // character, n steps back twice to its lead byte, and the whole character is dropped.
    return std::string_view(name).substr(0, n);
}

std::string Length(double v) { return base::FormatFloat("0.000", v); }

// Names are kept as typed; in the markup their special characters are entities.
std::string Markup(const std::string& name) { return edit::HTMLPrep(name); }

std::string Extent(int picture, const char* label, double v)
{
    std::string out;
    // With a two-digit picture and a five-letter label the markup takes 29 characters, which
    // leaves 19 for the number.
    out.reserve(48);
    out += "<IMG src=\"idx:";
    out += std::to_string(picture);
    out += "\"> ";
    out += label;
    out += " = ";
    out += Length(v);
    out += " m";
    return out;
}

}  // namespace

std::string ShownName(const std::string& name) { return std::string(ShownPart(name)); }

std::string HullNodeText(const core::Hullform& hull, bool editing)
{
    // The name is cut first and escaped second; the other way round the cut could fall inside an
    // entity.
    return std::string("<B>") + (editing ? "<IMG src=\"idx:0\">" : "") +
           Anchor("hull name", Markup(ShownName(hull.name)), editing) + "</B>";
}

namespace {

// The hull's values the user types: the information node's first children.
struct HullValue {
    int picture;
    const char* label;
    // The key of the value's link: HullInfoText writes it and HullValueShown finds the value by
    // it.
    const char* href;
};
// The position in this table is the child's number, and HullValueOf's cases follow the same order.
// Moving a row here alone would put a label on another value.
constexpr HullValue kHullValues[kFirstHullExtent] = {
    {14, "Density", "density"},
    {15, "AP", "ap"},
    {16, "FP", "fp"},
    {17, "Aft Draught Mark Y", "aftdraught"},
    {18, "Mid Draught Mark Y", "middraught"},
    {19, "Fwd Draught Mark Y", "fwddraught"},
};

double HullValueOf(const core::Hullform& h, int child)
{
    // The default serves child 5. Callers pass 0 to 5, having sent the extents elsewhere.
    switch (child) {
    case 0: return h.waterDensity;
    case 1: return h.ap;
    case 2: return h.fp;
    case 3: return h.aftMarkY;
    case 4: return h.midMarkY;
    default: return h.fwdMarkY;
    }
}

std::string HullValueText(int child, double value)
{
    return child == 0 ? base::FormatFloat("0.0000", value) : Length(value);
}

}  // namespace

std::string HullInfoText(const core::Hullform& h, int child, bool editing)
{
    // Children from 6 on are extents: child 8 becomes k = 2, Max Z.
    if (child >= kFirstHullExtent) return ExtentNodeText(h.GetExtents(), child - kFirstHullExtent);
    const HullValue& v = kHullValues[child];
    const std::string head = "<IMG src=\"idx:" + std::to_string(v.picture) + "\"> " + v.label + " = ";
    const std::string value = Anchor(v.href, HullValueText(child, HullValueOf(h, child)), editing);
    return head + value + (child == 0 ? " Te/m<SUP>3" : " m");
}

bool HullValueShown(const std::string& text, const core::Hullform& h, int child)
{
    if (child < 0 || child >= kFirstHullExtent) return false;
    std::string shown;
    if (!edit::GetHREFValue(text, kHullValues[child].href, shown)) return false;
    const double value = HullValueOf(h, child);
    double typed = 0;
    // The text is compared first because it is rounded: a held 12.34567 shows as "12.346", which
    // is another number and still counts as shown. The number is compared next, so that a typed
    // "5" matches a held 5 shown as "5.000".
    return shown == HullValueText(child, value) || (base::TryStrToFloat(shown, typed) && typed == value);
}

std::string AppendagesNodeText(unsigned count) { return "<IMG src=\"idx:2\"> Appendages [" + std::to_string(count) + "]"; }

std::string AppendageNodeText(const core::Appendage& a, core::AppendageIndex i, bool editing)
{
    // Built in one string, as a frame's.
    const std::string_view name = ShownPart(a.name);
    std::string out;
    // The markup takes 69 characters while editing, leaving 11 for the index. Entities in the name
    // may need more, and the string then grows.
    out.reserve(80 + name.size());
    out += editing ? "<B><IMG src=\"idx:21\"> " : "<B>";
    OpenAnchor(out, {"appendage ", core::IndexText(i), " name"}, editing);
    edit::AppendHTMLPrep(out, name);
    out += "</A></B>";
    return out;
}

std::string FramesNodeText(unsigned count) { return "Frames [" + std::to_string(count) + "]"; }

std::string FrameNodeText(const core::Section& s, core::FrameIndex j, core::AppendageIndex i, bool editing)
{
    // Built in one string: a hull of hundreds of thousands of frames makes as many.
    const std::string frame = core::IndexText(j), appendage = core::IndexText(i), y = Length(s.GetY());
    const std::string_view name = ShownPart(s.name);
    std::string out;
    // Room for the markup around the numbers and the name: the text is made once.
    out.reserve(128 + appendage.size() + 2 * frame.size() + y.size() + name.size());
    out += "<IMG src=\"idx:20\"> ";
    OpenAnchor(out, {"appendage ", appendage, " frame ", frame}, editing);
    edit::AppendHTMLPrep(out, name);
    out += "</A> @ ";
    if (editing) {
        // The Y has a link of its own only while editing, and its href names the frame without the
        // appendage.
        OpenAnchor(out, {"frame ", frame, " ycoord"}, true);
        out += y;
        out += "</A>";
    } else {
        out += y;
    }
    out += " m";
    return out;
}

std::string AppendagePropertiesText() { return "<IMG src=\"idx:1\"> Appendage Properties"; }

std::string ExtentNodeText(const core::Extents& e, int k)
{
    // The picture numbers do not follow the order of k, so each case gives its own.
    switch (k) {
    case 0: return Extent(11, "Max X", e.maxX);
    case 1: return Extent(8, "Min X", e.minX);
    case 2: return Extent(13, "Max Z", e.maxZ);
    case 3: return Extent(10, "Min Z", e.minZ);
    case 4: return Extent(12, "Max Y", e.maxY);
    default: return Extent(9, "Min Y", e.minY);
    }
}

std::string AppendagePropertyText(const core::Appendage& a, core::AppendageIndex i, int child)
{
    // Children 0 to 5 are the extents, 6 is the flag, and whatever is left is taken as the colour.
    if (child >= 0 && child < kExtentCount) return ExtentNodeText(a.GetExtents(), child);
    if (child == kExtentCount) return ActiveNodeText(a.active, i);
    return ColourNodeText(a.colour, i);
}

std::string ActiveNodeText(bool active, core::AppendageIndex i)
{
    std::string out;
    out.reserve(80);
    out += "<IMG src=\"idx:7\"> Active: <B>";
    // Opened without the EDIT class, so the flag stays a plain link whether or not the tree is
    // being edited.
    OpenAnchor(out, {"appendage ", core::IndexText(i), " active"}, false);
    out += active ? "True" : "False";
    out += "</A></B>";
    return out;
}

std::string ColourNodeText(std::uint32_t colour, core::AppendageIndex i)
{
    std::string out;
    out.reserve(96);
    out += "<IMG src=\"idx:5\">";
    OpenAnchor(out, {"appendage ", core::IndexText(i), " colour"}, false);
    out += "<FONT color=\"#";
    out += HtmlColour(colour);
    out += "\"> Change Colour</FONT></A>";
    return out;
}

std::string HullValueRestoreText(const core::Hullform& hull, int child)
{
    std::string s = HullInfoText(hull, child, true);
    // The density's unit is written out plainly here.
    if (child == 0) s.replace(s.rfind("<SUP>3"), 6, "^3");
    return s;
}

std::string FrameRestoreText(const core::Section& s, core::FrameIndex j, core::AppendageIndex i)
{
    const std::string full = FrameNodeText(s, j, i, true);
    // The first "<A " opens the name's link, and only the picture and a space stand before it.
    return full.substr(full.find("<A "));
}

std::string FrameTakenText(double y)
{
    return "A frame of this appendage already lies at Y = " + Length(y) + " m.";
}

std::string FrameNotMovedText(double y)
{
    return "The frame could not be moved to Y = " + Length(y) + " m.";
}

std::string HtmlColour(std::uint32_t colour)
{
    // Red, green, blue: the low byte first. Written by hand, as a tree of many appendages
    // makes as many.
    static const char digits[] = "0123456789ABCDEF";
    // The top byte is ignored. 0x00FF8000 has the bytes 00, 80 and FF from the low end, and gives
    // "0080FF".
    std::string out(6, '0');
    for (int k = 0; k < 3; ++k) {
        const unsigned byte = (colour >> (8 * k)) & 0xFF;
        out[std::size_t(2 * k)] = digits[byte >> 4];
        out[std::size_t(2 * k + 1)] = digits[byte & 0xF];
    }
    return out;
}

}  // namespace app
