// Exceptions thrown from virtual functions and through pointers to functions and to member
// functions: the handler in the caller takes them whatever the dynamic type or the target.
struct Task {
    virtual ~Task() {}
    virtual int run(int x) = 0;
};
struct Safe : Task {
    int run(int x) { return x * 2; }
};
struct Risky : Task {
    int limit;
    Risky(int l) : limit(l) {}
    int run(int x) {
        if (x > limit)
            throw x - limit;
        return x;
    }
};

static int viaPointer(int (*f)(int), int x) { return f(x); }
static int check(int x) {
    if (x < 0)
        throw 'n';
    return x + 1;
}

int main() {
    Safe s;
    Risky r(5);
    Task *tasks[3] = {&s, &r, &r};
    int inputs[3] = {4, 3, 9};
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        try {
            total += tasks[i]->run(inputs[i]);
        } catch (int over) {
            total += 100 * over;
        }
    }
    if (total != 8 + 3 + 400)
        return 1;
    int (*fp)(int) = check;
    int got = 0;
    try {
        got = viaPointer(fp, 2);
        got += viaPointer(fp, -1);
    } catch (char c) {
        got += c == 'n' ? 50 : 0;
    }
    if (got != 53)
        return 2;
    int (Task::*pm)(int) = &Task::run;
    try {
        (r.*pm)(6);
        return 3;
    } catch (int over) {
        if (over != 1)
            return 4;
    }
    return 0;
}
