/*
 * A process-wide exception handler copies debugger texts into one shared list, since the callback
 * gets no pointer to the recorder; constructing a recorder empties that list.
 */
#include "tests/flutter_host/debug_output_recorder.h"

namespace {

std::vector<std::string> recorded_texts;

LONG CALLBACK RecordDebugOutput(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception->ExceptionRecord;
  if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
    // The length counts the terminating zero.
    size_t length = static_cast<size_t>(record->ExceptionInformation[0]);
    const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    // A text of 3 characters arrives with length 4; a length of 0 must not wrap around.
    recorded_texts.emplace_back(text, length > 0 ? length - 1 : 0);
  }
  // Leaves the exception to the handlers after this one.
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

DebugOutputRecorder::DebugOutputRecorder() {
  recorded_texts.clear();
  handler = AddVectoredExceptionHandler(1, RecordDebugOutput);
}

DebugOutputRecorder::~DebugOutputRecorder() {
  if (handler != nullptr) RemoveVectoredExceptionHandler(handler);
}

const std::vector<std::string>& DebugOutputRecorder::Texts() const { return recorded_texts; }
