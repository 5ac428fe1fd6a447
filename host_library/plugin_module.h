// Loading the plug-in binary with the system's loader: dlopen for the Linux
// shared library, LoadLibrary for the Windows .aex.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vortelle {

struct ModuleCloser {
  void operator()(void* handle) const;
};
using ModuleHandle = std::unique_ptr<void, ModuleCloser>;

// Loads the binary at path (UTF-8); throws HostError naming the file and the
// loader's reason when it is missing or not loadable.
ModuleHandle OpenPluginModule(const std::string& path);

// The exported function's address, or null.
void* FindExport(const ModuleHandle& module, const std::string& name);

// The bytes of the "PIPL" resource 16000 (language 1033), where the platform
// keeps resources in the binary (Windows); empty elsewhere or when missing.
std::optional<std::vector<uint8_t>> ReadPiplResource(const ModuleHandle& module);

// True where the binary carries a property-list resource the host reads.
bool PlatformHasPipl();

// The plug-in file's name on this platform, as the build names it
// (Vortelle.so, or Vortelle.aex on Windows).
std::string DefaultPluginFileName();

// The folder holding the running executable (UTF-8), with a trailing
// separator.
std::string ExecutableFolder();

}  // namespace vortelle
