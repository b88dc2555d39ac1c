// errors: 0216@4 0216@5
// A braced list of more than one value cannot initialise a scalar made by new.
int main() {
    int *p = new int{1, 2};
    int *q = new int{{3, 4}};
    return *p + *q;
}
