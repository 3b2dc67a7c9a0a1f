#pragma once
// The coroutine library under one name, engine::coro: <coroutine> where the
// standard library has it, else the Coroutines TS header it grew from (the
// WebAssembly toolchain's libc++), whose names and behaviour are the same.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
