#pragma once
// What the window tests share: programs run as children with pipes, and the X
// display they open windows on (the caller's, or a private Xvfb for the suite).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace desktop_test {

// Runs a program with the given environment; its standard input and output are pipes.
class Child {
public:
    // Without pipes, output goes nowhere, or standard error to `error_file` when one is named.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool pipes,
          const std::string& error_file = "") {
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (pipes) {
            if (::pipe(in) != 0 || ::pipe(out) != 0) return;
            posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, in[1]);
            posix_spawn_file_actions_addclose(&actions, out[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.empty() ? "/dev/null" : error_file.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // A group of its own, so that kill_now() also reaches what it forked (SDL shows its
        // message boxes from a child process).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid_, argv[0].c_str(), &actions, &attributes, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (pipes) {
            ::close(in[0]);
            ::close(out[1]);
            to_ = in[1];
            from_ = out[0];
            if (pid_ < 0) close_pipes();
        }
    }
    ~Child() {
        close_pipes();
        if (pid_ > 0) {
            if (!wait_exit(5.0)) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
        }
    }
    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return false;
        }
        return true;
    }
    void terminate() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    // Ends it and everything it started, at once.
    void kill_now() {
        if (pid_ > 0) ::kill(-pid_, SIGKILL);
    }
    // True once the child has ended (within `seconds`); exit_status() then says how.
    bool wait_exit(double seconds) {
        for (double t = 0; t < seconds; t += 0.02) {
            if (!running()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return !running();
    }
    int exit_status() const { return exit_status_; }

    bool write_line(const std::string& line) {
        const std::string text = line + "\n";
        return to_ >= 0 && ::write(to_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The next line of output, or nothing if none comes within `seconds` (a hung game).
    std::optional<std::string> read_line(double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || from_ < 0) return std::nullopt;
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[65536];
            const ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    void close_input() {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
    }

private:
    void close_pipes() {
        close_input();
        if (from_ >= 0) ::close(from_);
        from_ = -1;
    }

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    int exit_status_ = -1;
    std::string buffer_;
};

inline std::vector<std::string> current_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return env;
}

inline void set_variable(std::vector<std::string>& env, const std::string& name, const std::string& value) {
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
    env.push_back(name + "=" + value);
}

// The display the game opens its window on: the caller's, or a private Xvfb for the suite.
class Display {
public:
    static Display& get() {
        static Display display;
        return display;
    }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }
    // The suites share the display; the server goes when the test program ends.
    ~Display() {
        if (server_) server_->terminate();
    }

private:
    Display() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name_ = d;
            return;
        }
        // The server picks a free display itself and names it on its standard output, so test
        // programs started side by side never pick the same one. Like a desktop's, it lives on
        // when its last client leaves: by default it would reset then, and refuse whoever
        // connects in that moment (the test's own window lists leave it without clients often).
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"},
            current_environment(), true);
        if (!server_->started()) {
            error_ = "Xvfb cannot be started (install the xvfb package)";
            server_.reset();
            return;
        }
        const std::optional<std::string> number = server_->read_line(30.0);
        if (!number || number->empty() || number->find_first_not_of("0123456789") != std::string::npos) {
            error_ = "Xvfb did not say which display it took";
            server_.reset();
            return;
        }
        name_ = ":" + *number;
    }
    std::string name_, error_;
    std::unique_ptr<Child> server_;
};

}  // namespace desktop_test
