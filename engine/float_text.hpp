#pragma once
// Floats as the shortest decimal text that reads back as the same float, exactly
// as std::to_chars writes them. Standard libraries without floating-point to_chars
// (the WebAssembly toolchain's libc++) get the same text from a portable version,
// which the tests hold to std::to_chars where both exist.

#include <string>

namespace engine {

// std::to_chars(value): plain or exponent form, whichever is shorter (plain on a tie).
std::string float_text(float value);
// std::to_chars(value, std::chars_format::fixed): never in exponent form.
std::string float_text_fixed(float value);

namespace portable {
std::string float_text(float value);
std::string float_text_fixed(float value);
}  // namespace portable

}  // namespace engine
