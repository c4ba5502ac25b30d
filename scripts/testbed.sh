# Shared set-up for ./run, ./test and the benchmark: the Debian packages, the
# cross build, and the Wine test bed (one prefix per build folder, one
# persistent wineserver, one Xvfb display). Source it; nothing runs on load.

TESTBED_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The configure, build and test preset (mingw or clang), and its build folder.
TESTBED_PRESET=${TESTBED_PRESET:-mingw}
TESTBED_BUILD=${TESTBED_BUILD:-$TESTBED_ROOT/build/$TESTBED_PRESET}
TESTBED_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
                  fonts-wine xvfb xauth cmake ninja-build googletest x11-apps imagemagick
                  clang lld)

# Runs a Wine command with the address-space layout fixed. This Wine has no preloader to
# reserve the low 2 GB, so the kernel's randomised heap (anywhere in the 1 GB above the
# loader at 0x7d000000) now and then covers the page where Windows programs expect the
# shared user data, 0x7ffe0000: that process dies before it runs a line (CreateProcessW
# fails with 1359, a program started from the shell ends at once without output).
# The setting is inherited, so every process that Wine starts from this one has it too.
testbed_wine() {
  setarch "$(uname -m)" -R "$@"
}

testbed_install() {
  local missing=()
  for p in "${TESTBED_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "testbed: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null
}

testbed_build() {
  cmake --preset "$TESTBED_PRESET" >/dev/null && cmake --build --preset "$TESTBED_PRESET" "$@"
}

# Starts Xvfb and the wineserver and exports what Wine programs need.
# Sets TESTBED_XVFB_PID and TESTBED_WINESERVER_PID; testbed_down stops them.
testbed_up() {
  export WINEPREFIX=$TESTBED_BUILD/wineprefix WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  export WINEDEBUG=${WINEDEBUG:--all}
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  TESTBED_XVFB_PID=$!
  local i display
  for i in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
  display=$(head -n1 "$display_file")
  rm -f "$display_file"
  if [ -z "$display" ]; then
    echo "testbed: Xvfb reported no display within 5 s; is it installed and can it start?" >&2
    testbed_down
    return 1
  fi
  export DISPLAY=":$display"

  mkdir -p "$WINEPREFIX"
  wineserver -f -p </dev/null >/dev/null 2>&1 &
  TESTBED_WINESERVER_PID=$!
  if [ ! -f "$WINEPREFIX/.testbed-ready" ]; then
    echo "testbed: creating the Wine prefix (once per build folder)"
    testbed_make_prefix || { testbed_down; return 1; }
    touch "$WINEPREFIX/.testbed-ready"
  fi
  testbed_link_wine_fonts
  # The first program that needs a desktop starts Wine's desktop process, which inherits
  # and keeps that program's standard handles: a captured output pipe would never close.
  # It also ends once no program uses the desktop, so a keeper holds it open all along.
  local keeper=$TESTBED_BUILD/tests/testbed_desktop_keeper.exe
  if [ -f "$keeper" ]; then
    testbed_wine wine "$keeper" </dev/null >/dev/null 2>&1 &
    local i
    for i in $(seq 100); do
      testbed_desktop_running && break
      sleep 0.05
    done
  else
    testbed_wine wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
  fi
}

# Creates the prefix WINEPREFIX as the tests need it. A prefix that could not be made is
# removed again, so that the next run makes it afresh instead of using a broken one.
testbed_make_prefix() {
  # Without a window manager, hiding or destroying a managed window stalls for 2 s.
  if testbed_wine wineboot -i >/dev/null 2>&1 &&
     testbed_wine wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1; then
    return 0
  fi
  echo "testbed: creating the Wine prefix $WINEPREFIX failed (wineboot or reg); removed it" >&2
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  return 1
}

# Wine draws the caption buttons with the glyphs of its Marlett font, and its dialogs in Tahoma:
# its own fonts (Debian's fonts-wine, in /usr/share/wine/fonts). This Wine looks for them in a
# folder that does not resolve, and so draws "0 1 r" in the title bar; the prefix's Fonts folder,
# where it looks first, gets a link to each. Run with WINEPREFIX set; links already there stay.
testbed_link_wine_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font
  mkdir -p "$fonts"
  for font in /usr/share/wine/fonts/*; do
    [ -e "$fonts/${font##*/}" ] || [ -L "$fonts/${font##*/}" ] || ln -s "$font" "$fonts/"
  done
}

# True when this prefix's desktop process runs.
testbed_desktop_running() {
  local pid
  for pid in $(pgrep -f 'explorer.exe /desktop'); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

testbed_down() {
  # Runs from EXIT traps under set -e: nothing here may decide the caller's exit status.
  if [ -n "${TESTBED_WINESERVER_PID:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
    kill "$TESTBED_WINESERVER_PID" 2>/dev/null || true
    wait "$TESTBED_WINESERVER_PID" 2>/dev/null || true
  fi
  if [ -n "${TESTBED_XVFB_PID:-}" ]; then
    kill "$TESTBED_XVFB_PID" 2>/dev/null || true
    wait "$TESTBED_XVFB_PID" 2>/dev/null || true
  fi
  TESTBED_WINESERVER_PID= TESTBED_XVFB_PID=
  return 0
}
