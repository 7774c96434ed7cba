#!/usr/bin/env bash
# Apply all: three windows scattered over the desk go back into their placements at once, chosen
# from the popup; scattered again, the Apply-all key puts them back while a fourth window, with
# the pointer resting on it, stays in front.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

printf '%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
  'br: (500,400)' 'br: (1100,500)' 'name: Report - Editor' 'name: * - Viewer' 'tl: (100,80)' 'tl: (600,100)' \
  >"$E2E_RUN/Tarnwick.cfg"
editor="100 80 500 400"
viewer="600 100 1100 500"

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon

# Moves the three windows away and sees them all there. Tarnwick looks at each window once,
# shortly after Apply all moved it, and puts back one that was moved meanwhile: the windows are
# moved again until all three stay away.
scattered() {
  local title
  for title in "Report - Editor" "a.png - Viewer" "b.png - Viewer"; do
    target move "$title" 300 600 300 200 >/dev/null
  done
  for title in "Report - Editor" "a.png - Viewer" "b.png - Viewer"; do
    e2e_target_rect_is "$title" 300 600 600 800 || return 1
  done
}
scatter() { e2e_wait 15 "the three windows to stay scattered" scattered; }

land() {
  e2e_wait 15 "\"Report - Editor\" to go back into its placement $1" e2e_target_rect_is "Report - Editor" $editor
  e2e_wait 15 "\"a.png - Viewer\" to go into \"* - Viewer\" $1" e2e_target_rect_is "a.png - Viewer" $viewer
  e2e_wait 15 "\"b.png - Viewer\" to go into \"* - Viewer\" too $1" e2e_target_rect_is "b.png - Viewer" $viewer
}

e2e_open_target "Report - Editor" 300 600 300 200
e2e_open_target "a.png - Viewer" 300 600 300 200
e2e_open_target "b.png - Viewer" 300 600 300 200

# "Apply all" is the third item from the bottom: Up reaches Exit, a second Up "Apply on open", a
# third it.
e2e_popup_open
e2e_menu_screenshot popup-apply-all
e2e_keys Up Up Up Return
e2e_wait 10 "the popup to close after choosing Apply all" e2e_menus_open 0
land "from the popup"
e2e_log "Apply all from the popup put the three windows back"

scatter
# Wine hands a key only to its window under the pointer: the pointer rests on the window in front.
e2e_open_target "Notes" 700 600 400 300
xdotool mousemove 900 750
e2e_keys super+alt+a
land "with the key"
e2e_check "\"Notes\" to stay in front and where it was" e2e_target_placed "Notes" 700 600 1100 900
e2e_log "the Apply-all key put them back and left the window in front alone"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
