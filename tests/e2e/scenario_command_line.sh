#!/usr/bin/env bash
# The command line: with no Tarnwick running a command ends with 3 and shows no icon; "/?" and a
# wrong command show the list of commands in a "Tarnwick" box (0, then 4), saying a missing name
# is missing. With Tarnwick running, /applyall and /apply NAME move windows of another program,
# /store NAME stores the window in front and replaces a placement of that name in place without a
# question, each ending with its code, and a name passed with \" keeps its quotes; a command while
# the popup is open is answered busy.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# run_command EXPECTED ARGS...: Tarnwick.exe started with ARGS ends by itself with EXPECTED.
run_command() {
  local expected=$1 run
  shift
  e2e_start run command.log "$E2E_TARNWICK" "$@"
  e2e_wait_exit "$run" 15 "Tarnwick.exe $* to end"
  [[ "$E2E_EXIT_CODE" == "$expected" ]] || e2e_fail "Tarnwick.exe $* ended with $E2E_EXIT_CODE, expected $expected"
  e2e_log "Tarnwick.exe $* ended with $expected"
}

# box_command EXPECTED TEXT ARGS...: Tarnwick.exe started with ARGS shows the "Tarnwick" box with
# TEXT in it; Enter closes it, and the run ends with EXPECTED.
box_command() {
  local expected=$1 text=$2 run
  shift 2
  e2e_start run command.log "$E2E_TARNWICK" "$@"
  e2e_wait 20 "the box of Tarnwick.exe $* to show" e2e_dialog_shown Tarnwick
  e2e_check "the box of Tarnwick.exe $* to say \"$text\"" e2e_dialog_text_has Tarnwick "$text"
  e2e_check "the box of Tarnwick.exe $* to list the exit codes" e2e_dialog_text_has Tarnwick "5 - busy"
  [[ "$1" == "/?" ]] && e2e_dialog_screenshot command-line-help Tarnwick
  e2e_dialog_keys Tarnwick Return
  e2e_wait_exit "$run" 15 "Tarnwick.exe $* to end once its box is closed"
  [[ "$E2E_EXIT_CODE" == "$expected" ]] || e2e_fail "Tarnwick.exe $* ended with $E2E_EXIT_CODE, expected $expected"
  e2e_log "Tarnwick.exe $* showed its box and ended with $expected"
}

# moved_away TITLE LEFT TOP WIDTH HEIGHT: the window is moved there until it stays (Tarnwick puts a
# window moved right after an apply back once).
stays_at() {
  target move "$1" "$2" "$3" "$4" "$5" >/dev/null
  e2e_target_rect_is "$1" "$2" "$3" "$(($2 + $4))" "$(($3 + $5))"
}
moved_away() { e2e_wait 15 "\"$1\" to stay where it was moved" stays_at "$@"; }

# No copy running: the command starts nothing.
run_command 3 /applyall
e2e_check "no icon after a command with no Tarnwick running" e2e_tray_empty
e2e_check "no Tarnwick window after a command with no Tarnwick running" e2e_window_count TARNWICK 0
e2e_file_absent "$E2E_RUN/Tarnwick.cfg" >/dev/null || e2e_fail "a command with no Tarnwick running made Tarnwick.cfg"
box_command 0 "/apply NAME" "/?"
box_command 4 "does not know this command line" /aply Editor
box_command 4 "The name is missing" /apply

printf '%s\r\n' 'br: (500,400)' 'br: (1100,500)' 'br: (640,480)' \
  'name: Report - Editor' 'name: * - Viewer' 'name: Desk left' \
  'tl: (100,80)' 'tl: (600,100)' 'tl: (0,0)' >"$E2E_RUN/Tarnwick.cfg"
e2e_start app tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear" e2e_tray_has_icon

e2e_open_target "Report - Editor" 300 600 300 200
e2e_open_target "a.png - Viewer" 300 600 300 200
run_command 0 /applyall
e2e_wait 15 "\"Report - Editor\" to go into its placement" e2e_target_rect_is "Report - Editor" 100 80 500 400
e2e_wait 15 "\"a.png - Viewer\" to go into \"* - Viewer\"" e2e_target_rect_is "a.png - Viewer" 600 100 1100 500

run_command 0 /apply "Desk left"
e2e_wait 15 "the window in front to go into \"Desk left\" and stay in front" \
  e2e_target_placed "a.png - Viewer" 0 0 640 480
run_command 1 -APPLY Missing
e2e_check "a name without a placement to move nothing" e2e_target_placed "a.png - Viewer" 0 0 640 480

moved_away "a.png - Viewer" 700 300 400 300
run_command 0 /store "Desk right"
moved_away "a.png - Viewer" 50 60 400 300
run_command 0 /store "Desk left"
e2e_check "no question was asked" e2e_dialog_gone Tarnwick
e2e_expect_file "$E2E_RUN/Tarnwick.cfg" \
  'br: (500,400)\r\nbr: (1100,500)\r\nbr: (450,360)\r\nbr: (1100,600)\r\nmonitorsof: (50,60) (450,360) "Desk left" (0,0)-(1280,1024) primary\r\nmonitorsof: (700,300) (1100,600) "Desk right" (0,0)-(1280,1024) primary\r\nname: Report - Editor\r\nname: * - Viewer\r\nname: Desk left\r\nname: Desk right\r\nprogramof: (50,60) (450,360) "Desk left" target_window.exe\r\nprogramof: (700,300) (1100,600) "Desk right" target_window.exe\r\ntl: (100,80)\r\ntl: (600,100)\r\ntl: (50,60)\r\ntl: (700,300)\r\n'
e2e_log "/store added \"Desk right\" and replaced \"Desk left\" in place, saved at once"

# A quote in a name, passed as a program passes it: Wine writes the argument as "Say \"hi\" now".
run_command 0 /store 'Say "hi" now'
grep -q '^name: Say "hi" now' "$E2E_RUN/Tarnwick.cfg" ||
  e2e_fail "Tarnwick.cfg does not hold the name with its quotes: $(grep '^name' "$E2E_RUN/Tarnwick.cfg")"
e2e_log "/store kept the quotes of a name passed with \\\""

# While the popup is open, a command changes nothing and is answered busy.
moved_away "Report - Editor" 300 600 300 200
e2e_popup_open
run_command 5 /applyall
e2e_check "the popup to stay open" e2e_menus_open 1
e2e_keys Escape
e2e_wait 10 "the popup to close" e2e_menus_open 0
e2e_check "a busy Apply all to move nothing" e2e_target_rect_is "Report - Editor" 300 600 600 800

e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$app" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
