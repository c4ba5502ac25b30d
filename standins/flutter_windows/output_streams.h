// The embedding's own standard output and standard error. A flutter_windows.dll carries a
// C runtime of its own, whose streams take the process's standard handles when the DLL
// loads: what the host later does to its own streams does not reach them until it calls
// FlutterDesktopResyncOutputStreams. The stand-in shares the host's C runtime, so it keeps
// the two handles itself, taken at load and again at each resync.
#ifndef STANDINS_FLUTTER_WINDOWS_OUTPUT_STREAMS_H_
#define STANDINS_FLUTTER_WINDOWS_OUTPUT_STREAMS_H_

#include <string_view>

enum class EmbeddingStream { kOutput, kError };

// Writes `text` to the embedding's standard output or error as a text-mode stream does
// (each "\n" as "\r\n"); nothing when the process had no such handle. Any thread.
void WriteEmbeddingOutput(EmbeddingStream stream, std::string_view text);

#endif  // STANDINS_FLUTTER_WINDOWS_OUTPUT_STREAMS_H_
