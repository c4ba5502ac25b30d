// The UI's report: one line per thing the scripted UI and the plugins see, appended to
// the file that STANDIN_UI_REPORT names so other processes can read it while we run.
#ifndef STANDINS_FLUTTER_WINDOWS_REPORT_H_
#define STANDINS_FLUTTER_WINDOWS_REPORT_H_

#include <string_view>

// Appends `line` and a newline to the report file, opened and closed around the write;
// does nothing when STANDIN_UI_REPORT is unset or empty, or when STANDIN_UI_REPORT_EVENTS
// lists events (comma-separated) and the line's is not among them: the word after
// "engine <id>", else the line's first word.
void AppendReportLine(std::string_view line);

#endif  // STANDINS_FLUTTER_WINDOWS_REPORT_H_
