// What scripts/package writes into dist/, tested as a user meets it: the
// Windows installer run silently under Wine in a prefix of its own, the .deb
// checked by lintian and unpacked into a scratch root, its manual page and
// completion read back; and every place the version shows, compared.
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/cli/image_files.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

namespace fs = std::filesystem;

// The version as the built vortelle states it ("vortelle 1.0.0" first).
std::string BuiltVersion() {
  // An empty result stands for a failed run or an unexpected first line; Packages::SetUp turns it
  // into a test failure.
  const RunResult run = RunVortelle({"--version"});
  std::smatch match;
  if (run.status != 0 || !std::regex_search(run.out, match, std::regex("^vortelle (\\S+)\n"))) return "";
  return match[1];
}

std::string Dist(const std::string& name) { return std::string(VORTELLE_DIST) + "/" + name; }
std::string Installer(const std::string& version) { return Dist("Vortelle-" + version + "-win64-setup.exe"); }
std::string Zip(const std::string& version) { return Dist("Vortelle-" + version + "-win64.zip"); }
std::string Deb(const std::string& version) { return Dist("vortelle_" + version + "_amd64.deb"); }
std::string WebZip(const std::string& version) { return Dist("Vortelle-" + version + "-web.zip"); }

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The text is parsed by bash, so callers put paths in single quotes to keep spaces in them from
// splitting words.
RunResult Shell(const std::string& script, const RunOptions& options = {}) {
  return RunProgram("/bin/bash", {"-c", script}, options);
}

// Newlines are dropped, and one at the very end adds no empty line; empty text gives an empty
// list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The named presets the tree ships (presets/*.json), by name.
std::vector<std::string> ShippedPresets() {
  // Without the presets folder the list is empty and the tests that use it skip their looks.
  // Directory order is unspecified, so the sort is what makes front() the same preset on each run.
  std::vector<std::string> names;
  if (fs::is_directory(VORTELLE_PRESETS))
    for (const auto& entry : fs::directory_iterator(VORTELLE_PRESETS))
      if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Decoded samples are compared, not file bytes, so two PNGs that are compressed differently can
// still match. The size checks come first; a failed ASSERT here leaves this helper, and the
// calling test goes on.
void ExpectSamePixels(const std::string& a, const std::string& b) {
  const Image first = ReadPng(a), second = ReadPng(b);
  ASSERT_EQ(first.width, second.width);
  ASSERT_EQ(first.height, second.height);
  ASSERT_EQ(first.channels, second.channels);
  EXPECT_TRUE(first.samples == second.samples) << a << " and " << b << " differ";
}

// The options a manual page's text lists as entries ("       -o, --output FILE"),
// not those its examples mention.
std::set<std::string> ManOptions(const std::string& text) {
  std::set<std::string> options;
  for (const std::string& line : Lines(text)) {
    // Entries are told from other text by exactly seven spaces before the dash; an example that
    // begins with the program's name does not match.
    if (line.rfind("       -", 0) != 0) continue;
    std::istringstream words(line);
    // Reading stops at the first word without a dash: "-o, --output FILE" gives "-o" and
    // "--output" and ends at FILE. The cut at the comma makes the names equal to those from
    // HelpOptions.
    for (std::string word; words >> word && word[0] == '-';) options.insert(word.substr(0, word.find(',')));
  }
  return options;
}

class Packages : public ::testing::Test {
 protected:
  void SetUp() override {
    // package_dist skips, and makes nothing, without these.
    const std::string windows = VORTELLE_WINDOWS_BUILD;
    if (!fs::exists(windows + "/vortelle.exe"))
      GTEST_SKIP() << "no Windows build at " << windows << " (cmake --preset windows && cmake --build --preset windows)";
    if (!fs::exists(Dist("web/index.html"))) GTEST_SKIP() << "no web edition in " << Dist("web") << " (scripts/web)";
    version_ = BuiltVersion();
    ASSERT_FALSE(version_.empty()) << "vortelle --version states no version";
    for (const std::string& file :
         std::vector<std::string>{Installer(version_), Zip(version_), Deb(version_), WebZip(version_)})
      ASSERT_TRUE(fs::is_regular_file(file)) << file << " is missing: scripts/package writes it";
  }
  std::string version_;
};

// ---- the web edition ------------------------------------------------------

// The zip is the site scripts/web made, whole, under a folder named for the
// version: the page, both modules, and a look for every preset that ships.
// (tests/browser/web.test.mjs tests the site itself in a browser.)
TEST_F(Packages, WebZipHoldsTheWholeSiteWithBothModulesAndTheLooks) {
  const TempFolder folder;
  ASSERT_EQ(Shell("cmake -E tar xf '" + WebZip(version_) + "'", RunOptions{folder.path(), {}, ""}).status, 0);
  const fs::path unpacked = folder.Path("Vortelle-" + version_ + "-web");
  const fs::path site = fs::path(VORTELLE_DIST) / "web";
  std::set<std::string> zipped, built;
  for (const auto& entry : fs::recursive_directory_iterator(unpacked))
    if (entry.is_regular_file()) zipped.insert(fs::relative(entry.path(), unpacked).string());
  for (const auto& entry : fs::recursive_directory_iterator(site))
    if (entry.is_regular_file()) built.insert(fs::relative(entry.path(), site).string());
  EXPECT_EQ(zipped, built);
  for (const char* file : {"index.html", "web.js", "studio.js", "vortelle-simd.wasm", "vortelle-scalar.wasm"})
    EXPECT_TRUE(zipped.count(file)) << file;
  for (const std::string& name : ShippedPresets()) EXPECT_TRUE(zipped.count("looks/" + name + ".json")) << name;
}

// ---- every place the version shows --------------------------------------

TEST_F(Packages, AgreeOnTheVersionWithVortelleAndThePlugin) {
  const TempFolder folder;
  ASSERT_EQ(Shell("cmake -E tar xf '" + Zip(version_) + "'", RunOptions{folder.path(), {}, ""}).status, 0);
  const std::string unpacked = folder.Path("Vortelle-" + version_ + "-win64");

  const RunResult aex = RunProgram(VORTELLE_SYSTEM_PYTHON, {VORTELLE_READ_VERSIONS, unpacked + "/Vortelle.aex"});
  ASSERT_EQ(aex.status, 0) << aex.err;
  EXPECT_NE(aex.out.find("pipl " + version_ + " 0x"), std::string::npos) << aex.out;
  EXPECT_NE(aex.out.find("file-version " + version_ + ".0\n"), std::string::npos) << aex.out;
  EXPECT_NE(aex.out.find("product-version " + version_ + "\n"), std::string::npos) << aex.out;

  for (const std::string& exe : std::vector<std::string>{unpacked + "/vortelle.exe", Installer(version_)}) {
    const RunResult run = RunProgram(VORTELLE_SYSTEM_PYTHON, {VORTELLE_READ_VERSIONS, exe});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("product-version " + version_ + "\n"), std::string::npos) << exe << ": " << run.out;
  }

  const RunResult deb = RunProgram("/usr/bin/dpkg-deb", {"-f", Deb(version_), "Version"});
  EXPECT_EQ(deb.out, version_ + "\n");

  // The plug-in vortelle loaded reports the same version word.
  const RunResult run = RunVortelle({"--version"});
  EXPECT_NE(run.out.find("\nplug-in Vortelle " + version_ + ", "), std::string::npos) << run.out;
}

// ---- stripped binaries, their debug information beside ------------------

std::string Sections(const std::string& file) {
  const RunResult run = RunProgram("/usr/bin/objdump", {"-h", file});
  EXPECT_EQ(run.status, 0) << file << ": " << run.err;
  return run.out;
}

// Every PE and ELF file a package ships has no .debug_* section and names its
// debug file; the debug archive in dist/ holds that file, debug sections and all.
TEST_F(Packages, ShipStrippedBinariesWhoseDebugInformationIsInTheDebugArchive) {
  const TempFolder unpacked;
  ASSERT_EQ(Shell("cmake -E tar xf '" + Zip(version_) + "' && dpkg-deb -x '" + Deb(version_) + "' deb && tar xf '" +
                  Dist("Vortelle-" + version_ + "-debug.tar.xz") + "'", RunOptions{unpacked.path(), {}, ""}).status, 0);
  const std::string zip = unpacked.Path("Vortelle-" + version_ + "-win64/");
  const std::string debug = unpacked.Path("Vortelle-" + version_ + "-debug/");
  const std::pair<std::string, std::string> shipped[] = {
      {zip + "vortelle.exe", debug + "win64/vortelle.exe.debug"},
      {zip + "Vortelle.aex", debug + "win64/Vortelle.aex.debug"},
      {unpacked.Path("deb/usr/bin/vortelle"), debug + "amd64/vortelle.debug"},
      {unpacked.Path("deb/usr/lib/vortelle/Vortelle.so"), debug + "amd64/Vortelle.so.debug"},
      {zip + "frei0r-1/vortelle.dll", debug + "win64/vortelle.dll.debug"},
      {unpacked.Path("deb/usr/lib/frei0r-1/vortelle.so"), debug + "amd64/vortelle.so.debug"},
  };
  for (const auto& [binary, debugFile] : shipped) {
    SCOPED_TRACE(binary);
    const std::string sections = Sections(binary);
    EXPECT_EQ(sections.find(" .debug_"), std::string::npos) << sections;
    EXPECT_NE(sections.find(" .gnu_debuglink "), std::string::npos) << sections;
    ASSERT_TRUE(fs::is_regular_file(debugFile));
    EXPECT_NE(Sections(debugFile).find(" .debug_info "), std::string::npos);
  }
}

// The guide as a page a browser shows, beside its pictures, in both packages;
// it points to no file that no package holds.
TEST_F(Packages, BothHoldTheGuideAsHtmlBesideItsPictures) {
  const TempFolder unpacked;
  ASSERT_EQ(Shell("cmake -E tar xf '" + Zip(version_) + "' && dpkg-deb -x '" + Deb(version_) + "' deb",
                  RunOptions{unpacked.path(), {}, ""}).status, 0);
  for (const std::string& folder :
       {unpacked.Path("Vortelle-" + version_ + "-win64/"), unpacked.Path("deb/usr/share/doc/vortelle/")}) {
    SCOPED_TRACE(folder);
    const std::string page = ReadFile(folder + "guide.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<table>"), std::string::npos);
    EXPECT_EQ(page.find("README"), std::string::npos);
    // Every picture it shows is beside it: the strips in gallery/, the frame shapes and the studio.
    const std::regex picture("src=\"([^\"]+)\"");
    int strips = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), picture), end; it != end; ++it) {
      EXPECT_TRUE(fs::is_regular_file(folder + (*it)[1].str())) << (*it)[1];
      if ((*it)[1].str().rfind("gallery/", 0) == 0) ++strips;
    }
    EXPECT_GT(strips, 60);
    EXPECT_TRUE(fs::is_regular_file(folder + "reference.md"));
  }
}

// Each package carries the Apache-2.0 licence and names the third-party code
// compiled or linked into what it ships: the .deb in its machine-readable
// copyright file, the zip (and so the installer, which installs the zip's
// files) in LICENSE.txt and THIRD-PARTY.txt; the installer shows the licence.
TEST_F(Packages, AllThreeCarryTheLicenceAndTheThirdPartyCode) {
  const TempFolder unpacked;
  ASSERT_EQ(Shell("cmake -E tar xf '" + Zip(version_) + "' && dpkg-deb -x '" + Deb(version_) + "' deb",
                  RunOptions{unpacked.path(), {}, ""}).status, 0);
  const std::string copyright = ReadFile(unpacked.Path("deb/usr/share/doc/vortelle/copyright"));
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("Files: *\nCopyright: 2026-2027 Braxo\nLicense: Apache-2.0\n"), std::string::npos);
  EXPECT_NE(copyright.find("/usr/share/common-licenses/Apache-2.0"), std::string::npos);
  const std::string folder = unpacked.Path("Vortelle-" + version_ + "-win64/");
  const std::string licence = ReadFile(folder + "LICENSE.txt");
  EXPECT_NE(licence.find("Apache License\r\n                           Version 2.0, January 2004"), std::string::npos);
  EXPECT_NE(licence.find("END OF TERMS AND CONDITIONS"), std::string::npos);
  const std::string windows = ReadFile(folder + "THIRD-PARTY.txt");
  for (const char* code : {"CLI11", "nlohmann/json", "cpp-httplib"}) {
    EXPECT_NE(copyright.find(code), std::string::npos) << code;
    EXPECT_NE(windows.find(code), std::string::npos) << code;
  }
  for (const char* code : {"tinyexr", "libtiff", "libjpeg-turbo", "zlib", "mingw-w64", "winpthreads", "libstdc++"})
    EXPECT_NE(windows.find(code), std::string::npos) << code;
  EXPECT_EQ(copyright.find("tinyexr"), std::string::npos) << "the Linux build links no tinyexr";
  const RunResult text = RunProgram(VORTELLE_SYSTEM_PYTHON, {VORTELLE_INSTALLER_TEXT, Installer(version_)});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("License Agreement"), std::string::npos) << text.out;
}

// The zip (and so the installer, which installs the zip's files) carries the
// frei0r source, a DLL exporting frei0r's entry points.
TEST_F(Packages, ZipCarriesTheFrei0rSource) {
  const TempFolder folder;
  ASSERT_EQ(Shell("cmake -E tar xf '" + Zip(version_) + "'", RunOptions{folder.path(), {}, ""}).status, 0);
  const RunResult dump = RunProgram("/usr/bin/x86_64-w64-mingw32-objdump",
                                    {"-p", folder.Path("Vortelle-" + version_ + "-win64/frei0r-1/vortelle.dll")});
  ASSERT_EQ(dump.status, 0) << dump.err;
  for (const char* entry : {"f0r_init", "f0r_get_plugin_info", "f0r_construct", "f0r_update"})
    EXPECT_NE(dump.out.find(std::string(" ") + entry + "\n"), std::string::npos) << entry << ":\n" << dump.out;
}

// ---- the Windows installer under Wine ------------------------------------

const char kUninstallKey[] = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vortelle";
const char kEnvironmentKey[] = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Relative to Program Files and with forward slashes, because it is joined to a Linux path; the
// registry keys above use backslashes, as reg expects.
const char kPluginFolder[] = "Adobe/Common/Plug-ins/7.0/MediaCore/Vortelle";

class WinePrefix {
 public:
  WinePrefix() : env_{"WINEPREFIX=" + folder_.path(), "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree=;mshtml="} {}
  ~WinePrefix() { RunProgram(VORTELLE_WINESERVER, {"-k"}, Options()); }
  RunOptions Options(const std::string& workFolder = "") const { return RunOptions{workFolder, env_, ""}; }
  RunResult Wine(const std::vector<std::string>& args) const { return RunProgram(VORTELLE_WINE, args, Options()); }
  // Makes the fresh prefix. wineboot once failed (status 53)
  // while other tests started their prefixes beside it; making the prefix is
  // not what these tests check, so it gets a second try on a new server.
  RunResult Boot() const {
    RunResult boot = Wine({"wineboot", "-i"});
    if (boot.status == 0) return boot;
    RunProgram(VORTELLE_WINESERVER, {"-k"}, Options());
    return Wine({"wineboot", "-i"});
  }
  // Waits for every program in the prefix (an uninstaller runs on from a copy of itself).
  void WaitForPrograms() const { RunProgram(VORTELLE_WINESERVER, {"-w"}, Options()); }
  std::string ProgramFiles(const std::string& path) const { return folder_.path() + "/drive_c/Program Files/" + path; }
  RunResult Registry(const std::string& key, const std::string& value = "") const {
    std::vector<std::string> args = {"reg", "query", key};
    if (!value.empty()) args.insert(args.end(), {"/v", value});
    return Wine(args);
  }
  // The system PATH, whole.
  std::string Path() const {
    const std::string out = Registry(kEnvironmentKey, "Path").out;
    const std::string type = "REG_EXPAND_SZ    ";
    const size_t at = out.find(type);
    if (at == std::string::npos) return "";
    const size_t end = out.find_first_of("\r\n", at);
    return out.substr(at + type.size(), end == std::string::npos ? std::string::npos : end - at - type.size());
  }
  void SetPath(const std::string& path) const {
    ASSERT_EQ(Wine({"reg", "add", kEnvironmentKey, "/v", "Path", "/t", "REG_EXPAND_SZ", "/d", path, "/f"}).status, 0);
  }
  std::string StartMenu(const std::string& path) const {
    return folder_.path() + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/" + path;
  }

 private:
  // Must stay declared before env_, since members are initialised in the order of declaration.
  TempFolder folder_;
  std::vector<std::string> env_;
};


std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Packages, InstallerPutsEachFileInPlaceRendersAndUninstallsCleanlyUnderWine) {
  const WinePrefix wine;
  const RunResult boot = wine.Boot();
  ASSERT_EQ(boot.status, 0) << boot.err;
  const std::string pathBefore = wine.Registry(kEnvironmentKey, "Path").out;
  const RunResult install = RunProgram(Installer(version_), {"/S"}, wine.Options());
  ASSERT_EQ(install.status, 0) << install.err;
  wine.WaitForPrograms();

  // The effect where the host looks; the rest in Program Files, the same files as the zip's.
  const std::string plugin = wine.ProgramFiles(std::string(kPluginFolder) + "/Vortelle.aex");
  EXPECT_TRUE(fs::is_regular_file(plugin));
  EXPECT_EQ(FilesUnder(wine.ProgramFiles(kPluginFolder)), std::vector<std::string>{"Vortelle.aex"});
  const TempFolder zip;
  ASSERT_EQ(Shell("cmake -E tar xf '" + Zip(version_) + "'", RunOptions{zip.path(), {}, ""}).status, 0);
  std::vector<std::string> zipped = FilesUnder(zip.Path("Vortelle-" + version_ + "-win64"));
  zipped.erase(std::find(zipped.begin(), zipped.end(), "Vortelle.aex"));
  zipped.push_back("uninstall.exe");
  EXPECT_EQ(FilesUnder(wine.ProgramFiles("Vortelle")), Sorted(zipped));

  // Registered for Add or Remove Programs, and on the PATH.
  const RunResult key = wine.Registry(kUninstallKey);
  ASSERT_EQ(key.status, 0) << key.out << key.err;
  for (const char* value : {"DisplayName", "Publisher", "UninstallString", "QuietUninstallString"})
    EXPECT_NE(key.out.find(value), std::string::npos) << key.out;
  EXPECT_NE(key.out.find("DisplayVersion    REG_SZ    " + version_), std::string::npos) << key.out;
  EXPECT_NE(wine.Registry(kEnvironmentKey, "Path").out.find("C:\\Program Files\\Vortelle"), std::string::npos);
  // Its size counts the effect in the host's folder as well as the program's folder.
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(wine.ProgramFiles("Vortelle")))
    if (entry.is_regular_file()) bytes += entry.file_size();
  const std::uintmax_t programKb = bytes / 1024;
  bytes += fs::file_size(plugin);
  std::smatch size;
  ASSERT_TRUE(std::regex_search(key.out, size, std::regex("EstimatedSize    REG_DWORD    0x([0-9a-fA-F]+)"))) << key.out;
  const std::uintmax_t estimatedKb = std::stoull(size[1], nullptr, 16);
  EXPECT_GE(estimatedKb, bytes / 1024 - 8) << "program folder alone: " << programKb << " KB";
  EXPECT_LE(estimatedKb, bytes / 1024 + 64);
  // The guide, readable where it lands, and in the start menu.
  EXPECT_TRUE(fs::is_regular_file(wine.ProgramFiles("Vortelle/guide.html")));
  EXPECT_TRUE(fs::is_regular_file(wine.StartMenu("Vortelle/Vortelle guide.lnk")));

  // The installed vortelle.exe finds the installed effect by itself and paints the Linux build's pixels.
  const TempFolder pictures;
  const std::string vortelleExe = wine.ProgramFiles("Vortelle/vortelle.exe");
  const RunResult version = RunProgram(vortelleExe, {"--version"}, wine.Options());
  EXPECT_NE(version.out.find("MediaCore\\Vortelle\\Vortelle.aex"), std::string::npos) << version.out << version.err;
  const RunResult windows = RunProgram(vortelleExe, {"-o", pictures.Path("windows.png")}, wine.Options());
  ASSERT_EQ(windows.status, 0) << windows.err;
  ASSERT_EQ(RunVortelle({"-o", pictures.Path("linux.png")}).status, 0);
  ExpectSamePixels(pictures.Path("windows.png"), pictures.Path("linux.png"));
  if (const std::vector<std::string> presets = ShippedPresets(); !presets.empty()) {  // a look by name
    const RunResult look = RunProgram(vortelleExe, {"--preset", presets.front(), "--width", "64", "--height", "36", "-o",
                                                    pictures.Path("look.png")}, wine.Options());
    ASSERT_EQ(look.status, 0) << look.err;
    ASSERT_EQ(RunVortelle({"--preset", std::string(VORTELLE_PRESETS) + "/" + presets.front() + ".json", "--width", "64",
                           "--height", "36", "-o", pictures.Path("look-linux.png")}).status, 0);
    ExpectSamePixels(pictures.Path("look.png"), pictures.Path("look-linux.png"));
  }

  const RunResult uninstall = RunProgram(wine.ProgramFiles("Vortelle/uninstall.exe"), {"/S"}, wine.Options());
  ASSERT_EQ(uninstall.status, 0) << uninstall.err;
  wine.WaitForPrograms();
  EXPECT_FALSE(fs::exists(wine.ProgramFiles(kPluginFolder)));
  EXPECT_FALSE(fs::exists(wine.ProgramFiles("Vortelle")));
  EXPECT_TRUE(fs::is_directory(wine.ProgramFiles("Adobe/Common/Plug-ins/7.0/MediaCore")));  // shared: kept
  EXPECT_NE(wine.Registry(kUninstallKey).status, 0);
  EXPECT_EQ(wine.Registry(kEnvironmentKey, "Path").out, pathBefore);
  EXPECT_FALSE(fs::exists(wine.StartMenu("Vortelle")));
}

// The folder page says the effect goes to the host's folder whatever folder is
// chosen, and the finish page says to restart After Effects.
TEST_F(Packages, InstallerPagesSayWhereTheEffectGoesAndToRestartAfterEffects) {
  const RunResult text = RunProgram(VORTELLE_SYSTEM_PYTHON, {VORTELLE_INSTALLER_TEXT, Installer(version_)});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* said : {"The effect itself, Vortelle.aex, always goes into the host's common plug-in folder",
                           "Restart After Effects if it is running",
                           "The guide is in the start menu's Vortelle folder."})
    EXPECT_NE(text.out.find(said), std::string::npos) << said;
}

// "Put vortelle on the PATH" adds the folder to a PATH of any length, once,
// and the uninstaller takes out exactly what was added.
TEST_F(Packages, InstallerAddsToAPathOfAnyLengthOnceAndTheUninstallerTakesOutOnlyThatUnderWine) {
  const WinePrefix wine;
  const RunResult boot = wine.Boot();
  ASSERT_EQ(boot.status, 0) << boot.err;
  const std::string folder = "C:\\Program Files\\Vortelle";
  const auto longPath = [](size_t length) {
    std::string path = "C:\\windows\\system32;C:\\windows";
    for (int tool = 1; path.size() < length; ++tool) path += ";C:\\Program Files\\Workstation Tool " + std::to_string(tool) + "\\bin";
    return path;
  };
  struct Case {
    std::string name, before, installed;  // the PATH before, and once installed
  };
  const Case cases[] = {
      {"short", "C:\\windows\\system32;C:\\windows", "C:\\windows\\system32;C:\\windows;" + folder},
      {"about 1,000 characters", longPath(1000), longPath(1000) + ";" + folder},
      {"over 4,000 characters", longPath(4100), longPath(4100) + ";" + folder},
      {"a trailing ;", "C:\\windows\\system32;C:\\windows;", "C:\\windows\\system32;C:\\windows;" + folder + ";"},
      {"the entry already there", "C:\\windows;" + folder + ";C:\\Tools", "C:\\windows;" + folder + ";C:\\Tools"},
      {"the entry in another case", "C:\\windows;c:\\program files\\vortelle", "C:\\windows;c:\\program files\\vortelle"},
  };
  ASSERT_GT(cases[1].before.size(), 1000u);
  ASSERT_GT(cases[2].before.size(), 4000u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wine.SetPath(c.before);
    ASSERT_EQ(wine.Path(), c.before);
    const RunResult install = RunProgram(Installer(version_), {"/S"}, wine.Options());
    EXPECT_EQ(install.status, 0) << install.err;
    wine.WaitForPrograms();
    EXPECT_EQ(wine.Path(), c.installed);
    const RunResult uninstall = RunProgram(wine.ProgramFiles("Vortelle/uninstall.exe"), {"/S"}, wine.Options());
    EXPECT_EQ(uninstall.status, 0) << uninstall.err;
    wine.WaitForPrograms();
    EXPECT_EQ(wine.Path(), c.before);
  }
}

// An install into another folder replaces the one before: one copy, on the
// PATH once, listed once; uninstalling it leaves nothing behind.
TEST_F(Packages, InstallingIntoASecondFolderReplacesTheFirstUnderWine) {
  const WinePrefix wine;
  const RunResult boot = wine.Boot();
  ASSERT_EQ(boot.status, 0) << boot.err;
  const std::string pathBefore = wine.Path();
  const std::string root = wine.ProgramFiles("../");
  ASSERT_EQ(RunProgram(Installer(version_), {"/S", "/D=C:\\First"}, wine.Options()).status, 0);
  wine.WaitForPrograms();
  ASSERT_TRUE(fs::is_regular_file(root + "First/vortelle.exe"));
  ASSERT_EQ(RunProgram(Installer(version_), {"/S", "/D=C:\\Second"}, wine.Options()).status, 0);
  wine.WaitForPrograms();

  EXPECT_FALSE(fs::exists(root + "First"));
  EXPECT_TRUE(fs::is_regular_file(root + "Second/vortelle.exe"));
  EXPECT_EQ(wine.Path(), pathBefore + ";C:\\Second");
  EXPECT_NE(wine.Registry(kUninstallKey, "InstallLocation").out.find("C:\\Second"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(wine.ProgramFiles(std::string(kPluginFolder) + "/Vortelle.aex")));
  const RunResult version = RunProgram(root + "Second/vortelle.exe", {"--version"}, wine.Options());
  EXPECT_NE(version.out.find("MediaCore\\Vortelle\\Vortelle.aex"), std::string::npos) << version.out << version.err;
  // The zip's first way: the effect straight in MediaCore\, which vortelle.exe finds too.
  const std::string installed = wine.ProgramFiles(std::string(kPluginFolder) + "/Vortelle.aex");
  const std::string direct = wine.ProgramFiles(std::string(kPluginFolder) + "/../Vortelle.aex");
  fs::rename(installed, direct);
  const RunResult moved = RunProgram(root + "Second/vortelle.exe", {"--version"}, wine.Options());
  EXPECT_NE(moved.out.find("MediaCore\\Vortelle.aex"), std::string::npos) << moved.out << moved.err;
  fs::rename(direct, installed);

  ASSERT_EQ(RunProgram(root + "Second/uninstall.exe", {"/S"}, wine.Options()).status, 0);
  wine.WaitForPrograms();
  EXPECT_FALSE(fs::exists(root + "Second"));
  EXPECT_FALSE(fs::exists(wine.ProgramFiles(kPluginFolder)));
  EXPECT_NE(wine.Registry(kUninstallKey).status, 0);
  EXPECT_EQ(wine.Path(), pathBefore);
}

// ---- the Debian package ---------------------------------------------------

TEST_F(Packages, DebPassesLintianWithoutErrors) {
  // lintian objects to running as root, as tests in a container may do, unless it is given
  // --allow-root.
  const RunResult lintian = RunProgram("/usr/bin/lintian", {"--allow-root", Deb(version_)});
  // Only lines that start with "E: " count as errors here; warnings start with "W: " and pass this
  // loop. The status is checked too, so a lintian that could not run does not pass for one that
  // found nothing.
  for (const std::string& line : Lines(lintian.out)) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
  EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
}

TEST_F(Packages, DebHoldsEachFileWhereTheSystemLooksAndSuggestsItsHelpers) {
  const RunResult contents = RunProgram("/usr/bin/dpkg-deb", {"-c", Deb(version_)});
  for (const char* file :
       {"./usr/bin/vortelle", "./usr/lib/vortelle/Vortelle.so", "./usr/lib/frei0r-1/vortelle.so",
        "./usr/share/man/man1/vortelle.1.gz",
        "./usr/share/bash-completion/completions/vortelle", "./usr/share/doc/vortelle/copyright",
        "./usr/share/doc/vortelle/changelog.gz", "./usr/share/doc/vortelle/guide.html"})
    EXPECT_NE(contents.out.find(std::string(" ") + file + "\n"), std::string::npos) << file << " missing:\n" << contents.out;
  const RunResult fields = RunProgram("/usr/bin/dpkg-deb", {"-f", Deb(version_), "Depends", "Recommends", "Suggests"});
  EXPECT_NE(fields.out.find("Recommends: bash-completion"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Depends: libc6"), std::string::npos) << fields.out;  // from dpkg-shlibdeps
  EXPECT_NE(fields.out.find("Suggests: ffmpeg, chromium"), std::string::npos) << fields.out;
}

class UnpackedDeb : public Packages {
 protected:
  void SetUp() override {
    Packages::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(RunProgram("/usr/bin/dpkg-deb", {"-x", Deb(version_), root_.path()}).status, 0);
  }
  std::string Path(const std::string& path) const { return root_.path() + "/" + path; }
  TempFolder root_;
};

TEST_F(UnpackedDeb, VortelleFindsItsPluginAndRendersTheDefaultPicture) {
  const TempFolder pictures;
  const RunResult version = RunProgram(Path("usr/bin/vortelle"), {"--version"});
  // The expected path begins with the scratch root, so a plug-in loaded from the system's own
  // /usr/lib/vortelle would not satisfy this.
  EXPECT_NE(version.out.find(Path("usr/lib/vortelle/Vortelle.so")), std::string::npos) << version.out << version.err;
  const RunResult installed = RunProgram(Path("usr/bin/vortelle"), {"-o", pictures.Path("installed.png")});
  ASSERT_EQ(installed.status, 0) << installed.err;
  ASSERT_EQ(RunVortelle({"-o", pictures.Path("built.png")}).status, 0);
  ExpectSamePixels(pictures.Path("installed.png"), pictures.Path("built.png"));

  // Each shipped look by name, from /usr/share/vortelle/presets/.
  for (const std::string& name : ShippedPresets()) {
    SCOPED_TRACE(name);
    const std::vector<std::string> size = {"--width", "64", "--height", "36"};
    // The unpacked program looks the preset up by name, while the built one below is given its
    // file. Both use the same small size, which keeps a render per preset cheap.
    ASSERT_EQ(RunProgram(Path("usr/bin/vortelle"), Concat({"--preset", name, "-o", pictures.Path(name + "-installed.png")}, size)).status, 0);
    ASSERT_EQ(RunVortelle(Concat({"--preset", std::string(VORTELLE_PRESETS) + "/" + name + ".json", "-o",
                                  pictures.Path(name + "-built.png")}, size)).status, 0);
    ExpectSamePixels(pictures.Path(name + "-installed.png"), pictures.Path(name + "-built.png"));
  }
}

TEST_F(UnpackedDeb, ManualPageListsTheOptionsOfEachCommandsHelp) {
  const RunResult man = Shell("MANWIDTH=200 man -l '" + Path("usr/share/man/man1/vortelle.1.gz") + "' | col -b");
  ASSERT_EQ(man.status, 0) << man.err;
  // The page's text per command, from its "vortelle COMMAND" heading to the next.
  std::map<std::string, std::string> sections;
  std::string current;
  for (const std::string& line : Lines(man.out)) {
    std::smatch heading;
    if (std::regex_match(line, heading, std::regex("   vortelle (\\w+)"))) current = heading[1];
    else if (line.rfind("ENVIRONMENT", 0) == 0) current.clear();
    else if (!current.empty()) sections[current] += line + "\n";
  }
  for (const char* command : {"render", "loop", "frei0r", "studio", "info"}) {
    SCOPED_TRACE(command);
    const std::set<std::string> help = HelpOptions(RunVortelle({"help", command}).out);
    ASSERT_GT(help.size(), 2u);
    EXPECT_EQ(ManOptions(sections[command]), help);
  }
}

// The table of what completion offers is the cli tests' (Completion.*); here,
// that the packaged script is made by the packaged program and plug-in: it
// offers the looks the package ships and the plug-in's popup items.
TEST_F(UnpackedDeb, CompletionOffersTheShippedLooksAndPopupItems) {
  const std::string script = Path("usr/share/bash-completion/completions/vortelle");
  const TempFolder empty;
  EXPECT_EQ(Complete(script, {"vortelle", "render", "--preset", ""}, empty.path()), ShippedPresets());
  EXPECT_EQ(Complete(script, {"vortelle", "loop", "--flow-type", ""}, empty.path()),
            std::vector<std::string>({"Directional", "Swirl", "Turbulence"}));
}

}  // namespace
}  // namespace vortelle::test
