/*
 * Converts names between UTF-8 and the system's own form, and reads short inputs into memory. On
 * Windows, Wide feeds the opening, path and environment calls, and Utf8Path turns wide text back;
 * elsewhere the bytes pass through unchanged. ReadWholeFile takes a stream from OpenRegularFile or
 * standard input, and failures on the way become a CliError.
 */
#include "writers/utf8_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "writers/cli_error.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vortelle {

#ifdef _WIN32
namespace {
// Converts in two passes: the first, with no output buffer, only counts the UTF-16 units, the
// second fills them in. "ü" is two bytes in and one unit out. Empty text returns early because the
// system call rejects a length of zero.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return L"";
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}
}  // namespace
#endif

std::FILE* OpenFile(const std::string& path, const char* mode) {
#ifdef _WIN32
  return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

std::filesystem::path FsPath(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(Wide(path));
#else
  return std::filesystem::path(path);
#endif
}

std::string Utf8Path(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring wide = path.wstring();
  if (wide.empty()) return "";
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
#else
  return path.string();
#endif
}

namespace {

// The file at path opened for reading, once it is known to be a regular
// file: opening a FIFO would wait for a writer, and reading a device may
// never end.
std::FILE* OpenRegularFile(const std::string& path, const std::string& what) {
  const std::string cannot = "cannot read " + what + " " + path + ": ";
#ifdef _WIN32
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(FsPath(path), error);
  if (std::filesystem::is_directory(status)) throw CliError(cannot + "it is a folder");
  // If the status query itself failed, this test is passed over and the open below supplies the
  // reason.
  if (!error && !std::filesystem::is_regular_file(status)) throw CliError(cannot + "it is not a regular file");
  std::FILE* file = OpenFile(path, "rb");
  if (!file) throw CliError(cannot + std::strerror(errno));
  return file;
#else
  // O_NONBLOCK lets the open of a FIFO return at once. The type is then checked on the descriptor,
  // so the file checked is the file read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw CliError(cannot + std::strerror(errno));
  struct stat status {};
  const char* problem = fstat(fd, &status) != 0 ? std::strerror(errno)
                        : S_ISDIR(status.st_mode) ? "it is a folder"
                        : !S_ISREG(status.st_mode) ? "it is not a regular file (a FIFO, a device or a socket)"
                                                   : nullptr;
  // On success the stream owns fd, and fclose releases both; on failure fd must be closed here.
  std::FILE* file = problem ? nullptr : fdopen(fd, "rb");
  if (!file) {
    if (!problem) problem = std::strerror(errno);
    close(fd);
    throw CliError(cannot + problem);
  }
  return file;
#endif
}

}  // namespace

std::string ReadWholeFile(const std::string& path, const std::string& what) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "from standard input" : path;
  std::FILE* file = standardInput ? stdin : OpenRegularFile(path, what);
  if (standardInput) SetBinaryMode(stdin);
  std::string text;
  char buffer[65536];
  size_t got = 0;
  // Reading goes on at exactly the limit, so 1048576 bytes are accepted, while one more byte ends
  // the loop and is refused below. Endless input stops within one buffer past the limit.
  while (text.size() <= kTextFileLimit && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int error = errno;
  if (!standardInput) std::fclose(file);
  if (failed) throw CliError("cannot read " + what + " " + name + ": " + std::strerror(error));
  if (text.size() > kTextFileLimit)
    throw CliError("cannot read " + what + " " + name + ": it is larger than " +
                   std::to_string(kTextFileLimit / (1024 * 1024)) + " MB");
  return text;
}

std::string EnvironmentVariable(const char* name) {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(Wide(name).c_str());
  return value ? Utf8Path(std::filesystem::path(value)) : "";
#else
  const char* value = std::getenv(name);
  // A variable set to nothing looks the same as an unset one.
  return value ? value : "";
#endif
}

void SetBinaryMode(std::FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

}  // namespace vortelle
