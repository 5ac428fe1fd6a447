/*
 * Gives an effect the function tables it asks for by name and version. The effect starts from the
 * basic suite, calls AcquireSuite through it and gets a pointer to a static table, so nothing has
 * to be counted or freed. GetPixelFormat answers from a map shared by all threads, which
 * RegisteredWorld fills and clears under one mutex; a world must be registered before the effect
 * asks about it and stay so until the effect is done.
 */
#include "host_library/host_suites.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "host_library/iterate_suite.h"
#include "host_library/threads.h"

namespace vortelle {
namespace {

constexpr SPErr kSuiteNotFound = 1;  // any non-zero SPErr refuses

// Guards gWorldFormats, which any thread may read or change. The map's key is the address of the
// world record, so a copy of a registered world counts as unknown.
Mutex gWorldsMutex;
std::map<const PF_EffectWorld*, PF_PixelFormat> gWorldFormats;

// The ANSI suite's sprintf has no size argument. The effect formats into
// out_data->return_msg, so never write more than that holds.
int HostSprintf(A_char* buffer, const A_char* format, ...) {
  va_list args;
  va_start(args, format);
  // The limit includes the terminating zero, so at most PF_MAX_EFFECT_MSG_LEN characters are
  // stored and longer text is cut.
  const int length = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
  va_end(args);
  return length;
}

A_char* HostStrcpy(A_char* dest, const A_char* src) { return std::strcpy(dest, src); }

// Thin wrappers give the table one plain function of the right type for each entry, where the std
// names are overloaded. Angles are in radians.
A_FpLong HostAtan(A_FpLong x) { return std::atan(x); }
A_FpLong HostAtan2(A_FpLong y, A_FpLong x) { return std::atan2(y, x); }
A_FpLong HostCeil(A_FpLong x) { return std::ceil(x); }
A_FpLong HostCos(A_FpLong x) { return std::cos(x); }
A_FpLong HostExp(A_FpLong x) { return std::exp(x); }
A_FpLong HostFabs(A_FpLong x) { return std::fabs(x); }
A_FpLong HostFloor(A_FpLong x) { return std::floor(x); }
A_FpLong HostFmod(A_FpLong x, A_FpLong y) { return std::fmod(x, y); }
A_FpLong HostHypot(A_FpLong x, A_FpLong y) { return std::hypot(x, y); }
A_FpLong HostLog(A_FpLong x) { return std::log(x); }
A_FpLong HostLog10(A_FpLong x) { return std::log10(x); }
A_FpLong HostPow(A_FpLong x, A_FpLong y) { return std::pow(x, y); }
A_FpLong HostSin(A_FpLong x) { return std::sin(x); }
A_FpLong HostSqrt(A_FpLong x) { return std::sqrt(x); }
A_FpLong HostTan(A_FpLong x) { return std::tan(x); }
A_FpLong HostAsin(A_FpLong x) { return std::asin(x); }
A_FpLong HostAcos(A_FpLong x) { return std::acos(x); }

// Filled by position: the order must match the struct, and swapping two entries of the same type
// would still compile.
const PF_ANSICallbacksSuite1 kAnsiSuite = {
    HostAtan, HostAtan2, HostCeil, HostCos,  HostExp,     HostFabs,    HostFloor,
    HostFmod, HostHypot, HostLog,  HostLog10, HostPow,    HostSin,     HostSqrt,
    HostTan,  HostSprintf, HostStrcpy, HostAsin, HostAcos,
};

PF_Err GetPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) {
  if (!format) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard<Mutex> lock(gWorldsMutex);
  const auto found = gWorldFormats.find(world);
  if (found == gWorldFormats.end()) {
    *format = PF_PixelFormat_INVALID;
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  *format = found->second;
  return PF_Err_NONE;
}

// This host gives the effect its worlds; it does not lend out new ones.
PF_Err NewWorld(PF_ProgPtr, A_long, A_long, PF_Boolean, PF_PixelFormat, PF_EffectWorld*) {
  return PF_Err_UNRECOGNIZED_PARAM_TYPE;
}
PF_Err DisposeWorld(PF_ProgPtr, PF_EffectWorld*) { return PF_Err_UNRECOGNIZED_PARAM_TYPE; }

const PF_WorldSuite2 kWorldSuite = {NewWorld, DisposeWorld, GetPixelFormat};

SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
  if (!suite) return kSuiteNotFound;
  *suite = nullptr;
  if (!name) return kSuiteNotFound;
  // Versions must match exactly; a newer or older one is refused, since its table could have
  // another layout.
  if (std::strcmp(name, kPFANSISuite) == 0 && version == kPFANSISuiteVersion1) *suite = &kAnsiSuite;
  else if (std::strcmp(name, kPFWorldSuite) == 0 && version == kPFWorldSuiteVersion2) *suite = &kWorldSuite;
  else if (std::strcmp(name, kPFIterate8Suite) == 0 &&
           (version == kPFIterate8SuiteVersion1 || version == kPFIterate8SuiteVersion2))
    *suite = HostIterateSuite();
  return *suite ? kSPNoErr : kSuiteNotFound;
}

SPErr ReleaseSuite(const char*, int32_t) { return kSPNoErr; }

// A null string equals nothing, not even another null.
SPBoolean IsEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

SPErr AllocateBlock(size_t size, void** block) {
  if (!block) return kSuiteNotFound;
  *block = std::malloc(size);
  return *block ? kSPNoErr : kSuiteNotFound;
}
SPErr FreeBlock(void* block) {
  std::free(block);
  return kSPNoErr;
}
// When growing a block fails, the old block stays valid and still belongs to the caller, although
// *newBlock is null.
SPErr ReallocateBlock(void* block, size_t size, void** newBlock) {
  if (!newBlock) return kSuiteNotFound;
  *newBlock = std::realloc(block, size);
  return *newBlock ? kSPNoErr : kSuiteNotFound;
}
SPErr Undefined() { return kSuiteNotFound; }

SPBasicSuite gBasicSuite = {AcquireSuite, ReleaseSuite, IsEqual, AllocateBlock,
                            FreeBlock,    ReallocateBlock, Undefined};

}  // namespace

SPBasicSuite* HostBasicSuite() { return &gBasicSuite; }

// Keep one object per world at a time: a second one for the same address replaces the format, and
// the first to be destroyed removes the entry for both.
RegisteredWorld::RegisteredWorld(const PF_EffectWorld* world, PF_PixelFormat format) : world_(world) {
  std::lock_guard<Mutex> lock(gWorldsMutex);
  gWorldFormats[world] = format;
}

RegisteredWorld::~RegisteredWorld() {
  std::lock_guard<Mutex> lock(gWorldsMutex);
  gWorldFormats.erase(world_);
}

}  // namespace vortelle
