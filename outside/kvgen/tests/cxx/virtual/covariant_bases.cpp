// Covariant overrides beyond a plain pointer: references, a returned class that holds the
// declared one as a virtual base, an overrider in a class with two bases (its this and its
// result both move), a covariant override of a pure function, and arguments passed through.

struct Id {
    int id;
    Id() : id(3) {}
};

struct Extra {
    int pad[2];
    Extra() { pad[0] = pad[1] = 0; }
};

struct Node : Extra, Id {
    int weight;
    Node(int w) : weight(w) {}
};

struct Shared : virtual Id {
    int level;
    Shared() : level(9) {}
};

Node nodes[3] = {Node(10), Node(20), Node(30)};
Shared shared;

struct Source {
    virtual Id &at(int i) = 0;
    virtual Id *common() { return 0; }
};

struct Other {
    int mark;
    Other() : mark(4) {}
    virtual int other() { return mark; }
};

// Source lies after Other in Pool: calls through Source move this and the result.
struct Pool : Other, Source {
    int base;
    Pool(int b) : base(b) {}
    Node &at(int i) { return nodes[(i + base) % 3]; }
    Shared *common() { return base > 0 ? &shared : 0; }
};

// A second level whose overrider returns the same class as its parent's.
struct BigPool : Pool {
    BigPool() : Pool(1) {}
    Node &at(int i) { return nodes[2 - i % 3]; }
};

int weightOf(Source &s, int i) {
    Id &r = s.at(i);
    return r.id == 3 && &r == static_cast<Id *>(&nodes[0])   ? 10
           : r.id == 3 && &r == static_cast<Id *>(&nodes[1]) ? 20
           : r.id == 3 && &r == static_cast<Id *>(&nodes[2]) ? 30
                                                            : -1;
}

int main() {
    Pool pool(0);
    Source *s = &pool;
    if (weightOf(*s, 0) != 10 || weightOf(*s, 2) != 30)
        return 1;
    if (s->common() != 0)
        return 2;
    Pool one(1);
    Source &r = one;
    if (weightOf(r, 0) != 20)
        return 3;
    Id *c = r.common();
    if (c == 0 || c != static_cast<Id *>(&shared) || c->id != 3)
        return 4;
    if (one.common() != &shared || one.common()->level != 9)
        return 5;
    if (one.at(1).weight != 30 || one.other() != 4)
        return 6;
    BigPool big;
    Source *b = &big;
    if (weightOf(*b, 0) != 30 || weightOf(*b, 1) != 20)
        return 7;
    Pool *p = &big;
    if (p->at(2).weight != 10)
        return 8;
    if (b->common() != static_cast<Id *>(&shared))
        return 9;
    return 0;
}
