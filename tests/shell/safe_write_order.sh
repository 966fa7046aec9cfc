#!/bin/bash
# A save reaches the disk in order, as the kernel sees it: the temporary file's
# bytes are synced before the rename, and the folder after it (or a power cut
# could leave an empty file, or the old name). Watched with strace on a real
# save: karvo-replay writing a recording.
set -u
replay=$1
command -v strace >/dev/null || { echo "no strace"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf '20 Right\n' > k.keys
# The leak checker cannot run under a tracer; in a sanitized build it would end the run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if ! strace -f -o trace.txt -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 true 2>/dev/null; then
    echo "strace cannot trace here"
    exit 77
fi
strace -f -o trace.txt -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 \
    "$replay" --no-draw --stage 1 --keys k.keys --record out.dmo >/dev/null || { echo "the run failed"; exit 1; }
awk '
/openat\(.*out\.dmo\.tmp.* = [0-9]+$/ { file = $NF; step = 1; next }
step == 1 && $0 ~ "f(data)?sync\\(" file "\\)" { step = 2; next }
/rename.*out\.dmo\.tmp[^"]*", .*out\.dmo"/ {
    if (step != 2) { print "renamed before the temporary file was synced"; bad = 1 }
    step = 3; next
}
step == 3 && /openat\(.*O_DIRECTORY.* = [0-9]+$/ { folder = $NF; step = 4; next }
step == 4 && $0 ~ "f(data)?sync\\(" folder "\\)" { step = 5 }
END {
    if (bad) exit 1
    if (step < 3) { print "no save seen"; exit 1 }
    if (step != 5) { print "the folder was not synced after the rename"; exit 1 }
}' trace.txt || { cat trace.txt | grep -v '/lib\|/usr\|/etc\|/proc\|/sys'; exit 1; }
echo "synced, renamed, folder synced"
