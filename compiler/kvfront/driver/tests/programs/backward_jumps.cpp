/* Jumps back over objects with destructors: a goto back to a label that follows other objects
   with destructors of its block destroys only the objects made since the label, and each round
   makes them anew. */

int live = 0;
int made = 0;

struct Tally {
    Tally() {
        ++live;
        ++made;
    }
    ~Tally() { --live; }
};

int rounds(int n) {
    Tally first;
again:
    Tally second;
    if (live != 2)
        return -1;
    if (--n > 0)
        goto again;
    return live;
}

int nested(int n) {
    Tally outer;
    {
        Tally before;
    retry:
        Tally inner;
        Tally other;
        if (--n > 0)
            goto retry;
        if (live != 4)
            return -2;
    }
    return live;
}

int main() {
    if (rounds(3) != 2 || live != 0 || made != 4)
        return 1;
    made = 0;
    if (nested(3) != 1 || live != 0 || made != 8)
        return 2;
    return 0;
}
