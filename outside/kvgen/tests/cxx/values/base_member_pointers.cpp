// Pointers to data members of a base class applied to objects of a derived class where the base
// lies behind another base or the classes have virtual functions, through . and ->*, with the
// object and the pointer as plain names, as member selections and as call results, read and
// written.
struct B {
    int id;
};
struct C {
    int c;
};
struct D : C, B {
    int w;
};
struct V {
    int v;
    virtual ~V() {}
    virtual int get() const { return v; }
};
struct W : V {
    int w;
    int get() const { return v + w; }
};
struct Fields {
    int B::*field;
    int V::*value;
};

D shared;
D &theShared() { return shared; }
W *lastW;
W *theW() { return lastW; }

int main() {
    D d;
    d.c = 1;
    d.id = 5;
    d.w = 9;
    int B::*m = &B::id;
    if (d.*m != 5)
        return 1;
    D *pd = &d;
    if (pd->*m != 5)
        return 2;
    d.*m = 6;
    if (d.id != 6)
        return 3;
    W w;
    w.v = 3;
    w.w = 4;
    int V::*vm = &V::v;
    if (w.*vm != 3)
        return 4;
    W *pw = &w;
    pw->*vm = 8;
    if (w.v != 8)
        return 5;
    Fields f;
    f.field = &B::id;
    f.value = &V::v;
    if (d.*f.field != 6 || pd->*f.field != 6 || w.*f.value != 8)
        return 6;
    shared.id = 11;
    theShared().*m = 12;
    if (shared.id != 12 || theShared().*f.field != 12)
        return 7;
    lastW = &w;
    theW()->*f.value += 1;
    if (w.v != 9 || w.get() != 13)
        return 8;
    return 0;
}
