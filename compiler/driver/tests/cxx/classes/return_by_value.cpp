// Class objects returned by value: from a local, from a temporary, from a
// parameter, through a conditional, and used at once as the object of a member
// call. Copies may or may not be made; every object made is destroyed exactly
// once.
static int live, made;

struct Token {
    int id;
    Token(int i) : id(i) {
        ++live;
        ++made;
    }
    Token(const Token &o) : id(o.id) {
        ++live;
        ++made;
    }
    ~Token() { --live; }
    int twice() const { return id * 2; }
};

static Token fromLocal(int i) {
    Token t(i);
    t.id += 1;
    return t;
}
static Token fromTemporary(int i) { return Token(i * 10); }
static Token passThrough(Token t) { return t; }
static Token choose(bool first) {
    Token a(1), b(2);
    if (first)
        return a;
    return b;
}

int main() {
    {
        Token a = fromLocal(4);
        Token b = fromTemporary(3);
        Token c = passThrough(a);
        if (a.id != 5 || b.id != 30 || c.id != 5)
            return 1;
        if (choose(true).id != 1 || choose(false).id != 2)
            return 2;
        if (fromLocal(1).twice() != 4 || passThrough(Token(8)).twice() != 16)
            return 3;
        if (live != 3)
            return 4;
    }
    if (live != 0 || made < 10)
        return 5;
    return 0;
}
