// File names are UTF-8 text everywhere in vortelle. On Linux they are bytes
// the system takes as they are; the Windows build converts them to the wide
// (UTF-16) names Windows' own file functions take, so "ünï 日本.png" is
// written under that name and not under the ANSI code page's "?n? ??.png".
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace vortelle {

// fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

// The filesystem path of a UTF-8 path, and back.
std::filesystem::path FsPath(const std::string& path);
std::string Utf8Path(const std::filesystem::path& path);

// The most a file read as text may hold: a look is a few hundred bytes.
inline constexpr size_t kTextFileLimit = 1024 * 1024;

// The whole of a file ("-": standard input), at most kTextFileLimit bytes.
// Throws CliError "cannot read <what> <path>: <reason>" (a folder, a FIFO or
// device, a file too large, a missing file, a read error) without waiting on
// a FIFO or reading a device.
std::string ReadWholeFile(const std::string& path, const std::string& what);

// An environment variable's value as UTF-8; "" when unset.
std::string EnvironmentVariable(const char* name);

// Puts standard input or output in binary mode (Windows translates line
// ends otherwise).
void SetBinaryMode(std::FILE* stream);

}  // namespace vortelle
