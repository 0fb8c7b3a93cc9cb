#pragma once
// INI files: [Section] headers and Key=Value lines, names compared without case.
// Writes change the file at once, whole or not at all. A value in double quotes reads
// without them; one with blanks at its ends, or in quotes of its own, is written so.
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "base/Result.h"

namespace base {

class TStrings;

class TIniFile {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    long long ReadInteger(const std::string& section, const std::string& key, long long def) const;
    // The same, where a value outside min .. max is damaged and reads as def too.
    long long ReadInteger(const std::string& section, const std::string& key, long long def, long long min,
                          long long max) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // '.' always, so a file reads the same under every regional setting.
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    // Each write fails (and changes nothing on disk) when the name or value cannot be
    // written or the file cannot be written; the reason is the system's words or the refusal.
    Result<> WriteString(const std::string& section, const std::string& key, const std::string& value);
    Result<> WriteInteger(const std::string& section, const std::string& key, long long value);
    Result<> WriteBool(const std::string& section, const std::string& key, bool value);
    Result<> WriteFloat(const std::string& section, const std::string& key, double value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    void ReadSection(const std::string& section, TStrings& keys) const;
    void ReadSections(TStrings& sections) const;
    void ReadSectionValues(const std::string& section, TStrings& values) const;
    Result<> EraseSection(const std::string& section);
    Result<> DeleteKey(const std::string& section, const std::string& key);

    // Batches writes: between BeginUpdate and the outermost EndUpdate writes change
    // only the memory copy; the outermost EndUpdate then saves the file, or says why not.
    // When the file exists but cannot be read at BeginUpdate, the batch's writes and
    // EndUpdate are refused and the file is left alone.
    void BeginUpdate();
    Result<> EndUpdate();
    // Writes the memory copy to the file now; fails, the file left as it is, when the file
    // exists but could never be read (too large, say), as a batch over it is refused.
    Result<> UpdateFile();
    // Why the batch's first refused write (a name or value the file cannot hold) was
    // refused, since the outermost BeginUpdate; empty when none was. Kept after EndUpdate.
    const std::string& BatchRefusal() const { return batchRefusal_; }

private:
    struct Entry {
        std::string key, value;
        bool raw = false;  // comment or blank line, kept as it is in `key`
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        bool header = true;  // false for the lines before the first section
        // Where each key (upper-cased; its first entry) and the entry after the last key
        // lie, made on the first look-up after a change, so that reading or writing every
        // key of a section is linear in the section.
        mutable std::unordered_map<std::string, size_t> keys;
        mutable size_t afterLastKey = 0;
        mutable bool indexed = false;
        // The entry of key, or none.
        const Entry* Find(const std::string& key) const;
        void Index() const;
    };
    // Replaces the memory copy with the file's text.
    void Parse(const std::string& data);
    Result<> Save();
    // Re-reads the file before a change; fails, the memory copy untouched, when it exists
    // but cannot be read.
    Result<> Reload();
    // Applies a change and saves it, or leaves memory and file as they were.
    template <class F> Result<> Change(F&& change);
    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);

    std::string fileName_;
    std::vector<Section> sections_;
    bool crlf_ = true;  // line ends as found in the file, CRLF for a new one
    bool loaded_ = false;  // the memory copy was read from the file, or the file was missing
    std::optional<std::string> onDisk_;  // the file's bytes as last read or written; none: missing
    int updateCount_ = 0;
    std::string batchError_;  // why the running batch cannot be saved
    std::string batchRefusal_;
};

// Writes to one INI file saved together when the update ends. A write the file cannot hold
// (a name or value with a line break) is left out and said by End; the others are saved.
class TIniUpdate {
public:
    explicit TIniUpdate(std::string fileName);

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, long long value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);
    // Saves the writes taken; fails with why the file could not be read or written, or
    // else with the first refused write. Once only.
    Result<> End();

private:
    TIniFile ini_;
};

// Writes to one INI file saved together, whole or not at all: when one of them is refused
// or the file cannot be read or written, the file stays as it was.
class TIniWriteBatch {
public:
    explicit TIniWriteBatch(std::string fileName);

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, long long value);
    // Saves the writes, or says why none was saved: the first refused write, or why the
    // file could not be read or written. Once only.
    Result<> Commit();
    // Commit; EInOutError "Unable to write to <file>. <reason>" when the writes were not saved.
    void Save();

private:
    TIniFile ini_;  // keeps the first refusal (BatchRefusal)
};

}  // namespace base
