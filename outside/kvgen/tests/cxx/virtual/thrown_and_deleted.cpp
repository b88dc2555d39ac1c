// Virtual functions of thrown objects and virtual destructors reached through a second base:
// an exception class hierarchy whose handler catches the base by reference and calls the
// virtual functions of the object thrown, which keeps its own class; an object of a class with
// two bases deleted through a pointer to either.

int destroyed = 0;

struct Error {
    int code;
    Error(int c) : code(c) {}
    Error(const Error &o) : code(o.code) {}
    virtual ~Error() { ++destroyed; }
    virtual int severity() const { return 1; }
    virtual int describe() const { return code * 10 + severity(); }
};

struct IoError : Error {
    int device;
    IoError(int c, int d) : Error(c), device(d) {}
    IoError(const IoError &o) : Error(o), device(o.device) {}
    int severity() const { return 5 + device; }
};

struct Timeout : IoError {
    Timeout(int d) : IoError(99, d) {}
    Timeout(const Timeout &o) : IoError(o) {}
    int severity() const { return 9; }
};

void work(int k) {
    if (k == 1)
        throw Error(3);
    if (k == 2)
        throw IoError(4, 2);
    if (k == 3)
        throw Timeout(1);
}

int attempt(int k) {
    try {
        work(k);
    } catch (const Error &e) {
        return e.describe();
    }
    return 0;
}

int trail = 0;

struct Named {
    int n;
    virtual ~Named() { trail = trail * 10 + 1; }
};

struct Sized {
    int s;
    virtual ~Sized() { trail = trail * 10 + 2; }
    virtual int size() const { return 2; }
};

struct Item : Named, Sized {
    int extra;
    ~Item() { trail = trail * 10 + 3; }
    int size() const { return 3; }
};

int main() {
    Sized *s = new Item;
    if (s->size() != 3)
        return 5;
    delete s;
    if (trail != 321)
        return 6;
    trail = 0;
    Named *n = new Item;
    delete n;
    if (trail != 321)
        return 7;
    if (attempt(0) != 0 || attempt(1) != 31)
        return 1;
    if (attempt(2) != 47)
        return 2;
    if (attempt(3) != 999)
        return 3;
    if (destroyed < 3)
        return 4;
    return 0;
}
