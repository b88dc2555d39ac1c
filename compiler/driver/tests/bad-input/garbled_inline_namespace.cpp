// errors: 0117@3 0197@4
// An inline namespace whose name no brace follows; the declarations after it are read on.
namespace N { inline namespace I! { void f(int); } void f(int); }
void N::f(int) {}
