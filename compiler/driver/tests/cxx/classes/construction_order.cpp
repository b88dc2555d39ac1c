// Construction runs bases, then members in declaration order, then the body; destruction runs
// the other way round.
static char trace[32];
static int at;
static void mark(char c) { trace[at++] = c; }

struct Base {
    Base() { mark('B'); }
    ~Base() { mark('b'); }
};
struct Member {
    char name;
    Member(char n) : name(n) { mark(n); }
    ~Member() { mark(static_cast<char>(name + ('a' - 'A'))); }
};
struct Derived : Base {
    Member first, second;
    Derived() : second('S'), first('F') { mark('D'); }
    ~Derived() { mark('d'); }
};

static bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

int main() {
    {
        Derived d;
        if (!same(trace, "BFSD"))
            return 1;
    }
    if (!same(trace, "BFSDdsfb"))
        return 2;
    return 0;
}
