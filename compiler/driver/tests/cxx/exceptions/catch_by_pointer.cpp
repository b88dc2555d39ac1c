// Thrown pointers: to a class object, to a derived object caught as a pointer to its base, a null
// pointer, and a pointer caught by a handler of a more qualified pointee.
struct Shape {
    int sides;
    Shape(int s) : sides(s) {}
};
struct Square : Shape {
    int side;
    Square(int a) : Shape(4), side(a) {}
};

static Square square(3);
static Shape triangle(3);

static void pick(int which) {
    if (which == 0)
        throw &square;
    if (which == 1)
        throw &triangle;
    if (which == 2)
        throw static_cast<Square *>(0);
    throw static_cast<const Shape *>(&triangle);
}

int main() {
    int result[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        try {
            pick(i);
        } catch (Square *s) {
            result[i] = s == 0 ? -1 : 100 + s->side;
        } catch (const Shape *s) {
            result[i] = s->sides;
        }
    }
    if (result[0] != 103)
        return 1;
    if (result[1] != 3)
        return 2;
    if (result[2] != -1)
        return 3;
    if (result[3] != 3)
        return 4;

    int sides = 0;
    try {
        throw &square;
    } catch (Shape *s) {
        sides = s->sides;
    }
    if (sides != 4)
        return 5;

    int taken = 0;
    try {
        try {
            throw &triangle;
        } catch (Square *) {
            taken = 1;
        }
    } catch (...) {
        taken = 2;
    }
    return taken == 2 ? 0 : 6;
}
