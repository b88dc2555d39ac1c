// A failed dynamic_cast to a reference throws std::bad_cast and typeid of a null polymorphic
// object throws std::bad_typeid: handlers of the class, of a reference to it and catch (...)
// take them, the locals of the frames between are destroyed, and a cast that succeeds still
// binds the object.
#include <typeinfo>

static int destroyed;

struct Shape {
    virtual ~Shape() {}
    virtual int sides() const { return 0; }
};
struct Square : Shape {
    int sides() const { return 4; }
};
struct Circle : Shape {};

struct Guard {
    ~Guard() { ++destroyed; }
};

static int sidesOfSquare(Shape &s) {
    Guard g;
    Square &q = dynamic_cast<Square &>(s);
    return q.sides();
}

static const std::type_info &dynamicType(Shape *p) {
    Guard g;
    return typeid(*p);
}

int main() {
    Square sq;
    Circle ci;
    if (sidesOfSquare(sq) != 4 || destroyed != 1)
        return 1;
    int caught = 0;
    try {
        sidesOfSquare(ci);
        return 2;
    } catch (const std::bad_cast &) {
        caught = 1;
    }
    if (caught != 1 || destroyed != 2)
        return 3;
    try {
        sidesOfSquare(ci);
    } catch (std::bad_typeid &) {
        return 4;
    } catch (...) {
        caught = 2;
    }
    if (caught != 2)
        return 5;
    try {
        const Shape &cs = ci;
        (void)dynamic_cast<const Square &>(cs);
        return 6;
    } catch (std::bad_cast) {
        caught = 3;
    }
    if (caught != 3)
        return 7;

    if (dynamicType(&sq) != typeid(Square))
        return 8;
    Shape *none = 0;
    try {
        dynamicType(none);
        return 9;
    } catch (std::bad_cast &) {
        return 10;
    } catch (const std::bad_typeid &) {
        caught = 4;
    }
    if (caught != 4 || destroyed != 5)
        return 11;
    try {
        (void)typeid(*none);
        return 12;
    } catch (...) {
        caught = 5;
    }
    return caught == 5 ? 0 : 13;
}
