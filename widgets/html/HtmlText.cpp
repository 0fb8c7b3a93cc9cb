/*
 * Strips, searches, highlights, escapes and rewrites mini-HTML held in plain strings. Stripping
 * takes two routes: Grid and Tree go through StripPieces in one forward pass that can stop early,
 * while Panel runs several whole-text passes in a fixed order. The CONTROL functions find a tag
 * with NextControl and split it with ReadTagAttributes; SetControlValue writes it back through
 * WriteControlTag, whose escaping RestoreAttributeValue undoes. Apart from a per-thread work
 * counter and two platform flags, the functions share no state.
 */
#include "widgets/html/HtmlText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/system/OsVersion.h"

namespace html {

namespace {

// Folds ASCII letters alone and keeps the length, so an index found in folded text is valid in the
// original too.
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ToUpper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = Upper(c);
    return r;
}

// 0-based index of sub in text at or after from, ignoring case; npos when absent.
std::size_t FindNoCase(std::string_view text, std::string_view sub, std::size_t from = 0)
{
    if (sub.size() > text.size())
        return std::string_view::npos;
    // An empty sub matches at from itself, so callers that loop or insert at the result have to
    // rule it out first.
    for (std::size_t i = from; i + sub.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < sub.size() && Upper(text[i + k]) == Upper(sub[k]))
            ++k;
        if (k == sub.size())
            return i;
    }
    return std::string_view::npos;
}

// Replaces every match that find(text, from, at) reports, scanning on after each one.
template <class Find>
std::string ReplaceAllWith(std::string_view text, std::string_view from, std::string_view to, Find find)
{
    // from must not be empty: the match would then have no length, i would stay put and the loop
    // would not end. Replacements go to out and are not searched again.
    std::string out;
    std::size_t i = 0;
    while (true) {
        std::size_t p = find(text, from, i);
        if (p == std::string_view::npos)
            break;
        out.append(text.substr(i, p - i));
        out.append(to);
        i = p + from.size();
    }
    out.append(text.substr(i));
    return out;
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to)
{
    return ReplaceAllWith(text, from, to, [](std::string_view t, std::string_view f, std::size_t at) {
        return FindNoCase(t, f, at);
    });
}

std::string ReplaceAllExact(std::string_view text, std::string_view from, std::string_view to)
{
    return ReplaceAllWith(text, from, to,
                          [](std::string_view t, std::string_view f, std::size_t at) { return t.find(f, at); });
}

// Removes every "<...>"; a "<" with no ">" after it stays, with the rest of the text.
std::string RemoveTags(std::string_view s)
{
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            // The first ">" closes the tag whatever lies between, so "a<b<c>d" becomes "ad".
            std::size_t close = s.find('>', i + 1);
            if (close == std::string_view::npos) {
                out.append(s.substr(i));
                break;
            }
            i = close + 1;
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}

// Drops each open..close run (exact case); stops at an opening without its closing.
std::string RemoveHiddenRuns(std::string s, std::string_view open, std::string_view close)
{
    std::size_t from = 0;
    while (true) {
        std::size_t a = s.find(open, from);
        if (a == std::string::npos)
            break;
        std::size_t b = s.find(close, a + open.size());
        if (b == std::string::npos)
            break;
        s.erase(a, b + close.size() - a);
        // Resumes at the cut, not at the start, so an opening formed by joining text from both
        // sides of the cut is not matched.
        from = a;
    }
    return s;
}

// Index into text of visible position k (from 1): in front of any tags that precede
// that visible character; text.size() when k is one past the last visible character.
// An unterminated "<" counts as visible text, as in the stripped text.
std::size_t PlaceOfVisible(std::string_view text, std::size_t k)
{
    std::size_t counter = 1;
    bool inTag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<' && !inTag && text.find('>', i + 1) != std::string_view::npos)
            inTag = true;
        // Tested before counting, which puts the result in front of tags. In "<b>ab", position 1
        // gives index 0, position 2 gives index 4, and position 3 gives 5, the text's size.
        if (counter == k)
            return i;
        if (!inTag)
            ++counter;
        // The tag ends after the counting step, so its own ">" is not counted as visible; a ">"
        // outside a tag is.
        if (c == '>')
            inTag = false;
    }
    return text.size();
}

// One CONTROL tag: [start, end) in the text, end past its ">" (or the text's end).
struct ControlTag {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string type, id, value, width, prop;
};

// Finds the next "<CONTROL " tag at or after from; false when there is none.
bool NextControl(std::string_view text, std::size_t from, ControlTag& c)
{
    std::size_t p = FindNoCase(text, "<CONTROL ", from);
    if (p == std::string_view::npos)
        return false;
    // The first ">" ends the tag even inside quotes, which is why WriteControlTag has to write
    // that character in a value as an entity.
    std::size_t close = text.find('>', p);
    std::size_t tagEnd = close == std::string_view::npos ? text.size() : close;
    // 9 is the length of "<CONTROL ", so reading starts at the first attribute. The ">" is left
    // out of the piece passed on.
    const TagAttributes a = ReadTagAttributes(text.substr(p, tagEnd - p), 9);
    c.start = p;
    c.end = close == std::string_view::npos ? text.size() : close + 1;
    // Upper-cased so that GetNextControlID can compare it with fixed words; the other fields keep
    // their letter case.
    c.type = ToUpper(a.Get("TYPE"));
    c.id = a.Get("ID");
    c.value = a.Get("VALUE");
    c.width = a.Get("WIDTH");
    c.prop = a.Get("PROP");
    return true;
}

// Compares IDs with their letter case and takes the first match. On failure c still holds the last
// tag scanned, so callers must not use it then.
bool FindControl(std::string_view text, std::string_view id, ControlTag& c)
{
    std::size_t from = 0;
    while (NextControl(text, from, c)) {
        if (c.id == id)
            return true;
        from = c.end;
    }
    return false;
}

// Whether "<BR>" or "<HR>", in any letter case, starts at i.
bool LineBreakTagAt(std::string_view s, std::size_t i)
{
    return i + 4 <= s.size() && s[i] == '<' && (Upper(s[i + 1]) == 'B' || Upper(s[i + 1]) == 'H') &&
           Upper(s[i + 2]) == 'R' && s[i + 3] == '>';
}

// The first maxLength characters of the text with its line-break tags made CR LF and
// then every other tag removed, read only as far as they need, handed on in runs to piece,
// which returns false to stop: a tag runs from "<" to the next ">" that ends no line-break
// tag, and a "<" without one leaves the rest as text.
thread_local std::uint64_t stripCharacters = 0;

// Each turn of the loop handles one thing at i: a run of text, a line-break tag, another tag, or a
// "<" that counts as text. Nothing is stored here, which lets StripStart build a string and
// HTMLStripWeight add up weights from the same walk.
template <class Piece>
void StripPieces(std::string_view s, std::size_t maxLength, Piece&& piece)
{
    std::size_t i = 0;
    std::size_t size = 0;  // the characters handed on
    std::size_t read = 0;  // the characters looked at
    bool inTag = true;     // false once a "<" is found without its ">"
    auto give = [&](std::string_view run) {
        // Cuts a run to the room left, so a "<BR>" met with one character to go yields the CR
        // alone. The loop condition keeps size below maxLength here, so the subtraction cannot
        // wrap.
        run = run.substr(0, maxLength - size);
        size += run.size();
        return piece(run);
    };
    while (i < s.size() && size < maxLength) {
        if (s[i] != '<') {  // the text up to the next tag, at once
            const std::size_t next = std::min(s.find('<', i), s.size());
            const std::size_t n = std::min(next - i, maxLength - size);
            const std::string_view run = s.substr(i, n);
            i += n;
            if (!give(run)) break;
            continue;
        }
        // Has to come before the general tag case, which would drop the line break along with the
        // other tags.
        if (LineBreakTagAt(s, i)) {
            i += 4;
            if (!give("\r\n")) break;
            continue;
        }
        if (inTag) {
            // Passes over the ">" of line-break tags, because the result is defined as if those
            // were replaced first. In "<a<BR>b>c" the ">" at index 5 belongs to "<BR>", so the tag
            // closes at index 7 and only "c" is left.
            std::size_t close = i;
            do
                close = s.find('>', close + 1);
            while (close != std::string_view::npos && close >= 3 && LineBreakTagAt(s, close - 3));
            read = std::max(read, close == std::string_view::npos ? s.size() : close + 1);
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
            // If no closing bracket follows this "<", none follows a later one either. Remembering
            // that avoids searching to the end of the text again for each further "<".
            inTag = false;
        }
        if (!give(s.substr(i++, 1))) break;
    }
    // Adds one end position per call, capped at the text's length, so text that is first searched
    // for a ">" and then walked counts once.
    stripCharacters += std::max(read, std::min(s.size(), i + 3));
}

// out must not be the string that s views, since it is cleared before s is read. The reserve is
// enough for the whole result: each piece is no longer than its source, a four-character tag
// giving two characters.
void StripStart(std::string& out, std::string_view s, std::size_t maxLength)
{
    out.clear();
    out.reserve(std::min(s.size(), maxLength));
    StripPieces(s, maxLength, [&](std::string_view run) {
        out.append(run);
        return true;
    });
}

bool DetectFromPlatform()
{
    platform::OsVersionInfo v = platform::GetOsVersion();
    return IsWinXPOrLater(v.major, v.minor);
}

}  // namespace

std::uint64_t StripCharacters() { return stripCharacters; }

std::string HTMLStrip(std::string_view text, HTMLVariant variant, std::size_t maxLength)
{
    std::string out;
    if (variant != HTMLVariant::Panel) {
        StripStart(out, text, maxLength);
        return out;
    }
    // The passes below read the whole text whatever maxLength is, so all of it counts as looked
    // at.
    stripCharacters += text.size();
    // Line breaks go first, because RemoveTags would delete their tags without leaving CR LF.
    std::string s = ReplaceAllNoCase(text, "<BR>", "\r\n");
    s = ReplaceAllNoCase(s, "<HR>", "\r\n");
    // Hidden runs go before RemoveTags, which would take their markers and leave the content:
    // "a<z>b</z>c" has to give "ac", not "abc". The two calls keep the cases apart, so "<z>" is
    // not closed by "</Z>".
    s = RemoveHiddenRuns(std::move(s), "<z>", "</z>");
    s = RemoveHiddenRuns(std::move(s), "<Z>", "</Z>");
    s = RemoveTags(s);
    if (s.size() > maxLength)
        s.resize(maxLength);
    return s;
}

void HTMLStripInto(std::string& out, std::string_view text, HTMLVariant variant, std::size_t maxLength)
{
    if (variant != HTMLVariant::Panel) StripStart(out, text, maxLength);
    else out = HTMLStrip(text, variant, maxLength);
}

// weights needs an entry for every unsigned char value, as it is indexed by the raw byte.
// maxLength limits the stripped characters, not the source characters.
std::int64_t HTMLStripWeight(std::string_view text, std::size_t maxLength, const std::int64_t* weights,
                             std::size_t& count)
{
    std::int64_t sum = 0;
    count = 0;
    StripPieces(text, maxLength, [&](std::string_view run) {
        const std::size_t end = run.find('\0');
        // Without a null, end is npos and the whole run is kept.
        const std::string_view kept = run.substr(0, end);
        // The unsigned type matters: a plain char above 127 could be negative and index in front
        // of the table.
        for (unsigned char c : kept) sum += weights[c];
        count += kept.size();
        // Returning false ends the walk at the first null, so nothing after it is weighed.
        return end == std::string_view::npos;
    });
    return sum;
}

// Searches the text without its tags, then maps each match back through PlaceOfVisible. For
// "x<b>ab</b>", "ab" and tag "hi", the visible text is "xab" and the match is at 1; positions 2
// and 4 map to indexes 1 and 6, giving "x<hi><b>ab</hi></b>".
std::string HiLight(std::string_view text, std::string_view hiText, std::string_view tag, bool doCase)
{
    // An empty search text would match at every step without moving from forward, so the loop
    // below would not end.
    if (hiText.empty())
        return std::string(text);
    std::string visible = RemoveTags(text);
    std::string search(hiText);
    if (!doCase) {
        visible = ToUpper(visible);
        search = ToUpper(search);
    }
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    // Places are taken on the original text and the tags merged in one pass, so a
    // closing tag always comes before the next occurrence's opening tag.
    std::string out;
    std::size_t copied = 0;
    // Places must come in ascending order, since place - copied is unsigned; the search from left
    // to right provides that.
    auto emit = [&](std::size_t place, const std::string& tagText) {
        out.append(text.substr(copied, place - copied));
        out.append(tagText);
        copied = place;
    };
    std::size_t from = 0;
    while (true) {
        std::size_t at = visible.find(search, from);
        if (at == std::string::npos)
            break;
        std::size_t p = at + 1;  // visible positions count from 1
        emit(PlaceOfVisible(text, p), open);
        emit(PlaceOfVisible(text, p + search.size()), close);
        // Goes on behind the match, so matches do not overlap: "aa" is found once in "aaa".
        from = at + search.size();
    }
    out.append(text.substr(copied));
    return out;
}

// Matches the bare tag only; an opening tag that carries attributes stays in the text.
std::string UnHiLight(std::string_view text, std::string_view tag)
{
    const std::string name = ToUpper(tag);
    std::string s = ReplaceAllNoCase(text, "<" + name + ">", "");
    return ReplaceAllNoCase(s, "</" + name + ">", "");
}

std::string FixMarkup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // Text that already looks like an entity is escaped again: "&lt;" becomes "&amp;lt;", and
        // RestoreAttributeValue brings it back to "&lt;".
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Does not tell text from markup: blanks inside a tag are replaced as well.
std::string FixNonBreaking(std::string_view text)
{
    return ReplaceAllExact(text, " ", "&nbsp;");
}

bool HasHTMLControl(std::string_view text)
{
    // Looks for no blank after the word, so "<CONTROL>" counts here although NextControl does not
    // match it.
    return FindNoCase(text, "<CONTROL") != std::string_view::npos;
}

// The control with currentID may be of any type; the type test applies to those after it. With A
// an EDIT, B a BUTTON and C an EDIT, "A" leads to "C". An unknown currentID gives an empty result.
std::string GetNextControlID(std::string_view text, std::string_view currentID)
{
    bool passed = currentID.empty();
    ControlTag c;
    std::size_t from = 0;
    while (NextControl(text, from, c)) {
        from = c.end;
        if (passed) {
            if (c.type != "BUTTON" && c.type != "CHECK" && c.type != "RADIO")
                return c.id;
        } else if (c.id == currentID) {
            passed = true;
        }
    }
    return {};
}

bool GetControlValue(std::string_view text, std::string_view id, std::string& value)
{
    ControlTag c;
    if (!FindControl(text, id, c))
        return false;
    value = c.value;
    return true;
}

std::string GetControlProp(std::string_view text, std::string_view id)
{
    ControlTag c;
    return FindControl(text, id, c) ? c.prop : std::string();
}

bool SetControlValue(std::string& text, std::string_view id, std::string_view value, HTMLVariant variant)
{
    ControlTag c;
    if (!FindControl(text, id, c))
        return false;
    // Width, type and prop were unescaped on reading and are escaped again here, so they survive
    // the trip. Attributes other than the five written are lost. The tag is complete before text
    // changes, so id and value may be views into text.
    const std::string tag =
        WriteControlTag(id, value, c.width, c.type, variant == HTMLVariant::Grid ? c.prop : std::string());
    text.replace(c.start, c.end - c.start, tag);
    return true;
}

std::string TagAttributes::Get(std::string_view name, bool* found) const
{
    // With equal lengths a match can only be at 0, so this is equality without regard to case.
    // found tells a missing attribute from one with an empty value.
    for (const auto& [n, v] : items)
        if (n.size() == name.size() && FindNoCase(n, name) == 0) {
            if (found)
                *found = true;
            return v;
        }
    if (found)
        *found = false;
    return {};
}

TagAttributes ReadTagAttributes(std::string_view tag, std::size_t from)
{
    const std::size_t gt = tag.find('>', from);
    const std::string_view t = tag.substr(0, gt == std::string_view::npos ? tag.size() : gt);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    TagAttributes a;
    std::size_t i = std::min(from, t.size());
    while (i < t.size()) {
        if (blank(t[i])) {
            ++i;
            continue;
        }
        // The "=" has to touch the name: in 'ID ="5"' the "ID" is skipped as a bare word and the
        // value is stored under an empty name.
        const std::size_t nameStart = i;
        while (i < t.size() && !blank(t[i]) && t[i] != '=')
            ++i;
        std::string name(t.substr(nameStart, i - nameStart));
        if (i >= t.size() || t[i] != '=')
            continue;  // a word without a value
        ++i;
        std::string value;
        if (i < t.size() && t[i] == '"') {
            const std::size_t q = t.find('"', i + 1);
            if (q == std::string_view::npos) {
                // Also ends the outer loop, so nothing after the open quote is read as a further
                // attribute.
                i = t.size();  // unterminated: reads as empty
            } else {
                value = RestoreAttributeValue(t.substr(i + 1, q - i - 1));
                i = q + 1;
            }
        } else {
            // Skipped rather than left in place, otherwise the value's text would be read as the
            // next name. 'WIDTH=40 TYPE="EDIT"' gives an empty WIDTH and the type "EDIT".
            while (i < t.size() && !blank(t[i]))
                ++i;  // without quotes: reads as empty
        }
        a.items.emplace_back(std::move(name), std::move(value));
    }
    return a;
}

// Escaping keeps the tag readable: NextControl stops at the first ">" and ReadTagAttributes ends a
// value at the first double quote, so neither may appear raw in a value.
std::string WriteControlTag(std::string_view id, std::string_view value, std::string_view width,
                            std::string_view type, std::string_view prop)
{
    std::string tag = "<CONTROL ID=\"" + FixMarkup(id) + "\" VALUE=\"" + FixMarkup(value) + "\" WIDTH=\"" +
                      FixMarkup(width) + "\" TYPE=\"" + FixMarkup(ToUpper(type)) + "\"";
    if (!prop.empty())
        tag += " PROP=\"" + FixMarkup(prop) + "\"";
    return tag + ">";
}

std::string RestoreAttributeValue(std::string_view text)
{
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool done = false;
        for (const auto& [e, c] : entities)
            if (text.compare(i, e.size(), e) == 0) {
                out.push_back(c);
                // Steps over the whole entity, so its result is not decoded again: "&amp;lt;"
                // gives "&lt;", not "<". Unknown or cut-off entities match nothing and are copied
                // as they are.
                i += e.size();
                done = true;
                break;
            }
        if (!done)
            out.push_back(text[i++]);
    }
    return out;
}

int VarPosNC(std::string_view sub, std::string_view text, int& pos)
{
    pos = PosNoCase(sub, text);
    return pos;
}

bool IsWinXPOrLater(unsigned major, unsigned minor)
{
    // 5.0 fails, 5.1 and 6.0 pass.
    return major > 5 || (major == 5 && minor > 0);
}

namespace grdhtmle {
// Set during static initialization, so a static initializer in another source file may still read
// false. This flag and the one in parhtml are separate; each DetectWinXP refreshes its own.
bool IsWinXP = DetectFromPlatform();
bool DetectWinXP()
{
    IsWinXP = DetectFromPlatform();
    return IsWinXP;
}
}  // namespace grdhtmle

namespace parhtml {
bool IsWinXP = DetectFromPlatform();
bool DetectWinXP()
{
    IsWinXP = DetectFromPlatform();
    return IsWinXP;
}
}  // namespace parhtml

// --- Helpers ---

platform::TColor ColorFromName(std::string_view name)
{
    struct Entry {
        const char* name;
        std::uint32_t value;
    };
    // Red is in the low byte and blue in the third, so "clred" is 0x0000FF.
    static constexpr Entry plain[] = {
        {"clred", 0x0000FF},    {"clblack", 0x000000},  {"clblue", 0xFF0000},   {"clgreen", 0x008000},
        {"claqua", 0xFFFF00},   {"clyellow", 0x00FFFF}, {"clfuchsia", 0xFF00FF}, {"clwhite", 0xFFFFFF},
        {"cllime", 0x00FF00},   {"clsilver", 0xC0C0C0}, {"clgray", 0x808080},   {"clolive", 0x008080},
        {"clnavy", 0x800000},   {"clpurple", 0x800080}, {"clteal", 0x808000},   {"clmaroon", 0x000080},
    };
    static constexpr Entry system[] = {
        {"clbackground", 0x80000001},      {"clactivecaption", 0x80000002}, {"clinactivecaption", 0x80000003},
        {"clmenu", 0x80000004},            {"clwindow", 0x80000005},        {"clwindowframe", 0x80000006},
        {"clmenutext", 0x80000007},        {"clwindowtext", 0x80000008},    {"clcaptiontext", 0x80000009},
        {"clactiveborder", 0x8000000A},    {"clinactiveborder", 0x8000000B}, {"clappworkspace", 0x8000000C},
        {"clhighlight", 0x8000000D},       {"clhighlighttext", 0x8000000E}, {"clbtnface", 0x8000000F},
        {"clbtnshadow", 0x80000010},       {"clgraytext", 0x80000011},      {"clbtntext", 0x80000012},
        {"clinactivecaptiontext", 0x80000013}, {"clbtnhighlight", 0x80000014}, {"cl3ddkshadow", 0x80000015},
        {"cl3dlight", 0x80000016},         {"clinfotext", 0x80000017},      {"clinfobk", 0x80000018},
    };
    for (const Entry& e : plain)
        if (name == e.name)
            return static_cast<platform::TColor>(e.value);
    for (const Entry& e : system)
        if (name == e.name)
            return static_cast<platform::TColor>(e.value);
    // The same value as "clblack", so a caller cannot tell an unknown name from black.
    return 0;
}

platform::TColor ColorFromHex(std::string_view value)
{
    // Letters have to be upper case: "F" is 70 - 55 = 15 and "9" is 57 - 48 = 9; nothing here
    // folds the case.
    auto digit = [](char c) -> long {
        unsigned char u = static_cast<unsigned char>(c);
        return u >= 'A' ? long(u) - 55 : long(u) - 48;
    };
    auto pair = [&](std::size_t at) -> long {
        if (at + 2 > value.size())
            return 0;
        return digit(value[at]) * 16 + digit(value[at + 1]);
    };
    // Index 0 is taken to be the "#" and is not checked. "#FF8000" gives 255 + 128 * 256 + 0 =
    // 0x0080FF.
    long colour = pair(1) + pair(3) * 256 + pair(5) * 65536;
    // Characters that are not hexadecimal digits must not make a system colour or
    // the no-colour value out of a "#" colour.
    return static_cast<platform::TColor>(static_cast<std::uint32_t>(colour) & 0x00FFFFFFu);
}

int PosNoCase(std::string_view sub, std::string_view text)
{
    // Without this test FindNoCase would match at index 0 and the result would be 1.
    if (sub.empty())
        return 0;
    std::size_t p = FindNoCase(text, sub);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

bool ReplaceNoCase(std::string& text, std::string_view from, std::string_view to)
{
    // An empty from would match at the start and insert to there.
    if (from.empty())
        return false;
    std::size_t p = FindNoCase(text, from);
    if (p == std::string::npos)
        return false;
    text.replace(p, from.size(), to);
    return true;
}

int LenientStrToInt(std::string_view text, bool* whole)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // The sign comes before the prefix, so "-$10" is -16.
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    long long v = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // Stops adding once v is past 2147483648, so v cannot overflow, yet the remaining digits
        // are still passed over and counted. "99999999999" stops at 9999999999 and is clamped to
        // 2147483647 below, with whole still true.
        if (v <= (long long)INT_MAX + 1)
            v = v * base + d;
        ++digits;
    }
    if (whole)
        *whole = digits > 0 && i == text.size();
    // Negated before clamping, so that "-2147483648" comes out exactly.
    if (negative)
        v = -v;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    return static_cast<int>(v);
}

std::string LineBreaksToBR(std::string_view text, bool noBreaks)
{
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            // CR alone makes the break, so a CR LF pair gives one "<BR>", and a lone LF joins its
            // neighbours: "a\nb" becomes "ab".
            if (!noBreaks)
                out += "<BR>";
        } else if (c != '\n') {
            out.push_back(c);
        }
    }
    return out;
}

// Unlike RestoreAttributeValue, leaves "&amp;" and "&quot;" as they are.
std::string RestoreAngleBrackets(std::string_view text)
{
    std::string s = ReplaceAllExact(text, "&lt;", "<");
    return ReplaceAllExact(s, "&gt;", ">");
}

std::string PasswordMask(std::string_view text)
{
    return std::string(text.size(), '*');
}

bool IsFolder(const std::string& path)
{
    // With an error code the test reports a failure as false instead of throwing, so a path that
    // cannot be examined counts as no folder.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace html
