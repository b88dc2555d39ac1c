// An example C++ program for kvcc: shapes behind a virtual area(), kept in a fixed-capacity
// container template, and summed. The total area of the shapes (95) is the program's result,
// which kvrun gives as its exit code.
class Shape {
public:
    virtual ~Shape() {}
    virtual int area() const = 0;
};

class Rectangle : public Shape {
public:
    Rectangle(int w, int h) : w_(w), h_(h) {}
    int area() const { return w_ * h_; }

private:
    int w_, h_;
};

class Square : public Rectangle {
public:
    explicit Square(int side) : Rectangle(side, side) {}
};

class Triangle : public Shape {
public:
    Triangle(int base, int height) : base_(base), height_(height) {}
    int area() const { return base_ * height_ / 2; }

private:
    int base_, height_;
};

// A container of at most N pointers, with a fold over its elements.
template <typename T, int N> class Bag {
public:
    Bag() : count_(0) {}
    bool add(T *item) {
        if (count_ == N)
            return false;
        items_[count_++] = item;
        return true;
    }
    template <typename F> int sum(F f) const {
        int total = 0;
        for (int i = 0; i < count_; ++i)
            total += f(*items_[i]);
        return total;
    }

private:
    T *items_[N];
    int count_;
};

static int areaOf(const Shape &s) { return s.area(); }

int main() {
    Rectangle r(4, 5);
    Square s(6);
    Triangle t(6, 10), small(3, 6);
    Bag<Shape, 4> shapes;
    shapes.add(&r);
    shapes.add(&s);
    shapes.add(&t);
    shapes.add(&small);
    if (shapes.add(&r)) // the bag is full
        return 1;
    return shapes.sum(areaOf); // 20 + 36 + 30 + 9
}
