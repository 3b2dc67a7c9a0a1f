#pragma once
// espeak-ng, opened when the spoken voice first starts: a run without it never loads it
// (nor the sound and codec libraries it pulls in). Its functions in use are defined in
// espeak_library.cpp.

#include "platform/lazy_library.hpp"

namespace platform {

LazyLibrary& espeak_library();

}  // namespace platform
