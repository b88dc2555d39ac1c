// Covariant return types: an overrider returns a pointer or reference to a class derived from
// the base's return type, also one reached through a second base, whose pointer must be adjusted
// when the call goes through the base.
struct Animal {
    virtual ~Animal() {}
    virtual int legs() const { return 0; }
    virtual Animal *clone() const { return new Animal(*this); }
    virtual Animal &self() { return *this; }
};

struct Tagged {
    int tag;
    Tagged() : tag(77) {}
    virtual ~Tagged() {}
};

struct Dog : Tagged, Animal {
    int age;
    Dog(int a) : age(a) {}
    int legs() const { return 4; }
    Dog *clone() const { return new Dog(*this); }
    Dog &self() { return *this; }
};

struct Puppy : Dog {
    Puppy() : Dog(1) {}
    Puppy *clone() const { return new Puppy(*this); }
};

int main() {
    Dog rex(7);
    Animal *a = &rex;
    Animal *copy = a->clone();
    if (copy->legs() != 4)
        return 1;
    Dog *asDog = static_cast<Dog *>(copy);
    if (asDog->age != 7 || asDog->tag != 77)
        return 2;
    Dog *direct = rex.clone();
    if (direct->age != 7 || direct->tag != 77)
        return 3;
    if (&a->self() != a || &rex.self() != &rex)
        return 4;
    Puppy p;
    Animal *pa = &p;
    Animal *pc = pa->clone();
    if (pc->legs() != 4 || static_cast<Dog *>(pc)->age != 1)
        return 5;
    Dog &dr = p;
    Dog *dc = dr.clone();
    if (dc->age != 1 || dc->tag != 77)
        return 6;
    delete copy;
    delete direct;
    delete pc;
    delete dc;
    return 0;
}
