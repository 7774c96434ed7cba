#!/usr/bin/env bash
# First start in an empty folder: the icon appears with a balloon that says how to use it and
# with its tooltip, a second copy ends at once while the first keeps running, and Exit ends the program, removes the icon and leaves
# no settings file behind.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start first tarnwick.log "$E2E_TARNWICK"
e2e_wait 60 "the tray icon to appear after the first start" e2e_tray_has_icon
e2e_log "icon shown"
# Ending in blanks, which Wine's balloon cuts instead of the text's last characters.
hint="Hover here to pick the window in front; right-click for the menu, or press Windows+Alt+W.      "
e2e_wait 15 "the first-start balloon beside the icon" e2e_balloon_is "$hint"
# The tray and the whole balloon beside it, with a margin.
balloon=$(probe show tooltips_class32 "$hint" | sed -n 's/^rect //p')
[[ -n "$balloon" ]] || e2e_fail "no balloon \"$hint\" for the screenshot"
read -r _ _ right bottom <<<"$balloon"
e2e_screenshot first-start 0 0 "$((right + 16))" "$((bottom + 16))"
e2e_log "first-start balloon shown"
e2e_check "one TARNWICK window after start" e2e_window_count TARNWICK 1

# Hovering with some other window in front would make it the target and change the tooltip;
# with the program's own window in front (as after its popup closes) the hover changes
# nothing, so the tooltip shows the text the icon was added with.
probe activate TARNWICK Tarnwick >/dev/null
e2e_hover_icon
e2e_wait 15 "the tooltip of a fresh icon to read \"Tarnwick\"" e2e_tooltip_is "Tarnwick"

e2e_log "tooltip reads \"Tarnwick\""

e2e_start second second.log "$E2E_TARNWICK"
e2e_wait_exit "$second" 30 "a second copy to end at once"
[[ "$E2E_EXIT_CODE" == 2 ]] || e2e_fail "a second copy ended with exit code $E2E_EXIT_CODE, expected 2"
e2e_check "the first copy to keep running beside a second one" e2e_running "$first"
e2e_check "still exactly one tray icon after a second copy" e2e_icon_count 1
e2e_check "still one TARNWICK window after a second copy" e2e_window_count TARNWICK 1

e2e_log "a second copy ended with code 2; the first runs on"

# Exit is the last item of the popup: Up from no selection reaches it.
e2e_popup_open
e2e_keys Up Return
e2e_wait_exit "$first" 30 "Exit to end the program"
[[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "Exit ended the program with exit code $E2E_EXIT_CODE, expected 0"
e2e_log "Exit ended the program with code 0"
e2e_wait 15 "the tray icon to be removed after Exit" e2e_tray_empty
e2e_check "no settings file after a run that stored nothing" e2e_file_absent "$E2E_RUN/Tarnwick.cfg"
e2e_check "nothing left in the working folder" e2e_folder_empty "$E2E_RUN"
