// A virtual function overridden at several levels: calls through pointers and references to any
// level reach the final overrider; qualified calls and non-overridden levels reach their own.
struct Shape {
    virtual int sides() const { return 0; }
    virtual int id() const { return 1; }
    int viaBase() const { return sides() * 10 + id(); }
    virtual ~Shape() {}
};
struct Polygon : Shape {
    int sides() const { return 3; }
};
struct Quad : Polygon {
    int sides() const { return 4; }
    int id() const { return 2; }
};
struct Square : Quad {
    int id() const { return Quad::id() + 5; }
};

static int total(const Shape *const *shapes, int n) {
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += shapes[i]->viaBase();
    return sum;
}

int main() {
    Shape s;
    Polygon p;
    Quad q;
    Square sq;
    const Shape *all[] = {&s, &p, &q, &sq};
    if (total(all, 4) != 1 + 31 + 42 + 47)
        return 1;
    Polygon &pr = sq;
    if (pr.sides() != 4 || pr.id() != 7)
        return 2;
    if (pr.Polygon::sides() != 3 || pr.Shape::id() != 1)
        return 3;
    Quad *qp = &sq;
    if (qp->Quad::id() != 2 || qp->id() != 7)
        return 4;
    Shape copy = sq; // sliced: the copy is a plain Shape
    if (copy.sides() != 0 || copy.id() != 1)
        return 5;
    return 0;
}
