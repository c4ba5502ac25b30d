#include "output_streams.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <utility>

#include <flutter_windows.h>

namespace {

// A copy of the process's standard handle of its own, so that what the embedding writes
// stays on the handle that it took, whatever the host does with its streams meanwhile
// (closing one and opening the console may even give the console the old handle's value).
HANDLE CopyOfStandardHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

struct EmbeddingStreams {
  std::mutex lock;
  // Taken while the DLL loads, as a C runtime of its own would take them.
  HANDLE output = CopyOfStandardHandle(STD_OUTPUT_HANDLE);
  HANDLE error = CopyOfStandardHandle(STD_ERROR_HANDLE);
};

// Never destroyed: the handles go with the process.
EmbeddingStreams& streams = *new EmbeddingStreams;

}  // namespace

void WriteEmbeddingOutput(EmbeddingStream stream, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 2);
  for (char character : text) {
    if (character == '\n') {
      bytes.push_back('\r');
    }
    bytes.push_back(character);
  }
  std::lock_guard<std::mutex> guard(streams.lock);
  HANDLE handle = stream == EmbeddingStream::kOutput ? streams.output : streams.error;
  if (handle == nullptr) {
    return;
  }
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void FlutterDesktopResyncOutputStreams() {
  HANDLE output = CopyOfStandardHandle(STD_OUTPUT_HANDLE);
  HANDLE error = CopyOfStandardHandle(STD_ERROR_HANDLE);
  std::lock_guard<std::mutex> guard(streams.lock);
  for (HANDLE old : {std::exchange(streams.output, output), std::exchange(streams.error, error)}) {
    if (old != nullptr) {
      CloseHandle(old);
    }
  }
}
