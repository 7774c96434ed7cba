#!/usr/bin/env bash
# Apply on open: turned on in the popup, it is saved at once; a program whose window opens with
# the title of a placement then finds it on that placement, without its coming to the front, even
# when the program moves it back where it remembers it just after it opened.
# Turned off again, the same program's window stays where it opens.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

placement='br: (600,460)\r\nname: Notes\r\ntl: (100,80)\r\n'
printf "$placement" >"$E2E_RUN/Tarnwick.cfg"
# A file of 1.2 has no line of a monitor set: the placement belongs to every set.
saved='br: (600,460)\r\nname: Notes\r\ntl: (100,80)\r\n'

e2e_target_behind() {
  local report
  report=$(target report "$1")
  echo "$report" | tr '\n' ' '
  grep -qx 'foreground no' <<<"$report"
}

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon

# "Apply on open" is the second item from the bottom: Up reaches Exit, a second Up reaches it.
e2e_popup_open
e2e_keys Up Up Return
e2e_wait 10 "the popup to close after choosing Apply on open" e2e_menus_open 0
e2e_wait 15 "Tarnwick.cfg to hold the option, turned on" \
  e2e_file_is "$E2E_RUN/Tarnwick.cfg" "applyonopen: yes\r\n$saved"
e2e_log "apply on open turned on and saved"

# The program's window shows itself while it is created, without taking the foreground.
e2e_start notes target-notes.log "$E2E_TARGET" open Notes 700 500 400 300 background
e2e_wait 20 "the window titled Notes to land on the placement Notes by itself" \
  e2e_target_rect_is Notes 100 80 600 460
e2e_check "the window put back not to be brought to the front" e2e_target_behind Notes
e2e_log "Notes opened on its placement"
target close Notes
e2e_wait_exit "$notes" 20 "the program of Notes to end once its window is closed"

# A program that puts its window back where it remembers it, right after it opened: the window
# ends on the placement all the same.
e2e_target_stepped() {
  local report
  report=$(target report "$1")
  echo "$report" | tr '\n' ' '
  grep -qx 'step done' <<<"$report"
}
e2e_start notes target-notes-jump.log "$E2E_TARGET" open Notes 700 500 400 300 jumpback
e2e_wait 20 "the program of Notes to move its window back where it opened" e2e_target_stepped Notes
e2e_wait 20 "the window titled Notes to be on the placement Notes again" \
  e2e_target_rect_is Notes 100 80 600 460
e2e_log "Notes moved itself back after it opened, and ended on its placement"
target close Notes
e2e_wait_exit "$notes" 20 "the program of Notes to end once its window is closed"

e2e_popup_open
e2e_keys Up Up Return
e2e_wait 10 "the popup to close after choosing Apply on open again" e2e_menus_open 0
e2e_wait 15 "Tarnwick.cfg to hold the option, turned off" \
  e2e_file_is "$E2E_RUN/Tarnwick.cfg" "applyonopen: no\r\n$saved"
e2e_log "apply on open turned off and saved"

e2e_start notes target-notes-again.log "$E2E_TARGET" open Notes 700 500 400 300 background
e2e_wait 20 "the window titled Notes to open where its program put it" \
  e2e_target_rect_is Notes 700 500 1100 800
# Tarnwick, then the window, have handled everything sent to them before: a move would be done.
probe send TARNWICK Tarnwick 0 >/dev/null
probe send TarnwickE2ETarget Notes 0 >/dev/null
e2e_check "the window to stay where it opened" e2e_target_rect_is Notes 700 500 1100 800
e2e_log "with the option off, Notes stayed where it opened"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" "applyonopen: no\r\n$saved"
