/*
 * Reads /proc with Win32 file calls and turns its texts into numbers. FindLinuxProcess walks the
 * numbered folders, matches each command line against the wanted path and picks by start time;
 * ReadProcessUsage takes such a pid and sums over the threads listed under its task folder. Each
 * file is read whole before the parsers work on the text in memory, and a field they cannot find
 * comes back as 0. Processes and threads can end between two reads, so a file that no longer opens
 * is an ordinary case here.
 */
#include "benchmark/linux_process.h"

#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "win32/owned_handles.h"

namespace {

constexpr wchar_t kProcRoot[] = L"Z:\\proc\\";
constexpr uint64_t kUserHz = 100;

// Reads until a read returns nothing instead of asking for the size first, because /proc files
// commonly report a size of 0.
bool ReadWholeFile(const std::wstring& path, std::string* text) {
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return false;
  }
  text->clear();
  char buffer[8192];
  DWORD got = 0;
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    text->append(buffer, got);
  }
  return true;
}

// Keeps process and thread folders and leaves out names such as "self", "." and "..". The empty
// name is refused explicitly, since the loop alone would accept it.
bool IsNumber(const wchar_t* name) {
  if (*name == L'\0') {
    return false;
  }
  for (; *name != L'\0'; ++name) {
    if (!std::iswdigit(*name)) {
      return false;
    }
  }
  return true;
}

// The folder must end in a backslash, because the wildcard is appended directly to it. A folder
// that cannot be searched gives an empty list.
std::vector<std::wstring> NumberedEntries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  UniqueFindHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
  if (!search) {
    return names;
  }
  do {
    if (IsNumber(found.cFileName)) {
      names.push_back(found.cFileName);
    }
  } while (FindNextFileW(search.Get(), &found));
  return names;
}

// Skips blanks, then reads digits and leaves the position on the first character after them. Text
// without a digit there gives 0.
uint64_t ParseNumber(std::string_view text, size_t* position) {
  while (*position < text.size() && (text[*position] == ' ' || text[*position] == '\t')) {
    ++*position;
  }
  uint64_t value = 0;
  for (; *position < text.size() && text[*position] >= '0' && text[*position] <= '9'; ++*position) {
    value = value * 10 + static_cast<uint64_t>(text[*position] - '0');
  }
  return value;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) {
    narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
  }
  return narrow;
}

// Field `number` (counted from 1 as in proc(5)) of a /proc stat text. The command name in
// parentheses, field 2, may hold spaces, so fields from 3 on are counted after the last ')'.
std::string_view StatFieldText(std::string_view stat, int number) {
  size_t close = stat.rfind(')');
  if (close == std::string_view::npos || number < 3) {
    return {};
  }
  size_t position = close + 1;
  // For "7 (my app) S 1 9" and number 4, the first pass spans "S" as field 3, and the second skips
  // the space and returns "1".
  for (int field = 3;; ++field) {
    while (position < stat.size() && stat[position] == ' ') {
      ++position;
    }
    size_t end = stat.find_first_of(" \n", position);
    if (end == std::string_view::npos) {
      end = stat.size();
    }
    // Reached at the end of the text and also at a newline, where end equals position. Without
    // this return a number past the last field would loop forever.
    if (position >= end) {
      return {};
    }
    if (field == number) {
      return stat.substr(position, end - position);
    }
    position = end;
  }
}

uint64_t StatField(std::string_view stat, int number) {
  std::string_view text = StatFieldText(stat, number);
  size_t position = 0;
  return ParseNumber(text, &position);
}

char StatState(std::string_view stat) {
  std::string_view text = StatFieldText(stat, 3);
  // The '?' differs from 'Z', so a text without a state field does not count as a zombie.
  return text.empty() ? '?' : text[0];
}

}  // namespace

uint64_t StatusField(std::string_view status, std::string_view field) {
  for (size_t start = 0; start < status.size();) {
    size_t end = status.find('\n', start);
    std::string_view line = status.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The name must start the line and be followed directly by the colon, so
    // "voluntary_ctxt_switches" does not match the "nonvoluntary_ctxt_switches" line. The size
    // test comes first because it keeps the index of the colon in range.
    if (line.size() > field.size() && line.substr(0, field.size()) == field && line[field.size()] == ':') {
      size_t position = field.size() + 1;
      return ParseNumber(line, &position);
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return 0;
}

uint64_t SchedstatCpuNs(std::string_view schedstat) {
  size_t position = 0;
  return ParseNumber(schedstat, &position);
}

uint64_t StatCpuNs(std::string_view stat, uint64_t ticks_per_second) {
  if (ticks_per_second == 0) {
    return 0;
  }
  // Fields 14 and 15 are user and system time in ticks. At 100 ticks a second, 3 and 2 ticks give
  // 5 * 10,000,000 = 50,000,000 ns.
  return (StatField(stat, 14) + StatField(stat, 15)) * (1000000000ull / ticks_per_second);
}

std::string CommandProgram(std::string_view cmdline) {
  // Without a NUL, find returns npos and the whole text is taken as the name.
  std::string name(cmdline.substr(0, cmdline.find('\0')));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

uint64_t StatStartTime(std::string_view stat) {
  return StatField(stat, 22);
}

int FindLinuxProcess(const std::wstring& program_path) {
  std::string wanted = CommandProgram(Narrow(program_path));
  int newest = 0;
  uint64_t newest_start = 0;
  std::string text;
  for (const std::wstring& pid : NumberedEntries(kProcRoot)) {
    std::wstring folder = kProcRoot + pid + L"\\";
    // The same buffer holds cmdline first and stat afterwards, so the order of these operands
    // matters: StatState and the start time below need the stat text.
    if (!ReadWholeFile(folder + L"cmdline", &text) || CommandProgram(text) != wanted ||
        !ReadWholeFile(folder + L"stat", &text) || StatState(text) == 'Z') {
      continue;
    }
    uint64_t start = StatStartTime(text);
    // Start times are counted in ticks, so two processes can share one; the entry listed later
    // then wins.
    if (newest == 0 || start >= newest_start) {
      newest = _wtoi(pid.c_str());
      newest_start = start;
    }
  }
  return newest;
}

bool ReadProcessUsage(int pid, ProcessUsage* usage) {
  std::wstring folder = kProcRoot + std::to_wstring(pid) + L"\\";
  std::string text;
  if (!ReadWholeFile(folder + L"status", &text)) {
    return false;
  }
  *usage = ProcessUsage{};
  // Peak memory belongs to the whole process and is read once, while switches and CPU time are
  // kept per thread and summed below.
  usage->peak_resident_kib = StatusField(text, "VmHWM");
  for (const std::wstring& task : NumberedEntries(folder + L"task\\")) {
    std::wstring task_folder = folder + L"task\\" + task + L"\\";
    if (ReadWholeFile(task_folder + L"status", &text)) {
      usage->voluntary_switches += StatusField(text, "voluntary_ctxt_switches");
      usage->involuntary_switches += StatusField(text, "nonvoluntary_ctxt_switches");
    }
    // A thread adds its time from schedstat or, if that does not open, from the coarser tick
    // counts in stat, but not from both.
    if (ReadWholeFile(task_folder + L"schedstat", &text)) {
      usage->cpu_ns += SchedstatCpuNs(text);
    } else if (ReadWholeFile(task_folder + L"stat", &text)) {
      usage->cpu_ns += StatCpuNs(text, kUserHz);
    }
  }
  return true;
}
