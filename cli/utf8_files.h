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

// The whole of a file ("-": standard input). Throws CliError "cannot read
// <what> <path>: <reason>" (a folder, a missing file, a read error).
std::string ReadWholeFile(const std::string& path, const std::string& what);

// An environment variable's value as UTF-8; "" when unset.
std::string EnvironmentVariable(const char* name);

// Puts standard input or output in binary mode (Windows translates line
// ends otherwise).
void SetBinaryMode(std::FILE* stream);

}  // namespace vortelle
