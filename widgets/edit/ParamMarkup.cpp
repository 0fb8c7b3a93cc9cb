/*
 * Reads and rewrites parameters kept as anchors in a node's mini-HTML text, by plain string search
 * rather than by parsing. Searches run on an upper-cased copy while the pieces are cut from the
 * original, so the two must have the same length for positions to carry over. Values and
 * attributes come out with their entities still in place; escaping is left to the caller, who has
 * HTMLPrep and InvHTMLPrep for it. No state is kept between calls.
 */
#include "widgets/edit/ParamMarkup.h"

#include "base/StrUtils.h"
#include "base/StringList.h"

namespace edit {

namespace {

std::string Upper(const std::string& s) { return base::UpperCase(s); }

// Case-insensitive find of what in s from pos.
std::size_t FindNC(const std::string& s, const std::string& what, std::size_t pos = 0)
{
    return Upper(s).find(Upper(what), pos);
}

// The value of name="..." inside an opening tag; empty when absent.
std::string Attribute(const std::string& tag, const std::string& name)
{
    const std::size_t p = FindNC(tag, name + "=\"");
    if (p == std::string::npos) return {};
    // Steps over the name, the equals sign and the opening quote: for href found at 3, start is 3
    // + 4 + 2 = 9.
    const std::size_t start = p + name.size() + 2;
    const std::size_t end = tag.find('"', start);
    return end == std::string::npos ? tag.substr(start) : tag.substr(start, end - start);
}

// Where the name of the anchor named href starts (after href="), or npos; also its end.
std::size_t FindHref(const std::string& s, const std::string& href, std::size_t& nameEnd)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t p = FindNC(s, "href=\"", from);
        if (p == std::string::npos) return std::string::npos;
        const std::size_t start = p + 6;
        const std::size_t close = s.find('"', start);
        if (close == std::string::npos) return std::string::npos;
        if (base::SameText(s.substr(start, close - start), href)) {
            nameEnd = close;
            // The position returned is that of the h of href, while nameEnd is the closing quote,
            // from which SetHREFValue looks for the end of the tag.
            return p;
        }
        from = close + 1;
    }
}

}  // namespace

bool GetHREFValue(const std::string& s, const std::string& href, std::string& value)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t p = FindNC(s, "href=\"", from);
        if (p == std::string::npos) return false;
        const std::size_t start = p + 6;
        const std::size_t close = s.find('"', start);
        if (close == std::string::npos) return false;
        // Moves on before the name is tested, so that each continue below resumes behind this name
        // and the loop comes to an end.
        from = close + 1;
        if (!base::SameText(s.substr(start, close - start), href)) continue;
        const std::size_t gt = s.find('>', close + 1);
        if (gt == std::string::npos) continue;
        const std::size_t lt = s.find('<', gt + 1);
        if (lt == std::string::npos) continue;
        // In <a href="n">5</a> the name starts at 9 and closes at 10, gt is 11 and lt is 13, so
        // one character from 12 is taken: 5.
        value = s.substr(gt + 1, lt - gt - 1);
        return true;
    }
}

bool SetHREFValue(std::string& s, const std::string& href, const std::string& value)
{
    std::string old;
    if (!GetHREFValue(s, href, old)) return false;
    std::size_t nameEnd = 0;
    const std::size_t p = FindHref(s, href, nameEnd);
    if (p == std::string::npos) return false;
    // The anchor's own text, right after its opening tag, directly closed.
    const std::size_t q = s.find('>', nameEnd + 1);
    if (q == std::string::npos || FindNC(s, ">" + old + "</A", q) != q) return false;  // nothing replaced
    s.replace(q + 1, old.size(), value);
    return true;
}

void AppendHTMLPrep(std::string& out, std::string_view s)
{
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

std::string HTMLPrep(const std::string& s)
{
    std::string out;
    AppendHTMLPrep(out, s);
    return out;
}

std::string InvHTMLPrep(const std::string& s)
{
    static const struct {
        const char* entity;
        char c;
    } entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        bool done = false;
        // Output is not scanned again: "&amp;lt;" gives "&" for its first five characters, then
        // "lt;" is copied, leaving "&lt;". An ampersand that starts none of the four entities is
        // copied as it is.
        if (s[i] == '&')
            for (const auto& e : entities) {
                const std::size_t n = std::char_traits<char>::length(e.entity);
                if (s.compare(i, n, e.entity) == 0) {
                    out += e.c;
                    i += n;
                    done = true;
                    break;
                }
            }
        if (!done) out += s[i++];
    }
    return out;
}

void PropToList(const std::string& s, base::TStrings& list)
{
    list.Clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = s.find('|', from);
        if (bar == std::string::npos) break;
        list.Add(s.substr(from, bar - from));
        from = bar + 1;
    }
    // "a||b|" gives a, an empty entry and b: after the last bar from equals the size, so nothing
    // more is added. An empty s gives an empty list.
    if (from < s.size()) list.Add(s.substr(from));
}

bool ExtractParamInfo(const std::string& text, const std::string& href, std::string& cls, std::string& value,
                      std::string& props, std::string& hint)
{
    std::string s = text;
    for (;;) {
        const std::size_t a = FindNC(s, "<a");
        if (a == std::string::npos) return false;
        // The copy loses its front on each round, so the search from its start finds the next
        // anchor, and a tag without an end cannot be met twice.
        s.erase(0, a + 3);
        const std::size_t gt = s.find('>');
        if (gt == std::string::npos) continue;
        const std::string tag = s.substr(0, gt + 1);
        if (base::SameText(Attribute(tag, "href"), href)) {
            const std::size_t close = s.find("</", gt + 1);
            if (close != std::string::npos) {
                value = s.substr(gt + 1, close - gt - 1);
                cls = Upper(Attribute(tag, "class"));
                props = Attribute(tag, "props");
                hint = Attribute(tag, "hint");
                return true;
            }
        }
        s.erase(0, gt + 1);
    }
}

}  // namespace edit
