// errors: 0667@4
// A closure type made a template argument inside an instance.
template<class T> struct H { T t; };
template<class T> int use(T t) { H<T> h = {t}; return h.t(1); }
int main() {
    int k = 2;
    return use([k](int x) { return x + k; });
}
