/*
 * Reads and writes text in the page's localStorage. The JavaScript side catches what the browser
 * throws and returns text as a malloc'd C string, which JsText frees on the C++ side. read() tells
 * found, absent and refused apart by a status number, while write() takes a null pointer as
 * success.
 */
#include "platform/web/web_storage.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

struct FreeText {
    void operator()(char* p) const { std::free(p); }
};
using JsText = std::unique_ptr<char, FreeText>;

// Status: 0 found, 1 absent, 2 storage refused (the reason in *text).
EM_JS(char*, js_storage_read, (const char* key, int* status), {
    var text;
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        // status is a byte address and HEAP32 counts in four-byte steps, hence the shift. getItem
        // gives null just for a missing key, so a stored empty string counts as found.
        HEAP32[status >> 2] = value === null ? 1 : 0;
        text = value === null ? "" : value;
    } catch (e) {
        HEAP32[status >> 2] = 2;
        text = String(e && e.message ? e.message : e);
    }
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Null when stored; else why not.
EM_JS(char*, js_storage_write, (const char* key, const char* text, int length), {
    var why;
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text, length));
        return 0;
    } catch (e) {
        var quota = e && (e.name === "QuotaExceededError" || e.code === 22 || e.code === 1014);
        why = quota ? "the browser's storage for this page is full"
                    : String(e && e.message ? e.message : e);
    }
    var size = lengthBytesUTF8(why) + 1;
    var out = _malloc(size);
    stringToUTF8(why, out, size);
    return out;
});

}  // namespace

BrowserStorage::Read LocalStorage::read(std::string_view key) {
    const std::string k(key);
    int status = 0;
    JsText text(js_storage_read(k.c_str(), &status));
    Read out;
    if (status == 0) out.text = std::string(text.get());
    if (status == 2) out.error = text.get();
    return out;
}

std::string LocalStorage::write(std::string_view key, std::string_view text) {
    const std::string k(key);
    // The text travels with its length because a string_view need not end in a zero byte; the key
    // is copied to gain one.
    JsText why(js_storage_write(k.c_str(), text.data(), static_cast<int>(text.size())));
    return why ? std::string(why.get()) : std::string();
}

}  // namespace platform
