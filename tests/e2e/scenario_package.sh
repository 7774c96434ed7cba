#!/usr/bin/env bash
# The release packages of this build, as a user gets them (--dist: the folder make_dist.cmake
# wrote). The zips' layout and the checksums first (packaging/check_dist.sh); then, in this
# scenario's fresh prefix:
#   - the installer, silently: the program in %LOCALAPPDATA%\Programs\Tarnwick, the Start-menu and
#     Startup shortcuts, the uninstall entry under HKCU and nothing under HKLM;
#   - Tarnwick started from the Startup shortcut stores one placement through the dialog and
#     exits: Tarnwick.cfg is in the install folder;
#   - with Tarnwick started from the Start-menu shortcut, a silent upgrade closes it and starts
#     the new one;
#   - the silent uninstall closes that one and removes the program, the uninstaller, the
#     shortcuts and the uninstall entry, and keeps Tarnwick.cfg and so the folder.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
[[ -d "$E2E_DIST" ]] || e2e_fail "no release folder: pass --dist DIR"

# Wine would add the new shortcuts to the Linux desktop's menus; not from a test.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

bash "$(dirname "$0")/../../packaging/check_dist.sh" "$E2E_DIST" || e2e_fail "the release folder $E2E_DIST"
setup=$(ls "$E2E_DIST"/Tarnwick-*-win64-setup.exe 2>/dev/null)
[[ -f "$setup" ]] || e2e_fail "no installer in $E2E_DIST"
version=$(basename "$setup")
version=${version#Tarnwick-}
version=${version%-win64-setup.exe}

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnwick'

wine_quiet() { "$E2E_WINE" "$@" 2>/dev/null | tr -d '\r'; }

# reg_values KEY: "NAME|DATA" lines of the key's values; fails when the key is absent. Asked
# again when reg answers with nothing at all, as it now and then does under load: a key that is
# there prints at least its own name.
reg_values() {
  local out status
  for _ in 1 2 3; do
    out=$(wine_quiet reg query "$1")
    status=$?
    ((status == 0)) && [[ -n "$out" ]] && break
  done
  ((status == 0)) && [[ -n "$out" ]] || return 1
  sed -n 's/^    \(.*[^ ]\)    REG_[A-Z_]*    \(.*\)$/\1|\2/p' <<<"$out"
}
reg_value() { reg_values "$1" | sed -n "s/^$2|//p"; }
unix_path() { realpath -m "$(wine_quiet winepath -u "$1")"; }

key_absent() {
  if wine_quiet reg query "$1" >/dev/null; then
    echo "the key $1 exists"
    return 1
  fi
}

# run_installer LOG ARGS...: runs the installer and waits for it to end with code 0.
run_installer() {
  local log=$1
  shift
  e2e_start installer "$log" "$setup" "$@"
  e2e_wait_exit "$installer" 120 "the installer ($*) to finish"
  [[ "$E2E_EXIT_CODE" == 0 ]] || e2e_fail "the installer ($*) ended with code $E2E_EXIT_CODE, expected 0"
}

# The process id (inside Wine) of Tarnwick's window, or nothing.
tarnwick_window_pid() { probe list | awk '$5 == "\"TARNWICK\"" { print $3; exit }'; }

# new_tarnwick OLD_PID: a Tarnwick other than process OLD_PID runs and shows its icon.
new_tarnwick() {
  local pid
  pid=$(tarnwick_window_pid)
  echo "Tarnwick's window belongs to process ${pid:-none} (the closed one was $1)"
  [[ -n "$pid" && "$pid" != "$1" ]] && e2e_tray_has_icon
}

# Everything the installer made is gone but Tarnwick.cfg.
uninstalled() {
  e2e_folder_holds "$install_dir" Tarnwick.cfg || return 1
  e2e_file_absent "$(unix_path "$startup_lnk")" || return 1
  e2e_file_absent "$(unix_path "$programs_lnk")" || return 1
  key_absent "$uninstall_key"
}

# ---------------------------------------------------------------------------------------------
# Install

run_installer install.log /S
e2e_log "installed silently"

shell_folders=$(reg_values 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders')
local_appdata=$(sed -n 's/^Local AppData|//p' <<<"$shell_folders")
startup_lnk="$(sed -n 's/^StartUp|//p' <<<"$shell_folders")\\Tarnwick.lnk"
programs_lnk="$(sed -n 's/^Programs|//p' <<<"$shell_folders")\\Tarnwick.lnk"
[[ -n "$local_appdata" && "$startup_lnk" == ?:* && "$programs_lnk" == ?:* ]] ||
  e2e_fail "the user's folders are not known: $shell_folders"

location=$(reg_value "$uninstall_key" InstallLocation)
[[ "$location" == "$local_appdata\\Programs\\Tarnwick" ]] ||
  e2e_fail "installed into \"$location\", expected \"$local_appdata\\Programs\\Tarnwick\""
install_dir=$(unix_path "$location")
e2e_check "the program, the guide, the licence and the uninstaller in the install folder" \
  e2e_folder_holds "$install_dir" CHANGES.txt LICENSE.txt README.txt Tarnwick.exe Uninstall.exe
e2e_check "the Startup shortcut" test -f "$(unix_path "$startup_lnk")"
e2e_check "the Start-menu shortcut" test -f "$(unix_path "$programs_lnk")"

entry=$(reg_values "$uninstall_key")
for expected in "DisplayName|Tarnwick" "DisplayVersion|$version" "Publisher|Tarnwick developers" \
  "DisplayIcon|$location\\Tarnwick.exe,0" "UninstallString|\"$location\\Uninstall.exe\"" \
  "NoModify|0x1" "NoRepair|0x1"; do
  grep -qxF -- "$expected" <<<"$entry" || e2e_fail "the uninstall entry lacks $expected; it holds: $entry"
done
e2e_check "nothing under HKLM" key_absent 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnwick'
e2e_log "install folder, shortcuts and uninstall entry are there"

# ---------------------------------------------------------------------------------------------
# Start from the Startup shortcut, store one placement, exit

e2e_start starter start-startup.log start "$startup_lnk"
e2e_wait 60 "the tray icon to appear after starting the Startup shortcut" e2e_tray_has_icon
e2e_open_target "Mail Client" 120 80 640 480
e2e_hover_icon
e2e_wait 15 "the tooltip to name the window in front after hovering" \
  e2e_tooltip_is "Tarnwick - store [Mail Client]"
# Store is the fifth item from the bottom: Up reaches Exit, a second Up "Apply on open", a
# third "Apply all", a fourth "Store all", a fifth Store.
e2e_popup_open
e2e_keys Up Up Up Up Up Return
caption="Store (120,80) 640x480"
e2e_wait 15 "the store dialog captioned \"$caption\"" e2e_dialog_shown "$caption"
e2e_click_dialog_item "$caption" 1
e2e_wait 15 "the store dialog to close after OK" e2e_dialog_gone "$caption"
e2e_popup_open
e2e_keys Up Return
e2e_wait 30 "Exit to end Tarnwick" e2e_window_count TARNWICK 0
e2e_wait 10 "Tarnwick.cfg in the install folder" test -s "$install_dir/Tarnwick.cfg"
e2e_check "no Tarnwick.cfg in the folder the shortcut was started from" e2e_file_absent "$E2E_RUN/Tarnwick.cfg"
cp "$install_dir/Tarnwick.cfg" "$E2E_DIR/stored.cfg"
e2e_log "started from the Startup shortcut, stored a placement: Tarnwick.cfg is beside Tarnwick.exe"

# ---------------------------------------------------------------------------------------------
# Upgrade over a copy started from the Start menu

e2e_start starter start-programs.log start "$programs_lnk"
e2e_wait 60 "the tray icon to appear after starting the Start-menu shortcut" e2e_tray_has_icon
old_pid=$(tarnwick_window_pid)
run_installer upgrade.log /S
e2e_wait 60 "the silent upgrade to start a new Tarnwick in place of the one it closed" \
  new_tarnwick "$old_pid"
e2e_check "Tarnwick.cfg kept by the upgrade" cmp "$E2E_DIR/stored.cfg" "$install_dir/Tarnwick.cfg"
e2e_log "the upgrade closed the running copy, kept Tarnwick.cfg and started the new one"

# ---------------------------------------------------------------------------------------------
# Uninstall while Tarnwick runs

uninstaller=$(reg_value "$uninstall_key" UninstallString)
uninstaller=${uninstaller//\"/}
e2e_start uninstall uninstall.log "$uninstaller" /S
# The uninstaller runs from a copy of itself in the temporary folder, so that it can remove
# Uninstall.exe: what it did shows once that copy is done.
e2e_wait 60 "the uninstaller to remove all it installed" uninstalled
e2e_check "Tarnwick closed by the uninstaller" e2e_window_count TARNWICK 0
e2e_check "Tarnwick.cfg kept by the uninstaller" cmp "$E2E_DIR/stored.cfg" "$install_dir/Tarnwick.cfg"
e2e_log "uninstalled: the program, shortcuts and entry are gone, Tarnwick.cfg remains"
