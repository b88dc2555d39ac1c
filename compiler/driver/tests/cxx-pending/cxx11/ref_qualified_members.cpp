// PENDING: kvcpp rejects every ref-qualifier of a member function declared in its class: "error
// 0431: There was syntax error before '&' but now compiler is already in another branch of parsing"
// at line 14 (int which() & {...}); the same qualifier parses after a definition outside the class.
//
// Member functions overloaded on the object's value category and constness: & and && members
// chosen for lvalues, temporaries and moved objects, const & taking const lvalues and (without
// a && overload) temporaries, and a && member that hands its object's resource away.
template <class T> T &&move(T &t) { return static_cast<T &&>(t); }

struct Buffer {
    int data;
    int taken;
    explicit Buffer(int d) : data(d), taken(0) {}
    int which() & { return 1; }
    int which() const & { return 2; }
    int which() && { return 3; }
    int which() const && { return 4; }
    int peek() const & { return data; }
    int release() && {
        int d = data;
        data = 0;
        ++taken;
        return d;
    }
    int release() & { return -1; }
};

static Buffer make(int d) { return Buffer(d); }
static const Buffer makeConst(int d) { return Buffer(d); }

struct Chain {
    int steps;
    Chain() : steps(0) {}
    Chain &step() & {
        ++steps;
        return *this;
    }
    Chain step() && {
        Chain c;
        c.steps = steps + 10;
        return c;
    }
};

int main() {
    Buffer b(5);
    const Buffer &cb = b;
    if (b.which() != 1 || cb.which() != 2)
        return 1;
    if (make(1).which() != 3 || move(b).which() != 3)
        return 2;
    if (makeConst(1).which() != 4 || static_cast<const Buffer &&>(b).which() != 4)
        return 3;
    // Without a && overload a temporary binds to the const & member.
    if (make(8).peek() != 8 || cb.peek() != 5)
        return 4;
    if (b.release() != -1 || b.data != 5)
        return 5;
    if (move(b).release() != 5 || b.data != 0 || b.taken != 1)
        return 6;
    Buffer *p = &b;
    if (p->which() != 1 || (*p).release() != -1)
        return 7;
    Chain c;
    c.step().step();
    if (c.steps != 2)
        return 8;
    if (Chain().step().steps != 10 || move(c).step().steps != 12 || c.steps != 2)
        return 9;
    return 0;
}
