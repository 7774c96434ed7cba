#!/usr/bin/env bash
# A settings file that cannot be written: the failed save after Store is told, with the file's
# path; Exit then offers Cancel, Try Again and Continue. Cancel keeps Tarnwick running with the
# new placement; once the file can be written, Exit saves it.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# A folder such as a user unzips Tarnwick into, so that the box (and its screenshot) shows a path
# a user would see.
E2E_RUN="$WINEPREFIX/drive_c/Tools/Tarnwick"
mkdir -p "$E2E_RUN"
printf '%s\r\n%s\r\n%s\r\n' 'br: (500,400)' 'name: Old' 'tl: (100,100)' >"$E2E_RUN/Tarnwick.cfg"
chmod a-w "$E2E_RUN/Tarnwick.cfg" # read-only, as Windows sees it

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target "Mail" 120 80 640 480
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front" e2e_tooltip_is "Tarnwick - store [Mail]"

e2e_popup_open
e2e_keys Up Up Up Up Up Return
caption="Store (120,80) 640x480"
e2e_wait 15 "the store dialog captioned \"$caption\"" e2e_dialog_shown "$caption"
e2e_click_dialog_item "$caption" 1
e2e_wait 15 "a box to say the placements could not be saved" \
  e2e_dialog_text_has Tarnwick "Tarnwick could not save your placements to"
e2e_check "the box to name the file" e2e_dialog_text_has Tarnwick 'Tarnwick.cfg'
e2e_dialog_screenshot failed-save Tarnwick
e2e_click_dialog_item Tarnwick 1
e2e_wait 15 "the box to close on OK" e2e_dialog_gone Tarnwick
e2e_log "the failed save after Store was told"

# Exit: the save fails again; Cancel keeps Tarnwick running.
e2e_popup_open
e2e_keys Up Return
e2e_wait 15 "Exit to ask what to do about the failed save" \
  e2e_dialog_text_has Tarnwick "Try Again to save them again"
e2e_click_dialog_item Tarnwick 2 # Cancel
e2e_wait 15 "the box to close on Cancel" e2e_dialog_gone Tarnwick
e2e_check "Tarnwick to keep running after Cancel" e2e_tray_has_icon
e2e_log "Cancel kept Tarnwick running"

# The file can be written again: Exit saves the new placement beside the old one.
chmod u+w "$E2E_RUN/Tarnwick.cfg"
e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" \
  'br: (500,400)\r\nbr: (760,560)\r\nmonitorsof: (120,80) (760,560) "Mail" (0,0)-(1280,1024) primary\r\nname: Old\r\nname: Mail\r\nprogramof: (120,80) (760,560) "Mail" target_window.exe\r\ntl: (100,100)\r\ntl: (120,80)\r\n'
e2e_log "Exit saved both placements"
