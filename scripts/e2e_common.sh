# Shared steps of the end-to-end scripts (sourced; needs $root and $shots).
# The clicks are screen positions of the default 1600x1000 screen.
#
# Checks, one meaning a name (each failed check is counted and the run goes on):
#   fail WORDS               a failed check: "MISMATCH: WORDS" on stderr, counted in $failures
#   end_checks               ends the script with status 1 when a check failed, saying how many
#   expect_match PATTERN     $log has a line matching the grep pattern (basic regex)
#   expect_no_match PATTERN  $log has no line matching the grep pattern
#   expect_text TEXT         $log has a line holding TEXT as it stands (no pattern)
#   expect_equal WHAT GOT WANTED    GOT is WANTED to the letter
#   expect_same WHAT GOT WANTED     GOT holds the lines of WANTED, in any order
#   reason_after MESSAGE REASON     the line after $log's "message: " line matching MESSAGE is REASON
# The steps of a "--drive" run, written to a log the outer run reads:
#   start_steps NAME         the steps go to $work/NAME.log
#   say WORDS                one step's line, "NAME: WORDS"
#   fail_now WORDS           "NAME: FAILED: WORDS", the screen saved, and the run ends (status 1)
# Pointer steps (besides click_in, open_files and the waits below):
#   click X Y [SECONDS]      a left click at the screen position, then a pause (1 s by default)
# Documents and dialogs in a "--drive" run (after drive_screen):
#   drive_screen WORK        $work, and the screen of E2E_SIZE as $tag (WIDTHxHEIGHT), $SCREEN_W and $SCREEN_H
#   start_with_openbox       openbox ($wm), then Mirdale ($app); both are ended at exit
#   tab I N                  clicks document tab I (from 0) of N, the tabs sharing the width right of the docks
#   processing_page          the ribbon's data processing page (at every screen size)
#   one_click_dialog         that page's "一键处理"; status 1 if its dialog does not show within 20 s
#   filter_button            that page's "数字滤波"
#   gain_button              that page's "增益调节"
#   background_button        that page's "背景消除"
#   title_of NAME            the title of the visible window whose title begins with NAME
#   corner_of NAME           that window's top left corner as xdotool gives it: $X $Y
#   below_tabs NAME          drags that dialog by its title bar below the document tabs if it covers them; then corner_of
#   dialog_right NAME        moves that dialog to the screen's right, below the ribbon's buttons; then corner_of
#   type_into DX DY TEXT     types TEXT into the box at (DX, DY) from the corner $X $Y, then Tab
#   wait_until SECONDS CMD...  runs CMD until it succeeds, at most SECONDS; status 1 if it never did
#   wait_file PATH SECONDS   waits up to SECONDS for PATH to exist; status 1 if it is still missing
#   wait_ended PID SECONDS   waits up to SECONDS for the process PID to end; status 1 if it still runs
#   differing A B            how many pixels of the pictures A and B differ ("unknown" if they cannot be compared)
#   traces FILE              how many traces a channel file of the demo profile's shape holds
#   steps_passed NAME        shows $work/NAME.log (start_steps NAME) and tells whether its steps all passed
# A "--drive" run of the calling script under a private X display of its own
# (scripts/xshot.sh), as $user when root runs the script:
#   drive_under_xvfb SHOT SECONDS SCRIPT [MAKER...]  drive_work, then drive_in_work
#   drive_work [MAKER...]    a new $work with the demo profile, or what MAKER writes into it
#   drive_in_work SHOT SECONDS SCRIPT [ARG...]  runs SCRIPT --drive $work ARG... (the screen
#                            E2E_SIZE), saves the screen as $shots/SHOT after SECONDS and ends it
#   demo_with_tmp            (a MAKER) the demo profile and a temporary folder $work/tmp
#   ended_writer             $writer: this computer and a process that has ended, as a
#                            writer's working file names them
#   start_tile_server        scripts/tile_server.py for a program started in $work: $server, $port
#   tile_hosts               the settings lines that point the map at that server
# A program (a driver) under a private X display of its own (scripts/xshot.sh):
#   run_under_xshot SHOT SECONDS CMD...  runs CMD (the screen XSHOT_SIZE), saves the screen as SHOT
#                            after SECONDS and ends CMD; $log is CMD's output
#   under_openbox            (an array) put before CMD: openbox starts first on that display
# The program as a user who is not root (prepare_user_run, make_user_work, start_user_display):
#   make_user_work NAME [DIR...]  a new $work (/tmp/NAME.XXXXXX) with the user's home, runtime folder and DIRs
#   user_folders DIR...        makes the folders DIR (under $work) and what they hold the user's
#   mount_user_disk SIZE [DIR] a small file system of the user's on DIR ($work/full): $full, empty where none mounts
#   need_user_disk SIZE [DIR]  the same, or the run ends (status 2)
#   end_user_work              ends the display, unmounts the user's file systems, removes $work
#   run_as_user PREFIX CMD...  runs CMD as $user in the user's environment under $work
#   run_driver_as_user SHOT SECONDS PREFIX CMD...  runs CMD so until it ends (at most SECONDS),
#                              saves the screen as SHOT, ends CMD; $log is CMD's output
#   start_as_user [PREFIX]     starts $program so; $app and $prog are its processes
#   stop_program               ends the program start_as_user started, by its process id

failures=0
# Who runs the program when root runs a script: root only prepares.
user=mirdale-e2e
user_disks=()

fail() {
    echo "MISMATCH: $*" >&2
    failures=$((failures + 1))
}

end_checks() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures mismatches" >&2
        exit 1
    fi
}

expect_match() { grep -q -- "$1" "$log" || fail "no line matching: $1"; }

expect_no_match() {
    if grep -q -- "$1" "$log"; then fail "unexpected: $(grep -- "$1" "$log" | head -1)"; fi
}

expect_text() { grep -qF -- "$1" "$log" || fail "missing: $1"; }

expect_equal() { [ "$2" = "$3" ] || fail "$1: \"$2\", expected \"$3\""; }

expect_same() {
    local got wanted
    got=$(printf '%s\n' "$2" | sort)
    wanted=$(printf '%s\n' "$3" | sort)
    [ "$got" = "$wanted" ] || fail "$1:"$'\n'"$got"$'\n'"expected:"$'\n'"$wanted"
}

reason_after() {
    local got
    got=$(grep -A1 -- "^message: $1" "$log" | sed -n 2p) || true
    [ "$got" = "$2" ] || fail "after \"$1\": \"$got\", expected \"$2\""
}

start_steps() {
    steps=$1
    exec 3>"$work/$1.log"
}

say() { echo "$steps: $*" >&3; }

fail_now() {
    say "FAILED: $*"
    import -window root "$shots/$steps-${tag:-screen}-failed.png" 2>/dev/null || true
    exit 1
}

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }

# A new work folder $work (removed at exit) with $work/home, holding the demo
# profile or what the command given writes into the folder given as its last
# argument.
drive_work() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$shots" "$work/home"
    if [ $# -gt 0 ]; then
        "$@" "$work"
    else
        /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work"
    fi
}

# Runs SCRIPT --drive $work ARG... under a private X display of E2E_SIZE and
# saves the screen after SECONDS as $shots/SHOT. When root runs the script, the
# drive and the program run as $user in a private IPC namespace: $work becomes
# the user's, and the drive's screenshots, kept in a folder of the user's, are
# moved to $shots at its end.
drive_in_work() {
    local shot=$1 seconds=$2 script=$3 as=() kept="" status=0
    shift 3
    if [ "$(id -u)" = 0 ]; then
        make_user
        chown -R "$user:" "$work"
        kept=$(mktemp -d /tmp/e2e-shots.XXXXXX)
        chown "$user:" "$kept"
        as=(unshare -i runuser -u "$user" -- env PATH=/usr/bin:/bin HOME="$work/home" E2E_DRIVE_SHOTS="$kept")
    fi
    XSHOT_SIZE=${E2E_SIZE:-1600x1000x24} "$root/scripts/xshot.sh" "$shots/$shot" "$seconds" \
        "${as[@]}" "$script" --drive "$work" "$@" || status=$?
    if [ -n "$kept" ]; then
        cp -r "$kept/." "$shots/"
        rm -rf "$kept"
    fi
    return $status
}

drive_under_xvfb() {
    local shot=$1 seconds=$2 script=$3
    shift 3
    drive_work "$@"
    drive_in_work "$shot" "$seconds" "$script"
}

# In a drive run as the user, its screenshots go to the folder drive_in_work
# moves to $shots.
if [ -n "${E2E_DRIVE_SHOTS:-}" ]; then shots=$E2E_DRIVE_SHOTS; fi

# The demo profile in $1 and a temporary folder of the run's own, $1/tmp.
demo_with_tmp() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    mkdir -p "$1/tmp"
}

# $writer: this computer and a process that has ended, as they stand in the
# name of a working file its writer left.
ended_writer() {
    local host pid
    host=$(hostname)
    # A host name of ASCII letters, digits and '-' is its own tag.
    [[ "$host" =~ ^[A-Za-z0-9-]{1,32}$ ]] || { echo "host name $host is not plain ASCII" >&2; exit 1; }
    sh -c 'exit 0' &
    pid=$!
    wait "$pid"
    writer=$host.$pid
}

# scripts/tile_server.py on a free port of 127.0.0.1 ($port, its process
# $server), its requests in $work/requests.log, and no proxy asked for it;
# the program started in $work (this shell goes there) keeps its tiles in
# $work/tiles, and the settings lines of tile_hosts point it at the server.
start_tile_server() {
    unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
    export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost
    /usr/bin/python3 "$root/scripts/tile_server.py" "$work/port" "$work/requests.log" &
    server=$!
    wait_until 5 test -s "$work/port"
    port=$(cat "$work/port")
    # "Default.ini" is read from the working directory.
    printf '[MapParam]\ntilePath=%s/tiles\n' "$work" >"$work/Default.ini"
    cd "$work" || exit
}

tile_hosts() { printf 'mapTileHost1=http://127.0.0.1:%s\nmapTileHost3=http://127.0.0.1:%s\n' "$port" "$port"; }

under_openbox=(bash -c 'openbox >/dev/null 2>&1 & sleep 1; exec "$@"' openbox)

run_under_xshot() {
    local shot=$1 seconds=$2 out
    shift 2
    out=$("$root/scripts/xshot.sh" "$shot" "$seconds" "$@") || return
    echo "$out"
    log=$(sed -n 's/.*program log: \(.*\))$/\1/p' <<<"$out")
}

# Compiles the driver source $1 into the program $2 against the built
# libraries and the test fixtures.
build_fixture_driver() {
    # shellcheck disable=SC2046
    g++ -std=c++17 -fPIC -O1 -I"$root" -I"$root/tests" $(pkg-config --cflags Qt5Widgets) "$1" \
        -o "$2" -L"$root/build/bin" -lmirdale_gui -lmirdale_engine -lmirdale_core \
        "$root/build/libmirdale_fixtures.a" -lmirdale_core $(pkg-config --libs Qt5Widgets) -Wl,-rpath,"$root/build/bin"
}

# In a "--drive" run: the work folder $1 as $work, and the screen of
# E2E_SIZE (drive_under_xvfb's default when unset) as $tag (WIDTHxHEIGHT),
# $SCREEN_W and $SCREEN_H.
drive_screen() {
    work=$1
    tag=${E2E_SIZE:-1600x1000x24}
    tag=${tag%x24}
    SCREEN_W=${tag%x*}
    SCREEN_H=${tag#*x}
}

# Starts Mirdale with its settings under $work/home; $app is its process.
start_mirdale() {
    # A private IPC namespace keeps the single-instance guard of another
    # running Mirdale out of the way.
    local run=()
    if unshare -i true 2>/dev/null; then run=(unshare -i); fi
    HOME=$work/home XDG_CONFIG_HOME=$work/home "${run[@]}" "$root/build/bin/mirdale" &
    app=$!
    trap 'kill $app 2>/dev/null' EXIT
    sleep 5
}

# Starts Mirdale under a file-size limit of $1 blocks of 1 KiB (ulimit -f),
# as when a user's shell sets one; the script goes on without it.
start_mirdale_limited() {
    ulimit -S -f "$1"
    start_mirdale
    ulimit -S -f unlimited
}

# Hides the four docks with their check boxes on the system page and goes
# back to the home page, so that the documents fill the window's width as
# they did before the docks came. Only before a document is open (the
# system page is then the second page).
hide_docks() {
    xdotool mousemove 154 15 click 1; sleep 1      # the system page
    local box
    for box in "15 44" "15 67" "15 90" "98 44"; do  # 此电脑 项目浏览 异常列表 目标列表
        # shellcheck disable=SC2086
        xdotool mousemove $box click 1; sleep 0.3
    done
    xdotool mousemove 98 15 click 1; sleep 1       # the home page
}

# Opens files of $work through the open-file dialog; the argument is what is
# typed as the file names, e.g. '"a.grd" "b.grd"'.
open_files() {
    xdotool mousemove 115 92 click 1                # Home page: open file
    sleep 2
    xdotool type --delay 20 "$work"; xdotool key Return
    sleep 1
    xdotool type --delay 20 "$1"; xdotool key Return
    sleep 5
}

open_demo_profile() { open_files '"demo-L1.grd" "demo-L2.grd"'; }

# Starts Mirdale and opens the generated demo profile.
start_with_demo_profile() {
    start_mirdale
    open_demo_profile
}

# Clicks at (x, y) inside the first window whose title contains $1 (waits for
# it to show); a fourth argument replaces the click ("--repeat 3 1").
click_in() {
    local X Y WIDTH HEIGHT SCREEN WINDOW geometry=""
    wait_until 10 geometry_of "$1" || { echo "no window $1" >&2; exit 1; }
    eval "$geometry"
    # shellcheck disable=SC2086
    xdotool mousemove $((X + $2)) $((Y + $3)) click ${4:-1}
}

# The geometry of the first visible window whose title contains $1, as
# xdotool's --shell gives it: $geometry; status 1 while there is none.
geometry_of() { geometry=$(xdotool search --onlyvisible --name "$1" getwindowgeometry --shell %1 2>/dev/null) && [ -n "$geometry" ]; }

# Opens "滑动平均" from the data processing page of the document in front;
# dx and dy are then the dialog's top left corner.
open_running_average() {
    processing_page
    xdotool mousemove 400 67 click 1                # running average
    sleep 2
    local found="" w X Y WIDTH HEIGHT SCREEN WINDOW
    for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        if [ "$WIDTH" -gt 200 ] && [ "$WIDTH" -lt 600 ] && [ "$HEIGHT" -gt 150 ] && [ "$HEIGHT" -lt 400 ]; then
            found="$X $Y"
            break
        fi
    done
    [ -n "$found" ] || { echo "no dialog" >&2; exit 1; }
    read -r dx dy <<<"$found"
}

start_with_openbox() {
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    start_mirdale
    trap 'kill $app $wm 2>/dev/null' EXIT
}

tab() { xdotool mousemove $((268 + (2 * $1 + 1) * (SCREEN_W - 268) / (2 * $2))) 144 click 1; sleep 1.5; }
processing_page() { xdotool mousemove 248 15 click 1; sleep 1; }
one_click_dialog() {
    processing_page
    xdotool mousemove 40 67 click 1
    wait_window "一键处理 - .*" 20 || return
    sleep 1
}
filter_button() { xdotool mousemove 260 67 click 1; sleep 1.5; }
gain_button() { xdotool mousemove 330 67 click 1; sleep 1.5; }
background_button() { xdotool mousemove 470 67 click 1; sleep 1.5; }
title_of() { xdotool search --onlyvisible --name "^$1" getwindowname %@ 2>/dev/null | head -1; }

corner_of() {
    # shellcheck disable=SC2034 # set by the geometry's eval
    local WINDOW SCREEN WIDTH HEIGHT
    eval "$(xdotool search --onlyvisible --name "^$1" getwindowgeometry --shell %1)"
}

# As a user on a small screen does to reach the tabs and the ribbon.
below_tabs() {
    corner_of "$1"
    local top=$((Y - 40)) # the title bar, above the reported corner
    if [ "$top" -lt 150 ]; then
        xdotool mousemove $((X + 300)) $((top + 10)) mousedown 1
        xdotool mousemove $((X + 280)) $((top + 60)) sleep 0.2 mousemove $((X + 300)) $((150 + 10)) sleep 0.3 mouseup 1
        sleep 1
    fi
    corner_of "$1"
}

# Clear of the first document tab, so that the radargram left of it shows.
dialog_right() {
    local win
    win=$(xdotool search --onlyvisible --name "^$1" | head -1)
    [ -n "$win" ] || fail_now "no dialog $1"
    xdotool windowmove "$win" $((SCREEN_W - 520)) 100
    sleep 1
    corner_of "$1"
}

type_into() {
    xdotool mousemove $((X + $1)) $((Y + $2)) click --repeat 3 1
    xdotool type "$3"; xdotool key Tab
    sleep 0.5
}

wait_until() {
    local seconds=$1 _
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

wait_file() { wait_until "$2" test -e "$1"; }

# Waits up to $2 seconds for the process $1 to end.
wait_ended() { wait_until "$2" ended "$1"; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# compare prints large counts as 1.2e+06; awk makes them whole numbers.
differing() {
    local out
    out=$(compare -metric AE "$1" "$2" null: 2>&1) || [ $? -eq 1 ] || { echo "compare: $out" >&2; echo unknown; return; }
    awk '{ printf "%d\n", $1 }' <<<"$out"
}

# A 1024-byte header, then traces of 512 samples of 2 bytes.
traces() { echo $((($(stat -c %s "$1") - 1024) / 1024)); }

steps_passed() {
    cat "$work/$1.log"
    grep -q "^$1: all steps passed" "$work/$1.log"
}

# Whether a window named exactly $1 shows.
window_shows() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# Waits up to $2 seconds for a visible window named exactly $1.
wait_window() { wait_until "$2" window_shows "$1"; }
# Waits up to $2 seconds for the visible window named exactly $1 to go.
wait_gone() { wait_until "$2" window_gone "$1"; }
window_gone() { ! window_shows "$1"; }

# For the runs as a user who is not root: checks that root runs the script
# and that the programs given are built, and makes the user $user when missing.
prepare_user_run() {
    local program
    if [ "$(id -u)" != 0 ]; then
        echo "run as root: root prepares, the program runs as $user" >&2
        exit 2
    fi
    for program in "$@"; do
        [ -x "$program" ] || { echo "build $(basename "$program") first" >&2; exit 2; }
    done
    make_user
}

make_user() { id -u "$user" >/dev/null 2>&1 || useradd -m "$user"; }

# A new work folder $work (/tmp/$1.XXXXXX, others may enter it) with the
# user's home ($work/home, its .config), runtime folder ($work/run) and the
# folders named after $1 (under $work), all owned by $user.
make_user_work() {
    local name=$1
    shift
    work=$(mktemp -d "/tmp/$name.XXXXXX")
    chmod 755 "$work"
    user_folders home/.config run "$@"
    chmod 700 "$work/run"
}

# Makes the folders named (paths under $work) and their top folders, with what
# these hold, the user's.
user_folders() {
    local folder
    for folder in "$@"; do
        mkdir -p "$work/$folder"
        chown -R "$user:" "$work/${folder%%/*}"
    done
}

# A small file system of size $1 (as mount's size=, other options may follow:
# "4m,nr_inodes=64") on the folder $2 ($work/full when not given), where one
# can be mounted: $full is its path, empty where none can. The folder is $user's.
mount_user_disk() {
    local folder=${2:-$work/full}
    full=""
    mkdir -p "$folder"
    if mount -t tmpfs -o "size=$1,mode=0755" tmpfs "$folder" 2>/dev/null; then
        full=$folder
        user_disks+=("$folder")
    fi
    chown "$user:" "$folder"
}

# As mount_user_disk; the run ends (status 2) where none can be mounted.
need_user_disk() {
    mount_user_disk "$@"
    [ -n "$full" ] || { echo "no tmpfs can be mounted here" >&2; exit 2; }
}

# Ends the display of start_user_display and removes $work, unmounting the
# file systems of mount_user_disk first.
end_user_work() {
    local disk
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
    for disk in "${user_disks[@]}"; do umount "$disk" 2>/dev/null || true; done
    user_disks=()
    rm -rf "$work"
    trap - EXIT
}

# Starts a private display of size $1 that only $user (and root) may use,
# with openbox run as the user: sets num, xvfb, wm, DISPLAY and XAUTHORITY
# ($work/xauth).
start_user_display() {
    touch "$work/xauth"
    exec {dfd}<> <(:)
    Xvfb -displayfd "$dfd" -auth "$work/xauth" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    read -r -t 20 -u "$dfd" num
    exec {dfd}<&-
    export DISPLAY=":$num" XAUTHORITY="$work/xauth"
    xauth -f "$work/xauth" add ":$num" . "$(mcookie)" 2>/dev/null
    chown "$user:" "$work/xauth"
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY" XAUTHORITY="$work/xauth" \
        openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
}

# The command (in the array as_user) that runs what follows it as $user,
# with only the user's environment under $work ($work/home, $work/run) and
# the private display; $1 is shell text run first (a limit such as
# "ulimit -S -f 1;"), empty for none. A private IPC namespace keeps the
# single-instance guard of another run as the same user out of the way.
as_user_command() {
    as_user=()
    if unshare -i true 2>/dev/null; then as_user=(unshare -i); fi
    as_user+=(runuser -u "$user" -- env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home"
        XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" DISPLAY="$DISPLAY"
        XAUTHORITY="$work/xauth" bash -c "${1:-} exec \"\$0\" \"\$@\"")
}

run_as_user() {
    as_user_command "$1"
    shift
    "${as_user[@]}" "$@"
}

# Runs CMD as $user (run_as_user $3 CMD) until it ends or $2 seconds have
# passed, saves the screen as $1 and ends CMD; $log ($work/driver.log) holds
# its output.
run_driver_as_user() {
    local shot=$1 seconds=$2 runner child
    as_user_command "$3"
    shift 3
    log=$work/driver.log
    "${as_user[@]}" "$@" >"$log" 2>&1 &
    runner=$!
    wait_ended "$runner" "$seconds" || true
    import -window root "$shot" && echo "screenshot: $shot"
    child=$(pgrep -P "$runner" || true)
    if [ -n "$child" ]; then kill "$child" 2>/dev/null || true; fi
    wait "$runner" 2>/dev/null || true
}

# The program's output goes to $work/program.log; $app is the runuser
# process, $prog the program.
start_as_user() {
    as_user_command "$*"
    "${as_user[@]}" "$program" >>"$work/program.log" 2>&1 &
    app=$!
    wait_until 5 child_of "$app" || prog=""
    sleep 6
}

# Whether the process $1 has a child: $prog is its process id.
child_of() { prog=$(pgrep -P "$1"); }

stop_program() {
    if [ -n "${prog:-}" ]; then kill "$prog" 2>/dev/null || true; fi
    wait "${app:-}" 2>/dev/null || true
    prog=""
}
