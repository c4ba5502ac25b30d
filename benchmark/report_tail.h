// Follows the UI's report file (one line per event) while another process appends to it.
#ifndef BENCHMARK_REPORT_TAIL_H_
#define BENCHMARK_REPORT_TAIL_H_

#include <string>
#include <string_view>

class ReportTail {
 public:
  // Follows the file at `path` (a Windows path); it need not exist yet.
  explicit ReportTail(std::wstring path);

  // Deletes the file and forgets what was read, for a fresh run.
  void Restart();

  // Reads what was appended since the last call; cheap when nothing was.
  void Poll();

  // True when a complete line read so far contains `text`.
  bool HasLineContaining(std::string_view text) const;

  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  std::string text_;  // complete lines only, each ending in '\n'
  std::string partial_;
  unsigned long long read_ = 0;
};

#endif  // BENCHMARK_REPORT_TAIL_H_
