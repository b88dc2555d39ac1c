// Objects at file scope are initialised before main in the order they are
// defined: constructors run in that order (an array's elements first to last),
// a dynamic initialiser reads the objects defined above it, constant
// initialisers are in place before any constructor runs, and an aggregate with
// a member that needs construction gets both its constant members and the
// constructed one.
static int trace[16];
static int steps;

static int record(int id) {
    trace[steps++] = id;
    return id;
}

struct Node {
    int id, seen;
    Node(int i) : id(record(i)), seen(steps) {}
};

struct Named {
    const char *name;
    int length;
    Node node;
};

const int base = 40; // a constant: no code runs for it
int plain = base + 2;
Node first(1);
Node row[3] = {Node(2), Node(3), Node(4)};
int derived = first.id * 100 + row[2].id * 10 + plain / 21;
Named named = {"abc", 3, Node(5)};
Node last(record(6) + 1);

int main() {
    if (plain != 42)
        return 1;
    // 1, the array's 2 3 4, the aggregate's 5, then the argument 6 before the constructor's 7.
    const int expected[] = {1, 2, 3, 4, 5, 6, 7};
    if (steps != 7)
        return 2;
    for (int i = 0; i < 7; ++i)
        if (trace[i] != expected[i])
            return 3;
    if (first.seen != 1 || row[0].seen != 2 || row[2].seen != 4 || last.seen != 7)
        return 4;
    if (derived != 142)
        return 5;
    if (named.length != 3 || named.name[1] != 'b' || named.node.id != 5)
        return 6;
    return 0;
}
