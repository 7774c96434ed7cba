#!/usr/bin/env bash
# A settings file with three placements and a key the program does not read: the popup lists
# the placements last-stored first; an apply entry moves the user's window onto its rectangle
# and brings it to the front; a double click on the icon applies the placement named like the
# window; removing one and choosing Exit leaves the other two and the unknown key as they were.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# Positions 0, 1 and 2: Mail, Editor and Chat.
printf 'alpha: kept: as it was\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
  'br: (680,540)' 'br: (1100,720)' 'br: (1200,900)' \
  'name: Mail' 'name: Editor' 'name: Chat' \
  'tl: (40,60)' 'tl: (300,120)' 'tl: (700,400)' >"$E2E_RUN/Tarnwick.cfg"
mail="40 60 680 540"
editor="300 120 1100 720"
chat="700 400 1200 900"

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target "Editor" 100 100 400 300
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front" e2e_tooltip_is "Tarnwick - store [Editor]"

# The apply entries come first, the last placement at the top: each one, highlighted, frames
# its placement's rectangle; the Remove item after them frames nothing.
e2e_popup_open
e2e_keys Down
e2e_wait 10 "the first entry of the popup to be Chat's" e2e_frame_is shown $chat
e2e_menu_screenshot popup
e2e_keys Down
e2e_wait 10 "the second entry of the popup to be Editor's" e2e_frame_is shown $editor
e2e_keys Down
e2e_wait 10 "the third entry of the popup to be Mail's" e2e_frame_is shown $mail
e2e_keys Down
e2e_wait 10 "the entry after the placements (Remove) to show no frame" e2e_frame_is hidden
e2e_keys Escape
e2e_wait 10 "the popup to close on Escape" e2e_menus_open 0
e2e_log "the popup lists Chat, Editor, Mail"

# Applying Mail (the third entry) to the window, chosen with a click.
e2e_popup_open
e2e_keys Down Down Down
e2e_wait 10 "the third entry to be Mail's" e2e_frame_is shown $mail
mail_row=$(e2e_highlighted_row) || e2e_fail "Mail's entry is not drawn highlighted: $mail_row"
e2e_point_at_row "$mail_row"
xdotool click 1
e2e_wait 15 "the window to move onto Mail's rectangle and come to the front" \
  e2e_target_placed Editor $mail
e2e_log "applying Mail moved the window"

# The window is in front and named "Editor": a double click applies the placement Editor. The
# first click may give Wine's tray window the activation, as a click on Windows' taskbar does;
# the target stays the user's window all the same.
e2e_double_click_icon
e2e_wait 15 "a double click to move the window onto the placement named like it" \
  e2e_target_rect_is Editor $editor
e2e_log "a double click applied Editor"

# Remove > the second entry of the submenu (Editor).
e2e_popup_open
e2e_keys Down Down Down Down Right
e2e_wait 10 "the Remove submenu to open" e2e_menus_open 2
e2e_keys Down Return
e2e_wait 10 "the menus to close after removing" e2e_menus_open 0
e2e_popup_open
e2e_keys Down
e2e_wait 10 "Chat to stay first after removing Editor" e2e_frame_is shown $chat
e2e_keys Down
e2e_wait 10 "Mail to follow Chat after removing Editor" e2e_frame_is shown $mail
e2e_keys Down
e2e_wait 10 "no third placement after removing Editor" e2e_frame_is hidden
e2e_keys Escape
e2e_wait 10 "the popup to close on Escape" e2e_menus_open 0
e2e_log "Editor removed"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" \
  'alpha: kept: as it was\r\nbr: (680,540)\r\nbr: (1200,900)\r\nname: Mail\r\nname: Chat\r\ntl: (40,60)\r\ntl: (700,400)\r\n'
e2e_log "Tarnwick.cfg keeps Mail, Chat and the unknown key"
