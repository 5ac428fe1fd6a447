// What the studio asks of the operating system, one implementation per
// system (platform_posix.cpp, platform_windows.cpp): sockets, stopping on
// Ctrl-C, opening the browser. Everything else in studio/ is the same code on
// both.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <string>

namespace vortelle {

#ifdef _WIN32
using SocketHandle = SOCKET;
constexpr SocketHandle kNoSocket = INVALID_SOCKET;
#else
using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;
#endif

// Why the last socket call failed, in the system's words.
std::string LastSocketError();
void CloseSocket(SocketHandle socket);

// A studio owns its port alone. Linux: SO_REUSEADDR only, so a studio
// started again binds while its last run's connections linger in TIME_WAIT,
// and still only one socket may listen (cpp-httplib's default adds
// SO_REUSEPORT, with which a second studio would share the port and take half
// the page's requests). Windows lets another listener take a port opened with
// SO_REUSEADDR, so there it is SO_EXCLUSIVEADDRUSE.
void ClaimPortAlone(SocketHandle socket);

// From now on Ctrl-C (and on Linux SIGTERM and SIGHUP) asks the studio to
// stop instead of ending the process.
void CatchStopRequests();
// Asks for a stop as Ctrl-C does, from any thread.
void RequestStop();
// Waits until a stop is asked for.
void WaitForStopRequest();

// Opens address in the desktop's web browser, or says on standard error why
// it cannot.
void OpenBrowser(const std::string& address);

}  // namespace vortelle
