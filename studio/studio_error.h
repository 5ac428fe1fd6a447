// A request the studio refuses, with the HTTP status to answer and a
// one-line reason for the page.
#pragma once

#include <stdexcept>
#include <string>

namespace vortelle {

class StudioError : public std::runtime_error {
 public:
  explicit StudioError(const std::string& message, int status = 400) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace vortelle
