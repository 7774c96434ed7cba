#!/usr/bin/env bash
# Store all: two windows of one title and a third are stored at once from the popup, in one save;
# Apply all then gives each of the two its own placement (not both the first) and puts the third
# back; a second Store all asks once about the stored names, and No stores nothing new.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# An empty settings file: no placements yet, and no first-start balloon over the popup.
: >"$E2E_RUN/Tarnwick.cfg"
e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon

e2e_open_target "Untitled - Notes" 100 80 400 300
e2e_open_target "Untitled - Notes" 700 80 400 300
e2e_open_target "Mail" 300 500 400 300

# The placements in the file, whichever window was in front: two of Notes and one of Mail, each
# at its window's corner and for the windows' program.
stored_all() {
  local file="$E2E_RUN/Tarnwick.cfg"
  [[ -s "$file" ]] || { echo "nothing in Tarnwick.cfg yet"; return 1; }
  tr -d '\r' <"$file" | sort >"$E2E_RUN/stored.txt"
  echo "Tarnwick.cfg holds: $(paste -sd'|' "$E2E_RUN/stored.txt")"
  local here='(0,0)-(1280,1024) primary' program=target_window.exe
  cmp -s "$E2E_RUN/stored.txt" <(printf '%s\n' 'br: (1100,380)' 'br: (500,380)' 'br: (700,800)' \
    "monitorsof: (100,80) (500,380) \"Untitled - Notes\" $here" \
    "monitorsof: (700,80) (1100,380) \"Untitled - Notes\" $here" "monitorsof: (300,500) (700,800) \"Mail\" $here" \
    'name: Mail' 'name: Untitled - Notes' 'name: Untitled - Notes' \
    "programof: (100,80) (500,380) \"Untitled - Notes\" $program" \
    "programof: (700,80) (1100,380) \"Untitled - Notes\" $program" \
    "programof: (300,500) (700,800) \"Mail\" $program" 'tl: (100,80)' 'tl: (300,500)' 'tl: (700,80)' | sort)
}

# The two windows titled "Untitled - Notes" are at these two rectangles, in either order.
notes_at() {
  local rects
  rects=$(probe list | grep -F 'title "Untitled - Notes" visible yes' | sed 's/.* rect //' | sort | paste -sd'|')
  echo "the Notes windows are at: ${rects:-nowhere}"
  [[ "$rects" == "$(printf '%s\n' "$1" "$2" | sort | paste -sd'|')" ]]
}

# "Store all" is the fourth item from the bottom: Up reaches Exit, then "Apply on open", "Apply
# all" and "Store all".
e2e_popup_open
e2e_menu_screenshot popup-store-all
e2e_keys Up Up Up Up Return
e2e_wait 10 "the popup to close after choosing Store all" e2e_menus_open 0
e2e_wait 15 "Store all to save the three windows" stored_all
e2e_log "Store all stored both Notes windows and Mail in one save"

target move "Mail" 50 600 300 200 >/dev/null
e2e_wait 15 "\"Mail\" to be moved away" e2e_target_rect_is "Mail" 50 600 350 800
e2e_popup_open
e2e_keys Up Up Up Return
e2e_wait 10 "the popup to close after choosing Apply all" e2e_menus_open 0
e2e_wait 15 "\"Mail\" to go back" e2e_target_rect_is "Mail" 300 500 700 800
e2e_check "each Notes window to keep a placement of its own" notes_at "100 80 500 380" "700 80 1100 380"
e2e_log "Apply all gave the two Notes windows one placement each"

# Every window's name is stored now: one question, and No stores nothing more.
before=$(od -c "$E2E_RUN/Tarnwick.cfg")
e2e_popup_open
e2e_keys Up Up Up Up Return
e2e_wait 15 "the question about the stored names" e2e_dialog_text_has Tarnwick \
  "3 windows have placements stored already"
e2e_dialog_screenshot store-all-question Tarnwick
e2e_click_dialog_item Tarnwick 7
e2e_wait 15 "the question to close after No" e2e_dialog_gone Tarnwick
[[ "$(od -c "$E2E_RUN/Tarnwick.cfg")" == "$before" ]] || e2e_fail "No changed Tarnwick.cfg"
e2e_log "a second Store all asked once, and No stored nothing"

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
