// One zlib stream (RFC 1950) deflated in parts on several threads, as
// parallel gzip tools do: each part is deflated on its own (DeflateRun), all
// but the last ending on a byte boundary with no final block, so the runs
// joined end to end are one deflate stream; the parts' Adler-32s combine
// into the whole's. Each part starts without the previous part's last 32 KB
// to match against, which costs a little size per part.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vortelle {

// The zlib stream of the concatenation of `parts` parts (at least one), on
// up to `threads` threads, handed to emit piece by piece in order: its
// header, each part's run, its check value. emit is called one piece at a
// time, on any of those threads, as soon as the piece and all before it are
// ready, so the stream is written while later parts are still deflated; it
// may keep the piece it is given. partData(k, bytes) puts part k's bytes in
// bytes; it is called once for each part, on any of the threads, and may
// find bytes holding an earlier part of the same thread (each thread fills
// one buffer over and over, so that it is not allocated and zeroed every
// time).
void ZlibFromParts(int parts, int threads, const std::function<void(int part, std::vector<uint8_t>& bytes)>& partData,
                   const std::function<void(std::vector<uint8_t>&& piece)>& emit);

}  // namespace vortelle
