#include "ui_runner.h"

#include <memory>
#include <string>

#include "output_streams.h"
#include "ui_drop.h"
#include "ui_value.h"

namespace {

// A script is a few lines; anything far larger is not one.
constexpr LONGLONG kMaxScriptBytes = 1 << 20;
constexpr COLORREF kBlankColour = RGB(0, 0, 0);
constexpr COLORREF kFrameColour = RGB(32, 48, 96);
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr int kTextMargin = 16;

std::wstring Utf8ToWide(const std::string& text) {
  // MultiByteToWideChar fails for a length of zero, so empty text is answered here.
  if (text.empty()) {
    return {};
  }
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Gives nothing when the file cannot be opened, is over the limit or reads short. An empty file
// gives an empty string, which parses as a script without steps.
std::optional<std::string> ReadScript(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  std::optional<std::string> text;
  if (GetFileSizeEx(file, &size) && size.QuadPart <= kMaxScriptBytes) {
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                          read == bytes.size())) {
      text = std::move(bytes);
    }
  }
  CloseHandle(file);
  return text;
}

bool FailScript(FlutterDesktopEngine* engine, const std::string& reason) {
  ReportEngine(engine, "script-error " + reason);
  WriteEmbeddingOutput(EmbeddingStream::kError, "Flutter engine: the UI cannot start: " + reason + "\n");
  return false;
}

// Renders one frame; the first one is reported. The next-frame callback goes last,
// since the host may end the engine from it.
void RenderFrame(FlutterDesktopEngine* engine) {
  // Without a window the frame is dropped before the flag or the callback is touched, so the call
  // from OnUiViewAttached can still render it.
  if (engine->view == nullptr || engine->view->window == nullptr) {
    return;
  }
  if (!engine->ui.first_frame_rendered) {
    engine->ui.first_frame_rendered = true;
    ReportEngine(engine, "first-frame");
  }
  InvalidateRect(engine->view->window, nullptr, FALSE);
  VoidCallback callback = engine->next_frame_callback;
  void* user_data = engine->next_frame_user_data;
  // A callback serves one frame. Clearing it before the call lets the host register the next one
  // from inside it.
  engine->next_frame_callback = nullptr;
  engine->next_frame_user_data = nullptr;
  if (callback != nullptr) {
    callback(user_data);
  }
}

// Something that may render a frame happened: any time after the first frame, or when
// the first frame's rule is now met.
void OnFrameOccasion(FlutterDesktopEngine* engine) {
  if (engine->ui.first_frame_rendered || engine->ui.first_frame_due) {
    RenderFrame(engine);
  }
}

void PostFrameOccasion(FlutterDesktopEngine* engine) {
  PostEngineTask(engine, [engine] { OnFrameOccasion(engine); });
}

void RunNextStep(FlutterDesktopEngine* engine);

void SendToHost(FlutterDesktopEngine* engine, const UiStep& step) {
  bool is_plain_message = step.kind == UiStep::Kind::kSend;
  std::vector<uint8_t> message =
      is_plain_message ? EncodeMessage(step.arguments) : EncodeMethodCall(step.method, step.arguments);
  std::string channel = step.channel;
  auto handle = std::make_unique<FlutterDesktopMessageResponseHandle>();
  handle->channel = step.channel;
  handle->method = step.method;
  handle->is_plain_message = is_plain_message;
  handle->continues_script = true;
  auto handler = engine->handlers.find(channel);
  // Without a handler the UI answers itself with no data, reported as "notimplemented" for a call
  // and "empty" for a plain message, and the script goes on.
  if (handler == engine->handlers.end()) {
    // A shared_ptr keeps the lambda copyable, which a captured unique_ptr would not, and holds the
    // handle until the task has run.
    std::shared_ptr<FlutterDesktopMessageResponseHandle> unanswered = std::move(handle);
    PostEngineTask(engine, [engine, unanswered] { OnUiResponse(engine, *unanswered, nullptr, 0); });
    return;
  }
  FlutterDesktopMessage platform_message{sizeof(FlutterDesktopMessage), channel.c_str(), message.data(),
                                         message.size(), handle.get()};
  // The pending table owns the handle before the callback runs, because the host may answer from
  // inside it. The raw pointer in platform_message stays valid, since only the ownership moves.
  engine->pending_responses.emplace(handle.get(), std::move(handle));
  // A copy, so that the handler may be replaced or removed while it runs.
  FlutterDesktopEngine::Handler target = handler->second;
  target.callback(engine->messenger, &platform_message, target.user_data);
}

void RunNextStep(FlutterDesktopEngine* engine) {
  UiState& ui = engine->ui;
  if (ui.script.first_frame.kind == FirstFrameRule::Kind::kAtStep && !ui.first_frame_due &&
      ui.next_step == ui.script.first_frame.amount) {
    // Posted one after the other, so the frame renders before the next step runs.
    ui.first_frame_due = true;
    PostFrameOccasion(engine);
    PostEngineTask(engine, [engine] { RunNextStep(engine); });
    return;
  }
  if (ui.next_step >= ui.script.steps.size()) {
    ReportEngine(engine, "script-done");
    return;
  }
  const UiStep& step = ui.script.steps[ui.next_step++];
  if (step.kind == UiStep::Kind::kWait) {
    SetTimer(engine->task_window, kScriptWaitTimer, step.milliseconds, nullptr);
    return;
  }
  if (step.kind == UiStep::Kind::kDrop) {
    std::vector<std::wstring> paths;
    for (const std::string& path : step.paths) {
      paths.push_back(Utf8ToWide(path));
    }
    ReportEngine(engine, "drop " + DropFilesOnView(engine->view != nullptr ? engine->view->window : nullptr, paths));
    PostEngineTask(engine, [engine] { RunNextStep(engine); });
    return;
  }
  if (step.kind == UiStep::Kind::kPrint) {
    // Dart's print goes to the embedding's standard output.
    WriteEmbeddingOutput(step.to_error ? EmbeddingStream::kError : EmbeddingStream::kOutput, step.text + "\n");
    PostEngineTask(engine, [engine] { RunNextStep(engine); });
    return;
  }
  SendToHost(engine, step);
}

// The report line of a message from the host, read as the UI's side of the channel reads
// it: an event channel that the script listens on takes event envelopes (the empty message
// ends the stream), every other channel a method call or else a plain message.
std::string DescribeHostMessage(const UiScript& script, const std::string& channel, const uint8_t* data,
                                size_t size) {
  if (script.event_channels.count(channel) != 0) {
    return "host-event " + channel + " " + (size == 0 ? std::string("end") : DescribeReplyEnvelope(data, size));
  }
  if (std::optional<std::pair<std::string, UiValue>> call = DecodeMethodCall(data, size)) {
    return "host-call " + channel + " " + call->first + " " + FormatUiValue(call->second);
  }
  return "host-message " + channel + " " + DescribeMessage(data, size);
}

}  // namespace

bool StartUi(FlutterDesktopEngine* engine) {
  ReportEngine(engine, "run " + (engine->entrypoint.empty() ? std::string("main") : engine->entrypoint));
  for (const std::string& argument : engine->arguments) {
    ReportEngine(engine, "arg " + argument);
  }
  UiState& ui = engine->ui;
  std::optional<std::string> text = ReadScript(engine->aot_library_path);
  if (!text) {
    return FailScript(engine, "the AOT library cannot be read");
  }
  std::string error;
  std::optional<UiProgram> program = ParseUiProgram(*text, &error);
  if (!program) {
    return FailScript(engine, error);
  }
  if (const UiScript* script = ScriptOfEngine(*program, engine->arguments)) {
    ui.script = *script;
    ui.runs_script = true;
  }
  switch (ui.script.first_frame.kind) {
    case FirstFrameRule::Kind::kAtOnce:
      ui.first_frame_due = true;
      PostFrameOccasion(engine);
      break;
    case FirstFrameRule::Kind::kAfterDelay:
      SetTimer(engine->task_window, kFirstFrameTimer, ui.script.first_frame.amount, nullptr);
      break;
    default:
      break;
  }
  if (ui.runs_script) {
    PostEngineTask(engine, [engine] { RunNextStep(engine); });
  }
  return true;
}

void OnUiViewAttached(FlutterDesktopEngine* engine) {
  if (engine->ui.first_frame_due) {
    PostFrameOccasion(engine);
  }
}

void OnUiForcedRedraw(FlutterDesktopEngine* engine) {
  UiState& ui = engine->ui;
  ++ui.forced_redraws;
  ReportEngine(engine, "redraw");
  // With "redraws 2" the first redraw counts 1 and changes nothing, and the second reaches 2 and
  // makes the frame due. "redraws 0" still needs one redraw, as the test is made only here.
  if (ui.script.first_frame.kind == FirstFrameRule::Kind::kAfterRedraws &&
      ui.forced_redraws >= ui.script.first_frame.amount) {
    ui.first_frame_due = true;
  }
  PostFrameOccasion(engine);
}

void OnUiViewResized(FlutterDesktopEngine* engine, int width) {
  UiState& ui = engine->ui;
  // A nudge is a width of zero followed by a width above it: 800, 0, 800 reports one, while 800,
  // 799 reports none.
  if (width == 0) {
    ui.view_squeezed = true;
  } else if (ui.view_squeezed) {
    ui.view_squeezed = false;
    ReportEngine(engine, "nudge");
    if (ui.script.first_frame.kind == FirstFrameRule::Kind::kAfterNudge) {
      ui.first_frame_due = true;
    }
  }
  PostFrameOccasion(engine);
}

void OnUiTimer(FlutterDesktopEngine* engine, UINT_PTR timer) {
  // Windows timers repeat until killed. This comes before the step, since a following wait sets
  // the same timer id again and would lose it.
  KillTimer(engine->task_window, timer);
  if (timer == kFirstFrameTimer) {
    engine->ui.first_frame_due = true;
    OnFrameOccasion(engine);
  } else if (timer == kScriptWaitTimer) {
    RunNextStep(engine);
  }
}

void OnUiResponse(FlutterDesktopEngine* engine, const FlutterDesktopMessageResponseHandle& handle,
                  const uint8_t* data, size_t size) {
  if (handle.is_plain_message) {
    ReportEngine(engine, "message-reply " + handle.channel + " " + DescribeMessage(data, size));
  } else {
    ReportEngine(engine, "reply " + handle.channel + " " + handle.method + " " + DescribeReplyEnvelope(data, size));
  }
  if (handle.continues_script) {
    RunNextStep(engine);
  }
}

void OnUiMessage(FlutterDesktopEngine* engine, const std::string& channel, const uint8_t* data, size_t size) {
  ReportEngine(engine, DescribeHostMessage(engine->ui.script, channel, data, size));
}

void PaintUiView(const FlutterDesktopEngine* engine, HWND view, HDC dc) {
  RECT client;
  GetClientRect(view, &client);
  bool rendered = engine->ui.first_frame_rendered;
  HBRUSH background = CreateSolidBrush(rendered ? kFrameColour : kBlankColour);
  FillRect(dc, &client, background);
  DeleteObject(background);
  if (!rendered) {
    return;
  }
  wchar_t title[256] = L"";
  GetWindowTextW(GetAncestor(view, GA_ROOT), title, 256);
  std::wstring text = title;
  for (const std::string& argument : engine->arguments) {
    text += L"\n" + Utf8ToWide(argument);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  RECT area{client.left + kTextMargin, client.top + kTextMargin, client.right - kTextMargin,
            client.bottom - kTextMargin};
  // DT_NOPREFIX draws an ampersand in the title or an argument as it stands instead of underlining
  // the next character.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
}
