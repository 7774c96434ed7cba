#!/usr/bin/env bash
# Clicks on the tray beside the icon give the tray's own window the activation. Hovering the
# icon afterwards keeps the user's window as the target, and applying a placement moves that
# window, never the tray.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

printf '%s\r\n%s\r\n%s\r\n' 'br: (1000,800)' 'name: Corner' 'tl: (600,500)' >"$E2E_RUN/Tarnwick.cfg"

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target "Notes" 100 100 400 300
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front" e2e_tooltip_is "Tarnwick - store [Notes]"
tray_rect=$(probe show __winex11_standalone_tray - | sed -n 's/^rect //p')

for click in 1 2; do
  e2e_click_beside_icon
  e2e_wait 10 "the tray's window to be in front after click $click beside the icon" e2e_tray_in_front
  e2e_hover_icon
  e2e_wait 15 "the tooltip to go on naming Notes after click $click beside the icon" \
    e2e_tooltip_is "Tarnwick - store [Notes]"
done
e2e_log "clicks beside the icon left Notes the target"

# Store names Notes' rectangle, not the tray's.
e2e_popup_open
e2e_keys Up Up Up Up Up Return
caption="Store (100,100) 400x300"
e2e_wait 15 "the store dialog captioned \"$caption\"" e2e_dialog_shown "$caption"
e2e_dialog_keys "$caption" Escape
e2e_wait 15 "the store dialog to close on Escape" e2e_dialog_gone "$caption"

# Applying Corner moves Notes; the tray stays where it was.
e2e_click_beside_icon
e2e_wait 10 "the tray's window to be in front after another click beside the icon" e2e_tray_in_front
e2e_popup_open
e2e_keys Down Return
e2e_wait 15 "Notes to move onto Corner's rectangle" e2e_target_rect_is Notes 600 500 1000 800
e2e_check "the tray's window where it was" \
  bash -c '[[ "$1" == "$2" ]]' - "$(probe show __winex11_standalone_tray - | sed -n 's/^rect //p')" "$tray_rect"
e2e_log "applying Corner moved Notes and left the tray alone"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
