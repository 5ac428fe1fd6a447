// The one error type of the host library: a one-line message for the user,
// naming the problem (the file, the option, the code the plug-in returned).
#pragma once

#include <stdexcept>
#include <string>

namespace vortelle {

class HostError : public std::runtime_error {
 public:
  explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// A render stopped because its caller asked, through RenderControl.
class RenderCanceled : public HostError {
 public:
  RenderCanceled() : HostError("the render was canceled") {}
};

}  // namespace vortelle
