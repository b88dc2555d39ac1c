// Casts between the bases of a class with several bases adjust the pointer to the base's place
// in the object, and back again; a null pointer stays null through every cast.
struct Left {
    int l;
    Left() : l(1) {}
    int left() const { return l; }
};
struct Right {
    int r1, r2;
    Right() : r1(2), r2(3) {}
    int right() const { return r1 + r2; }
};
struct Both : Left, Right {
    int own;
    Both() : own(4) {}
};

static int viaRight(Right *p) { return p ? p->right() : -1; }
static int viaRightRef(const Right &r) { return r.r2; }

int main() {
    Both b;
    Left *lp = &b;
    Right *rp = &b;
    if (static_cast<void *>(lp) != static_cast<void *>(&b))
        return 1;
    if (static_cast<void *>(rp) == static_cast<void *>(&b))
        return 2;
    if (static_cast<Both *>(rp) != &b || static_cast<Both *>(lp) != &b)
        return 3;
    if (viaRight(&b) != 5 || viaRightRef(b) != 3)
        return 4;
    Both *none = 0;
    Right *stillNone = none;
    if (stillNone != 0 || viaRight(none) != -1)
        return 5;
    Right *r0 = 0;
    if (static_cast<Both *>(r0) != 0)
        return 6;
    Right &rr = b;
    Both &back = static_cast<Both &>(rr);
    if (&back != &b || back.own != 4)
        return 7;
    if (rp == static_cast<Right *>(static_cast<Both *>(rp)) && b.left() + b.right() == 6)
        return 0;
    return 8;
}
