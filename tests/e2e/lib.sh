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

# ---------------------------------------------------------------------------------------------
# Programs

# e2e_start VARIABLE LOG EXE ARGS...: starts a Windows program in the working folder; its
# process id goes into VARIABLE and into the list of processes ended at clean-up.
e2e_start() {
  local variable=$1 log=$2
  shift 2
  (cd "$E2E_RUN" && exec "$E2E_WINE" "$@") >"$E2E_DIR/$log" 2>&1 &
  local pid=$!
  E2E_PIDS+=("$pid")
  printf -v "$variable" '%s' "$pid"
}

# e2e_wait_exit PID SECONDS DESCRIPTION: waits for a started program to end and sets
# E2E_EXIT_CODE to its exit code.
e2e_wait_exit() {
  local pid=$1 seconds=$2 description=$3
  e2e_wait "$seconds" "$description" e2e_not_running "$pid"
  wait "$pid"
  E2E_EXIT_CODE=$?
}

e2e_not_running() {
  if kill -0 "$1" 2>/dev/null; then
    echo "process $1 still running"
    return 1
  fi
}

e2e_running() {
  kill -0 "$1" 2>/dev/null || { echo "process $1 has ended"; return 1; }
}

# query EXE ARGS...: runs one of the scenario's own Windows programs and prints what it wrote.
# Those programs print a line on every failure of their own, so a run that failed in silence
# never reached their code (a CI run once saw a report print nothing while its window stood
# where expected); it is run again, up to three times. Wine's own messages and the retries go
# to queries.log in the scenario's folder, and a failed scenario lists the retries.
query() {
  local output status attempt log=${E2E_DIR:+$E2E_DIR/queries.log}
  for attempt in 1 2 3; do
    output=$("$E2E_WINE" "$@" 2>>"${log:-/dev/null}")
    status=$?
    ((status == 0)) || [[ -n "$output" ]] && break
    printf '[%s] %s ended with %d and printed nothing (run %d)\n' \
      "$(date +%T)" "$*" "$status" "$attempt" >>"${log:-/dev/null}"
  done
  [[ -z "$output" ]] || printf '%s\n' "$output" | tr -d '\r'
}

probe() { query "$E2E_PROBE" "$@"; }
target() { query "$E2E_TARGET" "$@"; }

# e2e_open_target TITLE LEFT TOP WIDTH HEIGHT: opens the user's window and waits until it is
# shown in front.
e2e_open_target() {
  local title=$1
  e2e_start E2E_TARGET_PID "target-$title.log" "$E2E_TARGET" open "$@"
  e2e_wait 30 "target window \"$title\" to open in the foreground" e2e_target_in_front "$title"
}

e2e_target_in_front() {
  local report
  report=$(target report "$1")
  echo "$report"
  grep -qx 'foreground yes' <<<"$report"
}

# e2e_target_rect_is TITLE LEFT TOP RIGHT BOTTOM: the target window has that rectangle.
e2e_target_rect_is() {
  local report rect
  report=$(target report "$1")
  rect=$(sed -n 's/^rect //p' <<<"$report")
  echo "window \"$1\" at ${rect:-nowhere (report: ${report:-nothing})}"
  [[ "$rect" == "$2 $3 $4 $5" ]]
}

# e2e_target_placed TITLE LEFT TOP RIGHT BOTTOM: the target window has that rectangle and is
# in the foreground.
e2e_target_placed() {
  local report rect
  report=$(target report "$1")
  rect=$(sed -n 's/^rect //p' <<<"$report")
  echo "window \"$1\" at ${rect:-nowhere (report: ${report:-nothing})}, $(grep '^foreground' <<<"$report")"
  [[ "$rect" == "$2 $3 $4 $5" ]] && grep -qx 'foreground yes' <<<"$report"
}

# ---------------------------------------------------------------------------------------------
# Tray icon

e2e_tray_window() { xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -n1; }

e2e_tray_has_icon() {
  local tray
  tray=$(e2e_tray_window)
  [[ -n "$tray" ]] || { echo "no \"Wine System Tray\" window"; return 1; }
  probe show __winex11_standalone_tray - | grep -q '^child .*__winex11_tray_icon' || {
    echo "tray window without an icon"
    return 1
  }
}

# e2e_icon_count N: the tray shows N icons.
e2e_icon_count() {
  local icons
  icons=$(probe show __winex11_standalone_tray - | grep -c '^child .*__winex11_tray_icon')
  echo "tray icons: $icons"
  [[ "$icons" == "$1" ]]
}

e2e_tray_empty() {
  if e2e_tray_has_icon >/dev/null; then
    echo "the tray still shows an icon"
    return 1
  fi
}

# The centre of the icon in screen coordinates, from the icon window that Wine's tray shows.
e2e_icon_centre() {
  probe show __winex11_standalone_tray - |
    awk '$1 == "child" && $3 == "__winex11_tray_icon" { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }'
}

# e2e_click_beside_icon: a left click on the tray's own window, just beside the icon, as a
# person misses it. The tray's window then takes the activation, as Windows' taskbar does.
e2e_click_beside_icon() {
  local spot
  spot=$(probe show __winex11_standalone_tray - | awk '
    $1 == "rect" { left = $2; top = $3; right = $4; bottom = $5 }
    $1 == "child" && $3 == "__winex11_tray_icon" { il = $4; it = $5; ir = $6; ib = $7 }
    END {
      if (ir < right) print ir, int((it + ib) / 2)
      else if (left < il) print il - 1, int((it + ib) / 2)
      else if (ib < bottom) print int((il + ir) / 2), ib
      else if (top < it) print int((il + ir) / 2), it - 1
    }')
  [[ -n "$spot" ]] || e2e_fail "the tray window has no room beside the icon: $(probe show __winex11_standalone_tray -)"
  xdotool mousemove $spot click 1
}

# The tray's own window is in front.
e2e_tray_in_front() {
  local front
  front=$(probe foreground)
  echo "foreground: $(tr '\n' ' ' <<<"$front")"
  grep -qx 'class __winex11_standalone_tray' <<<"$front"
}

# e2e_icon_move DX DY: the pointer onto the icon, DX and DY pixels from its centre.
e2e_icon_move() {
  local centre
  centre=$(e2e_icon_centre)
  [[ -n "$centre" ]] || e2e_fail "no tray icon to point at"
  set -- "$1" "$2" $centre
  xdotool mousemove "$(($3 + $1))" "$(($4 + $2))"
}

# Hovering: the pointer comes from outside the icon and moves on it, as a hand would.
e2e_hover_icon() {
  xdotool mousemove 640 1000
  sleep 0.1
  e2e_icon_move -1 0
  sleep 0.1
  e2e_icon_move 0 0
}

e2e_right_click_icon() {
  e2e_icon_move 0 0
  xdotool click 3
}

# Both clicks from one xdotool process, 50 ms apart, well inside the double-click time.
e2e_double_click_icon() {
  e2e_icon_move 0 0
  xdotool mousedown 1 mouseup 1 sleep 0.05 mousedown 1 mouseup 1
}

# e2e_tooltip_is TEXT: the icon's tooltip is shown and reads TEXT. A tooltip goes away after a
# few seconds; when none is shown the pointer moves a little on the icon to bring it back. Every
# move on the icon restarts the tooltip's show delay, so the pointer then rests for a while:
# moving at each poll would keep the tooltip from ever showing when the polls come quickly.
# (Conditions run in a subshell under e2e_wait, so what they remember goes into files.)
e2e_tooltip_is() {
  local shown seen="$E2E_DIR/tooltip-seen" jiggle="$E2E_DIR/tooltip-jiggle" now last offset
  shown=$(probe tooltips | sed -n 's/^tooltip //p')
  if [[ -z "$shown" ]]; then
    # The file holds when the pointer last moved and the offset it moved to (0 or 1).
    now=${EPOCHREALTIME/[.,]/}
    read -r last offset 2>/dev/null <"$jiggle" || last=0 offset=0
    if ((now - last >= 2000000)); then
      offset=$((1 - offset))
      e2e_icon_move "$offset" "$offset"
      printf '%s %s\n' "$now" "$offset" >"$jiggle"
    fi
    echo "tooltip: none shown; the last one read \"$(cat "$seen" 2>/dev/null)\""
    return 1
  fi
  printf '%s' "$shown" >"$seen"
  echo "tooltip: \"$shown\""
  [[ "$shown" == "$1" ]]
}

# ---------------------------------------------------------------------------------------------
# Menus, dialogs, the preview frame

# e2e_balloon_is TEXT: a balloon (a tooltip window) reading TEXT is shown.
e2e_balloon_is() {
  local shown
  shown=$(probe tooltips | sed -n 's/^tooltip //p')
  echo "tooltips shown: ${shown:-none}"
  grep -qxF -- "$1" <<<"$shown"
}

e2e_menu_count() { probe count '#32768' -; }

e2e_menus_open() { # COUNT
  local open
  open=$(e2e_menu_count)
  echo "open menus: ${open:-?}"
  [[ "$open" == "$1" ]]
}

e2e_popup_open() {
  e2e_right_click_icon
  e2e_wait 15 "the popup menu to open after a right click on the icon" e2e_menus_open 1
}

e2e_keys() { xdotool key --delay 60 "$@"; }

# e2e_popup_at LEFT TOP: the open popup's top-left corner.
e2e_popup_at() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  echo "popup at ${rect:-nowhere}"
  [[ "${rect% * *}" == "$1 $2" ]]
}

# Rests the pointer on the open popup's left edge, over no item.
e2e_point_at_popup_edge() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || e2e_fail "no popup to point at"
  set -- $rect
  xdotool mousemove "$1" "$((($2 + $4) / 2))"
}

# The virtual display has no window manager and so no X keyboard focus: keys go to the window
# under the pointer, and Wine hands them to the foreground window. A person looks at the dialog
# they type into; the pointer rests on its caption likewise.
e2e_point_at_dialog() {
  local rect
  rect=$(probe show '#32770' "$1" | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || e2e_fail "no dialog \"$1\" to point at"
  set -- $rect
  xdotool mousemove "$((($1 + $3) / 2))" "$(($2 + 8))"
}

# e2e_dialog_keys CAPTION KEY...: keys pressed with the pointer on that dialog.
e2e_dialog_keys() {
  e2e_point_at_dialog "$1"
  shift
  e2e_keys "$@"
}

# e2e_dialog_type CAPTION TEXT: text typed with the pointer on that dialog.
e2e_dialog_type() {
  e2e_point_at_dialog "$1"
  xdotool type --delay 40 "$2"
}

# e2e_frame_is STATE [LEFT TOP RIGHT BOTTOM]: the preview frame (the program's own window) is
# hidden, or shown over that rectangle.
e2e_frame_is() {
  local info visible rect
  info=$(probe show TARNWICK Tarnwick) || { echo "no TARNWICK window"; return 1; }
  visible=$(sed -n 's/^visible //p' <<<"$info")
  rect=$(sed -n 's/^rect //p' <<<"$info")
  echo "frame visible $visible at $rect"
  if [[ "$1" == hidden ]]; then
    [[ "$visible" == no ]]
  else
    [[ "$visible" == yes && "$rect" == "$2 $3 $4 $5" ]]
  fi
}

# e2e_frame_is_ring WIDTH: the shown frame's region is a ring WIDTH pixels wide along its edge:
# points on the ring are in it, the points just inside the ring and the middle are not.
e2e_frame_is_ring() {
  local width=$1 rect w h expected actual
  rect=$(probe show TARNWICK Tarnwick | sed -n 's/^rect //p')
  set -- $rect
  w=$(($3 - $1)) h=$(($4 - $2))
  expected="0 0 in|$((width - 1)) $((width - 1)) in|$width $width out|$((w / 2)) $((h / 2)) out|"
  expected+="$((w - width)) $((h - width)) in|$((w - width - 1)) $((h - width - 1)) out|"
  expected+="$((w / 2)) 0 in|0 $((h / 2)) in|$((w / 2)) $((width)) out"
  actual=$(probe region TARNWICK Tarnwick 0 0 $((width - 1)) $((width - 1)) "$width" "$width" \
    $((w / 2)) $((h / 2)) $((w - width)) $((h - width)) $((w - width - 1)) $((h - width - 1)) \
    $((w / 2)) 0 0 $((h / 2)) $((w / 2)) "$width" | paste -sd'|')
  echo "frame region points: $actual (expected $expected)"
  [[ "$actual" == "$expected" ]]
}

# e2e_dialog_is CAPTION: a dialog window with that caption is shown.
e2e_dialog_shown() {
  local info
  info=$(probe show '#32770' "$1") || { echo "no dialog \"$1\""; return 1; }
  echo "$info"
  grep -qx 'visible yes' <<<"$info"
}

# e2e_dialog_item_is CAPTION ID TEXT: the control ID of that dialog shows TEXT.
e2e_dialog_item_is() {
  local text
  text=$(probe show '#32770' "$1" | awk -v id="$2" '$1 == "child" && $2 == id {
    sub(/^child [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, ""); print; exit }')
  echo "control $2 of \"$1\" reads \"$text\""
  [[ "$text" == "$3" ]]
}

# e2e_click_dialog_item CAPTION ID: a left click in the middle of that control.
e2e_click_dialog_item() {
  local centre
  centre=$(probe show '#32770' "$1" | awk -v id="$2" '$1 == "child" && $2 == id {
    print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }')
  [[ -n "$centre" ]] || e2e_fail "no control $2 in the dialog \"$1\" to click"
  xdotool mousemove $centre click 1
}

# e2e_dialog_text_has CAPTION TEXT: a control of that dialog shows a text that holds TEXT (on any
# of its lines).
e2e_dialog_text_has() {
  local texts
  texts=$(probe show '#32770' "$1" | awk '
    $1 == "child" { child = 1; sub(/^child [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, ""); print; next }
    child { print }')
  echo "texts of \"$1\": $texts"
  grep -qF -- "$2" <<<"$texts"
}

# The message box's text is its static control; the system's texts end with a full stop.
e2e_error_text_given() {
  local texts
  texts=$(probe show '#32770' Error | awk '$1 == "child" && $3 == "Static" { sub(/^child [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, ""); print }')
  echo "texts of the error box: $texts"
  grep -q '[[:alpha:]].*\.' <<<"$texts"
}

# e2e_dialog_screenshot NAME CAPTION: the dialog with a margin around it.
e2e_dialog_screenshot() {
  local rect
  rect=$(probe show '#32770' "$2" | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || e2e_fail "no dialog \"$2\" for the screenshot $1"
  set -- "$1" $rect
  local left=$(($2 > 24 ? $2 - 24 : 0)) top=$(($3 > 24 ? $3 - 24 : 0))
  e2e_screenshot "$1" "$left" "$top" "$(($4 + 24 - left))" "$(($5 + 24 - top))"
}

e2e_dialog_gone() {
  if probe show '#32770' "$1" | grep -qx 'visible yes'; then
    echo "dialog \"$1\" still shown"
    return 1
  fi
}

# e2e_screenshot NAME [X Y WIDTH HEIGHT]: the desktop, or a part of it, into NAME.png.
e2e_screenshot() {
  local file="$E2E_SHOTS/$1.png"
  if (($# == 5)); then
    timeout 20 import -window root -crop "$4x$5+$2+$3" +repage -strip "$file" || e2e_fail "screenshot $1 failed"
  else
    timeout 20 import -window root -strip "$file" || e2e_fail "screenshot $1 failed"
  fi
  e2e_log "screenshot $file"
}

# e2e_highlighted_row: "TOP BOTTOM", the screen rows of the highlighted item of the open popup,
# read from the screen: the rows drawn in the highlight colour near the popup's left edge.
e2e_highlighted_row() {
  local rect colour
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  colour=$(probe highlight)
  [[ -n "$rect" ]] || { echo "no open menu"; return 1; }
  set -- $rect
  timeout 20 import -window root -crop "1x$(($4 - $2))+$(($1 + 6))+$2" +repage -depth 8 txt:- |
    awk -v top="$2" -v colour="$colour" 'NR > 1 && $3 == colour {
      split($1, at, /[,:]/); y = at[2] + top; if (first == "") first = y; last = y }
      END { if (first == "") { print "no highlighted item"; exit 1 } print first, last }'
}

# e2e_highlight_moved "TOP BOTTOM": an item of the open popup is drawn highlighted, and not the
# one at those rows (as e2e_highlighted_row printed them before a key moved the highlight).
e2e_highlight_moved() {
  local row
  row=$(e2e_highlighted_row) || { echo "$row"; return 1; }
  echo "highlighted rows $row, before $1"
  [[ "$row" != "$1" ]]
}

# e2e_point_at_row "TOP BOTTOM": the pointer onto the middle of that row of the open popup.
e2e_point_at_row() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  set -- $1 $rect
  xdotool mousemove "$((($3 + $5) / 2))" "$((($1 + $2) / 2))"
}

# e2e_menu_screenshot NAME: the open popup with the tray icon above it and a margin.
e2e_menu_screenshot() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || e2e_fail "no open menu for the screenshot $1"
  set -- "$1" $rect
  e2e_screenshot "$1" 0 0 "$(($4 + 40))" "$(($5 + 40))"
}

# e2e_menu_image FILE: the open popup as drawn, exactly its rectangle, into FILE.
e2e_menu_image() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || { echo "no open menu"; return 1; }
  set -- "$1" $rect
  timeout 20 import -window root -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -strip "$1"
}

# e2e_same_image A B: the two pictures have the same size and the same pixels.
e2e_same_image() {
  local differing
  differing=$(compare -metric AE "$1" "$2" null: 2>&1)
  echo "pixels that differ between $1 and $2: $differing"
  [[ "$differing" == 0 ]]
}

# e2e_capture_menu FILE: the open popup into FILE, once it is drawn.
e2e_capture_menu() {
  rm -f "$1"
  e2e_wait 10 "the popup to be drawn" e2e_menu_drawn "$1"
}

# e2e_menu_drawn FILE: the open popup does not change between two looks, the last one in FILE.
# (The first look can come before the popup has painted.)
e2e_menu_drawn() {
  e2e_menu_image "$1.next.png" || return 1
  if [[ -f "$1" ]] && e2e_same_image "$1" "$1.next.png" >/dev/null; then
    rm -f "$1.next.png"
    echo "popup drawn: $1"
    return 0
  fi
  mv "$1.next.png" "$1"
  echo "popup still changing"
  return 1
}

# ---------------------------------------------------------------------------------------------
# Files

e2e_file_absent() {
  if [[ -e "$1" ]]; then
    echo "$1 exists"
    return 1
  fi
}

# e2e_expect_file FILE EXPECTED: FILE holds exactly the bytes EXPECTED (printf escapes allowed).
e2e_expect_file() {
  local file=$1 expected
  expected=$(mktemp)
  printf "$2" >"$expected"
  if ! cmp -s "$expected" "$file"; then
    printf 'expected bytes:\n' >&2
    od -c "$expected" >&2
    printf 'found:\n' >&2
    od -c "$file" >&2 2>/dev/null || printf '  (no file)\n' >&2
    rm -f "$expected"
    e2e_fail "$file does not hold the expected bytes"
  fi
  rm -f "$expected"
}

# e2e_file_is FILE EXPECTED: FILE holds exactly the bytes EXPECTED (printf escapes allowed), as a
# condition to wait for.
e2e_file_is() {
  if cmp -s <(printf "$2") "$1"; then return 0; fi
  echo "$1 holds: $(od -c "$1" 2>/dev/null | head -n 8 || echo 'no file')"
  return 1
}

e2e_folder_empty() {
  local entries
  entries=$(ls -A "$1")
  [[ -z "$entries" ]] || { echo "$1 holds: $entries"; return 1; }
}

# e2e_folder_holds DIR NAME...: DIR holds exactly these entries.
e2e_folder_holds() {
  local folder=$1 entries expected
  shift
  entries=$(ls -A "$folder" | sort | tr '\n' ' ')
  expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  echo "$folder holds: $entries"
  [[ "$entries" == "$expected" ]]
}

# e2e_window_count CLASS N: N top-level windows of CLASS exist, shown or hidden.
e2e_window_count() {
  local windows
  windows=$(probe list | grep -c " class \"$1\" ")
  echo "windows of class $1: $windows"
  [[ "$windows" == "$2" ]]
}

e2e_check() { # DESCRIPTION COMMAND...: a condition that must hold now
  local description=$1 output
  shift
  output=$("$@" 2>&1) || e2e_fail "$description; seen: ${output:-nothing}"
}
