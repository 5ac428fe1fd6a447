// Who may talk to the studio. A page on another site can make the browser
// send requests to 127.0.0.1, and a DNS name can be rebound to 127.0.0.1, so
// every API request must name the studio's own host, come from its own page
// (Origin) and carry the token that page was served with.
#pragma once

#include <string>

namespace vortelle {

// The Host header of a request to the studio on port: 127.0.0.1, localhost
// or [::1] with that port. When the studio listens beyond this machine
// (wide), any IP address literal is allowed as well; never a DNS name, which
// is what a rebinding attack needs.
bool IsAllowedHost(const std::string& host, int port, bool wide);

// An Origin header (empty when the browser sent none, as for same-origin
// GETs) is allowed when it is the studio's own: "http://" + host.
bool IsAllowedOrigin(const std::string& origin, const std::string& host);

// Compares a request's token with the studio's in time that does not depend
// on where they differ.
bool TokenMatches(const std::string& given, const std::string& token);

// 32 hexadecimal digits from the system's random source.
std::string NewToken();

}  // namespace vortelle
