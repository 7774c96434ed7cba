# End-to-end harness, sourced by lib.sh: menus, dialogs, the preview frame, and files.

# ---------------------------------------------------------------------------------------------
# Menus, dialogs, the preview frame

# e2e_balloon_is TEXT: a balloon (a tooltip window) reading TEXT is shown.
e2e_balloon_is() {
  local shown
  shown=$(probe tooltips | sed -n 's/^tooltip //p')
  echo "tooltips shown: ${shown:-none}"
  grep -qxF -- "$1" <<<"$shown"
}

e2e_menu_count() { probe count '#32768' -; }

e2e_menus_open() { # COUNT
  local open
  open=$(e2e_menu_count)
  echo "open menus: ${open:-?}"
  [[ "$open" == "$1" ]]
}

e2e_popup_open() {
  e2e_right_click_icon
  e2e_wait 15 "the popup menu to open after a right click on the icon" e2e_menus_open 1
}

e2e_keys() { xdotool key --delay 60 "$@"; }

# e2e_popup_at LEFT TOP: the open popup's top-left corner.
e2e_popup_at() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  echo "popup at ${rect:-nowhere}"
  [[ "${rect% * *}" == "$1 $2" ]]
}

# Rests the pointer on the open popup's left edge, over no item.
e2e_point_at_popup_edge() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || e2e_fail "no popup to point at"
  set -- $rect
  xdotool mousemove "$1" "$((($2 + $4) / 2))"
}

# The virtual display has no window manager and so no X keyboard focus: keys go to the window
# under the pointer, and Wine hands them to the foreground window. A person looks at the dialog
# they type into; the pointer rests on its caption likewise.
e2e_point_at_dialog() {
  local rect
  rect=$(probe show '#32770' "$1" | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || e2e_fail "no dialog \"$1\" to point at"
  set -- $rect
  xdotool mousemove "$((($1 + $3) / 2))" "$(($2 + 8))"
}

# e2e_dialog_keys CAPTION KEY...: keys pressed with the pointer on that dialog.
e2e_dialog_keys() {
  e2e_point_at_dialog "$1"
  shift
  e2e_keys "$@"
}

# e2e_dialog_type CAPTION TEXT: text typed with the pointer on that dialog.
e2e_dialog_type() {
  e2e_point_at_dialog "$1"
  xdotool type --delay 40 "$2"
}

# e2e_frame_is STATE [LEFT TOP RIGHT BOTTOM]: the preview frame (the program's own window) is
# hidden, or shown over that rectangle.
e2e_frame_is() {
  local info visible rect
  info=$(probe show TARNWICK Tarnwick) || { echo "no TARNWICK window"; return 1; }
  visible=$(sed -n 's/^visible //p' <<<"$info")
  rect=$(sed -n 's/^rect //p' <<<"$info")
  echo "frame visible $visible at $rect"
  if [[ "$1" == hidden ]]; then
    [[ "$visible" == no ]]
  else
    [[ "$visible" == yes && "$rect" == "$2 $3 $4 $5" ]]
  fi
}

# e2e_frame_is_ring WIDTH: the shown frame's region is a ring WIDTH pixels wide along its edge:
# points on the ring are in it, the points just inside the ring and the middle are not.
e2e_frame_is_ring() {
  local width=$1 rect w h expected actual
  rect=$(probe show TARNWICK Tarnwick | sed -n 's/^rect //p')
  set -- $rect
  w=$(($3 - $1)) h=$(($4 - $2))
  expected="0 0 in|$((width - 1)) $((width - 1)) in|$width $width out|$((w / 2)) $((h / 2)) out|"
  expected+="$((w - width)) $((h - width)) in|$((w - width - 1)) $((h - width - 1)) out|"
  expected+="$((w / 2)) 0 in|0 $((h / 2)) in|$((w / 2)) $((width)) out"
  actual=$(probe region TARNWICK Tarnwick 0 0 $((width - 1)) $((width - 1)) "$width" "$width" \
    $((w / 2)) $((h / 2)) $((w - width)) $((h - width)) $((w - width - 1)) $((h - width - 1)) \
    $((w / 2)) 0 0 $((h / 2)) $((w / 2)) "$width" | paste -sd'|')
  echo "frame region points: $actual (expected $expected)"
  [[ "$actual" == "$expected" ]]
}

# e2e_dialog_is CAPTION: a dialog window with that caption is shown.
e2e_dialog_shown() {
  local info
  info=$(probe show '#32770' "$1") || { echo "no dialog \"$1\""; return 1; }
  echo "$info"
  grep -qx 'visible yes' <<<"$info"
}

# e2e_dialog_item_is CAPTION ID TEXT: the control ID of that dialog shows TEXT.
e2e_dialog_item_is() {
  local text
  text=$(probe show '#32770' "$1" | awk -v id="$2" '$1 == "child" && $2 == id {
    sub(/^child [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, ""); print; exit }')
  echo "control $2 of \"$1\" reads \"$text\""
  [[ "$text" == "$3" ]]
}

# e2e_click_dialog_item CAPTION ID: a left click in the middle of that control.
e2e_click_dialog_item() {
  local centre
  centre=$(probe show '#32770' "$1" | awk -v id="$2" '$1 == "child" && $2 == id {
    print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }')
  [[ -n "$centre" ]] || e2e_fail "no control $2 in the dialog \"$1\" to click"
  xdotool mousemove $centre click 1
}

# e2e_dialog_text_has CAPTION TEXT: a control of that dialog shows a text that holds TEXT (on any
# of its lines).
e2e_dialog_text_has() {
  local texts
  texts=$(probe show '#32770' "$1" | awk '
    $1 == "child" { child = 1; sub(/^child [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, ""); print; next }
    child { print }')
  echo "texts of \"$1\": $texts"
  grep -qF -- "$2" <<<"$texts"
}

# The message box's text is its static control; the system's texts end with a full stop.
e2e_error_text_given() {
  local texts
  texts=$(probe show '#32770' Error | awk '$1 == "child" && $3 == "Static" { sub(/^child [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, ""); print }')
  echo "texts of the error box: $texts"
  grep -q '[[:alpha:]].*\.' <<<"$texts"
}

# e2e_dialog_screenshot NAME CAPTION: the dialog with a margin around it.
e2e_dialog_screenshot() {
  local rect
  rect=$(probe show '#32770' "$2" | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || e2e_fail "no dialog \"$2\" for the screenshot $1"
  set -- "$1" $rect
  local left=$(($2 > 24 ? $2 - 24 : 0)) top=$(($3 > 24 ? $3 - 24 : 0))
  e2e_screenshot "$1" "$left" "$top" "$(($4 + 24 - left))" "$(($5 + 24 - top))"
}

e2e_dialog_gone() {
  if probe show '#32770' "$1" | grep -qx 'visible yes'; then
    echo "dialog \"$1\" still shown"
    return 1
  fi
}

# e2e_screenshot NAME [X Y WIDTH HEIGHT]: the desktop, or a part of it, into NAME.png.
e2e_screenshot() {
  local file="$E2E_SHOTS/$1.png"
  if (($# == 5)); then
    timeout 20 import -window root -crop "$4x$5+$2+$3" +repage -strip "$file" || e2e_fail "screenshot $1 failed"
  else
    timeout 20 import -window root -strip "$file" || e2e_fail "screenshot $1 failed"
  fi
  e2e_log "screenshot $file"
}

# e2e_highlighted_row: "TOP BOTTOM", the screen rows of the highlighted item of the open popup,
# read from the screen: the rows drawn in the highlight colour near the popup's left edge.
e2e_highlighted_row() {
  local rect colour
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  colour=$(probe highlight)
  [[ -n "$rect" ]] || { echo "no open menu"; return 1; }
  set -- $rect
  timeout 20 import -window root -crop "1x$(($4 - $2))+$(($1 + 6))+$2" +repage -depth 8 txt:- |
    awk -v top="$2" -v colour="$colour" 'NR > 1 && $3 == colour {
      split($1, at, /[,:]/); y = at[2] + top; if (first == "") first = y; last = y }
      END { if (first == "") { print "no highlighted item"; exit 1 } print first, last }'
}

# e2e_highlight_moved "TOP BOTTOM": an item of the open popup is drawn highlighted, and not the
# one at those rows (as e2e_highlighted_row printed them before a key moved the highlight).
e2e_highlight_moved() {
  local row
  row=$(e2e_highlighted_row) || { echo "$row"; return 1; }
  echo "highlighted rows $row, before $1"
  [[ "$row" != "$1" ]]
}

# e2e_point_at_row "TOP BOTTOM": the pointer onto the middle of that row of the open popup.
e2e_point_at_row() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  set -- $1 $rect
  xdotool mousemove "$((($3 + $5) / 2))" "$((($1 + $2) / 2))"
}

# e2e_menu_screenshot NAME: the open popup with the tray icon above it and a margin.
e2e_menu_screenshot() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || e2e_fail "no open menu for the screenshot $1"
  set -- "$1" $rect
  e2e_screenshot "$1" 0 0 "$(($4 + 40))" "$(($5 + 40))"
}

# e2e_menu_image FILE: the open popup as drawn, exactly its rectangle, into FILE.
e2e_menu_image() {
  local rect
  rect=$(probe show '#32768' - | sed -n 's/^rect //p')
  [[ -n "$rect" ]] || { echo "no open menu"; return 1; }
  set -- "$1" $rect
  timeout 20 import -window root -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -strip "$1"
}

# e2e_same_image A B: the two pictures have the same size and the same pixels.
e2e_same_image() {
  local differing
  differing=$(compare -metric AE "$1" "$2" null: 2>&1)
  echo "pixels that differ between $1 and $2: $differing"
  [[ "$differing" == 0 ]]
}

# e2e_capture_menu FILE: the open popup into FILE, once it is drawn.
e2e_capture_menu() {
  rm -f "$1"
  e2e_wait 10 "the popup to be drawn" e2e_menu_drawn "$1"
}

# e2e_menu_drawn FILE: the open popup does not change between two looks, the last one in FILE.
# (The first look can come before the popup has painted.)
e2e_menu_drawn() {
  e2e_menu_image "$1.next.png" || return 1
  if [[ -f "$1" ]] && e2e_same_image "$1" "$1.next.png" >/dev/null; then
    rm -f "$1.next.png"
    echo "popup drawn: $1"
    return 0
  fi
  mv "$1.next.png" "$1"
  echo "popup still changing"
  return 1
}

# ---------------------------------------------------------------------------------------------
# Files

e2e_file_absent() {
  if [[ -e "$1" ]]; then
    echo "$1 exists"
    return 1
  fi
}

# e2e_expect_file FILE EXPECTED: FILE holds exactly the bytes EXPECTED (printf escapes allowed).
e2e_expect_file() {
  local file=$1 expected
  expected=$(mktemp)
  printf "$2" >"$expected"
  if ! cmp -s "$expected" "$file"; then
    printf 'expected bytes:\n' >&2
    od -c "$expected" >&2
    printf 'found:\n' >&2
    od -c "$file" >&2 2>/dev/null || printf '  (no file)\n' >&2
    rm -f "$expected"
    e2e_fail "$file does not hold the expected bytes"
  fi
  rm -f "$expected"
}

# e2e_file_is FILE EXPECTED: FILE holds exactly the bytes EXPECTED (printf escapes allowed), as a
# condition to wait for.
e2e_file_is() {
  if cmp -s <(printf "$2") "$1"; then return 0; fi
  echo "$1 holds: $(od -c "$1" 2>/dev/null | head -n 8 || echo 'no file')"
  return 1
}

e2e_folder_empty() {
  local entries
  entries=$(ls -A "$1")
  [[ -z "$entries" ]] || { echo "$1 holds: $entries"; return 1; }
}

# e2e_folder_holds DIR NAME...: DIR holds exactly these entries.
e2e_folder_holds() {
  local folder=$1 entries expected
  shift
  entries=$(ls -A "$folder" | sort | tr '\n' ' ')
  expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  echo "$folder holds: $entries"
  [[ "$entries" == "$expected" ]]
}

# e2e_window_count CLASS N: N top-level windows of CLASS exist, shown or hidden.
e2e_window_count() {
  local windows
  windows=$(probe list | grep -c " class \"$1\" ")
  echo "windows of class $1: $windows"
  [[ "$windows" == "$2" ]]
}

e2e_check() { # DESCRIPTION COMMAND...: a condition that must hold now
  local description=$1 output
  shift
  output=$("$@" 2>&1) || e2e_fail "$description; seen: ${output:-nothing}"
}
