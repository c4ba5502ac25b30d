// The scripted UI's program: the text that stands in the bundle's data\app.so, read into
// a rule for the first frame and a list of steps run one after the other, for the main
// window's engine and for secondary windows' engines.
#ifndef STANDINS_FLUTTER_WINDOWS_UI_SCRIPT_H_
#define STANDINS_FLUTTER_WINDOWS_UI_SCRIPT_H_

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui_value.h"

// When the UI renders its first frame.
struct FirstFrameRule {
  // kAtStep: when the steps reach the frame line, before the step after it.
  enum class Kind { kAtOnce, kAfterDelay, kAfterRedraws, kAfterNudge, kAtStep, kNever };
  Kind kind = Kind::kAtOnce;
  // milliseconds for kAfterDelay, forced redraws for kAfterRedraws, for kAtStep the index of
  // the step that waits for the frame
  uint32_t amount = 0;
};

struct UiStep {
  // kCall sends a method call, kSend a plain message of a basic message channel; kDrop
  // drops the files of `paths` on the view.
  enum class Kind { kCall, kSend, kWait, kPrint, kDrop };
  Kind kind = Kind::kWait;
  uint32_t milliseconds = 0;  // kWait
  std::string channel;        // kCall, kSend
  std::string method;         // kCall
  UiValue arguments;          // kCall; kSend: the whole message
  std::string text;           // kPrint: the line, without its end
  bool to_error = false;      // kPrint: standard error instead of standard output
  std::vector<std::string> paths;  // kDrop, in UTF-8
};

struct UiScript {
  FirstFrameRule first_frame;
  std::vector<UiStep> steps;
  // The channels the script listens or cancels on: the UI reads what the host sends on them
  // as events, as Dart's EventChannel does.
  std::set<std::string, std::less<>> event_channels;
};

// The whole program: the main window's script, and the scripts of secondary windows'
// engines (whose first entrypoint argument is "multi_window", the second the window's id),
// each after a line "multi_window" (every secondary window) or "multi_window <id>".
struct UiProgram {
  UiScript main;
  std::optional<UiScript> any_secondary;
  std::map<std::string, UiScript, std::less<>> secondary_by_id;
};

// Reads a program; on failure returns nothing and sets *error to "line N: what".
std::optional<UiProgram> ParseUiProgram(std::string_view text, std::string* error);

// The script of the engine with these entrypoint arguments: a secondary window's own, else
// every secondary window's, else the main one; null for a secondary window without one.
const UiScript* ScriptOfEngine(const UiProgram& program, const std::vector<std::string>& arguments);

#endif  // STANDINS_FLUTTER_WINDOWS_UI_SCRIPT_H_
