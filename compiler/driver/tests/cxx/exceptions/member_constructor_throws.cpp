// An exception from a member's constructor inside a class held by another: the enclosing objects'
// built members and bases are destroyed level by level, and a handler can build the object again.
static int alive;
static int attempts;

struct Resource {
    int id;
    Resource(int i) : id(i) {
        if (i < 0)
            throw i;
        ++alive;
    }
    ~Resource() { --alive; }
};

struct Inner {
    Resource a;
    Resource b;
    Inner(int x) : a(1), b(x) {}
};

struct Holder {
    Resource head;
    Inner inner;
    Resource tail;
    Holder(int x, int y) : head(10), inner(x), tail(y) {}
    int sum() const { return head.id + inner.a.id + inner.b.id + tail.id; }
};

static int tryBuild(int x, int y) {
    ++attempts;
    try {
        Holder h(x, y);
        return h.sum();
    } catch (int e) {
        if (alive != 0)
            return -1000;
        return e;
    }
}

int main() {
    if (tryBuild(2, 3) != 16)
        return 1;
    if (alive != 0)
        return 2;
    if (tryBuild(-5, 3) != -5)
        return 3;
    if (tryBuild(2, -7) != -7)
        return 4;

    int x = -1;
    int result = 0;
    while (result <= 0 && attempts < 10) {
        result = tryBuild(x, 4);
        x += 2;
    }
    if (result != 16 || attempts != 5)
        return 5;
    return alive == 0 ? 0 : 6;
}
