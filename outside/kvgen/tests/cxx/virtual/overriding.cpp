// Virtual functions overridden through two levels of derivation, called through pointers and
// references to each level, with a base that calls its own virtual function and a qualified call
// that bypasses the table.

struct Animal {
    int legs;
    Animal(int n) : legs(n) {}
    virtual int sound() const { return 1; }
    virtual int speed() const { return legs * 2; }
    int describe() const { return sound() * 100 + speed(); }
};

struct Dog : Animal {
    Dog() : Animal(4) {}
    int sound() const { return 2; }
};

struct Puppy : Dog {
    int speed() const { return 3; }
};

struct Bird : Animal {
    Bird() : Animal(2) {}
    int sound() const { return 5; }
    int speed() const { return Animal::speed() + 10; }
};

int loudness(const Animal &a) { return a.sound(); }

int main() {
    Animal generic(6);
    Dog dog;
    Puppy puppy;
    Bird bird;
    Animal *all[4];
    all[0] = &generic;
    all[1] = &dog;
    all[2] = &puppy;
    all[3] = &bird;
    if (generic.describe() != 112)
        return 1;
    if (dog.describe() != 208)
        return 2;
    if (puppy.describe() != 203)
        return 3;
    if (bird.describe() != 514)
        return 4;
    Animal *p = &puppy;
    if (p->sound() != 2 || p->speed() != 3)
        return 5;
    Dog *d = &puppy;
    if (d->speed() != 3 || d->Dog::speed() != 8)
        return 6;
    if (loudness(bird) != 5 || loudness(dog) != 2)
        return 7;
    Animal &r = bird;
    if (r.speed() != 14)
        return 8;
    int sum = 0;
    for (int i = 0; i < 4; i++) {
        Animal *a = all[i];
        sum += a->sound();
    }
    if (sum != 10)
        return 9;
    return 0;
}
