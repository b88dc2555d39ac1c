/* Arrays of class objects, built in order and destroyed in reverse order, as locals, as members
   and at file level, elements from brace lists, static objects that the end of the program
   destroys, array members copied element by element, and objects that a jump back over their
   declarations destroys. */
int built;
int destroyed[8];
int destroyedCount;

struct Item {
    int tag;
    Item() { tag = ++built; }
    ~Item() { destroyed[destroyedCount++ % 8] = tag; }
};

struct Plain {
    int value;
    Plain() { value = 7; }
};

struct Num {
    int v;
    Num() { v = -1; }
    Num(int x) { v = x; }
};

struct Row {
    Item items[2];
    Plain plains[2][2];
};

Item global[2];
Plain plains[3];
Item single;
Num numbers[3] = {4, 5};

int braces() {
    Num local[3] = {6};
    return local[0].v == 6 && local[2].v == -1 && numbers[1].v == 5 && numbers[2].v == -1 ? 0 : 1;
}

int localArrays() {
    int first = built + 1;
    destroyedCount = 0;
    {
        Item items[3];
        if (items[0].tag != first || items[2].tag != first + 2)
            return 1;
    }
    if (destroyedCount != 3 || destroyed[0] != first + 2 || destroyed[2] != first)
        return 1;
    Plain p[2];
    return p[1].value == 7 ? 0 : 1;
}

int rows() {
    destroyedCount = 0;
    {
        Row r;
        if (r.items[0].tag + 1 != r.items[1].tag || r.plains[1][1].value != 7)
            return 1;
    }
    return destroyedCount == 2 && destroyed[0] > destroyed[1] ? 0 : 1;
}

int counted() {
    static Item once;
    static Item twice[2];
    return once.tag + twice[1].tag - twice[0].tag;
}

int copied;

struct Copied {
    int v;
    Copied() { v = 1; }
    Copied(const Copied &o) {
        v = o.v + 10;
        ++copied;
    }
    Copied &operator=(const Copied &o) {
        v = o.v + 100;
        ++copied;
        return *this;
    }
};

struct Grid {
    Copied cells[2][2];
    int k;
};

// The implicit copy constructor and assignment copy array elements by the elements' own.
int copies() {
    Grid a;
    a.cells[1][1].v = 5;
    Grid b = a;
    if (copied != 4 || b.cells[1][1].v != 15 || b.cells[0][0].v != 11)
        return 1;
    Grid c;
    c = a;
    return copied == 8 && c.cells[1][1].v == 105 ? 0 : 1;
}

// A jump back over an object's declaration destroys the object first.
int retries() {
    int tries = 0;
    destroyedCount = 0;
again:
    Item item;
    if (++tries < 3)
        goto again;
    return destroyedCount == 2 && item.tag == built ? 0 : 1;
}

int main() {
    if (plains[2].value != 7 || global[1].tag != 2 || single.tag != 3)
        return 1;
    if (localArrays() != 0 || rows() != 0 || braces() != 0)
        return 1;
    int first = counted();
    if (counted() != first || built != 11)
        return 1;
    return retries() + copies();
}
