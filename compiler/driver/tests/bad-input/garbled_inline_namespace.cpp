// errors: 0117@4 0197@9
// An inline namespace whose name no brace follows; the declarations after it are read on.
namespace N {
inline namespace I !{
    void f(int);
}
void f(int);
} // namespace N
void N::f(int) {}
