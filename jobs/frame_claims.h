// Several processes, on one machine or many, rendering one sequence into a
// shared folder with no scheduler: each claims a frame by creating its file,
// empty, exclusively (O_CREAT|O_EXCL; CREATE_NEW on Windows), which exactly
// one of them can do, and renders only the frames it claimed. The finished
// frame is renamed over its claim. A claim is noted for the interrupt
// cleanup, so a process stopped by a signal removes its unfinished claims as
// it removes its temporary files; one killed outright leaves empty files.
#pragma once

#include <map>
#include <string>

#include "host_library/threads.h"

namespace vortelle {

// Whether a frame's file is there and complete: frames are written whole or
// not at all, so a non-empty file is; an empty one is a claim.
bool FrameFileComplete(const std::string& path);

class FrameClaims {
 public:
  // Creates path, empty, when no file has its name, and notes it as frame's
  // claim; false when a file is there (complete or claimed). Throws CliError
  // when it cannot be created.
  bool Claim(int frame, const std::string& path);
  // The frame's file is whole and about to be renamed over its claim: from
  // here on a signal leaves the path alone.
  void Finishing(int frame);
  // The frame's file is in place.
  void Finished(int frame);
  // After a failure: removes the claims of frames not finished.
  void RemoveUnfinished();

 private:
  struct Held {
    std::string path;
    int slot = -1;  // the interrupt cleanup's note
  };
  Mutex lock_;
  std::map<int, Held> held_;
};

}  // namespace vortelle
