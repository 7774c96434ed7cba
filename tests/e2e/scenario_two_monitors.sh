#!/usr/bin/env bash
# Two monitors, as a laptop at its dock has them: the main one, 1280x1024, and a larger one,
# 1680x1050, to its right. Through the tray, a window on the second monitor is stored with its
# exact rectangle; placements there and on the main monitor preview and apply exactly, moving
# the window from one monitor to the other, and one across the seam previews exactly. Then the
# second monitor goes, as at undocking, and Tarnwick starts again. The placements of the file of
# 1.2 belong to every set; the one stored with two monitors now stands in "Other monitors":
# Apply all leaves a window of its name where it is, and chosen by hand it brings the window
# fully onto the main monitor with its size, and its frame shows where; the one across the seam
# still meets the main monitor and applies as stored; the file shows every placement as stored,
# each with the monitors it belongs to.
#
# Wine reads the monitor layout when its session starts, so the session ends between layouts.
#
# The display with several monitors is an Xorg server, which needs root: without it, or where Xorg
# cannot start, the scenario says so and is skipped (exit code 77, which CTest reports as skipped).
source "$(dirname "$0")/lib.sh"
e2e_require_root "The display with several monitors (Xorg, started with a configuration of our own)"
e2e_prepare "$@"
e2e_start_monitors_display
e2e_set_monitors 1280x1024+0+0 1680x1050+1280+0
e2e_wait 60 "Wine to see both monitors" e2e_monitors_are \
  "0 0 1280 1024 work 0 0 1280 1024 primary" "1280 0 2960 1050 work 1280 0 2960 1050"

# Positions 0 and 1: Main, on the main monitor, and Seam, across both.
printf '%s\r\n' 'br: (680,500)' 'br: (1700,700)' 'name: Main' 'name: Seam' \
  'tl: (80,60)' 'tl: (1000,200)' >"$E2E_RUN/Tarnwick.cfg"
main="80 60 680 500"
seam="1000 200 1700 700"
side="1500 150 2100 550"
stored='br: (680,500)\r\nbr: (1700,700)\r\nbr: (2100,550)\r\n'
stored+='monitorsof: (1500,150) (2100,550) "Side" (0,0)-(1280,1024) primary; (1280,0)-(2960,1050)\r\n'
stored+='name: Main\r\nname: Seam\r\nname: Side\r\n'
stored+='programof: (1500,150) (2100,550) "Side" target_window.exe\r\n'
stored+='tl: (80,60)\r\ntl: (1000,200)\r\ntl: (1500,150)\r\n'

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target Report 1500 150 600 400
e2e_check "the window on the second monitor where it was opened" e2e_target_rect_is Report $side
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window on the second monitor" e2e_tooltip_is "Tarnwick - store [Report]"

# Store: the caption and the file hold the rectangle on the second monitor.
e2e_popup_open
e2e_keys Up Up Up Up Up Return
caption="Store (1500,150) 600x400"
e2e_wait 15 "the store dialog captioned \"$caption\"" e2e_dialog_shown "$caption"
e2e_dialog_type "$caption" "Side"
e2e_wait 10 "the name box to hold the typed name" e2e_dialog_item_is "$caption" 1000 "Side"
e2e_click_dialog_item "$caption" 1
e2e_wait 15 "the store dialog to close after OK" e2e_dialog_gone "$caption"
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" "$stored"
e2e_log "a window on the second monitor was stored exactly"

# Started again, from the file: the popup lists Side, Seam, Main; each frame stands exactly on
# its placement. (A fresh start, since under Wine an item chosen by keys, here Store, is drawn
# highlighted again in the next popups, and the popup is compared after undocking.)
e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program after the store"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_start app tarnwick-again.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear after a new start" e2e_tray_has_icon
xdotool mousemove 1800 350 click 1
e2e_wait 15 "a click on the window to bring it to the front" e2e_target_in_front Report
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window on the second monitor" e2e_tooltip_is "Tarnwick - store [Report]"
e2e_popup_open
e2e_capture_menu "$E2E_DIR/popup-two-monitors.png"
e2e_keys Down
e2e_wait 10 "the frame over Side, on the second monitor" e2e_frame_is shown $side
e2e_keys Down
e2e_wait 10 "the frame over Seam, across both monitors" e2e_frame_is shown $seam
e2e_check "the frame across the seam to be a ring two pixels wide" e2e_frame_is_ring 2
e2e_screenshot two-monitors-preview
e2e_keys Down
e2e_wait 10 "the frame over Main, on the main monitor" e2e_frame_is shown $main
e2e_keys Return
e2e_wait 15 "Main to move the window from the second monitor onto the main one" \
  e2e_target_placed Report $main

# Back onto the second monitor by a click on Side's entry.
e2e_popup_open
e2e_keys Down
e2e_wait 10 "the frame over Side" e2e_frame_is shown $side
side_row=$(e2e_highlighted_row) || e2e_fail "Side's entry is not drawn highlighted: $side_row"
e2e_point_at_row "$side_row"
xdotool click 1
e2e_wait 15 "Side to move the window exactly onto the second monitor" e2e_target_placed Report $side
e2e_log "placements on either monitor preview and apply exactly; the one across the seam previews exactly"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" "$stored"

# Undocked: the second monitor has gone when the next session starts.
e2e_end_wine_session
e2e_set_monitors 1280x1024+0+0
e2e_wait 60 "Wine to see the main monitor alone" e2e_monitors_are "0 0 1280 1024 work 0 0 1280 1024 primary"
e2e_start app tarnwick-undocked.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear after undocking" e2e_tray_has_icon
# A window titled Side: its only placement belongs to the two monitors, so Apply all (the third
# item from the bottom) leaves it where it is.
e2e_open_target Side 300 300 400 300
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window titled Side" e2e_tooltip_is "Tarnwick - store [Side]"
e2e_popup_open
e2e_keys Up Up Up Return
e2e_wait 10 "the popup to close after Apply all" e2e_menus_open 0
probe send TARNWICK Tarnwick 0 >/dev/null
probe send TarnwickE2ETarget Side 0 >/dev/null
e2e_check "Apply all to leave the window of the two monitors' placement where it is" \
  e2e_target_rect_is Side 300 300 700 600
e2e_log "after undocking, Apply all left alone a window whose only placement is on the two monitors"

e2e_open_target Report 300 300 400 300
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window after undocking" e2e_tooltip_is "Tarnwick - store [Report]"

# Seam and Main first, then "Other monitors" with the two monitors' set and its Side: it goes
# against the main monitor's right edge, nearest to where it lay, with its size.
e2e_popup_open
e2e_capture_menu "$E2E_DIR/popup-one-monitor.png"
side_now="680 150 1280 550"
e2e_keys Down Down Down Right Right
e2e_wait 10 "the frame where Side now puts the window, on the main monitor" e2e_frame_is shown $side_now
e2e_screenshot one-monitor-preview
e2e_keys Return
e2e_wait 15 "Side to bring the window fully onto the main monitor with its size" \
  e2e_target_placed Report $side_now
e2e_popup_open
e2e_keys Down
e2e_wait 10 "the frame over Seam as stored, since it still meets the main monitor" e2e_frame_is shown $seam
e2e_keys Return
e2e_wait 15 "Seam to apply as stored" e2e_target_placed Report $seam
e2e_log "after undocking, Side brings the window onto the main monitor; Seam applies as stored"

# Side stored again on the main monitor alone is a placement of its own: the two monitors' Side is
# not asked about, and the file holds both at once.
store_side() {
  e2e_popup_open
  e2e_keys Up Up Up Up Up Return
  e2e_wait 15 "the store dialog captioned \"$1\"" e2e_dialog_shown "$1"
  e2e_dialog_type "$1" "Side"
  e2e_wait 10 "the name box to hold the typed name" e2e_dialog_item_is "$1" 1000 "Side"
  e2e_click_dialog_item "$1" 1
  e2e_wait 15 "the store dialog to close after OK" e2e_dialog_gone "$1"
}
store_side "Store (1000,200) 700x500"
two='monitorsof: (1500,150) (2100,550) "Side" (0,0)-(1280,1024) primary; (1280,0)-(2960,1050)\r\n'
one='monitorsof: (1000,200) (1700,700) "Side" (0,0)-(1280,1024) primary\r\n'
both='br: (680,500)\r\nbr: (1700,700)\r\nbr: (2100,550)\r\nbr: (1700,700)\r\n'
both+="$two$one"
both+='name: Main\r\nname: Seam\r\nname: Side\r\nname: Side\r\n'
program_two='programof: (1500,150) (2100,550) "Side" target_window.exe\r\n'
program_one='programof: (1000,200) (1700,700) "Side" target_window.exe\r\n'
both+="$program_two$program_one"
both+='tl: (80,60)\r\ntl: (1000,200)\r\ntl: (1500,150)\r\ntl: (1000,200)\r\n'
e2e_wait 15 "Side to be saved beside the two monitors' Side, without a question" \
  e2e_file_is "$E2E_RUN/Tarnwick.cfg" "$both"
e2e_check "no question about the two monitors' Side" e2e_dialog_gone Tarnwick

# Apply all now has a Side of this set for the window titled Side.
e2e_popup_open
e2e_keys Up Up Up Return
e2e_wait 15 "Apply all to put the window titled Side onto the main monitor's Side" \
  e2e_target_rect_is Side 1000 200 1700 700

# Stored again on the same set: the question comes; No keeps both.
store_side "Store (1000,200) 700x500"
e2e_wait 15 "the question whether Side replaces the stored one" e2e_dialog_shown Tarnwick
e2e_check "the question to name Side" e2e_dialog_text_has Tarnwick '"Side"'
e2e_click_dialog_item Tarnwick 7
e2e_wait 15 "the question to close after No" e2e_dialog_gone Tarnwick
stored='br: (680,500)\r\nbr: (1700,700)\r\nbr: (2100,550)\r\nbr: (1700,700)\r\nbr: (1700,700)\r\n'
stored+="$two$one$one"
stored+='name: Main\r\nname: Seam\r\nname: Side\r\nname: Side\r\nname: Side\r\n'
stored+="$program_two$program_one$program_one"
stored+='tl: (80,60)\r\ntl: (1000,200)\r\ntl: (1500,150)\r\ntl: (1000,200)\r\ntl: (1000,200)\r\n'
e2e_wait 15 "Side to be stored once more after No" e2e_file_is "$E2E_RUN/Tarnwick.cfg" "$stored"
e2e_log "after undocking, Side stored again is a placement of its own, and storing it once more asks"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program after undocking"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" "$stored"
e2e_log "Tarnwick.cfg keeps every placement as stored"
