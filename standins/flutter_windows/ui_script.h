// The scripted UI's program: the text that stands in the bundle's data\app.so, read into
// a rule for the first frame and a list of steps run one after the other.
#ifndef STANDINS_FLUTTER_WINDOWS_UI_SCRIPT_H_
#define STANDINS_FLUTTER_WINDOWS_UI_SCRIPT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_value.h"

// When the UI renders its first frame.
struct FirstFrameRule {
  enum class Kind { kAtOnce, kAfterDelay, kAfterRedraws, kAfterNudge, kNever };
  Kind kind = Kind::kAtOnce;
  uint32_t amount = 0;  // milliseconds for kAfterDelay, forced redraws for kAfterRedraws
};

struct UiStep {
  // kCall sends a method call, kSend a plain message of a basic message channel.
  enum class Kind { kCall, kSend, kWait, kPrint };
  Kind kind = Kind::kWait;
  uint32_t milliseconds = 0;  // kWait
  std::string channel;        // kCall, kSend
  std::string method;         // kCall
  UiValue arguments;          // kCall; kSend: the whole message
  std::string text;           // kPrint: the line, without its end
  bool to_error = false;      // kPrint: standard error instead of standard output
};

struct UiScript {
  FirstFrameRule first_frame;
  std::vector<UiStep> steps;
};

// Reads a script; on failure returns nothing and sets *error to "line N: what".
std::optional<UiScript> ParseUiScript(std::string_view text, std::string* error);

#endif  // STANDINS_FLUTTER_WINDOWS_UI_SCRIPT_H_
