#!/bin/sh
# Stand-in for a tool that kvcc starts: records its arguments in $KVCC_RECORD (a line "== " and
# the program's path, then one line per argument), writes the output file it was named (kvasm
# copies its input there), and exits with 3 when $KVCC_FAIL names it, as "tool" or as
# "tool@text" for the runs with an argument that contains the text. With $KVCC_SLEEP naming it,
# it touches "$KVCC_RECORD.started" and sleeps; with $KVCC_KILL naming it, it ends by SIGSEGV
# after writing its output.
tool=$(basename "$0")
{
    echo "== $0"
    for a in "$@"; do printf '%s\n' "$a"; done
} >>"$KVCC_RECORD"
if [ "$KVCC_SLEEP" = "$tool" ]; then
    : >"$KVCC_RECORD.started"
    exec sleep 30
fi
out=
in=
prev=
for a in "$@"; do
    case $tool in
    kvcpp) case $a in -OPT*) ;; -O?*) out=${a#-O} ;; esac ;;
    kvpp) out=$a ;;
    kvfront) [ "$prev" = "-o" ] && out=$a ;;
    *) case $a in -o?*) out=${a#-o}; in=$prev ;; esac ;;
    esac
    prev=$a
done
if [ -n "$out" ]; then
    if [ "$tool" = kvasm ]; then cat "$in" >"$out"; else echo "$tool" >"$out"; fi
fi
if [ "$KVCC_KILL" = "$tool" ]; then
    ulimit -c 0
    kill -s SEGV $$
fi
for f in $KVCC_FAIL; do
    case $f in
    "$tool") exit 3 ;;
    "$tool@"*)
        for a in "$@"; do
            case $a in *"${f#*@}"*) exit 3 ;; esac
        done
        ;;
    esac
done
exit 0
