// Catches the lines that this process writes to the debugger output (OutputDebugStringA),
// which reach a vectored exception handler before any debugger would see them.
#ifndef TESTS_FLUTTER_HOST_DEBUG_OUTPUT_RECORDER_H_
#define TESTS_FLUTTER_HOST_DEBUG_OUTPUT_RECORDER_H_

#include <windows.h>

#include <string>
#include <vector>

class DebugOutputRecorder {
 public:
  // Records from now until the object goes. One object at a time.
  DebugOutputRecorder();
  ~DebugOutputRecorder();
  DebugOutputRecorder(const DebugOutputRecorder&) = delete;
  DebugOutputRecorder& operator=(const DebugOutputRecorder&) = delete;

  // Every text written so far, as written (line ends included).
  const std::vector<std::string>& Texts() const;

 private:
  void* handler = nullptr;
};

#endif  // TESTS_FLUTTER_HOST_DEBUG_OUTPUT_RECORDER_H_
