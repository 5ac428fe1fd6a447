/*
 * Tests request headers as plain text, with no state kept between calls, and draws the random
 * token that TokenMatches compares. A malformed header gives false instead of an error.
 */
#include "studio/request_guard.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "studio/platform.h"

namespace vortelle {
namespace {

bool IsIpLiteral(const std::string& name) {
  unsigned char address[16];
  if (name.size() > 2 && name.front() == '[' && name.back() == ']')
    return inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), address) == 1;
  return inet_pton(AF_INET, name.c_str(), address) == 1;
}

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool IsAllowedHost(const std::string& host, int port, bool wide) {
  const size_t colon = host.rfind(':');
  // The port is required, so "localhost" alone fails; a final "]" means the last colon lies inside
  // an IPv6 address such as "[::1]".
  if (colon == std::string::npos || colon + 1 == host.size() || host.back() == ']') return false;
  const std::string portText = host.substr(colon + 1);
  // Only digits, and at most five of them, reach stoi, so it can neither throw nor overflow.
  if (!std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); }) ||
      portText.size() > 5 || std::stoi(portText) != port)
    return false;
  const std::string name = Lowercase(host.substr(0, colon));
  if (name == "127.0.0.1" || name == "localhost" || name == "[::1]") return true;
  return wide && IsIpLiteral(name);
}

bool IsAllowedOrigin(const std::string& origin, const std::string& host) {
  return origin.empty() || Lowercase(origin) == "http://" + Lowercase(host);
}

bool TokenMatches(const std::string& given, const std::string& token) {
  if (given.size() != token.size() || token.empty()) return false;
  unsigned char difference = 0;
  // Gathers every differing bit and never leaves the loop early; the lengths were compared before.
  for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  return difference == 0;
}

std::string NewToken() {
  std::random_device source;  // /dev/urandom on Linux
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  // Four 32-bit words, at eight digits of four bits each, make 32 digits.
  for (int i = 0; i < 4; ++i) {
    const unsigned int word = source();
    for (int shift = 0; shift < 32; shift += 4) token += kDigits[(word >> shift) & 0xF];
  }
  return token;
}

}  // namespace vortelle
