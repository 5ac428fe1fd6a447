// vortelle's main: the command line, with the studio where the build has it.
#include "cli/command.h"
#if VORTELLE_STUDIO
#include "studio/studio_command.h"
#endif

namespace {
#if VORTELLE_STUDIO
const vortelle::StudioEntry kStudio = vortelle::RunStudio;
#else
const vortelle::StudioEntry kStudio;
#endif
}  // namespace

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// Windows hands main() its arguments in the ANSI code page, where "日本"
// becomes "??": take them from the wide command line as UTF-8 instead.
int main() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
    args.push_back(arg);
  }
  LocalFree(wide);
  return vortelle::RunCommand(args, kStudio, vortelle::ThreadsAtEnd::kLeaveToExit);
}
#else
int main(int argc, char** argv) {
  return vortelle::RunCommand(argc, argv, kStudio, vortelle::ThreadsAtEnd::kLeaveToExit);
}
#endif
