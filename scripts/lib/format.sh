# check_format: clang-format (with the root .clang-format) must leave every C and C++ file that
# the change touches as it is. The change is what differs from where this branch left main (or,
# on main itself, from the previous commit), plus what is not committed yet. Without git or a
# base to compare with (a shallow clone of one commit), only uncommitted files are checked, so
# that the check never fails on a file the change did not touch.
check_format() {
    if ! git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
        echo "format: not a git checkout, nothing to check"
        return 0
    fi
    local base="" head main
    head=$(git -C "$root" rev-parse HEAD)
    for main in main origin/main; do
        if git -C "$root" rev-parse -q --verify "$main^{commit}" >/dev/null; then
            base=$(git -C "$root" merge-base HEAD "$main" 2>/dev/null) || base=""
            break
        fi
    done
    if [ -z "$base" ] || [ "$base" = "$head" ]; then
        base=$(git -C "$root" rev-parse -q --verify 'HEAD~1^{commit}' 2>/dev/null) || base=HEAD
    fi

    local files=()
    while IFS= read -r -d '' f; do
        case "$f" in
        *.c | *.cc | *.cpp | *.h | *.hpp) [ -f "$root/$f" ] && files+=("$f") ;;
        esac
    done < <(git -C "$root" diff -z --name-only --diff-filter=ACMR "$base" --;
             git -C "$root" ls-files -z --others --exclude-standard)
    if [ ${#files[@]} -eq 0 ]; then
        echo "format: no C or C++ file changed since ${base:0:12}"
        return 0
    fi
    echo "format: checking ${#files[@]} files changed since ${base:0:12}"
    (cd "$root" && clang-format --dry-run --Werror "${files[@]}")
}
