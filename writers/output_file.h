// Output files appear whole or not at all: they are written to a hidden
// temporary file in the same folder and renamed over the target when
// complete, so a failure, a signal or a reader never sees half a file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vortelle {

// Calls write(file) on a fresh temporary file beside path, then renames it
// to path. On any failure the temporary file is removed and CliError names
// the path; a signal removes it too (interrupt_cleanup). beforeRename, when
// given, is called once the file is whole, just before the rename.
void WriteAtomically(const std::string& path, const std::function<void(std::FILE* file)>& write,
                     const std::function<void()>& beforeRename = nullptr);

// Standard output instead of a file. Formats whose writer seeks (seekable)
// are written to an unnamed temporary file first, then copied. Refuses a
// terminal.
void WriteToStandardOutput(bool seekable, const std::function<void(std::FILE* file)>& write);

// Fails early, before a long render, when path cannot be written: path is a
// folder, or its folder cannot be made or written. Makes missing folders,
// as Blender does, noting them for removal should the job fail. Removes the
// temporary files that runs killed outright (SIGKILL, a power cut) left in
// the folder: ours by their name, of processes no longer running.
void PrepareOutputPath(const std::string& path);

// The folders of a frame whose number stands in a folder's name
// ("shot_####/beauty.png"): made when missing and noted for removal should
// the job fail, and cleared of dead runs' temporary files when they were
// there already. Returns the notes, for ForgetFolders once the frame is in.
std::vector<int> PrepareFrameFolders(const std::string& path);
void ForgetFolders(const std::vector<int>& notes);

// "cannot write PATH: ", the start of every message about a file that could
// not be written, the path cut and quoted as messages quote any value.
std::string CannotWrite(const std::string& path);

// Throws CliError when path is longer than the system takes.
void CheckPathLength(const std::string& path);

// The longest file name (one part of a path) Linux and Windows take.
inline constexpr size_t kLongestFileName = 255;

// The hidden temporary file beside path: "." + its name + suffix, the name
// cut short when the whole would pass kLongestFileName.
std::string TemporaryNameBeside(const std::string& path, const std::string& suffix);

// This process's id, as temporary files' names hold it.
long ProcessId();

// Whether a file name is one of our temporary files (".NAME.tmp-PID" or
// ".NAME.tmp-PID-N") and, if so, its process id.
bool IsTemporaryName(const std::string& name, long& pid);

// Throws CliError when standard output is a terminal.
void CheckStandardOutputIsNotATerminal();

}  // namespace vortelle
