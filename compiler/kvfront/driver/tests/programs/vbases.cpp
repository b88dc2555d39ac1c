/* Constructors and destructors of classes with virtual bases: the most derived object builds
   and destroys its virtual base once, the bases' own constructors and destructors leave it to
   it. */
int built, destroyed;

struct Root {
    int id;
    Root() { id = 7; built += 1; }
    ~Root() { destroyed += 1; }
};

struct Left : virtual Root {
    int left;
    Left() { left = 1; built += 10; }
    ~Left() { destroyed += 10; }
};

struct Bottom : Left {
    int bottom;
    Bottom() { bottom = 2; built += 100; }
    ~Bottom() { destroyed += 100; }
};

int make() {
    {
        Bottom b;
        if (b.bottom != 2)
            return 1;
    }
    {
        Left l;
        if (l.left != 1)
            return 1;
    }
    return 0;
}

int main() {
    if (make() != 0 || built != 122 || destroyed != 122)
        return 1;
    return 0;
}
