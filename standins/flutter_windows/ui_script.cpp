#include "ui_script.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "ui_channels.h"

namespace {

std::string_view TrimSpace(std::string_view text) {
  // Counting the carriage return as space lets files with Windows line ends parse like the others.
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    return {};
  }
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

// Splits off the first space-separated word of `text`.
std::string_view TakeWord(std::string_view& text) {
  text = TrimSpace(text);
  size_t end = text.find_first_of(" \t");
  std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : TrimSpace(text.substr(end));
  return word;
}

std::optional<uint32_t> ParseCount(std::string_view word) {
  // Nine digits give at most 999999999, which fits 32 bits, so no overflow check is needed. Signs
  // are refused with the other non-digits.
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(std::strtoul(std::string(word).c_str(), nullptr, 10));
}

// The optional value at the end of a line; null when there is none.
std::optional<UiValue> ParseTrailingValue(std::string_view rest, std::string* error) {
  if (rest.empty()) {
    return UiValue{};
  }
  return ParseUiValue(rest, error);
}

// Reads "<channel> [<value>]", or with `with_method` "<channel> <method> [<value>]", into
// the step; on failure sets *error to `usage` or to the value's fault.
bool ParseChannelStep(std::string_view rest, bool with_method, const std::string& usage, UiStep* step,
                      std::string* error) {
  step->channel = std::string(TakeWord(rest));
  if (with_method) {
    step->method = std::string(TakeWord(rest));
  }
  if (step->channel.empty() || (with_method && step->method.empty())) {
    *error = usage;
    return false;
  }
  std::optional<UiValue> value = ParseTrailingValue(rest, error);
  if (!value) {
    return false;
  }
  step->arguments = std::move(*value);
  return true;
}

bool ParseFrameRule(std::string_view rest, size_t steps_before, FirstFrameRule* rule, std::string* error) {
  std::string_view when = TakeWord(rest);
  std::string_view amount = TakeWord(rest);
  using Kind = FirstFrameRule::Kind;
  Kind kind;
  bool needs_amount = false;
  if (when == "now") {
    kind = Kind::kAtOnce;
  } else if (when == "after") {
    kind = Kind::kAfterDelay;
    needs_amount = true;
  } else if (when == "redraws") {
    kind = Kind::kAfterRedraws;
    needs_amount = true;
  } else if (when == "nudge") {
    kind = Kind::kAfterNudge;
  } else if (when == "here") {
    kind = Kind::kAtStep;
  } else if (when == "never") {
    kind = Kind::kNever;
  } else {
    *error = "frame wants now, after <ms>, redraws <n>, nudge, here or never";
    return false;
  }
  std::optional<uint32_t> count = needs_amount ? ParseCount(amount) : std::optional<uint32_t>(0);
  if (!count || (!needs_amount && !amount.empty()) || !rest.empty()) {
    *error = needs_amount ? "frame " + std::string(when) + " wants one number" : "frame " + std::string(when) + " takes no number";
    return false;
  }
  *rule = FirstFrameRule{kind, kind == Kind::kAtStep ? static_cast<uint32_t>(steps_before) : *count};
  return true;
}

bool ParseLine(std::string_view line, UiScript* script, bool* frame_seen, std::string* error) {
  std::string_view rest = line;
  std::string_view command = TakeWord(rest);
  if (command == "frame") {
    if (*frame_seen) {
      *error = "a second frame line";
      return false;
    }
    *frame_seen = true;
    return ParseFrameRule(rest, script->steps.size(), &script->first_frame, error);
  }
  if (command == "wait") {
    std::optional<uint32_t> milliseconds = ParseCount(TakeWord(rest));
    if (!milliseconds || !rest.empty()) {
      *error = "wait wants one number of milliseconds";
      return false;
    }
    UiStep step;
    step.milliseconds = *milliseconds;
    script->steps.push_back(std::move(step));
    return true;
  }
  UiStep step;
  if (command == "print" || command == "print-error") {
    step.kind = UiStep::Kind::kPrint;
    step.text = std::string(rest);
    step.to_error = command == "print-error";
    script->steps.push_back(std::move(step));
    return true;
  }
  if (command == "drop") {
    step.kind = UiStep::Kind::kDrop;
    std::optional<UiValue> files = ParseTrailingValue(rest, error);
    if (!files) {
      return false;
    }
    const auto* list = std::get_if<UiList>(&files->data);
    for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
      const auto* path = std::get_if<std::string>(&(*list)[i].data);
      if (path == nullptr) {
        list = nullptr;
      } else {
        step.paths.push_back(*path);
      }
    }
    if (list == nullptr) {
      *error = "drop wants a list of file paths";
      return false;
    }
    script->steps.push_back(std::move(step));
    return true;
  }
  step.kind = UiStep::Kind::kCall;
  if (command == "show" || command == "hide" || command == "close") {
    if (!rest.empty()) {
      *error = std::string(command) + " takes nothing more";
      return false;
    }
    step.channel = kWindowManagerChannel;
    step.method = std::string(command);
  } else if (command == "window") {
    step.channel = kMultiWindowChannel;
    step.method = kCreateWindowMethod;
    std::optional<UiValue> arguments = ParseTrailingValue(rest, error);
    if (!arguments) {
      return false;
    }
    step.arguments = std::move(*arguments);
  } else if (command == "listen" || command == "cancel") {
    // As Dart's EventChannel starts and ends its stream: a method call of that name.
    if (!ParseChannelStep(rest, false, std::string(command) + " wants a channel and optionally a value", &step,
                          error)) {
      return false;
    }
    step.method = std::string(command);
    script->event_channels.insert(step.channel);
  } else if (command == "call") {
    if (!ParseChannelStep(rest, true, "call wants a channel, a method and optionally a value", &step, error)) {
      return false;
    }
  } else if (command == "send") {
    step.kind = UiStep::Kind::kSend;
    if (!ParseChannelStep(rest, false, "send wants a channel and optionally a value", &step, error)) {
      return false;
    }
  } else {
    *error = "unknown command " + std::string(command);
    return false;
  }
  script->steps.push_back(std::move(step));
  return true;
}

// The script that the lines after "multi_window [<id>]" go to; null, with *error set, for a
// bad id or a second section of the same windows.
UiScript* StartSecondaryScript(UiProgram& program, std::string_view rest, std::string* error) {
  std::string_view id = TakeWord(rest);
  if (!rest.empty() || (!id.empty() && !ParseCount(id))) {
    *error = std::string(kMultiWindowArgument) + " takes nothing or one window id";
    return nullptr;
  }
  // As the engine's entrypoint argument spells the id.
  std::string window = id.empty() ? std::string() : std::to_string(*ParseCount(id));
  if (window.empty() ? program.any_secondary.has_value() : program.secondary_by_id.count(window) != 0) {
    *error = "a second " + std::string(kMultiWindowArgument) + (window.empty() ? "" : " ") + window + " section";
    return nullptr;
  }
  if (window.empty()) {
    return &program.any_secondary.emplace();
  }
  return &program.secondary_by_id[window];
}

}  // namespace

std::optional<UiProgram> ParseUiProgram(std::string_view text, std::string* error) {
  UiProgram program;
  UiScript* script = &program.main;
  bool frame_seen = false;
  size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    size_t end = text.find('\n');
    std::string_view line = TrimSpace(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    std::string line_error;
    std::string_view rest = line;
    if (TakeWord(rest) == kMultiWindowArgument) {
      script = StartSecondaryScript(program, rest, &line_error);
      frame_seen = false;
    } else if (!ParseLine(line, script, &frame_seen, &line_error)) {
      script = nullptr;
    }
    if (script == nullptr) {
      *error = "line " + std::to_string(line_number) + ": " + line_error;
      return std::nullopt;
    }
  }
  return program;
}

const UiScript* ScriptOfEngine(const UiProgram& program, const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.front() != kMultiWindowArgument) {
    return &program.main;
  }
  if (arguments.size() > 1) {
    auto own = program.secondary_by_id.find(arguments[1]);
    if (own != program.secondary_by_id.end()) {
      return &own->second;
    }
  }
  return program.any_secondary ? &*program.any_secondary : nullptr;
}
