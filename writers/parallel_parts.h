// Independent parts of one job (row groups of an image, strips, chunks) on a
// few threads at once, for the writers: each thread takes the next part
// until none are left.
#pragma once

#include <functional>

namespace vortelle {

// Runs work(part) for part = 0 .. parts - 1 on up to `threads` threads
// (the calling thread alone when one is enough) and returns when all have
// returned. The first exception a part throws stops the handing out of
// parts and is thrown here once the others have returned. The threads that
// help are kept, waiting, for the calls that follow. While an
// IteratePoolScope is in force on the calling thread (not one of the pool's
// workers), the parts run on that pool's workers instead: a job that rendered
// on the pool writes on the same threads, already running and idle by then.
void ForEachPart(int parts, int threads, const std::function<void(int part)>& work);

// ForEachPart's produce(part), with consume(part) called for every part in
// order, one at a time, as soon as the part and all before it are produced:
// by whichever thread's part made that possible, while the others go on
// producing. A file is written while its later parts are still compressed.
// A failure stops the consuming; what was produced but not consumed stays
// with the caller.
void ForEachPartInOrder(int parts, int threads, const std::function<void(int part)>& produce,
                        const std::function<void(int part)>& consume);

}  // namespace vortelle
