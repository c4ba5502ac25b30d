#include "output_streams.h"

#include <windows.h>

#include <atomic>
#include <string>

#include <flutter_windows.h>

namespace {

// Taken while the DLL loads, as a C runtime of its own would take them.
std::atomic<HANDLE> embedding_output{GetStdHandle(STD_OUTPUT_HANDLE)};
std::atomic<HANDLE> embedding_error{GetStdHandle(STD_ERROR_HANDLE)};

}  // namespace

void WriteEmbeddingOutput(EmbeddingStream stream, std::string_view text) {
  HANDLE handle = (stream == EmbeddingStream::kOutput ? embedding_output : embedding_error).load();
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return;
  }
  std::string bytes;
  bytes.reserve(text.size() + 2);
  for (char character : text) {
    if (character == '\n') {
      bytes.push_back('\r');
    }
    bytes.push_back(character);
  }
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void FlutterDesktopResyncOutputStreams() {
  embedding_output = GetStdHandle(STD_OUTPUT_HANDLE);
  embedding_error = GetStdHandle(STD_ERROR_HANDLE);
}
