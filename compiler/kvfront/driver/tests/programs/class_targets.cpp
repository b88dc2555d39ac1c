/* Conversion functions to classes: a class object becomes another class for an initialisation,
   an assignment and a parameter, through a function that returns the class, a reference to an
   object of it, or a class derived from it; a class that copies with a constructor; and an
   object of a derived class passed by value as its base. */
struct Length {
    int mm;
};

struct Tag {
    int id;
};

struct Span : Tag, Length {
    int count;
};

struct Ruler {
    int cm;
    operator Length() const {
        Length l;
        l.mm = cm * 10;
        return l;
    }
};

struct Store {
    Length kept;
    operator Length &() { return kept; }
};

struct Range {
    int from, to;
    operator Span() const {
        Span s;
        s.id = 7;
        s.mm = to - from;
        s.count = 2;
        return s;
    }
};

struct Counted {
    int value;
    Counted() { value = 0; }
    Counted(const Counted &o) { value = o.value; }
    ~Counted() {}
};

struct Source {
    int n;
    operator Counted() const {
        Counted c;
        c.value = n;
        return c;
    }
};

int byValue(Length l) { return l.mm; }

int byConst(const Length &l) { return l.mm; }

void grow(Length &l) { l.mm += 1; }

int counted(Counted c) { return c.value; }

int countedRef(const Counted &c) { return c.value; }

int main() {
    Ruler r;
    Store s;
    Range g;
    Source src;
    int total;
    r.cm = 3;
    s.kept.mm = 4;
    g.from = 2;
    g.to = 9;
    src.n = 5;
    Length a = r;             /* 30 */
    Length b = g;             /* 7 */
    Counted c = src;          /* 5 */
    total = a.mm + b.mm;      /* 37 */
    a = s;                    /* 4 */
    total += a.mm;            /* 41 */
    total += byValue(r);      /* 71 */
    total += byConst(g);      /* 78 */
    grow(s);                  /* kept 5 */
    total += s.kept.mm;       /* 83 */
    total += byConst(s);      /* 88 */
    total += c.value;         /* 93 */
    total += counted(src);    /* 98 */
    total += countedRef(src); /* 103 */
    Span sp = g;
    total += byValue(sp); /* 110 */
    return total == 110 ? 0 : 1;
}
