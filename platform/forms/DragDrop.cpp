// OLE-style drag and drop over the platform's desktop drag and drop. A map of this file,
// top to bottom:
// - Helpers: the registration of a window's target, guarded calls, CF_RTF, StandardEffect,
//   the error handler.
// - Format lists (TEnumFormatEtc) and the data a drag carries: TTextDataObject,
//   MakeFileDropBlock; reading what a drop carries (TEnumFormats: text, numbers, files).
// - TDropTarget's DragEnter, DragOver, DragLeave and Drop; TDropSource's QueryContinueDrag
//   and GiveFeedback.
// - Registration (RegisterDragDrop, RevokeDragDrop) and the target under a point.
// - The desktop's drag and drop: data fetched from another program (TFetchedMime,
//   TMimeDataObject), the drop's finish watched, effects and actions, the filter that turns
//   the host's drop events into the target's calls; DoDragDrop and StartDoDragDrop.
// - Files dropped from the desktop: DragAcceptFiles, DragQueryFile, DragQueryPoint,
//   DragFinish.
#include "platform/forms/DragDrop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QEventLoop>
#include <QPointer>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include "platform/Private.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clipboard.h"
#include "platform/system/KeyState.h"

#include <xcb/xcb.h>

#include "platform/XServer.h"

namespace platform {

namespace {

// While this is empty, ReportDragDropError writes to the standard error stream.
std::function<void(const std::string&)> gErrorHandler;
// The map's key is only a pointer and may outlive its control. An entry counts as live when
// FromHandle(handle) still returns that same pointer; TargetAt drops those that fail this test.
struct Registration {
    HWND handle;  // tells whether the window still lives
    std::shared_ptr<TDropTarget> target;
};
std::map<TWinControl*, Registration> gTargets;

// Runs a target's handler; a failure is reported and counts as a refusal.
template <class F> bool Guarded(const char* where, F&& f)
{
    // Targets are called from inside Qt's event delivery, which exceptions must not cross, so all
    // of them end here.
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ReportDragDropError(std::string(where) + ": " + e.what());
    } catch (...) {
        ReportDragDropError(std::string(where) + ": unknown error");
    }
    return false;
}

// Writes each UTF-16 unit low byte first and ends with a two-byte zero: "A" becomes 41 00 00 00.
// SomeFiles and ToMime read the same layout back.
void AppendWide(std::string& block, const std::string& text)
{
    for (char16_t c : AnsiToWide(text)) {
        block += char(c & 0xFF);
        block += char(c >> 8);
    }
    block.append(2, '\0');
}

}  // namespace

unsigned CF_RTF()
{
    // Registered on the first call and kept, so later comparisons against CF_RTF() use one
    // unchanging number.
    static const unsigned format = RegisterClipboardFormat("Rich Text Format");
    return format;
}

// Picks one effect from the allowed mask. With copy and move allowed, no Ctrl gives move and Ctrl
// gives copy. If only move is allowed, holding Ctrl gives none; if only copy is allowed, the
// result is copy either way.
int StandardEffect(unsigned keys, int allowed)
{
    if (!(keys & MK_CONTROL) && (allowed & DROPEFFECT_MOVE)) return DROPEFFECT_MOVE;
    return (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void SetDragDropErrorHandler(std::function<void(const std::string&)> handler) { gErrorHandler = std::move(handler); }

void ReportDragDropError(const std::string& message)
{
    if (gErrorHandler) gErrorHandler(message);
    else std::cerr << "Drag and drop: " << message << '\n';
}

// ---------------------------------------------------------------- format lists

HRESULT TEnumFormatEtc::Next(unsigned count, TFormatEtc* out, unsigned* fetched)
{
    // The position is kept between calls. With three formats left, asking for five delivers three,
    // sets fetched to 3 and returns S_FALSE. A null out still moves the position forward.
    unsigned n = 0;
    for (; n < count && pos_ < formats_.size(); ++n, ++pos_) {
        if (out) out[n] = TFormatEtc{formats_[pos_]};
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

HRESULT TEnumFormatEtc::Skip(unsigned count)
{
    // Compares with what is left instead of adding to pos_, so a huge count can't wrap around.
    // Skipping exactly to the end is still S_OK.
    if (count > formats_.size() - pos_) {
        pos_ = formats_.size();
        return S_FALSE;
    }
    pos_ += count;
    return S_OK;
}

HRESULT TEnumFormatEtc::Reset()
{
    pos_ = 0;
    return S_OK;
}

// The copy starts at the current position, not at the beginning, and then moves on independently.
std::unique_ptr<TEnumFormatEtc> TEnumFormatEtc::Clone() const { return std::make_unique<TEnumFormatEtc>(formats_, pos_); }

std::unique_ptr<TEnumFormatEtc> TDataObject::EnumFormatEtc() const
{
    std::vector<unsigned> formats;
    // Null tells the caller that the object can't list its formats, which differs from an
    // enumerator with an empty list.
    if (!EnumFormats(formats)) return nullptr;
    return std::make_unique<TEnumFormatEtc>(std::move(formats));
}

// ---------------------------------------------------------------- source data

HRESULT TTextDataObject::QueryGetData(unsigned format) const
{
    // Empty text counts as text only while no column is set. A drag of a column alone therefore
    // offers just the column format, and a drag of empty text still offers text.
    const bool text = !text_.empty() || col_ == -1;
    if ((format == CF_TEXT || format == CF_UNICODETEXT) && text) return S_OK;
    if (format == CF_RTF() && text && OffersRTF()) return S_OK;
    if (colFormat_ && format == colFormat_ && col_ != -1) return S_OK;
    return DV_E_FORMATETC;
}

HRESULT TTextDataObject::GetData(unsigned format, std::string& block) const
{
    // Cleared before the test, so a refused format leaves no old bytes with the caller.
    block.clear();
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    if (format == CF_UNICODETEXT) {
        AppendWide(block, text_);
    } else if (colFormat_ && format == colFormat_) {
        // The column is stored in four bytes, lowest first: 258 becomes 02 01 00 00. SomeInt
        // depends on this order.
        const std::uint32_t v = std::uint32_t(col_);
        for (int i = 0; i < 4; ++i) block += char((v >> (8 * i)) & 0xFF);
    } else {
        block = (format == CF_TEXT ? text_ : rtf_);
        block += '\0';
    }
    return S_OK;
}

bool TTextDataObject::EnumFormats(std::vector<unsigned>& formats) const
{
    // The text formats are listed even when QueryGetData would refuse them. A reader has to ask
    // for each format as well, as TEnumFormats::HasFormat does.
    formats = {CF_TEXT, CF_UNICODETEXT, CF_RTF()};
    if (colFormat_ && col_ != -1) formats.push_back(colFormat_);
    return true;
}

// Builds a 20-byte header, then the names, each ended by a zero, then one more zero that ends the
// list. The names "a" and "b" take 20 + 2 + 2 + 1 = 25 bytes narrow and 20 + 4 + 4 + 2 = 30 wide.
std::string MakeFileDropBlock(const std::vector<std::string>& files, bool wide)
{
    std::string block(20, '\0');
    block[0] = 20;             // offset of the first name
    block[16] = wide ? 1 : 0;  // the wide flag
    for (const std::string& f : files) {
        if (wide) {
            AppendWide(block, f);
        } else {
            block += f;
            block += '\0';
        }
    }
    block.append(wide ? 2 : 1, '\0');
    return block;
}

// ---------------------------------------------------------------- reading data

TEnumFormats::TEnumFormats(const TDataObject& data) : data_(data)
{
    // Keeps a failed listing apart from an empty one: Drop refuses the data outright when listed_
    // is false.
    listed_ = data.EnumFormats(formats_);
    if (!listed_) formats_.clear();
}

bool TEnumFormats::HasFormat(unsigned format) const
{
    // Zero stands for no format, so a target whose ColFormat() is 0 never matches a column.
    if (!format) return false;
    for (unsigned f : formats_)
        if (f == format) return data_.QueryGetData(format) == S_OK;
    return false;
}

std::string TEnumFormats::SomeText(unsigned format) const
{
    std::string block;
    if (!HasFormat(format) || data_.GetData(format, block) != S_OK) return {};
    // Cuts at the first zero, where the text ends. With no zero in the block, find gives npos and
    // the whole block is returned.
    return block.substr(0, block.find('\0'));
}

int TEnumFormats::SomeInt(unsigned format) const
{
    std::string block;
    // -1 reports a missing format, a failed read or a block shorter than four bytes. A stored -1
    // looks the same, and Drop refuses any negative column.
    if (!HasFormat(format) || data_.GetData(format, block) != S_OK || block.size() < 4) return -1;
    std::uint32_t v = 0;
    // Goes from the highest byte down to undo the order in which GetData wrote them; bytes after
    // the fourth are ignored.
    for (int i = 3; i >= 0; --i) v = (v << 8) | (unsigned char)block[std::size_t(i)];
    return int(std::int32_t(v));
}

bool TEnumFormats::SomeFiles(std::vector<std::string>& files) const
{
    std::string block;
    // The 20 bytes of the header must be there before the offset and the wide flag are read from
    // it. Names are appended to files without clearing it, and the result is false if none was
    // found.
    if (!HasFile() || data_.GetData(CF_HDROP, block) != S_OK || block.size() < 20) return false;
    std::uint32_t offset = 0, wide = 0;
    std::memcpy(&offset, block.data(), 4);
    std::memcpy(&wide, block.data() + 16, 4);
    // An offset at or past the end of the block skips the loop, so the result is false.
    std::size_t p = offset;
    bool any = false;
    while (p < block.size()) {
        std::string name;
        if (wide) {
            std::u16string w;
            // The test on p + 1 stops at a half unit at the end of the block, and the step after
            // the loop moves past the terminating zero.
            for (; p + 1 < block.size(); p += 2) {
                const char16_t c = char16_t((unsigned char)block[p] | ((unsigned char)block[p + 1] << 8));
                if (!c) break;
                w += c;
            }
            p += 2;
            name = WideToAnsi(w);
        } else {
            const std::size_t z = block.find('\0', p);
            name = block.substr(p, z == std::string::npos ? std::string::npos : z - p);
            // A last name without its zero runs to the end of the block, which also ends the outer
            // loop.
            p = z == std::string::npos ? block.size() : z + 1;
        }
        // An empty name is the extra zero that closes the list.
        if (name.empty()) break;
        files.push_back(name);
        any = true;
    }
    return any;
}

// ---------------------------------------------------------------- targets

HRESULT TDropTarget::DragEnter(const TDataObject& data, unsigned keys, TPoint screen, int& effect)
{
    // Reset on each entry, so nothing carries over from an earlier drag. acceptable_ then governs
    // DragOver and Drop until the next entry.
    acceptable_ = false;
    offered_ = 0;
    keys_ = keys;
    // If the entry handler fails, acceptable_ stays false. Later moves then report no effect and
    // Drop returns without reading the data.
    if (!Guarded("drag entry", [&] { DragMouseEnter(); })) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // acceptable_ is assigned last, so a failure while the formats are read also leaves the drag
    // refused, although DragOver still runs below.
    Guarded("drag entry", [&] {
        TEnumFormats formats(data);
        if (!formats.Listed()) ReportDragDropError("Cannot get the format enumerator");
        if (formats.HasText()) offered_ |= dfText;
        if (formats.HasFile()) offered_ |= dfFile;
        if (formats.HasRTF()) offered_ |= dfRTF;
        if (formats.HasCol(ColFormat())) offered_ |= dfCol;
        // offered_ records what the drag holds, whatever the target wants; this line sets it
        // against the target's settings. Rich text needs both RTFAware() and AcceptText.
        acceptable_ = ((offered_ & dfText) && AcceptText) || ((offered_ & dfFile) && AcceptFiles) ||
                      ((offered_ & dfRTF) && RTFAware() && AcceptText) || ((offered_ & dfCol) && AcceptCols);
    });
    return DragOver(keys, screen, effect);
}

HRESULT TDropTarget::DragOver(unsigned keys, TPoint screen, int& effect)
{
    keys_ = keys;
    // On the way in effect is the mask the source allows; on the way out it is a single effect.
    // Callers must refill it before each call.
    effect = acceptable_ ? StandardEffect(keys, effect) : DROPEFFECT_NONE;
    bool allow = effect != DROPEFFECT_NONE;
    // The handler can withdraw a permitted drop but can't permit a refused one, because effect is
    // already DROPEFFECT_NONE in that case.
    if (!Guarded("drag over", [&] { DragMouseMove(screen, allow, offered_); })) allow = false;
    if (!allow) effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TDropTarget::DragLeave()
{
    Guarded("drag leave", [&] { DragMouseLeave(); });
    return S_OK;
}

HRESULT TDropTarget::Drop(const TDataObject& data, unsigned keys, TPoint screen, int& effect)
{
    // The mask is saved and effect cleared at once, so each early return reports that nothing was
    // taken.
    const int allowed = effect;
    effect = DROPEFFECT_NONE;
    keys_ = keys;
    refused_ = false;
    if (!acceptable_) return S_OK;
    const bool ok = Guarded("drop", [&] {
        TEnumFormats formats(data);
        if (!formats.Listed()) {
            Refuse();
            return;
        }
        const unsigned colFormat = ColFormat();
        // A column excludes everything else: whether taken or refused, the return ends the lambda
        // before text and files are looked at.
        if (AcceptCols && formats.HasCol(colFormat)) {
            const int col = formats.SomeInt(colFormat);
            if (col < 0) Refuse();  // a column format without a column
            else DropCol(screen, col);
            return;
        }
        bool took = false;
        // Rich text is preferred to plain text, and only one of them is dropped. Files are handled
        // separately below, so one drop can deliver both text and files.
        if (AcceptText && formats.HasRTF() && RTFAware()) {
            DropRTF(screen, formats.RTF());
            took = true;
        } else if (AcceptText && formats.HasText()) {
            DropText(screen, formats.Text());
            took = true;
        }
        std::vector<std::string> files;
        if (AcceptFiles && formats.HasFile() && formats.SomeFiles(files)) {
            DropFiles(screen, files);
            took = true;
        }
        if (!took) Refuse();
    });
    // A failed or refused drop keeps DROPEFFECT_NONE. Reporting a move here would tell the source
    // to remove data the target doesn't hold.
    if (ok && !refused_) effect = StandardEffect(keys, allowed);
    return S_OK;
}

// ---------------------------------------------------------------- source

HRESULT TDropSource::QueryContinueDrag(bool escapePressed, unsigned keys, TPoint screen)
{
    QueryDrag(screen);
    // Escape is tested before the button, so releasing the button with Escape pressed still
    // cancels.
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT TDropSource::GiveFeedback(int effect)
{
    // Remembers only the latest feedback. DoDragDrop gives the final effect last on a drop, and
    // StartDoDragDrop reads the outcome through NoDrop().
    noDrop_ = effect == DROPEFFECT_NONE;
    CurrentEffect(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---------------------------------------------------------------- registration and the loop

namespace {
void EnsureHostDrops(TWinControl* window);
}

bool RegisterDragDrop(TWinControl* window, std::shared_ptr<TDropTarget> target)
{
    if (!window || !target) return false;
    try {
        // Registering a window again replaces its target; the old one lives on only while a
        // running drag still holds it.
        gTargets[window] = Registration{window->Handle(), std::move(target)};
        EnsureHostDrops(window);
        return true;
    } catch (const std::exception& e) {
        ReportDragDropError(std::string("registration: ") + e.what());
        return false;
    }
}

void RevokeDragDrop(TWinControl* window)
{
    // A window that was never registered is no error. A drag in progress keeps its own shared
    // pointer, so the target isn't destroyed under a running call.
    gTargets.erase(window);
}

namespace {

// The registered target under a screen point; the innermost window wins.
std::pair<HWND, std::shared_ptr<TDropTarget>> TargetAt(TPoint screen, QWidget* topLevel = nullptr)
{
    std::pair<HWND, std::shared_ptr<TDropTarget>> found{nullptr, nullptr};
    TWinControl* foundControl = nullptr;
    for (auto it = gTargets.begin(); it != gTargets.end();) {
        TWinControl* c = TWinControl::FromHandle(it->second.handle);
        // Clears out entries of destroyed windows during the walk. The comparison also catches a
        // handle that now belongs to another control.
        if (c != it->first) {
            it = gTargets.erase(it);
            continue;
        }
        // For host events only the controls inside that top-level window are considered, so a
        // window overlapping it on the screen can't take the drop.
        QWidget* host = topLevel ? HostWidget(c) : nullptr;
        if (topLevel && (!host || host->window() != topLevel)) {
            ++it;
            continue;
        }
        if (c->Showing() && PtInRect(c->ClientRect(), c->ScreenToClient(screen))) {
            bool inner = !foundControl;
            // Climbs the parents of c and accepts it if the control found so far is among them.
            // The map is ordered by pointer, so a panel may come before or after its form: the
            // panel replaces the form, and the form can't replace the panel.
            for (TWinControl* p = c->Parent(); p && !inner; p = p->Parent()) inner = p == foundControl;
            if (inner) {
                found = {it->second.handle, it->second.target};
                foundControl = c;
            }
        }
        ++it;
    }
    return found;
}

}  // namespace

// ---------------------------------------------------------------- the desktop's drag and drop
//
// On a windowing system with drag and drop between programs, a drag started by the real
// mouse runs through the host's drag (other programs see text, rich text, file lists and
// the registered formats as MIME data), and drags arriving from anywhere reach the
// registered targets through the host windows' drag events.

namespace {

// When data is read, the first type holding real RTF wins; when data is offered, all of these are
// set.
const char* const kRtfMime[] = {"text/rtf", "application/rtf", "text/richtext"};
// The format's name follows the prefix in percent encoding. ToMime writes it and TMimeDataObject
// reads it, so both must agree on it.
const QString kFormatMimePrefix = QStringLiteral("application/x-korvelo-format.");

// The data object of the drag this process runs through the host, for drops on itself.
const TDataObject* gHostDragData = nullptr;
// Set when that drag was dropped on a window of this process (its data was read there).
bool gHostDropLocal = false;

// The data of a drag as other programs fetch it; tells when a fetch is made.
class TFetchedMime : public QMimeData {
public:
    // May refer to locals of HostDoDragDrop, which clears it before they go out of scope.
    std::function<void()> onFetch;

protected:
    QVariant retrieveData(const QString& type, QMetaType t) const override
    {
        if (onFetch) onFetch();
        return QMimeData::retrieveData(type, t);
    }
};

// Data that came from another program, as the formats the targets read.
class TMimeDataObject : public TDataObject {
public:
    // All data is converted and copied here, so the object doesn't depend on mime after
    // construction. The blocks get the same layouts that TTextDataObject and MakeFileDropBlock
    // produce.
    explicit TMimeDataObject(const QMimeData& mime)
    {
        // Text proper: a file list may come as its addresses in text as well.
        if ((mime.hasFormat(QStringLiteral("text/plain")) || mime.hasFormat(QStringLiteral("text/plain;charset=utf-8"))) &&
            !OnlyAddresses(mime)) {
            QString t = mime.text();
            // Line ends are first reduced to "\n" and then widened. Replacing "\n" directly would
            // turn an existing "\r\n" into "\r\r\n".
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            t.replace(QChar('\n'), QStringLiteral("\r\n"));
            std::string text(QStringToAnsi(t));
            text += '\0';
            Add(CF_TEXT, text);
            std::string wide;
            // Built from the QString itself and not from the ANSI text, so characters outside the
            // ANSI code page survive in the wide format.
            for (QChar c : t) {
                wide += char(c.unicode() & 0xFF);
                wide += char(c.unicode() >> 8);
            }
            wide.append(2, '\0');
            Add(CF_UNICODETEXT, wide);
        }
        for (const char* m : kRtfMime) {
            if (!mime.hasFormat(m)) continue;
            QByteArray rtf = mime.data(m);
            // Some sources end the data with a zero; it is cut here because one is added again
            // below. Data that doesn't start with "{\rtf" is passed over and the next type tried.
            const qsizetype z = rtf.indexOf('\0');
            if (z >= 0) rtf.truncate(z);
            if (rtf.startsWith("{\\rtf")) {
                Add(CF_RTF(), std::string(rtf.constData(), std::size_t(rtf.size())) + '\0');
                break;
            }
        }
        if (mime.hasUrls()) {
            std::vector<std::string> files;
            // Addresses that aren't local files have no path to offer. If none is local, the file
            // format is left out altogether.
            for (const QUrl& u : mime.urls())
                if (u.isLocalFile()) files.push_back(QStringToAnsi(u.toLocalFile()));
            if (!files.empty()) Add(CF_HDROP, MakeFileDropBlock(files, true));
        }
        for (const QString& f : mime.formats()) {
            if (!f.startsWith(kFormatMimePrefix)) continue;
            // Undoes the naming of ToMime and registers the name here, because format numbers
            // needn't match between processes.
            const std::string name(QByteArray::fromPercentEncoding(f.mid(kFormatMimePrefix.size()).toLatin1()).toStdString());
            if (name.empty()) continue;
            const QByteArray d = mime.data(f);
            Add(RegisterClipboardFormat(name), std::string(d.constData(), std::size_t(d.size())));
        }
    }
    HRESULT QueryGetData(unsigned format) const override
    {
        for (const auto& e : blocks_)
            if (e.first == format) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT GetData(unsigned format, std::string& block) const override
    {
        block.clear();
        for (const auto& e : blocks_)
            if (e.first == format) {
                block = e.second;
                return S_OK;
            }
        return DV_E_FORMATETC;
    }
    bool EnumFormats(std::vector<unsigned>& formats) const override
    {
        formats.clear();
        for (const auto& e : blocks_) formats.push_back(e.first);
        return true;
    }

private:
    static bool OnlyAddresses(const QMimeData& mime)
    {
        if (!mime.hasUrls()) return false;
        QStringList known;
        for (const QUrl& u : mime.urls()) known << u.toString() << QString::fromLatin1(u.toEncoded()) << u.toLocalFile();
        const QStringList lines = mime.text().split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
        for (const QString& l : lines)
            if (!known.contains(l.trimmed())) return false;
        return true;
    }
    void Add(unsigned format, std::string block)
    {
        // The first block for a format is kept and later ones are ignored, as is a format number
        // of 0.
        if (format && QueryGetData(format) != S_OK) blocks_.emplace_back(format, std::move(block));
    }
    std::vector<std::pair<unsigned, std::string>> blocks_;
};

// A move from another program: the receiver asks the source to delete what it gave by
// converting the drag's selection to DELETE. The request reaches the source before the end
// message the toolkit sends after the drop.
void AskSourceToDelete(QWidget* window)
{
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window) return;
    const xcb_atom_t selection = XAtom(conn, "XdndSelection"), del = XAtom(conn, "DELETE"),
                     property = XAtom(conn, "KORVELO_DROP_DELETE");
    // Without all three names the request can't be expressed, and the source simply keeps its
    // data.
    if (!selection || !del || !property) return;
    xcb_convert_selection(conn, xcb_window_t(window->winId()), selection, del, property, XCB_CURRENT_TIME);
    // xcb only buffers requests; the flush sends this one out now, ahead of what the toolkit sends
    // later.
    xcb_flush(conn);
}

// The end message of a drag to another program (XdndFinished): whether the receiver took
// the data, and whether it took it as a move.
class TDropFinishWatch : public QAbstractNativeEventFilter {
public:
    TDropFinishWatch()
    {
        conn_ = X11Connection();
        finished_ = XAtom(conn_, "XdndFinished");
        move_ = XAtom(conn_, "XdndActionMove");
        // If the name isn't known the filter isn't installed and Watching() is false, which tells
        // HostDoDragDrop not to wait for a message.
        if (finished_) qApp->installNativeEventFilter(this);
    }
    ~TDropFinishWatch() override
    {
        if (finished_) qApp->removeNativeEventFilter(this);
    }
    // The application holds the address of this object, so a copy would not be the installed
    // filter and yet would remove one when destroyed.
    TDropFinishWatch(const TDropFinishWatch&) = delete;
    TDropFinishWatch& operator=(const TDropFinishWatch&) = delete;
    bool Watching() const { return finished_ != 0; }
    std::function<void(bool accepted, bool moved)> onFinish;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events that another client sent, as an XdndFinished message is. It has
        // to be masked off before the type is compared.
        if ((e->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* c = static_cast<const xcb_client_message_event_t*>(message);
        if (c->type != finished_ || c->format != 32 || !onFinish) return false;
        onFinish((c->data.data32[1] & 1) != 0, c->data.data32[2] == move_);
        return false;  // the toolkit ends its side of the drag as well
    }

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_atom_t finished_ = 0, move_ = 0;
};

// Our data object as MIME data for other programs.
TFetchedMime* ToMime(const TDataObject& data)
{
    // The caller owns the result; HostDoDragDrop passes it on to the QDrag. If the formats can't
    // be listed, it comes back empty.
    auto* mime = new TFetchedMime;
    std::vector<unsigned> formats;
    if (!data.EnumFormats(formats)) return mime;
    std::string block;
    // have fills the shared block, so its contents are valid only within the branch that called
    // it.
    auto have = [&](unsigned f) { return data.QueryGetData(f) == S_OK && data.GetData(f, block) == S_OK; };
    auto upToZero = [](const std::string& b) { return b.substr(0, b.find('\0')); };
    bool textSet = false;
    // Wide text wins whatever the order of the formats: coming later it replaces the ANSI text,
    // and coming first it sets textSet, which blocks the ANSI branch.
    for (unsigned f : formats) {
        if (f == CF_UNICODETEXT && have(f)) {
            QString t;
            for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
                const char16_t c = char16_t((unsigned char)block[i] | ((unsigned char)block[i + 1] << 8));
                if (!c) break;
                t.append(QChar(c));
            }
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            mime->setText(t);
            textSet = true;
        } else if (f == CF_TEXT && !textSet && have(f)) {
            QString t = AnsiToQString(upToZero(block));
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            mime->setText(t);
        } else if (f == CF_RTF() && have(f)) {
            const std::string rtf = upToZero(block);
            for (const char* m : kRtfMime) mime->setData(m, QByteArray(rtf.data(), qsizetype(rtf.size())));
        } else if (f == CF_HDROP && have(f)) {
            // Presents the raw block as a data object, so the list is parsed by SomeFiles and not
            // by a second parser. It refers to block, which must not change until the names are
            // read.
            struct Files : TDataObject {
                const std::string& b;
                explicit Files(const std::string& block) : b(block) {}
                HRESULT QueryGetData(unsigned format) const override { return format == CF_HDROP ? S_OK : DV_E_FORMATETC; }
                HRESULT GetData(unsigned, std::string& out) const override
                {
                    out = b;
                    return S_OK;
                }
                bool EnumFormats(std::vector<unsigned>& fs) const override
                {
                    fs = {CF_HDROP};
                    return true;
                }
            } files(block);
            std::vector<std::string> names;
            TEnumFormats(files).SomeFiles(names);
            QList<QUrl> urls;
            for (const std::string& n : names) urls.append(QUrl::fromLocalFile(AnsiToQString(n)));
            mime->setUrls(urls);
        } else if (f >= 0xC000 && f != CF_RTF() && have(f)) {
            // Registered formats have numbers from 0xC000 up, and such a number has no meaning in
            // another process. The name is sent instead, percent-encoded so that it fits into a
            // MIME type.
            const std::string name = GetClipboardFormatName(f);
            if (name.empty()) continue;
            const QString type = kFormatMimePrefix + QString::fromLatin1(QByteArray(name.c_str()).toPercentEncoding());
            mime->setData(type, QByteArray(block.data(), qsizetype(block.size())));
        }
    }
    return mime;
}

int ToEffect(Qt::DropActions a)
{
    return (a & Qt::CopyAction ? DROPEFFECT_COPY : 0) | (a & Qt::MoveAction ? DROPEFFECT_MOVE : 0);
}

Qt::DropAction ToAction(int effect)
{
    // Move wins when both bits are set, because a Qt drop action is a single value.
    return effect & DROPEFFECT_MOVE ? Qt::MoveAction : effect & DROPEFFECT_COPY ? Qt::CopyAction : Qt::IgnoreAction;
}

// Host drag events to the registered targets of the top-level window they came to.
class HostDropFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter sits on the application and sees the events of all its objects. Returning
        // true ends the handling of a widget's drag event here, so the widget's own drag handlers
        // don't run.
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (auto* w = qobject_cast<QWidget*>(o)) {
                // Qt's enter and move events derive from QDropEvent, so the one cast fits all
                // three types.
                Handle(w, static_cast<QDropEvent*>(e));
                return true;
            }
            break;
        case QEvent::DragLeave:
            if (qobject_cast<QWidget*>(o)) {
                Leave();
                return true;
            }
            break;
        case QEvent::Show:
            // A window may be registered before its host window exists, or get a new one later.
            // Drops are therefore also switched on when a top-level window with a live registered
            // control appears.
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && !w->acceptDrops()) {
                for (auto& [c, r] : gTargets)
                    if (TWinControl::FromHandle(r.handle) == c)
                        if (QWidget* h = HostWidget(c); h && h->window() == w) w->setAcceptDrops(true);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    void Handle(QWidget* w, QDropEvent* e)
    {
        const QPoint g = w->mapToGlobal(e->position().toPoint());
        const TPoint screen{g.x(), g.y()};
        const unsigned keys = MouseKeys(e->buttons(), e->modifiers());
        const int allowed = ToEffect(e->possibleActions());
        // Our own drag hands its data object over as it is; other programs' data is read.
        if (e->type() == QEvent::DragEnter || !data_) {
            // Qt gives a source only for a drag started in this process. From here on an empty
            // own_ means our own drag; the code below relies on that.
            if (e->source() && gHostDragData) {
                data_ = gHostDragData;
                own_.reset();
            } else {
                own_ = std::make_unique<TMimeDataObject>(*e->mimeData());
                data_ = own_.get();
            }
        }
        auto [h, t] = TargetAt(screen, w->window());
        // Compares windows, not targets, and also notices that the old window has died. DragLeave
        // goes only to a target whose window still lives.
        if (h != over_ || (over_ && !TWinControl::FromHandle(over_))) {
            if (target_ && TWinControl::FromHandle(over_)) target_->DragLeave();
            over_ = h;
            target_ = t;
            entered_ = false;
        }
        // Refilled with the source's mask for each event, as DragEnter and DragOver expect.
        int effect = allowed;
        if (!target_) {
            effect = DROPEFFECT_NONE;
        } else if (!entered_) {
            entered_ = true;
            target_->DragEnter(*data_, keys, screen, effect);
        } else {
            target_->DragOver(keys, screen, effect);
        }
        effect &= allowed;
        // Files from another program are read, never taken: its file manager keeps them.
        if (own_ && effect == DROPEFFECT_MOVE && (allowed & DROPEFFECT_COPY) && FilesOnly()) effect = DROPEFFECT_COPY;
        if (e->type() == QEvent::Drop) {
            // Tells HostDoDragDrop that the data was read inside this process, so there is no
            // other program whose answer it must wait for.
            if (!own_) gHostDropLocal = true;
            if (target_ && effect != DROPEFFECT_NONE) {
                const bool filesOnly = own_ && FilesOnly();
                // The move above narrowed effect to one value; Drop needs the whole mask to choose
                // from again.
                effect = allowed;
                target_->Drop(*data_, keys, screen, effect);
                effect &= allowed;
                if (filesOnly && effect == DROPEFFECT_MOVE && (allowed & DROPEFFECT_COPY)) effect = DROPEFFECT_COPY;
                // Asked only after the target has reported a real move, and only of another
                // program. A drag of our own leaves the deletion to its source.
                if (own_ && !e->source() && effect == DROPEFFECT_MOVE) AskSourceToDelete(w->window());
            } else if (target_) {
                // A target that refused the last position gets a leave instead of a drop, so it
                // can remove what it shows for the drag.
                target_->DragLeave();
            }
            Reset();
        }
        if (effect == DROPEFFECT_NONE) {
            e->setDropAction(Qt::IgnoreAction);
            if (e->type() == QEvent::DragEnter) e->accept();  // the window stays the host's target
            else e->ignore();
        } else {
            e->setDropAction(ToAction(effect));
            e->accept();
        }
    }
    bool FilesOnly() const
    {
        // Files that come with text or rich text don't count, because the target may have taken
        // the text. Needs own_, which both callers test first.
        return own_->QueryGetData(CF_HDROP) == S_OK && own_->QueryGetData(CF_TEXT) != S_OK &&
               own_->QueryGetData(CF_RTF()) != S_OK;
    }
    void Leave()
    {
        if (target_ && TWinControl::FromHandle(over_)) target_->DragLeave();
        Reset();
    }
    void Reset()
    {
        // data_ may point into own_, so the two are cleared together. A null data_ also makes the
        // next event read its data afresh, even if it isn't an enter event.
        over_ = nullptr;
        target_.reset();
        entered_ = false;
        data_ = nullptr;
        own_.reset();
    }
    HWND over_ = nullptr;
    std::shared_ptr<TDropTarget> target_;
    bool entered_ = false;
    // Borrowed: points either to own_ or to the data object of the drag this process is running.
    const TDataObject* data_ = nullptr;
    std::unique_ptr<TMimeDataObject> own_;
};

void EnsureHostDrops(TWinControl* window)
{
    // The static makes the installation happen once, on the first registration; the filter then
    // stays for the life of the process. The application object must exist by then.
    static HostDropFilter* filter = [] {
        auto* f = new HostDropFilter;
        qApp->installEventFilter(f);
        return f;
    }();
    (void)filter;
    if (QWidget* h = HostWidget(window)) h->window()->setAcceptDrops(true);
}

bool UseHostDrag()
{
    // Without the left button really down, as when a drag is driven by sent messages, DoDragDrop
    // uses its own loop.
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

// How long a move waits for the receiving program's answer after the drop.
constexpr int kFetchWaitMs = 10000;

HRESULT HostDoDragDrop(TWinControl* source, const TDataObject& data, TDropSource& dropSource, int allowed,
                       int& effect)
{
    QWidget* w = HostWidget(source);
    if (!w) return E_NOTIMPL;
    // The drag before this one gave up the desktop's drag selection now: its data goes.
    static QPointer<QDrag> previous;
    // The QPointer becomes null when Qt has already deleted the drag, so it isn't deleted twice.
    if (previous) delete previous.data();
    // The control may be destroyed while the drag runs events, so afterwards it is looked up by
    // handle and not through source.
    const HWND sourceHandle = source->Handle();
    auto* drag = new QDrag(w);
    previous = drag;
    TFetchedMime* mime = ToMime(data);
    drag->setMimeData(mime);
    int current = DROPEFFECT_NONE;
    QObject::connect(drag, &QDrag::actionChanged, [&](Qt::DropAction a) {
        current = ToEffect(a);
        dropSource.GiveFeedback(current);
    });
    // The source follows the mouse (its drag image) while the host runs the drag.
    QTimer follow;
    // The result is ignored and the button is passed as held: the host decides when the drag ends,
    // and this call only gives the source the current position.
    QObject::connect(&follow, &QTimer::timeout, [&] {
        const QPoint p = QCursor::pos();
        dropSource.QueryContinueDrag(false, MK_LBUTTON, TPoint{p.x(), p.y()});
    });
    follow.start(15);
    const Qt::DropActions supported = (allowed & DROPEFFECT_COPY ? Qt::CopyAction : Qt::IgnoreAction) |
                                      (allowed & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::IgnoreAction);
    // The desktop's drag takes the pointer itself.
    source->SetMouseCapture(false);
    const TDataObject* before = gHostDragData;
    gHostDragData = &data;
    gHostDropLocal = false;
    Qt::DropAction done = Qt::IgnoreAction;
    {
        // The data belongs to the caller, so the global pointer must not outlast the drag. The
        // destructor resets it even if exec throws.
        struct Restore {
            const TDataObject* before;
            ~Restore() { gHostDragData = before; }
        } restore{before};
        done = drag->exec(supported, allowed & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
    }
    follow.stop();
    // The drag object (and with it the data) stays: a program of another toolkit fetches
    // the data after the drop. The desktop's drag frees it once the receiver has finished;
    // the next drag frees it otherwise.
    const bool local = std::exchange(gHostDropLocal, false);
    HRESULT result = done == Qt::IgnoreAction ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    effect = ToEffect(done) & allowed;
    // Only a move to another program needs the wait. If Qt has already deleted the drag, previous
    // is null and mime is gone with it, so the block must not be entered.
    if (effect == DROPEFFECT_MOVE && !local && drag == previous) {
        // A move takes the source's data away only once the receiver really holds it: wait
        // for its end message. A receiver that took nothing leaves the data here; one that
        // fetched it but says no (or an older receiver that never says yes) gets a copy, and
        // so does one that has not answered in time (it may still fetch the data).
        bool fetched = false, ended = false, accepted = false, moved = false;
        // Waiting in an event loop lets Qt go on answering the receiver's requests for data; a
        // blocking wait would hold up the very fetch it waits for.
        QEventLoop wait;
        mime->onFetch = [&] { fetched = true; };
        // Declared after the loop and the flags, so it is destroyed first and its callback can't
        // touch locals that are gone.
        TDropFinishWatch finish;
        finish.onFinish = [&](bool a, bool m) {
            ended = true;
            accepted = a;
            moved = m;
            wait.quit();
        };
        QTimer::singleShot(kFetchWaitMs, &wait, [&] { wait.quit(); });
        // When nothing can be watched there is no wait. ended stays false, and the result below is
        // a copy at most.
        if (finish.Watching()) wait.exec();
        // The drag may have been deleted during the wait, and mime with it. If it still lives, the
        // callback must go, since it refers to the local fetched.
        if (previous == drag) mime->onFetch = nullptr;
        if (ended && accepted) {
            // With copy and move allowed, a yes without a move becomes a copy. With only move
            // allowed, the mask leaves 0, so the source is told to keep its data.
            effect = moved ? DROPEFFECT_MOVE : allowed & DROPEFFECT_COPY;
        } else if (fetched || !ended) {
            effect = allowed & DROPEFFECT_COPY;
        } else {
            // The receiver answered no and fetched nothing, so the drag counts as cancelled.
            effect = DROPEFFECT_NONE;
            result = DRAGDROP_S_CANCEL;
        }
    }
    // The release ended the drag inside the host: the button is up now.
    NoteKeyEvent(VK_LBUTTON, false);
    if (TWinControl* c = TWinControl::FromHandle(sourceHandle)) c->SetMouseCapture(false);
    // Sets the source's no-drop state from the final effect, which may differ from the last one
    // shown during the drag.
    dropSource.GiveFeedback(effect);
    return result;
}

}  // namespace

HRESULT DoDragDrop(TWinControl* source, const TDataObject& data, TDropSource& dropSource, int allowed, int& effect)
{
    effect = DROPEFFECT_NONE;
    if (!source) return E_NOTIMPL;
    if (UseHostDrag()) return HostDoDragDrop(source, data, dropSource, allowed, effect);
    const HWND sourceHandle = source->Handle();
    // Filled by the window procedure and read by the loop. changed starts as true, so the first
    // pass handles the starting position without waiting for a message.
    struct Input {
        TPoint screen;
        unsigned keys = MK_LBUTTON;
        bool escape = false, lost = false, changed = true;
    } in;
    GetCursorPos(in.screen);
    // The source's window takes the mouse; its mouse and key messages drive the drag.
    TControl::TWndMethod previous = source->WindowProc;
    // Only notes the input; the targets are called from the loop, outside message handling. The
    // mouse moves, releases and keys caught here don't reach the source's usual procedure.
    source->WindowProc = [&](TMessage& m) {
        switch (m.Msg) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            in.screen = source->ClientToScreen(m.Pos());
            in.keys = m.Keys();
            // Makes the release visible to QueryContinueDrag, whatever the message's own key state
            // says.
            if (m.Msg == WM_LBUTTONUP) in.keys &= ~unsigned(MK_LBUTTON);
            in.changed = true;
            return;
        case WM_KEYDOWN:
            if (m.CharCode() == VK_ESCAPE) in.escape = in.changed = true;
            return;
        case WM_CANCELMODE: in.lost = in.changed = true; return;
        default: previous(m);
        }
    };
    source->SetMouseCapture(true);
    // The procedure set above refers to locals of this function, so it must be replaced on each
    // way out, exceptions included. If the source is gone there is nothing to restore.
    struct Restore {
        HWND handle;
        TControl::TWndMethod proc;
        ~Restore()
        {
            if (TWinControl* c = TWinControl::FromHandle(handle)) {
                c->WindowProc = proc;
                c->SetMouseCapture(false);
            }
        }
    } restore{sourceHandle, previous};
    HWND over = nullptr;
    std::shared_ptr<TDropTarget> target;  // kept alive while the drag is over it
    HRESULT result = DRAGDROP_S_CANCEL;
    for (;;) {
        if (in.changed) {
            // Cleared before the callbacks, so input that arrives while they run leads to another
            // pass.
            in.changed = false;
            // The answer is acted on only after the target has seen the current position, so a
            // Drop is preceded by an enter or a move at the same point.
            const HRESULT q = dropSource.QueryContinueDrag(in.escape || in.lost, in.keys, in.screen);
            auto [h, t] = TargetAt(in.screen);
            effect = allowed;
            if (h != over || (over && !TWinControl::FromHandle(over))) {
                if (target && TWinControl::FromHandle(over)) target->DragLeave();
                over = h;
                target = t;
                if (target) target->DragEnter(data, in.keys, in.screen, effect);
                else effect = DROPEFFECT_NONE;
            } else if (target) {
                target->DragOver(in.keys, in.screen, effect);
            } else {
                effect = DROPEFFECT_NONE;
            }
            effect &= allowed;
            if (q == DRAGDROP_S_DROP) {
                // Drop is called only if the target permitted that last position, with the full
                // mask restored first.
                if (target && effect != DROPEFFECT_NONE) {
                    effect = allowed;
                    target->Drop(data, in.keys, in.screen, effect);
                    effect &= allowed;
                } else if (target) {
                    target->DragLeave();
                }
                dropSource.GiveFeedback(effect);
                // The release counts as a drop even when nobody took the data. The feedback of
                // DROPEFFECT_NONE just above lets StartDoDragDrop turn that into a cancel.
                result = DRAGDROP_S_DROP;
                break;
            }
            if (q == DRAGDROP_S_CANCEL) {
                if (target) target->DragLeave();
                effect = DROPEFFECT_NONE;
                result = DRAGDROP_S_CANCEL;
                break;
            }
            dropSource.GiveFeedback(effect);
        }
        // Callbacks and processed messages can both destroy the source, hence a test on either
        // side of ProcessMessages.
        if (!TWinControl::FromHandle(sourceHandle)) return DRAGDROP_S_CANCEL;  // the source went away
        Application->ProcessMessages();
        if (!TWinControl::FromHandle(sourceHandle)) return DRAGDROP_S_CANCEL;
        // Pauses only when nothing new came in, which keeps an idle drag from using a whole
        // processor without delaying pending input.
        if (!in.changed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return result;
}

HRESULT StartDoDragDrop(TWinControl* source, const TDataObject& data, TDropSource& dropSource, int allowed,
                        int& effect)
{
    HRESULT r = DRAGDROP_S_CANCEL;
    try {
        r = DoDragDrop(source, data, dropSource, allowed, effect);
    } catch (const std::exception& e) {
        ReportDragDropError(std::string("drag: ") + e.what());
        effect = DROPEFFECT_NONE;
        return DRAGDROP_S_CANCEL;
    }
    // A drop without effect becomes a cancel, so a caller that looks only at the result doesn't
    // treat the data as moved.
    if (dropSource.NoDrop()) return DRAGDROP_S_CANCEL;
    return r;
}

// ---------------------------------------------------------------- files dropped from the desktop

struct TDropFiles {
    // The object an HDROP points to; TFileDropTarget creates it and DragFinish deletes it.
    std::vector<std::string> files;
    TPoint point;
};

namespace {

// Handles are looked up here by value before they are followed, so one that is finished or unknown
// is refused without reading freed memory.
std::set<HDROP> gLiveDrops;

class TFileDropTarget : public TDropTarget {
public:
    explicit TFileDropTarget(HWND window) : window_(window)
    {
        AcceptText = false;
        AcceptFiles = true;
    }
    void DropFiles(TPoint screen, const std::vector<std::string>& files) override
    {
        // The window is looked up by handle because it may have been destroyed since it was
        // registered.
        TWinControl* c = TWinControl::FromHandle(window_);
        if (!c) return;
        auto* drop = new TDropFiles{files, c->ScreenToClient(screen)};
        gLiveDrops.insert(drop);
        // Frees the drop once the message is handled, even if the handler throws. A handler may
        // call DragFinish itself, but it must copy what it needs, since the handle is dead
        // afterwards.
        struct Free {
            HDROP d;
            ~Free() { DragFinish(d); }
        } free{drop};
        c->Perform(WM_DROPFILES, WPARAM(drop), 0);
    }

private:
    HWND window_;
};

}  // namespace

void DragAcceptFiles(TWinControl* window, bool accept)
{
    if (!window) return;
    if (accept) RegisterDragDrop(window, std::make_shared<TFileDropTarget>(window->Handle()));
    else RevokeDragDrop(window);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!drop || !gLiveDrops.count(drop)) return 0;
    // This index asks for the number of files. For a real index a null buffer asks for the name's
    // length without the zero.
    if (index == 0xFFFFFFFFu) return UINT(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& name = drop->files[index];
    if (!buffer) return UINT(name.size());
    if (size == 0) return 0;
    // Leaves room for the zero: "notes.txt" with a size of 5 copies "note" and returns 4. The size
    // of 0 was handled above, so size - 1 can't wrap around.
    const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return UINT(n);
}

bool DragQueryPoint(HDROP drop, TPoint& point)
{
    if (!drop || !gLiveDrops.count(drop)) return false;
    // In client coordinates of the window that received the files. For an unknown handle point is
    // left unchanged.
    point = drop->point;
    return true;
}

void DragFinish(HDROP drop)
{
    // erase returns 0 for a handle that isn't live, so a second call for the same drop deletes
    // nothing.
    if (gLiveDrops.erase(drop)) delete drop;
}

}  // namespace platform
