// A return part-way through a destructor still destroys the members and bases, after the
// destructor's own locals: from its outer block, from a nested block and from a loop, in a
// virtual destructor reached through delete too.
int trail = 0;

struct Part {
    int id;
    Part(int i) : id(i) {}
    ~Part() { trail = trail * 10 + id; }
};

struct Base {
    virtual ~Base() { trail = trail * 10 + 9; }
};

struct Whole : Base {
    Part member;
    int mode;
    Whole(int m) : member(3), mode(m) {}
    ~Whole() {
        Part local(5);
        if (mode == 1)
            return;
        {
            Part inner(6);
            if (mode == 2)
                return;
        }
        for (int i = 0; i < 3; ++i)
            if (mode == 3 && i == 1)
                return;
        trail = trail * 10 + 1;
    }
};

int destroyed(int mode) {
    trail = 0;
    { Whole w(mode); }
    return trail;
}

int main() {
    if (destroyed(1) != 539)
        return 1;
    if (destroyed(2) != 6539)
        return 2;
    if (destroyed(3) != 6539)
        return 3;
    if (destroyed(0) != 61539)
        return 4;
    trail = 0;
    Base *b = new Whole(1);
    delete b;
    if (trail != 539)
        return 5;
    return 0;
}
