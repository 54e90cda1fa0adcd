// A program that allocates before main(), in a static object's constructor, and then in
// main() through malloc, calloc and new: what the allocation report must tell apart.
#include <cstdlib>
#include <new>

namespace {

void* volatile kept;  // volatile, so that no allocation is left out as unused

struct allocates_before_main {
    allocates_before_main() { kept = std::malloc(11); }
} before_main;

}  // namespace

int main() {
    kept = std::malloc(100);
    kept = std::calloc(3, 40);
    kept = ::operator new(200);
}
