#pragma once
// The page's localStorage behind BrowserStorage. A browser that turns storage off
// (blocked site data, some private modes) or runs out of room throws; those come back
// as plain sentences.

#include "platform/prefs/browser_prefs.hpp"

namespace platform {

class LocalStorage final : public BrowserStorage {
public:
    Read read(std::string_view key) override;
    std::string write(std::string_view key, std::string_view text) override;
};

}  // namespace platform
