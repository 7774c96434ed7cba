#!/usr/bin/env bash
# Storing a placement: with the user's window in front, hover the icon, right-click, choose
# Store, type a name, OK: the settings file holds exactly that window's rectangle, for the window's
# program, at once, and still after Exit. A name typed with "*", stored for any program, then takes
# another window whose title fits it.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target "Mail Client" 120 80 640 480
e2e_check "the target window at the rectangle it was opened with" \
  e2e_target_rect_is "Mail Client" 120 80 760 560

e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front after hovering" \
  e2e_tooltip_is "Tarnwick - store [Mail Client]"
e2e_log "hovering took \"Mail Client\" as the target"

# Store is the fifth item from the bottom: Up reaches Exit, a second Up "Apply on open", a
# third "Apply all", a fourth "Store all", a fifth Store.
e2e_popup_open
e2e_keys Up Up Up Up Up Return
caption="Store (120,80) 640x480"
e2e_wait 15 "the store dialog captioned \"$caption\"" e2e_dialog_shown "$caption"
e2e_check "the name box to start with the current name" e2e_dialog_item_is "$caption" 1000 "Mail Client"
e2e_check "the check box to name the window's program" \
  e2e_dialog_item_is "$caption" 1001 "Only windows of target_window.exe"
# As a user first sees it: the rectangle in the caption, the window's title offered as the name.
e2e_screenshot store-dialog 0 0 800 600
e2e_log "store dialog shown"

# The name starts selected in the name box: typing replaces it.
e2e_dialog_type "$caption" "Desk left"
e2e_wait 10 "the name box to hold the typed name" e2e_dialog_item_is "$caption" 1000 "Desk left"
e2e_click_dialog_item "$caption" 1
e2e_wait 15 "the store dialog to close after OK" e2e_dialog_gone "$caption"

# The new placement's apply entry is now the first item: resting on it frames the rectangle.
e2e_popup_open
e2e_keys Down
e2e_wait 10 "the first entry of the popup to preview the stored rectangle" \
  e2e_frame_is shown 120 80 760 560
e2e_keys Escape
e2e_wait 10 "the popup to close on Escape" e2e_menus_open 0
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" 'br: (760,560)\r\nmonitorsof: (120,80) (760,560) "Desk left" (0,0)-(1280,1024) primary\r\nname: Desk left\r\nprogramof: (120,80) (760,560) "Desk left" target_window.exe\r\ntl: (120,80)\r\n'
e2e_log "the placement was saved at once, for the window's program"

# A name with "*" stands for many titles: stored from one editor's window under a typed
# "* - Editor", for any program (the check box unticked), it puts another editor's window there on
# a double click.
e2e_open_target "notes.txt - Editor" 300 200 500 400
e2e_hover_icon
e2e_wait 15 "the tooltip to name the editor's window" e2e_tooltip_is "Tarnwick - store [notes.txt - Editor]"
e2e_popup_open
e2e_keys Up Up Up Up Up Return
caption="Store (300,200) 500x400"
e2e_wait 15 "the store dialog captioned \"$caption\"" e2e_dialog_shown "$caption"
e2e_dialog_type "$caption" "* - Editor"
e2e_wait 10 "the name box to hold the typed pattern" e2e_dialog_item_is "$caption" 1000 "* - Editor"
e2e_click_dialog_item "$caption" 1001
e2e_click_dialog_item "$caption" 1
e2e_wait 15 "the store dialog to close after OK" e2e_dialog_gone "$caption"
stored='br: (760,560)\r\nbr: (800,600)\r\nmonitorsof: (120,80) (760,560) "Desk left" (0,0)-(1280,1024) primary\r\nmonitorsof: (300,200) (800,600) "* - Editor" (0,0)-(1280,1024) primary\r\nname: Desk left\r\nname: * - Editor\r\nprogramof: (120,80) (760,560) "Desk left" target_window.exe\r\ntl: (120,80)\r\ntl: (300,200)\r\n'
e2e_wait 15 "the pattern to be saved" e2e_file_is "$E2E_RUN/Tarnwick.cfg" "$stored"
e2e_open_target "todo.txt - Editor" 600 500 300 200
e2e_hover_icon
e2e_wait 15 "the tooltip to name the other editor's window" e2e_tooltip_is "Tarnwick - store [todo.txt - Editor]"
e2e_double_click_icon
e2e_wait 15 "a double click to put the other editor's window where \"* - Editor\" was stored" \
  e2e_target_rect_is "todo.txt - Editor" 300 200 800 600
e2e_log "a placement named \"* - Editor\" took \"todo.txt - Editor\""

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" "$stored"
e2e_check "only the settings file in the working folder" e2e_folder_holds "$E2E_RUN" Tarnwick.cfg
e2e_log "Tarnwick.cfg holds the stored placement"
