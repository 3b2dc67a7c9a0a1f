/*
 * Opens a shared library on first demand, checks that it has every function registered as needed,
 * and hands out addresses from it; each outcome is settled once and kept in error_.
 */
#include "platform/lazy_library.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

const std::string& LazyLibrary::open_error() {
    // The callback returns normally on failure too, so the flag is set and a failed open is not
    // retried. Concurrent first callers wait for it.
    std::call_once(once_, [this] {
        // RTLD_NOW makes unresolved functions fail here instead of at a later call.
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            error_ = std::string(soname_) + " cannot be loaded (" + (why ? why : "no reason given") +
                     "); it comes with the package " + package_;
            return;
        }
        for (const char* name : needed_) {
            if (dlsym(handle_, name)) continue;
            error_ = std::string(soname_) + " was found but has no function " + name +
                     " (another library or an older version); the right one comes with the package " + package_;
            dlclose(handle_);
            handle_ = nullptr;
            return;
        }
    });
    return error_;
}

void* LazyLibrary::function(const char* name) {
    const std::string& error = open_error();
    void* address = error.empty() ? dlsym(handle_, name) : nullptr;
    if (!address) {
        // Callers can use the address unchecked, as this path does not return.
        std::fprintf(stderr, "alibi: %s\n",
                     (error.empty() ? std::string(soname_) + " has no function " + name : error).c_str());
        std::abort();
    }
    return address;
}

}  // namespace platform
