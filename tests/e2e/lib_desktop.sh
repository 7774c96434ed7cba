# End-to-end harness, sourced by lib.sh: the programs a scenario starts and queries, and the
# tray icon.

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
