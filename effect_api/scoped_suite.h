// A host suite held for the length of one command: acquired through the basic
// suite and released on every way out of the scope, thrown ones included.
#pragma once

#include "effect_api/commands.h"

namespace vortelle {

template <typename Suite>
class ScopedSuite {
 public:
  // A null basic suite, an error from AcquireSuite or a null suite pointer all
  // leave the suite unavailable; only a successful acquisition is released.
  ScopedSuite(const SPBasicSuite* basic, const char* name, int32_t version)
      : basic_(basic), name_(name), version_(version) {
    if (basic_ == nullptr || basic_->AcquireSuite == nullptr) return;
    const void* suite = nullptr;
    acquired_ = basic_->AcquireSuite(name_, version_, &suite) == kSPNoErr;
    suite_ = acquired_ ? static_cast<const Suite*>(suite) : nullptr;
  }
  ~ScopedSuite() {
    if (acquired_ && basic_->ReleaseSuite != nullptr) basic_->ReleaseSuite(name_, version_);
  }
  ScopedSuite(const ScopedSuite&) = delete;
  ScopedSuite& operator=(const ScopedSuite&) = delete;

  const Suite* get() const { return suite_; }

 private:
  const SPBasicSuite* basic_;
  const char* name_;
  int32_t version_;
  bool acquired_ = false;
  const Suite* suite_ = nullptr;
};

}  // namespace vortelle
