// Follows the UI's report file (one line per event) while another process appends to it,
// without polling: a change notification on the report's folder says when to read again.
#ifndef BENCHMARK_REPORT_TAIL_H_
#define BENCHMARK_REPORT_TAIL_H_

#include <windows.h>

#include <string>
#include <string_view>

class ReportTail {
 public:
  // Follows the file at `path` (a Windows path); it need not exist yet, its folder must.
  explicit ReportTail(std::wstring path);
  ~ReportTail();
  ReportTail(const ReportTail&) = delete;
  ReportTail& operator=(const ReportTail&) = delete;

  // Deletes the file and forgets what was read, for a fresh run.
  void Restart();

  // Reads what was appended since the last call; cheap when nothing was. Re-arms Changed().
  void Poll();

  // Signalled once something in the report's folder changed after the last Poll, so a wait
  // on it returns when there may be more to read. Null when the folder cannot be watched;
  // callers then poll.
  HANDLE Changed() const { return changed; }

  // True when a complete line read so far contains `text`.
  bool HasLineContaining(std::string_view text) const;

  const std::wstring& Path() const { return path; }

 private:
  std::wstring path;
  HANDLE changed = nullptr;
  std::string text;  // complete lines only, each ending in '\n'
  std::string partial;
  unsigned long long read = 0;
};

#endif  // BENCHMARK_REPORT_TAIL_H_
