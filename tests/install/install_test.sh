#!/bin/bash
# install_test.sh CASE BUILD_DIR: the game as a player gets it, installed into a
# prefix or from the Debian package, and started from some other folder.
set -u
case_name=$1
build=$2
work=$(mktemp -d)
prefix=$work/prefix
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
unset XDG_DATA_HOME WAYLAND_DISPLAY SDL_VIDEODRIVER
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
player=$HOME/.local/share/karvo-worlds

game_pid=
xvfb=
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# An X display of our own, 1024 x 768.
start_display() {
  local display=$((100 + $$ % 400))
  while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
  Xvfb :$display -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:$display
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "Xvfb did not start"
}

install_into_prefix() {
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(tail -n 5 "$work/install.log")"
}

# The id of the visible window called exactly $1, once it stays: SDL may make the game's
# window anew as soon as it has made it (for the renderer).
find_window() {
  local id previous=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
    if [ -n "$id" ] && [ "$id" = "$previous" ] && xwininfo -id "$id" >/dev/null 2>&1; then
      echo "$id"
      return 0
    fi
    previous=$id
    sleep 0.2
  done
  return 1
}

# Holds a key for a few frames: a bare tap is shorter than one.
hold_key() {
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"
}

# Waits up to $2 seconds for the file $1.
wait_for_file() {
  for _ in $(seq $(( $2 * 10 ))); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}

window_size() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Escape on the title screen ends the game; pressed until it has. The X server lets
# the window go a moment after the process: the next game's window is not mistaken for it.
quit_from_title() {
  local pid=$1
  for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || break
    hold_key Escape
    for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end on Escape"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^Karvo DirectX Beta\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the game window stayed after the game ended"
}

# The keypad's * saves what the window shows to DUMP.TGA in the game's current folder.
# A drawn title has dozens of colours; a blank window or a loading text a few. The
# title's first frames may still be dark (a slow, sanitized build shows them
# longer): the screenshot is taken again until the picture is there.
check_title_screenshot() {
  local folder=$1 window=$2 colours=0
  xdotool windowfocus --sync "$window" 2>/dev/null
  for _ in $(seq 30); do
    rm -f "$folder/DUMP.TGA"
    hold_key KP_Multiply
    wait_for_file "$folder/DUMP.TGA" 1 || continue
    [ "$(stat -c %s "$folder/DUMP.TGA")" -eq $((18 + 320 * 240 * 2)) ] || fail "screenshot size $(stat -c %s "$folder/DUMP.TGA")"
    colours=$(tail -c +19 "$folder/DUMP.TGA" | od -An -v -tx2 -w2 | sort -u | wc -l)
    [ "$colours" -gt 32 ] && return 0
  done
  [ -e "$folder/DUMP.TGA" ] || fail "no screenshot in $folder"
  fail "the screenshot shows $colours colours: no title picture"
}

case $case_name in
installed_files)
  install_into_prefix
  for f in games/KarvoWorlds games/KarvoSetup games/karvo-worlds games/karvo-setup; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
  done
  for f in share/games/karvo-worlds/Data/TitlePex1.tga share/games/karvo-worlds/Data/Cry.raw \
           share/games/karvo-worlds/Data/TITLE.XM share/games/karvo-worlds/Data/level15.dmo \
           share/applications/karvo-worlds.desktop share/applications/karvo-setup.desktop \
           share/icons/hicolor/scalable/apps/karvo-worlds.svg \
           share/man/man6/karvo-worlds.6.gz share/man/man6/karvo-setup.6.gz \
           share/man/man6/KarvoWorlds.6.gz share/man/man6/KarvoSetup.6.gz share/doc/karvo-worlds/copyright; do
    [ -s "$prefix/$f" ] || fail "$f is missing"
  done
  for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/karvo-worlds.png
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    [ "$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | tr -s ' ')" = " 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ] ||
      fail "icon $size is not ${size}x${size}"
  done
  desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop-file-validate"
  metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
  appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 || fail "appstreamcli: $(cat "$work/appstream")"
  grep -q '<caption>' "$metainfo" && grep -q '<release version=' "$metainfo" || fail "no captions or release in the metainfo"
  for page in karvo-worlds karvo-setup KarvoWorlds KarvoSetup; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man6/$page.6.gz" >"$work/man" 2>"$work/manerr" ||
      fail "man $page: $(cat "$work/manerr")"
    [ -s "$work/manerr" ] && fail "man $page warns: $(cat "$work/manerr")"
    grep -q "EXIT STATUS" "$work/man" || fail "man $page has no exit status"
  done
  # Every option the game knows is in its manual page.
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man6/karvo-worlds.6.gz" >"$work/man" 2>/dev/null
  for option in --help --version --windowed --fullscreen --data-dir; do
    grep -q -- "$option" "$work/man" || fail "the manual page lacks $option"
    grep -q -- "$option" <("$prefix/games/KarvoWorlds" --help) || fail "--help lacks $option"
  done

  # The launcher makes the player's folder, quoting every path, and hands on its arguments.
  cd / || fail "no /"
  XDG_DATA_HOME="$work/data home; \$(touch injected)" "$prefix/games/karvo-worlds" --version >"$work/out" 2>&1 ||
    fail "karvo-worlds --version: $(cat "$work/out")"
  grep -qx "KarvoWorlds [0-9.]*" "$work/out" || fail "version: $(cat "$work/out")"
  [ -d "$work/data home; \$(touch injected)/karvo-worlds" ] || fail "no game folder under XDG_DATA_HOME"
  [ ! -e "$work/injected" ] && [ ! -e /injected ] || fail "a folder name ran as a command"
  # A relative XDG_DATA_HOME does not count: the default under HOME is taken.
  XDG_DATA_HOME=relative "$prefix/games/karvo-worlds" --bogus 2>"$work/err"
  status=$?
  [ "$status" = 2 ] || fail "karvo-worlds --bogus: status $status"
  [ -d "$player" ] || fail "no game folder under HOME"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "more than one line for a wrong option: $(cat "$work/err")"
  (unset HOME; "$prefix/games/karvo-setup" 2>"$work/err"); status=$?
  [ "$status" = 1 ] && grep -q "HOME" "$work/err" || fail "karvo-setup without HOME: $status $(cat "$work/err")"
  ;;

installed_game_from_elsewhere)
  # KarvoSetup saves the settings in the player's folder and starts the game there;
  # the game shows its title and keeps its highscores there too.
  install_into_prefix
  start_display
  cd / || fail "no /"
  "$prefix/games/karvo-setup" >"$work/setup.out" 2>&1 &
  setup_pid=$!
  dialog=$(find_window "Karvo Worlds") || fail "no setup dialog: $(cat "$work/setup.out")"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key Return
  wait_for_file "$player/KarvoWorlds.ini" 10 || fail "no KarvoWorlds.ini in the player's folder"
  [ "$(od -An -tx1 "$player/KarvoWorlds.ini" | tr -d ' ')" = 000000 ] || fail "settings: $(od -An -tx1 "$player/KarvoWorlds.ini")"
  wait "$setup_pid" || fail "KarvoSetup ended with $?: $(cat "$work/setup.out")"
  win=$(find_window "Karvo DirectX Beta") || fail "KarvoSetup started no game: $(cat "$work/setup.out")"
  game_pid=$(xdotool getwindowpid "$win")
  [ -n "$game_pid" ] || fail "no process for the game window"
  [ "$(readlink "/proc/$game_pid/cwd")" = "$player" ] || fail "the game runs in $(readlink "/proc/$game_pid/cwd")"
  [ "$(window_size "$win")" = 1024x768 ] || fail "full screen as the settings say: $(window_size "$win")"
  check_title_screenshot "$player" "$win"

  # A game with the hidden chord, each stage ended with End, on to the hall of fame.
  xdotool keydown k keydown v keydown w; sleep 0.2; xdotool keyup k keyup v keyup w
  hold_key 1
  deadline=$((SECONDS + 240))
  until [ -e "$player/KarvoWorlds.hi" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no hall of fame entry"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended on the way"
    hold_key End; hold_key space; hold_key Return
  done
  wait_for_file "$player/KarvoWorlds.hi" 1
  # The best entry is the new one: 60 lines, the first score beyond the default table's 2000.
  [ "$(wc -l <"$player/KarvoWorlds.hi")" = 60 ] || fail "highscore file of $(wc -l <"$player/KarvoWorlds.hi") lines"
  score=$(sed -n 2p "$player/KarvoWorlds.hi" | tr -d '\r')
  [ "$score" -gt 2000 ] || fail "top score $score"
  quit_from_title "$game_pid"
  game_pid=
  [ "$(find "$prefix/games" -mindepth 1 | wc -l)" = 4 ] || fail "files written beside the programs: $(ls "$prefix/games")"
  [ ! -e "$prefix/share/games/karvo-worlds/KarvoWorlds.hi" ] || fail "highscores in the data folder"
  ;;

installed_window_options)
  # --windowed and --fullscreen win over the settings for one run and leave the file alone.
  install_into_prefix
  start_display
  cd / || fail "no /"
  mkdir -p "$player"
  for run in "00 --windowed 640x480" "01 --fullscreen 1024x768" "01 - 640x480" "00 - 1024x768"; do
    set -- $run
    printf "\\x00\\x$1\\x00" >"$player/KarvoWorlds.ini"
    cp "$player/KarvoWorlds.ini" "$work/ini.before"
    options=()
    [ "$2" = - ] || options=("$2")
    "$prefix/games/karvo-worlds" "${options[@]}" >"$work/out" 2>"$work/err" &
    game_pid=$!
    win=$(find_window "Karvo DirectX Beta") || fail "no game window for $run: $(tail -n 3 "$work/err")"
    [ "$(window_size "$win")" = "$3" ] || fail "$run: window $(window_size "$win")"
    xdotool windowfocus --sync "$win" 2>/dev/null
    quit_from_title "$game_pid"
    wait "$game_pid"; status=$?
    game_pid=
    [ "$status" = 0 ] || fail "$run: status $status"
    cmp -s "$player/KarvoWorlds.ini" "$work/ini.before" || fail "$run changed KarvoWorlds.ini"
  done
  ;;

data_beside_the_program)
  # The game of the build folder started from a folder without Data reads the Data beside it.
  start_display
  mkdir -p "$work/elsewhere"
  cd "$work/elsewhere" || fail "no folder"
  "$build/game/KarvoWorlds" --windowed >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=$(find_window "Karvo DirectX Beta") || fail "no game window: $(tail -n 3 "$work/err")"
  # The window carries the game's icon.
  xprop -id "$win" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)" || fail "no window icon"
  check_title_screenshot "$work/elsewhere" "$win"
  quit_from_title "$game_pid"
  wait "$game_pid"; status=$?
  game_pid=
  [ "$status" = 0 ] || fail "status $status: $(tail -n 3 "$work/err")"
  # --data-dir names the folder outright: an empty one has no pictures.
  mkdir -p "$work/empty"
  timeout 20 "$build/game/KarvoWorlds" --data-dir "$work/empty" >"$work/out" 2>"$work/err" &
  game_pid=$!
  # The fatal box carries the game window's caption; it is the small one, and waits for its OK.
  box=
  for _ in $(seq 150); do
    box=$(xwininfo -root -tree 2>/dev/null | grep -F '"Karvo DirectX Beta"' |
          awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, "x"); if (g[1] + 0 < 600) print $1 } }' |
          head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box for an empty data folder"
  xdotool windowfocus --sync "$box" 2>/dev/null
  hold_key Return
  wait "$game_pid"; status=$?
  game_pid=
  [ "$status" = 1 ] || fail "status with an empty data folder: $status"
  grep -q "Unable to open Data" "$work/err" || fail "no missing picture named: $(cat "$work/err")"
  ;;

command_line_status)
  cd "$work" || fail "no folder"
  game=$build/game/KarvoWorlds
  "$game" --help >"$work/out" 2>"$work/err"; status=$?
  [ "$status" = 0 ] && grep -q "^Usage: KarvoWorlds" "$work/out" && [ ! -s "$work/err" ] || fail "--help: $status"
  "$game" --version >"$work/out" 2>"$work/err"; status=$?
  [ "$status" = 0 ] && grep -qx "KarvoWorlds [0-9.]*" "$work/out" || fail "--version: $status $(cat "$work/out")"
  for wrong in --bogus "--windowed --fullscreen" "--data-dir /no/such/folder" stage1; do
    # shellcheck disable=SC2086
    "$game" $wrong >"$work/out" 2>"$work/err"; status=$?
    [ "$status" = 2 ] || fail "$wrong: status $status"
    [ "$(wc -l <"$work/err")" = 1 ] && [ ! -s "$work/out" ] || fail "$wrong: $(cat "$work/out" "$work/err")"
  done
  # No display at all, an X display nobody serves (SDL would fall back to its offscreen
  # driver), and the dummy driver: an end at once.
  # A display number that no server answers.
  missing=:$((100 + $$ % 400))
  while [ -e /tmp/.X11-unix/X${missing#:} ]; do missing=:$((${missing#:} + 1)); done
  for env in "-u DISPLAY" "DISPLAY=$missing" "DISPLAY=$missing SDL_VIDEODRIVER=dummy" "-u DISPLAY SDL_VIDEODRIVER=dummy"; do
    # shellcheck disable=SC2086
    timeout 20 env -u WAYLAND_DISPLAY $env "$game" >"$work/out" 2>"$work/err"; status=$?
    [ "$status" = 1 ] || fail "$env: status $status"
    grep -q "display" "$work/err" || fail "$env: $(cat "$work/err")"
    [ ! -e "$work/KarvoWorlds.hi" ] || fail "$env wrote files"
  done
  ;;

debian_package)
  # The package CPack makes: lintian finds nothing to fault, the files and the fields are right.
  (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -n 5 "$work/cpack.log")"
  deb=$(ls "$work"/package/karvo-worlds_*.deb) || fail "no package"
  lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
  dpkg-deb --contents "$deb" >"$work/contents" || fail "dpkg-deb --contents"
  for f in ./usr/games/KarvoWorlds ./usr/games/KarvoSetup ./usr/games/karvo-worlds ./usr/games/karvo-setup \
           ./usr/share/games/karvo-worlds/Data/TitlePex1.tga ./usr/share/applications/karvo-worlds.desktop \
           ./usr/share/icons/hicolor/48x48/apps/karvo-worlds.png ./usr/share/man/man6/karvo-worlds.6.gz \
           ./usr/share/doc/karvo-worlds/copyright; do
    grep -q " $f\( \|$\)" "$work/contents" || fail "$f is not in the package"
  done
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libsdl2-2.0-0 libopenmpt0 libwxgtk3.2-1 libstdc++6; do
    echo "$depends" | grep -q "$lib" || fail "no dependency on $lib: $depends"
  done
  [ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ] || fail "no long description"
  ;;

debian_package_apt_install)
  # Installs the package on this machine, so it runs only when asked: KARVO_TEST_APT_INSTALL=1.
  [ "${KARVO_TEST_APT_INSTALL:-}" = 1 ] || { echo "skipped: set KARVO_TEST_APT_INSTALL=1 to install the package with apt"; exit 77; }
  dpkg-query -W karvo-worlds >/dev/null 2>&1 && fail "karvo-worlds is installed already; remove it first"
  (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -n 5 "$work/cpack.log")"
  deb=$(ls "$work"/package/karvo-worlds_*.deb)
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$work/apt.log" 2>&1 || fail "apt install: $(tail -n 5 "$work/apt.log")"
  start_display
  cd / || fail "no /"
  PATH=/usr/games:$PATH karvo-worlds --windowed >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=$(find_window "Karvo DirectX Beta") || fail "no game window: $(tail -n 3 "$work/err")"
  check_title_screenshot "$player" "$win"
  quit_from_title "$game_pid"
  wait "$game_pid"; status=$?
  game_pid=
  [ "$status" = 0 ] || fail "status $status"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q karvo-worlds >"$work/apt.log" 2>&1 || fail "apt remove: $(tail -n 5 "$work/apt.log")"
  [ ! -e /usr/games/KarvoWorlds ] && [ ! -e /usr/share/games/karvo-worlds ] || fail "files left after removal"
  [ -e "$player/DUMP.TGA" ] || fail "the removal took the player's folder"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "ok: $case_name"
