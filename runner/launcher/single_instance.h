// Single-instance activation: which launches give way to a running main window, and which
// windows count as one, by the executable file that their process runs. The steps of the hand-
// over and of a main window's claim are in launch_coordination.h.
#ifndef LAUNCHER_SINGLE_INSTANCE_H_
#define LAUNCHER_SINGLE_INSTANCE_H_

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/command_line.h"

// The options that let a launch open its window beside a running main window.
inline constexpr std::array<std::string_view, 2> MultiInstanceArgs = {kInstallOption,
                                                                  kConnectionManagerOption};

// True when some argument equals an entry of MultiInstanceArgs, whole-string and
// byte-for-byte ("--cm" exempts, "--cmx" does not).
bool IsExemptFromSingleInstance(const std::vector<std::string>& arguments);

// The full Win32 path of a process's executable image, as QueryFullProcessImageNameW gives
// it; empty when it cannot be read.
std::wstring ProcessImagePath(HANDLE process);

// Gives the image path of a process, as ProcessImagePath does.
using ProcessImagePathFunction = std::function<std::wstring(HANDLE process)>;

// A file by its identity rather than its name: the same for every path that reaches it.
struct FileIdentity {
  DWORD volume_serial = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool operator==(const FileIdentity& other) const {
    return volume_serial == other.volume_serial && index_high == other.index_high &&
           index_low == other.index_low;
  }
};

// An executable file as the windows of other processes are compared with it: its image path,
// and the identity of its file once a comparison needed it.
struct ExecutableFile {
  std::wstring path;
  bool identity_read = false;
  std::optional<FileIdentity> identity;
};

// This process's executable file, its path read through image_path.
ExecutableFile ThisExecutable(const ProcessImagePathFunction& image_path = ProcessImagePath);

// True when the process that owns window runs `executable`: its image path is the same text
// (letters in any case), or, only when it is not, the file it names has the same volume and
// file index, whatever path (drive letter, junction, short name) either was started through.
// The paths are read through image_path. False when a path that differs names no file that
// can be opened.
bool IsWindowOfExecutable(HWND window, ExecutableFile& executable,
                          const ProcessImagePathFunction& image_path = ProcessImagePath);

// The same for this process's executable file.
bool IsWindowOfThisExecutable(HWND window,
                              const ProcessImagePathFunction& image_path = ProcessImagePath);

#endif  // LAUNCHER_SINGLE_INSTANCE_H_
