/*
 * Starts a program with CreateProcessW and feeds it through a pipe, while its error output
 * collects in a temporary file. The constructor joins the arguments into one command line, hands
 * over the three standard handles and passes the process id to NoteChildProcess. Write then sends
 * bytes, and CloseAndWait or Kill closes the pipe, waits for the process and reports 0 in place of
 * the id. Both reset input_ and process_, so the destructor's Kill does nothing after either.
 */
#include "writers/piped_process.h"

#include <windows.h>

#include <algorithm>

#include "writers/cli_error.h"
#include "writers/interrupt_cleanup.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

std::wstring Wide(const std::string& text) { return FsPath(text).wstring(); }

// One argument as the C runtime's parser reads it back: quoted, with the
// backslashes before a quote (and before the closing quote) doubled.
std::wstring Quoted(const std::wstring& arg) {
  // An argument without blanks or quotes goes as it is, since backslashes are literal there. An
  // empty one still needs its quotes, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three and the quote: two for the backslash, one to
    // escape the quote. Before other characters the count is unchanged.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer; LocalFree releases it.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (!text) return "error " + std::to_string(code);
  std::string message = Utf8Path(std::filesystem::path(std::wstring(text)));
  LocalFree(text);
  // System messages end in a full stop and a line break, which would break up a one-line message.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

HANDLE AsHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

PipedProcess::PipedProcess(const std::vector<std::string>& args) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Its standard error: a temporary file that goes when the last handle closes.
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"vtl", 0, name))
    throw CliError(SystemMessage(GetLastError()));
  // GetTempFileNameW has already created the file to reserve its name, so CREATE_ALWAYS opens it
  // over again with the flags needed here.
  HANDLE errors = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (errors == INVALID_HANDLE_VALUE) throw CliError(SystemMessage(GetLastError()));
  errors_ = reinterpret_cast<intptr_t>(errors);
  HANDLE nothing = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  HANDLE reading = nullptr, writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherited, 1 << 20)) throw CliError(SystemMessage(GetLastError()));
  // If the program inherited the writing end, it would hold its own input open and never see it
  // end.
  SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0);  // only the program's end is inherited
  input_ = reinterpret_cast<intptr_t>(writing);

  std::wstring line;
  for (const std::string& arg : args) line += (line.empty() ? L"" : L" ") + Quoted(Wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reading;
  startup.hStdOutput = nothing;
  startup.hStdError = errors;
  PROCESS_INFORMATION started{};
  // Its own process group: the console's Ctrl-C reaches vortelle, which ends
  // it itself and removes what it was writing.
  const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr,
                                 nullptr, &startup, &started);
  // Read at once, because the CloseHandle calls below may change the last error.
  const DWORD failure = ok ? 0 : GetLastError();
  // Once our copy of the reading end is closed, a write fails when the program has gone, instead
  // of blocking on a full pipe.
  CloseHandle(reading);
  if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
  if (!ok) {
    // The destructor does not run when the constructor throws, so these are closed by hand.
    CloseHandle(writing);
    CloseHandle(errors);
    if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) throw ProgramNotFound(args[0]);
    throw CliError(SystemMessage(failure));
  }
  CloseHandle(started.hThread);
  process_ = reinterpret_cast<intptr_t>(started.hProcess);
  NoteChildProcess(static_cast<long>(started.dwProcessId));
}

PipedProcess::~PipedProcess() {
  Kill();
  if (errors_ != -1) CloseHandle(AsHandle(errors_));
}

bool PipedProcess::Write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  for (size_t sent = 0; sent < size;) {
    DWORD wrote = 0;
    // WriteFile counts in 32 bits, so 2.5 GiB goes out as requests of 1, 1 and 0.5 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - sent, 1u << 30));
    if (!WriteFile(AsHandle(input_), bytes + sent, chunk, &wrote, nullptr) || wrote == 0) return false;
    sent += wrote;
  }
  return true;
}

ProcessEnd PipedProcess::CloseAndWait() {
  if (input_ != -1) CloseHandle(AsHandle(input_));
  input_ = -1;
  DWORD code = 0;
  if (process_ != 0) {
    WaitForSingleObject(AsHandle(process_), INFINITE);
    // The exit code can only be asked for while the process handle is open.
    GetExitCodeProcess(AsHandle(process_), &code);
    CloseHandle(AsHandle(process_));
  }
  NoteChildProcess(0);
  process_ = 0;
  // There are no signals to report here, so exited is always true, and a terminated process shows
  // the code it was ended with.
  return {true, static_cast<int>(code)};
}

void PipedProcess::Kill() {
  if (input_ != -1) CloseHandle(AsHandle(input_));
  input_ = -1;
  if (process_ != 0) {
    TerminateProcess(AsHandle(process_), 1);
    // TerminateProcess only begins the ending; after this wait the process is really gone.
    WaitForSingleObject(AsHandle(process_), INFINITE);
    CloseHandle(AsHandle(process_));
    NoteChildProcess(0);
    process_ = 0;
  }
}

std::string PipedProcess::ErrorOutput() {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  // The inherited handle shares this file position, so call this once the program has ended, or
  // its next write would land elsewhere.
  SetFilePointer(AsHandle(errors_), 0, nullptr, FILE_BEGIN);
  while (ReadFile(AsHandle(errors_), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

}  // namespace vortelle
