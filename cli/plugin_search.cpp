#include "cli/plugin_search.h"

#include <filesystem>
#include <system_error>

#include "host_library/plugin_module.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

// The host's common plug-in folder under Program Files, where After Effects
// and Premiere Pro both look; the installer puts Vortelle in a folder of its
// own, and the zip's users may put the .aex in the folder itself.
constexpr const char* kMediaCoreFolder = "\\Adobe\\Common\\Plug-ins\\7.0\\MediaCore\\";

}  // namespace

std::vector<std::string> PluginSearchPaths() {
  const std::string folder = ExecutableFolder();
  // Written out plainly: /usr/lib/vortelle/Vortelle.so, not /usr/bin/../lib/...
  const std::string library = Utf8Path(FsPath(folder + "../lib/vortelle/" + DefaultPluginFileName()).lexically_normal());
  std::vector<std::string> paths = {folder + DefaultPluginFileName(), library};
#ifdef _WIN32
  if (const std::string programFiles = EnvironmentVariable("ProgramFiles"); !programFiles.empty()) {
    paths.push_back(programFiles + kMediaCoreFolder + "Vortelle\\" + DefaultPluginFileName());
    paths.push_back(programFiles + kMediaCoreFolder + DefaultPluginFileName());
  }
#else
  (void)kMediaCoreFolder;
#endif
  return paths;
}

std::string FindDefaultPlugin() {
  const std::vector<std::string> paths = PluginSearchPaths();
  for (const std::string& path : paths) {
    std::error_code error;
    if (std::filesystem::is_regular_file(FsPath(path), error)) return path;
  }
  return paths.front();
}

std::string DescribePluginSearch() {
#ifdef _WIN32
  return "beside the vortelle program, then in ..\\lib\\vortelle\\ from its folder, then in the host's "
         "MediaCore\\Vortelle and MediaCore folders";
#else
  return "beside the vortelle program, then in ../lib/vortelle/ from its folder";
#endif
}

std::string PluginVariable() {
#ifdef _WIN32
  return "%VORTELLE_PLUGIN%";
#else
  return "$VORTELLE_PLUGIN";
#endif
}

}  // namespace vortelle
