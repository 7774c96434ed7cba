#!/usr/bin/env bash
# The store dialog cancelled, by its button and by Escape, stores nothing; the About box opens
# and closes; a store dialog left unanswered when the user chooses Exit stores nothing either.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target "Browser" 200 150 800 600
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front" e2e_tooltip_is "Tarnwick - store [Browser]"

caption="Store (200,150) 800x600"
e2e_popup_open
e2e_keys Up Up Up Up Up Return
e2e_wait 15 "the store dialog captioned \"$caption\"" e2e_dialog_shown "$caption"
e2e_check "the name box to start with the window's title" e2e_dialog_item_is "$caption" 1000 Browser
# The name starts selected in the name box: typing replaces it.
e2e_dialog_type "$caption" "Other name"
e2e_wait 10 "typing to replace the name in the box" e2e_dialog_item_is "$caption" 1000 "Other name"
e2e_click_dialog_item "$caption" 2
e2e_wait 15 "Cancel to close the store dialog" e2e_dialog_gone "$caption"
e2e_log "Cancel closed the store dialog"

# The Store item still offers the window's title: Cancel kept the current name.
e2e_popup_open
e2e_keys Up Up Up Up Up Return
e2e_wait 15 "the store dialog to open again" e2e_dialog_shown "$caption"
e2e_check "the name box to hold the name from before the cancelled dialog" \
  e2e_dialog_item_is "$caption" 1000 Browser
e2e_dialog_keys "$caption" Escape
e2e_wait 15 "Escape to close the store dialog" e2e_dialog_gone "$caption"
e2e_log "Escape closed the store dialog"

# Nothing was stored: the first item of the popup is Remove, which frames nothing. The frame is
# looked at once Down has drawn that item highlighted; the look waits for the program's menu loop
# to answer, so by then the key has been handled in full.
e2e_popup_open
e2e_keys Down
e2e_wait 10 "Down to highlight the popup's first item" e2e_highlighted_row
e2e_check "no apply entry after cancelled stores" e2e_frame_is hidden
e2e_keys Escape
e2e_wait 10 "the popup to close on Escape" e2e_menus_open 0

# About is the sixth item from the bottom.
e2e_popup_open
e2e_keys Up Up Up Up Up Up Return
e2e_wait 15 "the About box captioned \"Tarnwick\"" e2e_dialog_shown Tarnwick
e2e_check "the About box to name the program and its whole version" e2e_dialog_text_has Tarnwick "Tarnwick Version 1.4.0"
e2e_check "the About box to say which of the two programs it is" e2e_dialog_text_has Tarnwick "64-bit program"
e2e_dialog_screenshot about Tarnwick
e2e_click_dialog_item Tarnwick 1
e2e_wait 15 "OK to close the About box" e2e_dialog_gone Tarnwick
e2e_popup_open
e2e_keys Up Up Up Up Up Up Return
e2e_wait 15 "the About box to open again" e2e_dialog_shown Tarnwick
e2e_dialog_keys Tarnwick Escape
e2e_wait 15 "Escape to close the About box" e2e_dialog_gone Tarnwick
e2e_log "the About box opened and closed, by OK and by Escape"

# A name typed into a store dialog, then Exit from the popup while the dialog is still open: the
# dialog has no owner, so the icon and its popup stay usable.
e2e_popup_open
e2e_keys Up Up Up Up Up Return
e2e_wait 15 "the store dialog to open once more" e2e_dialog_shown "$caption"
e2e_dialog_type "$caption" "Pending"
e2e_wait 10 "the name box to hold the typed name" e2e_dialog_item_is "$caption" 1000 "Pending"
e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program while the store dialog is open"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_check "no settings file: nothing was stored, not even the unanswered dialog's name" \
  e2e_file_absent "$E2E_RUN/Tarnwick.cfg"
