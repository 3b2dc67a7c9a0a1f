/*
 * Runs the game executable as a child process and exchanges JSON with it, one object per line,
 * over two pipes. The constructor forks and starts it. call() sends a request and waits for one
 * reply line, and bytes read beyond that line stay in a buffer for the next call. A run ends
 * through finish(), which closes the child's input and waits, or through a kill, which the
 * destructor falls back on. Both paths share one reaping step, so the exit status is collected
 * once and then remembered.
 */
#pragma once
// The real game executable in automation mode, for tests that play it from
// outside: a scratch folder, the process talked to line by line, and a few file helpers.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json.hpp"

#ifndef ALIBI_EXECUTABLE
#error "ALIBI_EXECUTABLE must name the game executable"
#endif

namespace soak {

namespace fs = std::filesystem;
using engine::Json;

// Serves as both user id and group id when a child started by root gives up its privileges.
constexpr uid_t kNobody = 65534;

struct Scratch {
    fs::path path;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "alibi-save-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        // Tests may have taken permissions away inside the folder. The owner gets them back first,
        // because entries of a directory without write and search permission cannot be removed.
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(path, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened reads as an empty string, so callers can't tell it from an empty
// one.
inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The game in automation mode, talked to line by line.
class GameProcess {
public:
    GameProcess(const fs::path& data_dir, const fs::path& stderr_file, bool unprivileged = false,
                const fs::path& executable = ALIBI_EXECUTABLE) {
        ::signal(SIGPIPE, SIG_IGN);  // a killed game must not take the test with it
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            // Appending lets several runs share one error file, and opening it before privileges
            // are dropped lets it lie where only root may write.
            int err = ::open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
            if (err >= 0) ::dup2(err, 2);
            ::close(in[1]);
            ::close(out[0]);
            if (unprivileged && ::getuid() == 0) {
                // The user id goes last: once it is given up, the process may no longer change its
                // groups.
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(126);
            }
            const std::string dir = data_dir.string();
            ::execl(executable.c_str(), executable.c_str(), "--headless", "--automation", "--data-dir",
                    dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~GameProcess() {
        // A child that was not waited for is killed and reaped here, so none outlives the test.
        if (pid_ > 0 && !reaped_) kill_now();
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    bool send(const Json& request) {
        const std::string line = request.dump() + "\n";
        return ::write(to_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    // The next reply line, or nothing when the game ended or went quiet for a minute (a hang).
    std::optional<Json> reply() {
        // The deadline is set once for the whole call, so output without a line end can't extend
        // the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (true) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                // One read may bring several lines or part of one. What follows the first line end
                // stays for the next call.
                buffer_.erase(0, nl + 1);
                auto parsed = engine::parse_json(line);
                if (!parsed) return std::nullopt;
                return *parsed.value;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{from_, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the deadline check, which decides
            // whether to give up.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[65536];
            ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    Json call(const Json& request) {
        if (!send(request)) return Json{{"ok", false}, {"error", "the game is not reading"}};
        auto r = reply();
        return r ? *r : Json{{"ok", false}, {"error", "no reply from the game"}};
    }
    void kill_now() {
        ::kill(pid_, SIGKILL);
        wait_exit();
    }
    // Closes the game's input and waits; the exit status, or 128 + signal.
    int finish() {
        ::close(to_);
        to_ = -1;
        return wait_exit();
    }

private:
    int wait_exit() {
        if (reaped_) return status_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // After the wait the system may reuse the process id, so later calls answer from status_
        // and the destructor sends no signal.
        reaped_ = true;
        // A child ended by SIGKILL, signal 9, gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string buffer_;
    bool reaped_ = false;
    int status_ = -1;
};

}  // namespace soak
