/*
 * Keeps an INI file in memory as an ordered list of sections and lines, answers reads from that
 * copy and writes changes back whole. Outside a batch a change first reloads the file, so that it
 * applies to what is on disk now, and then saves at once. Between BeginUpdate and the outermost
 * EndUpdate, changes gather in memory and are saved together. TIniUpdate and TIniWriteBatch each
 * hold such a batch open and differ after a refused write: the first still saves the rest, the
 * second saves nothing.
 */
#include "base/IniFile.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <sys/stat.h>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "base/StringList.h"

namespace base {

namespace {

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Names that would not read back as written are refused.
bool ValidName(const std::string& s, bool isKey) {
    if (s.empty() || HasLineBreak(s)) return false;
    if (isKey) return s.find('=') == std::string::npos && s[0] != '[' && s[0] != ';';
    // Parse ends a section name at the first ']', so a section named a]b would read back as a.
    return s.find(']') == std::string::npos;
}

// The profile convention: a value in double quotes is read without them. A value that
// would lose blanks at its ends, or its own quotes, is written in quotes.
std::string ValueFromFile(const std::string& text) {
    // The size test leaves a lone quote mark as it is, since one character cannot be both the
    // opening and the closing mark.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// ValueFromFile strips exactly one pair of quotes, so a value that already has a pair gets a
// second: "x" is stored as ""x"" and reads back as "x".
std::string ValueForFile(const std::string& value) {
    if (value.empty()) return value;
    const bool blankEnds = Trim(value).size() != value.size();
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return blankEnds || quoted ? "\"" + value + "\"" : value;
}

// Settings files are small; a larger one is not what this class keeps in memory.
constexpr std::uintmax_t kMaxIniFileSize = 16u << 20;

}  // namespace

// A missing file counts as loaded, because Reload succeeds for it with no sections.
TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    // One that cannot be read starts empty, and is not saved over (UpdateFile).
    loaded_ = Reload().Ok();
}

// Files each line under the latest header. Lines that are not key=value pairs are kept raw, which
// lets Save put comments and blank lines back in their places.
void TIniFile::Parse(const std::string& data) {
    sections_.clear();
    // The first line break sets the style Save uses for every line: "a\nb\r\n" is saved with \n
    // throughout. Text without any \n leaves CRLF.
    crlf_ = true;
    size_t crlf = data.find("\r\n"), lf = data.find('\n');
    if (lf != std::string::npos && (crlf == std::string::npos || crlf > lf)) crlf_ = false;

    size_t i = 0;
    while (i < data.size()) {
        size_t start = i;
        while (i < data.size() && data[i] != '\r' && data[i] != '\n') ++i;
        std::string line = data.substr(start, i - start);
        // Taking an optional \r and then an optional \n makes \r\n one break instead of two, and
        // also accepts either character alone.
        if (i < data.size() && data[i] == '\r') ++i;
        if (i < data.size() && data[i] == '\n') ++i;

        std::string t = Trim(line);
        if (!t.empty() && t[0] == '[') {
            size_t close = t.find(']');
            Section s;
            // For "[ab]" close is 3, so two characters from index 1 give ab. Without a ']' the
            // rest of the line is the name.
            s.name = Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
            sections_.push_back(std::move(s));
            continue;
        }
        // Lines above the first header go into a section with header false, which FindSection
        // passes over and Save writes without a bracket line.
        if (sections_.empty()) {
            Section pre;
            pre.header = false;
            sections_.push_back(std::move(pre));
        }
        Entry e;
        size_t eq = t.find('=');
        if (t.empty() || t[0] == ';' || t[0] == '#' || eq == std::string::npos || eq == 0) {
            e.raw = true;
            // The untrimmed line is kept, so a comment's indentation survives a save.
            e.key = line;
        } else {
            // Blanks around the key and value are dropped: " a = 1 " is saved as a=1.
            e.key = Trim(std::string_view(t).substr(0, eq));
            e.value = Trim(std::string_view(t).substr(eq + 1));
        }
        sections_.back().entries.push_back(std::move(e));
    }
}

// On failure the sections held in memory stay as they were, though onDisk_ is already cleared.
Result<> TIniFile::Reload() {
    // Unless the read below succeeds, Save has no earlier bytes to compare with and so cannot skip
    // its write.
    onDisk_.reset();
    const Result<std::string> read = ReadFileLimited(fileName_, kMaxIniFileSize);
    if (read) {
        Parse(*read);
        onDisk_ = *read;
        loaded_ = true;
        return Result<>::Success();
    }
    // A missing file is empty; one that exists but cannot be read must not be replaced.
    struct stat st {};
    if (::stat(fileName_.c_str(), &st) == 0)
        return Result<>::Failure("Cannot read \"" + fileName_ + "\" to change it. " + read.Reason());
    sections_.clear();
    loaded_ = true;
    return Result<>::Success();
}

Result<> TIniFile::Save() {
    const char* lineEnd = crlf_ ? "\r\n" : "\n";
    std::string out;
    for (const Section& s : sections_) {
        if (s.header) out += "[" + s.name + "]" + lineEnd;
        for (const Entry& e : s.entries) {
            if (e.raw)
                out += e.key;
            else
                out += e.key + "=" + e.value;
            out += lineEnd;
        }
    }
    // The file already holds these very bytes: left as it is.
    if (onDisk_ && *onDisk_ == out) return Result<>::Success();
    if (const auto written = WriteFileAtomic(fileName_, out); !written) return Result<>::Failure(written.Reason());
    // Set only after the write succeeded, so that a failed one is not taken for done by the next
    // Save.
    onDisk_ = std::move(out);
    return Result<>::Success();
}

// Runs a callable that edits sections_ and returns whether it altered anything. Inside a batch
// that answer is ignored, as the outermost EndUpdate saves anyway.
template <class F>
Result<> TIniFile::Change(F&& change) {
    if (updateCount_ > 0) {
        // A batch over a file that could not be read is never saved.
        if (!batchError_.empty()) return Result<>::Failure(batchError_);
        change();
        return Result<>::Success();
    }
    // Copied before the reload, so a failed save brings back what reads gave before this call, not
    // the freshly read file.
    std::vector<Section> before = sections_;
    BASE_TRY(Reload());
    if (!change()) return Result<>::Success();  // nothing to change
    Result<> saved = Save();
    if (!saved) sections_ = std::move(before);  // a failed write changes nothing, here or on disk
    return saved;
}

// Built on the first lookup and reused until indexed is cleared. A read through a const object can
// therefore still write these fields.
void TIniFile::Section::Index() const {
    if (indexed) return;
    keys.clear();
    afterLastKey = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].raw) continue;
        keys.emplace(UpperCase(entries[i].key), i);
        afterLastKey = i + 1;
    }
    indexed = true;
}

// Expects a trimmed key and ignores its case. The result points into entries, so an insertion or
// removal there makes it invalid.
const TIniFile::Entry* TIniFile::Section::Find(const std::string& key) const {
    Index();
    const auto it = keys.find(UpperCase(key));
    return it == keys.end() ? nullptr : &entries[it->second];
}

// The first section of that name wins; keys under a later header with the same name are not
// reached.
const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
    const std::string n = Trim(name);
    for (const Section& s : sections_)
        if (s.header && SameText(s.name, n)) return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::FindSection(const std::string& name) {
    const std::string n = Trim(name);
    for (Section& s : sections_)
        if (s.header && SameText(s.name, n)) return &s;
    return nullptr;
}

// The default stands in for a missing section or key only. A key that is present with nothing
// after its '=' gives an empty string.
std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const Section* s = FindSection(section);
    if (!s) return def;
    const Entry* e = s->Find(Trim(key));
    return e ? ValueFromFile(e->value) : def;
}

long long TIniFile::ReadInteger(const std::string& section, const std::string& key, long long def) const {
    std::string v = ReadString(section, key, std::string());
    // Hexadecimal is read here and the rest is left to StrToIntDef: 0xFF gives 255, while sixteen
    // F digits give the default, not -1.
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        unsigned long long x = 0;
        for (size_t i = 2; i < v.size(); ++i) {
            char c = v[i];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            // Tested before multiplying: x may take another digit only while its top four bits are
            // clear, otherwise x * 16 would overflow and wrap to a wrong number.
            if (d < 0 || x > (~0ull >> 4)) return def;
            x = x * 16 + static_cast<unsigned>(d);
        }
        // Out of range, like a decimal that does not fit.
        if (x > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return def;
        return static_cast<long long>(x);
    }
    return StrToIntDef(v, def);
}

long long TIniFile::ReadInteger(const std::string& section, const std::string& key, long long def, long long min,
                                long long max) const {
    const long long v = ReadInteger(section, key, def);
    // A value outside the range is replaced, not clamped: with 1 to 10 allowed and a default of 5,
    // a stored 50 gives 5. The default itself is not checked.
    return v >= min && v <= max ? v : def;
}

// Any number other than 0 counts as true.
bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    double v = 0;
    return TryParseDouble(ReadString(section, key, std::string()), v) ? v : def;
}

Result<> TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string sec = Trim(section), k = Trim(key);
    const std::string v = ValueForFile(value);
    // Checked before Change runs, so a refused write touches neither the memory copy nor the file.
    const char* refused = !ValidName(sec, false) ? "the section name cannot be written"
                          : !ValidName(k, true)  ? "the key cannot be written"
                          : HasLineBreak(value)  ? "the value has a line break"
                                                 : nullptr;
    if (refused) {
        std::string why = "Cannot write [" + sec + "] " + k + " to \"" + fileName_ + "\": " + refused;
        // Only the first refusal of a batch is kept, for callers that drop the result of each
        // write and ask once at the end.
        if (updateCount_ > 0 && batchRefusal_.empty()) batchRefusal_ = why;
        return Result<>::Failure(std::move(why));
    }
    return Change([&] {
        // Looked up inside the callback because Change may reload first, which replaces the
        // sections and would leave an earlier pointer dangling.
        Section* s = FindSection(sec);
        if (!s) {
            Section n;
            n.name = sec;
            sections_.push_back(std::move(n));
            // Taken after push_back, which may move the whole vector.
            s = &sections_.back();
        }
        if (const Entry* found = s->Find(k)) {
            // Find gives a pointer to const; its distance from the first entry is the index of the
            // same entry in writable form.
            Entry& e = s->entries[size_t(found - s->entries.data())];
            // The stored forms are compared, quotes included. Returning false spares the save
            // outside a batch.
            if (e.value == v) return false;
            e.value = v;
            return true;
        }
        // Only blank and comment lines follow the new key: no key's place moves.
        const size_t at = s->afterLastKey;
        Entry e;
        e.key = k;
        e.value = v;
        // Find has just filled the index, so afterLastKey is current even for a new section. With
        // a comment, a=1 and a blank line it is 2, which puts the new key between a=1 and the
        // blank line.
        s->entries.insert(s->entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
        // The index is patched instead of cleared, so adding many keys does not rescan the section
        // each time.
        s->keys.emplace(UpperCase(k), at);
        s->afterLastKey = at + 1;
        return true;
    });
}

Result<> TIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
    return WriteString(section, key, IntToStr(value));
}

Result<> TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

Result<> TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    return WriteString(section, key, FormatShortest(value));
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(section);
    return s && s->Find(Trim(key));
}

// The list is emptied even when the section does not exist. Keys come in file order, spelled as in
// the file.
void TIniFile::ReadSection(const std::string& section, TStrings& keys) const {
    keys.BeginUpdate();
    keys.Clear();
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries)
            if (!e.raw) keys.Add(e.key);
    keys.EndUpdate();
}

// A name that has several headers is listed once for each.
void TIniFile::ReadSections(TStrings& sections) const {
    sections.BeginUpdate();
    sections.Clear();
    for (const Section& s : sections_)
        if (s.header) sections.Add(s.name);
    sections.EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& values) const {
    values.BeginUpdate();
    values.Clear();
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries)
            if (!e.raw) values.Add(e.key + "=" + ValueFromFile(e.value));
    values.EndUpdate();
}

// Removes each section of that name, with its comments, where a lookup sees only the first.
Result<> TIniFile::EraseSection(const std::string& section) {
    return Change([&] {
        bool any = false;
        const std::string n = Trim(section);
        // Going backwards keeps the indexes still to be visited valid after an erase.
        for (size_t i = sections_.size(); i > 0; --i) {
            if (sections_[i - 1].header && SameText(sections_[i - 1].name, n)) {
                sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i - 1));
                any = true;
            }
        }
        return any;
    });
}

Result<> TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    return Change([&] {
        Section* s = FindSection(section);
        if (!s) return false;
        const std::string k = Trim(key);
        for (size_t i = 0; i < s->entries.size(); ++i) {
            if (!s->entries[i].raw && SameText(s->entries[i].key, k)) {
                s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(i));
                // The entries after the erased one have moved down, so the stored positions are
                // stale; the next Find rebuilds them.
                s->indexed = false;
                return true;
            }
        }
        return false;
    });
}

// Only the outermost call reloads, since a nested reload would throw away changes already
// gathered. A failed reload is remembered, and then every Change in the batch is refused and the
// final EndUpdate reports it.
void TIniFile::BeginUpdate() {
    if (updateCount_ == 0) {
        batchError_.clear();
        batchRefusal_.clear();
        if (const Result<> reloaded = Reload(); !reloaded) batchError_ = reloaded.Reason();
    }
    ++updateCount_;
}

Result<> TIniFile::EndUpdate() {
    // A call without an open batch does nothing and counts as success.
    if (updateCount_ <= 0) return Result<>::Success();
    if (--updateCount_ > 0) return Result<>::Success();
    if (!batchError_.empty()) {
        std::string why = std::move(batchError_);
        // A moved-from string has no specified content, so it is cleared explicitly.
        batchError_.clear();
        return Result<>::Failure(std::move(why));
    }
    // Unlike in Change, a failed save here leaves the gathered changes in memory.
    return Save();
}

// Saves at once, even in the middle of a batch, which stays open.
Result<> TIniFile::UpdateFile() {
    if (updateCount_ > 0 && !batchError_.empty()) return Result<>::Failure(batchError_);
    // A memory copy that never held the file would save an empty file over it.
    if (!loaded_)
        BASE_TRY(Reload());
    onDisk_.reset();  // asked for: written even if the file seems to hold it
    return Save();
}

// A file that cannot be read is not reported here; the reason comes out of End.
TIniUpdate::TIniUpdate(std::string fileName) : ini_(std::move(fileName)) { ini_.BeginUpdate(); }

// A refused write is kept as BatchRefusal, which End gives.
void TIniUpdate::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    (void)ini_.WriteString(section, key, value);
}

void TIniUpdate::WriteInteger(const std::string& section, const std::string& key, long long value) {
    (void)ini_.WriteInteger(section, key, value);
}

void TIniUpdate::WriteBool(const std::string& section, const std::string& key, bool value) {
    (void)ini_.WriteBool(section, key, value);
}

void TIniUpdate::WriteFloat(const std::string& section, const std::string& key, double value) {
    (void)ini_.WriteFloat(section, key, value);
}

// The save comes before the refusal check, so a failure naming a refused write still means that
// the accepted ones reached the file.
Result<> TIniUpdate::End() {
    BASE_TRY(ini_.EndUpdate());
    if (const std::string& refused = ini_.BatchRefusal(); !refused.empty()) return Result<>::Failure(refused);
    return Result<>::Success();
}

TIniWriteBatch::TIniWriteBatch(std::string fileName) : ini_(std::move(fileName)) { ini_.BeginUpdate(); }

void TIniWriteBatch::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    (void)ini_.WriteString(section, key, value);  // a refusal is kept as BatchRefusal
}

void TIniWriteBatch::WriteInteger(const std::string& section, const std::string& key, long long value) {
    (void)ini_.WriteInteger(section, key, value);
}

// Call it once: EndUpdate closes the batch even if its save fails, so a further call finds none
// open and returns success without writing.
Result<> TIniWriteBatch::Commit() {
    // After a refusal the batch is never ended, so the memory copy goes unsaved.
    if (const std::string& refused = ini_.BatchRefusal(); !refused.empty()) return Result<>::Failure(refused);
    return ini_.EndUpdate();
}

// Commit for callers that work with exceptions: either failure, a refusal or a failed save, is
// thrown with its reason.
void TIniWriteBatch::Save() {
    if (const Result<> saved = Commit(); !saved)
        throw EInOutError("Unable to write to " + ini_.FileName() + ". " + saved.Reason());
}

}  // namespace base
