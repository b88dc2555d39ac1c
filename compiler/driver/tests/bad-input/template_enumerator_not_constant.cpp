// errors: 0530@6
// An enumerator of a class template whose initialiser is no constant expression is refused
// when the template is instantiated.
int count();
template <class T> struct Table {
    enum { size = count() };
};
int main() { return Table<int>::size; }
