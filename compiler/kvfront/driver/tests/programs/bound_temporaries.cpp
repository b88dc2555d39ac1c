/* Class temporaries bound to references live as long as the references: built from a value by a
   converting constructor or written as a constructor call, in a block, at file level and as a
   local static, each destroyed once; const objects call const conversion and operator functions. */

int live = 0;
int destroyed = 0;

struct Box {
    int value;
    Box(int v) : value(v) { ++live; }
    ~Box() {
        --live;
        ++destroyed;
    }
    operator int() const { return value; }
    int operator+(int k) const { return value + k; }
    int operator-() const { return -value; }
};

const Box &global = 6;

int kept(int k) {
    static const Box &first = k;
    return first.value;
}

int inner(int k) {
    const Box &outer = 5;
    {
        const Box &made = Box(k);
        if (k > 10)
            return made.value + outer.value;
        if (live != 4)
            return -1;
    }
    return outer.value + live;
}

int main() {
    if (global.value != 6 || live != 1)
        return 1;
    if (kept(3) != 3 || kept(4) != 3 || live != 2)
        return 2;
    int before = destroyed;
    if (inner(2) != 8 || live != 2 || destroyed != before + 2)
        return 3;
    if (inner(20) != 25 || live != 2 || destroyed != before + 4)
        return 4;
    const Box &c = 7;
    int converted = c;
    if (converted + (c + 1) + -c != 8 || live != 3)
        return 5;
    return 0;
}
