// Started by the window tests as a child process: tells through its exit code whether the
// variable named by its argument is in the environment it inherited (1) or not (0).
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  char value[64];
  return GetEnvironmentVariableA(argv[1], value, sizeof(value)) != 0 ? 1 : 0;
}
