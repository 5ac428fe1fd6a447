// Where vortelle finds its plug-in when neither --plugin nor $VORTELLE_PLUGIN
// names one: beside itself (a build folder, the Windows zip), then in
// ../lib/vortelle/ from its folder (the Debian package: /usr/bin/vortelle and
// /usr/lib/vortelle/Vortelle.so), and on Windows in the host's MediaCore
// folder, where the installer puts the .aex.
#pragma once

#include <string>
#include <vector>

namespace vortelle {

// The places in the order they are tried, as UTF-8 paths.
std::vector<std::string> PluginSearchPaths();

// The first of them that exists; the first when none does, so the loader's
// "not found" names the usual place.
std::string FindDefaultPlugin();

// The places for a message: "beside the vortelle program, then ...".
std::string DescribePluginSearch();

// VORTELLE_PLUGIN as this system's shell writes it: "%VORTELLE_PLUGIN%" in
// cmd on Windows, "$VORTELLE_PLUGIN" elsewhere.
std::string PluginVariable();

}  // namespace vortelle
