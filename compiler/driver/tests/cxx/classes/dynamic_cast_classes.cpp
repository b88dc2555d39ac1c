// dynamic_cast among polymorphic classes: a downcast that succeeds and one that
// gives null, a cross cast between two bases of one object, a cast to void *
// giving the complete object, and a reference cast that succeeds.
struct Animal {
    virtual ~Animal() {}
    virtual int legs() const { return 0; }
};
struct Swimmer {
    virtual ~Swimmer() {}
    int depth;
    Swimmer() : depth(3) {}
};
struct Dog : Animal {
    int legs() const { return 4; }
};
struct Duck : Animal, Swimmer {
    int legs() const { return 2; }
};

static int kind(Animal *a) {
    if (dynamic_cast<Dog *>(a) != 0)
        return 1;
    if (Duck *d = dynamic_cast<Duck *>(a))
        return 10 + d->depth;
    return 0;
}

int main() {
    Dog dog;
    Duck duck;
    Animal plain;
    if (kind(&dog) != 1 || kind(&duck) != 13 || kind(&plain) != 0)
        return 1;
    Animal *a = &duck;
    Swimmer *s = dynamic_cast<Swimmer *>(a);
    if (s == 0 || s != static_cast<Swimmer *>(&duck) || s->depth != 3)
        return 2;
    Animal *back = dynamic_cast<Animal *>(s);
    if (back != a || back->legs() != 2)
        return 3;
    if (dynamic_cast<void *>(s) != static_cast<void *>(&duck))
        return 4;
    Animal &ref = dog;
    Dog &d = dynamic_cast<Dog &>(ref);
    if (&d != &dog)
        return 5;
    Animal *none = 0;
    if (dynamic_cast<Dog *>(none) != 0)
        return 6;
    return 0;
}
