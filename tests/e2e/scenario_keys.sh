#!/usr/bin/env bash
# The global keys, pressed with the pointer resting on the user's window: the menu key opens the
# popup for the window in front, Down and Enter put it into the first entry's rectangle; the
# put-back key moves a window whose title names a placement into that placement.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

printf '%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
  'br: (500,400)' 'br: (1100,800)' 'name: Mail' 'name: Editor' 'tl: (100,80)' 'tl: (600,300)' \
  >"$E2E_RUN/Tarnwick.cfg"
editor="600 300 1100 800"

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon

# Wine hands a key only to its window under the pointer, and with no window manager the pointer
# is the focus: the pointer rests on the window, as a person's hand would stay near it.
e2e_open_target "Notes" 200 150 500 400
xdotool mousemove 450 350
e2e_keys super+alt+w
e2e_wait 15 "the menu key to open the popup" e2e_menus_open 1
e2e_check "the popup to open at the window's top-left corner" e2e_popup_at 200 150
# Wine hands the popup its keys once the pointer is over one of Tarnwick's windows: the pointer
# moves onto the popup's left edge, where it highlights no item.
e2e_point_at_popup_edge
e2e_keys Down
e2e_wait 10 "the first entry, Editor's, to frame its rectangle" e2e_frame_is shown $editor
e2e_keys Return
e2e_wait 15 "the window in front to move into Editor's rectangle" e2e_target_rect_is "Notes" $editor
e2e_wait 10 "the popup to close" e2e_menus_open 0
e2e_log "the menu key opened the popup for the window in front, and Enter applied the entry"

e2e_open_target "Mail" 300 350 400 300
xdotool mousemove 500 500
e2e_keys super+alt+p
e2e_wait 15 "the put-back key to move \"Mail\" into its placement" e2e_target_rect_is "Mail" 100 80 500 400
e2e_check "\"Notes\" to stay where the menu key put it" e2e_target_rect_is "Notes" $editor
e2e_log "the put-back key moved the window named like a placement"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
