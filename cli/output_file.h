// Output files appear whole or not at all: they are written to a hidden
// temporary file in the same folder and renamed over the target when
// complete, so a failure, a signal or a reader never sees half a file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace vortelle {

// Calls write(file) on a fresh temporary file beside path, then renames it
// to path. On any failure the temporary file is removed and CliError names
// the path; a signal removes it too (interrupt_cleanup).
void WriteAtomically(const std::string& path, const std::function<void(std::FILE* file)>& write);

// Standard output instead of a file. Formats whose writer seeks (seekable)
// are written to an unnamed temporary file first, then copied. Refuses a
// terminal.
void WriteToStandardOutput(bool seekable, const std::function<void(std::FILE* file)>& write);

// Fails early, before a long render, when path cannot be written: path is a
// folder, or its folder cannot be made or written. Makes missing folders,
// as Blender does, noting them for removal should the job fail.
void PrepareOutputPath(const std::string& path);

// Throws CliError when standard output is a terminal.
void CheckStandardOutputIsNotATerminal();

}  // namespace vortelle
