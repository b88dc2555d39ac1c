/* Class temporaries bound to references live as long as the references when the statement
   destroys other temporaries at its end, and when an operator function or a conversion function
   returns them, or either branch of a conditional: in a block and at file level, each destroyed
   once. A value of another type,
   lvalue or not, is converted by the converting constructor, and a reference member that a
   constructor initialiser binds keeps its temporary until the constructor ends. */

int live = 0;

struct Part {
    int width;
    Part(int k) : width(k) { ++live; }
    ~Part() { --live; }
};

struct Box {
    int value;
    Box(int v) : value(v) { ++live; }
    ~Box() { --live; }
};

Box operator+(const Box &b, int k) { return Box(b.value + k); }

struct Maker {
    int base;
    operator Box() const { return Box(base); }
};

struct Holder {
    const Box &box;
    int seen;
    Holder(int k) : box(k), seen(box.value) {}
};

Box one(1);
Maker five = {5};
const Box &two = one + 1;
const Box &made = five;
const Box &either = live > 0 ? one + 2 : Box(0);

int inner() {
    int before = live;
    const Box &kept = Box(Part(3).width);
    if (kept.value != 3 || live != before + 1)
        return 1;
    const Box &sum = kept + 4;
    const Box &converted = five;
    if (sum.value != 7 || converted.value != 5 || live != before + 3)
        return 2;
    int k = 8;
    const Box &fromLvalue = k;
    if (fromLvalue.value != 8 || Holder(9).seen != 9 || live != before + 4)
        return 3;
    const Box &chosen = k > 5 ? Box(k) : kept + 1;
    const Box &last = (k++, Box(k));
    if (chosen.value != 8 || last.value != 9 || live != before + 6)
        return 4;
    return 0;
}

int main() {
    if (two.value != 2 || made.value != 5 || either.value != 3 || live != 4)
        return 1;
    if (inner() != 0)
        return 2;
    if (live != 4)
        return 3;
    return 0;
}
