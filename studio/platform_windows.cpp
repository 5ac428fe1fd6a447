/*
 * Carries the Windows side of stopping, sockets and the browser. CatchStopRequests makes one
 * event, which the console handler and RequestStop set and WaitForStopRequest waits on, so it has
 * to run before the other two. Windows calls the console handler on a thread of its own, which is
 * why a stop travels through a kernel event.
 */
#include "studio/platform.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "writers/cli_error.h"

namespace vortelle {
namespace {

HANDLE StopEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  SetEvent(StopEvent);
  return TRUE;
}

std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  // The size counts the ending null, as the length was given as -1: "abc" gives 4 and a string of
  // 3.
  std::wstring wide(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
  return wide;
}

}  // namespace

std::string LastSocketError() {
  const int code = WSAGetLastError();
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = text ? text : "socket error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

void CloseSocket(SocketHandle socket) { closesocket(socket); }

void ClaimPortAlone(SocketHandle socket) {
  int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
}

// The console's Ctrl-C, Ctrl-Break and close, through an event.
void CatchStopRequests() {
  // Manual reset: once set it stays set, so a stop requested before the wait begins still ends it.
  StopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!StopEvent || !SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) throw CliError("cannot catch Ctrl-C");
}

void RequestStop() { SetEvent(StopEvent); }

void WaitForStopRequest() { WaitForSingleObject(StopEvent, INFINITE); }

void OpenBrowser(const std::string& address) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success as a value above 32.
  if (result <= 32)
    std::fprintf(stderr, "vortelle studio: cannot open the browser; open %s yourself\n", address.c_str());
}

}  // namespace vortelle
