// new and delete of single objects and arrays: new[] constructs every element
// in order and delete[] destroys them in reverse, a new-expression with
// arguments and a value-initialised one, and an array of a class without a
// destructor.
static int trace[32];
static int at;

struct Item {
    int id;
    Item() : id(at) { trace[at++] = id; }
    Item(int v) : id(v) { trace[at++] = v; }
    ~Item() { trace[at++] = -id - 1; }
};

struct Plain {
    int a, b;
};

int main() {
    Item *one = new Item(7);
    if (one->id != 7 || at != 1)
        return 1;
    delete one;
    if (at != 2 || trace[1] != -8)
        return 2;

    at = 0;
    Item *many = new Item[4];
    if (at != 4 || many[3].id != 3)
        return 3;
    delete[] many;
    if (at != 8)
        return 4;
    for (int i = 0; i < 4; ++i)
        if (trace[4 + i] != -(3 - i) - 1)
            return 5;

    Plain *p = new Plain();
    if (p->a != 0 || p->b != 0)
        return 6;
    delete p;
    Plain *row = new Plain[3];
    row[2].b = 9;
    int n = 3;
    int *numbers = new int[n];
    for (int i = 0; i < n; ++i)
        numbers[i] = row[2].b * i;
    if (numbers[2] != 18)
        return 7;
    delete[] numbers;
    delete[] row;
    Item *none = 0;
    delete none;
    delete[] none;
    return 0;
}
