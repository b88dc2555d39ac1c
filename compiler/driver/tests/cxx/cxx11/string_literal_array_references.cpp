// A string literal is an lvalue array: a reference to an array binds to the literal's own
// characters, in a call, a deduced call and a definition (local, static and global), and an
// overload on & and && picks the lvalue one. A conditional between two literals of one type is
// that lvalue array too. A row of a two-dimensional array binds the same way.
static int f(const char (&a)[3]) { return a[0] + a[1]; }

template <class T, int N> static int first(const T (&a)[N]) { return a[0] * 10 + N; }
template <class T, int N> static int last(T (&a)[N]) { return a[N - 2]; }

static int which(const char (&)[3]) { return 1; }
static int which(const char (&&)[3]) { return 2; }

static int wide(const wchar_t (&a)[3]) { return a[0] == L'p' && a[1] == L'q' && a[2] == 0; }
static const char *at(const char (&a)[4]) { return &a[0]; }

static volatile int one = 1;

static int h(const int (&r)[3]) { return r[0] + r[1] + r[2]; }

const char (&global)[4] = "abc";

int main() {
    if (f("xy") != 'x' + 'y')
        return 1;
    if (first("xy") != 'x' * 10 + 3 || last("hello") != 'o')
        return 2;
    const char(&r)[3] = "xy";
    if (r[0] != 'x' || r[1] != 'y' || r[2] != 0 || sizeof r != 3)
        return 3;
    static const char(&s)[3] = "st";
    if (s[0] != 's' || s[1] != 't' || global[2] != 'c' || global[3] != 0)
        return 4;
    if (which("xy") != 1 || !wide(L"pq"))
        return 5;
    const char *p = at(("uvw"));
    if (p[0] != 'u' || p[2] != 'w' || p[3] != 0)
        return 6;
    bool yes = one != 0;
    if (f(yes ? "ab" : "cd") != 'a' + 'b' || f(!yes ? "ab" : "cd") != 'c' + 'd' ||
        first(yes ? "ef" : "gh") != 'e' * 10 + 3)
        return 7;
    int grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
    if (h(grid[1]) != 15 || h(grid[0]) != 6)
        return 8;
    return 0;
}
