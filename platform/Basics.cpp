/*
 * Gives the program a Windows-like base on top of Qt: rectangles, system colours, text in
 * single-byte code pages, key message data and the ownership tree of components. A colour is
 * looked for in the overrides, then in the Qt palette, then in a fixed table. Text conversions
 * pass through Unicode, with '?' for a character the target code page lacks. Components own
 * others, have names checked before a tree changes, and keep two-way links so that one being
 * destroyed is dropped by those that refer to it. The colour overrides are guarded by a mutex; the
 * component lists have no lock.
 */
#include <QCollator>
#include <QLocale>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <typeinfo>
#include <map>
#include <mutex>

#include "platform/Classes.h"
#include "platform/Messages.h"
#include "platform/PublishedFields.h"
#include "platform/Private.h"
#include "platform/system/Clock.h"

namespace platform {

// Takes the inner one of each pair of edges. Spans 0..10 and 20..30 give Left 20 and Right 10,
// which is empty, so out becomes all zeros and the caller never sees crossed edges.
bool IntersectRect(TRect& out, const TRect& a, const TRect& b)
{
    out = {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    if (IsRectEmpty(out)) {
        out = {};
        return false;
    }
    return true;
}

bool UnionRect(TRect& out, const TRect& a, const TRect& b)
{
    // An empty rectangle adds nothing to the union; otherwise its corner would stretch the result.
    // An empty one at 0,0 joined with the span 50..60 gives 50..60, not 0..60.
    if (IsRectEmpty(a)) out = b;
    else if (IsRectEmpty(b)) out = a;
    else out = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
    if (IsRectEmpty(out)) {
        out = {};
        return false;
    }
    return true;
}

namespace {

// The classic palette, used before the host application exists.
const COLORREF kClassic[COLOR_ENDCOLORS] = {
    RGB(212, 208, 200), RGB(58, 110, 165), RGB(10, 36, 106), RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106), RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0), RGB(212, 208, 200), RGB(255, 255, 255),
    RGB(64, 64, 64), RGB(212, 208, 200), RGB(0, 0, 0), RGB(255, 255, 225), RGB(181, 181, 181),
    RGB(0, 0, 128), RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197), RGB(236, 233, 216)};

// Guards gOverrides; take it for each access to the map.
std::mutex gColorMutex;
std::map<int, COLORREF> gOverrides;

}  // namespace

COLORREF GetSysColor(int index)
{
    // Also keeps the index inside kClassic, which the returns below use without another check.
    if (index < 0 || index >= COLOR_ENDCOLORS) return 0;
    {
        // The lock ends with this block, before Qt is called for the palette.
        std::lock_guard lock(gColorMutex);
        auto it = gOverrides.find(index);
        if (it != gOverrides.end()) return it->second;
    }
    // A plain QCoreApplication, or none at all, has no palette to ask, so the fixed table answers.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kClassic[index];
    const QPalette pal = QGuiApplication::palette();
    auto c = [&](QPalette::ColorRole role) { return FromQRgb(pal.color(QPalette::Active, role).rgb()); };
    switch (index) {
    case COLOR_WINDOW: return c(QPalette::Base);
    case COLOR_WINDOWTEXT: return c(QPalette::Text);
    case COLOR_MENU: case COLOR_BTNFACE: case COLOR_SCROLLBAR: case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER: case COLOR_MENUBAR:
        return c(QPalette::Button);
    case COLOR_MENUTEXT: case COLOR_BTNTEXT: return c(QPalette::ButtonText);
    case COLOR_HIGHLIGHT: case COLOR_ACTIVECAPTION: case COLOR_MENUHILIGHT: return c(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT: case COLOR_CAPTIONTEXT: return c(QPalette::HighlightedText);
    case COLOR_BTNSHADOW: return c(QPalette::Dark);
    case COLOR_BTNHIGHLIGHT: return c(QPalette::Light);
    case COLOR_3DDKSHADOW: return c(QPalette::Shadow);
    case COLOR_3DLIGHT: return c(QPalette::Midlight);
    // The one entry taken from the Disabled group; the lambda c reads the Active one.
    case COLOR_GRAYTEXT: return FromQRgb(pal.color(QPalette::Disabled, QPalette::Text).rgb());
    case COLOR_INFOTEXT: return c(QPalette::ToolTipText);
    case COLOR_INFOBK: return c(QPalette::ToolTipBase);
    case COLOR_HOTLIGHT: return c(QPalette::Link);
    // Entries without a matching palette role keep their classic colour even while the application
    // runs.
    default: return kClassic[index];
    }
}

// A later call for the same index replaces the earlier colour. Nothing is told to repaint; the
// value is seen at the next GetSysColor.
void SetSysColorOverride(int index, COLORREF rgb)
{
    std::lock_guard lock(gColorMutex);
    gOverrides[index] = rgb;
}

void ClearSysColorOverrides()
{
    std::lock_guard lock(gColorMutex);
    gOverrides.clear();
}

COLORREF ColorToRGB(TColor color)
{
    // A negative colour carries a system colour index in its low byte: the bit pattern 0x8000000F
    // gives index 15. This is resolved on each call, so overrides and palette changes show up.
    if (color < 0) return GetSysColor(int(unsigned(color) & 0xFF));
    if (color == clNone || color == clDefault) return 0;
    return COLORREF(color) & 0xFFFFFF;
}

DWORD GetTickCount() { return DWORD(ClockTicks()); }

namespace {
// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned ones (kept as the C1 control).
const char16_t k1252[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                            0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char16_t AnsiCharToUnicode(unsigned char ch)
{
    // Byte 0x80 becomes U+20AC from the table, 0x81 has a zero entry and stays U+0081, and 0xE9
    // lies outside the table and stays U+00E9.
    if (ch >= 0x80 && ch < 0xA0 && k1252[ch - 0x80]) return k1252[ch - 0x80];
    return ch;
}

// The unassigned bytes come back as the C1 controls they were read as.
char UnicodeToAnsiChar(char16_t u)
{
    if (u < 0x100) return char(u);
    // Here u is at least 0x100, so the zero entries for unassigned bytes cannot match.
    for (int i = 0; i < 32; ++i)
        if (k1252[i] == u) return char(0x80 + i);
    return '?';
}
}  // namespace

QString AnsiToQString(std::string_view s)
{
    // One byte makes one QChar, so the size is known beforehand. The buffer starts uninitialized,
    // and the loop must write every place in it.
    QString out(qsizetype(s.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (unsigned char ch : s) *to++ = QChar(AnsiCharToUnicode(ch));
    return out;
}

// Works by UTF-16 unit, so the result has as many bytes as s has units; a character stored as a
// surrogate pair becomes two question marks.
std::string QStringToAnsi(const QString& s)
{
    std::string out;
    out.reserve(std::size_t(s.size()));
    for (QChar qc : s) out.push_back(UnicodeToAnsiChar(qc.unicode()));
    return out;
}

// The result has one unit for each byte, so a position in one string is the same position in the
// other.
std::u16string AnsiToWide(const std::string& s)
{
    std::u16string out;
    out.reserve(s.size());
    for (unsigned char ch : s) out.push_back(AnsiCharToUnicode(ch));
    return out;
}

std::string WideToAnsi(const std::u16string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char16_t u : s) out.push_back(UnicodeToAnsiChar(u));
    return out;
}

// Ignores case but takes no locale into account, so the order is the same whatever the system
// settings; CompareStringLocale is the one that follows them.
int CompareTextWide(const std::u16string& a, const std::u16string& b)
{
    const QString qa = QString::fromUtf16(a.data(), qsizetype(a.size()));
    const QString qb = QString::fromUtf16(b.data(), qsizetype(b.size()));
    return QString::compare(qa, qb, Qt::CaseInsensitive);
}

int CompareStringLocale(const std::u16string& a, const std::u16string& b, bool IgnoreCase)
{
    // QCollator is not safe to share between threads; one of each kind per thread.
    auto make = [](bool ignoreCase) {
        QLocale loc = QLocale::system();
        // the C locale compares code points; the language-neutral order stands in for it
        if (loc.language() == QLocale::C) loc = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(loc);
        c.setCaseSensitivity(ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c;
    };
    // Made at a thread's first call and kept, so a later change of the system locale does not
    // reach a thread that has already compared.
    thread_local QCollator withCase = make(false), noCase = make(true);
    const QString qa = QString::fromUtf16(a.data(), qsizetype(a.size()));
    const QString qb = QString::fromUtf16(b.data(), qsizetype(b.size()));
    return (IgnoreCase ? noCase : withCase).compare(qa, qb);
}

namespace {
// Code page 437 bytes 0x80..0xFF.
const char16_t k437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

// Goes from Windows-1252 to Unicode and then searches the code page 437 table. Byte 0xE9 becomes
// U+00E9, found at place 2, and so 0x82; byte 0x80 becomes U+20AC, which is not in the table, and
// so '?'.
std::string CharToOem(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char ch : s) {
        const char16_t u = AnsiCharToUnicode(ch);
        char mapped = u < 0x80 ? char(u) : '?';
        for (int i = 0; u >= 0x80 && i < 128; ++i)
            if (k437[i] == u) {
                mapped = char(0x80 + i);
                break;
            }
        out.push_back(mapped);
    }
    return out;
}

// The upper half is looked up directly and then sought in Windows-1252: 0x9F is U+0192 and becomes
// 0x83, while the line-drawing byte 0xC4 is U+2500 and becomes '?'.
std::string OemToChar(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char ch : s) out.push_back(ch < 0x80 ? char(ch) : UnicodeToAnsiChar(k437[ch - 0x80]));
    return out;
}

std::string AnsiToUtf8(const std::string& s) { return AnsiToQString(s).toStdString(); }
std::string Utf8ToAnsi(const std::string& s) { return QStringToAnsi(QString::fromStdString(s)); }

// Object model.

void TPersistent::Assign(const TPersistent& source) { source.AssignTo(*this); }

// Assign hands the work to the source. A source class that does not override this ends at
// AssignError, called on the destination so that the message can name both classes.
void TPersistent::AssignTo(TPersistent& dest) const { dest.AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const
{
    throw base::EConvertError("Cannot assign a " + (source ? source->ClassName() : std::string("nil")) + " to a " +
                              ClassName());
}

std::string TObject::ClassName() const { return ClassNameOf(typeid(*this)); }

// Demangles the type's name and keeps what follows the last "::", so platform::TComponent gives
// TComponent. If demangling fails, the raw name is used.
std::string ClassNameOf(const std::type_info& Type)
{
    const char* raw = Type.name();
    int status = 0;
    char* plain = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : raw;
    // The demangler allocates with malloc, so the caller must free the text, after name has copied
    // it; free accepts the null of a failure.
    std::free(plain);
    const size_t at = name.rfind("::");
    return at == std::string::npos ? name : name.substr(at + 2);
}

TComponent::TComponent(TComponent* AOwner)
{
    // The owner's opInsert notification runs while only the TComponent part of this object exists,
    // so a handler must not rely on its derived members.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    destroying_ = true;
    std::vector<TComponent*> notify;
    // Taken into a local list, since the calls below may alter freeNotifies_.
    notify.swap(freeNotifies_);
    references_.clear();
    // Cuts the links on both sides for the whole list before the first Notification goes out, so
    // no handler finds a half-removed link.
    for (TComponent* c : notify) {
        std::erase(c->freeNotifies_, this);
        c->ForgetReferences(this);
    }
    for (TComponent* c : notify) c->Notification(this, opRemove);
    // Goes from the last owned component to the first. Each one's destructor calls RemoveComponent
    // on this owner, which shortens the list and lets the loop end.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        c->BeforeDestruction();
        delete c;  // removes itself from components_
    }
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() { destroying_ = true; }

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent) {
        // The subclass clears its pointers to a component that goes.
        ForgetReferences(AComponent);
        // Must follow ForgetReferences, because a link is kept as long as a reference is still
        // counted.
        RemoveFreeNotification(AComponent);
    }
    // Passed on from the last owned component without a copy of the list, which could fail
    // in a destructor: the place is checked again after each call, which may take
    // components out.
    for (std::size_t k = components_.size(); k > 0;) {
        // If five components were there and the call for the last removed three, k is 4 but the
        // size is 2, so the walk goes on at place 1.
        k = std::min(k, components_.size());
        if (k == 0) break;
        TComponent* c = components_[--k];
        if (c != AComponent) c->Notification(AComponent, Operation);
    }
}

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    // An empty name matches nothing, so any number of components may stay unnamed. The sizes are
    // compared first, which keeps std::equal inside b.
    return !a.empty() && a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// A component of in's tree that answers to name, leaving out the trees of skip and skip2, and
// the inner parts of components other than direct (their names are their owner's business).
const TComponent* OwnedNamed(const TComponent& in, const std::string& name, const TComponent* skip,
                             const TComponent* skip2 = nullptr, const TComponent* direct = nullptr)
{
    for (int i = 0; i < in.ComponentCount(); ++i) {
        const TComponent* c = in.Components(i);
        // Passing over c here leaves out its whole tree too, since the descent comes further down.
        if (c == skip || c == skip2 || (c->IsSubComponent() && &in != direct)) continue;
        if (SameName(c->Name(), name)) return c;
        if (const TComponent* deeper = OwnedNamed(*c, name, skip, skip2, direct)) return deeper;
    }
    return nullptr;
}

const TComponent* Above(const TComponent* c) { return c->Owner(); }

// The component that answers to n where a component owned by owner is seen, other than the
// tree of moved (the component named, or one coming with its owned components): owner and
// the owners above it, and the tree of the topmost of them that holds unique names.
const TComponent* TakenAbove(const TComponent* owner, const std::string& n, const TComponent* moved)
{
    if (n.empty()) return nullptr;
    const TComponent* top = nullptr;
    bool unique = true;
    for (const TComponent* o = owner; o; o = Above(o)) {
        if (o != moved && SameName(o->Name(), n)) return o;
        // Once an owner does not hold unique names, top stays below it for good. With owners P, Q
        // and R from the inside out, and only P and Q holding unique names, the tree of Q is
        // searched, while of R just its own name is compared.
        if (unique && o->OwnsUniqueNames()) top = o;
        else unique = false;
    }
    if (top) return OwnedNamed(*top, n, moved, nullptr, owner);
    return nullptr;
}

// The component other than self that answers to n under owner: where owner's components are
// seen, and self's own, at any depth.
const TComponent* NameTakenUnder(const TComponent* owner, const TComponent& self, const std::string& n)
{
    if (n.empty()) return nullptr;
    if (const TComponent* c = TakenAbove(owner, n, &self)) return c;
    // TakenAbove left out self's tree, so what self owns is searched here. Without an owner this
    // is the only search that finds anything.
    return OwnedNamed(self, n, &self, nullptr, &self);
}

}  // namespace

// The climb stops at the first owner that does not hold unique names; a component without an owner
// is its own name tree.
const TComponent* TComponent::NameTree() const
{
    const TComponent* top = this;
    for (const TComponent* o = Above(this); o && o->OwnsUniqueNames(); o = Above(o)) top = o;
    return top;
}

// The names rule of SetName holds for a component moved here, and for those it owns.
void TComponent::InsertComponent(TComponent* c)
{
    if (!c || c->owner_ == this) return;
    const auto refuse = [](const std::string& n) { throw EComponentError("A component named " + n + " already exists"); };
    // All names are checked before anything changes, so a refusal leaves both the old and the new
    // owner as they were.
    if (NameTakenUnder(this, *c, c->name_)) refuse(c->name_);
    // The components c owns come under this one's tree too.
    const std::function<void(const TComponent&)> below = [&](const TComponent& in) {
        for (const TComponent* d : in.components_) {
            if (TakenAbove(this, d->name_, c)) refuse(d->name_);
            below(*d);
        }
    };
    below(*c);
    // The old owner lets go first: RemoveComponent clears owner_, so setting the new owner earlier
    // would lose it.
    if (c->owner_) c->owner_->RemoveComponent(c);
    c->owner_ = this;
    components_.push_back(c);
    Notification(c, opInsert);
}

void TComponent::RemoveComponent(TComponent* c)
{
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it == components_.end()) return;
    components_.erase(it);
    c->owner_ = nullptr;
    // An owner being destroyed passes nothing on here. Components linked by FreeNotification still
    // hear of it from the destructor of the one that goes.
    if (!destroying_) Notification(c, opRemove);
}


// Looks at directly owned components only, ignoring case; an empty name finds nothing.
TComponent* TComponent::FindComponent(const std::string& name) const
{
    for (TComponent* c : components_)
        if (SameName(c->name_, name)) return c;
    return nullptr;
}

const TComponent* TComponent::NameTakenBy(const std::string& n) const
{
    return NameTakenUnder(owner_, *this, n);
}

void TComponent::SetName(const std::string& n)
{
    // The component itself is left out of the search, so changing only the case of its own name is
    // accepted. A refusal keeps the old name.
    if (NameTakenBy(n)) throw EComponentError("A component named " + n + " already exists");
    name_ = n;
}

// The link is entered on both sides, so whichever component goes first can take itself out of the
// other's list. Repeated calls add nothing; counting is left to references_.
void TComponent::FreeNotification(TComponent* c)
{
    if (!c || c == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), c) == freeNotifies_.end()) freeNotifies_.push_back(c);
    if (std::find(c->freeNotifies_.begin(), c->freeNotifies_.end(), this) == c->freeNotifies_.end())
        c->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* c)
{
    // The link serves both directions, so it stays while either side still counts a reference to
    // the other.
    if (!c || ReferencesTo(c) > 0 || c->ReferencesTo(this) > 0) return;
    std::erase(freeNotifies_, c);
    std::erase(c->freeNotifies_, this);
}

int TComponent::ReferencesTo(const TComponent* c) const
{
    for (const auto& [target, count] : references_)
        if (target == c) return count;
    return 0;
}

void TComponent::ForgetReferences(TComponent* c)
{
    // Drops the entry whatever its count, as the target is going or has been removed.
    std::erase_if(references_, [c](const std::pair<TComponent*, int>& r) { return r.first == c; });
}

void TComponent::Refer(TComponent* Old, TComponent* New)
{
    // New is counted before Old is released. Setting the same component again takes its count from
    // 1 to 2 and back to 1, so the link is not cut in between.
    if (New && New != this) {
        auto it = std::find_if(references_.begin(), references_.end(), [New](const auto& r) { return r.first == New; });
        if (it == references_.end()) references_.emplace_back(New, 1);
        else ++it->second;
        FreeNotification(New);
    }
    if (Old && Old != this) {
        auto it = std::find_if(references_.begin(), references_.end(), [Old](const auto& r) { return r.first == Old; });
        if (it != references_.end() && --it->second <= 0) references_.erase(it);
        RemoveFreeNotification(Old);
    }
}

// Builds the data word of a key message: a repeat count of 1, the scan code from bit 16 up, then
// the flags. The key A has scan code 0x1E and gives 0x1E0001; a key missing from the table gets no
// scan code.
LPARAM KeyDataOf(Word vk, bool alt, bool release)
{
    // Scan codes of the standard keyboard, by virtual key.
    static const std::map<Word, int> scan = [] {
        std::map<Word, int> m;
        const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const int starts[] = {0x02, 0x10, 0x1E, 0x2C};
        // Keys in a row have consecutive scan codes: E is at place 2 of the row starting at 0x10,
        // hence 0x12.
        for (int r = 0; r < 4; ++r)
            for (int i = 0; rows[r][i]; ++i) m[Word(rows[r][i])] = starts[r] + i;
        const std::pair<Word, int> keys[] = {
            {VK_ESCAPE, 0x01}, {0xBD, 0x0C}, {0xBB, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {0xDB, 0x1A},
            {0xDD, 0x1B}, {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {0xBA, 0x27}, {0xDE, 0x28}, {0xC0, 0x29},
            {VK_SHIFT, 0x2A}, {0xDC, 0x2B}, {0xBC, 0x33}, {0xBE, 0x34}, {0xBF, 0x35}, {VK_MULTIPLY, 0x37},
            {VK_MENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A}, {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46},
            {VK_SUBTRACT, 0x4A}, {VK_ADD, 0x4E}, {VK_DECIMAL, 0x53}, {VK_F11, 0x57}, {VK_F12, 0x58},
            {VK_NUMPAD0 + 7, 0x47}, {VK_NUMPAD0 + 8, 0x48}, {VK_NUMPAD0 + 9, 0x49}, {VK_NUMPAD0 + 4, 0x4B},
            {VK_NUMPAD0 + 5, 0x4C}, {VK_NUMPAD0 + 6, 0x4D}, {VK_NUMPAD0 + 1, 0x4F}, {VK_NUMPAD0 + 2, 0x50},
            {VK_NUMPAD0 + 3, 0x51}, {VK_NUMPAD0, 0x52}};
        for (const auto& k : keys) m[k.first] = k.second;
        for (int i = 0; i < 10; ++i) m[Word(VK_F1 + i)] = 0x3B + i;
        // Keys outside the main block share keypad scan codes and carry the extended bit.
        const std::pair<Word, int> extended[] = {
            {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_END, 0x4F},
            {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_DIVIDE, 0x35}};
        // 0x100 lies above the scan code's eight bits and is only a marker here; the code below
        // masks it off and sets the extended bit instead.
        for (const auto& k : extended) m[k.first] = k.second | 0x100;
        return m;
    }();
    LPARAM data = 1;
    if (auto it = scan.find(vk); it != scan.end()) {
        data |= LPARAM(it->second & 0xFF) << 16;
        if (it->second & 0x100) data |= KF_EXTENDED_BIT;
    }
    if (alt) data |= KF_ALTDOWN_BIT;
    if (release) data |= KF_UP_BITS;
    return data;
}

}  // namespace platform
