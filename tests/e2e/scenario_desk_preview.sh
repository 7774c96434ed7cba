#!/usr/bin/env bash
# The preview of the whole desk: resting on Apply all frames each window it would move where it
# goes, all at once, and nothing moves until it is chosen; afterwards, resting on Undo Apply all
# (the item above Store) frames where the windows would go back, and choosing it puts them there.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

printf '%s\r\n' 'br: (500,400)' 'br: (1100,500)' 'name: Report - Editor' 'name: Mail' \
  'tl: (100,80)' 'tl: (600,100)' >"$E2E_RUN/Tarnwick.cfg"
editor="100 80 500 400"
mail="600 100 1100 500"
editor_before="150 550 550 800"
mail_before="650 600 1100 850"

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target "Report - Editor" 150 550 400 250
e2e_open_target "Mail" 650 600 450 250

# two_rings LEFT TOP FRAME FRAME: with the frames' window at LEFT TOP, each frame's corners and
# top edge are in the window's region, and its middle is not.
two_rings() {
  local origin_x=$1 origin_y=$2 points=() expected=() rect
  shift 2
  for rect in "$1" "$2"; do
    set -- $rect
    local l=$(($1 - origin_x)) t=$(($2 - origin_y)) r=$(($3 - origin_x - 1)) b=$(($4 - origin_y - 1))
    points+=("$l" "$t" "$r" "$b" "$(((l + r) / 2))" "$((t + 1))" "$(((l + r) / 2))" "$(((t + b) / 2))")
    expected+=(in in in out)
  done
  local actual
  actual=$(probe region TARNWICK Tarnwick "${points[@]}" | awk '{print $NF}' | paste -sd' ')
  echo "frame region points: $actual (expected ${expected[*]})"
  [[ "$actual" == "${expected[*]}" ]]
}

# Only one item is drawn highlighted: the popup's rows in the highlight colour are one item high.
one_item_highlighted() {
  local rows
  rows=$(e2e_highlighted_row) || return 1
  set -- $rows
  echo "highlighted rows $1 to $2"
  (($2 - $1 < 30))
}

# "Apply all" is the third item from the bottom: Exit, Apply on open, then it.
e2e_popup_open
e2e_keys Up Up Up
e2e_wait 10 "the frames over both placements" e2e_frame_is shown 100 80 1100 500
e2e_check "a ring where each window goes" two_rings 100 80 "$editor" "$mail"
e2e_check "nothing moved yet" e2e_target_rect_is "Report - Editor" $editor_before
e2e_screenshot apply-all-preview 0 0 1200 900
e2e_keys Up
e2e_wait 10 "the frames to go when the highlight moves on to Store all" e2e_frame_is hidden
e2e_keys Down Return
e2e_wait 10 "the popup to close after choosing Apply all" e2e_menus_open 0
e2e_check "no frame after the popup closed" e2e_frame_is hidden
e2e_wait 15 "\"Report - Editor\" in its placement" e2e_target_rect_is "Report - Editor" $editor
e2e_wait 15 "\"Mail\" in its placement" e2e_target_rect_is "Mail" $mail
e2e_log "the frames showed where Apply all put the windows"

# From the top: the two entries, Remove, About, then "Undo Apply all" just above Store.
e2e_popup_open
e2e_keys Down Down Down Down Down
e2e_wait 10 "the frames where the windows were" e2e_frame_is shown 150 550 1100 850
e2e_check "a ring where each window goes back" two_rings 150 550 "$editor_before" "$mail_before"
e2e_check "Undo the only item drawn highlighted, though Apply all was chosen last" one_item_highlighted
e2e_screenshot undo-preview 0 0 1200 900
e2e_keys Return
e2e_wait 10 "the popup to close after choosing Undo" e2e_menus_open 0
e2e_wait 15 "\"Report - Editor\" back where it was" e2e_target_rect_is "Report - Editor" $editor_before
e2e_wait 15 "\"Mail\" back where it was" e2e_target_rect_is "Mail" $mail_before
e2e_log "Undo Apply all showed where the windows would go back, and put them there"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
