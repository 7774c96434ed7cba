#!/usr/bin/env bash
# The preview frame: with the popup open, resting on an apply entry shows the frame over that
# placement's rectangle, moving between entries moves it, moving on to the fixed items hides
# it, and Escape closes the popup with the frame hidden.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# Positions 0 and 1: Editor, and Full, which reaches past the screen's top left corner.
printf '%s\r\n' 'br: (900,650)' 'br: (1284,1028)' 'name: Editor' 'name: Full' \
  'tl: (100,50)' 'tl: (-4,-4)' >"$E2E_RUN/Tarnwick.cfg"
editor="100 50 900 650"
full="-4 -4 1284 1028"

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target "Notes" 560 420 420 300
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front" e2e_tooltip_is "Tarnwick - store [Notes]"
e2e_check "no frame before the popup opens" e2e_frame_is hidden

e2e_popup_open
e2e_check "no frame while no entry is highlighted" e2e_frame_is hidden
e2e_keys Down
e2e_wait 10 "the frame over Full, at negative coordinates" e2e_frame_is shown $full
e2e_keys Down
e2e_wait 10 "the frame to jump to Editor" e2e_frame_is shown $editor
e2e_check "the frame to be a ring two pixels wide" e2e_frame_is_ring 2
e2e_screenshot preview 0 0 1000 760
e2e_log "the frame follows the highlighted entry"

editor_row=$(e2e_highlighted_row) || e2e_fail "the Editor entry is not drawn highlighted: $editor_row"

# Past the apply entries: Remove, then About. The frame is looked at once About is drawn
# highlighted; the look waits for the program's menu loop to answer, so by then the key has been
# handled in full.
e2e_keys Down
e2e_wait 10 "the frame to hide on the Remove item" e2e_frame_is hidden
e2e_wait 10 "the highlight to move from Editor onto Remove" e2e_highlight_moved "$editor_row"
remove_row=$(e2e_highlighted_row) || e2e_fail "the Remove item is not drawn highlighted: $remove_row"
e2e_keys Down
e2e_wait 10 "the highlight to move from Remove onto About" e2e_highlight_moved "$remove_row"
e2e_check "no frame on the About item" e2e_frame_is hidden
about_row=$(e2e_highlighted_row) || e2e_fail "the About item is not drawn highlighted: $about_row"
e2e_keys Up Up
e2e_wait 10 "the frame back over Editor" e2e_frame_is shown $editor

# The same with the pointer: from Editor straight onto About, and back.
e2e_point_at_row "$about_row"
e2e_wait 10 "the frame to hide when the pointer moves from Editor onto About" e2e_frame_is hidden
e2e_point_at_row "$editor_row"
e2e_wait 10 "the frame over Editor when the pointer rests on its entry" e2e_frame_is shown $editor
e2e_keys Escape
e2e_wait 10 "Escape to close the popup" e2e_menus_open 0
e2e_check "no frame after Escape" e2e_frame_is hidden
e2e_log "the frame hides on the fixed items and with the popup"

e2e_check "the user's window left where it was" e2e_target_rect_is Notes 560 420 980 720

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
