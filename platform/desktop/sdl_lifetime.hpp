#pragma once
// SDL as a whole: every back end opens its own subsystem; this shuts SDL down
// when it goes, so hold it longer than every back end that uses SDL.

namespace platform {

struct SdlLifetime {
    SdlLifetime() = default;
    SdlLifetime(const SdlLifetime&) = delete;
    SdlLifetime& operator=(const SdlLifetime&) = delete;
    ~SdlLifetime();
};

}  // namespace platform
