// Who the studio answers, where it writes, and how it spells a command.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "studio/export_path.h"
#include "studio/request_guard.h"
#include "studio/shell_words.h"
#include "studio/studio_error.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle {
namespace {

TEST(RequestGuard, AllowsOnlyLoopbackHostsOnTheStudiosPort) {
  struct Case {
    const char* host;
    bool wide;
    bool allowed;
  };
  const Case cases[] = {
      {"127.0.0.1:8731", false, true},   {"localhost:8731", false, true},  {"LocalHost:8731", false, true},
      {"[::1]:8731", false, true},       {"127.0.0.1:8732", false, false}, {"127.0.0.1", false, false},
      {"evil.example:8731", false, false}, {"evil.example:8731", true, false},  // rebinding needs a name
      {"192.168.1.5:8731", false, false}, {"192.168.1.5:8731", true, true},  {"[fe80::1]:8731", true, true},
      {"", false, false},                {"127.0.0.1:", false, false},     {"127.0.0.1:87310", false, false},
      {"localhost.:8731", false, false}, {"127.0.0.1:+8731", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedHost(c.host, 8731, c.wide), c.allowed) << c.host << " wide " << c.wide;
}

TEST(RequestGuard, OriginMustBeTheStudiosOwnPageAndTheTokenMustMatch) {
  // The page's own origin exactly (in any case), or none: not a name that
  // merely starts or ends like it.
  struct Case {
    const char* origin;
    bool allowed;
  };
  const Case cases[] = {
      {"", true},
      {"http://127.0.0.1:8731", true},
      {"HTTP://127.0.0.1:8731", true},
      {"http://localhost:8731", false},
      {"https://127.0.0.1:8731", false},
      {"http://evil.example", false},
      {"null", false},
      {"http://127.0.0.1:8731.evil.example", false},
      {"http://127.0.0.1:87310", false},
      {"http://127.0.0.1:8731@evil.example", false},
      {"http://127.0.0.1:873", false},
      {"evil://http://127.0.0.1:8731", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedOrigin(c.origin, "127.0.0.1:8731"), c.allowed) << c.origin;

  const std::string token = NewToken();
  EXPECT_EQ(token.size(), 32u);
  EXPECT_NE(token, NewToken());
  EXPECT_TRUE(TokenMatches(token, token));
  EXPECT_FALSE(TokenMatches("", token));
  EXPECT_FALSE(TokenMatches(token.substr(0, 31), token));
  EXPECT_FALSE(TokenMatches(token + "0", token));
  EXPECT_FALSE(TokenMatches("", ""));
  // A guess wrong in one character only, wherever it is, by one bit or more.
  for (const size_t at : {size_t{0}, size_t{1}, size_t{16}, size_t{30}, size_t{31}}) {
    for (const char flip : {'\x01', '\x40', '\x7f'}) {
      std::string guess = token;
      guess[at] = static_cast<char>(guess[at] ^ flip);
      EXPECT_FALSE(TokenMatches(guess, token)) << "wrong only at " << at;
    }
  }
}

TEST(ExportPath, RefusesEveryPathThatCouldLeaveTheFolder) {
  test::TempFolder root;
  std::filesystem::create_directory(root.Path("inside"));
  std::filesystem::create_directory_symlink("/tmp", root.Path("out"));
  std::filesystem::create_symlink("/etc/passwd", root.Path("inside/passwd.png"));
  std::filesystem::create_directory_symlink(root.Path("inside"), root.Path("alias"));
  for (const char* path : {"", "/tmp/a.png", "~/a.png", "../a.png", "inside/../../a.png", "inside/..", "-o.png",
                           "inside/-x/a.png", "out/a.png", "out/new/a.png", "inside/passwd.png", "a\\..\\b.png", "."}) {
    EXPECT_THROW(ConfinedPath(root.path(), path), StudioError) << path;
  }
  EXPECT_EQ(ConfinedPath(root.path(), "look.png"), "look.png");
  EXPECT_EQ(ConfinedPath(root.path(), "./exports//new/./look_####.png"), "exports/new/look_####.png");
  EXPECT_EQ(ConfinedPath(root.path(), "alias/a.png"), "alias/a.png");  // a link that stays inside
  EXPECT_TRUE(test::FilesUnder(root.path()).size() == 4u) << "checking made nothing";
}

// The Windows build's rules, checked here on any system: drives, streams,
// devices, UNC names and the names Windows changes are refused; names that
// only look like them are not.
TEST(ExportPath, RefusesWhatWindowsWouldReadAsAnotherPlace) {
  test::TempFolder root;
  for (const char* path : {"C:/a.png", "C:a.png", "c:\\a.png", "\\\\server\\share\\a.png", "//server/share/a.png",
                           "file.png:stream", "a.png::$DATA", "NUL", "nul.png", "exports/CON.png", "Aux", "prn.tar.gz",
                           "COM1.png", "lpt9", "COM\xC2\xB9.png", "NUL .png", "conin$.png", "a.png.", "a.png ", "a?.png",
                           "a*.png", "a|b.png", "a\"b.png", "a<b.png", "folder./a.png", "a\x01.png"}) {
    EXPECT_THROW(ConfinedPath(root.path(), path, true), StudioError) << path;
  }
  for (const char* path : {"console.png", "nullity/a.png", "COM10.png", "lpt.png", "a.b.png", ".hidden.png",
                           "shot_####/f.png", "f_%04d.png", "ünï 日本.png"}) {
    EXPECT_EQ(ConfinedPath(root.path(), path, true), path);
  }
  EXPECT_EQ(ConfinedPath(root.path(), "a:b.png", false), "a:b.png") << "a colon is a name's own on Linux";
  EXPECT_TRUE(test::FilesUnder(root.path()).empty());
}

TEST(ShellWords, CommandsReadBackInAShellAsTheArgumentsGiven) {
  EXPECT_EQ(CommandText({"vortelle", "render", "--scale=5", "--flow-type=Swirl", "--output=exports/look.png"}),
            "vortelle render --scale 5 --flow-type Swirl -o exports/look.png");
  EXPECT_EQ(CommandText({"vortelle", "render", "--flow-angle=-30", "--offset=-1,2"}),
            "vortelle render --flow-angle=-30 --offset=-1,2");
  EXPECT_EQ(CommandText({"vortelle", "--output=my look's $HOME.png"}), "vortelle -o 'my look'\\''s $HOME.png'");
  EXPECT_EQ(ShellQuoted(""), "''");
  EXPECT_EQ(ShellQuoted("a;rm -rf b"), "'a;rm -rf b'");
  EXPECT_EQ(ShellQuoted("frames/x_####.png"), "'frames/x_####.png'");
}

}  // namespace
}  // namespace vortelle
