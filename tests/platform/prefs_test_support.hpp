#pragma once
// Helpers shared by the preferences tests.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/prefs_store.hpp"

namespace prefs_test {

namespace fs = std::filesystem;

// A new folder for one test, removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::path(testing::TempDir()) / "alibi-prefs-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "could not make a scratch folder";
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        // A test may have made folders read-only; give them back first.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A full disk for this process: no file may grow past `bytes` while this lives
// (writes past it fail with EFBIG, as on a disk with no room left).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) ADD_FAILURE() << "could not limit file sizes";
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t old_handler_ = SIG_DFL;
};

inline std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string out;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) out.append(buffer, static_cast<size_t>(in.gcount()));
    return out;
}

inline void write_bytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "could not write " << file;
}

// What is at a path, exactly: a file's bytes, a link's target, or a folder's
// whole contents. Two equal descriptions mean nothing in it changed.
inline std::string describe_tree(const fs::path& path) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    switch (status.type()) {
        case fs::file_type::not_found: return "<nothing>";
        case fs::file_type::symlink: return "<link to " + fs::read_symlink(path, ec).string() + ">";
        case fs::file_type::regular: return "<file>" + read_bytes(path);
        case fs::file_type::directory: {
            std::map<std::string, std::string> children;
            for (const fs::directory_entry& child : fs::directory_iterator(path, ec)) {
                children[child.path().filename().string()] = describe_tree(child.path());
            }
            std::string out = "<folder>";
            for (const auto& [name, contents] : children) {
                out += "[" + name + ":" + std::to_string(contents.size()) + ":" + contents + "]";
            }
            return out;
        }
        default: return "<other>";
    }
}

// Exact and readable: floats by their bits, text with its odd bytes escaped.
inline std::string describe(const engine::PrefValue& value) {
    std::ostringstream out;
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        out << "int " << *i;
    } else if (const float* f = std::get_if<float>(&value)) {
        char bits[16];
        std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<uint32_t>(*f));
        out << "float " << static_cast<double>(*f) << " (bits " << bits << ")";
    } else {
        out << "string \"";
        for (unsigned char c : std::get<std::string>(value)) {
            if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out << escaped;
            } else {
                out << c;
            }
        }
        out << "\"";
    }
    return out.str();
}

inline std::string describe(const std::vector<engine::PrefEntry>& entries) {
    std::string out;
    for (const engine::PrefEntry& entry : entries) {
        out += describe(engine::PrefValue(entry.key)).substr(7) + " = " + describe(entry.value) + " [" +
               engine::pref_type_name(entry.type()) + "]\n";
    }
    return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace prefs_test
