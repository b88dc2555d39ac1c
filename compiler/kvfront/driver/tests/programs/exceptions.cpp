// Exceptions through the older road: values, pointers and class objects thrown and caught by
// value, by reference and through their bases, rethrown, with the objects built in the try
// blocks destroyed on the way; an empty throw list; and dynamic_cast over a small hierarchy.

struct Counter {
    int *count;
    Counter(int *c) {
        count = c;
        ++*count;
    }
    ~Counter() { --*count; }
};

struct Error {
    int code;
    Error(int c) { code = c; }
    Error(const Error &o) { code = o.code; }
    virtual ~Error() {}
};

struct Fatal : Error {
    int level;
    Fatal(int c, int l) : Error(c) { level = l; }
    Fatal(const Fatal &o) : Error(o.code) { level = o.level; }
};

int live = 0;

void fail(int how) {
    Counter guard(&live);
    if (how == 1)
        throw 7;
    if (how == 2)
        throw "text";
    if (how == 3)
        throw Fatal(5, 2);
}

void quiet(int *n) throw() { ++*n; }

int classify(int how) {
    try {
        fail(how);
    } catch (int n) {
        return n;
    } catch (const char *s) {
        return s[0] == 't' ? 20 : 21;
    } catch (Error &e) {
        return 30 + e.code;
    }
    return 0;
}

int rethrown() {
    int seen = 0;
    try {
        try {
            throw 4;
        } catch (int n) {
            seen = n;
            throw;
        }
    } catch (...) {
        seen = seen + 1;
    }
    return seen;
}

int loop() {
    int sum = 0;
    for (int i = 0; i < 4; i++) {
        try {
            if (i == 2)
                continue;
            if (i == 3)
                break;
            sum = sum + i;
        } catch (...) {
            sum = 100;
        }
    }
    return sum;
}

int casts(Error *e) {
    Fatal *f = dynamic_cast<Fatal *>(e);
    return f != 0 ? f->level : -1;
}

int main() {
    if (classify(0) != 0 || classify(1) != 7 || classify(2) != 20 || classify(3) != 35)
        return 1;
    quiet(&live);
    if (live != 1)
        return 2;
    if (rethrown() != 5)
        return 3;
    if (loop() != 1)
        return 4;
    Fatal f(1, 9);
    Error e(2);
    if (casts(&f) != 9 || casts(&e) != -1)
        return 5;
    Error *made = new Fatal(3, 4);
    int level = casts(made);
    delete made;
    return level == 4 ? 0 : 6;
}
