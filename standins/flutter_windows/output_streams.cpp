#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include <flutter_windows.h>

namespace {

// Points `stream` at the process's standard handle `which` again, when it has one.
void RebindStream(FILE* stream, DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return;
  }
  std::fflush(stream);
  int descriptor = _fileno(stream);
  if (descriptor >= 0 && reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)) == handle) {
    return;
  }
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return;
  }
  int new_descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_WRONLY | _O_TEXT);
  if (new_descriptor < 0) {
    CloseHandle(copy);
    return;
  }
  // A stream that never had a descriptor gets one to redirect.
  if (descriptor < 0 && std::freopen("NUL", "w", stream) != nullptr) {
    descriptor = _fileno(stream);
  }
  if (descriptor >= 0) {
    _dup2(new_descriptor, descriptor);
  }
  _close(new_descriptor);
  std::setvbuf(stream, nullptr, _IONBF, 0);
}

}  // namespace

void FlutterDesktopResyncOutputStreams() {
  RebindStream(stdout, STD_OUTPUT_HANDLE);
  RebindStream(stderr, STD_ERROR_HANDLE);
  std::ios::sync_with_stdio(true);
  // Writes while there was no output left these streams failed; they may write again.
  std::cout.clear();
  std::cerr.clear();
  std::wcout.clear();
  std::wcerr.clear();
}
