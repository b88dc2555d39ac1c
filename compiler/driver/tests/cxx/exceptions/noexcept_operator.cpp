// The noexcept operator reports whether an expression's calls may throw, from what the called
// functions declare; it does not evaluate its operand.
static int calls;
static int calm(int x) noexcept { return ++calls + x; }
static int quiet(int x) throw() { return ++calls + x; }
static int loud(int x) noexcept(false) { return ++calls + x; }
static int plain(int x) { return ++calls + x; }

int main() {
    if (!noexcept(calm(1)))
        return 1;
    if (!noexcept(quiet(1)))
        return 2;
    if (noexcept(loud(1)))
        return 3;
    if (noexcept(plain(1)))
        return 4;
    if (!noexcept(1 + 2))
        return 5;
    return calls == 0 ? 0 : 6;
}
