#!/usr/bin/env bash
# WM_QUERYENDSESSION saves the placements and the program keeps running; WM_CLOSE then saves
# again and ends it with code 0.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# Written by hand: LF line ends, out of order, a line without a colon. A save rewrites it in
# the program's own form.
printf '%s\n' 'name: Mail' 'tl: (40,60)' 'just a note' 'br: (680,540)' 'zeta: last key' \
  >"$E2E_RUN/Tarnwick.cfg"
saved='br: (680,540)\r\nname: Mail\r\ntl: (40,60)\r\nzeta: last key\r\n'

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon

answer=$(probe send TARNWICK Tarnwick 17)
[[ "$answer" == "result 1" ]] || e2e_fail "WM_QUERYENDSESSION answered \"$answer\", expected \"result 1\""
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" "$saved"
e2e_log "WM_QUERYENDSESSION answered 1 and saved"
e2e_check "the tray icon to stay after WM_QUERYENDSESSION" e2e_icon_count 1

# The program keeps running, as the user sees it: the icon still answers the pointer, and the
# placement is still offered and previewed. Only then is the process looked at again: a program
# that ends soon after its answer, rather than at once, has ended by then.
e2e_open_target "Mail" 300 300 200 150
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front" e2e_tooltip_is "Tarnwick - store [Mail]"
e2e_popup_open
e2e_keys Down
e2e_wait 10 "the placement's entry to frame its rectangle" e2e_frame_is shown 40 60 680 540
e2e_keys Escape
e2e_wait 10 "the popup to close on Escape" e2e_menus_open 0
e2e_check "the program to keep running after WM_QUERYENDSESSION" e2e_running "$app"
e2e_check "the tray icon to stay after WM_QUERYENDSESSION and its popup" e2e_icon_count 1

probe post TARNWICK Tarnwick 16 >/dev/null || e2e_fail "WM_CLOSE could not be posted"
e2e_wait_exit "$app" 30 "WM_CLOSE to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "WM_CLOSE ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_wait 15 "the tray icon to be removed after WM_CLOSE" e2e_tray_empty
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" "$saved"
e2e_check "only the settings file in the working folder" e2e_folder_holds "$E2E_RUN" Tarnwick.cfg
e2e_log "WM_CLOSE ended the program with code 0"
