// What vortelle leaves behind when a signal ends it: nothing. Temporary files
// and the folders vortelle made are noted here while they exist; on SIGINT,
// SIGTERM or SIGHUP the handler removes them (with unlink and rmdir only,
// which are safe in a signal handler), ends the ffmpeg child, and then lets
// the signal end the process, so the parent sees "killed by SIGINT" (exit
// status 130 in a shell). On Windows, Ctrl-C and Ctrl-Break do the same.
#pragma once

#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

namespace vortelle {

// Installs the handlers; also ignores SIGPIPE, so a reader that goes away
// shows up as a write error. Call once, early.
void InstallInterruptCleanup();

// Held while a path is noted and made, or a finished file is renamed over a
// noted one and forgotten: the handler's cleanup waits for every
// holder to let go before it removes anything, and once it has begun, a new
// holder is stopped for good (the process is ending), so nothing is noted or
// made that the cleanup would miss. The holding thread does not take the
// signals meanwhile (the handler runs on another thread). Hold it only over
// system calls that neither allocate nor lock: the handler may have stopped
// a thread that holds a lock, and it waits.
class MakingNotedPath {
 public:
  MakingNotedPath();
  ~MakingNotedPath();
  MakingNotedPath(const MakingNotedPath&) = delete;
  MakingNotedPath& operator=(const MakingNotedPath&) = delete;

 private:
#ifndef _WIN32
  sigset_t before_;  // the thread's signal mask
#endif
};

// Notes a path to remove if a signal comes; returns a slot for Forget. Note
// a temporary file before creating it, so there is no moment it exists
// unnoted, and hold a MakingNotedPath over both. Returns -1 when no slot is
// free (the path is then not cleaned up).
int NoteTemporaryFile(const std::string& path);
int NoteMadeFolder(const std::string& path);
void Forget(int slot);

// The ffmpeg process writing a video: killed by the handler, as its
// partial video is removed. 0 forgets it.
void NoteChildProcess(long pid);

// After a failure: removes the noted folders that are empty, newest first,
// and forgets them. After success, KeepMadeFolders forgets them only.
void RemoveMadeFolders();
void KeepMadeFolders();

}  // namespace vortelle
