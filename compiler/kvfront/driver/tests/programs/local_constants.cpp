/* Local named constants: their uses stand for their values, and their addresses designate
   objects of their own, not the file-level objects of the same names. */

const int limit = 10;
int width = 7;

int sum(const int *p, int n) {
    int total = 0;
    for (int i = 0; i < n; ++i)
        total = total + p[i];
    return total;
}

int local() {
    const int width = 3;
    const int limit = 4;
    int cells[limit];
    for (int i = 0; i < limit; ++i)
        cells[i] = width;
    const int *p = &width;
    const int &r = limit;
    return sum(cells, limit) + *p + r;
}

int main() {
    if (local() != 3 * 4 + 3 + 4)
        return 1;
    return width == 7 && limit == 10 ? 0 : 2;
}
