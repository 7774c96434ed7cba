#!/usr/bin/env bash
# A build without its icon resource fails at start-up: the box titled "Error" gives the
# system's text, and after it is closed the program ends without leaving a tray icon.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
[[ -x "$E2E_WITHOUT_ICON" ]] || e2e_fail "no program without an icon given (--without-icon)"

e2e_start app tarnwick.log "$E2E_WITHOUT_ICON"
e2e_wait 60 "the box titled \"Error\"" e2e_dialog_shown Error
e2e_check "the error box to carry the system's text for the failure" e2e_error_text_given
e2e_check "no tray icon while the error is shown" e2e_tray_empty
e2e_dialog_screenshot error Error
e2e_log "the error box is shown"

e2e_click_dialog_item Error 1
e2e_wait_exit "$app" 30 "the program to end after the error box is closed"
[[ "$E2E_EXIT_CODE" == 1 ]] || e2e_fail "the run ended with exit code $E2E_EXIT_CODE after the error report, expected 1"
e2e_check "no tray icon after the failed start" e2e_tray_empty
e2e_check "no settings file after the failed start" e2e_folder_empty "$E2E_RUN"
e2e_log "the program ended with code 1 and left nothing"
