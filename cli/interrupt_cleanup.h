// What vortelle leaves behind when a signal ends it: nothing. Temporary files
// and the folders vortelle made are noted here while they exist; on SIGINT,
// SIGTERM or SIGHUP the handler removes them (with unlink and rmdir only,
// which are safe in a signal handler), ends the ffmpeg child, and then lets
// the signal end the process, so the parent sees "killed by SIGINT" (exit
// status 130 in a shell). On Windows, Ctrl-C and Ctrl-Break do the same.
#pragma once

#include <string>

#ifndef _WIN32
#include <csignal>
#endif

namespace vortelle {

// Installs the handlers; also ignores SIGPIPE, so a reader that goes away
// shows up as a write error. Call once, early.
void InstallInterruptCleanup();

// Notes a path to remove if a signal comes; returns a slot for Forget. Note
// a temporary file before creating it, so there is no moment it exists
// unnoted. Returns -1 when no slot is free (the path is then not cleaned up).
int NoteTemporaryFile(const std::string& path);
int NoteMadeFolder(const std::string& path);
void Forget(int slot);

// Held by a thread while it changes what the handler would remove: notes a
// path and makes the file or folder, or renames a finished file over a noted
// one and forgets it. The handler runs on any thread while the others go on,
// so it waits for the holders before it removes anything, and a thread that
// would begin such a change once the handler has begun waits for the process
// to end instead. The signals are blocked on the holding thread meanwhile.
class NotedChange {
 public:
  NotedChange();
  ~NotedChange();
  NotedChange(const NotedChange&) = delete;
  NotedChange& operator=(const NotedChange&) = delete;

 private:
#ifndef _WIN32
  sigset_t saved_;  // the thread's signal mask
#endif
};

// The ffmpeg process writing a video: killed by the handler, as its
// partial video is removed. 0 forgets it.
void NoteChildProcess(long pid);

// After a failure: removes the noted folders that are empty, newest first,
// and forgets them. After success, KeepMadeFolders forgets them only.
void RemoveMadeFolders();
void KeepMadeFolders();

}  // namespace vortelle
