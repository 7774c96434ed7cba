#!/usr/bin/env bash
# Titles in three scripts: a settings file in UTF-8 with placements named in Greek, Cyrillic and
# Latin letters with accents. The popup shows each name whole; a window titled in Cyrillic is
# put into its placement by a double click on the icon; a placement for the window's own program
# is named with it.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

greek="Σημειώσεις - Ημερολόγιο"
cyrillic="Отчёт - Блокнот"
latin="Café crème - Résumé"
printf '%s\r\n' \
  "name: $greek" "name: $cyrillic" "name: $latin" \
  'tl: (60,80)' 'tl: (320,140)' 'tl: (640,300)' \
  'br: (560,480)' 'br: (1020,700)' 'br: (1180,820)' \
  "programof: (320,140) (1020,700) \"$cyrillic\" target_window.exe" >"$E2E_RUN/Tarnwick.cfg"

# The helpers' command lines are ANSI: the target's title goes to it as \uXXXX escapes, and what
# the probe reads back of it shows each letter the ANSI code page lacks as "?".
escaped() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16BE | od -An -v -tx1 | tr -d ' \n' | sed 's/..../\\u&/g'; }
as_ansi() { LC_ALL=C.UTF-8 sed 's/[^ -~]/?/g' <<<"$1"; }
target_title=$(escaped "$cyrillic")

e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon
e2e_open_target "$target_title" 100 100 400 300
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front" e2e_tooltip_is "Tarnwick - store [$(as_ansi "$cyrillic")]"

e2e_double_click_icon
e2e_wait 15 "a double click to put the window titled in Cyrillic into its placement" \
  e2e_target_rect_is "$target_title" 320 140 1020 700
e2e_log "the Cyrillic title found its placement"

# The entries, last-stored first: Latin, Cyrillic with its program, Greek.
e2e_popup_open
e2e_keys Down
e2e_wait 10 "the first entry to be the Latin name's" e2e_frame_is shown 640 300 1180 820
e2e_menu_screenshot popup-titles
e2e_keys Down
e2e_wait 10 "the second entry to be the Cyrillic name's" e2e_frame_is shown 320 140 1020 700
e2e_keys Down
e2e_wait 10 "the third entry to be the Greek name's" e2e_frame_is shown 60 80 560 480
e2e_keys Escape
e2e_wait 10 "the popup to close on Escape" e2e_menus_open 0
e2e_log "the popup lists the three names"


# Exit saves the names and the program's line as they were read, in UTF-8.
e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" \
  "br: (560,480)\r\nbr: (1020,700)\r\nbr: (1180,820)\r\nname: $greek\r\nname: $cyrillic\r\nname: $latin\r\nprogramof: (320,140) (1020,700) \"$cyrillic\" target_window.exe\r\ntl: (60,80)\r\ntl: (320,140)\r\ntl: (640,300)\r\n"
e2e_log "Tarnwick.cfg keeps the three names and the program"
