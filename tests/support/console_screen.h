// What a console shows: the screen buffer of the console this process is attached to.
#ifndef TESTS_SUPPORT_CONSOLE_SCREEN_H_
#define TESTS_SUPPORT_CONSOLE_SCREEN_H_

#include <string>
#include <vector>

// The attached console's screen buffer as UTF-8, one line per row up to the cursor's row,
// each without its trailing blanks; none without a console.
std::vector<std::string> ConsoleScreenLines();

#endif  // TESTS_SUPPORT_CONSOLE_SCREEN_H_
