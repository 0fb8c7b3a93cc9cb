#pragma once
// File-name helpers. Both '/' and '\\' separate folders.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace base {

std::string ExtractFilePath(std::string_view name);   // folder with its trailing separator
std::string ExtractFileDir(std::string_view name);    // folder without it
std::string ExtractFileName(std::string_view name);   // name and extension
std::string ExtractFileExt(std::string_view name);    // ".ext", or "" when none
std::string ChangeFileExt(std::string_view name, std::string_view ext);
bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& name);
bool DeleteFile(const std::string& name);

// Whether `path` may be written, or made in its folder when it does not exist, by the mode
// bits: the owner's write bit for its owner and any write bit for root (whom the system
// would let write anyway), otherwise what the system says. So every user is refused alike.
bool MayWrite(const std::string& path);

// How a file write failed: NotCreated when not even a temporary file could be made
// beside the target, NotWritten when one was but the write did not complete.
enum class WriteFault { NotCreated, NotWritten };
// Writes `data` to `path` whole or not at all: a temporary file beside the target,
// flushed and checked, renamed over the target only when all was written.
// On failure the reason says why and the old file is untouched.
// Only a regular file is replaced: a folder, a FIFO or a device is refused.
Result<void, WriteFault> WriteFileAtomic(const std::string& path, std::string_view data);
// Makes a write past the process's file size limit fail with EFBIG instead of killing the
// process; a handler someone else installed is left alone.
void IgnoreFileSizeSignal();
// Reads a regular file whole; false (data untouched) for a missing file, a folder, a FIFO
// or a device.
bool ReadFile(const std::string& path, std::string& data);
// Reads a regular file of at most `limit` bytes whole, or says why not: missing or
// unreadable, a folder, a FIFO or a device, or too large.
Result<std::string> ReadFileLimited(const std::string& path, std::uintmax_t limit);
// The user's configuration folder for the program, with its trailing separator:
// $XDG_CONFIG_HOME/Korvelo/, else ~/.config/Korvelo/. Not made here.
std::string UserConfigDir();
// The INI file that stands in for the registry: "registry.ini" in UserConfigDir().
std::string RegistryIniPath();
// A settings file named after a registry key ("\\" and "/" become "_") in UserConfigDir().
std::string UserConfigFile(std::string key);
// Makes the folder that will hold path, as a registry key is made on its first write.
void MakeParentFolder(const std::string& path);

}  // namespace base
