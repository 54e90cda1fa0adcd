// A library to preload into a program (LD_PRELOAD) that writes a line to standard error
// for every allocation the program makes once its main() has started:
//   malloc(24)
//   calloc(3, 40)
// What the C library and the C++ runtime allocate while the process starts, before
// main(), is let through unreported. The library takes the C library's own allocation
// functions, so that the allocations go on as ever, and starts main() itself, through
// __libc_start_main, to know when main() begins. glibc only.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

bool main_started = false;

// Appends the decimal digits of `value` at `out` and returns their end.
char* put_number(char* out, std::size_t value) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

char* put_text(char* out, const char* text) {
    while (*text != '\0') {
        *out++ = *text++;
    }
    return out;
}

// "name(first)" or "name(first, second)" and a newline, in one write(), which allocates
// nothing.
void report(const char* name, std::size_t first, const std::size_t* second = nullptr) {
    if (!main_started) {
        return;
    }
    char line[96];
    char* end = put_number(put_text(put_text(line, name), "("), first);
    if (second != nullptr) {
        end = put_number(put_text(end, ", "), *second);
    }
    end = put_text(end, ")\n");
    const ssize_t written = write(STDERR_FILENO, line, static_cast<std::size_t>(end - line));
    static_cast<void>(written);  // a report that cannot be written changes nothing
}

using main_function = int (*)(int, char**, char**);
main_function program_main = nullptr;

int reported_main(int argc, char** argv, char** environment) {
    main_started = true;
    return program_main(argc, argv, environment);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    report("malloc", size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    report("calloc", count, &size);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    report("realloc", size);
    return __libc_realloc(pointer, size);
}

void* reallocarray(void* pointer, std::size_t count, std::size_t size) {
    report("reallocarray", count, &size);
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(pointer, count * size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    report("memalign", alignment, &size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    report("aligned_alloc", alignment, &size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** pointer, std::size_t alignment, std::size_t size) {
    report("posix_memalign", alignment, &size);
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* const memory = __libc_memalign(alignment, size);
    if (memory == nullptr) {
        return ENOMEM;
    }
    *pointer = memory;
    return 0;
}

void* valloc(std::size_t size) {
    report("valloc", size);
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) {
    report("pvalloc", size);
    return __libc_pvalloc(size);
}

// Starts the program's main() through reported_main, which notes that main() has begun.
int __libc_start_main(main_function main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtld_fini)(),
                      void* stack_end) {
    using start_function = int (*)(main_function, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto start = reinterpret_cast<start_function>(dlsym(RTLD_NEXT, "__libc_start_main"));
    program_main = main;
    return start(reported_main, argc, argv, init, fini, rtld_fini, stack_end);
}
}
