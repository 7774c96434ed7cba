# Harness for the end-to-end scenarios, sourced by each scenario script.
#
# A scenario gets its own virtual X display, its own Wine prefix (copied from a template that
# the first scenario prepares) and so its own wineserver, and a fresh working folder in which
# Tarnwick.exe runs. Everything it starts is ended by process id when it finishes, however it
# finishes. Waits are bounded polls of a condition; a failed condition ends the scenario with
# a message saying what was expected and what was seen, and a screenshot of the desktop.
#
# Arguments every scenario takes:
#   --tarnwick EXE        the program under test
#   --without-icon EXE    a build of it whose start-up fails at the icon load
#   --target EXE          target_window.exe, the user's other application
#   --probe EXE           probe.exe, which looks at windows from inside Wine
#   --work DIR            where working folders and the template prefix are kept
#   --screenshots DIR     where the screenshots a scenario takes are kept (default: the folder
#                         named by TARNWICK_E2E_SCREENSHOTS, else the scenario's own folder)
#   --dist DIR            the release packages of the build (the package scenario only)

set -uo pipefail

E2E_WINE=${TARNWICK_WINE:-/usr/lib/wine/wine64}
E2E_WINESERVER=${TARNWICK_WINESERVER:-$(dirname "$E2E_WINE")/wineserver}
# Scale for every bounded wait, for slower machines: TARNWICK_E2E_PATIENCE=2 doubles them.
E2E_PATIENCE=${TARNWICK_E2E_PATIENCE:-1}

E2E_NAME=$(basename "${0%.sh}")
E2E_PIDS=()
E2E_XVFB_PID=
E2E_XORG_PID=
E2E_DIR=
E2E_FAILED=0
E2E_SKIPPED=0
# The exit code of a scenario that cannot run on this machine: CTest reports it as skipped
# (SKIP_RETURN_CODE in CMakeLists.txt), neither passed nor failed.
E2E_SKIP_CODE=77

e2e_log() { printf '[%s %s] %s\n' "$(date +%T)" "$E2E_NAME" "$*"; }

# e2e_skip REASON...: the scenario cannot run here. Says why, in a line that stands out, and ends
# with the skip code; whatever it started is ended as after a failure.
e2e_skip() {
  E2E_SKIPPED=1
  printf '[%s %s] SKIPPED: %s\n' "$(date +%T)" "$E2E_NAME" "$1" >&2
  shift
  (($#)) && printf '  %s\n' "$@" >&2
  exit "$E2E_SKIP_CODE"
}

# e2e_require_root WHAT: skips the scenario unless it runs as root, which WHAT needs.
e2e_require_root() {
  ((EUID == 0)) ||
    e2e_skip "$1 needs root, and this runs as $(id -un): run the tests as root, as CI does, to include this scenario."
}

e2e_fail() {
  E2E_FAILED=1
  printf '[%s %s] FAILED: %s\n' "$(date +%T)" "$E2E_NAME" "$*" >&2
  if [[ -n "${DISPLAY:-}" && -n "$E2E_DIR" ]]; then
    timeout 20 import -window root "$E2E_DIR/failure.png" 2>/dev/null &&
      printf 'desktop at the failure: %s\n' "$E2E_DIR/failure.png" >&2
    probe list | grep -v 'visible no' >&2
    printf 'foreground: %s\n' "$(probe foreground | tr '\n' ' ')" >&2
    printf 'tooltips: %s\n' "$(probe tooltips | tr '\n' ' ')" >&2
    grep -s 'printed nothing' "$E2E_DIR/queries.log" | sed 's/^/query run again: /' >&2
  fi
  exit 1
}

e2e_parse_arguments() {
  E2E_TARNWICK= E2E_WITHOUT_ICON= E2E_TARGET= E2E_PROBE= E2E_WORK= E2E_SHOTS= E2E_DIST=
  while (($#)); do
    case "$1" in
      --tarnwick) E2E_TARNWICK=$(realpath "$2") ;;
      --without-icon) E2E_WITHOUT_ICON=$(realpath "$2") ;;
      --target) E2E_TARGET=$(realpath "$2") ;;
      --probe) E2E_PROBE=$(realpath "$2") ;;
      --work) E2E_WORK=$(realpath -m "$2") ;;
      --screenshots) E2E_SHOTS=$(realpath -m "$2") ;;
      --dist) E2E_DIST=$(realpath -m "$2") ;;
      *) printf 'unknown argument %s\n' "$1" >&2; exit 2 ;;
    esac
    shift 2
  done
  [[ -x "$E2E_TARNWICK" && -x "$E2E_TARGET" && -x "$E2E_PROBE" && -n "$E2E_WORK" ]] || {
    printf 'usage: %s --tarnwick EXE --target EXE --probe EXE --work DIR [--without-icon EXE]'\
' [--screenshots DIR] [--dist DIR]\n' "$0" >&2
    exit 2
  }
}

# ---------------------------------------------------------------------------------------------
# Polling

# e2e_wait SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds; on time-out the
# scenario fails with "DESCRIPTION" and the last output of COMMAND.
e2e_wait() {
  local seconds=$1 description=$2
  shift 2
  local deadline=$((SECONDS + seconds * E2E_PATIENCE)) output
  while :; do
    if output=$("$@" 2>&1); then return 0; fi
    ((SECONDS >= deadline)) && e2e_fail "$description: still not so after ${seconds}s; last seen: ${output:-nothing}"
    sleep 0.2
  done
}

# e2e_wait_quietly SECONDS COMMAND...: polls COMMAND until it succeeds; fails (returns 1)
# without ending the scenario when it does not within SECONDS.
e2e_wait_quietly() {
  local deadline=$((SECONDS + $1 * E2E_PATIENCE))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.2
  done
}

# ---------------------------------------------------------------------------------------------
# Display, prefix and clean-up

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  if [[ -n "${WINEPREFIX:-}" && -d "$WINEPREFIX" ]]; then
    "$E2E_WINESERVER" -k 2>/dev/null
    # The wineserver leaves once its processes are gone; wait so the prefix can be removed.
    timeout 15 "$E2E_WINESERVER" -w 2>/dev/null
  fi
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  if [[ -n "$E2E_XVFB_PID" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  if [[ -n "$E2E_XORG_PID" ]]; then
    kill "$E2E_XORG_PID" 2>/dev/null
    wait "$E2E_XORG_PID" 2>/dev/null
  fi
  [[ -n "${WINEPREFIX:-}" && "$WINEPREFIX" == "$E2E_DIR/prefix" ]] && rm -rf "$WINEPREFIX"
  if ((E2E_SKIPPED)); then
    e2e_log "skipped"
  elif ((E2E_FAILED == 0)); then
    e2e_log "passed"
  fi
}

e2e_start_display() {
  local display_file="$E2E_DIR/display"
  : >"$display_file"
  # Xvfb picks a free display itself and writes its number once it accepts connections.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" \
    >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  e2e_wait 20 "the virtual display to start" test -s "$display_file"
  export DISPLAY=":$(head -n1 "$display_file")"
  e2e_wait 20 "display $DISPLAY to answer" xdpyinfo
  # A plain desktop colour instead of black, for readable screenshots.
  timeout 10 display -window root -size 16x16 xc:'#3a6ea5' 2>/dev/null
  e2e_log "display $DISPLAY"
}

# Xvfb shows Wine a single monitor, even with Xinerama. Xorg with the dummy video driver runs
# without hardware and has sixteen RandR outputs, DUMMY0 to DUMMY15, each a monitor once it has a
# mode; Wine reports them through EnumDisplayMonitors. (Xinerama across two Xorg screens instead
# crashes Wine.) Xorg needs root to run from a config file of our own.
#
# It needs no console either. The dummy driver asks for none, but without a VT number Xorg still
# opens /dev/tty0 to look for a free VT, and a container has no /dev/tty0 (Debian 12's Xorg goes
# on without it). Given one ("vt63", the last the kernel has), it looks for none and opens no tty
# at all. Where Xorg cannot start anyway, the scenario is skipped, saying why.
e2e_start_monitors_display() {
  local display_file="$E2E_DIR/display" config="$E2E_DIR/xorg.conf"
  e2e_require_root "The display with several monitors (Xorg, started with a configuration of our own)"
  command -v Xorg >/dev/null ||
    e2e_skip "The display with several monitors needs Xorg (xserver-xorg-core), which is not installed."
  cat >"$config" <<'CONFIG'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
CONFIG
  : >"$display_file"
  Xorg -displayfd 3 -config "$config" -logfile "$E2E_DIR/xorg.log" -nolisten tcp -noreset \
    -novtswitch vt63 3>"$display_file" >"$E2E_DIR/xorg.out" 2>&1 &
  E2E_XORG_PID=$!
  # Polled by hand rather than with e2e_wait: a server that has ended will not start any more.
  local deadline=$((SECONDS + 30 * E2E_PATIENCE)) problems=() state
  until [[ -s "$display_file" ]]; do
    if ! e2e_running "$E2E_XORG_PID" >/dev/null; then
      state="Xorg ended without giving a display"
    elif ((SECONDS >= deadline)); then
      state="Xorg gave no display within $((30 * E2E_PATIENCE))s"
    else
      sleep 0.2
      continue
    fi
    # The server's own words: its errors, else the last lines it wrote.
    mapfile -t problems < <(grep -h -e '(EE)' -e 'Fatal' "$E2E_DIR/xorg.log" "$E2E_DIR/xorg.out" 2>/dev/null |
      awk '!seen[$0]++' | head -n 8)
    ((${#problems[@]})) || mapfile -t problems < <(tail -n 8 "$E2E_DIR/xorg.out" 2>/dev/null)
    e2e_skip "$state, so this machine has no display with several monitors (log: $E2E_DIR/xorg.log):" \
      "${problems[@]}"
  done
  export DISPLAY=":$(head -n1 "$display_file")"
  e2e_wait 20 "display $DISPLAY to answer" xdpyinfo
  timeout 10 display -window root -size 16x16 xc:'#3a6ea5' 2>/dev/null
  e2e_log "Xorg display $DISPLAY"
}

# e2e_set_monitors WIDTHxHEIGHT+LEFT+TOP...: the monitors of the Xorg display, on DUMMY0 (the
# primary), DUMMY1 and on; every other output is switched off. Wine reads the layout when its
# session starts: set it before the first Windows program, or after e2e_end_wine_session.
e2e_set_monitors() {
  local arguments=() monitor size mode number=0 modeline
  for monitor; do
    size=${monitor%%+*}
    # gtf prints 'Modeline "1680x1050_60.00" 147.14 ...'; the name without its quotes.
    modeline=$(gtf ${size/x/ } 60 | sed -n 's/^ *Modeline *"\([^"]*\)"/\1/p')
    [[ -n "$modeline" ]] || e2e_fail "no display mode for $size"
    mode=${modeline%% *}
    # Made and added again when a layout repeats a size: xrandr then only says it has it.
    xrandr --newmode $modeline 2>/dev/null
    xrandr --addmode "DUMMY$number" "$mode" 2>/dev/null
    arguments+=(--output "DUMMY$number" --mode "$mode" --pos "$(sed 's/^+//; s/+/x/' <<<"${monitor#"$size"}")")
    ((number == 0)) && arguments+=(--primary)
    number=$((number + 1))
  done
  for ((; number < 16; number++)); do arguments+=(--output "DUMMY$number" --off); done
  xrandr "${arguments[@]}" || e2e_fail "xrandr could not set the monitors $*"
  # Wine reads the outputs as the server last probed them, and setting them does not probe them:
  # without a query that does (as listing the monitors does), Wine sees the first monitor alone.
  e2e_log "monitors $(xrandr --listmonitors | sed -n 's/^ *[0-9]*: *//p' | paste -sd' ')"
}

# e2e_monitors_are "LEFT TOP RIGHT BOTTOM work LEFT TOP RIGHT BOTTOM[ primary]"...: Wine reports
# exactly these monitors, in any order.
e2e_monitors_are() {
  local seen expected
  seen=$(probe monitors | sed -n 's/^monitor //p' | sort | paste -sd'|')
  expected=$(printf '%s\n' "$@" | sort | paste -sd'|')
  echo "monitors: ${seen:-none}"
  [[ "$seen" == "$expected" ]]
}

# e2e_end_wine_session: ends the prefix's Wine session, and with it every Windows program of the
# scenario; the next program starts a new session.
e2e_end_wine_session() {
  local pid
  "$E2E_WINESERVER" -k 2>/dev/null
  timeout 15 "$E2E_WINESERVER" -w 2>/dev/null
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  E2E_PIDS=()
  e2e_log "Wine session ended"
}

# The template prefix is made once (wineboot) and copied for each scenario; a lock keeps two
# scenarios started at once from making it twice.
e2e_prepare_prefix() {
  local template="$E2E_WORK/wineprefix-template"
  mkdir -p "$E2E_WORK"
  (
    flock 9
    if [[ ! -f "$template/.complete" ]]; then
      rm -rf "$template"
      e2e_log "preparing the Wine prefix template"
      # Without a window manager Wine draws the captions itself only when told to.
      WINEPREFIX="$template" "$E2E_WINE" wineboot -i >"$E2E_WORK/wineboot.log" 2>&1 &&
        WINEPREFIX="$template" "$E2E_WINE" reg add 'HKCU\Software\Wine\X11 Driver' \
          /v Decorated /t REG_SZ /d N /f >>"$E2E_WORK/wineboot.log" 2>&1 &&
        WINEPREFIX="$template" "$E2E_WINESERVER" -w &&
        touch "$template/.complete"
    fi
  ) 9>"$E2E_WORK/wineprefix-template.lock"
  [[ -f "$template/.complete" ]] || e2e_fail "the Wine prefix template could not be made; see $E2E_WORK/wineboot.log"
  cp -a "$template" "$E2E_DIR/prefix" || e2e_fail "the Wine prefix could not be copied"
  export WINEPREFIX="$E2E_DIR/prefix"
}

# e2e_begin: parses the arguments, makes the scenario's folders, display and prefix.
e2e_begin() {
  e2e_prepare "$@"
  e2e_start_display
}

# e2e_prepare: e2e_begin without the display, for a scenario that starts a display of its own.
e2e_prepare() {
  e2e_parse_arguments "$@"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset WINEPREFIX DISPLAY
  E2E_DIR="$E2E_WORK/$E2E_NAME"
  rm -rf "$E2E_DIR"
  mkdir -p "$E2E_DIR/run"
  E2E_RUN="$E2E_DIR/run"
  E2E_SHOTS=${E2E_SHOTS:-${TARNWICK_E2E_SCREENSHOTS:-$E2E_DIR}}
  E2E_SHOTS=$(realpath -m "$E2E_SHOTS")
  mkdir -p "$E2E_SHOTS"
  trap e2e_cleanup EXIT
  trap 'e2e_fail "interrupted"' INT TERM
  e2e_prepare_prefix
}

# The harness's other parts: the programs and the tray icon; menus, dialogs, the preview frame
# and files.
source "$(dirname "${BASH_SOURCE[0]}")/lib_desktop.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib_menus.sh"
