#pragma once
// A shared library opened when it is first needed instead of when the program starts.
// SDL2 (with the forty libraries it pulls in) and espeak-ng serve only the window and
// the spoken voice; loading them at start would cost every headless run several
// milliseconds. The game's code calls their functions as usual: each one it uses is
// defined once with ALIBI_LAZY_FUNCTION and forwards to the library's own.

#include <mutex>
#include <string>
#include <vector>

namespace platform {

class LazyLibrary {
public:
    // `soname` is the file dlopen looks for, `package` the Debian package that installs it.
    LazyLibrary(const char* soname, const char* package) : soname_(soname), package_(package) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // A function the game calls (ALIBI_LAZY_FUNCTION names each one before main). A library
    // that lacks one, a wrong file or an older version, is refused when it is opened, so the
    // game says so at the start instead of stopping when that function is first called.
    void needs(const char* function) { needed_.push_back(function); }
    // Opens the library the first time; empty when it is open and has every needed function,
    // else why not (the same answer on every later call).
    const std::string& open_error();
    // A function of the library. The game asks open_error() before it relies on a library,
    // so a library that cannot be opened here, or lacks the function, is a broken install:
    // that is told on stderr and the program stops.
    void* function(const char* name);

private:
    const char* soname_;
    const char* package_;
    std::once_flag once_;
    std::vector<const char*> needed_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace platform

// Defines the C function `name` (declared by the library's header) as a call to the
// library's own, found on the first call: ALIBI_LAZY_FUNCTION(lib, int, f, (int a), (a)).
#define ALIBI_LAZY_FUNCTION(library, ret, name, params, args)                                   \
    extern "C" ret name params {                                                                \
        static const auto real = reinterpret_cast<decltype(&name)>((library).function(#name)); \
        return real args;                                                                       \
    }                                                                                           \
    [[maybe_unused]] static const bool alibi_lazy_needs_##name = ((library).needs(#name), true);
