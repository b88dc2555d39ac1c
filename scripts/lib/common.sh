# Shared by the scripts: the repository root and the Debian packages they need.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# need_packages PACKAGE...: installs the packages that are missing (the scripts run as root on a
# fresh machine; elsewhere sudo is used when it is there).
need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the kit needs (bison computes the parser's automaton at build time; ccache keeps
# compiled objects between builds and between clones, see the root CMakeLists.txt; kvdbg's
# windows are built on Qt 6 Widgets, whose own buttons and dialogs take their Russian texts from
# qt6-translations-l10n).
build_packages=(cmake ninja-build g++ make bison ccache qt6-base-dev qt6-translations-l10n)
# What the tests need beyond that.
# gcc, binutils, clang and llvm: the object-file and DWARF tests compare with what gcc -m32 and
# clang make and what readelf and llvm-dwarfdump read.
# xvfb and xauth: kvdbg's window test and the demo's screenshot run it on a virtual X display.
test_packages=(libgtest-dev locales gcc binutils clang llvm xvfb xauth)

# need_locales NAME...: generates the locales (as de_DE.UTF-8) that are missing; the tests check
# that the kit's number conversions ignore a locale with a comma as decimal point.
need_locales() {
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    for l in "$@"; do
        local norm=${l%%.*}.utf8
        locale -a 2>/dev/null | grep -qx "$norm" && continue
        echo "generating locale $l"
        "${sudo[@]}" localedef -i "${l%%.*}" -f UTF-8 "$l" || echo "warning: cannot generate $l"
    done
}
test_locales=(de_DE.UTF-8 ru_RU.UTF-8)

# phase NAME COMMAND...: runs the command and prints how long it took, also when it fails.
phase() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    echo "phase $name: $((SECONDS - start)) s"
    return $status
}
