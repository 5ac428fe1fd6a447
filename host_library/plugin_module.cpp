#include "host_library/plugin_module.h"

#include <filesystem>

#include "host_library/host_error.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <vector>
#endif

namespace vortelle {
namespace {

#ifdef _WIN32
// Paths are UTF-8 text; Windows' own functions take UTF-16.
std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
  return wide;
}

// The system's message for the last error, with its inserts filled in:
// "%1" is subject (the file the call was about), and any other insert,
// which the call had no value for, is left out.
std::string LastWindowsError(const std::string& subject) {
  wchar_t* text = nullptr;
  const DWORD code = GetLastError();
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (!text) return "error " + std::to_string(code);
  const std::wstring wide(text);
  LocalFree(text);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string raw(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, raw.data(), size, nullptr, nullptr);

  std::string message;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%' || i + 1 == raw.size() || raw[i + 1] < '1' || raw[i + 1] > '9') {
      message += raw[i];
      continue;
    }
    const bool first = raw[i + 1] == '1' && (i + 2 == raw.size() || raw[i + 2] < '0' || raw[i + 2] > '9');
    ++i;
    while (i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '9') ++i;
    if (i + 1 < raw.size() && raw[i + 1] == '!') i = std::min(raw.find('!', i + 2), raw.size() - 1);  // "%1!s!"
    if (first) message += subject;
  }
  // One line, without the trailing full stop or the space an empty insert left.
  for (char& c : message)
    if (c == '\r' || c == '\n') c = ' ';
  while (!message.empty() && (message.back() == ' ' || message.back() == '.')) message.pop_back();
  return message;
}
#else
// The loader maps a library's segments without checking that the file holds
// them, and a cut-short file then dies of SIGBUS while being relocated. So
// the file must be a 64-bit x86-64 ELF shared object whose every loadable
// segment lies inside it. Returns what is wrong, or "" when nothing is.
std::string CheckElfLibrary(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return "cannot be read";
  const auto size = static_cast<uint64_t>(file.tellg());
  Elf64_Ehdr header{};
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return "not a shared library";
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_machine != EM_X86_64 || header.e_type != ET_DYN)
    return "not a 64-bit x86-64 shared library";
  if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phoff > size ||
      header.e_phnum > (size - header.e_phoff) / sizeof(Elf64_Phdr))
    return "damaged: its program headers lie outside the file";
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  file.seekg(static_cast<std::streamoff>(header.e_phoff));
  file.read(reinterpret_cast<char*>(segments.data()), static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr)));
  if (!file) return "damaged: its program headers cannot be read";
  for (const Elf64_Phdr& segment : segments)
    if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
      return "damaged or cut short: it is " + std::to_string(size) + " bytes, its code needs " +
             std::to_string(segment.p_offset + segment.p_filesz);
  return "";
}
#endif

}  // namespace

void ModuleCloser::operator()(void* handle) const {
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(handle));
#else
  dlclose(handle);
#endif
}

ModuleHandle OpenPluginModule(const std::string& path) {
  std::error_code error;
#ifdef _WIN32
  if (!std::filesystem::is_regular_file(std::filesystem::path(Wide(path)), error))
    throw HostError("plug-in not found: " + path);
  // No error dialog boxes from the loader: this is a command-line program.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryW(Wide(path).c_str());
  if (!module) throw HostError("cannot load plug-in " + path + ": " + LastWindowsError(path));
  return ModuleHandle(module);
#else
  if (!std::filesystem::is_regular_file(path, error)) throw HostError("plug-in not found: " + path);
  // A path without a slash would be searched for in the library path instead.
  const std::string loadable = path.find('/') == std::string::npos ? "./" + path : path;
  if (const std::string fault = CheckElfLibrary(path); !fault.empty())
    throw HostError("cannot load plug-in " + path + ": " + fault);
  void* module = dlopen(loadable.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw HostError("cannot load plug-in " + path + ": " + dlerror());
  return ModuleHandle(module);
#endif
}

void* FindExport(const ModuleHandle& module, const std::string& name) {
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module.get()), name.c_str()));
#else
  return dlsym(module.get(), name.c_str());
#endif
}

std::optional<std::vector<uint8_t>> ReadPiplResource(const ModuleHandle& module) {
#ifdef _WIN32
  HMODULE handle = static_cast<HMODULE>(module.get());
  HRSRC info = FindResourceExA(handle, "PIPL", MAKEINTRESOURCEA(16000), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (!info) return std::nullopt;
  HGLOBAL loaded = LoadResource(handle, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + SizeofResource(handle, info));
#else
  (void)module;
  return std::nullopt;
#endif
}

bool PlatformHasPipl() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

std::string DefaultPluginFileName() { return VORTELLE_PLUGIN_FILE_NAME; }

std::string ExecutableFolder() {
#ifdef _WIN32
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  const int size = WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), text.data(), size, nullptr, nullptr);
  return text.substr(0, text.find_last_of("\\/") + 1);
#else
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return exe.parent_path().string() + "/";
#endif
}

}  // namespace vortelle
