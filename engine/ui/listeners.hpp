#pragma once
// Handlers that widgets call back (taps, value changes).

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
public:
    Listeners() = default;
    // Handlers are added at run time and capture the objects that added them,
    // so a copied widget starts with none.
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }

    void add(std::function<void(Args...)> fn) {
        if (fn) fns_.push_back(std::move(fn));
    }
    void remove_all() { fns_.clear(); }
    size_t count() const { return fns_.size(); }

    // Runs every handler present when the call began; a handler may add or
    // remove handlers (those changes apply from the next call).
    void invoke(Args... args) const {
        auto snapshot = fns_;
        for (auto& fn : snapshot) fn(args...);
    }

private:
    std::vector<std::function<void(Args...)>> fns_;
};

}  // namespace engine
