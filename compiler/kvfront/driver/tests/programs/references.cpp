/* References: objects passed to reference parameters and changed through them, a const
   reference to a base part, reference results used as objects, and reference variables bound
   to objects and to temporaries. */
struct Base {
    int weight;
};

struct Item : Base {
    int count;
};

void swap(int &a, int &b) {
    int t = a;
    a = b;
    b = t;
}

int &larger(int &a, int &b) { return a > b ? a : b; }

int &element(int *cells, int i) { return cells[i]; }

int weightOf(const Base &base) { return base.weight; }

Base &asBase(Item &item) { return item; }

void bump(int &counter, int by) { counter += by; }

int main() {
    int x = 3, y = 8;
    swap(x, y);
    if (x != 8 || y != 3)
        return 1;
    larger(x, y) = 0;
    if (x != 0 || y != 3)
        return 2;
    int cells[4] = {1, 2, 3, 4};
    element(cells, 2) += 10;
    swap(cells[0], element(cells, 3));
    if (cells[2] != 13 || cells[0] != 4 || cells[3] != 1)
        return 3;
    Item item;
    item.weight = 7;
    item.count = 2;
    asBase(item).weight += weightOf(item);
    bump(item.count, 5);
    if (item.weight != 14 || item.count != 7)
        return 4;
    int &alias = item.count;
    const int &five = 5;
    const double &half = five / 2.0;
    alias += five;
    if (item.count != 12 || half != 2.5)
        return 5;
    return 0;
}
