// Jumps forward out of nested blocks with objects destroy the inner block's objects before the
// outer one's, once each, while the caller keeps an object of its own on the destructor chain.
int trail = 0;

struct Part {
    int id;
    Part(int i) : id(i) {}
    ~Part() { trail = trail * 10 + id; }
};

void leave(int mode) {
    {
        Part outer(5);
        {
            Part inner(6);
            if (mode == 2)
                goto out;
        }
        trail = trail * 10 + 1;
    }
out:
    trail = trail * 10 + 3;
}

int rounds() {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        Part each(2);
        {
            Part deeper(4);
            if (i == 1)
                goto done;
        }
        ++n;
    }
done:
    return n;
}

int kept(int mode) {
    trail = 0;
    {
        Part keep(7);
        leave(mode);
    }
    return trail;
}

int main() {
    if (kept(2) != 6537)
        return 1;
    if (kept(0) != 61537)
        return 2;
    trail = 0;
    if (rounds() != 1 || trail != 4242)
        return 3;
    return 0;
}
